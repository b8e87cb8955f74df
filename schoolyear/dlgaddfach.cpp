// The subject add and edit dialogs (see dlgaddfach.h).
#include "schoolyear/dlgaddfach.h"

#include <algorithm>

#include "core/messages/messages.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;

namespace {

constexpr int kShortNameLimit = 3;

std::string textOf(const gui::SINGLELINEEDIT& edit) { return edit.TEXTVALUE().toStdString(); }

std::string upperTrimmed(const std::string& text) { return platform::UPPER(ALLTRIM(text)); }

}  // namespace

// The comparison is case-sensitive: "de" does not match "DE", but " DE " does. Callers therefore
// bring the text into upper case first, and the list has to hold upper-case names.
bool MYASCANEXACT(const std::vector<std::string>& names, const std::string& text) {
  const std::string wanted = ALLTRIM(text);
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return ALLTRIM(n) == wanted; });
}

// The base class depends on the template parameter, so its members are reached through this->;
// without it the compiler would not look them up there. The text limit keeps the weight to two
// characters, 99 at most.
template <class VO>
SubjectDialog<VO>::SubjectDialog(gui::WINDOW* owner, std::vector<std::string> inUse)
    : VO(owner), inUse_(std::move(inUse)) {
  this->handle("PSHCANCEL", &SubjectDialog::PSHCANCEL);
  this->SLEGEWICHTUNG().TEXTLIMIT(2);
  this->SLEGEWICHTUNG().PICTURE("99");
}

template <class VO>
std::string SubjectDialog<VO>::FACH() const { return textOf(this->SLEFACH()); }
// Trailing blanks are cut, so a padded value does not fill the edit with blanks the user would
// have to delete before typing. Leading blanks stay.
template <class VO>
void SubjectDialog<VO>::FACH(const std::string& name) { this->SLEFACH().TEXTVALUE(QString::fromStdString(platform::RTRIM(name))); }
template <class VO>
std::string SubjectDialog<VO>::KUERZEL() const { return textOf(this->SLEKUERZEL()); }
template <class VO>
void SubjectDialog<VO>::KUERZEL(const std::string& shortName) {
  this->SLEKUERZEL().TEXTVALUE(QString::fromStdString(platform::RTRIM(shortName)));
}
template <class VO>
std::string SubjectDialog<VO>::TYP() const { return this->RBDTEXT().PRESSED() ? "V" : "N"; }
// Only "V", after trimming, selects the text kind; anything else, an empty value included, counts
// as a graded subject. Both buttons are set, so a repeated call leaves no old choice pressed.
template <class VO>
void SubjectDialog<VO>::TYP(const std::string& kind) {
  const bool text = ALLTRIM(kind) == "V";
  this->RBDTEXT().PRESSED(text);
  this->RBDNOTE().PRESSED(!text);
}
template <class VO>
int64_t SubjectDialog<VO>::GEWICHTUNG() const {
  return platform::VAL(ALLTRIM(textOf(this->SLEGEWICHTUNG()))).asInteger();
}
template <class VO>
void SubjectDialog<VO>::GEWICHTUNG(int64_t weight) { this->SLEGEWICHTUNG().TEXTVALUE(QString::number(weight)); }
template <class VO>
bool SubjectDialog<VO>::KERNFACH() const { return this->CHKKERNFACH().CHECKED(); }
template <class VO>
void SubjectDialog<VO>::KERNFACH(bool on) { this->CHKKERNFACH().CHECKED(on); }
template <class VO>
bool SubjectDialog<VO>::NOTERELEVANT() const { return this->CHKRELEVANT().CHECKED(); }
template <class VO>
void SubjectDialog<VO>::NOTERELEVANT(bool on) { this->CHKRELEVANT().CHECKED(on); }

// The old weight is not remembered: with 2 in the field, a click on "Text" and then on "Note"
// leaves it empty, and GEWICHTUNG returns 0 until a new number is typed.
template <class VO>
void SubjectDialog<VO>::BUTTONCLICK(gui::ControlEvent& event) {
  VO::BUTTONCLICK(event);
  if (event.CONTROL() == &this->RBDTEXT()) this->SLEGEWICHTUNG().TEXTVALUE(QString());
}

template <class VO>
void SubjectDialog<VO>::PSHCANCEL() { this->ENDDIALOG(2); }

template <class VO>
bool SubjectDialog<VO>::checkEntries() {
  // Only these local copies are trimmed. The fields keep what was typed, so FACH and KUERZEL can
  // still return surrounding blanks after a successful check.
  const std::string name = ALLTRIM(FACH()), shortName = ALLTRIM(KUERZEL());
  // CHECKSONDERZEICHEN returns true when it objects. Because the texts are trimmed, " AB " passes
  // as a short name while "A B" is refused for its inner blank. The second call is skipped if the
  // first objects, so the user gets one message at a time.
  if (CHECKSONDERZEICHEN(name, false) || CHECKSONDERZEICHEN(shortName, true)) return false;
  if (name.empty() || shortName.empty()) {
    SHOWINFO("Fachbezeichnung und Fachkürzel müssen angegeben werden!", "Info");
    (name.empty() ? this->SLEFACH() : this->SLEKUERZEL()).SETFOCUS();
    return false;
  }
  // The short name becomes a column name of the print tables, which take no more.
  if (platform::LEN(shortName) > kShortNameLimit) {
    SHOWATTENTION("Das Fachkürzel darf höchstens 3 Zeichen lang sein.", "Hinweis");
    this->SLEKUERZEL().SETFOCUS();
    return false;
  }
  return true;
}

template <class VO>
bool SubjectDialog<VO>::checkShortNameFree(const std::vector<std::string>& names) {
  // The typed text is trimmed and upper-cased before the search, so "de " collides with an entry
  // "DE".
  if (!MYASCANEXACT(names, upperTrimmed(KUERZEL()))) return true;
  SHOWATTENTION("Das Fachkürzel wird bereits benutzt. Bitte ein anderes eingeben!", "Hinweis");
  this->SLEKUERZEL().SETFOCUS();
  return false;
}

// The member definitions stand in this source file, so other files can link only against the
// instantiations named here. A dialog with a further base class needs its own line.
template class SubjectDialog<DLGADDFACH_VO>;
template class SubjectDialog<DLGEDITFACH_VO>;

// OK is bound here and not in the shared base because the two dialogs run different checks. A new
// subject starts as a graded one with weight 1.
DLGADDFACH::DLGADDFACH(gui::WINDOW* owner, std::vector<std::string> inUse) : SubjectDialog(owner, std::move(inUse)) {
  handle("PSHOK", &DLGADDFACH::PSHOK);
  SLEKUERZEL().TEXTLIMIT(kShortNameLimit);
  GEWICHTUNG(1);
  TYP("N");
}

void DLGADDFACH::POSTINIT() {
  SubjectDialog::POSTINIT();
  SLEFACH().SETFOCUS();
}

void DLGADDFACH::PSHOK() {
  // The entry checks come first and stop the evaluation when they fail, so an empty or overlong
  // short name is never also reported as being in use.
  if (!checkEntries() || !checkShortNameFree(inUse_)) return;
  ENDDIALOG(1);
}

DLGEDITFACH::DLGEDITFACH(gui::WINDOW* owner, std::vector<std::string> inUse, bool userAdded)
    : SubjectDialog(owner, std::move(inUse)), userAdded_(userAdded) {
  handle("PSHOK", &DLGEDITFACH::PSHOK);
  // Weight, core-subject mark and relevance are not in this list, so they stay editable for a
  // delivered subject. The casts give the four controls the one common type that the braced list
  // needs.
  if (!userAdded_) {
    for (gui::CONTROL* c : {static_cast<gui::CONTROL*>(&SLEFACH()), static_cast<gui::CONTROL*>(&SLEKUERZEL()),
                            static_cast<gui::CONTROL*>(&RBDNOTE()), static_cast<gui::CONTROL*>(&RBDTEXT())})
      c->DISABLE();
  }
}

void DLGEDITFACH::POSTINIT() {
  SubjectDialog::POSTINIT();
  SLEFACH().SETFOCUS();
}

// This hides the base setter and does not override it, so the dialog must be filled through
// DLGEDITFACH itself. Through a SubjectDialog reference before_ would stay empty, and OK would
// then refuse the subject's own short name as already used.
void DLGEDITFACH::KUERZEL(const std::string& shortName) {
  SubjectDialog::KUERZEL(shortName);
  before_ = shortName;
}

// With D, M and E in use and "m " before the edit, M is removed and D and E remain. Were M listed
// twice, one would remain and still block the name. Working on a copy keeps inUse_ whole, so OK
// can be pressed again after a refusal.
std::vector<std::string> DLGEDITFACH::KILLAKTUELL() const {
  std::vector<std::string> names = inUse_;
  const auto own = std::find_if(names.begin(), names.end(),
                                [&](const std::string& n) { return ALLTRIM(n) == upperTrimmed(before_); });
  if (own != names.end()) names.erase(own);
  return names;
}

void DLGEDITFACH::PSHOK() {
  // For a delivered subject these checks are skipped, since the user could not correct a complaint
  // about a disabled field and would be unable to leave with OK.
  if (userAdded_ && !checkEntries()) return;
  if (!checkShortNameFree(KILLAKTUELL())) return;
  ENDDIALOG(1);
}

}  // namespace mv
