// QORMAPPEDFILE: a read-only file object that maps the whole file into memory at OPEN and reads from the
// view at a cursor. It offers the interface of QORFILEBIN; every operation that would change the file
// is refused with ERRORCODE 29 (write fault) without touching it, and the time stamp cannot be set.
//
// - OPEN always gives -1 (ISOPEN tells whether it worked): the file is opened for reading, others may
//   read but not write (ERRORCODE 32 when someone writes it), and mapped whole; an empty file cannot be
//   mapped. OPEN closes a mapping it holds first and sets ERRORCODE. HANDLE and FILEHANDLE give -1.
// - SIZE is the file's size when it was mapped, 64-bit: files of 4 GiB and more map whole.
// - Reads copy from the view (READSTR without count: 2048 bytes); READLINE takes at most 256 bytes by
//   default and reads lines by the rules of QORFILEBIN.
// - The cursor: POSITION := n takes 0 <= n <= SIZE (SIZE is the end, EOF true); GOTO n only n < SIZE;
//   GOBOTTOM stands on the last byte (EOF false); SEEK from origin 2 counts from the last byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "utility/qorfilebin.h"

namespace mv {

class QORMAPPEDFILE : public QORFILEBIN {
 public:
  static constexpr int32_t kErrWriteFault = 29;

  using QORFILEBIN::QORFILEBIN;
  ~QORMAPPEDFILE() override;

  int64_t OPEN(uint32_t mode = 0) override;
  int64_t CREATE(uint32_t attributes = 0) override;
  int32_t CLOSE() override;
  int32_t COMMIT() override;

  uint32_t READ(std::string& variable, std::optional<uint32_t> count = std::nullopt) override;
  uint32_t READBLOCK(void* buffer, uint32_t count) override;
  uint32_t READBUFFER(void* buffer, uint32_t count) override;
  std::string READSTR(uint32_t count = 2048) override;
  // A maximum of 0 gives "".
  std::string READLINE(uint32_t maximum = kLineMaximum) override;

  uint32_t WRITE(std::string_view text, std::optional<uint32_t> count = std::nullopt) override;
  uint32_t WRITELINE(std::string_view text, std::optional<uint32_t> count = std::nullopt) override;
  uint32_t WRITETEXT(std::string_view text, std::optional<uint32_t> count = std::nullopt) override;
  uint32_t WRITEBLOCK(const void* buffer, uint32_t count) override;
  uint32_t WRITEBUFFER(const void* buffer, uint32_t count) override;
  uint32_t COPYFROM(QORFILEBIN& source, uint32_t count) override;

  int64_t SEEK(int64_t offset, int origin = 0) override;
  int64_t TELL() override { return POSITION(); }
  void REWIND() override;
  int64_t GOTOP() override;
  int64_t GOTO(int64_t position) override;
  int64_t GOBOTTOM() override;
  int64_t POSITION() override { return position_; }
  int64_t POSITION(int64_t position) override;
  bool EOF() override;

  int64_t FILEHANDLE() const override { return -1; }
  int64_t SIZE() override { return mapped_; }

  bool _SETDATETIME(uint32_t dateTime) override;

 private:
  uint32_t refuse();
  // The count that can be read from the cursor, at most count.
  uint32_t available(uint64_t count) const;

  const char* view_ = nullptr;
  int64_t position_ = 0;
  int64_t mapped_ = 0;
};

}  // namespace mv
