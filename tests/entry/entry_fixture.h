// Fixture of the report-card entry tests: a school tree (school root with "Merovista.ini" and the data
// folder) whose tables the structure check creates from their declarations, the runtime settings of
// start-up, the entry's commands registered, and helpers that write classes, pupils, canon subjects
// and grade words through the declarations; the entry window opened as the shell opens it.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImage>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "data/all_declarations.h"
#include "datacheck/filecheck.h"
#include "entry/registration.h"
#include "entry/window/dtazeugnis.h"
#include "platform/gui/app.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/testing.h"
#include "platform/runtime/strings.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_cache.h"
#include "tests/support/command_fixture.h"
#include "tests/support/list_choice.h"

namespace mv::testing {

using platform::Symbol;
using platform::Usual;

// What a canon record holds for the grade columns.
struct Subject {
  const char* kurz;
  int noteNr;
  int fachNr;
  const char* typ = "N";
  bool auswahl = true;
  const char* bezeich = nullptr;  // the short name when not given
};

class EntryTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    registerEntryCommands();
    for (const char* sub : {"Formulare", "Formulierungen", "Report"})
      std::filesystem::create_directories(folder_.path() / sub);
    SETGLOBAL(key::CFORMPFAD, folder_.withSep() + "Formulare/");
    SETGLOBAL(key::CREPPFAD, folder_.withSep() + "Report/");
    SETGLOBAL(key::ADMIN, true);
    FILECHECK();
    ASSERT_TRUE(std::filesystem::exists(data_ + "Schueler.dbf"));
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Zeitabschnitt", "2025_26_1. Halbjahr"));
  }
  void TearDown() override {
    entryButtons() = {};
    platform::DBSERVER::closeAll();
    CommandTest::TearDown();
  }

  void addClass(int64_t id, const std::string& name, int64_t track, int64_t level, const std::string& art = "1",
                const std::string& gradeType = "Ganze Noten") {
    DBKLASSEN_VO t(Usual(data_ + "Klassen.dbf"));
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.ID_KLASSE(static_cast<int32_t>(id));
    t.KLASSE(name);
    t.ES_KLASSE(name);
    t.ID_BILD(static_cast<int32_t>(track));
    t.STUFE(static_cast<int32_t>(level));
    t.ART(art);
    t.NOTENTYP(gradeType);
    t.CLOSE();
    HOLEKLASSEN();
  }
  // The class's NOTENTYP as the class table now holds it.
  std::string gradeTypeOf(int64_t id) {
    DBKLASSEN_VO t(Usual(data_ + "Klassen.dbf"), Usual(true), Usual(true));
    for (t.GOTOP(); !t.EOF(); t.SKIP())
      if (t.ID_KLASSE() == id) return platform::RTRIM(t.NOTENTYP());
    return "?";
  }

  // A pupil with grades by field ("NOTE03" -> "2").
  void addPupil(int64_t classId, const std::string& surname, const std::string& first, const std::string& sex = "m",
                int gms = 0, const std::map<std::string, std::string>& grades = {}) {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"));
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.BARCODE(platform::STRZERO(Usual(++barcodes_), 7));
    t.ID_KLASSE(static_cast<int32_t>(classId));
    t.ZUNAME_S(surname);
    t.VORNAME_S(first);
    t.GESCHLECHT(sex);
    t.GMS_ELT_N(gms);
    for (const auto& [field, grade] : grades) ASSERT_TRUE(t.FIELDPUT(field, Usual(grade)));
    t.CLOSE();
  }

  void addSubjects(int64_t track, int64_t level, const std::vector<Subject>& subjects) {
    DBFAECHERKANON_VO t(Usual(data_ + "FaecherKanon.dbf"));
    ASSERT_TRUE(t.USED());
    for (const Subject& s : subjects) {
      ASSERT_TRUE(t.APPEND());
      t.ID_FACH(static_cast<int32_t>(++subjectIds_));
      t.ID_BILD(static_cast<int32_t>(track));
      t.STUFE(static_cast<int32_t>(level));
      t.KURZ(s.kurz);
      t.BEZEICH(s.bezeich ? s.bezeich : s.kurz);
      t.TYP(s.typ);
      t.AUSWAHL(s.auswahl);
      t.NOTE_NR(s.noteNr);
      t.FACH_NR(s.fachNr);
    }
    t.CLOSE();
  }

  // Grade words of a type letter: {note, value} in record order.
  void addGradeWords(const std::string& letter, const std::vector<std::pair<std::string, double>>& words) {
    DBNOTENWORTE_VO t(Usual(data_ + "NotenWorte.dbf"));
    ASSERT_TRUE(t.USED());
    int nr = 0;
    for (const auto& [note, value] : words) {
      ASSERT_TRUE(t.APPEND());
      t.NR(Usual(static_cast<int64_t>(++nr)));
      t.NOTE(Usual(note));
      t.NOTENTYP(Usual(letter));
      t.NOTENWERT(Usual(value));
      t.NOTENWORT(Usual(note));
    }
    t.CLOSE();
  }
  void addWholeGrades() {
    addGradeWords("G", {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}});
    addGradeWords("I", {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}});
  }

  // Opens the entry window as the start window's first choice does (the command ZEUGNIS), keeping it.
  DTAZEUGNIS* open(WINSHELL& shell) {
    window_ = nullptr;
    CommandRegistry::instance().registerWindowClass("DTAZEUGNIS", [this](WINSHELL& owner, const Usual&) {
      auto w = std::make_unique<DTAZEUGNIS>(&owner);
      window_ = w.get();
      return w;
    });
    shell.SHOW();
    EXPECT_EQ(shell.dispatch("ZEUGNIS"), DispatchResult::Command);
    return window_;
  }

  // The open columns' captions and fields.
  static std::vector<std::string> captions(platform::gui::BBROWSER& grid) {
    std::vector<std::string> out;
    for (platform::gui::BDATACOLUMN* c : grid.COLUMNOPENLIST()) out.push_back(c->CAPTION().toStdString());
    return out;
  }
  static std::vector<std::string> surnames(platform::gui::BBROWSER& grid) {
    std::vector<std::string> out;
    for (size_t row = 0; row < grid.shownRecords().size(); ++row)
      out.push_back(platform::RTRIM(grid.cellText(static_cast<int>(row), 1).toStdString()));
    return out;
  }

  // An active report period, so that the entry command opens.
  void activePeriod() {
    DBZEITABSCHNITT_VO t(Usual(folder_.withSep() + "Zeitabschnitt.dbf"));
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.AKTIV(true);
    t.CLOSE();
  }

  DTAZEUGNIS* window_ = nullptr;
  int64_t barcodes_ = 0;
  int64_t subjectIds_ = 0;
};

}  // namespace mv::testing
