// "&Drucken" of the wording library against a recording "LLPRINTLIST_VERBAL": the seven arguments for
// tabs 4 and 12 in administrator and user mode, the wait cursor on during the print and off afterwards
// (also when the print fails), and GETLLARRAY giving a new array on every call.
#include <QApplication>

#include "core/shell/registry.h"
#include "library_fixture.h"
#include "wording/wording_print.h"

namespace mv::testing {
namespace {

using platform::Usual;

std::vector<std::string> textsOf(const Usual& array) {
  std::vector<std::string> out;
  for (const Usual& v : *array.asArray()) out.push_back(v.isString() ? v.asString() : "?");
  return out;
}

const std::vector<std::string> kDefaults = {"",      "",      "",      "",      "",      "",      "",
                                            "",      "",      "",      "FALSE", "FALSE", "FALSE", "FALSE",
                                            "FALSE", "0",     "0",     "0",     "0",     "0"};

class Printing : public LibraryTest {
 protected:
  // The seam records its arguments and whether the wait cursor was on; it answers ok.
  void record(bool ok) {
    CommandRegistry::instance().registerCommand("LLPRINTLIST_VERBAL", [this, ok](WINSHELL&, const Usual& argument) {
      calls_.push_back(argument);
      waited_.push_back(QApplication::overrideCursor() != nullptr &&
                        QApplication::overrideCursor()->shape() == Qt::WaitCursor);
      return Usual(ok);
    });
  }
  std::vector<Usual> calls_;
  std::vector<bool> waited_;
};

TEST_F(Printing, TheListGetsKindTitleProjectAndPreviewInEveryMode) {
  struct Case {
    int tab;
    bool admin;
    bool ok;
    const char* filter;
    const char* title;
  };
  const std::vector<Case> cases = {
      {4, true, true, "Texte_ID=4", "AGs / EBAs"},  {12, true, true, "Texte_ID=12", "GMS-Texte"},
      {4, false, true, "Texte_ID=4", "AGs / EBAs"}, {12, false, false, "Texte_ID=12", "GMS-Texte"},
      {4, true, false, "Texte_ID=4", "AGs / EBAs"},
  };
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    calls_.clear();
    waited_.clear();
    record(c.ok);
    SETGLOBAL(key::ADMIN, c.admin);
    w->BUTTONS();
    selectTab(*w, c.tab);
    EXPECT_FALSE(w->oDCPSHDRUCKEN().widget()->isHidden());
    EXPECT_TRUE(w->runHandler(platform::Symbol("PSHDRUCKEN")));
    ASSERT_EQ(calls_.size(), 1u);
    const Usual& a = calls_[0];
    ASSERT_TRUE(a.isArray());
    ASSERT_EQ(a.asArray()->size(), 7u);
    const platform::UsualArray& args = *a.asArray();
    EXPECT_EQ(args[0].asString(), c.filter);
    EXPECT_EQ(args[1].asString(), "MRVTexte.lst");
    EXPECT_EQ(args[2].asString(), "");
    EXPECT_EQ(args[3].asString(), "VERBAL");
    std::vector<std::string> values = kDefaults;
    values[0] = c.title;
    EXPECT_EQ(textsOf(args[4]), values);
    EXPECT_FALSE(args[5].asLogic());
    EXPECT_TRUE(args[6].asLogic());
    EXPECT_TRUE(waited_[0]);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  SETGLOBAL(key::ADMIN, true);
}

TEST(WordingPrintParts, EveryCallGivesANewArray) {
  Usual one = GETLLARRAY();
  const Usual two = GETLLARRAY();
  EXPECT_EQ(textsOf(one), kDefaults);
  (*one.asArray())[0] = Usual("geändert");
  EXPECT_EQ(textsOf(two), kDefaults);
  EXPECT_EQ(textsOf(GETLLARRAY()), kDefaults);
}

}  // namespace
}  // namespace mv::testing
