// DLGADDFACH "Fach hinzufügen" and DLGEDITFACH "Fach bearbeiten": the two modal record dialogs of the
// subject canon window. They collect and check a subject's values; the canon window writes them.
// Both check the short name against the window's list of short names in use (trimmed, upper-cased
// short names of the subjects of the shown track and level), so that a short name stays unique there.
//
// OK checks, in this order; the first that fails keeps the dialog open with its values:
//  1. the name holds none of / \ ? . , ; ' " < > (CHECKSONDERZEICHEN, blanks allowed);
//  2. the short name holds none of them and no blank;
//  3. name and short name are filled ("Fachbezeichnung und Fachkürzel müssen angegeben werden!");
//  4. the short name has at most three characters (the add dialog's edit takes no more);
//  5. the short name is not in use ("Das Fachkürzel wird bereits benutzt. Bitte ein anderes
//     eingeben!"); the edit dialog leaves the subject's own short name out of the list once
//     (KILLAKTUELL).
// The edit dialog makes checks 1 to 4 on the fields it lets the user change: for a subject the school
// added (KILL true) all of them; for a delivered subject name, short name and kind are disabled and
// only the short-name check 5 runs. Results: 1 after OK, 2 after "Abbrechen".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "schoolyear/dlgaddfach_vo.h"
#include "schoolyear/dlgeditfach_vo.h"

namespace mv {

// TRUE when some entry of names, trimmed, equals text, trimmed, character for character.
bool MYASCANEXACT(const std::vector<std::string>& names, const std::string& text);

// What both dialogs share: the values and the checks of OK.
template <class VO>
class SubjectDialog : public VO {
 public:
  SubjectDialog(platform::gui::WINDOW* owner, std::vector<std::string> inUse);

  std::string FACH() const;
  void FACH(const std::string& name);
  std::string KUERZEL() const;
  void KUERZEL(const std::string& shortName);
  std::string TYP() const;  // "N" or "V"
  void TYP(const std::string& kind);
  // The number in the weight field, 0 when it is empty.
  int64_t GEWICHTUNG() const;
  void GEWICHTUNG(int64_t weight);
  bool KERNFACH() const;
  void KERNFACH(bool on);
  bool NOTERELEVANT() const;
  void NOTERELEVANT(bool on);

  // "Text" empties the weight field, so a text subject weighs 0; "Note" changes nothing else.
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  void PSHCANCEL();

 protected:
  // Checks 1 to 4 (see the file comment); false when one failed and said so.
  bool checkEntries();
  // Check 5 against the names; false when the short name is in use and said so.
  bool checkShortNameFree(const std::vector<std::string>& names);

  std::vector<std::string> inUse_;
};

class DLGADDFACH : public SubjectDialog<DLGADDFACH_VO> {
 public:
  DLGADDFACH(platform::gui::WINDOW* owner, std::vector<std::string> inUse);
  void POSTINIT() override;
  void PSHOK();
};

class DLGEDITFACH : public SubjectDialog<DLGEDITFACH_VO> {
 public:
  // userAdded: the subject's KILL flag.
  DLGEDITFACH(platform::gui::WINDOW* owner, std::vector<std::string> inUse, bool userAdded);
  void POSTINIT() override;
  // Also keeps the short name before the edit.
  void KUERZEL(const std::string& shortName);
  using SubjectDialog<DLGEDITFACH_VO>::KUERZEL;
  // The list of short names to compare with, without one occurrence of the short name before the edit.
  std::vector<std::string> KILLAKTUELL() const;
  void PSHOK();

 private:
  bool userAdded_;
  std::string before_;
};

}  // namespace mv
