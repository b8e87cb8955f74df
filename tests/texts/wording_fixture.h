// Fixture of the verbal-text tests: a school root in a fresh temporary folder with its wording folder
// and the three wording tables made from their declarations (empty), the runtime settings of start-up
// (tables shared, deleted records hidden), administrator mode, the core's and this folder's commands
// registered; helpers that write wordings and areas as stored data and read them back.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "data/order_port.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "platform/gui/controls.h"
#include "platform/gui/window_kinds.h"
#include "platform/runtime/strings.h"
#include "platform/table/table_settings.h"
#include "tests/support/command_fixture.h"
#include "tests/support/list_choice.h"
#include "texts/registration.h"
#include "texts/text_areas.h"

namespace mv::testing {

// One wording as stored (fields without their trailing blanks).
struct Wording {
  int kind = 0;
  std::string number;
  std::string rank;
  std::string sorter;
  std::string area;
  std::string text = "Text";
  std::string grade;
  friend bool operator==(const Wording&, const Wording&) = default;
};

// One area row as stored.
struct Area {
  int32_t id = 0;
  int kind = 0;
  std::string name;
  std::string sorter;
  friend bool operator==(const Area&, const Area&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Wording& w) {
  return out << w.kind << "/" << w.number << "/" << w.rank << "/" << w.sorter << "/" << w.area << "/" << w.text;
}
inline std::ostream& operator<<(std::ostream& out, const Area& a) {
  return out << a.id << "/" << a.kind << "/" << a.name << "/" << a.sorter;
}

// The entries of a list, in their order.
inline std::vector<std::string> items(const platform::gui::COMBOBOX& list) {
  std::vector<std::string> out;
  for (int i = 1; i <= list.ITEMCOUNT(); ++i) out.push_back(list.GETITEM(i).toStdString());
  return out;
}

class WordingTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    SETGLOBAL(key::ADMIN, true);
    std::filesystem::create_directories(folder_.path() / "Formulierungen");
    for (const char* cls : {"DBMRVTEXTE", "DBDEFTEXTE", "DBDEFBEREICHE"})
      ASSERT_TRUE(createDeclaredTable(*findTableClass(platform::Symbol(cls))->info, tablePathOf(*findTableClass(platform::Symbol(cls))->info)));
    registerTextsCommands();
  }

  static std::string rtrim(const std::string& s) { return platform::RTRIM(s); }

  // Appends wordings and areas as another session left them; returns the record numbers.
  static std::vector<int64_t> addWordings(const std::vector<Wording>& rows) {
    DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true));
    std::vector<int64_t> recnos;
    for (const Wording& w : rows) {
      EXPECT_TRUE(t.APPEND());
      t.TEXTE_ID(w.kind);
      t.BEREICHNR(w.number);
      t.RANG(w.rank);
      t.SORTER(w.sorter);
      t.BEREICH(w.area);
      t.TEXTE(w.text);
      t.NOTE(w.grade);
      recnos.push_back(t.RECNO());
    }
    EXPECT_TRUE(t.COMMIT());
    return recnos;
  }
  static std::vector<int64_t> addAreas(const std::vector<Area>& rows) {
    DBDEFBEREICHE_VO t(platform::Usual(textAreaTablePath()), platform::Usual(true));
    std::vector<int64_t> recnos;
    for (const Area& a : rows) {
      EXPECT_TRUE(t.APPEND());
      t.BEREICH_ID(a.id);
      t.TEXTE_ID(a.kind);
      t.BEREICH(a.name);
      t.SORTER(a.sorter);
      recnos.push_back(t.RECNO());
    }
    EXPECT_TRUE(t.COMMIT());
    return recnos;
  }
  static void addKinds(const std::vector<std::pair<int, std::string>>& rows) {
    DBDEFTEXTE_VO t(platform::Usual(textKindTablePath()), platform::Usual(true));
    for (const auto& [kind, name] : rows) {
      EXPECT_TRUE(t.APPEND());
      t.TEXTE_ID(kind);
      t.BEZ(name);
    }
    EXPECT_TRUE(t.COMMIT());
  }

  // The live records in record order.
  static std::vector<Wording> wordings() {
    DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true), platform::Usual(true));
    t.SETORDER(0);
    std::vector<Wording> out;
    for (t.GOTOP(); !t.EOF(); t.SKIP())
      out.push_back({t.TEXTE_ID(), rtrim(t.BEREICHNR()), rtrim(t.RANG()), rtrim(t.SORTER()), rtrim(t.BEREICH()),
                     rtrim(t.TEXTE()), rtrim(t.NOTE())});
    return out;
  }
  static std::vector<Area> areas() {
    DBDEFBEREICHE_VO t(platform::Usual(textAreaTablePath()), platform::Usual(true), platform::Usual(true));
    t.SETORDER(0);
    std::vector<Area> out;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) out.push_back({t.BEREICH_ID(), t.TEXTE_ID(), rtrim(t.BEREICH()), rtrim(t.SORTER())});
    return out;
  }
  // Record numbers of the live wordings in the order "Rang".
  static std::vector<int64_t> rankOrder() {
    DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true), platform::Usual(true));
    EXPECT_TRUE(t.SETORDER("Rang"));
    std::vector<int64_t> out;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) out.push_back(t.RECNO());
    return out;
  }

  // Keeps a picture of the dialog as a test artefact in the test's working folder.
  static void screenshot(platform::gui::DIALOGWINDOW& dialog, const char* file) {
    const QImage image = dialog.dialog()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString path = QDir::current().absoluteFilePath(QString::fromUtf8(file));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
  }
};

}  // namespace mv::testing
