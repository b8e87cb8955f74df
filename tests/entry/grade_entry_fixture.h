// Fixture of the grade-entry, text-page and pupil-record tests: a school with whole grades "1" to "6",
// class "7a" (level 7, whole grades) with the subjects D (slot 1, NOTE03) and M (slot 2, NOTE04),
// three pupils, and the entry window opened on it. The grid's open columns are then 1 Zuname,
// 2 Vorname, 3 Verh (NOTE01), 4 Mit (NOTE02), 5 D (NOTE03), 6 M (NOTE04).
#pragma once

#include <QDir>
#include <QImage>
#include <QMdiSubWindow>

#include "entry_fixture.h"
#include "platform/gui/testing.h"

namespace mv::testing {

class GradeEntryTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    activePeriod();
    addWholeGrades();
    addClass(1, "7a", 10, 7);
    addSubjects(10, 7, {{"D", 1, 1}, {"M", 2, 2}});
    addPupil(1, "Adler", "Max", "m", 0, {{"NOTE03", "3"}});
    addPupil(1, "Berg", "Eva", "w");
    addPupil(1, "Czerny", "Ida", "w");
    SETGLOBAL(key::ADMIN, false);
    standIn("DLGSTART");
    shell_ = std::make_unique<WINSHELL>(ShellMode::User);
  }
  void TearDown() override {
    textPageServices() = {};
    shell_.reset();
    EntryTest::TearDown();
  }

  DTAZEUGNIS* openWindow() {
    DTAZEUGNIS* w = open(*shell_);
    EXPECT_NE(w, nullptr);
    return w;
  }
  platform::gui::BBROWSER& grid(DTAZEUGNIS& w) { return w.page1().BROWSER(); }
  // The pupils' record numbers in the grid's order.
  int64_t recnoOf(const std::string& surname) {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"), Usual(true), Usual(true));
    for (t.GOTOP(); !t.EOF(); t.SKIP())
      if (platform::RTRIM(t.ZUNAME_S()) == surname) return t.RECNO();
    return 0;
  }
  // A field of a pupil as the file holds it now (trailing blanks cut).
  std::string stored(int64_t recno, const std::string& field) {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"), Usual(true), Usual(true));
    t.GOTO(recno);
    const Usual v = t.FIELDGET(field);
    return v.isString() ? platform::RTRIM(v.asString()) : std::string();
  }
  // The grade typed into the open editor and taken (as Enter does); true when it was stored.
  static bool type(platform::gui::BBROWSER& g, const std::string& text) {
    if (!g.EDITCONTROL()) return false;
    g.EDITCONTROL()->TEXTVALUE(QString::fromStdString(text));
    return g.EDITCLOSE();
  }
  // A text of "Verbal.dbf".
  void addText(const std::string& barcode, int64_t subjectId, const std::string& inhalt, const std::string& note = "",
               const std::string& niveau = "", int64_t fachNr = 0) {
    DBGESAMTVERBAL_VO t(Usual(data_ + "Verbal.dbf"));
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    ASSERT_TRUE(t.FIELDPUT("BARCODE", Usual(barcode)));
    ASSERT_TRUE(t.FIELDPUT("ID_FACH", Usual(subjectId)));
    ASSERT_TRUE(t.FIELDPUT("FACH_NR", Usual(fachNr)));
    ASSERT_TRUE(t.FIELDPUT("INHALT", Usual(inhalt)));
    ASSERT_TRUE(t.FIELDPUT("NOTE", Usual(note)));
    ASSERT_TRUE(t.FIELDPUT("NIVEAU", Usual(niveau)));
    t.CLOSE();
  }
  // The texts of "Verbal.dbf" not marked deleted, as "barcode/subject" (barcode trimmed).
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    DBGESAMTVERBAL_VO t(Usual(data_ + "Verbal.dbf"), Usual(true), Usual(true));
    for (t.GOTOP(); !t.EOF(); t.SKIP())
      out.push_back(platform::RTRIM(t.FIELDGET("BARCODE").asString()) + "/" +
                    std::to_string(t.FIELDGET("ID_FACH").asInteger()));
    return out;
  }
  static QWidget* frameOf(DTAZEUGNIS& w) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w.widget()->parentWidget());
    return sub ? static_cast<QWidget*>(sub) : w.widget();
  }
  static void screenshot(DTAZEUGNIS& w, const char* file) {
    frameOf(w)->resize(900, 560);
    platform::gui::APP::pumpPendingEvents();
    const QImage image = frameOf(w)->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir::current().absoluteFilePath(file)));
  }

  std::unique_ptr<WINSHELL> shell_;
};

// A second workstation's hold on a pupil record: its own server on the pupil table, the record locked.
class OtherWorkstation {
 public:
  explicit OtherWorkstation(const std::string& data) : pupils_(Usual(data + "Schueler.dbf"), Usual(true), Usual(false)) {}
  bool lock(int64_t recno) {
    pupils_.GOTO(recno);
    return pupils_.RLOCK(recno);
  }
  void unlock() { pupils_.UNLOCK(); }

 private:
  DBSCHUELER_VO pupils_;
};

}  // namespace mv::testing
