// "Fächer-Verwaltung" → "Drucken" with the print engine registered: the class's subjects in the free
// list's preview, printed from there to PDF and read back; the window's record comes back afterwards.
// Leaves testwork/artefacts/printengine_faecherkanon_vorschau.png.
#include <gtest/gtest.h>

#include "platform/gui/controls.h"
#include "platform/gui/printer_preview.h"
#include "printengine/registration.h"
#include "schoolyear/free_list.h"
#include "tests/core/shell_fixture.h"
#include "tests/schoolyear/canon_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

class CanonPrint : public CanonTest {
 protected:
  // Runs even after a failed assertion in the test body, and clears the provider before the base
  // class tears down.
  void TearDown() override {
    provideRPTFREIELISTEN({});
    CanonTest::TearDown();
  }
};

TEST_F(CanonPrint, DruckenShowsTheSubjectsAsAFreeList) {
  registerPrintEngineCommands();
  const std::filesystem::path pdf = std::filesystem::path(MEROVISTA_BINARY_DIR) / "testwork" / "faecherkanon.pdf";
  std::filesystem::create_directories(pdf.parent_path());
  // Without this, a PDF left by an earlier run could satisfy the text checks at the end. A missing
  // file is no error here.
  std::filesystem::remove(pdf);
  WINSHELL shell(ShellMode::Admin);
  // The checks on the preview sit in a handler that runs only if the window opens, so this flag
  // catches a preview that never appeared.
  bool previewed = false;
  // Handlers are set before the step that opens their window: this one before the dispatch, the
  // inner one before the click on Drucken. Control returns here once the preview is closed.
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& w = dynamic_cast<DLGFAECHER&>(d);
    goTo(w, "SU");
    boxes().dialog([&](DIALOGWINDOW& p) {
      auto& preview = dynamic_cast<PreviewWindow&>(p);
      previewed = true;
      EXPECT_EQ(preview.currentPage(), 1);
      EXPECT_TRUE(preview.onLastPage()) << "four subjects fit one page";
      EXPECT_TRUE(saveScreenshot(p.dialog(), "printengine_faecherkanon_vorschau"));
      // The file answer has to be ready before PSHPRINT is clicked.
      boxes().files({QString::fromStdString(pdf.string())});
      static_cast<PUSHBUTTON*>(preview.controlByName("PSHPRINT"))->CLICK();
      static_cast<PUSHBUTTON*>(preview.controlByName("PSHCLOSE"))->CLICK();
    });
    w.oDCPSHDRUCKEN().CLICK();
    EXPECT_EQ(platform::ALLTRIM(w.canon()->KURZ()), "SU") << "the record comes back";
    w.oDCPSHCLOSE().CLICK();
  });
  EXPECT_EQ(shell.dispatch("FAECHERKANON"), DispatchResult::Command);
  EXPECT_TRUE(previewed);
  // Placed after the window checks, so these have already run on a machine without pdftotext.
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
  const std::string text = pdfText(pdf);
  // The page line also pins the page count, and the print date is left out because it changes.
  for (const char* wanted : {"Fächerkanon Klasse 2b", "Deutsch", "Mathematik", "Sachunterricht", "Religion",
                             "Seite 1 von 1", "Gedruckt am "})
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
}

}  // namespace
}  // namespace mv::testing
