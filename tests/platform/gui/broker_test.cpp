// The dialog broker: queued answers, records of what was shown, failures for unexpected boxes.
#include <gtest/gtest.h>

#include "platform/gui/boxes.h"
#include "platform/gui/testing.h"

namespace mv::test {
namespace {

using namespace mv::platform::gui;

// Each case shows one box under its own script. The icon, the button list and the default button
// all come out of the one type number: 36 gives Yes and No with Yes as default, and 36 + 256 gives
// the same box with No as default.
TEST(Boxes, QueuedAnswerIsReturnedAndTheBoxRecorded) {
  struct Case { int type; int answer; BoxIcon icon; std::vector<int> buttons; int def; };
  const Case cases[] = {
      {BUTTONOKAY | BOXICONASTERISK, BOXREPLYOKAY, BoxIcon::Information, {BOXREPLYOKAY}, BOXREPLYOKAY},
      {36, BOXREPLYYES, BoxIcon::Question, {BOXREPLYYES, BOXREPLYNO}, BOXREPLYYES},
      {36 + 256, BOXREPLYNO, BoxIcon::Question, {BOXREPLYYES, BOXREPLYNO}, BOXREPLYNO},
      {BUTTONRETRYCANCEL | BOXICONHAND, BOXREPLYRETRY, BoxIcon::Stop, {BOXREPLYRETRY, BOXREPLYCANCEL}, BOXREPLYRETRY},
      {48, BOXREPLYOKAY, BoxIcon::Exclamation, {BOXREPLYOKAY}, BOXREPLYOKAY},
  };
  for (const Case& c : cases) {
    // The script is made anew inside the loop, so shown() starts empty for each case and entry 0
    // is the box of this case.
    platform::gui::testing::BoxScript script;
    script.reply(c.answer);
    EXPECT_EQ(TEXTBOX(nullptr, "Abfrage", "Wirklich löschen?", c.type).SHOW(), c.answer) << c.type;
    ASSERT_EQ(script.shown().size(), 1u);
    const ShownRecord& r = script.shown()[0];
    EXPECT_EQ(r.caption, "Abfrage");
    EXPECT_EQ(r.text, QString::fromUtf8("Wirklich löschen?"));
    EXPECT_EQ(r.icon, c.icon) << c.type;
    EXPECT_EQ(r.buttons, c.buttons) << c.type;
    EXPECT_EQ(r.defaultButton, c.def) << c.type;
  }
}

TEST(Boxes, FixedKindsHaveTheirIconAndGermanDefaultCaption) {
  platform::gui::testing::BoxScript script;
  // One reply is queued for each of the three boxes below, because a box that finds nothing queued
  // counts as a failure.
  script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  // An empty caption makes the box take the German one of its kind, here "Warnung". The error box
  // below passes a caption of its own, "Druckerfehler", and that one is kept.
  WARNINGBOX(nullptr, "", "a").SHOW();
  INFOBOX(nullptr, "", "b").SHOW();
  ERRORBOX(nullptr, "Druckerfehler", "c").SHOW();
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[0].caption, "Warnung");
  EXPECT_EQ(script.shown()[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(script.shown()[1].caption, "Information");
  EXPECT_EQ(script.shown()[1].icon, BoxIcon::Information);
  EXPECT_EQ(script.shown()[2].caption, "Druckerfehler");
  EXPECT_EQ(script.shown()[2].icon, BoxIcon::Stop);
}

// Each case: what is queued, and the failure it must raise at once (the box answers Cancel or the
// escape reply, the common dialog nothing).
TEST(Boxes, UnexpectedOrMismatchedAnswersFailAtOnce) {
  // `how` names the case in the messages, `queue` sets the broker up, `reply` is what SHOW must
  // still return, and `failure` is a part of the expected message.
  struct Case { const char* how; std::function<void()> queue; int type; int reply; const char* failure; };
  const Case cases[] = {
      {"nothing queued", [] {}, 36, BOXREPLYCANCEL, "unexpected message box"},
      {"a button the box lacks", [] { DialogBroker::instance().queueReply(BOXREPLYRETRY); }, 36, BOXREPLYNO,
       "has no button Wiederholen"},
      {"a file for a box", [] { DialogBroker::instance().queueFiles({"x"}); }, 0, BOXREPLYCANCEL, "another kind"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> failures;
    DialogBroker::instance().clearTestMode();
    // The callback collects the messages instead of failing the test, so that their number and
    // wording can be checked.
    DialogBroker::instance().setTestMode([&](const std::string& m) { failures.push_back(m); });
    c.queue();
    EXPECT_EQ(TEXTBOX(nullptr, "Abfrage", "Weiter?", c.type).SHOW(), c.reply) << c.how;
    ASSERT_EQ(failures.size(), 1u) << c.how;
    // A substring is searched for, so the broker may put more into its message, such as the
    // caption, without breaking the test.
    EXPECT_NE(failures[0].find(c.failure), std::string::npos) << c.how << ": " << failures[0];
    DialogBroker::instance().clearTestMode();
  }
}

TEST(CommonDialogs, AnswersFromTheQueue) {
  platform::gui::testing::BoxScript script;
  // The answers are used up in the order they are queued: two files for the first SHOW of `open`,
  // the cancel for its second, then one path each for the save and the folder dialog. Moving a
  // SHOW below means moving its answer here.
  script.files({"/tmp/a.dbf", "/tmp/b.dbf"}).cancel().files({"/tmp/neu.rtf"}).files({"/tmp"});
  OPENDIALOG open(nullptr, "*.dbf");
  open.ALLOWMULTIPLE(true);
  open.SETFILTER("*.dbf;*.DBF", "Tabellen");
  ASSERT_TRUE(open.SHOW());
  EXPECT_EQ(open.FILENAMES().size(), 2);
  EXPECT_EQ(open.FILENAME(), "/tmp/a.dbf");
  EXPECT_FALSE(open.SHOW()) << "cancelled";
  // The same object was shown twice. The cancelled second run must not leave "/tmp/a.dbf" from the
  // first one behind.
  EXPECT_EQ(open.FILENAME(), "");
  SAVEASDIALOG save(nullptr);
  ASSERT_TRUE(save.SHOW());
  EXPECT_EQ(save.FILENAME(), "/tmp/neu.rtf");
  STANDARDFOLDERDIALOG folder(nullptr);
  ASSERT_TRUE(folder.SHOW());
  EXPECT_EQ(folder.FOLDERNAME(), "/tmp");
  // The cancelled dialog is recorded too. It is entry 1, which is why the save dialog is entry 2
  // and the folder dialog entry 3.
  ASSERT_EQ(script.shown().size(), 4u);
  EXPECT_EQ(script.shown()[0].caption, QString::fromUtf8("Öffnen"));
  EXPECT_EQ(script.shown()[2].caption, "Speichern unter");
  EXPECT_EQ(script.shown()[3].caption, "Ordner suchen");
}

TEST(CommonDialogs, FontChoiceReplacesTheStartValuesOnlyWhenConfirmed) {
  platform::gui::testing::BoxScript script;
  FONT chosen(FONTANY, 12, "Times New Roman");
  // The cancel is queued first, so the first SHOW must leave Arial in place and the second must
  // bring the chosen font, its 12 points and the colour. COLORRED has to read back as 255, 0, 0.
  script.cancel().font(FontChoice{chosen, COLOR(COLORRED)});
  STANDARDFONTDIALOG dlg(nullptr);
  dlg.FONT(FONT(FONTANY, 9, "Arial"));
  EXPECT_FALSE(dlg.SHOW());
  EXPECT_EQ(dlg.FONT().FONTNAME(), "Arial");
  EXPECT_TRUE(dlg.SHOW());
  EXPECT_EQ(dlg.FONT().FONTNAME(), "Times New Roman");
  EXPECT_EQ(dlg.FONT().PUNKTE(), 12);
  EXPECT_EQ(dlg.FONTCOLOR(), COLOR(255, 0, 0));
}

}  // namespace
}  // namespace mv::test
