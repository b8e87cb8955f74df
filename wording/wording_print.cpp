// The wording print (see wording_print.h).
#include "wording/wording_print.h"

#include <string>

#include "core/messages/messages.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "helpers/window_bases.h"
#include "wording/dtaformulierung.h"

namespace mv {

namespace {

// Entry i holds the title of tab i + 1, so the order must match the text kinds. A missing entry
// would compile and leave a null pointer at the end.
const char* const kPrintTitles[kWordingPageCount] = {
    "Bemerkungen",          "Verbale Beurteilung Datei 1", "Verbale Beurteilung Datei 2", "AGs / EBAs",
    "GS 1: Bereich Verhalten", "GS 2: Bereich Verhalten",   "GS 1: Bereich Arbeiten",      "GS 2: Bereich Arbeiten",
    "GS 1: Bereich Lernen", "GS 2: Bereich Lernen",        "Projektprüfung (HS)",         "GMS-Texte"};

// The wait cursor for the length of a scope, whichever way it ends.
struct WaitCursor {
  WaitCursor() { SANDUHR(0); }
  ~WaitCursor() { SANDUHR(1); }
  // A copy would run the destructor a second time and call SANDUHR(1) before the print is through.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

const char* wordingPrintTitle(int tab) { return tab >= 1 && tab <= kWordingPageCount ? kPrintTitles[tab - 1] : ""; }

platform::Usual GETLLARRAY() {
  platform::Usual values = platform::Usual::makeArray(20);
  platform::UsualArray& a = *values.asArray();
  // The report names count from 1 and the index from 0: cWert01 is a[0], lWert11 is a[10], nWert16
  // is a[15].
  for (size_t i = 0; i < 20; ++i) a[i] = i < 10 ? platform::Usual("") : platform::Usual(i < 15 ? "FALSE" : "0");
  return values;
}

void registerWordingPrintCommands() {
  CommandRegistry::instance().registerCommand("GETLLARRAY", [](WINSHELL&, const platform::Usual&) { return GETLLARRAY(); });
}

void DTAFORMULIERUNG::PSHDRUCKEN() {
  WaitCursor wait;
  auto* shell = dynamic_cast<WINSHELL*>(OWNER());
  if (!shell) return;
  // The selection counts from 0, the text kinds from 1.
  const int tab = TABCTRL_GETCURSEL(TABTEXT()) + 1;
  platform::Usual values = shell->canSend("GETLLARRAY") ? shell->send("GETLLARRAY") : GETLLARRAY();
  // Slot 0 is written next, so an answer that is no array or has no elements is replaced by the
  // defaults first.
  if (!values.isArray() || values.asArray()->empty()) values = GETLLARRAY();
  (*values.asArray())[0] = platform::Usual(wordingPrintTitle(tab));
  // The third tab has selection 2, so tab is 3 and the condition reads "Texte_ID=3"; it names no
  // area, hence all areas print.
  shell->send("LLPRINTLIST_VERBAL",
              platform::Usual::makeArray({platform::Usual("Texte_ID=" + std::to_string(tab)),
                                          platform::Usual(std::string(wordingListProject())), platform::Usual(""),
                                          platform::Usual("VERBAL"), values, platform::Usual(false),
                                          platform::Usual(true)}));
}

}  // namespace mv
