// Fixture of the assessment tests: a school tree whose tables the table check run creates from their
// declarations, the runtime settings of start-up, the assessments' commands registered, helpers that
// write classes, pupils, statements and tick records through the declarations and read the tick table
// back, the print road recorded, and screenshots kept as test artefacts.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QMdiSubWindow>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "assessment/assessment_print.h"
#include "assessment/assessment_store.h"
#include "assessment/registration.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/all_declarations.h"
#include "datacheck/filecheck.h"
#include "platform/gui/controls.h"
#include "platform/runtime/strings.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_cache.h"
#include "tests/support/command_fixture.h"
#include "tests/support/list_choice.h"

namespace mv::testing {

using platform::Symbol;
using platform::Usual;

// A record of the tick table as read back.
struct SheetRecord {
  std::string barcode, surname, firstName, klasse, rid, rang;
  std::array<bool, 4> check{};
  bool deleted = false;
};

// One call of the print road.
struct PrintCall {
  std::string command;  // "BEURTEILUNG_DRUCK" or "BEURTEILUNG"
  std::string barcode;
  int mode = 0;
  friend bool operator==(const PrintCall&, const PrintCall&) = default;
};

inline std::vector<std::string> entries(const platform::gui::COMBOBOX& list) {
  std::vector<std::string> out;
  for (int i = 1; i <= list.ITEMCOUNT(); ++i) out.push_back(list.GETITEM(i).toStdString());
  return out;
}

class AssessmentTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    for (const char* sub : {"Formulare", "Formulierungen", "Report", "NKK"})
      std::filesystem::create_directories(folder_.path() / sub);
    SETGLOBAL(key::CFORMPFAD, folder_.withSep() + "Formulare/");
    SETGLOBAL(key::ADMIN, true);
    SETGLOBAL(key::BROWSERSCHRIFT, int64_t(10));
    FILECHECK();
    ASSERT_TRUE(std::filesystem::exists(data_ + "Beurteilung.dbf"));
    ASSERT_TRUE(std::filesystem::exists(data_ + "Beurteilung_S.dbf"));
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Sortierung", "2"));
    registerAssessmentCommands();
    provideAssessmentPrint({[this](WINSHELL*, const std::string& barcode, int mode) {
                              printed_.push_back({"BEURTEILUNG_DRUCK", barcode, mode});
                            },
                            [this](WINSHELL*, const std::string& barcode) {
                              printed_.push_back({"BEURTEILUNG", barcode, 0});
                            }});
  }
  void TearDown() override {
    provideAssessmentPrint({});
    setTickSaveHook({});
    platform::DBSERVER::closeAll();
    CommandTest::TearDown();
  }

  std::string sheetPath() const { return data_ + "Beurteilung_S.dbf"; }
  std::string cataloguePath() const { return data_ + "Beurteilung.dbf"; }

  void addClass(int64_t id, const std::string& name, const std::string& second, const std::string& art = "3",
                int64_t level = 5) {
    DBKLASSEN_VO t(Usual(data_ + "Klassen.dbf"));
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.ID_KLASSE(static_cast<int32_t>(id));
    t.KLASSE(name);
    t.ES_KLASSE(second);
    t.ART(art);
    t.STUFE(static_cast<int32_t>(level));
    t.CLOSE();
    HOLEKLASSEN();
  }

  void addPupil(const std::string& barcode, int64_t classId, const std::string& surname, const std::string& first,
                const std::string& sex = "m") {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"));
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.BARCODE(barcode);
    t.ID_KLASSE(static_cast<int32_t>(classId));
    t.ZUNAME_S(surname);
    t.VORNAME_S(first);
    t.GESCHLECHT(sex);
    t.CLOSE();
  }

  // A statement of the catalogue; true marks it deleted.
  void addStatement(const std::string& rid, const std::string& rang, const std::string& rubrik, const std::string& text,
                    bool deleted = false) {
    DBBEURTEILUNG_VO t{Usual(cataloguePath())};
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.R_ID(rid);
    t.RANG(rang);
    t.RUBRIK(rubrik);
    t.RTEXT(text);
    if (deleted) {
      ASSERT_TRUE(t.DELETE());
    }
    t.CLOSE();
  }

  // A tick record as a save writes it.
  void addTick(const std::string& barcode, const std::string& rid, const std::string& rang, std::array<bool, 4> check,
               const std::string& klasse = "5a") {
    DBBEURTEILUNG_S_VO t{Usual(sheetPath())};
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.BARCODE(barcode);
    t.KLASSE(klasse);
    t.R_ID(rid);
    t.RANG(rang);
    t.CHECK1(check[0]);
    t.CHECK2(check[1]);
    t.CHECK3(check[2]);
    t.CHECK4(check[3]);
    t.CLOSE();
  }

  // Every record of the tick table in record order (deleted ones too, marked).
  std::vector<SheetRecord> sheet() const {
    platform::setDeletedHidden(false);
    std::vector<SheetRecord> out;
    {
      DBBEURTEILUNG_S_VO t(Usual(sheetPath()), Usual(true), Usual(true));
      EXPECT_TRUE(t.USED());
      t.SETORDER(0);
      for (t.GOTOP(); t.USED() && !t.EOF(); t.SKIP())
        out.push_back({platform::RTRIM(t.BARCODE()), platform::RTRIM(t.ZUNAME_S()), platform::RTRIM(t.VORNAME_S()),
                       platform::RTRIM(t.KLASSE()), t.R_ID(), t.RANG(), {t.CHECK1(), t.CHECK2(), t.CHECK3(), t.CHECK4()},
                       t.DELETED()});
    }
    platform::setDeletedHidden(true);
    return out;
  }
  // The live records of one pupil.
  std::vector<SheetRecord> sheetOf(const std::string& barcode) const {
    std::vector<SheetRecord> out;
    for (const SheetRecord& r : sheet())
      if (!r.deleted && r.barcode == barcode) out.push_back(r);
    return out;
  }
  // The ticks of a pupil's live records as "rid/rang:++-+" lines ("x" ticked, "." not).
  std::vector<std::string> ticksOf(const std::string& barcode) const {
    std::vector<std::string> out;
    for (const SheetRecord& r : sheetOf(barcode)) out.push_back(tickLine(r.rid, r.rang, r.check));
    return out;
  }
  static std::string tickLine(const std::string& rid, const std::string& rang, const std::array<bool, 4>& check) {
    std::string line = rid + "/" + rang + ":";
    for (bool c : check) line += c ? 'x' : '.';
    return line;
  }

  void allowDesigner(const char* value) const {
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "AllowDesigner", value));
  }

  // Keeps a picture of the widget as a test artefact.
  static void screenshot(QWidget* widget, const char* file) {
    ASSERT_NE(widget, nullptr);
    const QImage image = widget->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const std::filesystem::path path = artefactFolder() / file;
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()))) << path;
  }

  std::vector<PrintCall> printed_;
};

}  // namespace mv::testing
