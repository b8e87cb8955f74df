// Window geometry kept per window and per computer in the school's "Merovista.INI" (CINIPFAD), section
// computer name + "_" + window key, keys "Width", "Height", "Pos_x", "Pos_y". Nothing is kept unless
// [Setup] "Fenstersicherung" of that file is 1, read at each call. A coordinate whose sum with the width
// (Pos_x) or height (Pos_y) is negative would put the window off the screen and is taken as 0.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/status.h"

class QWidget;

namespace mv {

// Size and position of a window in pixels.
struct FensterGeometrie {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const FensterGeometrie&, const FensterGeometrie&) = default;
};

// The section of a window key on this computer.
std::string fensterSection(std::string_view windowKey);

// Writes the geometry when Fenstersicherung is 1; otherwise writes nothing. A failed write is returned.
platform::Status SAVEFENSTER(std::string_view windowKey, const FensterGeometrie& geometry);
// The geometry to give the window: current, with the stored size when width and height are above 0
// and the stored position unless both stored coordinates are 0 (an entry never saved). Missing entries
// are written as 0, so the section lists what the program asks for. When Fenstersicherung is not 1,
// current unchanged and nothing read or written.
FensterGeometrie RESTOREFENSTER(std::string_view windowKey, FensterGeometrie current);

// The first showing of a window whose geometry is kept: the frame (a dialog, or a window's sub-window in
// the shell) takes its natural size as its smallest, then the geometry kept under windowKey, never
// smaller than that. Nothing happens without a frame.
void restoreFrameGeometry(QWidget* frame, std::string_view windowKey);
// Keeps the frame's present geometry under windowKey (see SAVEFENSTER); nothing without a frame.
platform::Status keepFrameGeometry(const QWidget* frame, std::string_view windowKey);
// A window in the shell that closes through its own button only: its sub-window gets a caption bar
// without system menu, so no close box. A frame that is no sub-window keeps its flags.
void removeCloseBox(QWidget* frame);

// The window keys whose sections "Fensterangaben zurücksetzen" removes.
inline constexpr std::string_view kFensterKeys[] = {
    "ZeugnisAbschnitteFenster", "NotenworteFenster",    "FormulierungFenster",  "KlassenNotenartFenster",
    "EingabeFenster",           "FreierZugriff",        "SystemInfoFenster",    "KlassenLehrerFenster",
    "KlassenFormularFenster",   "TextEingabeFenster",   "Notenkarteikarte",     "Beurteilung_TextFenster",
    "BeurteilungsFenster"};
// Removes those sections of this computer from the edition's settings file in the school root
// ("Tessaron.ini" in the teacher edition); other computers' sections stay. The caller then shows
// kFensterResetText (caption "Info").
platform::Status RESTOREORIGINALFENSTER();
inline constexpr std::string_view kFensterResetText = "Größe und Position der Fenster wurde zurückgesetzt.";

}  // namespace mv
