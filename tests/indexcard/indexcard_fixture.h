// Fixture of the grade index card tests: a school tree (school root with "Merovista.ini", data folder,
// "NKK" folder) whose tables the structure check creates from their declarations, the runtime
// settings of start-up, the index card's commands registered, and helpers that write classes, pupils,
// report periods, card subjects and card grade records through the declarations and read the card's
// grade records back.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "platform/gui/controls.h"
#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "datacheck/filecheck.h"
#include "datacheck/structure_check.h"
#include "indexcard/registration.h"
#include "platform/runtime/strings.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_cache.h"
#include "tests/support/command_fixture.h"
#include "tests/support/list_choice.h"

namespace mv::testing {

using platform::Date;
using platform::Symbol;
using platform::Usual;

inline Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

// A grade record of the card as read back.
struct CardRecord {
  std::string barcode;
  std::string period;
  Date date;
  bool yearEnd = false;
  int64_t track = 0;
  std::string klasse;
  double schnitt = 0;
  std::array<std::string, 50> notes;
  bool deleted = false;
};

class IndexCardTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    nkk_ = folder_.withSep() + "NKK/";
    std::filesystem::create_directories(nkk_);
    registerIndexCardCommands();
    // Every table of the school, as the table check run at start-up leaves them.
    for (const char* sub : {"Formulare", "Formulierungen", "Report"})
      std::filesystem::create_directories(folder_.path() / sub);
    SETGLOBAL(key::CFORMPFAD, folder_.withSep() + "Formulare/");
    SETGLOBAL(key::CREPPFAD, folder_.withSep() + "Report/");
    SETGLOBAL(key::ADMIN, true);
    FILECHECK();
    for (const char* table : {"NKK_Schueler.dbf", "NKK_Faecher.dbf", "NKK_Noten.dbf"})
      ASSERT_TRUE(std::filesystem::exists(nkk_ + table)) << table;
    ASSERT_TRUE(std::filesystem::exists(data_ + "Schueler.dbf"));
    ASSERT_TRUE(std::filesystem::exists(root("Zeitabschnitt.dbf")));
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Sortierung", "2"));
  }
  void TearDown() override {
    platform::DBSERVER::closeAll();
    CommandTest::TearDown();
  }

  std::string root(const std::string& file) const { return folder_.withSep() + file; }
  std::string nkk(const std::string& file) const { return nkk_ + file; }

  static void check(const std::string& path, const char* declaration) {
    DBCHECK(path, Symbol(declaration));
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
  }

  void addClass(int64_t id, const std::string& name, int64_t track, int64_t level = 7, Date date = ymd(2020, 2, 1),
                const std::string& art = "3") {
    DBKLASSEN_VO t(Usual(data_ + "Klassen.dbf"));
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.ID_KLASSE(static_cast<int32_t>(id));
    t.KLASSE(name);
    t.ES_KLASSE(name);
    t.ID_BILD(static_cast<int32_t>(track));
    t.STUFE(static_cast<int32_t>(level));
    t.ART(art);
    t.Z_DATUM(date);
    t.CLOSE();
    HOLEKLASSEN();
  }

  // A pupil with grades by slot (1 .. 50) and an average.
  void addPupil(const std::string& barcode, int64_t classId, const std::string& surname, const std::string& first,
                std::map<int, std::string> grades = {}, double schnitt = 0, const std::string& sex = "m",
                Date born = ymd(2010, 3, 4)) {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"));
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.BARCODE(barcode);
    t.ID_KLASSE(static_cast<int32_t>(classId));
    t.ZUNAME_S(surname);
    t.VORNAME_S(first);
    t.GESCHLECHT(sex);
    t.GEB_DATUM(born);
    t.SCHNITT(schnitt);
    const int first01 = t.FIELDPOS("NOTE01");
    for (const auto& [slot, grade] : grades) ASSERT_TRUE(t.FIELDPUT(first01 + slot - 1, Usual(grade)));
    t.CLOSE();
  }

  // Replaces the pupil's grades (slot → text) and class.
  void changePupil(const std::string& barcode, int64_t classId, std::map<int, std::string> grades) {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"));
    ASSERT_TRUE(t.USED());
    for (t.GOTOP(); !t.EOF(); t.SKIP()) {
      if (platform::ALLTRIM(t.BARCODE()) != barcode) continue;
      t.ID_KLASSE(static_cast<int32_t>(classId));
      const int first01 = t.FIELDPOS("NOTE01");
      for (const auto& [slot, grade] : grades) ASSERT_TRUE(t.FIELDPUT(first01 + slot - 1, Usual(grade)));
    }
    t.CLOSE();
  }

  // Makes the period with that PFAD the only active one (added when missing).
  void activate(const std::string& pfad) {
    DBZEITABSCHNITT_VO t(Usual(root("Zeitabschnitt.dbf")));
    ASSERT_TRUE(t.USED());
    bool found = false;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) {
      const bool it = platform::ALLTRIM(t.PFAD()) == pfad;
      found = found || it;
      t.AKTIV(it);
    }
    if (!found) {
      ASSERT_TRUE(t.APPEND());
      t.PFAD(pfad);
      t.ABSCHNITT(pfad);
      t.AKTIV(true);
    }
    t.CLOSE();
  }

  void addSubject(int64_t track, const std::string& kurz, int noteNr, int fachNr, bool neu,
                  const std::string& name = "") {
    DBNKK_FAECHER_VO t(Usual(nkk("NKK_Faecher.dbf")));
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.ID_BILD(static_cast<int32_t>(track));
    t.KURZ(kurz);
    t.BEZEICH(name.empty() ? kurz : name);
    t.NOTE_NR(noteNr);
    t.FACH_NR(fachNr);
    t.BILD_NEU(neu);
    t.CLOSE();
  }

  // A card grade record as a transfer writes it.
  void addCardRecord(const std::string& barcode, int64_t track, const std::string& period, Date date,
                     const std::string& klasse, std::map<int, std::string> grades = {}) {
    DBNKK_NOTEN_VO t(Usual(nkk("NKK_Noten.dbf")));
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    t.BARCODE(barcode);
    t.ID_BILD(static_cast<int32_t>(track));
    t.ZEITABSCHN(period);
    t.DATUM(date);
    t.KLASSE(klasse);
    const int first01 = t.FIELDPOS("NOTE01");
    for (const auto& [slot, grade] : grades) ASSERT_TRUE(t.FIELDPUT(first01 + slot - 1, Usual(grade)));
    t.CLOSE();
  }

  // Every record of the card's grade table in record order, deleted ones included.
  std::vector<CardRecord> cardRecords() {
    platform::setDeletedHidden(false);
    std::vector<CardRecord> out;
    {
      DBNKK_NOTEN_VO t(Usual(nkk("NKK_Noten.dbf")), Usual(true), Usual(true));
      EXPECT_TRUE(t.USED());
      t.SETORDER(0);
      for (t.GOTOP(); !t.EOF(); t.SKIP()) {
        CardRecord r{t.BARCODE(), t.ZEITABSCHN(), t.DATUM(), t.JAHRESZEUG(), t.ID_BILD(), t.KLASSE(), t.SCHNITT(), {},
                     t.DELETED()};
        const int first01 = t.FIELDPOS("NOTE01");
        for (int k = 0; k < 50; ++k) r.notes[static_cast<size_t>(k)] = t.fieldGetString(first01 + k);
        out.push_back(r);
      }
      t.CLOSE();
    }
    platform::setDeletedHidden(true);
    return out;
  }
  // The live records of a barcode (trimmed compare) and period key (trimmed).
  std::vector<CardRecord> live(const std::string& barcode, const std::string& period) {
    std::vector<CardRecord> out;
    for (const CardRecord& r : cardRecords())
      if (!r.deleted && platform::ALLTRIM(r.barcode) == barcode && platform::ALLTRIM(r.period) == period)
        out.push_back(r);
    return out;
  }

  std::string nkk_;
};

}  // namespace mv::testing
