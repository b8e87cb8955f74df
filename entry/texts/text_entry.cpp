// "Text bearbeiten" of the text page (see text_entry.h).
#include "entry/texts/text_entry.h"

#include <optional>

#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "data/textparse.h"
#include "entry/texts/dlgtexteingabe.h"
#include "entry/texts/tabcontrol1_page2.h"
#include "entry/texts/verbal_records.h"
#include "entry/window/dtazeugnis.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::ALLTRIM;
using platform::Status;

namespace {

constexpr std::string_view kLearningAndSocial = "Lern- und Sozialverhalten";

bool beginsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
std::string shown(const std::string& stored) {
  const std::string t = ALLTRIM(stored);
  return t.empty() ? "---" : t;
}
// Unlike shown, returns a non-blank value with its surrounding blanks intact.
std::string orDashes(const std::string& value) { return ALLTRIM(value).empty() ? "---" : value; }

// True when the text is written; otherwise the user has been told why not (or declined).
bool storeForPupil(const std::string& barcode, int64_t subject, const VerbalText& opened, const TextEntryAnswer& answer,
                   const GradeFields& grades) {
  Status why;
  // The callback receives the record's state at writing time and returns the text to store;
  // returning nullopt declines the write.
  const TextWrite done = writeVerbalText(
      barcode, subject,
      [&](const VerbalText& now, bool&) -> std::optional<std::string> {
        // Compares with the state read when editing began, so a record created, removed or
        // reworded meanwhile triggers the question. Grade and level differences do not.
        const bool changed = now.found != opened.found || now.inhalt != opened.inhalt;
        if (changed && !ASKCHOICE(kTextChangedElsewhere, "Abfrage", 2)) return std::nullopt;
        return answer.neuerText;
      },
      true, grades.niveau, grades.note, &why);
  if (done == TextWrite::Locked) SHOWATTENTION(kTextHeldElsewhere, "Hinweis");
  if (done == TextWrite::Failed) SHOWATTENTION("Der Text konnte nicht gespeichert werden.\r\n" + why.message(), "Hinweis");
  // A declined question also gives false, but without a message, since the user made that choice.
  return done == TextWrite::Written;
}

// A stored grade or level that the chosen one would replace.
bool holdsOther(const std::string& stored, const std::string& chosen) {
  // Blank and "---" both count as no grade. Stored "2 " against chosen "2" is no conflict; stored
  // "3" against "2" is one.
  const std::string s = ALLTRIM(stored);
  return !s.empty() && s != "---" && s != ALLTRIM(chosen);
}

// Works in two passes over the pupil view: the first looks for grades that would be replaced so
// that one question covers the class, the second writes. The view's position is moved and ends on
// the first pupil.
void storeForAll(platform::DBSERVER& pupils, int64_t subject, const TextEntryAnswer& answer, const GradeFields& grades) {
  const TextFont font = newTextFont();
  bool others = false;
  // Stops at the first conflict, as one is enough to require the question.
  for (pupils.GOTOP(); !pupils.EOF() && !others; pupils.SKIP()) {
    const VerbalText t = readVerbalText(ALLTRIM(pupils.FIELDGET("BARCODE").asString()), subject);
    others = t.found && (holdsOther(t.niveau, grades.niveau) || holdsOther(t.note, grades.note));
  }
  const bool overwrite = !others || ASKCHOICE(kGradesOverwriteQuestion, "Abfrage", 2);
  std::string failed;
  for (pupils.GOTOP(); !pupils.EOF(); pupils.SKIP()) {
    const std::string barcode = ALLTRIM(pupils.FIELDGET("BARCODE").asString());
    // The wording is adapted to each pupil's GESCHLECHT, so it has to be parsed inside the loop.
    const std::string wording = TEXTPARSE(answer.neuerText, ALLTRIM(pupils.FIELDGET("GESCHLECHT").asString()));
    const TextWrite done = writeVerbalText(
        barcode, subject,
        [&](const VerbalText& now, bool& writeGrades) -> std::optional<std::string> {
          // Judged again on the record as it is now. After a "no", a pupil with a differing grade
          // or level keeps both stored values, while the others still receive the chosen ones; the
          // text is written either way.
          writeGrades = overwrite || !(holdsOther(now.niveau, grades.niveau) || holdsOther(now.note, grades.note));
          // A missing or blank text becomes a new document; an existing one keeps its content and
          // gets the wording as a further paragraph.
          if (!now.found || ALLTRIM(now.inhalt).empty()) return platform::newTextRtf(font.name, font.points, wording);
          return platform::appendRtfParagraph(now.inhalt, wording, font.name, font.points);
        },
        true, grades.niveau, grades.note);
    // One failure does not stop the run: the name is collected and reported with the others at the
    // end.
    if (done != TextWrite::Written) {
      failed += "\r\n" + platform::RTRIM(pupils.FIELDGET("ZUNAME_S").asString()) + ", " +
                platform::RTRIM(pupils.FIELDGET("VORNAME_S").asString());
    }
  }
  pupils.GOTOP();
  if (!failed.empty())
    SHOWATTENTION("Bei diesen Schülern konnte der Text nicht eingetragen werden:" + failed, "Hinweis");
}

}  // namespace

TextEntryDialogs& textEntryDialogs() {
  static TextEntryDialogs dialogs;
  return dialogs;
}

TextFont newTextFont() {
  const std::string ini = editionIniFile();
  const std::string name = iniString(ini, "Setup", "Schrift");
  // A blank font name replaces the size as well, so the configured size counts only together with
  // a name.
  if (ALLTRIM(name).empty()) return {"Trebuchet", 10};
  return {name, static_cast<int>(iniInt(ini, "Setup", "Schriftgroesse", 0))};
}

// The text control is checked only when the setting is 1.
bool wordProcessingChosen() { return iniInt(editionIniFile(), "Setup", "Editor", 0) == 1 && CHECKXQTEXTCONTROL(); }

// The result is ordered level, then note. For "Lern- und Sozialverhalten" the two behaviour grades
// take these places; blanks become "---" except in word processing with modus 1, where they pass
// unchanged.
GradeFields gradeFieldsOf(const TextEntryAnswer& answer, std::string_view subjectTitle) {
  if (!beginsWith(subjectTitle, kLearningAndSocial)) return {answer.niveau, answer.note};
  if (answer.wordProcessing && answer.modus == 1) return {answer.lusNote1, answer.lusNote2};
  return {orDashes(answer.lusNote1), orDashes(answer.lusNote2)};
}

void editVerbalText(TABCONTROL1_PAGE2& page) {
  DTAZEUGNIS* window = page.window();
  platform::DBSERVER* pupils = window ? window->SCHUELERSERVER() : nullptr;
  const int64_t subject = page.selectedSubject();
  if (!pupils || pupils->EOF() || subject == 0) return;
  const std::string barcode = page.currentBarcode();
  // This snapshot is what storeForPupil later compares with the record to notice a change made
  // during editing.
  const VerbalText opened = readVerbalText(barcode, subject);

  TextEntryArguments args;
  args.text = opened.inhalt;
  args.vorname = platform::RTRIM(pupils->FIELDGET("VORNAME_S").asString());
  args.geschlecht = platform::RTRIM(pupils->FIELDGET("GESCHLECHT").asString());
  args.fach = page.selectedCaption();
  args.niveau = shown(opened.niveau);
  args.note = shown(opened.note);
  args.schulArt = page.SCHULART();
  args.checkWordingHint = [&page] { page.CHECKFORMULIERUNGEN(); };
  // "Speichern" stores while the dialog is open, so that whatever keeps the text from being stored
  // (the other workstation's text kept, the record held, a failed write) leaves the typed text in it.
  bool stored = false;
  // Captures this function's locals by reference, so the dialog may call it only while
  // editVerbalText is running. The returned bool tells the dialog whether the text was written.
  args.store = [&](const TextEntryAnswer& a) {
    stored = storeForPupil(barcode, subject, opened, a, gradeFieldsOf(a, args.fach));
    return stored;
  };

  TextEntryAnswer answer;
  if (wordProcessingChosen()) {
    DLGTEXTEINGABE dialog(&page, args);
    dialog.SHOW();
    answer = dialog.answer();
  } else if (const auto& richEdit = textEntryDialogs().DLGTEXTEINGABE2) {
    answer = richEdit(page, args);
  } else {
    showEntryNotBuilt(currentShell());
    return;
  }
  // Any result other than 1 ends here without refreshing the page.
  if (answer.result != 1) return;
  const GradeFields grades = gradeFieldsOf(answer, args.fach);
  if (answer.modus == 2) {
    storeForAll(*pupils, subject, answer, grades);
    // storeForAll has moved the pupil view, so window and page are brought back in step with it
    // before the closing message.
    window->GOTOP();
    window->TABAKTUALISIEREN();
    page.PUTVERBAL();
    SHOWINFO(kTextForAllDone, "Info");
  } else {
    // Skipped when the callback has already written the text, which would otherwise be stored
    // twice.
    if (!stored) storeForPupil(barcode, subject, opened, answer, grades);  // a dialog that did not store
    page.PUTVERBAL();
  }
}

}  // namespace mv
