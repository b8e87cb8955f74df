// The table server: memo texts, navigation with deleted records and filters, pack and zap, names
// without regard to case, append from another table, notifications, index hooks and a plugged order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/table/fpt_file.h"
#include "table_test_util.h"

namespace mv::platform {
namespace {

using tabletest::FailureRecorder;
using tabletest::TableFolder;

class Server : public TableFolder {
 protected:
  // A table with the numbers 1..n in NR; the records named in deletedOnes are marked deleted.
  void makeNumbers(const std::string& name, int n, std::vector<int> deletedOnes = {}) {
    ASSERT_TRUE(DBSERVER::DBCREATE(file(name), {{"NR", 'N', 4, 0}, {"TEXT", 'M', 10, 0}}).isOk());
    DBSERVER db(file(name), false);
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(db.APPEND().isOk());
      db.FIELDPUT(1, i);
      if (std::find(deletedOnes.begin(), deletedOnes.end(), i) != deletedOnes.end()) db.DELETE();
    }
  }
  static std::vector<int64_t> walk(DBSERVER& db) {
    std::vector<int64_t> seen;
    for (db.GOTOP(); !db.EOF(); db.SKIP(1)) seen.push_back(db.FIELDGET(1).asInteger());
    return seen;
  }
  static std::vector<int64_t> walkBack(DBSERVER& db) {
    std::vector<int64_t> seen;
    for (db.GOBOTTOM(); !db.BOF() && !db.EOF(); db.SKIP(-1)) seen.push_back(db.FIELDGET(1).asInteger());
    return seen;
  }
};

TEST_F(Server, MemoTextsShortLongAndRewritten) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("memo.dbf"), {{"ID", 'N', 3, 0}, {"INHALT", 'M', 10, 0}}).isOk());
  ASSERT_TRUE(std::filesystem::exists(file("memo.fpt")));
  const std::string longText(200000, 'L');
  {
    DBSERVER db(file("memo.dbf"));
    for (const std::string& t : {std::string("kurz"), longText, std::string()}) {
      ASSERT_TRUE(db.APPEND().isOk());
      ASSERT_TRUE(db.FIELDPUT("INHALT", t).isOk());
      EXPECT_EQ(db.FIELDGET("INHALT").asString(), t);  // the pending text reads back before the write
    }
  }
  auto memoSize = [&] { return std::filesystem::file_size(file("memo.fpt")); };
  const auto sizeAfterFirst = memoSize();
  DBSERVER db(file("memo.dbf"));
  EXPECT_EQ(db.FIELDGET(2).asString(), "kurz");
  // Within the blocks it has (64-byte blocks: 8 bytes the block header, 12 the check behind the text):
  // written in place.
  ASSERT_TRUE(db.FIELDPUT(2, std::string(44, 'x')).isOk());
  ASSERT_TRUE(db.COMMIT().isOk());
  EXPECT_EQ(memoSize(), sizeAfterFirst);
  // Longer: written at the end, the record points there.
  ASSERT_TRUE(db.FIELDPUT(2, std::string(45, 'y')).isOk());
  ASSERT_TRUE(db.COMMIT().isOk());
  EXPECT_EQ(memoSize(), sizeAfterFirst + 128);
  db.SKIP(1);
  EXPECT_EQ(db.FIELDGET(2).asString(), longText);
  db.SKIP(1);
  EXPECT_EQ(db.FIELDGET(2).asString(), "");
  db.GOTOP();
  EXPECT_EQ(db.FIELDGET(2).asString(), std::string(45, 'y'));
}

// The header date says when the table last changed: reading through a writable handle keeps it, any
// change (a memo rewritten in place included) sets today's date on close.
TEST_F(Server, HeaderDateChangesOnlyWithTheData) {
  makeNumbers("date.dbf", 3);
  auto headerDate = [&] {
    std::ifstream in(file("date.dbf"), std::ios::binary);
    char b[4] = {};
    in.read(b, 4);
    return std::string(b + 1, 3);
  };
  auto setOldDate = [&] {
    std::fstream io(file("date.dbf"), std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(1);
    io.write("\x63\x01\x01", 3);  // 1.1.1999
  };
  setOldDate();
  {
    DBSERVER db(file("date.dbf"));
    EXPECT_EQ(walk(db), (std::vector<int64_t>{1, 2, 3}));
    ASSERT_TRUE(db.COMMIT().isOk());
  }
  EXPECT_EQ(headerDate(), "\x63\x01\x01");
  {
    DBSERVER db(file("date.dbf"));
    ASSERT_TRUE(db.FIELDPUT("TEXT", std::string("a")).isOk());
  }
  EXPECT_NE(headerDate(), "\x63\x01\x01");
  setOldDate();
  {
    DBSERVER db(file("date.dbf"));
    ASSERT_TRUE(db.FIELDPUT("TEXT", std::string("b")).isOk());  // same block: the record stays as it was
  }
  EXPECT_NE(headerDate(), "\x63\x01\x01");
}

TEST_F(Server, DeletedRecordsHiddenOrShown) {
  makeNumbers("del.dbf", 6, {1, 3, 6});
  DBSERVER db(file("del.dbf"));
  EXPECT_EQ(walk(db), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
  setDeletedHidden(true);
  EXPECT_EQ(walk(db), (std::vector<int64_t>{2, 4, 5}));
  EXPECT_EQ(walkBack(db), (std::vector<int64_t>{5, 4, 2}));
  EXPECT_EQ(db.RECCOUNT(), 6);  // the header counts deleted records
  // GOTO goes to any record.
  db.GOTO(3);
  EXPECT_TRUE(db.DELETED());
  ASSERT_TRUE(db.RECALL().isOk());
  EXPECT_EQ(walk(db), (std::vector<int64_t>{2, 3, 4, 5}));
}

TEST_F(Server, AllDeletedReadsAsEmpty) {
  makeNumbers("leer.dbf", 3, {1, 2, 3});
  setDeletedHidden(true);
  DBSERVER db(file("leer.dbf"));
  EXPECT_TRUE(db.EOF());
  EXPECT_TRUE(db.BOF());
  db.GOBOTTOM();
  EXPECT_TRUE(db.EOF());
  EXPECT_EQ(db.RECNO(), 4);
}

TEST_F(Server, NavigationAtTheEnds) {
  makeNumbers("nav.dbf", 3);
  DBSERVER db(file("nav.dbf"));
  struct Step {
    const char* what;
    std::function<void()> act;
    int64_t recno;
    bool bof, eof;
  };
  const std::vector<Step> steps = {
      {"open", [] {}, 1, false, false},
      {"skip -1 at top", [&] { db.SKIP(-1); }, 1, true, false},
      {"skip 2", [&] { db.SKIP(2); }, 3, false, false},
      {"skip past end", [&] { db.SKIP(1); }, 4, false, true},
      {"skip at eof", [&] { db.SKIP(1); }, 4, false, true},
      {"skip back from eof", [&] { db.SKIP(-1); }, 3, false, false},
      {"skip -5", [&] { db.SKIP(-5); }, 1, true, false},
      {"goto 2", [&] { db.GOTO(2); }, 2, false, false},
      {"goto 0", [&] { db.GOTO(0); }, 4, false, true},
      {"goto 99", [&] { db.GOTO(99); }, 4, false, true},
      {"gobottom", [&] { db.GOBOTTOM(); }, 3, false, false},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(db.RECNO(), s.recno) << s.what;
    EXPECT_EQ(db.BOF(), s.bof) << s.what;
    EXPECT_EQ(db.EOF(), s.eof) << s.what;
  }
  EXPECT_EQ(db.FIELDGET(1).asInteger(), 3);
}

TEST_F(Server, FiltersFromExpressionsAndPredicates) {
  makeNumbers("filter.dbf", 10, {4});
  DBSERVER db(file("filter.dbf"));
  struct Case {
    const char* expression;
    std::vector<int64_t> expected;
  };
  const Case cases[] = {
      {"NR>7", {8, 9, 10}},
      {"nr%2=0.and.!deleted()", {2, 6, 8, 10}},
      {"NR=3.or.NR=4", {3, 4}},
      {".T.=.T.", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"NR>100", {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(db.SETFILTER(c.expression).isOk()) << c.expression;
    EXPECT_EQ(db.DBFILTER(), c.expression);
    EXPECT_EQ(walk(db), c.expected) << c.expression;
  }
  db.SETFILTER([](const ExprRecord& r) { return r.fieldGet(1).asInteger() < 3; }, "klein");
  EXPECT_EQ(walk(db), (std::vector<int64_t>{1, 2}));
  db.CLEARFILTER();
  EXPECT_EQ(walk(db).size(), 10u);
  FailureRecorder failures;
  EXPECT_FALSE(db.SETFILTER("NR>").isOk());
  EXPECT_FALSE(db.SETFILTER("UNBEKANNT=1").isOk());
  ASSERT_EQ(failures.seen.size(), 2u);
  EXPECT_EQ(failures.seen[0].subCode, kSubFilter);
  EXPECT_EQ(walk(db).size(), 10u);  // a failed filter leaves none
}

TEST_F(Server, PackRemovesDeletedAndKeepsMemos) {
  makeNumbers("pack.dbf", 5, {2, 4});
  {
    DBSERVER db(file("pack.dbf"), false);
    db.GOTO(5);
    db.FIELDPUT(2, "Notiz fünf");
  }
  FailureRecorder failures;
  {
    DBSERVER shared(file("pack.dbf"), true);
    EXPECT_FALSE(shared.PACK().isOk());
    EXPECT_FALSE(shared.ZAP().isOk());
    EXPECT_EQ(failures.seen.size(), 2u);
  }
  DBSERVER db(file("pack.dbf"), false);
  ASSERT_TRUE(db.PACK().isOk());
  EXPECT_EQ(db.RECCOUNT(), 3);
  EXPECT_EQ(walk(db), (std::vector<int64_t>{1, 3, 5}));
  db.GOBOTTOM();
  EXPECT_EQ(db.FIELDGET(2).asString(), "Notiz fünf");
  EXPECT_FALSE(std::filesystem::exists(file("pack.dbf.pack~")));
  db.CLOSE();
  EXPECT_EQ(std::filesystem::file_size(file("pack.dbf")), 32u + 2 * 32 + 1 + 3 * 15 + 1);
  // Still exclusive after the pack: another opener is refused.
  DBSERVER again(file("pack.dbf"), false);
  ASSERT_TRUE(again.USED());
  DBSERVER other(file("pack.dbf"), true);
  EXPECT_FALSE(other.USED());
  EXPECT_EQ(other.STATUS().osCode(), kOsSharingViolation);
  ASSERT_TRUE(again.ZAP().isOk());
  EXPECT_EQ(again.RECCOUNT(), 0);
  EXPECT_TRUE(again.EOF());
  EXPECT_EQ(std::filesystem::file_size(file("pack.fpt")), FptFile::kHeaderSize);
}

TEST_F(Server, NamesAreFoundWithoutRegardToCase) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("SCHUELER.DBF"), tabletest::pupilLikeStruct()).isOk());
  EXPECT_TRUE(std::filesystem::exists(file("SCHUELER.FPT")));
  for (const char* name : {"Schueler.dbf", "schueler", "SCHUELER.dbf"}) {
    DBSERVER db(file(name));
    EXPECT_TRUE(db.USED()) << name;
    EXPECT_EQ(db.ALIAS(), "SCHUELER");
    EXPECT_EQ(db.FIELDPOS("zuname_S"), 2);
    EXPECT_EQ(db.FIELDPOS("fehlt"), 0);
  }
  // Creating again under another spelling replaces the file under its own name.
  ASSERT_TRUE(DBSERVER::DBCREATE(file("schueler.dbf"), {{"NEU", 'C', 3, 0}, {"M", 'M', 10, 0}}).isOk());
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SCHUELER.DBF", "SCHUELER.FPT"}));
  DBSERVER db(file("Schueler"));
  EXPECT_EQ(db.FIELDNAME(1), "NEU");
}

TEST_F(Server, StructureCopyAndAppendFromByFieldName) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("quelle.dbf"), {{"NAME", 'C', 10, 0}, {"NR", 'N', 3, 0}, {"NUR", 'L', 1, 0}}).isOk());
  {
    DBSERVER src(file("quelle.dbf"));
    for (int i = 1; i <= 3; ++i) {
      src.APPEND();
      src.FIELDPUT("NAME", "n" + std::to_string(i));
      src.FIELDPUT("NR", i);
    }
    src.GOTO(2);
    src.DELETE();
    ASSERT_TRUE(src.COPYSTRUCTURE(file("kopie.dbf")).isOk());
  }
  DBSERVER copy(file("kopie.dbf"));
  EXPECT_EQ(copy.DBSTRUCT().size(), 3u);
  EXPECT_EQ(copy.RECCOUNT(), 0);
  ASSERT_TRUE(DBSERVER::DBCREATE(file("ziel.dbf"), {{"NR", 'C', 3, 0}, {"name", 'C', 4, 0}, {"EXTRA", 'N', 2, 0}}).isOk());
  setDeletedHidden(true);
  DBSERVER target(file("ziel.dbf"));
  uint32_t appended = 0;
  ASSERT_TRUE(target.APPENDFROM(file("QUELLE.DBF"), &appended).isOk());
  EXPECT_EQ(appended, 2u);  // the deleted one is hidden
  target.GOTOP();
  EXPECT_EQ(target.FIELDGET("NAME").asString(), "n1  ");
  EXPECT_EQ(target.FIELDGET("NR").asString(), "   ");  // a number does not go into a C field
  EXPECT_EQ(target.FIELDGET("EXTRA").asInteger(), 0);
  // where the walk shows deleted records, the deleted one is still not carried over
  setDeletedHidden(false);
  ASSERT_TRUE(DBSERVER::DBCREATE(file("ziel2.dbf"), {{"NAME", 'C', 10, 0}}).isOk());
  DBSERVER all(file("ziel2.dbf"));
  ASSERT_TRUE(all.APPENDFROM(file("QUELLE.DBF"), &appended).isOk());
  EXPECT_EQ(appended, 2u);
  EXPECT_EQ(all.RECCOUNT(), 2);
  std::string names;
  for (all.GOTOP(); !all.EOF(); all.SKIP(1)) {
    EXPECT_FALSE(all.DELETED());
    names += all.FIELDGET("NAME").asString().substr(0, 2);
  }
  EXPECT_EQ(names, "n1n3");
}

TEST_F(Server, OneNotificationAfterSuspension) {
  makeNumbers("note.dbf", 2);
  struct Counter : ServerObserver {
    std::vector<Notification> seen;
    void notify(DBSERVER&, Notification what) override { seen.push_back(what); }
  } counter;
  DBSERVER db(file("note.dbf"));
  db.attach(&counter);
  db.SKIP(1);
  ASSERT_EQ(counter.seen, (std::vector<Notification>{Notification::RecordMoved}));
  counter.seen.clear();
  db.SUSPENDNOTIFICATION();
  for (int i = 0; i < 5; ++i) {
    db.APPEND();
    db.FIELDPUT(1, i);
  }
  EXPECT_TRUE(counter.seen.empty());
  db.RESETNOTIFICATION();
  EXPECT_EQ(counter.seen, (std::vector<Notification>{Notification::FileChanged}));
  db.detach(&counter);
  db.GOTOP();
  EXPECT_EQ(counter.seen.size(), 1u);
}

TEST_F(Server, CloseAllClosesEveryOpenServer) {
  makeNumbers("a.dbf", 1);
  makeNumbers("b.dbf", 1);
  DBSERVER a(file("a.dbf"));
  DBSERVER b(file("b.dbf"));
  EXPECT_EQ(DBSERVER::openCount(), 2u);
  DBSERVER::closeAll();
  EXPECT_FALSE(a.USED());
  EXPECT_FALSE(b.USED());
  EXPECT_EQ(DBSERVER::openCount(), 0u);
}

// Records every hook call as text.
class RecordingHook : public IndexHook {
 public:
  std::vector<std::string> calls;
  Status onAppend(uint32_t recno, const ExprRecord& rec) override {
    return add("append " + std::to_string(rec.fieldGet(1).asInteger()), recno);
  }
  Status onUpdate(uint32_t recno, const ExprRecord& before, const ExprRecord& after) override {
    return add("update " + std::to_string(before.fieldGet(1).asInteger()) + ">" +
                   std::to_string(after.fieldGet(1).asInteger()),
               recno);
  }
  Status onDelete(uint32_t recno, const ExprRecord& rec) override {
    return add(rec.deleted() ? "delete" : "?", recno);
  }
  Status onRecall(uint32_t recno, const ExprRecord&) override { return add("recall", recno); }
  Status onPack(const RecordSource& table) override {
    std::string nrs;
    table.forEach([&](uint32_t, const ExprRecord& r) {
      nrs += std::to_string(r.fieldGet(1).asInteger());
      return Status::ok();
    });
    return add("pack " + nrs, table.recordCount());
  }
  Status onZap() override { return add("zap", 0); }

 private:
  Status add(const std::string& what, uint32_t recno) {
    calls.push_back(what + " #" + std::to_string(recno));
    return Status::ok();
  }
};

TEST_F(Server, IndexHooksHearEveryChange) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("hook.dbf"), {{"NR", 'N', 4, 0}}).isOk());
  auto hook = std::make_shared<RecordingHook>();
  DBSERVER db(file("hook.dbf"), false);
  db.addIndexHook(hook);
  db.APPEND();
  db.FIELDPUT(1, 5);
  db.APPEND();  // leaving the record writes it: an exclusive append is heard once, with its values
  db.FIELDPUT(1, 6);
  db.FIELDPUT(1, 6);
  db.COMMIT();
  db.COMMIT();  // nothing pending: no second update
  db.GOTO(1);
  db.DELETE();
  db.RECALL();
  db.DELETE();
  db.PACK();
  db.ZAP();
  EXPECT_EQ(hook->calls, (std::vector<std::string>{"append 5 #1", "append 6 #2", "delete #1", "recall #1",
                                                   "delete #1", "pack 6 #1", "zap #0"}));
  db.removeIndexHook(hook.get());
  db.APPEND();
  db.COMMIT();
  EXPECT_EQ(hook->calls.size(), 7u);
  db.CLOSE();

  // shared: the append reserves its record at once (blank), the values follow as an update
  auto shared = std::make_shared<RecordingHook>();
  DBSERVER sh(file("hook.dbf"), true);
  sh.addIndexHook(shared);
  sh.APPEND();
  sh.FIELDPUT(1, 7);
  sh.UNLOCK();
  EXPECT_EQ(shared->calls, (std::vector<std::string>{"append 0 #2", "update 0>7 #2"}));
}

// An order that walks the records backwards, with a seek on the number.
class BackwardsOrder : public OrderNavigator {
 public:
  explicit BackwardsOrder(DBSERVER& db) : db_(db) {}
  std::string name() const override { return "RUECKWAERTS"; }
  Result<uint32_t> first() override { return static_cast<uint32_t>(db_.LASTREC()); }
  Result<uint32_t> last() override { return db_.LASTREC() > 0 ? 1u : 0u; }
  Result<uint32_t> next(const ExprRecord& current) override { return static_cast<uint32_t>(current.recNo() - 1); }
  Result<uint32_t> prev(const ExprRecord& current) override {
    return current.recNo() >= db_.LASTREC() ? 0u : static_cast<uint32_t>(current.recNo() + 1);
  }
  Result<SeekResult> seek(const Usual& key, bool, bool) override {
    int64_t k = key.asInteger();
    if (k < 1 || k > db_.LASTREC()) return SeekResult{};
    return SeekResult{static_cast<uint32_t>(k), true};
  }
  bool matchesKey(const Usual& key, const ExprRecord& record) override {
    return record.fieldGet(1).asInteger() == key.asInteger();
  }

 private:
  DBSERVER& db_;
};

TEST_F(Server, NavigationGoesThroughTheControllingOrder) {
  makeNumbers("order.dbf", 5, {4});
  setDeletedHidden(true);
  DBSERVER db(file("order.dbf"));
  FailureRecorder failures;
  EXPECT_FALSE(db.SEEK(2));  // no order: no seek
  EXPECT_EQ(failures.seen.size(), 1u);
  db.setControllingOrder(std::make_shared<BackwardsOrder>(db));
  EXPECT_EQ(walk(db), (std::vector<int64_t>{5, 3, 2, 1}));
  EXPECT_EQ(walkBack(db), (std::vector<int64_t>{1, 2, 3, 5}));
  EXPECT_TRUE(db.SEEK(2));
  EXPECT_TRUE(db.FOUND());
  EXPECT_EQ(db.RECNO(), 2);
  db.SEEK(4);  // deleted: lands on the next visible one in the order, which does not match
  EXPECT_FALSE(db.FOUND());
  EXPECT_EQ(db.RECNO(), 3);
  db.SEEK(9);
  EXPECT_TRUE(db.EOF());
  db.setControllingOrder(nullptr);
  EXPECT_EQ(walk(db), (std::vector<int64_t>{1, 2, 3, 5}));
}

}  // namespace
}  // namespace mv::platform
