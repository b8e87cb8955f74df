// DLGTEXTEINGABE2: the modal dialog "Texteingabe: <subject>" in which the verbal text of one pupil for
// one subject is written in a rich-text field, with the wordings of the wording library as suggestions
// (kind list, grade filter, area steps, jump field; a double click appends the wording adapted to the
// pupil) and, for community-school classes (school type 7), the level and grade of the text. The
// report-card entry window opens it when [Setup] Editor is not 1; the dialog stores nothing itself.
//
// Contract for the caller:
//  - Construct it with the owner (the entry window's text page) and the eight values (text as stored
//    rich text, first name, sex code "w"/"m", subject name, level and grade as shown, possibly "---",
//    school type), set CHECKFORMULIERUNGEN to the owner's wording hint when there is one and STORE
//    to the owner's storing when it stores while the dialog is open, SHOW it and act on RESULT 1 only
//    (2 "Abbrechen", 0 the close box).
//  - After result 1: MODUS 1 ("Speichern"): NEUERTEXT is the rich text of the field for this pupil;
//    MODUS 2 ("Text für alle"): NEUERTEXT is the chosen wording, trimmed and as stored (masculine, no
//    name), to be added to every pupil's text of the class. NIVEAU, NOTE, LUSNOTE1 and LUSNOTE2 are
//    the texts the four lists show; for "Lern- und Sozialverhalten" the caller stores LUSNOTE1 as the
//    level and LUSNOTE2 as the grade, for other subjects NIVEAU and NOTE.
//  - runTextEntry2 below does all of that in one call.
//
// Rules it keeps:
//  - The wording grid's table "MRVTexte.dbf" is opened shared for the dialog's life; its restriction
//    (kind, grade) is a C++ condition; the filter text ("Texte_ID=5.and.NOTE='3'") is only what
//    DBFILTER() reports. "Noten zuordnen" writes NOTE under each record's own lock (data/wording_grades.h).
//  - "Text für alle" is disabled while the grid shows no wording; after the user changed the text its
//    question says that those changes are dropped.
//  - A wording is appended at the end as plain text, escaped when the field is turned back into RTF;
//    the text's former formatting gives way to the verbal-text font, as in the former program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/all_declarations.h"
#include "entry/texts/text_entry.h"
#include "platform/gui/bbrowser.h"
#include "texts/dlgtexteingabe2_vo.h"

namespace mv {

inline constexpr std::string_view kSocialBehaviourSubject = "Lern- und Sozialverhalten";
inline constexpr int kCommunitySchool = 7;

// What the dialog ends with (runTextEntry2 below, and its STORE).
struct TextEntryOutcome {
  int result = 0;  // 1 "Speichern" or a confirmed "Text für alle"; 2 "Abbrechen"; 0 the close box
  int mode = 0;    // 1 or 2 with result 1
  std::string text;
  std::string level, grade, lusGrade1, lusGrade2;
};

class DLGTEXTEINGABE2 : public DLGTEXTEINGABE2_VO, public platform::gui::GridEventReceiver {
 public:
  DLGTEXTEINGABE2(platform::gui::WINDOW* owner, std::string text, std::string firstName, std::string sex,
                  std::string subject, std::string level, std::string grade, int schoolType);
  ~DLGTEXTEINGABE2() override;

  // The owner's wording hint, sent first by "Noten zuordnen"; may stay empty.
  std::function<void()> CHECKFORMULIERUNGEN;
  // "Speichern" hands its outcome (result 1, mode 1) here before the dialog closes: false (the text
  // was not stored) keeps the dialog open as it is. May stay empty.
  std::function<bool(const TextEntryOutcome&)> STORE;

  // ---- results ----
  const std::string& NEUERTEXT() const { return text_; }
  int MODUS() const { return mode_; }
  std::string NIVEAU() const;
  std::string NOTE() const;
  std::string LUSNOTE1() const;
  std::string LUSNOTE2() const;

  // ---- events ----
  void POSTINIT() override;
  void PSHSAVE();
  void PSHCANCEL();
  void PSHALLE();
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void EDITCHANGE(platform::gui::ControlEvent& event) override;
  bool CELLCLICK(platform::gui::CellEvent& event) override;
  bool CELLDOUBLECLICK(platform::gui::CellEvent& event) override;
  void PSHPREVIOUS();
  void PSHNEXT();
  void PSHNOTE();

  // ---- the suggestions ----
  // BEREICH of the current wording, trimmed; "" when the grid shows none.
  std::string GETBEREICH() const;
  // The ranks of the wordings of kind and area number (all grades), in the grid's order.
  std::vector<std::string> GETABEREICH(int kind, const std::string& number);
  // The wording table of the grid (null when it did not open) and the filter parts.
  DBMRVTEXTE_VO* server() const { return wordings_.get(); }
  const std::string& kindFilter() const { return kindFilter_; }
  const std::string& gradeFilter() const { return gradeFilter_; }
  // The kinds of the list, entry n for TEXTE_ID n.
  static const std::vector<std::string>& GETVORSCHLAEGE();

 private:
  void setUpGrid();
  void applyFilter();
  void showArea();
  int chosenKind() const;
  bool hasWording() const;
  void enableForAll();
  void saveGeometry();
  // Runs work with the grid's table let through for the whole kind (no grade filter), then puts the
  // full filter and the current wording back; the grid hears one change.
  template <class Work>
  auto acrossGrades(Work work);

  std::string text_;
  std::string firstName_;
  std::string sex_;
  std::string subject_;
  std::string level_;
  std::string grade_;
  int schoolType_ = 0;
  int mode_ = 0;
  int kind_ = 1;
  std::string gradeChoice_;
  std::string kindFilter_;
  std::string gradeFilter_;
  bool gradeRules_ = false;
  int numberPos_ = 0;
  int gradePos_ = 0;
  std::unique_ptr<DBMRVTEXTE_VO> wordings_;
};

// The values of one text entry and its outcome, for a caller that only wants the work done.
struct TextEntryRequest {
  std::string text;  // rich text as stored
  std::string firstName;
  std::string sex;
  std::string subject;
  std::string level;
  std::string grade;
  int schoolType = 0;
  std::function<void()> checkWordingHint;  // CHECKFORMULIERUNGEN of the owner; may be empty
  std::function<bool(const TextEntryOutcome&)> store;  // STORE of the dialog; may be empty
};
// Opens DLGTEXTEINGABE2 modally over owner and gives its outcome.
TextEntryOutcome runTextEntry2(platform::gui::WINDOW* owner, const TextEntryRequest& request);

}  // namespace mv
