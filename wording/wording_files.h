// The wording text files of "Im-/Export": plain text in code page 1252, one wording per line, lines
// ended by CR LF. The pieces here are free of windows and tables so that they can be checked alone;
// DTAFORMULIERUNG::PSHIMEXPORT (wording_files.cpp) puts them together with the dialogs and the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The width of TEXTE: a longer line is stored as its first kWordingWidth characters.
inline constexpr size_t kWordingWidth = 500;
// RANG holds two characters; imported and inserted wordings are held at this rank.
inline constexpr int kHighestRank = 99;

// One line of an import file, as UTF-8 text: trimmed at both ends and cut to kWordingWidth.
struct ImportLine {
  std::string text;
  bool cut = false;  // the trimmed line was longer than kWordingWidth
  // Lines of no or one character are skipped (they still take a rank); characters, not UTF-8 bytes,
  // are counted, so a lone "ä" or "–" is skipped too.
  bool counts() const {
    size_t characters = 0;
    for (const char c : text)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > 1) return true;
    return false;
  }
};
// The file's bytes (code page 1252, a byte-order mark kept as its three characters) cut at CR LF only:
// k pairs give k + 1 lines; a lone CR or LF stays inside its line.
std::vector<ImportLine> importLines(std::string_view bytes);

// The ranks of lines imported (or of one wording inserted) after a row of rank rank (a blank rank or
// one without digits counts as 0): one step per line, skipped ones included, never past "99".
std::vector<std::string> ranksAfter(std::string_view rank, size_t lines);

// "Bemerkungen", "Verbale Beurteilung Datei 1", ... for kinds 1 to 12; "" for any other.
const char* wordingExportKindName(int kind);
// "MerovistaText_" + export kind name + "_" + area + ".txt", the area through REPLACESLASH and without
// any character a file name cannot hold (controls, "?"), so the name never leaves its folder.
std::string wordingExportFileName(int kind, std::string_view area);
// The bytes of an export file: CR LF, then each text (UTF-8) in code page 1252, blank-padded or cut to
// kWordingWidth, followed by CR LF.
std::string wordingExportBytes(const std::vector<std::string>& texts);

}  // namespace mv
