// Fixture of the class-level setup tests: the small school of school_fixture.h with the class cache
// loaded and a shell, plus reads and writes of single fields of a class or a pupil straight in the
// tables (the way another workstation sees them), a second workstation's record lock, and screenshots
// kept in the test's working folder.
#pragma once

#include <QDir>
#include <QImage>
#include <memory>
#include <optional>
#include <string>

#include "core/settings/inifiles.h"
#include "core/shell/fenster.h"
#include "core/shell/winshell.h"
#include "platform/gui/window_kinds.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"
#include "school_fixture.h"

namespace mv::testing {

class ClassSetupTest : public SchoolYearTest {
 protected:
  void SetUp() override {
    SchoolYearTest::SetUp();
    ASSERT_TRUE(HOLEKLASSEN());
    SETGLOBAL(key::ADMIN, true);  // no start window after a command
  }
  void TearDown() override {
    others_.clear();
    DBSERVER::closeAll();
    SchoolYearTest::TearDown();
  }

  std::string classes() const { return data("Klassen.dbf"); }
  std::string pupils() const { return data("Schueler.dbf"); }

  // A field of the first live record whose key field holds key (trimmed texts compared).
  static Usual fieldOf(const std::string& path, const char* keyField, const Usual& key, const char* field) {
    DBSERVER t(path, true, true);
    EXPECT_TRUE(t.USED()) << path;
    for (t.GOTOP(); t.USED() && !t.EOF(); t.SKIP())
      if (same(t.FIELDGET(keyField), key)) return t.FIELDGET(field);
    ADD_FAILURE() << "no record with " << keyField << " in " << path;
    return Usual();
  }
  static void setFieldOf(const std::string& path, const char* keyField, const Usual& key, const char* field,
                         const Usual& value) {
    DBSERVER t(path, true, false);
    ASSERT_TRUE(t.USED()) << path;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) {
      if (!same(t.FIELDGET(keyField), key)) continue;
      ASSERT_TRUE(t.FIELDPUT(field, value)) << field;
      ASSERT_TRUE(t.COMMIT());
      return;
    }
    ADD_FAILURE() << "no record with " << keyField << " in " << path;
  }
  static bool same(const Usual& a, const Usual& b) {
    if (a.isString() && b.isString()) return platform::ALLTRIM(a.asString()) == platform::ALLTRIM(b.asString());
    if (a.isNumber() && b.isNumber()) return a.asInteger() == b.asInteger();
    return false;
  }
  static std::string text(const Usual& v) { return platform::RTRIM(v.asString()); }

  Usual classField(int64_t id, const char* field) const { return fieldOf(classes(), "ID_KLASSE", Usual(id), field); }
  std::string classText(int64_t id, const char* field) const { return text(classField(id, field)); }
  void setClass(int64_t id, const char* field, const Usual& value) const {
    setFieldOf(classes(), "ID_KLASSE", Usual(id), field, value);
  }
  Usual pupilField(const char* barcode, const char* field) const {
    return fieldOf(pupils(), "BARCODE", Usual(barcode), field);
  }
  std::string pupilText(const char* barcode, const char* field) const { return text(pupilField(barcode, field)); }
  void setPupil(const char* barcode, const char* field, const Usual& value) const {
    setFieldOf(pupils(), "BARCODE", Usual(barcode), field, value);
  }

  // Another workstation's lock on the record of the table at path whose key field holds key; it
  // holds until the test ends or releaseOthers.
  void lockElsewhere(const std::string& path, const char* keyField, const Usual& key) {
    auto t = std::make_unique<DBSERVER>(path, true, false);
    ASSERT_TRUE(t->USED());
    for (t->GOTOP(); !t->EOF(); t->SKIP()) {
      if (!same(t->FIELDGET(keyField), key)) continue;
      ASSERT_TRUE(t->RLOCK());
      others_.push_back(std::move(t));
      return;
    }
    ADD_FAILURE() << "no record to lock";
  }
  void releaseOthers() { others_.clear(); }

  // Keeps window geometry in the school's settings file.
  void keepGeometry() const { ASSERT_TRUE(iniWriteString(dir("001") + "Merovista.INI", "Setup", "Fenstersicherung", "1")); }
  int64_t keptWidth(std::string_view key) const {
    return iniInt(dir("001") + "Merovista.INI", fensterSection(key), "Width");
  }

  // Keeps a picture of the dialog as a test artefact in the test's working folder.
  static void screenshot(platform::gui::DIALOGWINDOW& dialog, const char* file) {
    const QImage image = dialog.dialog()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString path = QDir::current().absoluteFilePath(QString::fromUtf8(file));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
  }

 private:
  std::vector<std::unique_ptr<DBSERVER>> others_;
};

}  // namespace mv::testing
