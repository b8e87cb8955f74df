// DLGTEXTFORMAT: the modal dialog "Textformat bearbeiten" of the command TEXTFORMAT (administrator
// menu "Textformat"). It shows the one font of the verbal texts as stored in the school's settings file,
// lets the administrator choose another ("Ändern", stored at once), shows the first stored verbal text
// as a sample, and gives the stored font to the sample or to every text of "Verbal.dbf".
//
// Rules it keeps:
//  - Giving the font is refused with a message until a face and a size above 0 are stored.
//  - "ALLE Texte" asks first (No is the default); the rewrite changes only face and size of the
//    texts (verbal_font.h), under each record's own lock, with the wait window shown meanwhile. A text
//    another workstation holds stays as it is, and the closing box says how many, instead of
//    claiming all.
//  - HEIMLICH is the windowless rewrite of the exam import: the dialog is created, never shown, and
//    asked to rewrite the exam texts of one exam type (1 to 3 only) before it is ended.
#pragma once

#include "platform/runtime/status.h"
#include "texts/dlgtextformat_vo.h"
#include "texts/verbal_font.h"

namespace mv {

class DLGTEXTFORMAT : public DLGTEXTFORMAT_VO {
 public:
  // Builds the dialog, shows the stored face and size (0 and "" when none is stored) and the sample.
  explicit DLGTEXTFORMAT(platform::gui::WINDOW* owner);

  // Puts the first text of "Verbal.dbf" into the sample field (empty when there is none).
  void SHOWTEXT();
  // The font dialog; a font with a size above 0 is shown and stored; a cancel stores what the two
  // fields show when their size is above 0, else nothing.
  void PSHFONT();
  // Gives the sample the stored font; nothing is written.
  void PSHSINGLEAPPLY();
  // Gives every text of "Verbal.dbf" the stored font, after the question.
  void PSHALLAPPLY();
  void PSHCLOSE();
  // Rewrites the exam texts of the exam type (1 Hauptschule, 2 Werkrealschule, 3 Realschule) in the
  // import folder into the stored font, or "Trebuchet MS" 10 when no size is stored. Shows nothing.
  // Fails for another exam type and when the table cannot be opened; the outcome counts held texts.
  platform::Result<FontRewrite> HEIMLICH(int examType);
  // The same for the exam text table of the type in folder (with its separator), a staging folder.
  platform::Result<FontRewrite> HEIMLICH(int examType, const std::string& folder);
};

// What "ALLE Texte" says at its end, by its outcome (for the dialog and its tests).
std::string allTextsReport(const FontRewrite& outcome);

}  // namespace mv
