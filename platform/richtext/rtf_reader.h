// RTF reader: turns stored rich text into an RtfDocument. It takes what the system's texts contain
// (the new-text template with raw 8-bit body and "\ansicpg1", texts of the word-processing editor and
// of rich-edit controls, texts cut short by older string surgery), RTF of other programs (unknown and
// ignorable destinations, pictures, fields, tables, binary data are skipped) and plain text.
// Reading never fails and never reads outside the input: unbalanced braces, a cut-off escape or a
// missing closing brace end the text where it ends. All code pages are read as Windows-1252.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/richtext/rtf_document.h"

namespace mv::platform {

// How raw bytes >= 0x80 in the input are taken.
enum class RtfTextEncoding {
  // A well-formed UTF-8 sequence is one character; any other byte is its code page 1252 character.
  // This suits memo text handed over by the table layer (UTF-8) as well as raw file bytes.
  Utf8OrCp1252,
  // Every byte is one code page 1252 character (the bytes of an .rtf file written on Windows).
  Cp1252,
};

// What the reader saw of the text's outer structure; used to append to a text without rewriting it.
struct RtfReadInfo {
  bool isRtf = false;           // the text starts with "{\rtf" (after blanks)
  size_t bodyEnd = 0;           // offset of the closing brace of the outer group, or of the end
  int openGroups = 0;           // groups left open at bodyEnd (0 when the outer group is closed)
  bool endsInControlWord = false;  // a control word ends right at bodyEnd, with no delimiter
  bool openParagraphHasText = false;  // characters follow the last paragraph mark
  bool openInDestination = false;     // the text ends inside a font table, picture or the like
  bool endsHidden = false;   // hidden text (\v) is on in the outer group at its end
  bool skipPending = false;  // a \uN's fallback characters are still to be skipped at bodyEnd
};

// True when text starts (after blanks, line ends and a UTF-8 byte-order mark) with "{\rtf".
bool isRtfText(std::string_view text);

// Reads text as RTF, or as plain text (lines become paragraphs) when isRtfText is false.
// The result is normalised and has at least one paragraph. info, when given, is filled in.
RtfDocument readRtf(std::string_view text, RtfReadInfo* info = nullptr,
                    RtfTextEncoding encoding = RtfTextEncoding::Utf8OrCp1252);

}  // namespace mv::platform
