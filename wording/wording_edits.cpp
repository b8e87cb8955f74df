// The rank moves, the grade assignment and copying and moving of the wording library window (see
// dtaformulierung.h).
#include <algorithm>
#include <map>
#include <set>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "data/wording_grades.h"
#include "platform/runtime/strings.h"
#include "texts/dlgkopietext.h"
#include "texts/dlgnotezuordnen.h"
#include "texts/text_areas.h"
#include "wording/dtaformulierung.h"

namespace mv {

namespace gui = platform::gui;
using platform::Status;

namespace {

// Takes the window's input away for the length of a command, and gives it back however it ends.
class InputOff {
 public:
  explicit InputOff(gui::WINDOW& window) : window_(window) { window_.DISABLE(); }
  ~InputOff() { window_.ENABLE(); }
  InputOff(const InputOff&) = delete;
  InputOff& operator=(const InputOff&) = delete;

 private:
  gui::WINDOW& window_;
};

// The closing words of a copy or move: the success text when every copy was written, otherwise how
// many of the wordings were not copied (and, for a move, stay where they were).
std::string closingText(bool move, size_t failed, size_t total) {
  if (failed == 0) return move ? "Der Text wurde verschoben." : "Kopie wurde angelegt.";
  const std::string verb = move ? "verschoben" : "kopiert";
  if (total == 1)
    return "Der Textvorschlag wurde nicht " + verb + (move ? " und steht weiter an seiner Stelle." : ".");
  const bool one = failed == 1;
  return std::to_string(failed) + " von " + std::to_string(total) + " Textvorschlägen " + (one ? "wurde" : "wurden") +
         " nicht " + verb +
         (move ? (one ? " und steht weiter an seiner Stelle." : " und stehen weiter an ihrer Stelle.") : ".");
}

// The wording that takes the place of start when the records gone leave the page: the nearest one
// before it that stays, else the nearest after it; 0 (the end) when none stays. start itself when it
// stays.
int64_t remainingNeighbour(DBMRVTEXTE_VO& t, int64_t start, const std::set<int64_t>& gone) {
  if (!gone.count(start)) return start;
  t.GOTO(start);
  while (t.SKIP(-1) && !t.BOF() && !t.EOF())
    if (!gone.count(t.RECNO())) return t.RECNO();
  t.GOTO(start);
  while (t.SKIP(1) && !t.EOF())
    if (!gone.count(t.RECNO())) return t.RECNO();
  return 0;
}

}  // namespace

// ---- rank moves ----

void DTAFORMULIERUNG::PSHHOCH() { VERSCHIEBEN(true); }
void DTAFORMULIERUNG::PSHRUNTER() { VERSCHIEBEN(false); }

void DTAFORMULIERUNG::VERSCHIEBEN(bool up) {
  if (!globalLogic(key::ADMIN)) return;
  WordingPage* p = currentPage();
  if (!p || !p->hasWording()) return;
  WordingKey key = p->GETARRAY();
  int rank = rankValue(key.rank);
  if (up) {
    if (rank < 2) return;
    --rank;
  } else {
    rank = std::min(rank + 1, 99);
  }
  key.rank = twoDigits(rank);
  report(p->WRITENEURANG(key));
}

// ---- grades ----

void DTAFORMULIERUNG::PSHNOTE() {
  if (!globalLogic(key::ADMIN)) return;
  WordingPage* p = currentPage();
  if (!p) return;
  if (!p->hasAreas()) {
    SHOWINFO("Bei Bemerkungen bzw. AGs/EBAs sind keine Noten möglich", "Info");
    return;
  }
  if (!p->hasWording()) return;
  DBMRVTEXTE_VO& server = *p->SERVER();
  const std::string number = server.BEREICHNR();
  const std::string area = server.BEREICH();
  const int kind = server.TEXTE_ID();
  const std::vector<std::string> ranks = GETABEREICH(server, kind, number);
  DLGNOTEZUORDNEN dialog(this, area, ranks);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return;
  const std::vector<std::string> chosen = NEUESARRAY(ranks, dialog.RANG1(), dialog.RANG2());
  const Status written = NOTENZUORDNEN(server, chosen, dialog.NOTE(), kind, number);
  p->BROWSER().REFRESH();
  report(written);
}

// ---- copy and move ----

std::string DTAFORMULIERUNG::GETTEXT() const {
  const WordingPage* p = currentPage();
  return p ? p->GETTEXT() : std::string();
}

int64_t DTAFORMULIERUNG::GETRECNO() const {
  const WordingPage* p = currentPage();
  return p ? p->GETRECNO() : 0;
}

WordingKey DTAFORMULIERUNG::GETARRAY() const {
  const WordingPage* p = currentPage();
  return p ? p->GETARRAY() : WordingKey{};
}

std::vector<DTAFORMULIERUNG::AreaWording> DTAFORMULIERUNG::areaWordings(int kind, const std::string& number) {
  std::vector<AreaWording> found;
  std::unique_ptr<DBMRVTEXTE_VO> t = openWordings();
  if (!t) return found;
  restrictTo(*t, [kind](const DBMRVTEXTE_VO& w) { return w.TEXTE_ID() == kind; }, "Texte_ID=" + std::to_string(kind));
  for (t->GOTOP(); !t->EOF(); t->SKIP())
    if (t->BEREICHNR() == number) found.push_back({t->RECNO(), t->TEXTE()});
  t->CLOSE();
  return found;
}

std::vector<std::string> DTAFORMULIERUNG::GETALLTEXTE(int kind, const std::string& number) {
  std::vector<std::string> texts;
  for (const AreaWording& w : areaWordings(kind, number)) texts.push_back(w.text);
  return texts;
}

std::vector<int64_t> DTAFORMULIERUNG::GETALLRECNOS(int kind, const std::string& number) {
  std::vector<int64_t> recnos;
  for (const AreaWording& w : areaWordings(kind, number)) recnos.push_back(w.recno);
  return recnos;
}

DBMRVTEXTE_VO* DTAFORMULIERUNG::GETSERVER(int n) const {
  const WordingPage* p = page(n);
  return p ? p->SERVER() : nullptr;
}

void DTAFORMULIERUNG::PSHKOPIE() {
  if (!globalLogic(key::ADMIN)) return;
  const WordingPage* p = currentPage();
  if (!p || !p->hasWording()) return;
  InputOff off(*this);
  DLGKOPIETEXT dialog(this);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return;
  const int what = dialog.WAS();
  const int how = dialog.ART();
  const int kind = dialog.ID_TEXT();
  const std::string kindName = platform::ALLTRIM(dialog.CTEXT());
  const std::string area = platform::ALLTRIM(dialog.BEREICH());
  const std::string number = platform::ALLTRIM(dialog.BEREICHNR());
  const std::string sorter = platform::ALLTRIM(dialog.SORTER());
  const std::string question = std::string(what == 1 ? "Soll der aktuelle Satz in den Text '"
                                                     : "Soll der aktuelle Bereich in den Text '") +
                               kindName + "' / Bereich '" + area + "' " + (how == 1 ? "kopiert" : "verschoben") +
                               " werden?";
  const std::string caption =
      std::string(what == 1 ? "Satz " : "Bereich ") + (how == 1 ? "kopieren" : "verschieben");
  if (!ASKCHOICE(question, caption, 2)) return;
  COPYMOVE(what, how, kind, area, number, sorter);
}

void DTAFORMULIERUNG::COPYMOVE(int what, int how, int kind, const std::string& area, const std::string& number,
                               const std::string& sorter) {
  if (!globalLogic(key::ADMIN)) return;
  WordingPage* source = currentPage();
  if (!source || !source->hasWording()) return;
  DBMRVTEXTE_VO* target = GETSERVER(kind);
  if (!target) {
    SHOWATTENTION("Die Textart " + std::to_string(kind) +
                      " gibt es in den Formulierungshilfen nicht; es wurde nichts kopiert.",
                  "Info");
    return;
  }
  if (platform::ALLTRIM(number).empty() || platform::ALLTRIM(sorter).empty()) {
    SHOWATTENTION("Der Zielbereich '" + area +
                      "' hat noch keine Bereichsnummer; es wurde nichts kopiert.",
                  "Info");
    return;
  }
  const bool move = how == 2;
  std::vector<AreaWording> sources;
  if (what == 1) {
    sources.push_back({GETRECNO(), GETTEXT()});
  } else {
    const WordingKey key = GETARRAY();
    sources = areaWordings(key.kind, key.number);
  }
  DBMRVTEXTE_VO& from = *source->SERVER();
  const int64_t current = from.RECNO();
  if (sources.empty()) {
    SHOWATTENTION(kWordingGone, "Info");
    return;
  }
  if (move) {
    // The sources are held from before the first copy to their deletion, so none changes or goes
    // elsewhere in between; a source deleted elsewhere already is not moved again.
    std::vector<int64_t> recnos;
    for (const AreaWording& s : sources) recnos.push_back(s.recno);
    if (!lockRecords(from, recnos)) {
      SHOWATTENTION(kWordingBusy, "Info");
      return;
    }
    {
      QuietWalk quiet(from);
      std::erase_if(sources, [&from](const AreaWording& s) {
        from.GOTO(s.recno);
        return from.DELETED();
      });
      from.GOTO(current);
    }
    if (sources.empty()) {
      from.UNLOCK();
      SHOWATTENTION(kWordingGone, "Info");
      return;
    }
  }

  // Source record → its copy.
  std::map<int64_t, int64_t> copies;
  for (const AreaWording& s : sources) {
    // The sources' locks stay when the target is the source page's own server.
    if (!target->APPEND(/*releaseLocks=*/false)) {
      SHOWATTENTION("Kopieren im Moment nicht möglich!", "Info");
      continue;
    }
    target->TEXTE_ID(kind);
    target->BEREICHNR(number);
    target->RANG("99");
    target->BEREICH(area);
    target->SORTER(sorter);
    target->TEXTE(s.text);
    const int64_t added = target->RECNO();
    const bool written = target->COMMIT().isOk();
    target->UNLOCK(added);
    if (!written) {
      SHOWATTENTION("Kopieren im Moment nicht möglich!", "Info");
      continue;
    }
    copies[s.recno] = added;
  }

  // The source page stays on its wording; after a move on the wording's copy when that is on the same
  // page, else on the nearest wording that stays. The target page stands on the last copy.
  if (move) {
    QuietWalk quiet(from);
    std::set<int64_t> gone;
    for (const auto& [recno, copy] : copies) gone.insert(recno);
    const auto ownCopy = copies.find(current);
    const int64_t stays =
        target == &from && ownCopy != copies.end() ? ownCopy->second : remainingNeighbour(from, current, gone);
    for (int64_t r : gone) {
      from.GOTO(r);
      from.DELETE();
    }
    from.COMMIT();
    from.UNLOCK();
    from.GOTO(stays);
  } else if (target == &from) {
    from.GOTO(current);
  }
  source->ZEIGBEREICH();
  const size_t failed = sources.size() - copies.size();
  const std::string closing = closingText(move, failed, sources.size());
  if (failed == 0) {
    SHOWINFO(closing, "Info");
  } else {
    SHOWATTENTION(closing, "Info");
  }
}

}  // namespace mv
