// "Text bearbeiten" of the text page: the current pupil's text of the selected subject in a modal
// text-entry dialog, and what the dialog returns stored in "Verbal.dbf".
//
// Two dialogs serve, chosen on every press: DLGTEXTEINGABE (the word-processing editor) when [Setup]
// "Editor" of the edition's settings file is 1 and CHECKXQTEXTCONTROL is true, else the rich-edit
// dialog, which the verbal-texts library provides through textEntryDialogs().DLGTEXTEINGABE2 (an empty
// seam shows the notice of a function not built and stores nothing). The same library provides the
// grade-range dialog of "Noten zuordnen" (textEntryDialogs().DLGNOTEZUORDNEN).
//
// Rules it keeps:
//  - Mode 1 ("Speichern") writes the pupil's record under its record lock, read again under the lock,
//    while the dialog is still open: when another workstation changed the text since the dialog
//    opened, the user is asked before it is overwritten; a record held elsewhere or a failed write is
//    said. Whenever nothing was written (also after "Nein") the dialog stays open with everything
//    typed, so no typed text is lost without the user's "Abbrechen".
//  - Mode 2 ("Text für alle") appends the wording as a paragraph of its own to every pupil's text
//    (appendRtfParagraph: the old text stays intact, the wording is escaped), in the pupil's form
//    (TEXTPARSE by GESCHLECHT); a pupil without a record gets newTextRtf with the wording. When pupils
//    already hold a grade or level other than the chosen one, the user is asked once before they are
//    overwritten; on No the texts are still appended and the grades stay.
//  - New texts are made by newTextRtf, so any wording gives valid RTF.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

class TABCONTROL1_PAGE2;

// What a text-entry dialog answers once it has closed.
struct TextEntryAnswer {
  int result = 0;  // 1: store; anything else: store nothing
  int modus = 0;   // 1 "Speichern", 2 "Text für alle"
  std::string neuerText;  // mode 1: the text as RTF; mode 2: the chosen wording as plain text
  std::string note, niveau, lusNote1, lusNote2;
  bool wordProcessing = false;  // answered by DLGTEXTEINGABE
};

// What both text-entry dialogs are given, in the order of their constructors.
struct TextEntryArguments {
  std::string text;        // the current text as RTF ("" when the pupil has none)
  std::string vorname;     // VORNAME_S of the pupil
  std::string geschlecht;  // GESCHLECHT of the pupil
  std::string fach;        // the caption of the selected text tab
  std::string niveau;      // the shown level (or learning-behaviour grade), "---" for none
  std::string note;        // the shown grade (or social-behaviour grade), "---" for none
  unsigned schulArt = 0;   // the class's school type
  std::function<void()> checkWordingHint;  // CHECKFORMULIERUNGEN of the text page; may be empty
  // "Speichern" hands the dialog's answer (result 1, mode 1) here before the dialog closes: true
  // when the text is stored, and the dialog closes; false keeps it open as it is. May be empty.
  std::function<bool(const TextEntryAnswer&)> store;
};

// What the grade-range dialog answers: result 1 (OK) with the first and last rank and the grade
// (" " for none), anything else for nothing chosen.
struct GradeRangeChoice {
  int result = 0;
  std::string rang1, rang2, note;
};

struct TextEntryDialogs {
  // The rich-edit dialog: shown modal over owner, answers when it has closed.
  std::function<TextEntryAnswer(platform::gui::WINDOW& owner, const TextEntryArguments&)> DLGTEXTEINGABE2;
  // The grade-range dialog "Note zuordnen" over the ranks of one area: shown modal over owner.
  std::function<GradeRangeChoice(platform::gui::WINDOW& owner, const std::string& area,
                                 const std::vector<std::string>& ranks)>
      DLGNOTEZUORDNEN;
};
TextEntryDialogs& textEntryDialogs();

// The font of texts created from scratch: [Setup] "Schrift" and "Schriftgroesse" of the edition's
// settings file; a blank "Schrift" gives "Trebuchet" 10.
struct TextFont {
  std::string name;
  int points = 0;
};
TextFont newTextFont();

// [Setup] "Editor" is 1 and the editor layer is usable.
bool wordProcessingChosen();

// TABCONTROL1_PAGE2:PSHEINGABE.
void editVerbalText(TABCONTROL1_PAGE2& page);

// The level and grade to store from an answer (the behaviour grades for a subject beginning with
// "Lern- und Sozialverhalten"; blank ones become "---" except in mode 1 of the word-processing dialog).
struct GradeFields {
  std::string niveau;
  std::string note;
};
GradeFields gradeFieldsOf(const TextEntryAnswer& answer, std::string_view subjectTitle);

// The text both text-entry dialogs insert for a wording (trimmed, a leading line feed dropped, TEXTPARSE
// by sex, a blank after it): in an empty text a wording beginning in lower case gets the first name in
// front, in any other "Sie " (sex "w") or "Er " (sex "m").
std::string wordingToInsert(std::string_view wording, std::string_view vorname, std::string_view geschlecht,
                            bool emptyText);

// The window key under which both text-entry dialogs keep their size and position.
inline constexpr std::string_view kTextEntryWindowKey = "TextEingabeFenster";
inline constexpr std::string_view kTextChangedElsewhere =
    "Der Text wurde inzwischen an einem anderen Arbeitsplatz geändert.\r\nSoll er mit Ihrem Text überschrieben werden?";
inline constexpr std::string_view kTextHeldElsewhere =
    "Der Text wird gerade an einem anderen Arbeitsplatz bearbeitet und wurde nicht gespeichert.";
inline constexpr std::string_view kGradesOverwriteQuestion =
    "Bei einigen Schülern sind bereits andere Noten oder Niveaustufen eingetragen.\r\nSollen sie überschrieben werden?";
inline constexpr std::string_view kTextForAllDone = "Der ausgewählte Text wurde bei allen Schülern der Klasse eingetragen.";

}  // namespace mv
