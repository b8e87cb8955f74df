// Decoding and encoding of index tree pages (see cdx_node.h). Keys of a leaf page are compressed
// against the previous key of the same page only, so every page decodes on its own.
#include "platform/table/cdx_node.h"

#include <algorithm>
#include <cstring>

namespace mv::platform {

namespace {

// Turns a 512-byte index page into a CdxNode with full-length keys and packs such a node back into
// a page. Interior pages are plain arrays of entries. On leaf pages the packed entries grow
// upwards from the header while the key bytes grow downwards from the page end, and a page is full
// when the two would meet. Encoding derives the entry's bit widths from key length and largest
// record number and stores them in the page header; decoding reads them back from there. The key
// length is not in the page, so both directions need the CdxKeyForm of the same tree.
int bitsFor(uint64_t v) {
  int bits = 0;
  while (v) {
    ++bits;
    v >>= 1;
  }
  return bits;
}

uint32_t getBe32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
void putBe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

struct LeafLayout {
  int recBits, dupBits, trailBits, bytes;
};

// Picks the smallest whole number of bytes, at least 3, that holds all three parts; the spare bits
// go to the record number. Key length 10 and record 1000 need 10 + 4 + 4 = 18 bits, so 3 bytes
// with recBits 16; key length 240 and record 70000 need 17 + 8 + 8 = 33 bits, so 5 bytes with
// recBits 24.
LeafLayout leafLayout(int keyLen, uint32_t maxRecno) {
  LeafLayout l;
  l.dupBits = l.trailBits = bitsFor(static_cast<uint64_t>(keyLen));
  int need = std::max(bitsFor(maxRecno), 1) + l.dupBits + l.trailBits;
  l.bytes = std::max(3, (need + 7) / 8);
  l.recBits = std::min(32, l.bytes * 8 - l.dupBits - l.trailBits);
  return l;
}

Status bad(const char* what) { return Status::error(std::string("Indexseite ist beschädigt: ") + what); }

}  // namespace

// Keeps the parallel arrays in step: entry i owns the bytes from i * keyLen in keys, recnos[i]
// and, on interior pages only, children[i]. i may equal count(), which appends.
void CdxNode::insert(int i, std::string_view key, uint32_t recno, uint32_t child) {
  keys.insert(static_cast<size_t>(i) * keyLen, key.data(), static_cast<size_t>(keyLen));
  recnos.insert(recnos.begin() + i, recno);
  if (!leaf) children.insert(children.begin() + i, child);
}

void CdxNode::erase(int i) {
  keys.erase(static_cast<size_t>(i) * keyLen, static_cast<size_t>(keyLen));
  recnos.erase(recnos.begin() + i);
  if (!leaf) children.erase(children.begin() + i);
}

void CdxNode::setEntry(int i, std::string_view key, uint32_t recno) {
  std::memcpy(keys.data() + static_cast<size_t>(i) * keyLen, key.data(), static_cast<size_t>(keyLen));
  recnos[static_cast<size_t>(i)] = recno;
}

int cdxLeafEntryBytes(int keyLen, uint32_t maxRecno) { return leafLayout(keyLen, maxRecno).bytes; }

// limit must not exceed the length of either key, as both are read up to it without a further
// check.
int cdxCommonPrefix(std::string_view a, std::string_view b, int limit) {
  int n = 0;
  // eight bytes at a time while they agree, then byte by byte
  for (uint64_t x, y; n + 8 <= limit; n += 8) {
    std::memcpy(&x, a.data() + n, 8);
    std::memcpy(&y, b.data() + n, 8);
    // n stays at the start of the differing block, so the byte loop below finds the exact place
    // within it.
    if (x != y) break;
  }
  while (n < limit && a[static_cast<size_t>(n)] == b[static_cast<size_t>(n)]) ++n;
  return n;
}

// i is the end of the part not yet known to be padding. A blank-padded key of 10 bytes holding AB
// drops one block of eight, stops at i = 2 and gives 8.
int cdxTrailCount(std::string_view key, const CdxKeyForm& form) {
  if (!form.compressTrail) return 0;
  size_t i = key.size();
  // 32 pad bytes at a time (long keys end in long runs of blanks), then eight, then byte by byte
  uint64_t pad;
  std::memset(&pad, form.trail, sizeof pad);
  for (uint64_t w[4]; i >= 32;) {
    std::memcpy(w, key.data() + i - 32, 32);
    if (((w[0] ^ pad) | (w[1] ^ pad) | (w[2] ^ pad) | (w[3] ^ pad)) != 0) break;
    i -= 32;
  }
  for (uint64_t w; i >= 8 && (std::memcpy(&w, key.data() + i - 8, 8), w == pad);) i -= 8;
  while (i > 0 && key[i - 1] == form.trail) --i;
  return static_cast<int>(key.size() - i);
}

// On failure out may already be partly filled and must not be used.
Status cdxDecodeNode(const unsigned char* page, const CdxKeyForm& form, CdxNode& out) {
  const int keyLen = form.keyLen;
  uint16_t attr = cdxGet16(page);
  if (attr > 3) return bad("unbekannte Seitenart");
  int n = cdxGet16(page + 2);
  out.leaf = (attr & 2) != 0;
  out.root = (attr & 1) != 0;
  out.left = cdxGet32(page + 4);
  out.right = cdxGet32(page + 8);
  out.keyLen = keyLen;
  // no page holds more entries than bytes: checked before anything is sized by the count
  if (n > static_cast<int>(kCdxPageSize - kCdxLeafHeader)) return bad("Schlüsselzahl");
  out.keys.resize(static_cast<size_t>(n) * keyLen);
  out.recnos.resize(static_cast<size_t>(n));
  out.children.clear();
  if (!out.leaf) {
    // An interior page without entries leads to no child, so it counts as damaged, while an empty
    // leaf is accepted below.
    if (n == 0 || n > cdxInteriorCapacity(keyLen)) return bad("Schlüsselzahl");
    out.children.resize(static_cast<size_t>(n));
    const unsigned char* e = page + kCdxInteriorHeader;
    for (int i = 0; i < n; ++i, e += keyLen + 8) {
      std::memcpy(out.keys.data() + static_cast<size_t>(i) * keyLen, e, static_cast<size_t>(keyLen));
      out.recnos[static_cast<size_t>(i)] = getBe32(e + keyLen);
      out.children[static_cast<size_t>(i)] = getBe32(e + keyLen + 4);
    }
    return Status::ok();
  }
  uint32_t recMask = cdxGet32(page + 14);
  unsigned dupMask = page[18], trailMask = page[19];
  int recBits = page[20], dupBits = page[21], trailBits = page[22], bytes = page[23];
  // An empty leaf has no entries to unpack, so its masks and widths are not looked at.
  if (n == 0) return Status::ok();
  // These limits keep an entry within the 64 bits of v and the shifts below at 40 or less.
  if (bytes < 1 || bytes > 8 || recBits > 32 || dupBits > 8 || trailBits > 8 ||
      recBits + dupBits + trailBits > bytes * 8)
    return bad("Bitbreiten");
  if (recMask != static_cast<uint32_t>((uint64_t{1} << recBits) - 1) || dupMask != (1u << dupBits) - 1 ||
      trailMask != (1u << trailBits) - 1)
    return bad("Bitmasken");
  const int dirEnd = kCdxLeafHeader + n * bytes;
  if (dirEnd > static_cast<int>(kCdxPageSize)) return bad("Schlüsselzahl");
  int pos = kCdxPageSize;
  // prev points into out.keys, which got its full size above and does not move during the loop.
  char* prev = nullptr;
  for (int i = 0; i < n; ++i) {
    uint64_t v = 0;
    const unsigned char* e = page + kCdxLeafHeader + i * bytes;
    for (int b = bytes - 1; b >= 0; --b) v = (v << 8) | e[b];
    uint32_t recno = static_cast<uint32_t>(v & recMask);
    int dup = static_cast<int>((v >> recBits) & dupMask);
    int trail = static_cast<int>((v >> (recBits + dupBits)) & trailMask);
    // A larger sum would make len negative, and the first key has no predecessor to copy from.
    if (dup + trail > keyLen || (i == 0 && dup != 0)) return bad("Schlüssellänge");
    int len = keyLen - dup - trail;
    pos -= len;
    if (pos < dirEnd) return bad("Schlüsseldaten");
    char* key = out.keys.data() + static_cast<size_t>(i) * keyLen;
    // With key length 10, ANTON after ANNA has dup 2 and trail 5: AN comes from the previous key,
    // the 3 bytes TON from the page, and five pad bytes fill the rest.
    if (dup) std::memcpy(key, prev, static_cast<size_t>(dup));
    std::memcpy(key + dup, page + pos, static_cast<size_t>(len));
    std::memset(key + dup + len, form.trail, static_cast<size_t>(trail));
    out.recnos[static_cast<size_t>(i)] = recno;
    prev = key;
  }
  return Status::ok();
}

// When it returns false, page is already cleared and perhaps partly filled, so the caller must not
// store it.
bool cdxEncodeNode(const CdxNode& node, const CdxKeyForm& form, unsigned char* page) {
  const int keyLen = form.keyLen;
  const int n = node.count();
  std::memset(page, 0, kCdxPageSize);
  cdxPut16(page, (node.leaf ? 2u : 0u) | (node.root ? 1u : 0u));
  cdxPut16(page + 2, static_cast<uint32_t>(n));
  cdxPut32(page + 4, node.left);
  cdxPut32(page + 8, node.right);
  if (!node.leaf) {
    if (n > cdxInteriorCapacity(keyLen)) return false;
    unsigned char* e = page + kCdxInteriorHeader;
    for (int i = 0; i < n; ++i, e += keyLen + 8) {
      std::memcpy(e, node.key(i).data(), static_cast<size_t>(keyLen));
      putBe32(e + keyLen, node.recnos[static_cast<size_t>(i)]);
      putBe32(e + keyLen + 4, node.children[static_cast<size_t>(i)]);
    }
    return true;
  }
  uint32_t maxRecno = 0;
  for (uint32_t r : node.recnos) maxRecno = std::max(maxRecno, r);
  LeafLayout l = leafLayout(keyLen, maxRecno);
  if (bitsFor(maxRecno) > l.recBits) return false;
  int pos = kCdxPageSize;
  const int dirEnd = kCdxLeafHeader + n * l.bytes;
  if (dirEnd > static_cast<int>(kCdxPageSize)) return false;
  for (int i = 0; i < n; ++i) {
    std::string_view key = node.key(i);
    int trail = std::min(cdxTrailCount(key, form), (1 << l.trailBits) - 1);
    // Trailing pad bytes are counted first and taken off the limit, so no byte is left out twice
    // and len cannot go negative. An all-blank key of 10 bytes gets trail 10, dup 0 and no stored
    // bytes.
    int dup = i == 0 ? 0 : cdxCommonPrefix(key, node.key(i - 1), std::min(keyLen - trail, (1 << l.dupBits) - 1));
    int len = keyLen - dup - trail;
    pos -= len;
    if (pos < dirEnd) return false;
    std::memcpy(page + pos, key.data() + dup, static_cast<size_t>(len));
    // Record 5 with dup 2 and trail 5 under widths 16 and 4 becomes 0x520005, stored low byte
    // first as 05 00 52.
    uint64_t v = node.recnos[static_cast<size_t>(i)] | static_cast<uint64_t>(dup) << l.recBits |
                 static_cast<uint64_t>(trail) << (l.recBits + l.dupBits);
    unsigned char* e = page + kCdxLeafHeader + i * l.bytes;
    for (int b = 0; b < l.bytes; ++b) e[b] = static_cast<unsigned char>(v >> (8 * b));
  }
  // The free bytes are the gap between the last entry and the lowest key byte; an empty leaf has
  // 512 - 24 = 488.
  cdxPut16(page + 12, static_cast<uint32_t>(pos - dirEnd));
  cdxPut32(page + 14, static_cast<uint32_t>((uint64_t{1} << l.recBits) - 1));
  page[18] = static_cast<unsigned char>((1 << l.dupBits) - 1);
  page[19] = static_cast<unsigned char>((1 << l.trailBits) - 1);
  page[20] = static_cast<unsigned char>(l.recBits);
  page[21] = static_cast<unsigned char>(l.dupBits);
  page[22] = static_cast<unsigned char>(l.trailBits);
  page[23] = static_cast<unsigned char>(l.bytes);
  return true;
}

}  // namespace mv::platform
