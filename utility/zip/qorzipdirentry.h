// QORZIPDIRENTRY: one entry of an archive's central directory as the archive object lists it in
// CONTENTS, with the name and comment already read by the archive object's code-page rule and the
// name's "/" turned into "\".
//
// The numbers come from the 42 bytes that follow a central header's signature; sizes, the local
// header's offset and the disk number are widened to 64 and 32 bits and taken from the entry's zip64
// field where the classic fields are full (0xFFFFFFFF, 0xFFFF), so an entry over 4 GiB shows its real
// sizes. The views: FILETIME "hh:mm:ss" (seconds in steps of 2), FILEDATE from the DOS date word,
// RATIO in whole percent ((1 - compressed / max(uncompressed, 1)) x 100, cut towards zero), CRYPTED
// (flag bit 0), ATTRIBUTES "R" 0x01, "H" 0x02, "S" 0x04, "A" 0x20 in this order.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/date.h"

namespace mv {

class QORZIPDIRENTRY {
 public:
  // record: the 42 bytes after the signature of a central header.
  QORZIPDIRENTRY(const unsigned char* record, std::string fileName, std::string fileComment);

  // Values of the entry's zip64 field in place of full classic fields.
  void setZip64(uint64_t uncompressedSize, uint64_t compressedSize, uint64_t localHeaderOffset, uint32_t startOnDisk);

  uint16_t VERSION() const { return version_; }
  uint16_t FLAG() const { return flag_; }
  uint16_t COMPRESSIONMETHOD() const { return method_; }
  uint32_t DATETIME() const { return dateTime_; }
  uint32_t CRC32() const { return crc_; }
  uint64_t COMPRESSEDSIZE() const { return compressedSize_; }
  uint64_t UNCOMPRESSEDSIZE() const { return uncompressedSize_; }
  uint16_t FILENAMELENGTH() const { return nameLength_; }
  uint16_t EXTRAFIELDLENGTH() const { return extraLength_; }
  uint16_t commentLength() const { return commentLength_; }
  uint32_t STARTONDISK() const { return startOnDisk_; }
  uint16_t INTFILEATTRIB() const { return internalAttributes_; }
  uint32_t EXTFILEATTRIB() const { return externalAttributes_; }
  uint64_t localHeaderOffset() const { return localOffset_; }
  const std::string& FILENAME() const { return fileName_; }
  const std::string& FILECOMMENT() const { return fileComment_; }

  std::string FILETIME() const;
  platform::Date FILEDATE() const;
  int64_t RATIO() const;
  bool CRYPTED() const { return (flag_ & 0x0001) != 0; }
  std::string ATTRIBUTES() const;

 private:
  uint16_t version_;
  uint16_t flag_;
  uint16_t method_;
  uint32_t dateTime_;
  uint32_t crc_;
  uint64_t compressedSize_;
  uint64_t uncompressedSize_;
  uint16_t nameLength_;
  uint16_t extraLength_;
  uint16_t commentLength_;
  uint32_t startOnDisk_;
  uint16_t internalAttributes_;
  uint32_t externalAttributes_;
  uint64_t localOffset_;
  std::string fileName_;
  std::string fileComment_;
};

// Little-endian numbers of a byte block.
inline uint16_t zipWord(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t zipLong(const unsigned char* p) { return static_cast<uint32_t>(zipWord(p)) | static_cast<uint32_t>(zipWord(p + 2)) << 16; }
inline uint64_t zipLong64(const unsigned char* p) { return static_cast<uint64_t>(zipLong(p)) | static_cast<uint64_t>(zipLong(p + 4)) << 32; }
inline void putZipLong(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace mv
