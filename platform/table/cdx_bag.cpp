// Compound index files (see cdx_bag.h): tag directory, tag headers, B+ tree upkeep, bulk builds,
// cursors and the consistency walk. Every page comes through node(), which checks its offset against
// the file and decodes it with all counts checked; descents are bounded by the file's page count (a
// sound tree never has more levels than pages, so running past it means a loop), sibling walks by key
// order and page count, the consistency walk by a visited set. A full page first shares entries with a
// neighbour under the same parent and splits only when both are full, so no page is left with a single
// entry while its neighbour has room and trees of long keys (two or three entries per interior page)
// stay logarithmic in depth under appends at one end.
#include "platform/table/cdx_bag.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <thread>
#include <unordered_set>

#include "platform/runtime/codepage.h"
#include "platform/table/cdx_lock.h"

namespace mv::platform {

namespace {

constexpr int kDirKeyLen = 10;
constexpr uint32_t kHeaderSize = 1024;
constexpr size_t kMaxCachedPages = 262144;
constexpr unsigned char kOptUnique = 0x01, kOptFor = 0x08, kOptCompact = 0x20, kOptCompound = 0x40,
                        kOptDirectory = 0x80;
// Tag header: collation name (8 bytes, NUL-padded), descending flag, FOR position and length in the
// expression pool, key position and length, the pool itself.
constexpr int kCollationAt = 494, kCollationLen = 8, kDescendingAt = 502, kForPosAt = 504, kForLenAt = 506,
              kKeyPosAt = 508, kKeyLenAt = 510, kPoolAt = 512, kPoolLen = 512;
// File header: bytes 24..27 hold this mark while a change is in progress (reserved bytes in the format).
constexpr int kMarkAt = 24;
constexpr unsigned char kMark[4] = {'M', 'V', 'U', 'P'};

// Entries from..to of nd as a page of the same kind (no siblings, not a root).
CdxNode sliceNode(const CdxNode& nd, int from, int to) {
  CdxNode h;
  h.leaf = nd.leaf;
  h.keyLen = nd.keyLen;
  h.keys.assign(nd.keys, static_cast<size_t>(from) * nd.keyLen, static_cast<size_t>(to - from) * nd.keyLen);
  h.recnos.assign(nd.recnos.begin() + from, nd.recnos.begin() + to);
  if (!nd.leaf) h.children.assign(nd.children.begin() + from, nd.children.begin() + to);
  return h;
}

// The entries of a followed by those of b.
CdxNode joinNodes(const CdxNode& a, const CdxNode& b) {
  CdxNode j = sliceNode(a, 0, a.count());
  j.keys += b.keys;
  j.recnos.insert(j.recnos.end(), b.recnos.begin(), b.recnos.end());
  if (!a.leaf) j.children.insert(j.children.end(), b.children.begin(), b.children.end());
  return j;
}

// The split point nearest the middle at which both halves of nd fit a page; -1 when there is none.
int fittingSplit(const CdxNode& nd, const CdxKeyForm& form) {
  const int count = nd.count();
  unsigned char buf[kCdxPageSize];
  for (int d = 0; d < count; ++d) {
    for (int s : {count / 2 - d, count / 2 + d}) {
      if (s < 1 || s >= count) continue;
      if (cdxEncodeNode(sliceNode(nd, 0, s), form, buf) && cdxEncodeNode(sliceNode(nd, s, count), form, buf))
        return s;
    }
  }
  return -1;
}

uint32_t roundUp(uint64_t size) {
  uint64_t r = (size + kCdxPageSize - 1) / kCdxPageSize * kCdxPageSize;
  return static_cast<uint32_t>(std::max<uint64_t>(r, kHeaderSize));
}

std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Tag name as kept in the directory key, without its padding.
std::string trimName(std::string_view raw) {
  size_t n = raw.size();
  while (n > 0 && (raw[n - 1] == ' ' || raw[n - 1] == '\0')) --n;
  return cp1252ToUtf8(raw.substr(0, n));
}

int compareEntry(const CdxKeyForm& form, std::string_view a, uint32_t ra, std::string_view b, uint32_t rb) {
  int c = cdxCompare(form.weights, a.data(), b.data(), a.size());
  if (c) return c;
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

CdxKeyForm formFor(int keyLen, CdxKeyType type, CdxCollation collation = CdxCollation::Machine) {
  CdxKeyForm f;
  f.keyLen = keyLen;
  f.compressTrail = type == CdxKeyType::Character;
  f.trail = f.compressTrail ? ' ' : '\0';
  f.weights = type == CdxKeyType::Character ? cdxWeights(collation) : nullptr;
  return f;
}

// A tag header (or, with kOptDirectory, the file header): the key expression at pool position 0 and
// the FOR expression right after its NUL, each length counting its NUL, as the DBFCDX engines write
// them (the directory has two empty expressions); the collation name for tags.
void fillHeader(unsigned char* h, uint32_t root, int keyLen, unsigned char options, bool descending,
                const std::string& keyText, const std::string& forText, CdxCollation collation) {
  std::memset(h, 0, kHeaderSize);
  cdxPut32(h, root);
  cdxPut32(h + 4, kCdxNone);
  cdxPut16(h + 12, static_cast<uint32_t>(keyLen));
  h[14] = options;
  h[15] = 1;  // signature
  if (!(options & kOptDirectory)) {
    const char* name = cdxCollationName(collation);
    std::memcpy(h + kCollationAt, name, std::strlen(name));
  }
  cdxPut16(h + kDescendingAt, descending ? 1 : 0);
  uint32_t keyPool = static_cast<uint32_t>(keyText.size() + 1), forPool = static_cast<uint32_t>(forText.size() + 1);
  cdxPut16(h + kForPosAt, keyPool);
  cdxPut16(h + kForLenAt, forPool);
  cdxPut16(h + kKeyPosAt, 0);
  cdxPut16(h + kKeyLenAt, keyPool);
  std::memcpy(h + kPoolAt, keyText.data(), keyText.size());
  std::memcpy(h + kPoolAt + keyPool, forText.data(), forText.size());
}

// The first 8 bytes from at of key (zero bytes beyond its end), through weights, as a number that
// orders like them.
uint64_t keyWord(std::string_view key, size_t at, const unsigned char* weights) {
  unsigned char b[8] = {};
  if (at < key.size()) std::memcpy(b, key.data() + at, std::min<size_t>(8, key.size() - at));
  uint64_t v = 0;
  for (unsigned char c : b) v = v << 8 | (weights ? weights[c] : c);
  return v;
}

// Positions of keys's entries in (key, record number) order. The first 16 key bytes are compared as
// two numbers, the rest (long keys sharing that much) byte-wise.
std::vector<uint32_t> sortedEntries(const CdxKeyList& keys, const unsigned char* weights) {
  struct Item {
    uint64_t a, b;
    uint32_t i;
  };
  const size_t n = keys.size(), len = static_cast<size_t>(keys.keyLen());
  std::vector<Item> items(n);
  for (size_t i = 0; i < n; ++i)
    items[i] = {keyWord(keys.key(i), 0, weights), keyWord(keys.key(i), 8, weights), static_cast<uint32_t>(i)};
  auto less = [&](const Item& x, const Item& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    if (len > 16) {
      int c = cdxCompare(weights, keys.key(x.i).data() + 16, keys.key(y.i).data() + 16, len - 16);
      if (c) return c < 0;
    }
    return keys.recno(x.i) < keys.recno(y.i);
  };
  if (!std::is_sorted(items.begin(), items.end(), less)) {
    // large lists: up to four ranges sorted at once, then merged
    constexpr size_t kPerThread = 25000;
    const unsigned parts = static_cast<unsigned>(
        std::clamp<size_t>(std::min(std::thread::hardware_concurrency(), 4u), 1, std::max<size_t>(1, n / kPerThread)));
    std::vector<size_t> bounds(parts + 1);
    for (unsigned k = 0; k <= parts; ++k) bounds[k] = n * k / parts;
    auto sortRange = [&](unsigned k) {
      std::sort(items.begin() + static_cast<std::ptrdiff_t>(bounds[k]),
                items.begin() + static_cast<std::ptrdiff_t>(bounds[k + 1]), less);
    };
    std::vector<std::thread> pool;
    for (unsigned k = 1; k < parts; ++k) pool.emplace_back(sortRange, k);
    sortRange(0);
    for (auto& t : pool) t.join();
    for (unsigned width = 1; width < parts; width *= 2)
      for (unsigned k = 0; k + width < parts; k += 2 * width)
        std::inplace_merge(items.begin() + static_cast<std::ptrdiff_t>(bounds[k]),
                           items.begin() + static_cast<std::ptrdiff_t>(bounds[k + width]),
                           items.begin() + static_cast<std::ptrdiff_t>(bounds[std::min(k + 2 * width, parts)]), less);
  }
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = items[i].i;
  return order;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// CdxKeyList

void CdxKeyList::add(std::string_view key, uint32_t recno) {
  char* p = append(recno);
  std::memcpy(p, key.data(), std::min(key.size(), static_cast<size_t>(keyLen_)));
}

void CdxKeyList::dropUnplaced() {
  const size_t len = static_cast<size_t>(keyLen_);
  size_t kept = 0;
  for (size_t i = 0; i < recnos_.size(); ++i) {
    if (recnos_[i] == 0) continue;
    if (kept != i) {
      std::memmove(keys_.data() + kept * len, keys_.data() + i * len, len);
      recnos_[kept] = recnos_[i];
    }
    ++kept;
  }
  keys_.resize(kept * len);
  recnos_.resize(kept);
}

char* CdxKeyList::append(uint32_t recno) {
  size_t at = keys_.size();
  keys_.resize(at + static_cast<size_t>(keyLen_), ' ');
  recnos_.push_back(recno);
  return keys_.data() + at;
}

// ---------------------------------------------------------------------------------------------------
// Access: the lock and the freshness check of one operation.

class CdxBag::Access {
 public:
  explicit Access(CdxBag& bag) : bag_(bag) {}
  Status begin(bool write) { return bag_.beginAccess(write, guard_); }

 private:
  CdxBag& bag_;
  CdxLockGuard guard_;
};

Status CdxBag::beginAccess(bool write, CdxLockGuard& guard, bool optimistic) {
  if (holdDepth_ > 0) {
    // inside a hold: the lock is held and the caches were brought up to date when it began
    if (write && !holdExclusive_) return Status::error("Indexdatei \"" + path() + "\" ist nur zum Lesen gesperrt");
    return Status::ok();
  }
  if (cache_.size() > kMaxCachedPages) dropCache();
  if (write && file_.readOnly()) return Status::error("Indexdatei ist schreibgeschützt: \"" + path() + "\"");
  if (!shared_) return stale_ ? repairNow() : Status::ok();
  if (optimistic && !write && validated_ && !stale_) {
    // the positioning in progress looked at the header already
    auto same = positionChecked_ ? Result<bool>(true) : unchangedOnDisk();
    if (same && *same) {
      // nothing changed since the caches were last brought up to date: no lock unless a page is missing
      unlockedRead_ = true;
      missGuard_ = &guard;
      return Status::ok();
    }
  }
  Status s = guard.lock(file_, write);
  if (s) s = refresh();
  if (!s || !stale_) return s;
  // Left in the middle of a change by a process that died: rebuilt under the exclusive lock before
  // anything is read through the tags (another process may have rebuilt it meanwhile).
  if (!write) {
    guard.unlock();
    s = guard.lock(file_, true);
    if (s) s = refresh();
  }
  if (s && stale_) s = repairNow();
  if (!s || write) return s;
  guard.unlock();
  s = guard.lock(file_, false);
  if (s) s = refresh();
  if (s && stale_) s = damaged("eine Änderung wurde nicht zu Ende geschrieben");
  return s;
}

Result<bool> CdxBag::unchangedOnDisk(bool afterOwnWrite) const {
  if (!shared_) return true;
  unsigned char h[sizeof head_];
  Status s = afterOwnWrite ? file_.readHead(h, sizeof h) : file_.readAt(0, h, sizeof h);
  if (!s) return s;
  return cdxGet32(h) == dir_.storedRoot && cdxGet32(h + 4) == storedFreeHead_ && cdxGet32(h + 8) == dir_.version &&
         std::memcmp(h + kMarkAt, kMark, sizeof kMark) != 0;
}

template <class Body>
auto CdxBag::reading(Body&& body) -> decltype(body()) {
  for (int attempt = 0;; ++attempt) {
    CdxLockGuard guard;
    Status s = beginAccess(false, guard, attempt == 0);
    if (!s) return s;
    if (positioning_ > 0) positionChecked_ = true;
    auto result = body();
    unlockedRead_ = false;
    missGuard_ = nullptr;
    if (!restart_) return result;
    restart_ = false;  // the file changed meanwhile: again, under the lock from the start
  }
}

Status CdxBag::repairNow() {
  if (!repair_ || file_.readOnly()) return damaged("eine Änderung wurde nicht zu Ende geschrieben");
  // the repair runs like an exclusive hold: its operations take no lock of their own
  holdDepth_ = 1;
  holdExclusive_ = true;
  holdGen_ = gen_;
  Status s = repair_(*this);
  holdDepth_ = 0;
  if (!s) return s;
  std::memset(head_ + kMarkAt, 0, sizeof kMark);
  stale_ = markerOnDisk_ = false;
  // the counters tell every other process that the tags were rebuilt; in exclusive use they are owed
  s = storeCounters();
  if (s && !shared_) s = writeHead(sizeof head_);
  return s;
}

Status CdxBag::writeHead(size_t n) {
  cdxPut32(head_, dir_.root);
  cdxPut32(head_ + 4, freeHead_);
  cdxPut32(head_ + 8, dir_.version);
  return file_.writeAt(0, head_, n);
}

Status CdxBag::markChanging() {
  if (!(holdDepth_ > 0 && holdExclusive_))
    return Status::error("Indexdatei \"" + path() + "\" ist nicht zum Schreiben gesperrt");
  if (file_.readOnly()) return Status::error("Indexdatei ist schreibgeschützt: \"" + path() + "\"");
  if (markerOnDisk_) return Status::ok();
  std::memcpy(head_ + kMarkAt, kMark, sizeof kMark);
  Status s = file_.writeAt(kMarkAt, kMark, sizeof kMark);
  if (s) markerOnDisk_ = true;
  return s;
}

Status CdxBag::hold(bool exclusive) {
  if (holdDepth_ > 0) {
    if (exclusive && !holdExclusive_) return Status::error("Indexdatei \"" + path() + "\" ist nur zum Lesen gesperrt");
    ++holdDepth_;
    return Status::ok();
  }
  Status s = beginAccess(exclusive, holdGuard_);
  if (!s) return s;
  holdDepth_ = 1;
  holdExclusive_ = exclusive;
  holdGen_ = gen_;
  return Status::ok();
}

Status CdxBag::release() {
  if (holdDepth_ == 0 || --holdDepth_ > 0) return Status::ok();
  Status s;
  const bool clearMark = markerOnDisk_;
  if (clearMark) {
    std::memset(head_ + kMarkAt, 0, sizeof kMark);
    markerOnDisk_ = false;
  }
  // something changed during the hold: the counters (in shared use with the header, which clears the
  // mark too); in exclusive use the mark is cleared on its own
  if (gen_ != holdGen_) s = storeCounters();
  if (s && clearMark && !(shared_ && gen_ != holdGen_)) s = file_.writeAt(kMarkAt, head_ + kMarkAt, sizeof kMark);
  holdGuard_.unlock();
  return s;
}

// ---------------------------------------------------------------------------------------------------
// Opening, the directory and the tag headers

CdxBag::~CdxBag() {
  // exclusive use: the change counters owed since the first change, raised once, and the mark cleared
  if ((countersOwed_.empty() && !markerOnDisk_) || file_.readOnly()) return;
  closing_ = true;
  std::memset(head_ + kMarkAt, 0, sizeof kMark);
  dirtyTags_ = std::move(countersOwed_);
  if (storeCounters() && markerOnDisk_) writeHead(sizeof head_);
}

Status CdxBag::damaged(const std::string& what) const {
  return Status::error("Indexdatei \"" + path() + "\" ist beschädigt: " + what);
}

Result<std::unique_ptr<CdxBag>> CdxBag::open(const std::string& path, bool shared, CdxKeyTypeFn keyTypeOf) {
  auto file = CdxFile::open(path, false);
  if (!file) file = CdxFile::open(path, true);
  if (!file) return file.status();
  std::unique_ptr<CdxBag> bag(new CdxBag());
  bag->file_ = std::move(file.value());
  bag->shared_ = shared;
  bag->keyTypeOf_ = std::move(keyTypeOf);
  CdxLockGuard guard;
  if (shared) {
    Status s = guard.lock(bag->file_, false);
    if (!s) return s;
  }
  Status s = bag->loadDirectory();
  if (!s) return s;
  return bag;
}

Result<std::unique_ptr<CdxBag>> CdxBag::create(const std::string& path, bool shared) {
  auto file = CdxFile::create(path);
  if (!file) return file.status();
  std::unique_ptr<CdxBag> bag(new CdxBag());
  bag->file_ = std::move(file.value());
  bag->shared_ = shared;
  unsigned char buf[kHeaderSize + kCdxPageSize];
  fillHeader(buf, kHeaderSize, kDirKeyLen, kOptCompact | kOptCompound | kOptDirectory, false, {}, {},
             CdxCollation::Machine);
  CdxNode root;
  root.root = true;
  root.keyLen = kDirKeyLen;
  cdxEncodeNode(root, formFor(kDirKeyLen, CdxKeyType::Character), buf + kHeaderSize);
  Status s = bag->file_.writeAt(0, buf, sizeof buf);
  if (!s) return s;
  s = bag->loadDirectory();
  if (!s) return s;
  return bag;
}

void CdxBag::dropCache() {
  cache_.clear();
  ++gen_;
  if (auto size = file_.size()) fileSize_ = *size;
}

Status CdxBag::loadDirectory() {
  validated_ = false;  // until the directory and every tag header read cleanly
  dropCache();
  unsigned char h[kHeaderSize];
  if (fileSize_ < kHeaderSize + kCdxPageSize) return damaged("Dateikopf fehlt");
  Status s = file_.readAt(0, h, sizeof h);
  if (!s) return s;
  std::memcpy(head_, h, sizeof head_);
  stale_ = std::memcmp(h + kMarkAt, kMark, sizeof kMark) == 0 && !markerOnDisk_;
  int keyLen = cdxGet16(h + 12);
  if (keyLen < 1 || keyLen > kCdxMaxKeyLen) return damaged("Schlüssellänge des Verzeichnisses");
  dir_ = Tag();
  dir_.form = formFor(keyLen, CdxKeyType::Character);
  dir_.info.keyLen = keyLen;
  dir_.info.unique = true;
  dir_.root = dir_.storedRoot = cdxGet32(h);
  dir_.version = cdxGet32(h + 8);
  freeHead_ = storedFreeHead_ = cdxGet32(h + 4);
  freeValidated_ = false;
  std::vector<Tag> tags;
  auto pos = edge(dir_, false);
  if (!pos) return pos.status();
  for (Pos p = *pos; p.page != kCdxNone;) {
    auto n = node(dir_, p.page);
    if (!n) return n.status();
    std::string_view raw = (*n)->key(p.idx);
    auto tag = readTagHeader(trimName(raw), (*n)->recnos[static_cast<size_t>(p.idx)]);
    if (!tag) return tag.status();
    tag->dirKey = std::string(raw);
    tags.push_back(std::move(tag.value()));
    auto nextPos = step(dir_, p, true);
    if (!nextPos) return nextPos.status();
    p = *nextPos;
  }
  tags_ = std::move(tags);
  ++dirGen_;
  validated_ = true;
  return Status::ok();
}

Result<CdxBag::Tag> CdxBag::readTagHeader(const std::string& name, uint32_t header) {
  if (header % kCdxPageSize != 0 || header < kHeaderSize || uint64_t{header} + kHeaderSize > fileSize_)
    return damaged("Kopf der Ordnung " + name + " liegt außerhalb der Datei");
  unsigned char h[kHeaderSize];
  Status s = file_.readAt(header, h, sizeof h);
  if (!s) return s;
  Tag t;
  t.header = header;
  t.root = t.storedRoot = cdxGet32(h);
  t.version = cdxGet32(h + 8);
  t.info.name = name;
  t.info.keyLen = cdxGet16(h + 12);
  if (t.info.keyLen < 1 || t.info.keyLen > kCdxMaxKeyLen) return damaged("Schlüssellänge der Ordnung " + name);
  unsigned char options = h[14];
  t.info.unique = (options & kOptUnique) != 0;
  t.info.descending = cdxGet16(h + kDescendingAt) != 0;
  // The pool: the key text from position 0, the FOR text right after its NUL (this engine and the
  // DBFCDX engines write it there; the FOR position field of older files of ours counts both lengths).
  const char* pool = reinterpret_cast<const char*>(h + kPoolAt);
  const size_t keyText = strnlen(pool, kPoolLen);
  if (keyText == 0 || keyText >= static_cast<size_t>(kPoolLen))
    return damaged("Schlüsselausdruck der Ordnung " + name + " fehlt oder ist nicht abgeschlossen");
  t.info.keyExpr = cp1252ToUtf8(std::string_view(pool, keyText));
  const size_t forAt = keyText + 1;
  const size_t forText = strnlen(pool + forAt, kPoolLen - forAt);
  if (forAt + forText >= static_cast<size_t>(kPoolLen))
    return damaged("FOR-Ausdruck der Ordnung " + name + " ist nicht abgeschlossen");
  if (((options & kOptFor) != 0) != (forText > 0))
    return damaged("FOR-Kennung und FOR-Ausdruck der Ordnung " + name + " passen nicht zusammen");
  t.info.forExpr = cp1252ToUtf8(std::string_view(pool + forAt, forText));
  const uint32_t forPos = cdxGet16(h + kForPosAt), forLen = cdxGet16(h + kForLenAt), keyLen = cdxGet16(h + kKeyLenAt);
  if (forPos + forLen > static_cast<uint32_t>(kPoolLen) || cdxGet16(h + kKeyPosAt) + keyLen > static_cast<uint32_t>(kPoolLen) ||
      (keyLen != 0 && keyLen < keyText + 1) || (forLen != 0 && forLen < forText + 1))
    return damaged("Ausdruckslängen der Ordnung " + name + " passen nicht zu den Ausdrücken");
  // The collation: its name, or for a tag without one the writer's layout (see CdxTagInfo).
  char coll[kCollationLen + 1] = {};
  std::memcpy(coll, h + kCollationAt, kCollationLen);
  const std::string collName(coll, strnlen(coll, kCollationLen));
  if (collName == "MACHINE") {
    t.info.collation = CdxCollation::Machine;
  } else if (collName == "GERMAN") {
    t.info.collation = CdxCollation::German;
  } else if (collName.empty()) {
    const bool oldOwnLayout = forPos != 0 && forPos == keyLen + forLen && keyLen == keyText + 1;
    t.info.collation = oldOwnLayout ? CdxCollation::Machine : CdxCollation::German;
  } else {
    t.info.collation = CdxCollation::German;
    t.info.foreignCollation = true;
  }
  if (keyTypeOf_) t.info.keyType = keyTypeOf_(t.info.name, t.info.keyExpr);
  if (t.info.keyType != CdxKeyType::Character && t.info.keyLen != kCdxNumericKeyLen)
    return damaged("Schlüssellänge der Ordnung " + name + " passt nicht zum Schlüsseltyp");
  t.form = formFor(t.info.keyLen, t.info.keyType, t.info.collation);
  return t;
}

// Every update raises the change counter of the file header (besides the tag's own), so an unchanged
// file header under the lock means that no tag changed either; otherwise the directory and every tag
// header are read again and the cached pages dropped.
Status CdxBag::refresh() {
  unsigned char h[sizeof head_];
  Status s = file_.readAt(0, h, sizeof h);
  if (!s) return s;
  if (cdxGet32(h) != dir_.root || cdxGet32(h + 8) != dir_.version) return loadDirectory();
  stale_ = std::memcmp(h + kMarkAt, kMark, sizeof kMark) == 0 && !markerOnDisk_;
  std::memcpy(head_ + kMarkAt, h + kMarkAt, sizeof kMark);
  if (cdxGet32(h + 4) != freeHead_) {
    freeHead_ = storedFreeHead_ = cdxGet32(h + 4);
    freeValidated_ = false;
  }
  return Status::ok();
}

int CdxBag::findTagIndex(std::string_view name) const {
  std::string wanted = upperAscii(utf8ToCp1252(name));
  for (size_t i = 0; i < tags_.size(); ++i)
    if (upperAscii(utf8ToCp1252(tags_[i].info.name)) == wanted) return static_cast<int>(i);
  return -1;
}

Result<CdxBag::Tag*> CdxBag::findTag(std::string_view name) {
  int i = findTagIndex(name);
  if (i < 0) return Status::error("Ordnung \"" + std::string(name) + "\" fehlt in der Indexdatei \"" + path() + "\"");
  return &tags_[static_cast<size_t>(i)];
}

Result<std::vector<std::string>> CdxBag::tags() {
  return reading([&]() -> Result<std::vector<std::string>> {
    std::vector<std::string> names;
    for (const Tag& t : tags_) names.push_back(t.info.name);
    return names;
  });
}

Result<std::vector<CdxTagInfo>> CdxBag::tagList() {
  return reading([&]() -> Result<std::vector<CdxTagInfo>> {
    std::vector<const Tag*> byPlace;
    for (const Tag& t : tags_) byPlace.push_back(&t);
    std::sort(byPlace.begin(), byPlace.end(), [](const Tag* x, const Tag* y) { return x->header < y->header; });
    std::vector<CdxTagInfo> out;
    for (const Tag* t : byPlace) out.push_back(t->info);
    return out;
  });
}

Result<CdxTagInfo> CdxBag::tagInfo(std::string_view name) {
  return reading([&]() -> Result<CdxTagInfo> {
    auto tag = findTag(name);
    if (!tag) return tag.status();
    return (*tag)->info;
  });
}

// ---------------------------------------------------------------------------------------------------
// Pages

Result<const CdxNode*> CdxBag::node(const Tag& tag, uint32_t page) {
  if (const CdxNode* cached = cache_.find(page)) {
    if (cached->keyLen != tag.form.keyLen) return damaged("Seite " + std::to_string(page) + " doppelt belegt");
    return cached;
  }
  if (unlockedRead_) {
    // a page not cached: read under the lock, and only while the file is still as the cache knows it
    unlockedRead_ = false;
    Status s = missGuard_->lock(file_, false);
    if (!s) return s;
    auto same = unchangedOnDisk();
    if (!same) return same.status();
    if (!*same) {
      restart_ = true;
      return Status::error("Indexdatei \"" + path() + "\" wurde während des Lesens geändert");
    }
  }
  if (page % kCdxPageSize != 0 || page < kHeaderSize)
    return damaged("ungültiger Seitenverweis " + std::to_string(page));
  if (uint64_t{page} + kCdxPageSize > fileSize_) {
    if (auto size = file_.size()) fileSize_ = *size;
    if (uint64_t{page} + kCdxPageSize > fileSize_)
      return damaged("Seitenverweis " + std::to_string(page) + " hinter dem Dateiende");
  }
  unsigned char buf[kCdxPageSize];
  Status s = file_.readAt(page, buf, sizeof buf);
  if (!s) return s;
  auto n = std::make_unique<CdxNode>();
  s = cdxDecodeNode(buf, tag.form, *n);
  if (!s) return damaged(s.message() + " (Seite " + std::to_string(page) + ")");
  const CdxNode* p = n.get();
  cache_.slot(page) = std::move(n);
  return p;
}

Status CdxBag::writeNode(const Tag& tag, uint32_t page, const CdxNode& n) {
  unsigned char buf[kCdxPageSize];
  if (!cdxEncodeNode(n, tag.form, buf)) return damaged("Seite passt nicht");
  return writeEncoded(tag, page, n, buf);
}

Status CdxBag::writeEncoded(const Tag& tag, uint32_t page, const CdxNode& n, const unsigned char* buf) {
  Status s = file_.writeAt(page, buf, kCdxPageSize);
  if (!s) return s;
  auto& slot = cache_.slot(page);
  if (!slot) slot = std::make_unique<CdxNode>();
  *slot = n;
  slot->keyLen = tag.form.keyLen;
  return Status::ok();
}

Status CdxBag::validateFreeList() {
  freeValidated_ = true;
  freeList_.clear();
  std::unordered_set<uint32_t> seen;
  for (uint32_t p = freeHead_; p != kCdxNone;) {
    if (p % kCdxPageSize != 0 || p < kHeaderSize || uint64_t{p} + kCdxPageSize > fileSize_ || !seen.insert(p).second) {
      freeHead_ = kCdxNone;  // an unusable list is dropped: its pages stay unused, nothing is overwritten
      freeList_.clear();
      return Status::ok();
    }
    freeList_.push_back(p);
    unsigned char b[4];
    Status s = file_.readAt(p, b, 4);
    if (!s) return s;
    p = cdxGet32(b);
  }
  std::reverse(freeList_.begin(), freeList_.end());  // the head last, for taking it off cheaply
  return Status::ok();
}

Result<uint32_t> CdxBag::allocPage() {
  if (!freeValidated_) {
    Status s = validateFreeList();
    if (!s) return s;
  }
  if (!freeList_.empty()) {
    uint32_t page = freeList_.back();
    freeList_.pop_back();
    freeHead_ = freeList_.empty() ? kCdxNone : freeList_.back();
    cache_.erase(page);
    return page;
  }
  uint32_t page = roundUp(fileSize_);
  fileSize_ = uint64_t{page} + kCdxPageSize;
  return page;
}

Status CdxBag::freePages(std::vector<uint32_t> pages) {
  if (pages.empty()) return Status::ok();
  if (!freeValidated_) {
    Status s = validateFreeList();
    if (!s) return s;
  }
  // chained in ascending order in front of the old list, so that the next build takes them as runs;
  // each run of neighbouring pages is written at once
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  std::vector<unsigned char> buf;
  for (size_t j = 0; j < pages.size();) {
    size_t e = j + 1;
    while (e < pages.size() && pages[e] == pages[e - 1] + kCdxPageSize) ++e;
    buf.assign((e - j) * kCdxPageSize, 0);
    for (size_t k = j; k < e; ++k)
      cdxPut32(buf.data() + (k - j) * kCdxPageSize, k + 1 < pages.size() ? pages[k + 1] : freeHead_);
    Status s = file_.writeAt(pages[j], buf.data(), buf.size());
    if (!s) return s;
    j = e;
  }
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
    freeList_.push_back(*it);
    cache_.erase(*it);
  }
  freeHead_ = pages.front();
  return Status::ok();
}

Status CdxBag::freePage(uint32_t page) { return freePages({page}); }

Status CdxBag::writeCounters(Tag& tag) {
  ++gen_;
  if (&tag != &dir_ && std::find(dirtyTags_.begin(), dirtyTags_.end(), tag.header) == dirtyTags_.end())
    dirtyTags_.push_back(tag.header);
  // inside a hold the counters are written once, when it ends and before the lock is given back
  if (holdDepth_ > 0) return Status::ok();
  return storeCounters();
}

Status CdxBag::storeCounters() {
  std::vector<uint32_t> headers = std::move(dirtyTags_);
  dirtyTags_.clear();
  // Exclusive use: no other handle caches pages, so the counters are raised once, at the end (close),
  // and only what moved (a root, the free list) is written now.
  const bool now = shared_ || closing_;
  for (uint32_t header : headers) {
    auto t = std::find_if(tags_.begin(), tags_.end(), [&](const Tag& x) { return x.header == header; });
    if (t == tags_.end()) continue;  // removed meanwhile
    unsigned char b[4];
    if (t->root != t->storedRoot || now) {
      cdxPut32(b, t->root);
      Status s = file_.writeAt(t->header, b, 4);
      if (!s) return s;
      t->storedRoot = t->root;
    }
    if (!now) {
      if (std::find(countersOwed_.begin(), countersOwed_.end(), header) == countersOwed_.end())
        countersOwed_.push_back(header);
      continue;
    }
    ++t->version;
    cdxPut32(b, t->version);
    Status s = file_.writeAt(t->header + 8, b, 4);
    if (!s) return s;
  }
  if (!now) {
    if (dir_.root == dir_.storedRoot && freeHead_ == storedFreeHead_) return Status::ok();
  } else {
    ++dir_.version;
  }
  dir_.storedRoot = dir_.root;
  storedFreeHead_ = freeHead_;
  // the mark bytes go with it (cleared at the end of a hold, kept set in exclusive use)
  return writeHead(sizeof head_);
}

// ---------------------------------------------------------------------------------------------------
// Positions

uint64_t CdxBag::levelLimit() const { return fileSize_ / kCdxPageSize + 1; }

Result<CdxBag::Pos> CdxBag::settle(const Tag& tag, Pos pos) {
  // pos.idx may equal the page's count: the entry is then the first one of a later page.
  if (pos.page == kCdxNone) return pos;
  auto n = node(tag, pos.page);
  if (!n) return n.status();
  if (pos.idx < (*n)->count()) return pos;
  if ((*n)->count() == 0) {
    // an empty leaf: look further right, bounded by the number of pages in the file
    uint32_t r = (*n)->right;
    for (uint64_t guard = fileSize_ / kCdxPageSize + 1; r != kCdxNone; --guard) {
      if (guard == 0) return damaged("Schleife in der Seitenkette");
      auto m = node(tag, r);
      if (!m) return m.status();
      if (!(*m)->leaf) return damaged("Seitenkette verlässt die Blattebene");
      if ((*m)->count() > 0) return Pos{r, 0};
      r = (*m)->right;
    }
    return Pos{};
  }
  return step(tag, Pos{pos.page, (*n)->count() - 1}, true);
}

Result<CdxBag::Pos> CdxBag::step(const Tag& tag, Pos pos, bool forward) {
  auto n = node(tag, pos.page);
  if (!n) return n.status();
  const CdxNode* cur = *n;
  if (pos.idx < 0 || pos.idx >= cur->count()) return damaged("ungültige Position");
  if (forward && pos.idx + 1 < cur->count()) return Pos{pos.page, pos.idx + 1};
  if (!forward && pos.idx > 0) return Pos{pos.page, pos.idx - 1};
  // cur stays valid while the neighbours are read (decoded pages are only dropped between operations)
  const std::string_view key = cur->key(pos.idx);
  const uint32_t recno = cur->recnos[static_cast<size_t>(pos.idx)];
  uint32_t next = forward ? cur->right : cur->left;
  for (uint64_t guard = fileSize_ / kCdxPageSize + 1; next != kCdxNone; --guard) {
    if (guard == 0) return damaged("Schleife in der Seitenkette");
    auto m = node(tag, next);
    if (!m) return m.status();
    const CdxNode* nb = *m;
    if (!nb->leaf) return damaged("Seitenkette verlässt die Blattebene");
    if (nb->count() > 0) {
      int i = forward ? 0 : nb->count() - 1;
      int c = compareEntry(tag.form, nb->key(i), nb->recnos[static_cast<size_t>(i)], key, recno);
      // keys rise strictly along the chain; anything else is a damaged file (and would let a loop run on)
      if (forward ? c <= 0 : c >= 0) return damaged("Reihenfolge der Seitenkette");
      return Pos{next, i};
    }
    next = forward ? nb->right : nb->left;
  }
  return Pos{};
}

Result<CdxBag::Pos> CdxBag::edge(const Tag& tag, bool last) {
  uint32_t page = tag.root;
  for (uint64_t depth = 0, limit = levelLimit(); depth < limit; ++depth) {
    auto n = node(tag, page);
    if (!n) return n.status();
    const CdxNode* nd = *n;
    if (nd->leaf) {
      if (nd->count() > 0) return Pos{page, last ? nd->count() - 1 : 0};
      if (nd->root) return Pos{};
      // an empty leaf at the edge: the neighbours decide
      uint32_t next = last ? nd->left : nd->right;
      for (uint64_t guard = fileSize_ / kCdxPageSize + 1; next != kCdxNone; --guard) {
        if (guard == 0) return damaged("Schleife in der Seitenkette");
        auto m = node(tag, next);
        if (!m) return m.status();
        if (!(*m)->leaf) return damaged("Seitenkette verlässt die Blattebene");
        if ((*m)->count() > 0) return Pos{next, last ? (*m)->count() - 1 : 0};
        next = last ? (*m)->left : (*m)->right;
      }
      return Pos{};
    }
    page = nd->children[last ? static_cast<size_t>(nd->count() - 1) : 0];
  }
  return damaged("Baum zu tief oder Schleife");
}

Result<CdxBag::Pos> CdxBag::bound(const Tag& tag, std::string_view target, bool withRecno, uint32_t recno,
                                  bool strict) {
  const size_t len = target.size();
  uint32_t page = tag.root;
  for (uint64_t depth = 0, limit = levelLimit(); depth < limit; ++depth) {
    auto n = node(tag, page);
    if (!n) return n.status();
    const CdxNode* nd = *n;
    // first entry that is >= target (> target when strict)
    int lo = 0, hi = nd->count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      int c = cdxCompare(tag.form.weights, nd->keys.data() + static_cast<size_t>(mid) * nd->keyLen, target.data(), len);
      if (c == 0 && withRecno) {
        uint32_t r = nd->recnos[static_cast<size_t>(mid)];
        c = r < recno ? -1 : r > recno ? 1 : 0;
      }
      if (strict ? c > 0 : c >= 0) hi = mid;
      else lo = mid + 1;
    }
    if (nd->leaf) return settle(tag, Pos{page, lo});
    if (lo == nd->count()) return Pos{};
    page = nd->children[static_cast<size_t>(lo)];
  }
  return damaged("Baum zu tief oder Schleife");
}

// ---------------------------------------------------------------------------------------------------
// Updates

Status CdxBag::descendPath(const Tag& tag, std::string_view key, uint32_t recno, std::vector<PathStep>& path) {
  path.clear();
  uint32_t page = tag.root;
  for (uint64_t depth = 0, limit = levelLimit(); depth < limit; ++depth) {
    auto n = node(tag, page);
    if (!n) return n.status();
    const CdxNode* nd = *n;
    int lo = 0, hi = nd->count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (compareEntry(tag.form, nd->key(mid), nd->recnos[static_cast<size_t>(mid)], key, recno) >= 0) hi = mid;
      else lo = mid + 1;
    }
    if (nd->leaf) {
      path.push_back({page, lo});
      return Status::ok();
    }
    if (lo == nd->count()) lo = nd->count() - 1;  // beyond the greatest key: into the last child
    path.push_back({page, lo});
    page = nd->children[static_cast<size_t>(lo)];
  }
  return damaged("Baum zu tief oder Schleife");
}

Status CdxBag::propagateMax(Tag& tag, std::vector<PathStep>& path, size_t level, std::string_view key,
                            uint32_t recno) {
  for (;;) {
    auto n = node(tag, path[level].page);
    if (!n) return n.status();
    int idx = path[level].idx;
    if ((*n)->key(idx) == key && (*n)->recnos[static_cast<size_t>(idx)] == recno) return Status::ok();
    CdxNode copy = **n;
    copy.setEntry(idx, key, recno);
    Status s = writeNode(tag, path[level].page, copy);
    if (!s) return s;
    if (idx != copy.count() - 1 || level == 0) return Status::ok();
    --level;
  }
}

Status CdxBag::updateUp(Tag& tag, std::vector<PathStep>& path, size_t level, CdxNode nd) {
  unsigned char buf[kCdxPageSize];
  if (!cdxEncodeNode(nd, tag.form, buf)) return splitAndStore(tag, path, level, std::move(nd));
  Status s = writeEncoded(tag, path[level].page, nd, buf);
  if (!s) return s;
  if (level == 0 || nd.count() == 0) return Status::ok();
  int last = nd.count() - 1;
  return propagateMax(tag, path, level - 1, nd.key(last), nd.recnos[static_cast<size_t>(last)]);
}

Status CdxBag::splitAndStore(Tag& tag, std::vector<PathStep>& path, size_t level, CdxNode nd) {
  const int count = nd.count();
  if (count < 2) return damaged("Schlüssel passt in keine Seite");
  auto shared = shareWithSibling(tag, path, level, nd);
  if (!shared) return shared.status();
  if (*shared) return Status::ok();
  const uint32_t page = path[level].page;
  const int split = fittingSplit(nd, tag.form);
  if (split < 0) return damaged("Seite lässt sich nicht teilen");
  auto fresh = allocPage();
  if (!fresh) return fresh.status();
  CdxNode left = sliceNode(nd, 0, split), right = sliceNode(nd, split, count);
  left.left = nd.left;
  left.right = page;
  right.left = *fresh;
  right.right = nd.right;
  if (nd.left != kCdxNone) {
    auto l = node(tag, nd.left);
    if (!l) return l.status();
    if ((*l)->leaf != nd.leaf) return damaged("Seitenkette verlässt die Ebene");
    CdxNode lc = **l;
    lc.right = *fresh;
    Status s = writeNode(tag, nd.left, lc);
    if (!s) return s;
  }
  Status s = writeNode(tag, *fresh, left);
  if (!s) return s;
  s = writeNode(tag, page, right);
  if (!s) return s;
  std::string leftMax(left.key(split - 1));
  uint32_t leftMaxRec = left.recnos.back();
  std::string rightMax(right.key(right.count() - 1));
  uint32_t rightMaxRec = right.recnos.back();
  if (level == 0) {
    auto rootPage = allocPage();
    if (!rootPage) return rootPage.status();
    CdxNode root;
    root.leaf = false;
    root.root = true;
    root.keyLen = nd.keyLen;
    root.insert(0, leftMax, leftMaxRec, *fresh);
    root.insert(1, rightMax, rightMaxRec, page);
    s = writeNode(tag, *rootPage, root);
    if (!s) return s;
    tag.root = *rootPage;
    return Status::ok();
  }
  auto p = node(tag, path[level - 1].page);
  if (!p) return p.status();
  CdxNode parent = **p;
  int pidx = path[level - 1].idx;
  parent.setEntry(pidx, rightMax, rightMaxRec);
  parent.insert(pidx, leftMax, leftMaxRec, *fresh);
  path[level - 1].idx = pidx + 1;  // the original page now sits one entry further on
  return updateUp(tag, path, level - 1, std::move(parent));
}

Result<bool> CdxBag::shareWithSibling(Tag& tag, std::vector<PathStep>& path, size_t level, const CdxNode& nd) {
  if (level == 0) return false;
  auto p = node(tag, path[level - 1].page);
  if (!p) return p.status();
  CdxNode parent = **p;
  const int pidx = path[level - 1].idx;
  for (bool toLeft : {true, false}) {
    const int sidx = toLeft ? pidx - 1 : pidx + 1;
    if (sidx < 0 || sidx >= parent.count()) continue;
    const uint32_t sibPage = parent.children[static_cast<size_t>(sidx)];
    if (sibPage != (toLeft ? nd.left : nd.right)) continue;
    auto sn = node(tag, sibPage);
    if (!sn) return sn.status();
    const CdxNode& sib = **sn;
    if (sib.leaf != nd.leaf) return damaged("Seitenkette verlässt die Ebene");
    CdxNode all = toLeft ? joinNodes(sib, nd) : joinNodes(nd, sib);
    const int split = fittingSplit(all, tag.form);
    if (split < 0) continue;
    // both pages keep their place and siblings; only the boundary between them moves
    const CdxNode& firstWas = toLeft ? sib : nd;
    const CdxNode& secondWas = toLeft ? nd : sib;
    CdxNode first = sliceNode(all, 0, split), second = sliceNode(all, split, all.count());
    first.left = firstWas.left;
    first.right = firstWas.right;
    second.left = secondWas.left;
    second.right = secondWas.right;
    const uint32_t firstPage = toLeft ? sibPage : path[level].page;
    const uint32_t secondPage = toLeft ? path[level].page : sibPage;
    Status s = writeNode(tag, firstPage, first);
    if (s) s = writeNode(tag, secondPage, second);
    if (!s) return s;
    const int firstIdx = std::min(pidx, sidx);
    parent.setEntry(firstIdx, first.key(first.count() - 1), first.recnos.back());
    parent.setEntry(firstIdx + 1, second.key(second.count() - 1), second.recnos.back());
    s = updateUp(tag, path, level - 1, std::move(parent));
    if (!s) return s;
    return true;
  }
  return false;
}

Status CdxBag::unlinkNode(Tag& tag, std::vector<PathStep>& path, size_t level) {
  // The page at path[level] is empty and not the root: take it out of its level and its parent.
  for (;;) {
    const uint32_t page = path[level].page;
    auto n = node(tag, page);
    if (!n) return n.status();
    const uint32_t leftPage = (*n)->left, rightPage = (*n)->right;
    for (uint32_t nb : {leftPage, rightPage}) {
      if (nb == kCdxNone) continue;
      auto m = node(tag, nb);
      if (!m) return m.status();
      CdxNode c = **m;
      (nb == leftPage ? c.right : c.left) = nb == leftPage ? rightPage : leftPage;
      Status s = writeNode(tag, nb, c);
      if (!s) return s;
    }
    Status s = freePage(page);
    if (!s) return s;
    auto p = node(tag, path[level - 1].page);
    if (!p) return p.status();
    CdxNode parent = **p;
    parent.erase(path[level - 1].idx);
    --level;
    if (parent.count() > 0) {
      if (level == 0 && parent.count() == 1) {
        // a root with one child hands the root over to that child
        uint32_t child = parent.children[0];
        auto c = node(tag, child);
        if (!c) return c.status();
        CdxNode cc = **c;
        cc.root = true;
        s = writeNode(tag, child, cc);
        if (!s) return s;
        s = freePage(path[0].page);
        if (!s) return s;
        tag.root = child;
        return Status::ok();
      }
      return updateUp(tag, path, level, std::move(parent));
    }
    if (level == 0) {  // the root lost its last child: the tree is empty
      CdxNode empty;
      empty.root = true;
      empty.keyLen = parent.keyLen;
      return writeNode(tag, path[0].page, empty);
    }
    s = writeNode(tag, path[level].page, parent);
    if (!s) return s;
  }
}

Result<bool> CdxBag::insertInto(Tag& tag, std::string_view key, uint32_t recno) {
  if (tag.info.unique) {
    auto pos = bound(tag, key, false, 0, false);
    if (!pos) return pos.status();
    if (pos->page != kCdxNone) {
      auto n = node(tag, pos->page);
      if (!n) return n.status();
      if ((*n)->key(pos->idx) == key) return false;
    }
  }
  std::vector<PathStep> path;
  Status s = descendPath(tag, key, recno, path);
  if (!s) return s;
  auto n = node(tag, path.back().page);
  if (!n) return n.status();
  int i = path.back().idx;
  if (i < (*n)->count() && (*n)->key(i) == key && (*n)->recnos[static_cast<size_t>(i)] == recno) return false;
  CdxNode copy = **n;
  copy.insert(i, key, recno);
  s = updateUp(tag, path, path.size() - 1, std::move(copy));
  if (!s) return s;
  return true;
}

Result<bool> CdxBag::removeFrom(Tag& tag, std::string_view key, uint32_t recno) {
  std::vector<PathStep> path;
  Status s = descendPath(tag, key, recno, path);
  if (!s) return s;
  auto n = node(tag, path.back().page);
  if (!n) return n.status();
  int i = path.back().idx;
  if (i >= (*n)->count() || (*n)->key(i) != key || (*n)->recnos[static_cast<size_t>(i)] != recno) return false;
  CdxNode copy = **n;
  copy.erase(i);
  if (copy.count() == 0 && path.size() > 1) {
    s = writeNode(tag, path.back().page, copy);
    if (s) s = unlinkNode(tag, path, path.size() - 1);
  } else {
    s = updateUp(tag, path, path.size() - 1, std::move(copy));
  }
  if (!s) return s;
  return true;
}

Result<bool> CdxBag::insertKey(std::string_view tagName, std::string_view key, uint32_t recno) {
  return changeKey(tagName, key, recno, true);
}

Result<bool> CdxBag::removeKey(std::string_view tagName, std::string_view key, uint32_t recno) {
  return changeKey(tagName, key, recno, false);
}

Result<bool> CdxBag::changeKey(std::string_view tagName, std::string_view key, uint32_t recno, bool insert) {
  Access a(*this);
  Status s = a.begin(true);
  if (!s) return s;
  auto tag = findTag(tagName);
  if (!tag) return tag.status();
  Tag& t = **tag;
  if (key.size() != static_cast<size_t>(t.info.keyLen))
    return Status::error("Schlüssel hat nicht die Länge der Ordnung " + t.info.name);
  auto done = insert ? insertInto(t, key, recno) : removeFrom(t, key, recno);
  if (!done) return done;
  if (*done) {
    s = writeCounters(t);
    if (!s) return s;
  }
  return done;
}

// ---------------------------------------------------------------------------------------------------
// Consistency walk

Status CdxBag::walk(const Tag& tag, CdxCheck* out, std::vector<uint32_t>* pages) {
  CdxCheck result;
  std::unordered_set<uint32_t> seen;
  std::vector<uint32_t> level{tag.root};
  bool haveLast = false;
  std::string lastKey;
  uint32_t lastRec = 0;
  const uint64_t pageLimit = fileSize_ / kCdxPageSize + 1;
  for (int depth = 1;; ++depth) {
    if (static_cast<uint64_t>(depth) > levelLimit()) return damaged("Baum zu tief");
    std::vector<uint32_t> below;
    bool leafLevel = false;
    for (size_t k = 0; k < level.size(); ++k) {
      uint32_t page = level[k];
      if (!seen.insert(page).second || seen.size() > pageLimit)
        return damaged("Seite " + std::to_string(page) + " mehrfach verwendet (Schleife)");
      if (pages) pages->push_back(page);
      auto n = node(tag, page);
      if (!n) return n.status();
      const CdxNode* nd = *n;
      if (k == 0) leafLevel = nd->leaf;
      if (nd->leaf != leafLevel) return damaged("Blätter auf verschiedenen Ebenen");
      if (nd->root != (depth == 1)) return damaged("Wurzelkennung der Seite " + std::to_string(page));
      if (nd->left != (k == 0 ? kCdxNone : level[k - 1]) || nd->right != (k + 1 == level.size() ? kCdxNone : level[k + 1]))
        return damaged("Nachbarverweise der Seite " + std::to_string(page));
      if (!nd->leaf) {
        for (int i = 0; i < nd->count(); ++i) below.push_back(nd->children[static_cast<size_t>(i)]);
        continue;
      }
      if (nd->count() == 0 && depth > 1) return damaged("leere Seite " + std::to_string(page));
      for (int i = 0; i < nd->count(); ++i) {
        std::string_view key = nd->key(i);
        uint32_t rec = nd->recnos[static_cast<size_t>(i)];
        if (haveLast) {
          int c = tag.info.unique ? cdxCompare(tag.form.weights, key.data(), lastKey.data(), key.size())
                                  : compareEntry(tag.form, key, rec, lastKey, lastRec);
          if (c <= 0) return damaged("Schlüsselreihenfolge auf Seite " + std::to_string(page));
        }
        lastKey.assign(key);
        lastRec = rec;
        haveLast = true;
        ++result.keys;
      }
    }
    result.pages += level.size();
    if (leafLevel) {
      result.depth = depth;
      break;
    }
    // every interior entry names the greatest entry of its child
    size_t c = 0;
    for (uint32_t page : level) {
      auto n = node(tag, page);
      if (!n) return n.status();
      const CdxNode* nd = *n;
      for (int i = 0; i < nd->count(); ++i, ++c) {
        auto child = node(tag, below[c]);
        if (!child) return child.status();
        const CdxNode* ch = *child;
        if (ch->count() == 0) return damaged("leere Seite " + std::to_string(below[c]));
        int last = ch->count() - 1;
        if (ch->key(last) != nd->key(i) || ch->recnos[static_cast<size_t>(last)] != nd->recnos[static_cast<size_t>(i)])
          return damaged("Verzweigungsschlüssel der Seite " + std::to_string(page));
      }
    }
    level = std::move(below);
  }
  if (out) *out = result;
  return Status::ok();
}

Result<CdxCheck> CdxBag::check(std::string_view tagName) {
  Access a(*this);
  Status s = a.begin(false);
  if (!s) return s;
  auto tag = findTag(tagName);
  if (!tag) return tag.status();
  CdxCheck result;
  s = walk(**tag, &result, nullptr);
  if (!s) return s;
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Building and deleting tags

Result<uint32_t> CdxBag::buildTree(const Tag& tag, const CdxKeyList& keys, const std::vector<uint32_t>& order) {
  const int keyLen = tag.form.keyLen;
  const size_t n = order.size();
  uint32_t maxRecno = 0;
  for (uint32_t i : order) maxRecno = std::max(maxRecno, keys.recno(i));
  const int entryBytes = cdxLeafEntryBytes(keyLen, maxRecno);
  const int room = kCdxPageSize - kCdxLeafHeader;

  // leaves: [starts[j], starts[j+1]) of order, each filled as far as it goes
  std::vector<size_t> starts{0};
  int used = 0;
  for (size_t k = 0; k < n; ++k) {
    std::string_view key = keys.key(order[k]);
    int trail = cdxTrailCount(key, tag.form);
    int dup = k == starts.back() ? 0 : cdxCommonPrefix(key, keys.key(order[k - 1]), keyLen - trail);
    int cost = entryBytes + keyLen - dup - trail;
    if (used + cost > room && k > starts.back()) {
      starts.push_back(k);
      cost = entryBytes + keyLen - trail;
      used = 0;
    }
    used += cost;
  }
  starts.push_back(n);
  const size_t leaves = starts.size() - 1;
  const size_t fanout = static_cast<size_t>(cdxInteriorCapacity(keyLen));
  std::vector<size_t> levelSizes{leaves};
  while (levelSizes.back() > 1) levelSizes.push_back((levelSizes.back() + fanout - 1) / fanout);
  size_t total = 0;
  for (size_t c : levelSizes) total += c;

  std::vector<uint32_t> offs(total);
  for (size_t j = 0; j < total; ++j) {
    auto p = allocPage();
    if (!p) return p.status();
    offs[j] = *p;
  }
  std::vector<unsigned char> buf(total * kCdxPageSize);
  struct Child {
    size_t keyAt;  // index into order of the greatest entry below
    uint32_t page;
  };
  std::vector<Child> children;
  children.reserve(leaves);
  CdxNode nd;
  nd.keyLen = keyLen;
  for (size_t j = 0; j < leaves; ++j) {
    nd.leaf = true;
    nd.root = total == 1;
    nd.left = j > 0 ? offs[j - 1] : kCdxNone;
    nd.right = j + 1 < leaves ? offs[j + 1] : kCdxNone;
    nd.keys.clear();
    nd.recnos.clear();
    for (size_t k = starts[j]; k < starts[j + 1]; ++k) {
      nd.keys.append(keys.key(order[k]));
      nd.recnos.push_back(keys.recno(order[k]));
    }
    if (!cdxEncodeNode(nd, tag.form, buf.data() + j * kCdxPageSize)) return damaged("Blattseite passt nicht");
    if (starts[j + 1] > starts[j]) children.push_back({starts[j + 1] - 1, offs[j]});
  }
  size_t base = leaves;
  for (size_t lv = 1; lv < levelSizes.size(); ++lv) {
    const size_t pagesHere = levelSizes[lv];
    std::vector<Child> up;
    up.reserve(pagesHere);
    size_t c = 0;
    for (size_t j = 0; j < pagesHere; ++j) {
      // spread the children evenly over the pages of this level
      size_t take = children.size() / pagesHere + (j < children.size() % pagesHere ? 1 : 0);
      nd = CdxNode();
      nd.leaf = false;
      nd.keyLen = keyLen;
      nd.root = lv + 1 == levelSizes.size();
      nd.left = j > 0 ? offs[base + j - 1] : kCdxNone;
      nd.right = j + 1 < pagesHere ? offs[base + j + 1] : kCdxNone;
      for (size_t t = 0; t < take; ++t, ++c)
        nd.insert(nd.count(), keys.key(order[children[c].keyAt]), keys.recno(order[children[c].keyAt]),
                  children[c].page);
      if (!cdxEncodeNode(nd, tag.form, buf.data() + (base + j) * kCdxPageSize)) return damaged("Seite passt nicht");
      up.push_back({children[c - 1].keyAt, offs[base + j]});
    }
    children = std::move(up);
    base += pagesHere;
  }
  // write runs of consecutive pages at once
  for (size_t j = 0; j < total;) {
    size_t e = j + 1;
    while (e < total && offs[e] == offs[e - 1] + kCdxPageSize) ++e;
    Status s = file_.writeAt(offs[j], buf.data() + j * kCdxPageSize, (e - j) * kCdxPageSize);
    if (!s) return s;
    j = e;
  }
  return offs[total - 1];
}

Status CdxBag::createTag(const CdxTagInfo& spec, const CdxKeyList& keys) {
  const std::string name = upperAscii(spec.name);
  bool nameOk = !name.empty() && name.size() <= static_cast<size_t>(kDirKeyLen);
  for (char c : name) nameOk = nameOk && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
  if (!nameOk) return Status::error("Ungültiger Name einer Ordnung: \"" + spec.name + "\"");
  if (spec.keyLen < 1 || spec.keyLen > kCdxMaxKeyLen || keys.keyLen() != spec.keyLen ||
      (spec.keyType != CdxKeyType::Character && spec.keyLen != kCdxNumericKeyLen))
    return Status::error("Ungültige Schlüssellänge der Ordnung " + name);
  const std::string keyText = utf8ToCp1252(spec.keyExpr), forText = utf8ToCp1252(spec.forExpr);
  if (keyText.empty() || keyText.find('\0') != std::string::npos || forText.find('\0') != std::string::npos ||
      keyText.size() + forText.size() + 2 > 512)
    return Status::error("Schlüssel- oder FOR-Ausdruck der Ordnung " + name + " ist leer oder zu lang");
  Access a(*this);
  Status s = a.begin(true);
  if (!s) return s;

  Tag t;
  t.info = spec;
  t.info.name = name;
  t.info.foreignCollation = false;
  t.form = formFor(spec.keyLen, spec.keyType, spec.collation);
  std::vector<uint32_t> order = sortedEntries(keys, t.form.weights);
  if (spec.unique) {
    auto same = [&](uint32_t x, uint32_t y) { return keys.key(x) == keys.key(y); };
    order.erase(std::unique(order.begin(), order.end(), same), order.end());
  } else {
    auto same = [&](uint32_t x, uint32_t y) { return keys.recno(x) == keys.recno(y) && keys.key(x) == keys.key(y); };
    order.erase(std::unique(order.begin(), order.end(), same), order.end());
  }

  // The new tree is complete on disk before anything points at it. A replaced tag keeps its header
  // place: one header write switches to the new tree, then the old tree's pages are freed.
  const int old = findTagIndex(name);
  if (old >= 0) {
    t.header = tags_[static_cast<size_t>(old)].header;
  } else {
    t.header = roundUp(fileSize_);
    fileSize_ = uint64_t{t.header} + kHeaderSize;
  }
  auto root = buildTree(t, keys, order);
  if (!root) return root.status();
  t.root = t.storedRoot = *root;
  unsigned char h[kHeaderSize];
  fillHeader(h, t.root, spec.keyLen,
             kOptCompact | kOptCompound | (spec.unique ? kOptUnique : 0) | (forText.empty() ? 0 : kOptFor),
             spec.descending, keyText, forText, spec.collation);
  s = file_.writeAt(t.header, h, sizeof h);
  if (!s) return s;
  if (old >= 0) {
    Tag previous = tags_[static_cast<size_t>(old)];
    t.dirKey = previous.dirKey;
    t.version = previous.version;
    tags_[static_cast<size_t>(old)] = t;
    s = releaseTag(previous, false);
    if (!s) return s;
    ++dirGen_;
    s = writeCounters(tags_[static_cast<size_t>(old)]);
    return s;
  }
  t.dirKey = cdxCharKey(name, dir_.form.keyLen);
  auto added = insertInto(dir_, t.dirKey, t.header);
  if (!added) return added.status();
  tags_.insert(std::upper_bound(tags_.begin(), tags_.end(), t,
                                [](const Tag& x, const Tag& y) { return x.dirKey < y.dirKey; }),
               t);
  ++dirGen_;
  return writeCounters(dir_);
}

Status CdxBag::releaseTag(const Tag& tag, bool withHeader) {
  // Only a tree that walks cleanly gives its pages back; a damaged one is left alone, so no page that
  // something else still uses can be handed out twice.
  std::vector<uint32_t> pages;
  if (!walk(tag, nullptr, &pages)) return Status::ok();
  if (withHeader) {
    pages.push_back(tag.header);
    pages.push_back(tag.header + kCdxPageSize);
  }
  return freePages(std::move(pages));
}

Status CdxBag::deleteTag(std::string_view name) {
  Access a(*this);
  Status s = a.begin(true);
  if (!s) return s;
  int i = findTagIndex(name);
  if (i < 0) return Status::error("Ordnung \"" + std::string(name) + "\" fehlt in der Indexdatei \"" + path() + "\"");
  Tag previous = tags_[static_cast<size_t>(i)];
  auto removed = removeFrom(dir_, previous.dirKey, previous.header);
  if (!removed) return removed.status();
  tags_.erase(tags_.begin() + i);
  ++dirGen_;
  s = releaseTag(previous, true);
  if (!s) return s;
  return writeCounters(dir_);
}

// ---------------------------------------------------------------------------------------------------
// Cursor

Result<CdxCursor> CdxBag::cursor(std::string_view tagName) {
  return reading([&]() -> Result<CdxCursor> {
    auto tag = findTag(tagName);
    if (!tag) return tag.status();
    return CdxCursor(this, (*tag)->info.name);
  });
}

Result<CdxBag::Tag*> CdxCursor::enter() {
  if (dirGen_ != bag_->dirGen_) {
    int i = bag_->findTagIndex(tagName_);
    if (i < 0) return Status::error("Ordnung \"" + tagName_ + "\" fehlt in der Indexdatei \"" + bag_->path() + "\"");
    tagIndex_ = static_cast<size_t>(i);
    dirGen_ = bag_->dirGen_;
  }
  return &bag_->tags_[tagIndex_];
}

Status CdxCursor::placeAt(const CdxBag::Tag& tag, CdxBag::Pos pos) {
  if (pos.page == kCdxNone) {
    valid_ = false;
    return Status::ok();
  }
  auto n = bag_->node(tag, pos.page);
  if (!n) return n.status();
  key_.assign((*n)->key(pos.idx));
  recno_ = (*n)->recnos[static_cast<size_t>(pos.idx)];
  pos_ = pos;
  gen_ = bag_->gen_;
  valid_ = true;
  eof_ = bof_ = false;
  return Status::ok();
}

Status CdxCursor::rewind(bool last) {
  return bag_->reading([&]() -> Status {
    Status s;
    auto tag = enter();
    if (!tag) return tag.status();
    auto pos = bag_->edge(**tag, last != (*tag)->info.descending);
    if (!pos) return pos.status();
    s = placeAt(**tag, *pos);
    if (!s) return s;
    if (!valid_) eof_ = bof_ = true;
    return Status::ok();
  });
}

Status CdxCursor::first() { return rewind(false); }
Status CdxCursor::last() { return rewind(true); }
Status CdxCursor::next() { return move(true); }
Status CdxCursor::prev() { return move(false); }

Status CdxCursor::move(bool forward) {
  if (!valid_) {
    if (forward && bof_) return first();
    if (!forward && eof_) return last();
    return Status::ok();
  }
  return bag_->reading([&]() -> Status {
    Status s;
    auto tag = enter();
    if (!tag) return tag.status();
    const CdxBag::Tag& t = **tag;
    const bool physical = forward != t.info.descending;
    CdxBag::Pos p = pos_;
    if (gen_ != bag_->gen_) {
      // the tag changed since the cursor was placed: find the place again by key and record number
      auto found = bag_->bound(t, key_, true, recno_, false);
      if (!found) return found.status();
      p = *found;
      bool same = false;
      if (p.page != kCdxNone) {
        auto n = bag_->node(t, p.page);
        if (!n) return n.status();
        same = (*n)->key(p.idx) == key_ && (*n)->recnos[static_cast<size_t>(p.idx)] == recno_;
      }
      if (!same) {
        // the entry is gone; p is the first one after it
        if (!physical) {
          auto back = p.page == kCdxNone ? bag_->edge(t, true) : bag_->step(t, p, false);
          if (!back) return back.status();
          p = *back;
        }
        s = placeAt(t, p);
        if (!s) return s;
        if (!valid_) (forward ? eof_ : bof_) = true;
        return Status::ok();
      }
    }
    auto moved = bag_->step(t, p, physical);
    if (!moved) return moved.status();
    s = placeAt(t, *moved);
    if (!s) return s;
    if (!valid_) (forward ? eof_ : bof_) = true;
    return Status::ok();
  });
}

Result<bool> CdxCursor::seek(std::string_view value, bool soft, bool lastOfKey) {
  return bag_->reading([&]() -> Result<bool> {
    Status s;
    auto tag = enter();
    if (!tag) return tag.status();
    const CdxBag::Tag& t = **tag;
    if (value.size() > static_cast<size_t>(t.info.keyLen)) value = value.substr(0, static_cast<size_t>(t.info.keyLen));
    if (value.size() < static_cast<size_t>(t.info.keyLen) && t.info.keyType != CdxKeyType::Character)
      return Status::error("Suchwert passt nicht zum Schlüssel der Ordnung " + t.info.name);
    const bool desc = t.info.descending;
    auto lo = bag_->bound(t, value, false, 0, false);
    if (!lo) return lo.status();
    bool found = false;
    if (lo->page != kCdxNone) {
      auto n = bag_->node(t, lo->page);
      if (!n) return n.status();
      found = (*n)->key(lo->idx).substr(0, value.size()) == value;
    }
    CdxBag::Pos p = *lo;
    if (found ? desc != lastOfKey : desc) {
      // the physically last entry of the key (found), or the greatest one below value (soft, descending)
      CdxBag::Pos after = *lo;
      if (found) {
        auto hi = bag_->bound(t, value, false, 0, true);
        if (!hi) return hi.status();
        after = *hi;
      }
      auto back = after.page == kCdxNone ? bag_->edge(t, true) : bag_->step(t, after, false);
      if (!back) return back.status();
      p = *back;
    }
    if (!found && !soft) p = CdxBag::Pos{};
    s = placeAt(t, p);
    if (!s) return s;
    if (!valid_) {
      eof_ = true;
      bof_ = false;
    }
    return found;
  });
}

Result<bool> CdxCursor::seekNear(std::string_view key, uint32_t recno, bool forward) {
  return findEntry(key, recno, true, forward);
}

Result<bool> CdxCursor::seekEntry(std::string_view key, uint32_t recno) { return findEntry(key, recno, false, true); }

Result<bool> CdxCursor::findEntry(std::string_view key, uint32_t recno, bool nearest, bool forward) {
  return bag_->reading([&]() -> Result<bool> {
    Status s;
    auto tag = enter();
    if (!tag) return tag.status();
    const CdxBag::Tag& t = **tag;
    bool found = false;
    CdxBag::Pos at;
    if (key.size() == static_cast<size_t>(t.info.keyLen)) {
      auto p = bag_->bound(t, key, true, recno, false);
      if (!p) return p.status();
      if (p->page != kCdxNone) {
        auto n = bag_->node(t, p->page);
        if (!n) return n.status();
        found = (*n)->key(p->idx) == key && (*n)->recnos[static_cast<size_t>(p->idx)] == recno;
      }
      if (found || nearest) at = *p;  // the entry itself, or the first one physically after it
      if (!found && nearest && forward == t.info.descending) {
        auto back = at.page == kCdxNone ? bag_->edge(t, true) : bag_->step(t, at, false);
        if (!back) return back.status();
        at = *back;
      }
    } else if (nearest) {
      return Status::error("Schlüssel hat nicht die Länge der Ordnung " + t.info.name);
    }
    s = placeAt(t, at);
    if (!s) return s;
    if (!valid_) {
      eof_ = forward;
      bof_ = !forward;
    }
    return found;
  });
}

}  // namespace mv::platform
