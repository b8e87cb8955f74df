// The system queries of the system information and the text the window shows.
// Screen queries answer for the primary screen (QScreen) and ask afresh on each call; 0 (or an empty
// box) when there is no screen. SYSTEMINFORMATION gathers such facts in one record when it is made.
// systemInfoText builds the support text from values the caller gathered, line by line as the window
// shows it: label, separator (two tabs, one in the forms-version line) and value, each line ended by
// CR LF; the half-year line exists only in the school program and has no line end.
#pragma once

#include <cstdint>
#include <string>

namespace mv {

uint16_t SYSINFO_GETSCREENCOLORDEPTH();  // bits per pixel
int32_t SYSINFO_GETSCREENFONTSIZE();     // logical dots per inch, horizontal (96 for normal fonts)
uint16_t SYSINFO_GETSCREENX();           // screen width in pixels
uint16_t SYSINFO_GETSCREENY();           // screen height in pixels
// The folder of a shell folder number (5 the user's documents, 0 the desktop, 26 and 28 the user's
// application data, 35 the application data of all users), blanks trimmed; "" for other numbers.
std::string SYSINFO_GETFOLDERLOCATION(int folderId);

// A box whose origin is its lower-left corner counted from the bottom of the screen.
struct BoundingBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const BoundingBox&, const BoundingBox&) = default;
};
// The desktop's work area (the screen without panels): x = left, y = screen height - bottom.
BoundingBox SYSINFO_GETSCREENWORKAREA();
// The program's arguments after its own path, joined by blanks and trimmed.
std::string SYSINFO_GETEXEPARAMS();

struct SYSTEMINFORMATION {
  // INIT: fills the fields in this order.
  SYSTEMINFORMATION();
  std::string COMPUTERNAME;
  std::string USERNAME;
  std::string USERHOME;
  int SCREENSIZE_WIDTH = 0;
  int SCREENSIZE_HEIGHT = 0;
  BoundingBox SCREENWORKAREA;
  int32_t SCREENFONTSIZE = 0;
  uint32_t SCREENCOLORDEPTH = 0;
  std::string EXENAME;
  std::string EXEPATH;
  std::string EXEPARAMS;
};

// What the support text shows (texts UTF-8, numbers as decimal digits).
struct SystemInfoValues {
  std::string computer;
  std::string programName;    // without folder and extension
  std::string programFolder;
  std::string schoolRoot;     // CINIPFAD ("" is shown as "---")
  std::string dataFolder;     // CDATPFAD ("" is shown as "---")
  std::string updateFolder;   // CUPDATEPFAD (shown as it is)
  unsigned colourDepth = 0;
  int fontSize = 0;
  unsigned screenWidth = 0;
  unsigned screenHeight = 0;
  std::string user;
  std::string osText;         // MYOS
  std::string osShortName;    // the system's own name and version
  std::string formsVersion;   // CFORMULARVERSION
  int64_t halfYear = 0;       // NHALBJAHR
  bool teacherEdition = false;
};
std::string systemInfoText(const SystemInfoValues& v);

// The values of the running program (settings store, system queries).
SystemInfoValues currentSystemInfoValues();

}  // namespace mv
