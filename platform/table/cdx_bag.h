// CdxBag: a compound index file of the FoxPro family (.cdx) holding several named tags (orders).
//
// Layout: 512-byte pages. The file starts with a 1024-byte header of the tag directory, itself a
// compact index whose keys are the tag names (10 bytes, upper case, blank-padded) and whose record
// numbers are the offsets of the tags' 1024-byte headers. A tag header holds the root page, a change
// counter, key length, options (unique, FOR), the descending flag and the key and FOR expression text.
// Each tag is a B+ tree: interior pages hold for every child the greatest key and record number below
// it; leaf pages hold the compressed keys and are chained left and right. Entries are ordered by key
// (character keys by the tag's collation, cdx_key.h; others by bytes), then by record number; a
// descending tag is stored the same way and read backwards. Freed
// pages form a list that starts in the file header; new pages come from that list first.
//
// Safety: every page offset, count and length read from the file is checked before use, walks are
// bounded (tree depth, strictly rising keys across sibling pages, visited sets), so a damaged file gives
// a failed Status, never a crash or an endless loop.
//
// Changes in progress: before a change of the table that the tags follow, the caller marks the file
// (markChanging, bytes 24..27 of the file header, inside an exclusive hold, so under the index lock in
// shared use); the mark is cleared when the hold ends. A file found marked by someone else
// was left in the middle of a change by a process that died: the next operation that takes the index
// lock rebuilds every tag through the repair callback (holding the lock exclusively) before anything is
// read through the tags; without a callback the file counts as damaged.
//
// Shared use: updates take the index lock exclusively and raise the change counters of the tag header
// and of the file header. A read (a cursor move or seek, the tag list) first reads the file header
// without the lock: when root, free list and change counter are what this handle last saw and no change
// is marked in progress, nothing changed since, and the read runs on the cached pages without a lock
// (one system call); a page it does not have cached is read under the shared lock, after the header was
// found unchanged once more under it (otherwise the read starts again under the lock). Any difference
// reads the directory again under the shared lock and drops every cached page, so a change by another
// process is seen at the next read. Writers change the file header only at the end of an update (and
// the mark before it), under their exclusive lock, so a header read unchanged means the cached pages are
// still the file's. In exclusive mode pages stay cached and nothing is locked.
//
// Texts (tag names, expressions) are UTF-8 in the interface and code page 1252 in the file. Keys are
// bytes in the encodings of cdx_key.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/table/cdx_file.h"
#include "platform/table/cdx_key.h"
#include "platform/table/cdx_lock.h"
#include "platform/table/cdx_node.h"

namespace mv::platform {

struct CdxTagInfo {
  std::string name;     // as stored: upper case, at most 10 characters
  std::string keyExpr;  // exactly as created, blanks and case kept
  std::string forExpr;  // empty when the tag has no FOR condition
  int keyLen = 0;       // bytes per key; 8 for numeric and date keys
  // The file does not record the key type; it is what createTag was given or what the key-type callback
  // of open answered (Character without a callback).
  CdxKeyType keyType = CdxKeyType::Character;
  bool unique = false;
  bool descending = false;
  // Order of character keys (numeric and date keys are always in byte order). Stored in the tag header
  // at offset 494 ("MACHINE", "GERMAN", the place the FoxPro family keeps its collation name). A tag
  // without the name: byte order when its header has the layout this engine wrote before it stored the
  // name (FOR position = both pool lengths), German otherwise (the other DBFCDX engines).
  CdxCollation collation = CdxCollation::Machine;
  // Read from the file: a collation name this engine does not know (e.g. the FoxPro family's GENERAL,
  // whose keys are not plain bytes); the tag is read as German and the table check rebuilds it.
  bool foreignCollation = false;
};

// Keys for building a tag in one pass: fixed-length keys back to back and a record number for each.
class CdxKeyList {
 public:
  explicit CdxKeyList(int keyLen) : keyLen_(keyLen) {}
  int keyLen() const { return keyLen_; }
  size_t size() const { return recnos_.size(); }
  void reserve(size_t n) {
    keys_.reserve(n * static_cast<size_t>(keyLen_));
    recnos_.reserve(n);
  }
  // Adds key (cut or padded with blanks to keyLen) for record recno.
  void add(std::string_view key, uint32_t recno);
  // Adds an entry for recno and returns its keyLen bytes (blank-filled) for the caller to fill in.
  char* append(uint32_t recno);
  // n blank entries of record number 0, for filling in place (several threads may fill different
  // entries at once).
  void resize(size_t n) {
    keys_.assign(n * static_cast<size_t>(keyLen_), ' ');
    recnos_.assign(n, 0);
  }
  // Entry i takes record number recno; returns its keyLen bytes to fill in.
  char* place(size_t i, uint32_t recno) {
    recnos_[i] = recno;
    return keys_.data() + i * static_cast<size_t>(keyLen_);
  }
  // Removes the entries of record number 0, keeping the order of the others.
  void dropUnplaced();
  // Removes the entry added last.
  void dropLast() {
    keys_.resize(keys_.size() - static_cast<size_t>(keyLen_));
    recnos_.pop_back();
  }
  std::string_view key(size_t i) const {
    return std::string_view(keys_).substr(i * static_cast<size_t>(keyLen_), static_cast<size_t>(keyLen_));
  }
  uint32_t recno(size_t i) const { return recnos_[i]; }

 private:
  int keyLen_;
  std::string keys_;
  std::vector<uint32_t> recnos_;
};

// What a consistency walk found.
struct CdxCheck {
  uint64_t keys = 0;   // entries in the leaves
  uint64_t pages = 0;  // pages of the tree
  int depth = 0;       // levels, 1 for a tree that is a single leaf
};

// Tells the key type of a tag from its name and key expression (e.g. by evaluating the expression on
// an empty record); used for tags read from a file.
using CdxKeyTypeFn = std::function<CdxKeyType(const std::string& tagName, const std::string& keyExpr)>;

class CdxCursor;

class CdxBag {
 public:
  ~CdxBag();
  CdxBag(const CdxBag&) = delete;
  CdxBag& operator=(const CdxBag&) = delete;

  // Opens an existing index file and reads its tag directory and tag headers. A damaged directory or
  // tag header gives a failure naming the file. shared: see the header comment.
  static Result<std::unique_ptr<CdxBag>> open(const std::string& path, bool shared, CdxKeyTypeFn keyTypeOf = {});
  // Creates an empty index file (no tags), replacing a file of that name.
  static Result<std::unique_ptr<CdxBag>> create(const std::string& path, bool shared);

  const std::string& path() const { return file_.path(); }
  bool shared() const { return shared_; }

  // Names of the tags in directory order (ascending by name).
  Result<std::vector<std::string>> tags();
  // Information on every tag in the order the tags were created (by the place of their headers in the
  // file; a replaced tag keeps its place).
  Result<std::vector<CdxTagInfo>> tagList();
  // Raised whenever the tag directory was read again or changed (a tag added, replaced or removed, by
  // this process or, seen at the next operation, by another). Callers that keep per-tag state compare it.
  uint64_t directoryGeneration() const { return dirGen_; }
  // Information on the tag of that name (any case); failure when there is none.
  Result<CdxTagInfo> tagInfo(std::string_view name);

  // Builds the tag described by spec from keys (any order; keys.keyLen() == spec.keyLen), replacing a
  // tag of the same name and keeping all others. Unique tags keep the entry with the lowest record
  // number of each key. The name must be 1 to 10 letters, digits or underscores; the key expression
  // must not be empty; both expressions together take at most 510 bytes in code page 1252; key length
  // 1..240, 8 for numeric and date keys.
  Status createTag(const CdxTagInfo& spec, const CdxKeyList& keys);
  // Removes the tag and gives its pages to the free list.
  Status deleteTag(std::string_view name);

  // Adds (key, recno); key holds exactly the tag's key length. True when added; false when the entry
  // is present already, or the tag is unique and holds the key for another record.
  Result<bool> insertKey(std::string_view tag, std::string_view key, uint32_t recno);
  // Removes (key, recno); false when there is no such entry.
  Result<bool> removeKey(std::string_view tag, std::string_view key, uint32_t recno);

  // Consistency walk of one tag: every page decodes, keys rise strictly (by key alone for unique tags),
  // every interior entry equals the greatest entry below it, all leaves are at one depth and the sibling
  // chains link each level in order. A failure names the first fault found.
  Result<CdxCheck> check(std::string_view tag);

  // A cursor over the tag; the bag must outlive it.
  Result<CdxCursor> cursor(std::string_view tag);

  // Holds the index lock (shared mode; exclusive for updates) from hold() to the matching release(), so
  // that several operations (remove an old key, insert the new one, in every tag) form one update that no
  // other process sees half done. Operations inside a hold take no lock of their own; an update inside a
  // shared hold fails. Holds nest; an exclusive hold cannot be taken inside a shared one. In exclusive
  // mode a hold only checks that the file is writable.
  Status hold(bool exclusive);
  // Marks the file as being changed (see the top of this file); only inside an exclusive hold.
  Status markChanging();
  // Shared use: whether the file header still reads as this handle last saw it (root, free list, change
  // counter, no change marked in progress), so nothing in the file changed since: one read, no lock.
  // Always true in exclusive use. afterOwnWrite: the check that follows a write of this process to the
  // table (no tag added or rebuilt meanwhile); it reads the header through CdxFile::readHead, without
  // a system call on a local file system.
  Result<bool> unchangedOnDisk(bool afterOwnWrite = false) const;
  // Rebuilds every tag from the table (through createTag); called with the index lock held exclusively.
  using Repair = std::function<Status(CdxBag& bag)>;
  void setRepair(Repair repair) { repair_ = std::move(repair); }
  // Between beginPositioning and the matching endPositioning (pairs nest), shared reads look at the file
  // header once, at the first read: the later ones run on the caches as that read (or the refresh under
  // the lock it led to) left them, like a single read. A page not cached is still read under the
  // shared lock after the header was found unchanged.
  void beginPositioning() {
    if (positioning_++ == 0) positionChecked_ = false;
  }
  void endPositioning() {
    if (positioning_ > 0 && --positioning_ == 0) positionChecked_ = false;
  }
  // Ends a hold; the outermost release writes the change counters of everything changed during the hold
  // (once) before it gives the lock back, and reports a failure to write them.
  Status release();

 private:
  friend class CdxCursor;
  struct Tag {
    CdxTagInfo info;
    CdxKeyForm form;
    uint32_t header = 0;
    uint32_t root = kCdxNone;
    uint32_t storedRoot = kCdxNone;  // the root as last written to (or read from) the header
    uint32_t version = 0;
    std::string dirKey;  // the tag's key in the directory, as stored
  };
  struct Pos {
    uint32_t page = kCdxNone;  // kCdxNone: past the end (or before the start)
    int idx = 0;
  };
  struct PathStep {
    uint32_t page;
    int idx;
  };
  // Holds the index lock (shared mode) for one operation and brings the caches up to date.
  class Access;
  // optimistic: a read that may run on the cached pages without the lock (see the top of this file).
  Status beginAccess(bool write, CdxLockGuard& guard, bool optimistic = false);
  // Runs the read body (returning Status or Result) optimistically first, and once more under the
  // shared lock when the file changed before a page it needed could be read.
  template <class Body>
  auto reading(Body&& body) -> decltype(body());

  CdxBag() = default;
  Status loadDirectory();
  // Runs the repair of a file left marked (index lock held exclusively or exclusive use).
  Status repairNow();
  // Writes the first n bytes of the cached file header (root, free list, counter, marker).
  Status writeHead(size_t n);
  Result<Tag> readTagHeader(const std::string& name, uint32_t header);
  // Shared mode: reads the directory again when its counters changed.
  Status refresh();
  Result<Tag*> findTag(std::string_view name);
  int findTagIndex(std::string_view name) const;
  void dropCache();
  Status damaged(const std::string& what) const;

  Result<const CdxNode*> node(const Tag& tag, uint32_t page);
  Status writeNode(const Tag& tag, uint32_t page, const CdxNode& node);
  Status writeEncoded(const Tag& tag, uint32_t page, const CdxNode& node, const unsigned char* page512);
  Result<uint32_t> allocPage();
  Status freePage(uint32_t page);
  // Gives pages to the free list (chained in ascending order, neighbouring pages written together).
  Status freePages(std::vector<uint32_t> pages);
  Status validateFreeList();
  // Raises the change counters and writes them (with root and free list) to the headers; inside a hold
  // only notes the tag, and the hold's end writes them.
  Status writeCounters(Tag& tag);
  Status storeCounters();

  // Physical positions. bound: the first entry whose first target.size() key bytes (then the record
  // number when withRecno) compare >= target (> when strict); past the end when there is none.
  Result<Pos> bound(const Tag& tag, std::string_view target, bool withRecno, uint32_t recno, bool strict);
  Result<Pos> edge(const Tag& tag, bool last);
  Result<Pos> step(const Tag& tag, Pos pos, bool forward);
  Result<Pos> settle(const Tag& tag, Pos pos);

  Status descendPath(const Tag& tag, std::string_view key, uint32_t recno, std::vector<PathStep>& path);
  Status updateUp(Tag& tag, std::vector<PathStep>& path, size_t level, CdxNode node);
  Status splitAndStore(Tag& tag, std::vector<PathStep>& path, size_t level, CdxNode node);
  // Stores the overfull page at path[level] by moving the boundary to a neighbour under the same parent
  // when both fit then; false (nothing written) when no neighbour has room.
  Result<bool> shareWithSibling(Tag& tag, std::vector<PathStep>& path, size_t level, const CdxNode& node);
  // Most levels a descent may pass: a sound tree never has more levels than the file has pages.
  uint64_t levelLimit() const;
  Status propagateMax(Tag& tag, std::vector<PathStep>& path, size_t level, std::string_view key, uint32_t recno);
  Status unlinkNode(Tag& tag, std::vector<PathStep>& path, size_t level);
  Result<bool> insertInto(Tag& tag, std::string_view key, uint32_t recno);
  Result<bool> removeFrom(Tag& tag, std::string_view key, uint32_t recno);
  Result<bool> changeKey(std::string_view tag, std::string_view key, uint32_t recno, bool insert);
  // The full consistency walk; pages (when given) receives every page of the tree.
  Status walk(const Tag& tag, CdxCheck* out, std::vector<uint32_t>* pages);
  Result<uint32_t> buildTree(const Tag& tag, const CdxKeyList& keys, const std::vector<uint32_t>& order);
  // Gives the tree pages (and withHeader its header pages) of a tag no longer in use to the free list.
  Status releaseTag(const Tag& tag, bool withHeader);

  CdxFile file_;
  bool shared_ = false;
  CdxKeyTypeFn keyTypeOf_;
  Tag dir_;
  std::vector<Tag> tags_;
  uint32_t freeHead_ = kCdxNone;
  bool freeValidated_ = false;
  std::vector<uint32_t> freeList_;  // while freeValidated_: the free pages, the head last
  uint64_t fileSize_ = 0;
  uint64_t gen_ = 1;     // raised whenever cached pages may no longer match the file
  uint64_t dirGen_ = 1;  // raised whenever tags_ is read again
  // Decoded pages by page number: a flat table, so that a tree descent costs one look-up per level.
  class PageCache {
   public:
    CdxNode* find(uint32_t page) const {
      size_t i = page / kCdxPageSize;
      return i < slots_.size() ? slots_[i].get() : nullptr;
    }
    std::unique_ptr<CdxNode>& slot(uint32_t page) {
      size_t i = page / kCdxPageSize;
      if (i >= slots_.size()) slots_.resize(i + 1);
      if (!slots_[i]) ++count_;
      return slots_[i];
    }
    void erase(uint32_t page) {
      size_t i = page / kCdxPageSize;
      if (i < slots_.size() && slots_[i]) {
        slots_[i].reset();
        --count_;
      }
    }
    void clear() {
      slots_.clear();
      count_ = 0;
    }
    size_t size() const { return count_; }

   private:
    std::vector<std::unique_ptr<CdxNode>> slots_;
    size_t count_ = 0;
  };
  PageCache cache_;
  int holdDepth_ = 0;
  bool holdExclusive_ = false;
  uint64_t holdGen_ = 0;
  std::vector<uint32_t> dirtyTags_;  // headers of tags changed since the counters were last written
  std::vector<uint32_t> countersOwed_;  // exclusive use: tags whose counters are raised at the end
  uint32_t storedFreeHead_ = kCdxNone;
  bool closing_ = false;
  unsigned char head_[28] = {};  // the first bytes of the file header as on disk
  bool stale_ = false;           // the file was found marked by another process (or an earlier run)
  bool markerOnDisk_ = false;    // our own mark is on disk
  Repair repair_;
  CdxLockGuard holdGuard_;
  // the read in progress runs on cached pages without the lock; a page not cached takes missGuard_
  bool unlockedRead_ = false;
  CdxLockGuard* missGuard_ = nullptr;
  bool restart_ = false;  // the file changed under an unlocked read: it runs again under the lock
  bool validated_ = false;  // the caches were brought up to date under the lock at least once
  int positioning_ = 0;           // depth of beginPositioning
  bool positionChecked_ = false;  // the positioning in progress found the caches up to date
};

// A hold (see CdxBag::hold) for one scope.
class CdxHold {
 public:
  CdxHold() = default;
  CdxHold(const CdxHold&) = delete;
  CdxHold& operator=(const CdxHold&) = delete;
  ~CdxHold() { end(); }
  Status begin(CdxBag& bag, bool exclusive) {
    Status s = bag.hold(exclusive);
    if (s) bag_ = &bag;
    return s;
  }
  // Ends the hold early and reports whether its counters were written.
  Status end() {
    CdxBag* bag = bag_;
    bag_ = nullptr;
    return bag ? bag->release() : Status::ok();
  }

 private:
  CdxBag* bag_ = nullptr;
};

// A position in one tag, in the tag's order (backwards for descending tags). Starts unpositioned.
// After a change to the tag (by this process or another) the next move finds its place again by its
// key and record number.
class CdxCursor {
 public:
  // Positions on the first / last entry in order; unpositioned (eof) when the tag is empty.
  Status first();
  Status last();
  // Moves one entry on / back; past the end eof() turns true, before the start bof().
  Status next();
  Status prev();
  // Seeks value (the full key, or a shorter prefix for character keys). Positions on the first entry
  // in order whose key begins with value (lastOfKey: the last such entry) and returns true. When there
  // is none: soft positions on the next entry in order (or eof) and returns false; without soft the
  // cursor is at eof.
  Result<bool> seek(std::string_view value, bool soft = false, bool lastOfKey = false);
  // Positions on the entry (key, recno); false (and eof) when it is not there.
  Result<bool> seekEntry(std::string_view key, uint32_t recno);
  // Positions on the entry (key, recno) and returns true; when it is not there, on the nearest entry
  // that follows it in order (forward) or precedes it (not forward), or eof / bof when there is none, and
  // returns false. For finding the neighbours of a record whose key is not (or no longer) in the tag.
  Result<bool> seekNear(std::string_view key, uint32_t recno, bool forward);
  // True while the cursor stands on an entry and nothing in the bag changed since it was placed (as far
  // as this process knows): the next move then needs no search.
  bool unchanged() const { return valid_ && gen_ == bag_->gen_ && dirGen_ == bag_->dirGen_; }

  bool valid() const { return valid_; }
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  // The current entry; only while valid().
  std::string_view key() const { return key_; }
  uint32_t recno() const { return recno_; }
  const std::string& tagName() const { return tagName_; }

 private:
  friend class CdxBag;
  CdxCursor(CdxBag* bag, std::string tagName) : bag_(bag), tagName_(std::move(tagName)) {}
  Result<CdxBag::Tag*> enter();
  Status placeAt(const CdxBag::Tag& tag, CdxBag::Pos pos);
  Status move(bool forward);
  Status rewind(bool last);
  Result<bool> findEntry(std::string_view key, uint32_t recno, bool nearest, bool forward);

  CdxBag* bag_;
  std::string tagName_;
  size_t tagIndex_ = 0;
  uint64_t dirGen_ = 0;
  CdxBag::Pos pos_;
  uint64_t gen_ = 0;
  std::string key_;
  uint32_t recno_ = 0;
  bool valid_ = false;
  bool eof_ = true;
  bool bof_ = false;
};

}  // namespace mv::platform
