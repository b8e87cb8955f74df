// The area steps and the jump field over a grid of wordings, one implementation for the pages of the
// wording library window and the suggestions of both text-entry dialogs. The server is the
// grid's: its current record is the current wording, its filter and order ("Rang") are the grid's.
//
// Guarantees:
//  - A walk runs with the server's notifications suspended and ends on its target, so a grid on the
//    server moves once, to the target only; a search that finds nothing ends where it started.
//  - Area names are compared without blanks at both ends, exactly and case-sensitively; neighbouring
//    areas of equal name count as one.
//  - Record numbers are 64 bits wide throughout.
#pragma once

#include <string>

#include "data/all_declarations.h"
#include "platform/gui/controls.h"

namespace mv {

// BEREICH of the current wording without blanks at both ends; "" at the end of the table.
std::string currentAreaName(const DBMRVTEXTE_VO& wordings);

// direction 1: to the first wording of the next area; after the last area to the first wording.
// direction -1: to the last wording of the preceding area; from the first area to the first wording.
void stepToArea(DBMRVTEXTE_VO& wordings, int direction);

// To the first wording, from the top, whose BEREICHNR is number and, when rank is given, whose RANG
// is *rank; true when one was found, else the current wording stays.
bool jumpToWording(DBMRVTEXTE_VO& wordings, const std::string& number, const std::string* rank);

// What an entry of the jump field asks for.
struct JumpRequest {
  enum class Kind { None, Area, AreaAndRank };
  Kind kind = Kind::None;
  std::string number;  // two characters
  std::string rank;    // two characters, for AreaAndRank
};

// Reads a change of the jump field (its text without blanks at both ends): two characters without a
// dash become "NN-" with the caret after the dash, "N-" goes back to "N" (each set as typed, which raises
// the change event at once, so that nested event makes the search); three characters ask for area NN,
// five for area NN with rank RR (the third character is not compared); anything else for nothing.
JumpRequest readJumpField(platform::gui::SINGLELINEEDIT& jump);

// The button gives up the default style it took with its click.
void dropDefaultStyle(platform::gui::PUSHBUTTON& button);

}  // namespace mv
