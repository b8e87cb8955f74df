// DLGADDPUPIL: the modal dialog "Schüler hinzufügen" (the edit path captions it "Schülerdaten
// bearbeiten") with the master data of one pupil. It reads and writes no table: its owner assigns the
// properties, shows it and reads them back after OK (result 1; "Abbrechen" 2, the close box 0). The
// "..." buttons step a value through its fixed list (pupil_values.h): the sex, the religion instruction
// (a text read from the table is compared without its blanks), the level (Realschule classes only)
// and the career feedback (community-school classes of level 9 and 10 only); the last two look the
// class up by IDKLASSE and refuse with a box for other classes. A new pupil has no sex preset (the
// first press of its "..." gives "weibl.", the next "männl."), and OK without one says so and keeps the
// dialog open, so that no pupil is stored with a sex nobody chose; nothing else is checked on OK.
// DLGSCHUELERDATENWAHL: the small modal chooser "Schülerdaten" ("Was wollen Sie tun?": add, edit,
// delete; edit at first); ERGEBNIS is "1", "2" or "3".
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "schoolyear/dlgaddpupil_vo.h"
#include "schoolyear/dlgschuelerdatenwahl_vo.h"

namespace mv {

// OK on a new pupil whose sex is not chosen yet.
inline constexpr const char* kSexMissingText =
    "Bitte geben Sie das Geschlecht an: Die Schaltfläche \"...\" neben \"Geschlecht:\" wählt \"weibl.\" oder \"männl.\".";

class DLGADDPUPIL : public DLGADDPUPIL_VO {
 public:
  explicit DLGADDPUPIL(platform::gui::WINDOW* owner);

  // The dialog takes the size its rows need.
  void POSTINIT() override;

  static std::vector<std::string> GETRELU_ART();

  // Shown only.
  void KLASSE(const std::string& name);
  // The class the level and career buttons look up.
  void IDKLASSE(int64_t classId) { classId_ = classId; }
  int64_t classId() const { return classId_; }

  std::string ZUNAME() const { return text(SLEZUNAME()); }
  void ZUNAME(const std::string& v) { setText(SLEZUNAME(), v); }
  std::string VORNAME() const { return text(SLEVORNAME()); }
  void VORNAME(const std::string& v) { setText(SLEVORNAME(), v); }
  std::string ALLEVORNAMEN() const { return text(SLEALLEVORNAMEN()); }
  void ALLEVORNAMEN(const std::string& v) { setText(SLEALLEVORNAMEN(), v); }
  // "weibl." or "männl.".
  std::string GESCHLECHT() const { return TXTGESCHLECHT().CAPTION().toStdString(); }
  void GESCHLECHT(const std::string& v) { TXTGESCHLECHT().CAPTION(QString::fromStdString(v)); }
  // Dates as text "DD.MM.YYYY" ("  .  .    " when empty).
  std::string GEBURTSDATUM() const { return text(SLEGEBURTSDATUM()); }
  void GEBURTSDATUM(const std::string& v) { setText(SLEGEBURTSDATUM(), v); }
  std::string GEBURTSORT() const { return text(SLEGEBURTSORT()); }
  void GEBURTSORT(const std::string& v) { setText(SLEGEBURTSORT(), v); }
  std::string RELUNTER() const { return TXTRELUNTER().CAPTION().toStdString(); }
  void RELUNTER(const std::string& v) { TXTRELUNTER().CAPTION(QString::fromStdString(v)); }
  // Assign: the list position 1..4 (another position selects none); access: position - 1, so 0..3,
  // and -1 while no kind is selected.
  int RELU_ART() const { return CMBRELU_ART().CURRENTITEMNO() - 1; }
  void RELU_ART(int position) {
    if (!CMBRELU_ART().SELECTITEM(position)) CMBRELU_ART().SELECTITEM(0);
  }
  std::string SPRACHE(int n) const;
  void SPRACHE(int n, const std::string& v);
  std::string WPF() const { return text(SLEWPF()); }
  void WPF(const std::string& v) { setText(SLEWPF(), v); }
  std::string REILIGIONGMS() const { return text(SLERELIGIONU()); }
  void REILIGIONGMS(const std::string& v) { setText(SLERELIGIONU(), v); }
  std::string PROFILFACH() const { return text(SLEPROFILFACH()); }
  void PROFILFACH(const std::string& v) { setText(SLEPROFILFACH(), v); }
  // The career value; assigning 0, 1, 3 or 4 shows its text, another value leaves the text as it is.
  int GMS_SCHULLAUFBAHN() const { return career_; }
  void GMS_SCHULLAUFBAHN(int value);
  std::string NIVEAU() const { return TXTNIVEAU().CAPTION().toStdString(); }
  void NIVEAU(const std::string& v) { TXTNIVEAU().CAPTION(QString::fromStdString(v)); }
  std::string Z_DATUM() const { return text(SLEZ_DATUM()); }
  void Z_DATUM(const std::string& v) { setText(SLEZ_DATUM(), v); }

  void PSHGESCHLECHT();
  void PSHRELUNTER();
  void PSHNIVEAU();
  void PSHGMSRUECKMELDUNG();
  void PSHOK();
  void PSHCANCEL() { ENDDIALOG(2); }

 private:
  static std::string text(const platform::gui::SINGLELINEEDIT& edit) { return edit.TEXTVALUE().toStdString(); }
  static void setText(platform::gui::SINGLELINEEDIT& edit, const std::string& v) {
    edit.TEXTVALUE(QString::fromStdString(v));
  }
  int64_t classId_ = 0;
  int career_ = 0;
};

class DLGSCHUELERDATENWAHL : public DLGSCHUELERDATENWAHL_VO {
 public:
  explicit DLGSCHUELERDATENWAHL(platform::gui::WINDOW* owner);
  // "1" add, "2" edit, "3" delete; "" when no button is pressed.
  std::string ERGEBNIS() const;
  void PSHOK() { ENDDIALOG(1); }
  void PSHCANCEL() { ENDDIALOG(2); }
};

}  // namespace mv
