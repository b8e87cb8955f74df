// The orders of one table server: bags and their tags, selection, creation, reindex, upkeep, the
// controlling order's navigation with scopes, and the consistency walk (see order_list.h).
#include "platform/table/order_list.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/runtime/codepage.h"
#include "platform/table/dbserver.h"
#include "platform/table/file_io.h"
#include "platform/table/table_settings.h"

namespace mv::platform {

struct OrderList::Order {
  Bag* bag = nullptr;  // nullptr once the bag is closed
  CdxTagInfo info;
  std::optional<OrderKey> key;
  std::optional<CdxCursor> cursor;
  std::optional<std::string> top, bottom;  // scope values as key bytes
};

struct OrderList::Bag {
  std::unique_ptr<CdxBag> file;
  bool production = false;
  uint64_t dirGen = 0;  // directory generation the orders were read at
  std::vector<std::shared_ptr<Order>> orders;
  // What the orders read of a record (set with them): the image bytes of the fields their key and FOR
  // expressions name (offset, length; adjacent fields joined), the memo fields among them, and whether
  // one asks for DELETED(). A change that leaves all of these alike gives no order another entry.
  std::vector<std::pair<uint32_t, uint32_t>> keyBytes;
  std::vector<int> keyMemos;
  bool keyDeleted = false;
};

namespace {

// Sets what the orders of bag read of a record (Bag::keyBytes, keyMemos, keyDeleted).
void noteKeyFields(OrderList::Bag& bag, const DbfLayout& layout) {
  std::vector<int> fields;
  bag.keyDeleted = false;
  for (const auto& o : bag.orders) {
    fields.insert(fields.end(), o->key->fields().begin(), o->key->fields().end());
    bag.keyDeleted = bag.keyDeleted || o->key->readsDeleted();
  }
  std::sort(fields.begin(), fields.end(), [&](int x, int y) {
    return std::pair(layout.field(x).offset, x) < std::pair(layout.field(y).offset, y);
  });
  fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
  bag.keyBytes.clear();
  bag.keyMemos.clear();
  for (int pos : fields) {
    const DbfField& f = layout.field(pos);
    if (f.type == 'M') bag.keyMemos.push_back(pos);
    if (!bag.keyBytes.empty() && bag.keyBytes.back().first + bag.keyBytes.back().second == f.offset)
      bag.keyBytes.back().second += f.length;
    else
      bag.keyBytes.emplace_back(f.offset, f.length);
  }
}

// True when before and after are record images alike in everything the orders of bag read (as
// OrderKey::sameEntry tells it for each order): none of them gets another entry.
bool sameKeyFields(const OrderList::Bag& bag, const ExprRecord& before, const ExprRecord& after) {
  const RecordView* b = recordImage(before);
  const RecordView* a = recordImage(after);
  if (!a || !b) return false;
  if (bag.keyDeleted && a->deleted() != b->deleted()) return false;
  // a memo text about to be written (or rewritten in place) may differ behind the same block number
  for (int pos : bag.keyMemos)
    if (a->pendingMemo(pos) || b->pendingMemo(pos)) return false;
  for (const auto& [offset, length] : bag.keyBytes)
    if (std::memcmp(a->image() + offset, b->image() + offset, length) != 0) return false;
  return true;
}

// The record with its deleted flag turned the other way: the state before DELETE or RECALL.
class FlippedDeleted : public ExprRecord {
 public:
  explicit FlippedDeleted(const ExprRecord& rec) : rec_(rec) {}
  int fieldPos(std::string_view name) const override { return rec_.fieldPos(name); }
  Usual fieldGet(int pos) const override { return rec_.fieldGet(pos); }
  int64_t recNo() const override { return rec_.recNo(); }
  bool deleted() const override { return !rec_.deleted(); }
  bool appendFieldText(int pos, std::string& out) const override { return rec_.appendFieldText(pos, out); }

 private:
  const ExprRecord& rec_;
};

// Records first..last of the table in record-number order, read in large chunks, as KeyRecords: key
// forming takes character fields straight from the record image.
Status scanTable(const DbfFile& dbf, uint32_t first, uint32_t last,
                 const std::function<Status(uint32_t, const ExprRecord&)>& visit) {
  constexpr uint32_t kChunkBytes = 1u << 20;
  if (first > last) return Status::ok();
  const uint16_t len = dbf.layout().recordLength();
  const uint32_t chunk = std::max<uint32_t>(1, kChunkBytes / len);
  std::vector<char> buf(size_t{std::min(chunk, last - first + 1)} * len);
  for (uint32_t at = first; at <= last; at += chunk) {
    const uint32_t n = std::min(chunk, last - at + 1);
    Status s = dbf.readRecords(at, n, buf.data());
    if (!s) return s;
    for (uint32_t i = 0; i < n; ++i) {
      s = visit(at + i, KeyRecord(dbf.layout(), dbf.memo(), buf.data() + size_t{i} * len, at + i));
      if (!s) return s;
    }
  }
  return Status::ok();
}

// Whether a memo field's name occurs in text (memo reads are not shared between threads).
bool mentionsMemo(const DbfLayout& layout, std::string_view text) {
  const std::string folded = foldName(text);
  for (const DbfField& f : layout.fields())
    if (f.type == 'M' && folded.find(foldName(f.name)) != std::string::npos) return true;
  return false;
}

bool sameName(std::string_view a, std::string_view b) { return foldName(a) == foldName(b); }
// Order names: a compound index keeps the first ten characters of a tag name, so a longer name asked
// for ("NKK_SCHUELER") names the order stored under its first ten ("NKK_SCHUEL").
bool sameOrderName(std::string_view stored, std::string_view asked) {
  constexpr size_t kTagName = 10;
  return sameName(stored.substr(0, kTagName), asked.substr(0, kTagName));
}

// The weights character keys of the tag compare by (nullptr: bytes).
const unsigned char* weightsOf(const CdxTagInfo& info) {
  return info.keyType == CdxKeyType::Character ? cdxWeights(info.collation) : nullptr;
}

// Compares the first scope.size() bytes of key with scope.
int comparePrefix(const unsigned char* weights, std::string_view key, std::string_view scope) {
  size_t n = std::min(key.size(), scope.size());
  int c = cdxCompare(weights, key.data(), scope.data(), n);
  if (c) return c;
  return key.size() < scope.size() ? -1 : 0;
}

bool sameSpec(const CdxTagInfo& a, const CdxTagInfo& b) {
  return a.keyExpr == b.keyExpr && a.forExpr == b.forExpr && a.keyLen == b.keyLen && a.unique == b.unique &&
         a.descending == b.descending;
}

// The compiled expressions of a tag read from a file. The key expression must give keys of exactly the
// tag's key length and type: every key is formed into buffers of that length.
Result<OrderKey> compileFor(const CdxTagInfo& info, const DbfLayout& layout) {
  auto key = OrderKey::compile(info.keyExpr, info.forExpr, layout);
  if (!key) return key.status();
  if (key->type() != info.keyType || key->length() != info.keyLen)
    return Status::error("Schlüssellänge der Ordnung " + info.name + " (" + std::to_string(info.keyLen) +
                         ") passt nicht zum Schlüssel (" + std::to_string(key->length()) + ")");
  return key;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The controlling order as the server's navigator.

class OrderList::Navigator : public OrderNavigator {
 public:
  explicit Navigator(std::shared_ptr<Order> order) : o_(std::move(order)) {}
  std::string name() const override { return o_->info.name; }

  Result<uint32_t> first() override {
    auto c = cursor();
    if (!c) return c.status();
    Status s = o_->top ? (*c)->seek(*o_->top, true, false).status() : (*c)->first();
    if (!s) return s;
    return inside(**c);
  }

  Result<uint32_t> last() override {
    auto c = cursor();
    if (!c) return c.status();
    CdxCursor& cur = **c;
    if (!o_->bottom) {
      Status s = cur.last();
      if (!s) return s;
      return inside(cur);
    }
    auto found = cur.seek(*o_->bottom, true, true);
    if (!found) return found.status();
    if (!*found) {
      // on the first entry beyond the bottom scope (or at the end): one back
      Status s = cur.valid() ? cur.prev() : cur.last();
      if (!s) return s;
    }
    return inside(cur);
  }

  Result<uint32_t> next(const ExprRecord& current) override { return neighbour(current, true); }
  Result<uint32_t> prev(const ExprRecord& current) override { return neighbour(current, false); }

  Result<SeekResult> seek(const Usual& key, bool soft, bool last) override {
    auto c = cursor();
    if (!c) return c.status();
    auto bytes = o_->key->valueBytes(key);
    if (!bytes) return bytes.status();
    auto found = (*c)->seek(*bytes, soft, last);
    if (!found) return found.status();
    SeekResult r;
    if (!(*c)->valid()) return r;
    if (!inTop((*c)->key())) {
      if (!soft) return r;
      auto f = first();  // a soft seek before the scope lands on its first record
      if (!f) return f.status();
      r.recno = *f;
      return r;
    }
    if (!inBottom((*c)->key())) return r;
    r.recno = (*c)->recno();
    r.found = *found;
    return r;
  }

  void beginPositioning() override {
    if (positioning_++ == 0 && o_->bag) {
      scoped_ = o_->bag->file.get();
      scoped_->beginPositioning();
    }
  }
  void endPositioning() override {
    if (positioning_ == 0 || --positioning_ > 0) return;
    // only on the bag it began on, and only while that bag is still open
    if (scoped_ && o_->bag && o_->bag->file.get() == scoped_) scoped_->endPositioning();
    scoped_ = nullptr;
  }

  bool matchesKey(const Usual& key, const ExprRecord& record) override {
    if (!o_->key) return false;
    auto bytes = o_->key->valueBytes(key);
    auto k = o_->key->keyOf(record);
    if (!bytes || !k) return false;
    return k->compare(0, bytes->size(), *bytes) == 0 && inTop(*k) && inBottom(*k);
  }

 private:
  Result<CdxCursor*> cursor() {
    if (!o_->bag) return Status::error("Die Indexdatei der Ordnung " + o_->info.name + " ist geschlossen");
    if (!o_->cursor) {
      auto c = o_->bag->file->cursor(o_->info.name);
      if (!c) return c.status();
      o_->cursor.emplace(std::move(c.value()));
    }
    return &*o_->cursor;
  }

  // Inside the scopes, in the order's direction.
  bool inTop(std::string_view key) const {
    if (!o_->top) return true;
    int c = comparePrefix(weightsOf(o_->info), key, *o_->top);
    return o_->info.descending ? c <= 0 : c >= 0;
  }
  bool inBottom(std::string_view key) const {
    if (!o_->bottom) return true;
    int c = comparePrefix(weightsOf(o_->info), key, *o_->bottom);
    return o_->info.descending ? c >= 0 : c <= 0;
  }
  uint32_t inside(const CdxCursor& c) const {
    return c.valid() && inTop(c.key()) && inBottom(c.key()) ? c.recno() : 0;
  }

  Result<uint32_t> neighbour(const ExprRecord& current, bool forward) {
    auto c = cursor();
    if (!c) return c.status();
    CdxCursor& cur = **c;
    const auto recno = static_cast<uint32_t>(current.recNo());
    bool step = true;
    if (!(cur.unchanged() && cur.recno() == recno)) {
      // find the record's place by its key; when its key is not in the order (FOR condition, or
      // changed meanwhile), the nearest entry in the direction of travel is the neighbour
      if (!o_->key) return Status::error("Ordnung " + o_->info.name + " ohne Schlüssel");
      auto key = o_->key->keyOf(current);
      if (!key) return key.status();
      auto found = cur.seekNear(*key, recno, forward);
      if (!found) return found.status();
      step = *found;
    }
    if (step) {
      Status s = forward ? cur.next() : cur.prev();
      if (!s) return s;
    }
    if (!cur.valid()) return 0u;
    if (forward ? !inBottom(cur.key()) : !inTop(cur.key())) return 0u;
    if (forward ? !inTop(cur.key()) : !inBottom(cur.key())) return forward ? first() : last();
    return cur.recno();
  }

  std::shared_ptr<Order> o_;
  int positioning_ = 0;
  CdxBag* scoped_ = nullptr;  // the bag the positioning in progress began on
};

// ---------------------------------------------------------------------------------------------------
// Bags

OrderList::OrderList(DBSERVER& server) : server_(server) {}

OrderList::~OrderList() {
  for (auto& b : bags_)
    for (auto& o : b->orders) o->bag = nullptr;
}

std::string OrderList::bagPathFor(std::string_view file) const {
  std::string name = programToNative(file);
  if (fileExtension(name).empty()) name += ".cdx";
  std::filesystem::path p(name);
  if (!p.has_parent_path() && server_.USED()) p = std::filesystem::path(server_.fullPath()).parent_path() / p;
  return resolvePath(p.string());
}

OrderList::Bag* OrderList::findBag(const std::string& path) {
  for (auto& b : bags_)
    if (sameName(b->file->path(), path)) return b.get();
  return nullptr;
}

Status OrderList::syncOrders(Bag& bag) {
  if (bag.dirGen == bag.file->directoryGeneration() && bag.dirGen != 0) return Status::ok();
  auto tags = bag.file->tagList();
  if (!tags) return tags.status();
  const DbfLayout& layout = server_.dbfFile()->layout();
  std::vector<std::shared_ptr<Order>> orders;
  for (const CdxTagInfo& info : *tags) {
    std::shared_ptr<Order> o;
    for (auto& old : bag.orders)
      if (old->info.name == info.name) o = old;
    if (!o) {
      o = std::make_shared<Order>();
      o->bag = &bag;
    }
    if (!o->key || !sameSpec(o->info, info)) {
      auto key = compileFor(info, layout);
      if (!key)
        return Status::error("Indexdatei \"" + bag.file->path() + "\" passt nicht zur Tabelle: Ordnung " + info.name +
                                 ": " + key.status().message(),
                             0, kSubCorrupt);
      o->key.emplace(std::move(key.value()));
      o->cursor.reset();
    }
    o->info = info;
    orders.push_back(std::move(o));
  }
  for (auto& old : bag.orders)
    if (std::find(orders.begin(), orders.end(), old) == orders.end()) old->bag = nullptr;
  bag.orders = std::move(orders);
  bag.dirGen = bag.file->directoryGeneration();
  noteKeyFields(bag, layout);
  return Status::ok();
}

Result<OrderList::Bag*> OrderList::openFile(const std::string& path, bool production) {
  if (Bag* b = findBag(path)) return b;
  if (!server_.USED()) return Status::error("Keine Tabelle geöffnet.", 0, kSubNotOpen);
  const DbfLayout& layout = server_.dbfFile()->layout();
  auto typeOf = [&layout](const std::string&, const std::string& keyExpr) {
    auto k = OrderKey::compile(keyExpr, {}, layout);
    return k ? k->type() : CdxKeyType::Character;
  };
  auto file = CdxBag::open(path, server_.isShared(), typeOf);
  if (!file) {
    Status s = file.status();
    if (s.osCode() == 0 && s.subCode() == 0) return Status::error(s.message(), 0, kSubCorrupt);
    return s;
  }
  auto bag = std::make_unique<Bag>();
  bag->file = std::move(file.value());
  bag->file->setRepair([this](CdxBag& f) { return repairFile(f); });
  bag->production = production;
  Status s = syncOrders(*bag);
  if (!s) return s;
  if (production) closedProduction_.clear();
  bags_.push_back(std::move(bag));
  return bags_.back().get();
}

Status OrderList::openProduction() {
  if (!server_.USED()) return Status::ok();
  const std::string table = server_.fullPath();
  std::string ext = fileExtension(table);
  bool upper = !ext.empty() && std::all_of(ext.begin() + 1, ext.end(), [](char c) { return c < 'a' || c > 'z'; });
  std::string path = resolvePath(withExtension(table, ext.empty() || !upper ? ".cdx" : ".CDX"));
  // the table header's production-index flag follows the file, as the other engines expect it
  const bool present = exactFileExists(path);
  server_.dbfFile()->setProductionFlag(present);
  if (!present) return Status::ok();
  auto bag = openFile(path, true);
  if (!bag) closedProduction_ = path;
  return bag.status();
}

Status OrderList::openBag(std::string_view file) {
  const std::string path = bagPathFor(file);
  if (!exactFileExists(path))
    return Status::error("Indexdatei \"" + path + "\" fehlt", kOsFileNotFound, kSubOpen);
  const bool production = sameName(path, withExtension(server_.fullPath(), fileExtension(path)));
  auto bag = openFile(path, production);
  if (!bag) return bag.status();
  if (!controlling_ && !(*bag)->orders.empty()) makeControlling((*bag)->orders.front());
  return Status::ok();
}

Status OrderList::closeBag(std::string_view file) {
  const std::string path = bagPathFor(file);
  for (size_t i = 0; i < bags_.size(); ++i) {
    if (!sameName(bags_[i]->file->path(), path)) continue;
    if (controlling_ && controlling_->bag == bags_[i].get()) makeControlling(nullptr);
    for (auto& o : bags_[i]->orders) o->bag = nullptr;
    bags_.erase(bags_.begin() + static_cast<std::ptrdiff_t>(i));
    return Status::ok();
  }
  return Status::error("Indexdatei \"" + path + "\" ist nicht geöffnet");
}

void OrderList::clear() {
  if (controlling_ && controlling_->bag && !controlling_->bag->production) makeControlling(nullptr);
  for (auto& b : bags_)
    if (!b->production)
      for (auto& o : b->orders) o->bag = nullptr;
  bags_.erase(std::remove_if(bags_.begin(), bags_.end(), [](const auto& b) { return !b->production; }), bags_.end());
}

std::vector<std::string> OrderList::bagPaths() const {
  std::vector<std::string> out;
  for (const auto& b : bags_) out.push_back(b->file->path());
  return out;
}

Status OrderList::deleteBag(std::string_view file) {
  std::string name = programToNative(file);
  if (fileExtension(name).empty()) name += ".cdx";
  const std::string path = resolvePath(name);
  if (!exactFileExists(path)) return Status::ok();
  if (!removeFile(path)) return Status::error("Indexdatei \"" + path + "\" lässt sich nicht löschen", kOsAccessDenied);
  return Status::ok();
}

// ---------------------------------------------------------------------------------------------------
// Selection and information

bool OrderInfo::needsRebuild() const {
  return foreignCollation || (keyType == CdxKeyType::Character && collation != keyCollation());
}

void OrderList::makeControlling(std::shared_ptr<Order> order) {
  controlling_ = order;
  server_.setControllingOrder(order ? std::make_shared<Navigator>(std::move(order)) : nullptr);
}

Result<std::shared_ptr<OrderList::Order>> OrderList::findOrder(std::string_view name) {
  for (auto& b : bags_) {
    CdxHold h;
    Status s = h.begin(*b->file, false);
    if (s) s = syncOrders(*b);
    if (!s) return s;
    for (auto& o : b->orders)
      if (sameOrderName(o->info.name, name)) return o;
  }
  return Status::error("Ordnung \"" + std::string(name) + "\" ist nicht geöffnet");
}

Status OrderList::select(std::string_view name) {
  if (name.find_first_not_of(' ') == std::string_view::npos) {
    makeControlling(nullptr);
    return Status::ok();
  }
  auto o = findOrder(name);
  if (!o) return o.status();
  makeControlling(*o);
  return Status::ok();
}

Status OrderList::select(int number) {
  if (number <= 0) {
    makeControlling(nullptr);
    return Status::ok();
  }
  auto all = list();
  if (!all) return all.status();
  if (static_cast<size_t>(number) > all->size())
    return Status::error("Ordnung Nummer " + std::to_string(number) + " ist nicht geöffnet");
  return select((*all)[static_cast<size_t>(number - 1)].name);
}

std::string OrderList::current() const { return controlling_ ? controlling_->info.name : std::string(); }

int OrderList::currentNumber() const {
  if (!controlling_) return 0;
  int n = 0;
  for (const auto& b : bags_)
    for (const auto& o : b->orders) {
      ++n;
      if (o == controlling_) return n;
    }
  return 0;
}

Result<std::vector<OrderInfo>> OrderList::list() {
  std::vector<OrderInfo> out;
  for (auto& b : bags_) {
    CdxHold h;
    Status s = h.begin(*b->file, false);
    if (s) s = syncOrders(*b);
    if (!s) return s;
    for (const auto& o : b->orders) {
      OrderInfo i;
      i.name = o->info.name;
      i.bagPath = b->file->path();
      i.keyExpr = o->info.keyExpr;
      i.forExpr = o->info.forExpr;
      i.unique = o->info.unique;
      i.descending = o->info.descending;
      i.keyType = o->info.keyType;
      i.keyLen = o->info.keyLen;
      i.collation = o->info.collation;
      i.foreignCollation = o->info.foreignCollation;
      i.number = static_cast<int>(out.size()) + 1;
      out.push_back(std::move(i));
    }
  }
  return out;
}

int OrderList::count() {
  auto all = list();
  return all ? static_cast<int>(all->size()) : 0;
}

Result<OrderInfo> OrderList::info(std::string_view name) {
  std::string wanted = name.empty() ? current() : std::string(name);
  if (wanted.empty()) return Status::error("Keine Ordnung ausgewählt");
  auto all = list();
  if (!all) return all.status();
  for (OrderInfo& i : *all)
    if (sameOrderName(i.name, wanted)) return std::move(i);
  return Status::error("Ordnung \"" + wanted + "\" ist nicht geöffnet");
}

// ---------------------------------------------------------------------------------------------------
// Creation and rebuilds

void OrderList::setCondition(OrderCondition condition) { condition_ = std::move(condition); }

// Large tables are read by several threads, each forming the keys of one range of records into lists of
// its own, joined in record order afterwards. The condition's callback runs on this thread, once per
// `every` records read in all, as in a single pass; its "stop" ends every thread.
Status OrderList::rebuild(CdxBag& file, const std::vector<std::shared_ptr<Order>>& orders,
                          const OrderCondition* condition) {
  constexpr uint32_t kRecordsPerThread = 25000;
  DbfFile& dbf = *server_.dbfFile();
  if (file.shared()) {
    // before the table is read: a writer that changed a record without the index lock (no key of the
    // tags it knew) then sees the file changed and brings the record's entry in afterwards
    Status s = file.markChanging();
    if (!s) return s;
  }
  if (dbf.shared()) {
    Status s = dbf.refreshRecordCount();
    if (!s) return s;
  }
  const uint32_t count = dbf.recordCount();
  bool memo = false;
  for (const auto& o : orders) memo = memo || mentionsMemo(dbf.layout(), o->info.keyExpr + " " + o->info.forExpr);
  const unsigned threads =
      memo ? 1u : std::clamp(std::min(std::thread::hardware_concurrency(), 4u), 1u, std::max(1u, count / kRecordsPerThread));

  // every thread forms the keys of its range of records straight into its places of one list per
  // order (entry n - 1 for record n); entries the FOR condition leaves out are dropped afterwards
  struct Part {
    uint32_t first = 0, last = 0;
    bool dropped = false;
    Status status;
  };
  std::vector<CdxKeyList> lists;
  for (const auto& o : orders) {
    lists.emplace_back(o->info.keyLen);
    lists.back().resize(count);
  }
  std::vector<Part> parts(threads);
  std::atomic<uint32_t> done{0};
  std::atomic<unsigned> running{threads};
  std::atomic<bool> stop{false};
  for (unsigned t = 0; t < threads; ++t) {
    parts[t].first = static_cast<uint32_t>(uint64_t{count} * t / threads) + 1;
    parts[t].last = static_cast<uint32_t>(uint64_t{count} * (t + 1) / threads);
  }
  auto work = [&](Part& part) {
    part.status = scanTable(dbf, part.first, part.last, [&](uint32_t recno, const ExprRecord& rec) -> Status {
      for (size_t i = 0; i < orders.size(); ++i) {
        auto in = orders[i]->key->entryOf(rec, lists[i].place(recno - 1, recno));
        if (!in) return in.status();
        if (!*in) {
          lists[i].place(recno - 1, 0);
          part.dropped = true;
        }
      }
      done.fetch_add(1, std::memory_order_relaxed);
      return stop.load(std::memory_order_relaxed) ? Status::error("abgebrochen") : Status::ok();
    });
    if (!part.status) stop = true;
    running.fetch_sub(1);
  };
  const bool progress = condition && condition->eval && condition->every > 0;
  uint32_t calls = 0;
  bool cancelled = false;
  auto report = [&] {
    for (const uint32_t upTo = done.load(); !cancelled && uint64_t{calls + 1} * condition->every <= upTo;) {
      ++calls;
      if (!condition->eval()) cancelled = stop = true;
    }
  };
  if (!progress) {
    // the calling thread takes the first range itself
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, std::ref(parts[t]));
    work(parts[0]);
    for (auto& th : pool) th.join();
  } else {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work, std::ref(parts[t]));
    while (running.load() > 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      report();
    }
    for (auto& th : pool) th.join();
    report();
  }
  if (cancelled) return Status::error("Anlegen der Ordnung " + orders.front()->info.name + " abgebrochen");
  bool dropped = false;
  for (const Part& p : parts) {
    if (!p.status) return p.status;
    dropped = dropped || p.dropped;
  }
  for (size_t i = 0; i < orders.size(); ++i) {
    CdxKeyList& all = lists[i];
    if (dropped) all.dropUnplaced();
    CdxTagInfo spec = orders[i]->info;
    spec.collation = keyCollation();  // every build takes the order of keys set now
    Status s = file.createTag(spec, all);
    if (!s) return s;
  }
  return Status::ok();
}

Status OrderList::create(std::string_view bagFile, std::string_view tag, std::string_view keyExpr, bool unique) {
  OrderCondition cond = std::move(condition_);
  condition_ = OrderCondition();
  if (!server_.USED()) return Status::error("Keine Tabelle geöffnet.", 0, kSubNotOpen);
  auto key = OrderKey::compile(keyExpr, cond.forExpr, server_.dbfFile()->layout());
  if (!key) return key.status();
  const std::string table = server_.fullPath();
  const std::string path =
      bagPathFor(bagFile.empty() ? std::string_view(table).substr(0, table.size() - fileExtension(table).size())
                                 : bagFile);
  const bool production = sameName(path, withExtension(table, fileExtension(path)));
  Bag* bag = findBag(path);
  if (!bag && exactFileExists(path)) {
    auto opened = openFile(path, production);
    if (!opened) return opened.status();
    bag = *opened;
  }
  if (!bag) {
    auto file = CdxBag::create(path, server_.isShared());
    if (!file) return file.status();
    auto b = std::make_unique<Bag>();
    b->file = std::move(file.value());
    b->file->setRepair([this](CdxBag& f) { return repairFile(f); });
    b->production = production;
    bags_.push_back(std::move(b));
    bag = bags_.back().get();
    if (production) {
      closedProduction_.clear();
      server_.dbfFile()->setProductionFlag(true);
    }
  }
  auto order = std::make_shared<Order>();
  order->info.name = std::string(tag);
  for (char& c : order->info.name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  order->info.keyExpr = std::string(keyExpr);
  order->info.forExpr = key->forText();
  order->info.keyLen = key->length();
  order->info.keyType = key->type();
  order->info.unique = unique;
  order->info.descending = cond.descending;
  order->info.collation = keyCollation();
  order->key.emplace(std::move(key.value()));
  {
    // the table is read and the tag written under one index lock: upkeep by other processes waits
    // for it and then finds the tag complete
    CdxHold h;
    Status s = h.begin(*bag->file, true);
    if (s) s = rebuild(*bag->file, {order}, &cond);
    if (s) s = syncOrders(*bag);
    Status ended = h.end();
    if (!s || !(s = ended)) return s;
  }
  auto made = findOrder(order->info.name);
  if (!made) return made.status();
  makeControlling(*made);
  return Status::ok();
}

Status OrderList::reindex() {
  for (auto& b : bags_) {
    CdxHold h;
    Status s = h.begin(*b->file, true);
    if (s) s = syncOrders(*b);
    if (s) s = rebuild(*b->file, b->orders, nullptr);
    if (s) s = syncOrders(*b);
    Status ended = h.end();
    if (!s || !(s = ended)) return s;
  }
  return Status::ok();
}

// ---------------------------------------------------------------------------------------------------
// Scopes

Status OrderList::setScope(bool bottom, const Usual& value) {
  if (!controlling_) return Status::error("Keine Ordnung ausgewählt");
  std::optional<std::string>& slot = bottom ? controlling_->bottom : controlling_->top;
  if (value.isNil()) {
    slot.reset();
    return Status::ok();
  }
  auto bytes = controlling_->key->valueBytes(value);
  if (!bytes) return bytes.status();
  slot = std::move(bytes.value());
  return Status::ok();
}

void OrderList::clearScopes() {
  if (!controlling_) return;
  controlling_->top.reset();
  controlling_->bottom.reset();
}

// ---------------------------------------------------------------------------------------------------
// Upkeep

Status OrderList::change(uint32_t recno, const ExprRecord* before, const ExprRecord* after) {
  if (unlocked_) {
    // the record is written: unless a bag changed since its tags were read, no tag holds its key
    bool changed = false;
    for (auto& b : bags_) {
      auto same = b->file->unchangedOnDisk(true);
      changed = changed || !same || !*same;
    }
    if (!changed) return Status::ok();
    unlocked_ = false;
    Status s = prepareLocked(before, after);
    if (!s) return s;
  }
  std::string oldKey, newKey;
  const DbfLayout& layout = server_.dbfFile()->layout();
  for (auto& b : bags_) {
    CdxHold h;
    Status s = h.begin(*b->file, true);
    if (s) s = syncOrders(*b);
    if (!s) return s;
    for (auto& o : b->orders) {
      if (before && after && o->key->sameEntry(layout, *before, *after)) continue;
      auto entry = [&](const ExprRecord* rec, std::string& key) -> Result<bool> {
        if (!rec) return false;
        key.resize(static_cast<size_t>(o->info.keyLen));
        return o->key->entryOf(*rec, key.data());
      };
      auto was = entry(before, oldKey);
      if (!was) return was.status();
      auto is = entry(after, newKey);
      if (!is) return is.status();
      const bool inOld = *was, inNew = *is;
      if (inOld && inNew && oldKey == newKey) continue;
      if (inOld) {
        auto r = b->file->removeKey(o->info.name, oldKey, recno);
        if (!r) return r.status();
        if (*r && o->info.unique) {
          // another record may carry the key this one gave up: the order shows the first such record
          s = refillUnique(*b, *o, oldKey);
          if (!s) return s;
        }
      }
      if (inNew) {
        auto r = b->file->insertKey(o->info.name, newKey, recno);
        if (!r) return r.status();
      }
    }
    if (Status ended = h.end(); !ended) return ended;
  }
  return Status::ok();
}

Status OrderList::refillUnique(Bag& bag, const Order& order, const std::string& key) {
  uint32_t holder = 0;
  std::string k(static_cast<size_t>(order.info.keyLen), ' ');
  Status s = server_.records().forEach([&](uint32_t recno, const ExprRecord& rec) -> Status {
    auto in = order.key->entryOf(rec, k.data());
    if (!in) return in.status();
    if (!*in || k != key) return Status::ok();
    holder = recno;
    return Status::error("gefunden");  // stops the walk at the first holder
  });
  if (holder == 0) return s;
  auto r = bag.file->insertKey(order.info.name, key, holder);
  return r.status();
}

Status OrderList::onAppend(uint32_t recno, const ExprRecord& rec) { return change(recno, nullptr, &rec); }

Status OrderList::onUpdate(uint32_t recno, const ExprRecord& before, const ExprRecord& after) {
  return change(recno, &before, &after);
}

Status OrderList::onDelete(uint32_t recno, const ExprRecord& rec) {
  FlippedDeleted before(rec);
  return change(recno, &before, &rec);
}

Status OrderList::onRecall(uint32_t recno, const ExprRecord& rec) { return onDelete(recno, rec); }

Status OrderList::onPack(const RecordSource&) { return reindex(); }

Status OrderList::onZap() { return reindex(); }

bool OrderList::touches(Bag& bag, const ExprRecord* before, const ExprRecord* after) {
  if (!before && !after) return true;  // pack, zap
  if (before && after && sameKeyFields(bag, *before, *after)) return false;  // one look for all orders
  std::string oldKey, newKey;
  const DbfLayout& layout = server_.dbfFile()->layout();
  for (auto& o : bag.orders) {
    if (before && after && o->key->sameEntry(layout, *before, *after)) continue;
    auto entry = [&](const ExprRecord* rec, std::string& key) -> Result<bool> {
      if (!rec) return false;
      key.assign(static_cast<size_t>(o->info.keyLen), ' ');
      return o->key->entryOf(*rec, key.data());
    };
    auto was = entry(before, oldKey), is = entry(after, newKey);
    if (!was || !is || *was != *is || (*was && oldKey != newKey)) return true;  // a failure counts as a change
  }
  return false;
}

Status OrderList::productionClosed() {
  // exclusive use: nobody reads the index meanwhile, and whoever opens it next finds it damaged too,
  // so the check rebuilds it from the table, changes included
  if (closedProduction_.empty() || !server_.isShared()) return Status::ok();
  if (!exactFileExists(closedProduction_)) {
    closedProduction_.clear();  // deleted (the structure check rebuilds it): nothing is left to miss a change
    return Status::ok();
  }
  return Status::error("Der Index \"" + closedProduction_ + "\" der Tabelle " + server_.ALIAS() +
                           " ist nicht geöffnet (beschädigt); die Tabelle kann erst nach der Prüfung der Datenbank "
                           "wieder geändert werden.",
                       0, kSubCorrupt);
}

Status OrderList::prepareChange(uint32_t recno, const ExprRecord* before, const ExprRecord* after) {
  (void)recno;
  if (unlocked_ || !pending_.empty()) finishChange();  // one left unfinished
  if (!closedProduction_.empty())
    if (Status s = productionClosed(); !s) return s;
  if (before && after && server_.isShared()) {
    bool touched = false;
    for (auto& b : bags_) touched = touched || !syncOrders(*b).isOk() || touches(*b, before, after);
    if (!touched) {
      unlocked_ = true;  // change() checks after the record write whether a tag came in meanwhile
      return Status::ok();
    }
  }
  return prepareLocked(before, after);
}

Status OrderList::prepareLocked(const ExprRecord* before, const ExprRecord* after) {
  // every process takes the bags' locks in the same order (by path), so two writers never wait on
  // each other
  std::vector<Bag*> byPath;
  for (auto& b : bags_) byPath.push_back(b.get());
  std::sort(byPath.begin(), byPath.end(), [](const Bag* x, const Bag* y) { return x->file->path() < y->file->path(); });
  for (Bag* b : byPath) {
    auto hold = std::make_unique<CdxHold>();
    Status s = hold->begin(*b->file, true);
    if (s) s = syncOrders(*b);
    if (s && touches(*b, before, after)) s = b->file->markChanging();
    if (!s) {
      hold->end();
      finishChange();
      return s;
    }
    pending_.push_back({b, std::move(hold)});
  }
  return Status::ok();
}

Status OrderList::finishChange() {
  unlocked_ = false;
  Status first;
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    Status s = it->hold->end();
    if (!s && first.isOk()) first = s;
  }
  pending_.clear();
  return first;
}

Status OrderList::repairFile(CdxBag& file) {
  auto tags = file.tagList();
  if (!tags) return tags.status();
  const DbfLayout& layout = server_.dbfFile()->layout();
  std::vector<std::shared_ptr<Order>> orders;
  for (const CdxTagInfo& info : *tags) {
    auto key = compileFor(info, layout);
    if (!key)
      return Status::error("Indexdatei \"" + file.path() + "\" passt nicht zur Tabelle: Ordnung " + info.name + ": " +
                               key.status().message(),
                           0, kSubCorrupt);
    auto o = std::make_shared<Order>();
    o->info = info;
    o->key.emplace(std::move(key.value()));
    orders.push_back(std::move(o));
  }
  return orders.empty() ? Status::ok() : rebuild(file, orders, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Consistency walk

Result<OrderCheck> OrderList::verify(std::string_view name) {
  auto found = findOrder(name.empty() ? current() : name);
  if (!found) return found.status();
  std::shared_ptr<Order> o = *found;
  CdxBag& file = *o->bag->file;
  CdxHold h;
  Status s = h.begin(file, false);
  if (!s) return s;
  auto tree = file.check(o->info.name);
  if (!tree) return tree.status();

  using Entry = std::pair<std::string, uint32_t>;
  std::vector<Entry> expected;
  s = server_.records().forEach([&](uint32_t recno, const ExprRecord& rec) -> Status {
    std::string k(static_cast<size_t>(o->info.keyLen), ' ');
    auto in = o->key->entryOf(rec, k.data());
    if (!in) return in.status();
    if (*in) expected.emplace_back(std::move(k), recno);
    return Status::ok();
  });
  if (!s) return s;
  const unsigned char* weights = weightsOf(o->info);
  auto less = [weights](const Entry& x, const Entry& y) {
    int c = cdxCompare(weights, x.first.data(), y.first.data(), std::min(x.first.size(), y.first.size()));
    return c ? c < 0 : x.second < y.second;
  };
  std::sort(expected.begin(), expected.end(), less);

  std::vector<Entry> actual;
  auto c = file.cursor(o->info.name);
  if (!c) return c.status();
  s = c->first();
  while (s && c->valid()) {
    actual.emplace_back(std::string(c->key()), c->recno());
    s = c->next();
  }
  if (!s) return s;
  if (o->info.descending) std::reverse(actual.begin(), actual.end());

  auto describe = [&](const Entry& e) {
    std::string k = e.first;
    if (o->info.keyType == CdxKeyType::Character) k = cp1252ToUtf8(k);
    else k = std::to_string(cdxNumValue(k));
    return "Satz " + std::to_string(e.second) + " mit Schlüssel \"" + k + "\"";
  };
  const std::string where = "Ordnung " + o->info.name + ": ";
  if (!o->info.unique) {
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
      if (i < expected.size() && i < actual.size() && expected[i] == actual[i]) continue;
      if (i >= actual.size()) return Status::error(where + describe(expected[i]) + " fehlt im Index", 0, kSubCorrupt);
      if (i >= expected.size() || less(actual[i], expected[i]))
        return Status::error(where + describe(actual[i]) + " steht im Index, aber nicht so in der Tabelle", 0,
                             kSubCorrupt);
      return Status::error(where + describe(expected[i]) + " fehlt im Index", 0, kSubCorrupt);
    }
  } else {
    // one entry per distinct key, naming one of the records that carry it
    size_t a = 0;
    for (size_t e = 0; e < expected.size();) {
      size_t end = e;
      while (end < expected.size() && expected[end].first == expected[e].first) ++end;
      if (a >= actual.size() || actual[a].first != expected[e].first)
        return Status::error(where + describe(expected[e]) + " fehlt im Index", 0, kSubCorrupt);
      bool named = false;
      for (size_t k = e; k < end; ++k) named = named || expected[k].second == actual[a].second;
      if (!named)
        return Status::error(where + describe(actual[a]) + " steht im Index, aber nicht so in der Tabelle", 0,
                             kSubCorrupt);
      ++a;
      e = end;
    }
    if (a < actual.size())
      return Status::error(where + describe(actual[a]) + " steht im Index, aber nicht so in der Tabelle", 0,
                           kSubCorrupt);
  }
  OrderCheck out;
  out.keys = tree->keys;
  out.depth = tree->depth;
  return out;
}

}  // namespace mv::platform
