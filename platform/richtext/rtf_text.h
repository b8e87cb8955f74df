// Operations on stored rich text as strings: its plain text, the template of a new text, appending
// a paragraph, and giving a whole text one font. They replace cutting fixed numbers of characters
// off the end of a text: appending works on the structure the reader finds, keeps every byte of
// the text before the insertion point, and escapes what it inserts, so no stored text is broken.
#pragma once

#include <string>
#include <string_view>

#include "platform/richtext/rtf_writer.h"

namespace mv::platform {

// The plain text of a rich text (or of plain text): paragraphs and line breaks become CR LF, the
// last paragraph mark adds nothing, so a text of one empty paragraph gives "". Tabs stay tabs.
std::string RTF2STRING(std::string_view rtf);

// The template of a text created from scratch:
// "{\rtf1\ansicpg1\deff0\deflang1031{\fonttbl{\f0\fnil\fcharset0 " font ";}}\viewkind4\uc1\pard\fs"
// 2*points body "\par}". The body is escaped (see escapeRtfText), its line ends become paragraph
// marks, and a blank follows the size when the body starts with a digit, '-' or a blank, so that
// the size number keeps its value and the body its first character. points < 0 counts as 0.
std::string newTextRtf(std::string_view font, int points, std::string_view body);

// Appends text (plain, UTF-8; its line ends make further paragraphs) as a paragraph of its own at
// the end of rtf, in the format in force at the end of the text. Everything before the outer
// closing brace stays as it was; an open last paragraph is closed first; groups left open by a
// damaged text are closed. A text that is not RTF becomes newTextRtf(font, points, ...) holding
// its old plain text (when not blank) followed by the new paragraph.
std::string appendRtfParagraph(std::string_view rtf, std::string_view text, std::string_view font,
                               int points);

// The text with every character and paragraph mark in the given font and size; everything else
// stays. Written with the given ending.
std::string withRtfFont(std::string_view rtf, std::string_view font, int points,
                        RtfEnding ending = RtfEnding::RichEdit);

}  // namespace mv::platform
