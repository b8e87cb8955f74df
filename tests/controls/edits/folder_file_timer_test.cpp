// Folder, search, file and timer edits, and the dialog that places every kind by class (screenshot).
#include <QElapsedTimer>
#include <QTime>
#include <cmath>
#include <filesystem>

#include "controls/edits/filesle.h"
#include "controls/edits/foldersle.h"
#include "platform/gui/testing.h"
#include "tests/controls/edits/edit_testing.h"

namespace mv::test {
namespace {

using platform::Usual;
using Script = gui::testing::BoxScript;

class FolderFileTimer : public EditTest {};

TEST_F(FolderFileTimer, FolderChooserStartsAtTheFieldsFolder) {
  // The expected root comes from the process's current path, so the first case holds whatever
  // drive or system the test runs on.
  const QString root = QString::fromStdString(std::filesystem::current_path().root_path().string());
  struct Case { const char* text; QString start; bool choose; const char* after; };
  const Case cases[] = {
      {"", root, true, "/srv/schule"},               // empty: the root of the current drive
      {"/srv/daten", "/srv/daten", true, "/srv/schule"},
      {"/srv/daten", "/srv/daten", false, "/srv/daten"},  // cancelled: nothing changes
  };
  for (const Case& c : cases) {
    EditDialog dlg;
    PBFOLDERSLE& folder = dlg.ORDNER();
    folder.TEXTVALUE(QString::fromUtf8(c.text));
    Script script;
    // The answer is queued before the click, because the chooser asks for it while the click and
    // the pump are being handled.
    if (c.choose) {
      script.files({"/srv/schule"});
    } else {
      script.cancel();
    }
    click(folder.PB()->widget());
    pump();
    // This has to stop the test on failure, because the lines below read the first record.
    ASSERT_EQ(script.shown().size(), 1u) << c.text;
    EXPECT_EQ(script.shown()[0].kind, gui::ShownKind::Folder);
    EXPECT_EQ(script.shown()[0].caption, "Enter Folder");
    EXPECT_EQ(script.shown()[0].directory, c.start) << c.text;
    EXPECT_EQ(folder.TEXTVALUE(), QString::fromUtf8(c.after)) << c.text;
    // A chosen folder becomes the next starting point. After a cancel the start stays what the
    // text gave, /srv/daten in the third case.
    EXPECT_EQ(folder.INITIALDIRECTORY(), c.choose ? QStringLiteral("/srv/schule") : c.start);
  }
}

TEST_F(FolderFileTimer, ReadOnlyFolderOpensNoChooserAndWritesNothing) {
  EditDialog dlg;
  PBFOLDERSLE& folder = dlg.ORDNER();
  folder.TEXTVALUE("/srv/daten");
  folder.READONLY(true);
  Script script;  // any chooser would be reported as unexpected
  // Both ways in are tried, the user's double-click and the direct call, since the disabled button
  // covers neither.
  doubleClick(folder.lineEdit());
  folder.SHOWFOLDERDIALOG();
  pump();
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(folder.TEXTVALUE(), "/srv/daten");
  EXPECT_FALSE(folder.PB()->ISENABLED());
}

// A window that searches with the text of its search field.
class SearchingDialog : public EditDialog, public SearchOwner {
 public:
  // The edit's address is kept with the text, so the test can tell that the owner was handed the
  // very field that was used.
  void SLESEARCH(SEARCHSLE& edit, const QString& text) override { searches.push_back({&edit, text}); }
  std::vector<std::pair<SEARCHSLE*, QString>> searches;
};

TEST_F(FolderFileTimer, SearchFieldAsksItsOwner) {
  SearchingDialog dlg;
  SEARCHSLE& search = dlg.SUCHE();
  search.TEXTVALUE("Müller");
  click(search.PB()->widget());
  pump();
  ASSERT_EQ(dlg.searches.size(), 1u);
  EXPECT_EQ(dlg.searches[0].first, &search);
  EXPECT_EQ(dlg.searches[0].second, QString::fromUtf8("Müller"));
  // No pump follows, so the search has to run while the event is handled. The helper sends a plain
  // click before the double-click, and the count still rises by one only, from 1 to 2.
  doubleClick(search.lineEdit());
  EXPECT_EQ(dlg.searches.size(), 2u) << "a double-click searches too";
  search.READONLY(true);
  doubleClick(search.lineEdit());
  EXPECT_EQ(dlg.searches.size(), 2u) << "read-only: no search";
  // Such an owner cannot answer, so the double-click must pass without effect and leave the text
  // empty.
  EditDialog plain;  // an owner without SLESEARCH
  doubleClick(plain.SUCHE().lineEdit());
  EXPECT_EQ(plain.SUCHE().TEXTVALUE(), "") << "a plain edit";
}

TEST_F(FolderFileTimer, FileDialogFollowsTheFieldsSettings) {
  struct Case {
    const char* text;
    int type;
    const char* filter;
    const char* description;
    const char* folder;
    const char* title;
    gui::ShownKind kind;
    QStringList filters;
    const char* directory;
    const char* caption;
  };
  // With no title the caption follows the type, "Öffnen" for 1 and "Speichern unter" for 2.
  // Description and pattern are joined, so "Zeugnisformulare" and "*.crd" give "Zeugnisformulare
  // (*.crd)". In the third row a folder is set, yet the directory stays empty because the field
  // has text.
  const Case cases[] = {
      {"", 1, nullptr, nullptr, "", "", gui::ShownKind::OpenFile, {"All Files (*.*)"}, "", "Öffnen"},
      {"", 1, "*.crd", "Zeugnisformulare", "/srv/formulare", "Formular wählen", gui::ShownKind::OpenFile,
       {"Zeugnisformulare (*.crd)"}, "/srv/formulare", "Formular wählen"},
      {"/srv/alt.crd", 1, nullptr, nullptr, "/srv/formulare", "", gui::ShownKind::OpenFile, {"All Files (*.*)"}, "",
       "Öffnen"},  // text in the field: the dialog starts from it, not from the folder
      {"", 2, nullptr, nullptr, "", "", gui::ShownKind::SaveFile, {"All Files (*.*)"}, "", "Speichern unter"},
  };
  for (const Case& c : cases) {
    EditDialog dlg;
    PBFILESLE& file = dlg.DATEI();
    file.TEXTVALUE(QString::fromUtf8(c.text));
    file.DIALOGTYPE(c.type);
    // A null filter or description leaves its setter uncalled, so those rows check the edit's own
    // default, "All Files (*.*)".
    if (c.filter) file.FILTER(Usual(c.filter));
    if (c.description) file.FILTERDESCRIPTION(Usual(c.description));
    file.INITIALDIRECTORY(QString::fromUtf8(c.folder));
    file.TITLE(QString::fromUtf8(c.title));
    Script script;
    script.files({"/srv/formulare/Zeugnis 4.crd"});
    click(file.PB()->widget());
    pump();
    ASSERT_EQ(script.shown().size(), 1u) << c.text;
    const gui::ShownRecord& shown = script.shown()[0];
    EXPECT_EQ(shown.kind, c.kind);
    EXPECT_EQ(shown.filters, c.filters);
    EXPECT_EQ(shown.directory, QString::fromUtf8(c.directory));
    EXPECT_EQ(shown.text, QString::fromUtf8(c.text)) << "the initial file";
    EXPECT_EQ(shown.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(file.TEXTVALUE(), "/srv/formulare/Zeugnis 4.crd") << "the full path";
    EXPECT_TRUE(file.MODIFIED());
  }
  // The rows above all choose a file with the button. This part takes the other way in, a
  // double-click, and the other way out, a cancel.
  EditDialog dlg;
  PBFILESLE& file = dlg.DATEI();
  file.TEXTVALUE("/srv/alt.crd");
  Script script;
  script.cancel();
  doubleClick(file.lineEdit());
  pump();
  EXPECT_EQ(script.shown().size(), 1u) << "a double-click opens the dialog as the button does";
  EXPECT_EQ(file.TEXTVALUE(), "/srv/alt.crd") << "cancelled: nothing changes";
}

// A clock the test sets: monotonic seconds and a time of day that may pass midnight.
class TestClock : public TimerClock {
 public:
  double monotonicSeconds() const override { return seconds; }
  // The time of day is derived from the same seconds as the monotonic reading, so one advance
  // moves both. The remainder wraps it at midnight: 86402 seconds become 2, which is 00:00:02.
  QTime timeOfDay() const override { return QTime(0, 0).addSecs(int(std::fmod(dayStart + seconds, 86400.0))); }
  void advance(double s) { seconds += s; }
  // The clock does not start at 0, so a timer that forgot to subtract its start would show 1000 or
  // more.
  double seconds = 1000;
  double dayStart = 0;
};

// A window with one timer edit.
class TimerDialog : public gui::DIALOGWINDOW {
 public:
  // The base class creates the control from the resource, and the member clock is initialised
  // before this body runs, so both exist when they are joined.
  TimerDialog() : DIALOGWINDOW(nullptr, resource(), false) { edit().setClock(clock); }
  static const gui::DialogResource& resource() {
    static const gui::DialogResource d = [] {
      gui::DialogResource r;
      r.name = "dlgTimer";
      r.controls = {entryOf<TIMERSLE>(10, "UHR")};
      return r;
    }();
    return d;
  }
  TIMERSLE& edit() { return *controlAs<TIMERSLE>(10); }
  // The test advances the same clock object that the edit was given.
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
};

TEST_F(FolderFileTimer, TimerStylesOnAnInjectedClock) {
  // The clock moves on by the step's seconds first; then the action runs and the value is
  // compared.
  struct Step { double advance; const char* action; Usual want; };
  struct Case { int style; double dayStart; std::vector<Step> steps; };
  // Style 1 counts whole seconds and drops the fraction of each run: 3.4 gives 3, the 10 seconds
  // stopped add nothing, and 2.7 more give 3 + 2 = 5, not 6. Style 2 counts full minutes, so 59
  // seconds are still 0. Style 3 gives minutes with a fraction, 45 / 60 = 0.75. Style 0 shows the
  // time of day. In the second row the time of day falls from 86390 to 10, yet the reading must be
  // 20.
  const Case cases[] = {
      {1, 0, {{0, "start", Usual(0)}, {3.4, "read", Usual(3)}, {0, "stop", Usual(3)}, {10, "start", Usual(3)},
              {2.7, "read", Usual(5)}}},  // runs add up; the time stopped does not count
      {1, 86390, {{0, "start", Usual(0)}, {20, "read", Usual(20)}}},  // across midnight
      {2, 0, {{0, "start", Usual(0)}, {59, "read", Usual(0)}, {1, "read", Usual(1)}}},
      {3, 0, {{0, "start", Usual(0.0)}, {30, "read", Usual(0.5)}, {15, "read", Usual(0.75)}}},
      {0, 86398, {{0, "start", Usual("23:59:58")}, {4, "read", Usual("00:00:02")}}},
  };
  for (const Case& c : cases) {
    TimerDialog dlg;
    // The clock adds its 1000 seconds to dayStart, so they are taken off here. For 86398 this
    // stores 85398, and the first reading is 23:59:58 again.
    dlg.clock->dayStart = c.dayStart - dlg.clock->seconds;
    TIMERSLE& timer = dlg.edit();
    timer.STYLE(c.style);
    for (const Step& s : c.steps) {
      dlg.clock->advance(s.advance);
      const std::string action = s.action;
      if (action == "start") timer.START();
      if (action == "stop") timer.STOP();
      // The reading is asked for directly, so these cases do not wait for a timer event.
      if (action == "read") timer.SLETIMER();
      EXPECT_TRUE(exactEquals(timer.VALUE(), s.want))
          << "style " << c.style << " " << action << " after " << dlg.clock->seconds << ": "
          << platform::VALTYPE(timer.VALUE()) << " " << timer.TEXTVALUE().toStdString();
    }
  }
  TimerDialog dlg;
  TIMERSLE& timer = dlg.edit();
  timer.START();
  dlg.clock->advance(7);
  timer.START();  // already running: no new start
  timer.SLETIMER();
  EXPECT_TRUE(exactEquals(timer.VALUE(), Usual(7)));
  // RESET both stops the timer and clears the value, so the STOP further down has no run left to
  // add.
  timer.RESET();
  EXPECT_FALSE(timer.running());
  EXPECT_TRUE(exactEquals(timer.VALUE(), Usual(0)));
  EXPECT_EQ(timer.TEXTVALUE(), "0");
  timer.STOP();  // stopped: nothing happens
  EXPECT_TRUE(exactEquals(timer.VALUE(), Usual(0)));
}

TEST_F(FolderFileTimer, TimerTicksOnItsOwn) {
  TimerDialog dlg;
  TIMERSLE& timer = dlg.edit();
  timer.INTERVAL(5);
  timer.START();
  // The test's clock stands still after this, so however many ticks arrive, the reading settles at
  // 9 and cannot run past it.
  dlg.clock->advance(9);
  // This one measures real time. It ends the wait after 5000 ms if no tick comes, while the pump
  // in the loop delivers the timer events.
  QElapsedTimer wait;
  wait.start();
  while (!exactEquals(timer.VALUE(), Usual(9)) && wait.elapsed() < 5000) pump();
  EXPECT_TRUE(exactEquals(timer.VALUE(), Usual(9))) << "the timer event writes the reading";
  // Destroying the edit must also stop a timer that is still running.
  timer.DESTROY();
  EXPECT_FALSE(timer.running());
}

TEST_F(FolderFileTimer, DialogPlacesEveryKindOfEditByClass) {
  EditDialog dlg;
  // The cast gives null for a control of another class, so this checks that the dialog built the
  // edit's own class under the id and not a plain field.
  EXPECT_NE(dynamic_cast<DATESLE*>(dlg.controlById(11)), nullptr);
  EXPECT_NE(dynamic_cast<PBFILESLE*>(dlg.controlById(13)), nullptr);
  EXPECT_NE(dynamic_cast<RIGHTSLE*>(dlg.controlById(15)), nullptr);
  EXPECT_NE(dynamic_cast<PBINLINECALCSLE*>(dlg.controlById(17)), nullptr);
  EXPECT_NE(dynamic_cast<PBFOLDERSLE*>(dlg.controlById(19)), nullptr);
  EXPECT_NE(dynamic_cast<SEARCHSLE*>(dlg.controlById(21)), nullptr);
  dlg.DATUM().VALUE(Usual(platform::Date::fromYmd(2025, 1, 31)));
  dlg.DATEI().TEXTVALUE("/srv/schule/Formulare/Zeugnis 4.crd");
  // The picture is set before the value, because it shapes the text. It is ten characters wide and
  // 1,234.50 takes eight, so two blanks lead. Its comma and point are the separators set by the
  // fixture.
  dlg.BETRAG().FIELDSPEC(gui::FIELDSPEC("BETRAG", 'N', 10, 2, "999,999.99"));
  dlg.BETRAG().VALUE(Usual(1234.5));
  dlg.RECHNER().FIELDSPEC(gui::FIELDSPEC("RECHNER", 'N', 10, 2, "999,999.99"));
  dlg.RECHNER().VALUE(Usual(17.0));
  dlg.ORDNER().TEXTVALUE("/srv/schule");
  dlg.SUCHE().TEXTVALUE("Müller");
  // Pending events are handled first, so the screenshot shows the filled fields.
  pump();
  EXPECT_EQ(dlg.DATUM().TEXTVALUE(), "31.01.2025");
  EXPECT_EQ(dlg.BETRAG().TEXTVALUE(), "  1,234.50");
  screenshot(dlg.widget(), "edits-dialog.png");
}

}  // namespace
}  // namespace mv::test
