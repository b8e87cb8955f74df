// "Alle versetzt" of the text page (TABCONTROL1_PAGE2:PSHVERSETZT): after a question, the word
// "Versetzt" becomes the last paragraph of the text of the selected subject of every pupil the
// window's pupil view shows.
//
// Rules it keeps:
//  - Each pupil's text is read and written under its record lock (writeVerbalText); what is appended
//    goes after the text as stored, as a paragraph of its own (appendRtfParagraph), so no ending of a
//    stored text loses a character. A pupil without a text, or whose text shows nothing but blanks,
//    tabs and line breaks, gets a new one-paragraph text (newTextRtf) in the font of [Setup] "Font"
//    and "FontSize" of "Merovista.ini" in the school root ("Trebuchet MS" 9 when "Font" is empty).
//  - Every press appends once more; it does not look for an earlier "Versetzt".
//  - Pupils whose text another workstation holds, or that could not be written, are named afterwards.
//  - The pupil view ends on the pupil it started from, and the page shows that pupil's texts again.
// All calls belong to the GUI thread.
#pragma once

#include <string_view>

namespace mv {

class TABCONTROL1_PAGE2;

void PSHVERSETZT(TABCONTROL1_PAGE2& page);

inline constexpr std::string_view kAllPromotedQuestion =
    "Soll bei allen Schülern der Klasse \r\n'Versetzt' eingetragen werden?";
inline constexpr std::string_view kPromotedWord = "Versetzt";
inline constexpr std::string_view kPromotedNotWritten =
    "Bei diesen Schülern konnte 'Versetzt' nicht eingetragen werden (Text im Moment in Bearbeitung):";

}  // namespace mv
