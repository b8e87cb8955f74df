// Registration of the verbal texts' commands (see registration.h).
#include "texts/registration.h"

#include <memory>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "entry/texts/text_entry.h"
#include "texts/dlgkopietext.h"
#include "texts/dlgnotezuordnen.h"
#include "texts/dlgtextbereiche.h"
#include "texts/dlgtexteingabe2.h"
#include "texts/dlgtextformat.h"

namespace mv {

using platform::Usual;

namespace {

TextEntryAnswer answerOf(const TextEntryOutcome& outcome) {
  TextEntryAnswer answer;
  answer.result = outcome.result;
  answer.modus = outcome.mode;
  answer.neuerText = outcome.text;
  answer.niveau = outcome.level;
  answer.note = outcome.grade;
  answer.lusNote1 = outcome.lusGrade1;
  answer.lusNote2 = outcome.lusGrade2;
  return answer;
}

// The entry window's "Text bearbeiten" opens the rich-edit dialog when the word-processing editor is
// not chosen: the entry window's arguments go in, its answer comes back in the entry window's terms.
TextEntryAnswer openTextEntry2(platform::gui::WINDOW& owner, const TextEntryArguments& arguments) {
  TextEntryRequest request;
  request.text = arguments.text;
  request.firstName = arguments.vorname;
  request.sex = arguments.geschlecht;
  request.subject = arguments.fach;
  request.level = arguments.niveau;
  request.grade = arguments.note;
  request.schoolType = static_cast<int>(arguments.schulArt);
  request.checkWordingHint = arguments.checkWordingHint;
  if (arguments.store)
    request.store = [&arguments](const TextEntryOutcome& outcome) { return arguments.store(answerOf(outcome)); };
  return answerOf(runTextEntry2(&owner, request));
}

// The text areas are maintained in administrator mode only; elsewhere the command does nothing.
Usual TEXTBEREICHE(WINSHELL& shell) {
  if (globalLogic(key::ADMIN)) shell.openWindowClass("DLGTEXTBEREICHE");
  return Usual();
}

// The verbal texts' font is set in administrator mode only; elsewhere the command does nothing.
Usual TEXTFORMAT(WINSHELL& shell) {
  if (globalLogic(key::ADMIN)) shell.openWindowClass("DLGTEXTFORMAT");
  return Usual();
}

// The grade range dialog's argument: {area name, {rank, ...}}.
std::unique_ptr<platform::gui::WINDOW> makeGradeRange(WINSHELL& owner, const Usual& argument) {
  std::string area;
  std::vector<std::string> ranks;
  if (argument.isArray()) {
    area = argument.arrayGet(1).isString() ? argument.arrayGet(1).asString() : std::string();
    const Usual list = argument.arrayGet(2);
    if (list.isArray())
      for (const Usual& rank : *list.asArray())
        if (rank.isString()) ranks.push_back(rank.asString());
  }
  return std::make_unique<DLGNOTEZUORDNEN>(&owner, area, std::move(ranks));
}

// "Noten zuordnen" of the word-processing dialog: the grade-range dialog over the area's ranks.
GradeRangeChoice chooseGradeRange(platform::gui::WINDOW& owner, const std::string& area,
                                  const std::vector<std::string>& ranks) {
  DLGNOTEZUORDNEN dialog(&owner, area, ranks);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return {};
  return {1, dialog.RANG1(), dialog.RANG2(), dialog.NOTE()};
}

}  // namespace

void registerTextsCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("TEXTBEREICHE", shellCommand(TEXTBEREICHE));
  r.registerCommand("TEXTFORMAT", shellCommand(TEXTFORMAT));
  r.registerWindowClass("DLGTEXTFORMAT", [](WINSHELL& owner, const Usual&) {
    return std::make_unique<DLGTEXTFORMAT>(&owner);
  });
  r.registerWindowClass("DLGTEXTBEREICHE", [](WINSHELL& owner, const Usual&) {
    return std::make_unique<DLGTEXTBEREICHE>(&owner);
  });
  r.registerWindowClass("DLGKOPIETEXT", [](WINSHELL& owner, const Usual&) {
    return std::make_unique<DLGKOPIETEXT>(&owner);
  });
  r.registerWindowClass("DLGNOTEZUORDNEN", makeGradeRange);
  textEntryDialogs().DLGTEXTEINGABE2 = openTextEntry2;
  textEntryDialogs().DLGNOTEZUORDNEN = chooseGradeRange;
}

}  // namespace mv
