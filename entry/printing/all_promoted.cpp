// "Alle versetzt" of the text page (see all_promoted.h).
#include "entry/printing/all_promoted.h"

#include <string>

#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "entry/texts/tabcontrol1_page2.h"
#include "entry/texts/verbal_records.h"
#include "entry/window/dtazeugnis.h"
#include "platform/gui/resource.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::ALLTRIM;
using platform::RTRIM;

namespace {

struct PromotedFont {
  std::string name = "Trebuchet MS";
  int points = 9;
};

// [Setup] "Font" and "FontSize" of "Merovista.ini" in the school root, in every edition.
PromotedFont promotedFont() {
  const std::string ini = schoolIniFile();
  PromotedFont font;
  const std::string name = iniString(ini, "Setup", "Font");
  // A blank "Font" keeps both defaults, so "FontSize" counts only together with a font name.
  if (ALLTRIM(name).empty()) return font;
  font.name = name;
  font.points = static_cast<int>(iniInt(ini, "Setup", "FontSize", 0));
  return font;
}

// The text shows nothing: its plain text holds only blanks, tabs and line breaks.
bool showsNothing(const std::string& rtf) {
  // The test works on the plain text because an RTF text without visible words still contains
  // markup and is not an empty string.
  return platform::RTF2STRING(rtf).find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

void PSHVERSETZT(TABCONTROL1_PAGE2& page) {
  platform::gui::PUSHBUTTON& button = page.oDCPSHVERSETZT();
  button.DISABLE();
  button.REMOVESTYLE(platform::gui::BS_DEFPUSHBUTTON);
  button.ENABLE();
  DTAZEUGNIS* window = page.window();
  platform::DBSERVER* pupils = window ? window->SCHUELERSERVER() : nullptr;
  const int64_t subject = page.selectedSubject();
  // Without a selected subject or a pupil view nothing is asked and nothing is written.
  if (!pupils || subject == 0) return;
  const PromotedFont font = promotedFont();
  // Noted before the loop, which leaves the view at its end.
  const int64_t start = pupils->RECNO();
  if (!ASKCHOICE(kAllPromotedQuestion, "Abfrage", 1)) return;
  std::string failed;
  for (pupils->GOTOP(); !pupils->EOF(); pupils->SKIP(1)) {
    // The callback receives the stored text and answers the complete new one, either a fresh
    // paragraph or the old text with the word appended.
    const TextWrite done = writeVerbalText(
        pupils->FIELDGET("BARCODE").asString(), subject,
        [&font](const VerbalText& stored, bool&) -> std::optional<std::string> {
          if (!stored.found || showsNothing(stored.inhalt))
            return platform::newTextRtf(font.name, font.points, kPromotedWord);
          return platform::appendRtfParagraph(stored.inhalt, kPromotedWord, font.name, font.points);
        },
        false, "", "");
    // Each outcome other than Written adds a line "ZUNAME_S, VORNAME_S", and the loop goes on, so
    // one busy pupil does not keep the rest from being written.
    if (done != TextWrite::Written)
      failed += "\r\n" + RTRIM(pupils->FIELDGET("ZUNAME_S").asString()) + ", " + RTRIM(pupils->FIELDGET("VORNAME_S").asString());
  }
  pupils->GOTO(start);
  // Comes after the GOTO, so that the page is refreshed for the starting pupil and not for the end
  // of the view.
  window->TABAKTUALISIEREN();
  if (!failed.empty()) SHOWATTENTION(std::string(kPromotedNotWritten) + failed, "Hinweis");
}

}  // namespace mv
