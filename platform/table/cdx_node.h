// One 512-byte page of a compound index tree, decoded: its keys (full length, back to back), record
// numbers and, for interior pages, child page offsets. Encoding writes the FoxPro-family page forms:
//  - interior page: attributes, count, left and right sibling, then count entries of
//    key + record number + child offset (both 4 bytes, most significant byte first);
//  - leaf page: attributes, count, siblings, free bytes, record/duplicate/trail masks and bit counts,
//    entry size; then count packed entries (record number in the low bits, then the count of bytes
//    shared with the previous key, then the count of trailing pad bytes left out), and the remaining
//    key bytes stored from the end of the page downwards.
// Decoding checks every count, bit width and length against the page and fails on anything that does
// not fit; a decoded page is always safe to use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv::platform {

inline constexpr uint32_t kCdxPageSize = 512;
inline constexpr uint32_t kCdxNone = 0xFFFFFFFFu;
inline constexpr int kCdxMaxKeyLen = 240;
inline constexpr int kCdxLeafHeader = 24;
inline constexpr int kCdxInteriorHeader = 12;

// How the keys of one tree are laid out: their length and the pad byte trailing compression removes
// (a blank for character keys, 0 for numeric keys). compressTrail is off for numeric keys we write.
struct CdxKeyForm {
  int keyLen = 0;
  char trail = ' ';
  bool compressTrail = true;
  const unsigned char* weights = nullptr;  // the collation of character keys (cdx_key.h); nullptr: bytes
};

struct CdxNode {
  bool leaf = true;
  bool root = false;
  uint32_t left = kCdxNone;
  uint32_t right = kCdxNone;
  int keyLen = 0;
  std::string keys;                // count() * keyLen bytes
  std::vector<uint32_t> recnos;
  std::vector<uint32_t> children;  // interior pages only, one per entry

  int count() const { return static_cast<int>(recnos.size()); }
  std::string_view key(int i) const {
    return std::string_view(keys).substr(static_cast<size_t>(i) * keyLen, static_cast<size_t>(keyLen));
  }
  // Inserts an entry before position i (child ignored on leaf pages). key holds keyLen bytes.
  void insert(int i, std::string_view key, uint32_t recno, uint32_t child = kCdxNone);
  void erase(int i);
  void setEntry(int i, std::string_view key, uint32_t recno);
};

// Entries an interior page holds at most.
inline int cdxInteriorCapacity(int keyLen) { return (kCdxPageSize - kCdxInteriorHeader) / (keyLen + 8); }
// Bytes of a packed leaf entry for record numbers up to maxRecno.
int cdxLeafEntryBytes(int keyLen, uint32_t maxRecno);
// Bytes shared by a and b from the start (at most limit).
int cdxCommonPrefix(std::string_view a, std::string_view b, int limit);
// Count of trailing pad bytes of key that compression leaves out.
int cdxTrailCount(std::string_view key, const CdxKeyForm& form);

// Decodes page (kCdxPageSize bytes). On failure the message says what is wrong with the page.
Status cdxDecodeNode(const unsigned char* page, const CdxKeyForm& form, CdxNode& out);
// Encodes node into page (kCdxPageSize bytes); false when the entries do not fit into one page.
bool cdxEncodeNode(const CdxNode& node, const CdxKeyForm& form, unsigned char* page);

inline uint16_t cdxGet16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t cdxGet32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline void cdxPut16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void cdxPut32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace mv::platform
