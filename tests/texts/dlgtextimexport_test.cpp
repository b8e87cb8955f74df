// The import and export choice "Textvorschläge im-/exportieren": its preset, the two answers, cancel, and
// the notes document handed to the desktop (a recording launcher) or missing.
#include <gtest/gtest.h>

#include <QDialog>
#include <string>
#include <vector>

#include "platform/gui/testing.h"
#include "platform/os/launcher.h"
#include "texts/dlgtextimexport.h"
#include "wording_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Notes which files the desktop was asked to open.
class RecordingLauncher : public platform::Launcher {
 public:
  RecordingLauncher() { platform::setLauncher(this); }
  ~RecordingLauncher() override { platform::setLauncher(nullptr); }
  platform::Status showSelected(std::string_view) override { return platform::Status::ok(); }
  platform::Status openWithDefault(std::string_view file) override {
    opened.emplace_back(file);
    return platform::Status::ok();
  }
  std::vector<std::string> opened;
};

class ImportExportChoice : public WordingTest {};

TEST_F(ImportExportChoice, AnswersOfTheDialog) {
  const struct {
    const char* name;
    bool exportPressed;
    const char* button;
    int result;
    int ergebnis;
  } cases[] = {
      {"OK untouched", false, "PSHOK", 1, 1},
      {"export, OK", true, "PSHOK", 1, 2},
      {"cancel", false, "PSHCANCEL", 2, 1},
      {"export, cancel", true, "PSHCANCEL", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DLGTEXTIMEXPORT dlg(nullptr);
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& d) {
      auto& self = static_cast<DLGTEXTIMEXPORT&>(d);
      EXPECT_TRUE(self.RDBIMPORT().PRESSED());
      if (c.exportPressed) self.RDBEXPORT().CLICK();
      static_cast<PUSHBUTTON*>(self.controlByName(c.button))->CLICK();
    });
    dlg.SHOW();
    EXPECT_EQ(dlg.RESULT(), c.result);
    EXPECT_EQ(dlg.ERGEBNIS(), c.ergebnis);
  }
}

TEST_F(ImportExportChoice, LayoutAndScreenshot) {
  DLGTEXTIMEXPORT dlg(nullptr);
  EXPECT_EQ(dlg.CAPTION(), "Textvorschläge im-/exportieren");
  EXPECT_EQ(dlg.RADIOBUTTONGROUP1().CAPTION(), "Bitte wählen");
  EXPECT_EQ(dlg.RDBIMPORT().CAPTION(), "Textvorschläge importieren");
  EXPECT_EQ(dlg.RDBEXPORT().CAPTION(), "Textvorschläge exportieren");
  EXPECT_EQ(dlg.oDCPSHHINWEISTEXT().CAPTION(), "Wichtige Hinweise zum einzulesenden Text");
  EXPECT_EQ(dlg.oDCPSHOK().CAPTION(), "OK");
  EXPECT_EQ(dlg.oDCPSHCANCEL().CAPTION(), "Abbrechen");
  // Pressing one choice releases the other.
  dlg.RDBEXPORT().CLICK();
  EXPECT_FALSE(dlg.RDBIMPORT().PRESSED());
  dlg.RDBIMPORT().CLICK();
  EXPECT_FALSE(dlg.RDBEXPORT().PRESSED());
  BoxScript script;
  script.dialog([](DIALOGWINDOW& d) {
    screenshot(d, "textvorschlaege_im_export.png");
    static_cast<DLGTEXTIMEXPORT&>(d).PSHCANCEL();
  });
  dlg.SHOW();
}

TEST_F(ImportExportChoice, NotesOpenWithTheDesktopOrAreMissing) {
  RecordingLauncher desktop;
  {
    // Missing from the program folder: the box, nothing handed over, the choice kept.
    DLGTEXTIMEXPORT dlg(nullptr);
    dlg.RDBEXPORT().CLICK();
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    dlg.PSHHINWEISTEXT();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Die Datei mit den Hinweisen ist nicht vorhanden!");
    EXPECT_EQ(script.shown()[0].caption, "Info");
    EXPECT_EQ(script.shown()[0].icon, BoxIcon::Information);
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_EQ(dlg.ERGEBNIS(), 2);
    EXPECT_EQ(dlg.RESULT(), 0);
  }
  // Present (the name in another letter case on disk): handed to the desktop, no box.
  writeFile(folder_.path() / "HINWEISE_IMPORT_TEXTE_MEROVISTA.PDF", "%PDF-1.4\n");
  DLGTEXTIMEXPORT dlg(nullptr);
  BoxScript script;
  dlg.PSHHINWEISTEXT();
  EXPECT_TRUE(script.shown().empty());
  ASSERT_EQ(desktop.opened.size(), 1u);
  EXPECT_EQ(desktop.opened[0], folder_.withSep() + "Hinweise_Import_Texte_Merovista.pdf");
}

}  // namespace
}  // namespace mv::testing
