// "Im-/Export" of the wording library window, and the wording text files (see wording_files.h).
#include "wording/wording_files.h"

#include <QString>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "texts/dlgtextimexport.h"
#include "texts/text_areas.h"
#include "utility/qorchoosefolder.h"
#include "utility/qorfiledialogs.h"
#include "wording/dtaformulierung.h"

namespace mv {

namespace {

// Indexed by kind minus one, so kind 4 gives "AGs". The order must stay that of the page kinds,
// and the strings go into export file names just as they stand here.
const char* const kExportKindNames[kWordingPageCount] = {
    "Bemerkungen",           "Verbale Beurteilung Datei 1", "Verbale Beurteilung Datei 2", "AGs",
    "GS 1 Bereich Verhalten", "GS 2 Bereich Verhalten",      "GS 1 Bereich Arbeiten",       "GS 2 Bereich Arbeiten",
    "GS 1 Bereich Lernen",   "GS 2 Bereich Lernen",         "Projektprüfung (HS)",         "GMS-Texte"};

constexpr std::string_view kCrLf = "\r\n";

// The whole file in one read; the failure texts as the user reads them.
struct FileRead {
  // Holds the content only when failure is null. An empty file counts as read, so empty bytes
  // alone do not mean that something went wrong.
  std::string bytes;
  const char* failure = nullptr;
};
// Measures the file with one stream and reads it with a second, fresh one, so that no state of the
// sizing carries over into the read.
FileRead readWhole(const std::filesystem::path& file) {
  std::error_code ec;
  std::ifstream sizing(file, std::ios::binary);
  // A folder opens like a file on some systems but has no size to read.
  if (!sizing || std::filesystem::is_directory(file, ec)) return {{}, "Größe der Datei konnte nicht festgestellt werden."};
  sizing.seekg(0, std::ios::end);
  const std::streamoff size = sizing.tellg();
  sizing.close();
  // tellg gives -1 when it fails. This has to be caught before the cast to size_t below, which
  // would turn it into an enormous length.
  if (size < 0) return {{}, "Größe der Datei konnte nicht festgestellt werden."};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {{}, "Fehler beim Einlesen des Textes."};
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), size);
  // A short read, for example of a file that shrank after it was measured, counts as a failure, so
  // no half text reaches the import.
  if (in.gcount() != size) return {{}, "Fehler beim Einlesen des Textes."};
  return {std::move(bytes), nullptr};
}

// Whether path lies directly in folder once both are resolved.
bool liesIn(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code ec;
  // weakly_canonical also resolves a path whose last part does not exist yet, so the check works
  // before the export file has been created.
  const auto parent = std::filesystem::weakly_canonical(path, ec).parent_path();
  if (ec) return false;
  auto base = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  if (base.filename().empty()) base = base.parent_path();  // the folder as given ends in a separator
  return parent == base;
}

}  // namespace

std::vector<ImportLine> importLines(std::string_view bytes) {
  std::vector<ImportLine> out;
  for (const std::string& piece : STRING2ARRAYSPEZIAL(bytes, kCrLf)) {
    ImportLine line;
    // Measured before the conversion, while one byte is still one character. The cut below
    // therefore cannot split a UTF-8 sequence: a piece of 503 bytes is marked as cut and keeps its
    // first 500.
    line.cut = piece.size() > kWordingWidth;
    line.text = platform::cp1252ToUtf8(std::string_view(piece).substr(0, kWordingWidth));
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<std::string> ranksAfter(std::string_view rank, size_t lines) {
  std::vector<std::string> out;
  int next = leadingNumber(rank);
  for (size_t i = 0; i < lines; ++i) {
    // Held at the top before it is written: after rank "97", four lines get 98, 99, 99 and 99. The
    // lower bound in the next line keeps a negative start from giving a rank below 1.
    next = std::min(next + 1, kHighestRank);
    out.push_back(twoDigits(std::max(next, 1)));
  }
  return out;
}

const char* wordingExportKindName(int kind) {
  return kind >= 1 && kind <= kWordingPageCount ? kExportKindNames[kind - 1] : "";
}

std::string wordingExportFileName(int kind, std::string_view area) {
  std::string safe;
  for (char c : REPLACESLASH(area)) {
    // Without the cast, a char of 0x80 or above would be negative where char is signed, and would
    // be dropped here as a control character, taking the umlauts with it.
    if (static_cast<unsigned char>(c) < 0x20 || c == '?' || c == 0x7f) continue;
    safe += c;
  }
  return std::string("MerovistaText_") + wordingExportKindName(kind) + "_" + safe + ".txt";
}

std::string wordingExportBytes(const std::vector<std::string>& texts) {
  // Two texts make 2 + 2 * 502 = 1006 bytes. Read back after rank "10", they give four lines, the
  // first and last of them empty. The empty lines are skipped but still take ranks 11 and 14, so
  // the texts get 12 and 13.
  std::string out(kCrLf);
  for (const std::string& text : texts) {
    std::string line = platform::utf8ToCp1252(text);
    // Padding and cutting come after the conversion, so the width is counted in characters of the
    // code page and not in UTF-8 bytes.
    line.resize(kWordingWidth, ' ');
    out += line;
    out += kCrLf;
  }
  return out;
}

// Both directions need a current wording: the import takes its area and rank as the place to
// insert after, the export takes its area as the one to write out.
void DTAFORMULIERUNG::PSHIMEXPORT() {
  if (!globalLogic(key::ADMIN)) return;
  WordingPage* p = currentPage();
  if (!p || !p->hasWording()) return;
  DLGTEXTIMEXPORT dialog(this);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return;
  switch (dialog.ERGEBNIS()) {
    case 1: importText(*p); break;
    case 2: exportText(*p); break;
    default: break;
  }
}

// Reads and counts the whole file first and asks the user before anything is written, so a refusal
// or an unreadable file leaves the table as it was.
void DTAFORMULIERUNG::importText(WordingPage& page) {
  QOROPENDIALOGEX open(this, QStringLiteral("*.txt"));
  open.CAPTION(QStringLiteral("Einzulesender Text wählen"));
  if (!open.SHOW() || open.FILENAME().isEmpty()) return;
  const FileRead read = readWhole(std::filesystem::path(open.FILENAME().toStdU16String()));
  if (read.failure) {
    SHOWATTENTION(read.failure, "Abbruch");
    return;
  }
  const std::vector<ImportLine> lines = importLines(read.bytes);
  // Taken once, before the first write. WRITENEUTEXT appends to the page's own table, so the
  // current record afterwards is no longer the one the user chose.
  WordingKey key = page.GETARRAY();
  const std::vector<std::string> ranks = ranksAfter(key.rank, lines.size());
  const int start = leadingNumber(key.rank);
  size_t count = 0, cut = 0, held = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].counts()) continue;
    ++count;
    if (lines[i].cut) ++cut;
    // This is the rank before it is held at the top. From rank 97, line index 1 gives exactly 99
    // and is not counted, while index 2 would give 100 and is.
    if (start + static_cast<int>(i) + 1 > kHighestRank) ++held;
  }
  std::string question = "Es wurden " + std::to_string(count) + " Sätze im ausgewählten Text gefunden.";
  if (cut > 0)
    question += "\r\n" + std::to_string(cut) + " davon " + (cut == 1 ? "ist" : "sind") + " länger als " +
                std::to_string(kWordingWidth) + " Zeichen und " + (cut == 1 ? "wird" : "werden") + " gekürzt.";
  if (held > 0)
    question += "\r\n" + std::to_string(held) + " davon " + (held == 1 ? "erhält" : "erhalten") + " den Rang " +
                std::to_string(kHighestRank) + ", den höchsten möglichen.";
  question += "\r\n\r\nSollen diese an der aktuellen Position in den gewählten Bereich eingelesen werden?";
  const std::string caption = "Bereich " + QString::fromStdString(key.area).toUpper().toStdString();
  if (!ASKCHOICE(question, caption, 2)) {
    SHOWINFO("Es wurden keine Sätze eingelesen", "Info");
    return;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    // Ranks go by line index and not by the number of lines written, so a skipped line leaves a
    // gap in the ranks.
    key.rank = ranks[i];
    if (!lines[i].counts()) continue;
    const platform::Status written = page.WRITENEUTEXT(lines[i].text, key);
    if (!written) {
      // Each wording is committed on its own, so those written before the failure stay in the
      // table.
      report(written);
      return;
    }
  }
}

void DTAFORMULIERUNG::exportText(WordingPage& page) {
  QORCHOOSEFOLDER picker(this);
  picker.WANTFOLDERS(true);
  picker.SHOW();
  if (picker.FOLDER().empty() || picker.PATH().empty()) return;
  const std::string folder = CHECKPATH(picker.PATH());
  const WordingKey key = page.GETARRAY();
  // Trimmed here and in the comparison below, so differing blanks around a number do not matter.
  const std::string number = platform::ALLTRIM(key.number);
  const std::string name = wordingExportFileName(page.kind(), key.area);
  const std::filesystem::path target = std::filesystem::path(folder) / name;

  std::vector<std::string> texts;
  {
    // A table opened separately for the export, so the walk does not move the page off its
    // wording. The block closes it before the file is written.
    std::unique_ptr<DBMRVTEXTE_VO> table = openWordings();
    if (!table) return;
    table->SETORDER(0);
    // The kind and the area by a condition in code: no filter text is built from stored data.
    for (table->GOTOP(); !table->EOF(); table->SKIP()) {
      if (table->DELETED() || table->TEXTE_ID() != page.kind()) continue;
      if (platform::ALLTRIM(table->BEREICHNR()) != number) continue;
      texts.push_back(table->TEXTE());
    }
  }
  // The target is opened only when it still lies directly in the chosen folder. Otherwise nothing
  // is created and the user gets the same message as for a failed write.
  bool written = liesIn(target, folder);
  if (written) {
    const std::string bytes = wordingExportBytes(texts);
    // An existing file of the same name is replaced.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, because buffered bytes may only fail to reach the disk then. A stream
    // that never opened also ends up false here.
    written = static_cast<bool>(out);
  }
  if (!written) {
    SHOWATTENTION("Der Text " + name + " konnte hier nicht abgespeichert werden: " + folder, "Abbruch");
    return;
  }
  SHOWINFO("Der Text " + name + " wurde hier abgespeichert: " + folder, "Info");
}

}  // namespace mv
