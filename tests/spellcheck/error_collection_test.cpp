// The error collection and the thread's current automation error: records in order, removal by index,
// the accessors' index rules, Add(0) and IsError reading the current error, lErrors kept to the records.
#include "spellcheck/engine/error_collection.h"

#include <gtest/gtest.h>

#include <thread>

namespace mv::spellcheck {
namespace {

// Each case starts and ends without a current error, whatever an earlier test left on the thread.
struct CurrentErrorGuard {
  CurrentErrorGuard() { ClearCurrentAutomationError(); }
  ~CurrentErrorGuard() { ClearCurrentAutomationError(); }
};

// Error number n lands at index n - 1, so a test can tell from the numbers alone which records are
// left and in what order.
void threeRecords(CErrorCollection& c) {
  c.Add(1, u"S1", u"D1");
  c.Add(2, u"S2", u"D2");
  c.Add(3, u"S3", u"D3");
}

TEST(ErrorCollectionTest, RecordReadsBackEveryField) {
  CErrorCollection c;
  // The help context goes in as the text "7" and is expected back as the number 7. HelpContext
  // converts it on reading, which is why text that is no number can still be added.
  c.Add(5, u"S", u"D", u"7", u"F");
  const Variant zero = Variant::i4(0);
  EXPECT_EQ(c.ErrNumber(zero), 5);
  EXPECT_EQ(c.Source(zero), u"S");
  EXPECT_EQ(c.Description(zero), u"D");
  EXPECT_EQ(c.HelpContext(zero), 7);
  EXPECT_EQ(c.HelpFile(zero), u"F");
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.lErrors(), 1);
}

TEST(ErrorCollectionTest, AccessorsWithoutIndexReadTheNewest) {
  CErrorCollection c;
  // On an empty collection a call without an index answers 0 or empty text, while an explicit
  // index outside the records fails with an error.
  EXPECT_EQ(c.ErrNumber(), 0);
  EXPECT_EQ(c.Description(), u"");
  EXPECT_EQ(c.Source(), u"");
  EXPECT_EQ(c.HelpFile(), u"");
  EXPECT_EQ(c.HelpContext(), 0);
  threeRecords(c);
  EXPECT_EQ(c.ErrNumber(), 3);
  EXPECT_EQ(c.Source(), u"S3");
  EXPECT_EQ(c.Description(), u"D3");
}

TEST(ErrorCollectionTest, RemoveCases) {
  struct Case {
    const char* name;
    std::optional<Variant> index;
    std::vector<int32_t> left;
  };
  // The last column holds error numbers, not indexes: removing index 1 takes out number 2 and
  // leaves {1, 3}. An index outside the records or one that is no number must leave the list as it
  // was, without an error.
  const std::vector<Case> cases = {
      {"index 1", Variant::i4(1), {1, 3}},
      {"index 0 as I2", Variant::i2(0), {2, 3}},
      {"newest without index", std::nullopt, {1, 2}},
      {"index 5 outside", Variant::i4(5), {1, 2, 3}},
      {"index -1 outside", Variant::i4(-1), {1, 2, 3}},
      {"text x is no number", Variant(u"x"), {1, 2, 3}},
      {"text 2 reads as a number", Variant(u"2"), {1, 2}},
      {"1.5 rounds to the even 2", Variant::r8(1.5), {1, 2}},
  };
  for (const auto& k : cases) {
    CErrorCollection c;
    threeRecords(c);
    c.Remove(k.index);
    std::vector<int32_t> left;
    // Reading back through explicit indexes from 0 to Count() - 1 also shows that the records
    // behind a removed one moved up, since a gap would fail or give a wrong number.
    for (int32_t i = 0; i < c.Count(); ++i) left.push_back(c.ErrNumber(Variant::i4(i)));
    EXPECT_EQ(left, k.left) << k.name;
  }
  CErrorCollection empty;
  empty.Remove();
  EXPECT_EQ(empty.Count(), 0);
}

TEST(ErrorCollectionTest, IndexOutsideTheRecordsFailsWithSubscriptError) {
  CErrorCollection c;
  threeRecords(c);
  // Three records have the indexes 0 to 2, so 3 is the first one past the end and -1 lies just
  // before the start.
  for (int32_t bad : {3, 4, -1}) {
    try {
      c.ErrNumber(Variant::i4(bad));
      // Reached only when the call above returned normally; without it a missing error would let
      // the test pass.
      ADD_FAILURE() << "index " << bad << " did not fail";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), 9) << bad;
    }
    EXPECT_THROW(c.Source(Variant::i4(bad)), AutomationError);
    EXPECT_THROW(c.Description(Variant::i4(bad)), AutomationError);
    EXPECT_THROW(c.HelpFile(Variant::i4(bad)), AutomationError);
  }
  // A non-numeric index reads "nothing", not an error.
  EXPECT_EQ(c.ErrNumber(Variant(u"x")), 0);
  EXPECT_EQ(c.Source(Variant(u"x")), u"");
}

TEST(ErrorCollectionTest, HelpContextThatIsNoNumberFailsWithTypeMismatch) {
  CErrorCollection c;
  c.Add(1, u"GetIndex", u"Invalid Index.", u"", u"");
  c.Add(2, u"S", u"D", u"zwölf", u"");
  // Record 0 has an empty help context and record 1 has text without digits. Add accepts both, and
  // the type mismatch, number 13, comes only when the value is read.
  for (int32_t i : {0, 1}) {
    try {
      c.HelpContext(Variant::i4(i));
      ADD_FAILURE() << "record " << i;
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), 13);
    }
  }
}

TEST(ErrorCollectionTest, AddWithNumberZeroTakesTheCurrentError) {
  CurrentErrorGuard guard;
  CErrorCollection c;
  // Add takes the number by reference and writes to it, so this must be a variable. It stays 0
  // after the first call and becomes 50100 after the second.
  int32_t number = 0;
  c.Add(number, u"S", u"D");
  EXPECT_EQ(number, 0);
  EXPECT_EQ(c.Count(), 0) << "no current error: nothing added";

  SetCurrentAutomationError({50100, u"SpellCheckDocument", u"Fehler beim testen", 0, u""});
  c.Add(number, u"S", u"D");
  EXPECT_EQ(number, 50100) << "written back";
  ASSERT_EQ(c.Count(), 1);
  EXPECT_EQ(c.ErrNumber(), 50100);
  // Only the number comes from the current error. Source and description stay those of the call,
  // not "SpellCheckDocument" and its text.
  EXPECT_EQ(c.Source(), u"S");
  EXPECT_EQ(c.Description(), u"D");
}

TEST(ErrorCollectionTest, IsErrorRecordsTheCurrentErrorAndLeavesIt) {
  CurrentErrorGuard guard;
  CErrorCollection c;
  // Without a current error IsError must also add no record, so merely asking does not fill the
  // list.
  EXPECT_FALSE(c.IsError());
  EXPECT_EQ(c.Count(), 0);
  SetCurrentAutomationError({50001, u"Vidorevo", u"Kann Word Objekt nicht erstellen", 12, u"hilfe.chm"});
  EXPECT_TRUE(c.IsError());
  ASSERT_EQ(c.Count(), 1);
  EXPECT_EQ(c.ErrNumber(), 50001);
  EXPECT_EQ(c.Source(), u"Vidorevo");
  EXPECT_EQ(c.Description(), u"Kann Word Objekt nicht erstellen");
  EXPECT_EQ(c.HelpContext(), 12);
  EXPECT_EQ(c.HelpFile(), u"hilfe.chm");
  EXPECT_EQ(CurrentAutomationError().number, 50001) << "the current error stays";
}

TEST(ErrorCollectionTest, CurrentErrorBelongsToItsThread) {
  CurrentErrorGuard guard;
  SetCurrentAutomationError({77, u"here", u"", 0, u""});
  // Starting at -1 tells a thread that read 0 apart from one that never wrote a result.
  int32_t seenThere = -1;
  std::thread([&] {
    seenThere = CurrentAutomationError().number;
    CErrorCollection c;
    EXPECT_FALSE(c.IsError());
  }).join();
  // The join above has to come first: it ends the thread's write to seenThere before this read.
  EXPECT_EQ(seenThere, 0);
  EXPECT_EQ(CurrentAutomationError().number, 77);
}

TEST(ErrorCollectionTest, CountWrittenThroughLErrorsStaysWithinTheRecords) {
  struct Case {
    int32_t written;
    int32_t count;
    int32_t newest;
  };
  // A count above the three records changes nothing, a smaller one cuts from the end, and a
  // negative one acts as 0. For example, writing 1 keeps only record number 1, while -4 leaves an
  // empty list whose newest number reads as 0.
  const std::vector<Case> cases = {{10, 3, 3}, {3, 3, 3}, {1, 1, 1}, {0, 0, 0}, {-4, 0, 0}};
  for (const auto& k : cases) {
    CErrorCollection c;
    threeRecords(c);
    c.setlErrors(k.written);
    EXPECT_EQ(c.Count(), k.count) << k.written;
    EXPECT_EQ(c.ErrNumber(), k.newest) << k.written;
    // After 1 is written, index 1 must fail although a record once stood there.
    EXPECT_THROW(c.ErrNumber(Variant::i4(k.count)), AutomationError) << "no record past Count";
  }
}

TEST(ErrorCollectionTest, ClearEmptiesTheList) {
  CErrorCollection c;
  threeRecords(c);
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.ErrNumber(), 0);
}

}  // namespace
}  // namespace mv::spellcheck
