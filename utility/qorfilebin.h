// QORFILEBIN: one file, read and written as bytes, memory blocks, little-endian numbers, texts and lines,
// positioned, measured and stamped, with the Windows error code of the last operation in ERRORCODE and
// its text in ERRSTRING. The base of the 64-bit file object and of the memory-mapped file; the registry
// export writes through it.
//
// - The object starts closed (FILEHANDLE -1, ERRORCODE 0, SIZE 0); OPEN and CREATE close first. Any
//   operation on a closed object sets ERRORCODE 6 (invalid handle) and gives 0, "" or, for EOF, true.
// - ERRORCODE follows the platform's last file error: each operation that calls the platform sets it
//   to 0 or to the Windows code of the failure (2 not found, 5 access denied, 32 sharing violation,
//   112 disk full ...). A failed seek gives -1 and code 25.
// - Sizes and positions are 64-bit: files of 4 GiB and more are measured and positioned exactly. SIZE
//   is measured after OPEN, CREATE and every write (by the file's length, so a write error stays in
//   ERRORCODE).
// - Open modes are those of the Windows OpenFile function: access in bits 0-1 (0 read, 1 write, 2 both),
//   sharing in bits 4-6 (0x10 exclusive, 0x20 others may not write, 0x30 others may not read, 0x40 and
//   the compatibility mode 0 others may do both). Sharing is kept with advisory open-file-description
//   locks, so it binds every program that opens the file through this class.
// - CREATE takes DOS attributes: 0x01 makes the new file read-only; hidden, system and archive have no
//   meaning on Linux. Writing to a read-only file is refused with 5 even where the process could.
// - Lines: READLINE ends a line at CR LF only (a lone LF stays in the line, of several CRs before another
//   character one is kept, a CR at the end of the file or of the maximum is dropped); the maximum counts
//   every byte taken, the line end too, and 0 means the default of 256. WRITELINE adds CR LF.
// - Texts: READ, WRITE and READSTR move bytes unchanged. READTEXT and WRITETEXT convert between the
//   program's UTF-8 and the file's code page: Windows-1252 in ANSI mode (the program's mode, on by
//   default), else the OEM code page 850.
// - Time stamps are exchanged as DOS date and time words in local time (2-second steps, 1980 to 2107).
//
// Names with two leading underscores in the old interface (__UPDATEERROR ...) have one here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/runtime/date.h"
#include "platform/runtime/xbase_names.h"

namespace mv {

// The process-wide ANSI mode of READTEXT and WRITETEXT (on: code page 1252, off: code page 850).
void setAnsiMode(bool on);
bool ansiMode();

// Collects one line by the rules above from bytes handed to it piece by piece.
class LineScanner {
 public:
  explicit LineScanner(uint32_t maximum) : left_(maximum) {}
  // Takes bytes from data until the line ends or the maximum is used up; gives the count taken.
  size_t feed(const char* data, size_t size);
  bool done() const { return done_ || left_ == 0; }
  const std::string& line() const { return line_; }

 private:
  std::string line_;
  uint32_t left_;
  bool pendingCr_ = false;
  bool done_ = false;
};

class QORFILEBIN {
 public:
  static constexpr uint32_t kLineMaximum = 256;
  static constexpr uint32_t kCopyBuffer = 32000;
  static constexpr int32_t kErrInvalidHandle = 6;
  static constexpr int32_t kErrSeek = 25;

  // Without a file: OPEN and CREATE fail, EXIST is false.
  QORFILEBIN() = default;
  // The file at path (program form; found without regard to case).
  explicit QORFILEBIN(std::string_view path);
  virtual ~QORFILEBIN();
  QORFILEBIN(const QORFILEBIN&) = delete;
  QORFILEBIN& operator=(const QORFILEBIN&) = delete;

  // Opening and closing. OPEN and CREATE give the handle, -1 on failure.
  virtual int64_t OPEN(uint32_t mode = 0);
  virtual int64_t CREATE(uint32_t attributes = 0);
  virtual int32_t CLOSE();
  int32_t DESTROY() { return CLOSE(); }
  virtual int32_t COMMIT();

  // Reading; the position advances by the bytes read.
  // count omitted: the length of the variable's text, 2048 when that is empty.
  virtual uint32_t READ(std::string& variable, std::optional<uint32_t> count = std::nullopt);
  // A count of 0 makes no platform call and leaves ERRORCODE.
  virtual uint32_t READBLOCK(void* buffer, uint32_t count);
  // Calls the platform also for a count of 0.
  virtual uint32_t READBUFFER(void* buffer, uint32_t count);
  virtual std::string READSTR(uint32_t count);
  virtual uint32_t READTEXT(std::string& variable, uint32_t count);
  virtual std::string READLINE(uint32_t maximum = kLineMaximum);
  // Little-endian numbers through READSTR; bytes missing at the end of the file count as 0.
  uint8_t READBYTE();
  int16_t READSHORT();
  int16_t READWORD() { return READSHORT(); }
  int32_t READLONG();
  int32_t READDWORD() { return READLONG(); }

  // Writing: bytes written; SIZE follows. count omitted: the text's length (never more than it).
  virtual uint32_t WRITE(std::string_view text, std::optional<uint32_t> count = std::nullopt);
  // The text and CR LF; gives the bytes written, the line end included.
  virtual uint32_t WRITELINE(std::string_view text, std::optional<uint32_t> count = std::nullopt);
  virtual uint32_t WRITETEXT(std::string_view text, std::optional<uint32_t> count = std::nullopt);
  virtual uint32_t WRITEBLOCK(const void* buffer, uint32_t count);
  virtual uint32_t WRITEBUFFER(const void* buffer, uint32_t count);
  // Copies up to count bytes from the source's position in blocks of 32000 bytes; ends at the source's
  // end, at a block that reads nothing and at a short write. Gives the bytes written.
  virtual uint32_t COPYFROM(QORFILEBIN& source, uint32_t count);

  // Positioning; positions are bytes from the start. origin: 0 start, 1 current position, 2 end.
  virtual int64_t SEEK(int64_t offset, int origin = 0);
  virtual int64_t TELL();
  virtual void REWIND();
  virtual int64_t GOTOP() { return SEEK(0, 0); }
  virtual int64_t GOTO(int64_t position) { return SEEK(position, 0); }
  virtual int64_t GOBOTTOM() { return SEEK(0, 2); }
  virtual int64_t POSITION() { return TELL(); }
  virtual int64_t POSITION(int64_t position) { return GOTO(position); }
  virtual bool EOF();

  // State.
  bool ISOPEN() const { return fd_ >= 0; }
  virtual int64_t FILEHANDLE() const { return fd_; }
  virtual int64_t HANDLE() const { return FILEHANDLE(); }
  // The file's full native path; "" without a file.
  const std::string& FILESPEC() const { return path_; }
  virtual int64_t SIZE() { return size_; }
  int32_t ERRORCODE() const { return error_; }
  bool ERROR() const { return error_ != 0; }
  std::string ERRSTRING() const;
  bool EXIST() const;
  // The file's last change on disk (empty date / "" without a file or when it is missing).
  platform::Date DATECHANGED() const;
  std::string TIMECHANGED() const;  // "hh:mm:ss"
  // Sets the date (keeping the time of day) / the time (keeping the date); opens the file for the change
  // when it is closed and closes it again. Gives the value read back (empty when the file cannot open).
  platform::Date DATECHANGED(platform::Date date);
  std::string TIMECHANGED(std::string_view time);

  // Internals, also for subclasses and the zip classes.
  virtual int32_t _UPDATEERROR();
  virtual int64_t _UPDATESIZE();
  // PACKWORDS(time word, date word) of the last write time; 0 when closed or outside 1980-2107.
  uint32_t _GETDATETIME();
  // Sets the last write time from date (high word) and time (low word); false when closed or refused.
  virtual bool _SETDATETIME(uint32_t dateTime);
  bool _SETDATETIME2(uint16_t dosDate, uint16_t dosTime);

  // DOS date word of a date (0 before 1980) and DOS time word of "hh:mm:ss".
  static uint16_t dosDate(platform::Date date);
  static uint16_t dosTime(std::string_view time);

 protected:
  // Takes the sharing locks of an open with this access and sharing (mode bits 4-6) on descriptor fd;
  // false on a sharing violation.
  static bool takeShare(int fd, bool read, bool write, uint32_t sharing);
  // Repeats call(offset in the buffer, bytes left) until count bytes are moved, the call moves nothing or
  // fails; notes the outcome and gives the bytes moved.
  uint32_t transfer(uint32_t count, const std::function<ssize_t(size_t at, size_t n)>& call);
  // The descriptor's new position, -1 when the system refuses the move.
  int64_t seekRaw(int64_t offset, int origin);
  // The open descriptor's platform calls record their outcome here; _UPDATEERROR copies it.
  void noteOsResult(bool ok);
  bool closedFails();  // true (and ERRORCODE 6) when closed
  bool readRefused();  // true (and ERRORCODE 5) for a file opened for writing only
  int64_t fileLength() const;
  void closeDescriptor();

  std::string path_;
  int fd_ = -1;
  int32_t error_ = 0;
  int32_t lastOsError_ = 0;
  int64_t size_ = 0;
  bool writeOnly_ = false;
};

}  // namespace mv
