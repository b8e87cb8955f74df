// RTF writer: an RtfDocument as 7-bit ASCII RTF. Characters of code page 1252 outside ASCII are
// written as \'xx, others as \uN with a '?' fallback, so the bytes need no code-page handling in a
// memo. The writer is deterministic: readRtf(writeRtf(d)) == d for a normalised document d, and
// writing what was read from our own output gives the same bytes again.
#pragma once

#include <string>
#include <string_view>

#include "platform/richtext/rtf_document.h"

namespace mv::platform {

// How the text ends. Both flavours close every paragraph, the last included, with "\par".
enum class RtfEnding {
  // The editor's ending: paragraph marks follow one another without line ends and the last is
  // followed by " }", so a text with empty paragraphs at its end ends in "\par\par...\par }".
  WordProcessor,
  // The read-only view's ending: each "\par" is followed by CR LF and the text ends with "}" CR LF,
  // i.e. in the nine characters "\par\r\n}\r\n".
  RichEdit,
};

std::string writeRtf(const RtfDocument& doc, RtfEnding ending = RtfEnding::WordProcessor);

// UTF-8 text as RTF body text: \ { } escaped, tab as \tab, U+2028 as \line, no-break space,
// soft hyphen and no-break hyphen as \~ \- \_, other characters below 0x20 dropped. Line ends
// (CR LF, CR, LF) become "\par". The result can be placed after a control word that has its
// delimiter and before anything: it never ends in an undelimited control word.
std::string escapeRtfText(std::string_view utf8);

}  // namespace mv::platform
