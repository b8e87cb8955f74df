// Laying the delivered files into the template school (see delivered_files.h).
#include "datacheck/delivered_files.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/startup/directories.h"
#include "data/declaration.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/structure_check.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

namespace fs = std::filesystem;
using platform::Status;
using platform::Usual;

namespace {

// Matched without regard to case. A table file that carries it is an update table and is written
// anew on each run; the rest of its name leads to the declaration.
constexpr std::string_view kUpdatePrefix = "Neu_";

// A copy of a delivered update table that the template holds under another name as well, written from
// the same rows through the live table's declaration: the full data update takes these copies.
struct DeliveredCopy {
  std::string_view folder;  // of the update table and the copy
  std::string_view live;    // the live table: the rows come from its update table ("Neu_" + live)
  std::string_view file;    // the copy
  int64_t kind;             // only the rows whose TEXTE_ID is this; 0: every row
  bool indexed;             // the copy gets the declared orders
};
// Both entries draw on the same update table, so one delivered wording text ends up as three
// files: the update table itself, a copy of all its rows with orders, and a copy of the TEXTE_ID
// 12 rows without orders.
constexpr DeliveredCopy kDeliveredCopies[] = {
    {kWordingFolderName, wordingTable(), wordingsWithGradesTable(), 0, true},
    {kWordingFolderName, wordingTable(), communitySchoolWordingsTable(), 12, false},
};

// The folders of a school tree a delivered table may go into.
bool isSchoolFolder(const std::string& folder) {
  // The comparison is exact and takes one folder name only. A nested path is refused, and so is
  // ".", which results for a text lying directly in "tables". This check keeps tables inside the
  // known school folders.
  for (std::string_view known :
       {kFirstDataFolderName, kFormsFolderName, kReportFolderName, kWordingFolderName, kIndexCardFolderName})
    if (folder == known) return true;
  return false;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && platform::UPPER(text.substr(0, prefix.size())) == platform::UPPER(prefix);
}

// The declaration of the live table "<name>.dbf" (any case), nullptr when none is declared.
const DeclarationInfo* declarationOf(std::string_view liveFile) {
  // Entries without a declaration are skipped. The pointer returned is the one held by the list of
  // table classes, so the caller must not free it.
  for (const TableClassEntry& entry : tableClasses())
    if (entry.info && platform::sameFileName(entry.info->tableFile, liveFile)) return entry.info;
  return nullptr;
}

// Empty cells are kept: "a", tab, tab, "b" gives three cells, the middle one empty. An empty line
// gives one empty cell, so with several columns it fails the count of values in
// readDeliveredTable.
std::vector<std::string> splitTabs(std::string_view line) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return cells;
    start = tab + 1;
  }
}

// The test for empty is needed because all_of is true for an empty range. Through it the number
// check refuses "-", "5." and ".5".
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of one cell for its declared field, or the reason it does not fit.
platform::Result<Usual> cellValue(const std::string& cell, const FieldDescRow& field) {
  // The error texts are only the tail of a sentence: readDeliveredTable puts "Das Feld" and the
  // field name before them and a full stop after them. Keep new messages in that form.
  const FIELDSPEC& spec = *field.spec;
  const std::string quoted = "\"" + cell + "\"";
  switch (spec.type()) {
    case 'C': {
      bool lossy = false;
      const std::string bytes = platform::utf8ToCp1252(cell, &lossy);
      if (lossy) return Status::error("enthält Zeichen, die die Tabelle nicht speichern kann: " + quoted);
      // The length is measured on the Windows-1252 bytes, where a character takes one byte; "ü"
      // takes two in UTF-8 and would count double. The value handed on is still the UTF-8 text.
      if (bytes.size() > static_cast<size_t>(spec.length()))
        return Status::error("ist länger als " + std::to_string(spec.length()) + " Zeichen: " + quoted);
      return Usual(cell);
    }
    case 'M': {
      std::string text;
      for (size_t i = 0; i < cell.size(); ++i) {
        // Only a backslash directly followed by "n" becomes a line break, stored as CR LF; a
        // backslash before any other character stays as it is. The extra step of i skips the "n".
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
          text += "\r\n";
          ++i;
        } else {
          text += cell[i];
        }
      }
      bool lossy = false;
      // The converted bytes are dropped, as only the lossy flag matters here. Unlike a 'C' field,
      // a memo has no length limit to check.
      platform::utf8ToCp1252(text, &lossy);
      if (lossy) return Status::error("enthält Zeichen, die die Tabelle nicht speichern kann: " + quoted);
      return Usual(text);
    }
    case 'L':
      if (cell.empty() || cell == "F") return Usual(false);
      if (cell == "T") return Usual(true);
      return Status::error("erwartet \"T\" oder \"F\", nicht " + quoted);
    case 'D': {
      if (cell.empty()) return Usual(platform::Date());
      // Checking for eight digits first means that the stoi calls below cannot throw.
      if (cell.size() != 8 || !allDigits(cell)) return Status::error("erwartet ein Datum JJJJMMTT, nicht " + quoted);
      const int y = std::stoi(cell.substr(0, 4)), m = std::stoi(cell.substr(4, 2)), d = std::stoi(cell.substr(6, 2));
      const platform::Date date = platform::Date::fromYmd(y, m, d);
      // The parts are read back to catch days that do not exist: for "20230230" no valid date can
      // give back year 2023, month 2 and day 30, so the cell is refused.
      if (date.year() != y || date.month() != m || date.day() != d)
        return Status::error("ist kein gültiges Datum: " + quoted);
      return Usual(date);
    }
    case 'N': {
      if (cell.empty()) return Usual(int64_t(0));
      std::string_view digits(cell);
      // Only a leading minus is taken off; a plus sign stays and fails the digit check. front() is
      // allowed because an empty cell has already returned 0.
      if (digits.front() == '-') digits.remove_prefix(1);
      const size_t point = digits.find('.');
      const std::string_view whole = digits.substr(0, point);
      const std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
      if (!allDigits(whole) || (point != std::string_view::npos && !allDigits(fraction)))
        return Status::error("erwartet eine Zahl mit \".\" als Dezimalpunkt, nicht " + quoted);
      if (fraction.size() > static_cast<size_t>(spec.decimals()))
        return Status::error("hat mehr als " + std::to_string(spec.decimals()) + " Nachkommastellen: " + quoted);
      // Width as stored: sign, whole digits, and the point with the declared decimals.
      const size_t width = (cell.front() == '-' ? 1 : 0) + whole.size() + (spec.decimals() > 0 ? spec.decimals() + 1 : 0);
      // The declared decimals count even when the cell has fewer. With length 5 and 2 decimals,
      // "-12.5" needs 1 + 2 + 3 = 6 places, as it is stored as "-12.50", and is refused although
      // the cell itself has five characters.
      if (width > static_cast<size_t>(spec.length()))
        return Status::error("passt nicht in " + std::to_string(spec.length()) + " Stellen: " + quoted);
      // A number without a point stays an integer and does not pass through floating point, even
      // when the field declares decimals.
      if (point == std::string_view::npos) {
        int64_t n = 0;
        std::from_chars(cell.data(), cell.data() + cell.size(), n);
        return Usual(n);
      }
      return Usual(std::stod(cell));
    }
    default:
      return Status::error("hat den Feldtyp " + std::string(1, spec.type()) + ", den die mitgelieferten Tabellen nicht kennen");
  }
}

// Copies every file below source into target (folders made), replacing files of the same name.
Status copyVerbatim(const fs::path& source, const std::string& target) {
  std::error_code ec;
  // A missing source folder counts as success, so a delivery may come without forms or without
  // reports.
  if (!fs::is_directory(source, ec)) return Status::ok();
  const fs::path to = platform::nativePath(target);
  // The error_code forms do not throw; a failed step ends the loop with ec set. That is why ec is
  // tested again after the loop, where it means a read error, while the test inside the loop
  // reports a write error.
  for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), source, ec);
    if (ec) break;
    if (it->is_directory(ec)) {
      fs::create_directories(to / rel, ec);
    } else {
      fs::create_directories((to / rel).parent_path(), ec);
      if (!ec) fs::copy_file(it->path(), to / rel, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) return Status::error("Die Datei " + (to / rel).string() + " kann nicht geschrieben werden.", ec.value());
  }
  if (ec) return Status::error("Der Ordner " + source.string() + " kann nicht gelesen werden.", ec.value());
  return Status::ok();
}

// Removes the table's files (table, memo, index; found in any case) from folder.
void removeTableFiles(const std::string& folder, const std::string& file) {
  // Cuts off ".dbf", so file must end in a four-character extension.
  const std::string base = file.substr(0, file.size() - 4);
  std::error_code ec;
  // The memo and index files go together with the table, so that none from an earlier table is
  // left beside the new one.
  for (const char* ext : {".dbf", ".fpt", ".cdx"})
    if (platform::fileExists(folder + base + ext)) fs::remove(platform::nativePath(folder + base + ext), ec);
}

// Writes the table: a new file of the declared structure with the rows, with the declared orders when
// indexed (a live table; an update table gets none, the merge takes its rows by field name).
Status writeTable(const DeliveredTable& table, const DeclarationInfo& info, const std::string& folder, bool indexed) {
  const std::string path = folder + table.file;
  const FieldDesc desc = info.fieldDesc();
  removeTableFiles(folder, table.file);
  // The new table gets every declared field, not just those the text names, so a text may leave
  // columns out.
  Status s = platform::DBSERVER::DBCREATE(path, FIELDDESC2STRUCT(desc), info.driver);
  if (!s) return s;
  platform::DBSERVER server(path, /*shared=*/false);
  if (!server.USED()) return Status::error("Die Tabelle " + path + " kann nicht geöffnet werden.");
  for (const auto& row : table.rows) {
    s = server.APPEND();
    // Values go in by field name, so the column order of the text need not match the declaration.
    // The loop stops at the first value that fails.
    for (size_t i = 0; s && i < row.size(); ++i) s = server.FIELDPUT(table.fields[i], row[i]);
    if (!s) return s;
  }
  // The orders are created after the rows, over the filled table.
  if (indexed && !CREATEINDEX(server, info.indexList(), nullptr))
    return Status::error("Die Ordnungen von " + path + " können nicht angelegt werden.");
  s = server.COMMIT();
  // Closed explicitly, so that a failure on closing reaches the caller as a status.
  if (s) s = server.CLOSE();
  return s;
}

// The rows of the copy, taken from the delivered update table.
DeliveredTable copyOf(const DeliveredTable& table, const DeliveredCopy& copy) {
  DeliveredTable out = table;
  out.file = std::string(copy.file);
  if (copy.kind == 0) return out;
  // The position of the column is looked up because fields and rows follow the column order of the
  // text. Without a TEXTE_ID column the filtered copy has no rows.
  const auto kind = std::find(table.fields.begin(), table.fields.end(), "TEXTE_ID");
  out.rows.clear();
  if (kind == table.fields.end()) return out;
  const size_t at = static_cast<size_t>(kind - table.fields.begin());
  for (const auto& row : table.rows)
    if (row[at].asInteger() == copy.kind) out.rows.push_back(row);
  return out;
}

}  // namespace

std::string deliveredFolderOfProgram() {
  const std::string program = SYSINFO_GETEXEPATH();
  // The names are appended directly, so the program path has to end with a separator.
  for (const std::string& candidate : {program + "../share/merovista/delivered/", program + "delivered/"}) {
    std::error_code ec;
    // weakly_canonical resolves the ".." of the first candidate and the result carries no closing
    // slash here, so one is added.
    if (fs::is_directory(platform::nativePath(candidate), ec)) return fs::weakly_canonical(candidate, ec).string() + "/";
  }
  return {};
}

platform::Result<DeliveredTable> readDeliveredTable(const std::string& path, const std::string& rel,
                                                    const std::string& folder) {
  auto fail = [&](int line, const std::string& what) {
    return Status::error("Die mitgelieferte Tabelle " + rel + (line > 0 ? ", Zeile " + std::to_string(line) : "") + ": " +
                         what);
  };
  DeliveredTable table;
  table.folder = folder;
  table.source = rel;
  const std::string stem = fs::path(path).stem().string();
  table.file = stem + ".dbf";
  if (!isSchoolFolder(folder)) return fail(0, "Der Ordner " + folder + " gehört nicht zu einer Schule.");
  std::string live = table.file;
  // "Neu_MRVTexte.dbf" is looked up as "MRVTexte.dbf", while table.file keeps the full name, under
  // which the table is written.
  if (startsWithNoCase(live, kUpdatePrefix)) live = live.substr(kUpdatePrefix.size());
  const DeclarationInfo* info = declarationOf(live);
  if (!info) return fail(0, "Für die Tabelle " + live + " gibt es keine Deklaration.");

  // Binary mode keeps the runtime from turning CR LF into LF, which would hide carriage returns
  // from the check below.
  std::ifstream in(fs::path(path), std::ios::binary);
  if (!in) return fail(0, "Die Datei kann nicht gelesen werden.");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool lossy = false;
  // The flag is only looked at after all rows, so that a bad cell is reported first with its line
  // and field.
  platform::utf8ToCp1252(text, &lossy);
  if (text.find('\r') != std::string::npos) return fail(0, "Die Datei enthält Wagenrückläufe (CR); erlaubt sind nur Zeilenenden LF.");
  // With this rule each search for a line end below succeeds, and there is at least one line, so
  // lines.front() is valid. "a", LF, "b", LF gives two lines and no empty third.
  if (text.empty() || text.back() != '\n') return fail(0, "Die Datei endet nicht mit einem Zeilenende.");
  // These are views into text, which must stay unchanged until the rows are read.
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.emplace_back(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  const FieldDesc desc = info->fieldDesc();
  // Points into desc, column by column in the order of the header line; desc must therefore
  // outlive it.
  std::vector<const FieldDescRow*> columns;
  for (const std::string& name : splitTabs(lines.front())) {
    const auto it = std::find_if(desc.begin(), desc.end(), [&](const FieldDescRow& r) { return r.fieldName == name; });
    if (it == desc.end()) return fail(1, "Die Tabelle " + live + " hat kein Feld \"" + name + "\".");
    if (std::find(table.fields.begin(), table.fields.end(), name) != table.fields.end())
      return fail(1, "Das Feld " + name + " steht zweimal in der Kopfzeile.");
    table.fields.push_back(name);
    columns.push_back(&*it);
  }
  for (size_t n = 1; n < lines.size(); ++n) {
    const int line = static_cast<int>(n + 1);
    const std::vector<std::string> cells = splitTabs(lines[n]);
    // Must come before the cells are read, since columns[i] is taken for each of them.
    if (cells.size() != columns.size())
      return fail(line, std::to_string(cells.size()) + " Werte statt " + std::to_string(columns.size()) + ".");
    std::vector<Usual> row;
    for (size_t i = 0; i < cells.size(); ++i) {
      auto value = cellValue(cells[i], *columns[i]);
      if (!value) return fail(line, "Das Feld " + table.fields[i] + " " + value.status().message() + ".");
      row.push_back(*value);
    }
    table.rows.push_back(std::move(row));
  }
  if (lossy) return fail(0, "Die Datei ist kein gültiger UTF-8-Text.");
  return table;
}

// Works in three stages: read all table texts, refuse two that give the same file, then write. The
// first failure ends the work and is returned.
Status layDeliveredFiles(std::string_view deliveredRoot, std::string_view templateRoot) {
  const std::string templ = CHECKPATH(templateRoot);
  const fs::path root = platform::nativePath(deliveredRoot);
  std::error_code ec;
  if (deliveredRoot.empty() || !fs::is_directory(root, ec))
    return Status::error("Die mitgelieferten Formulare fehlen: der Ordner " + std::string(deliveredRoot) +
                         " ist nicht vorhanden.");
  // Every table text first: a bad one stops before anything is written.
  std::vector<DeliveredTable> tables;
  const fs::path tableRoot = root / "tables";
  if (fs::is_directory(tableRoot, ec)) {
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(tableRoot, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec) && it->path().extension() == ".tsv") files.push_back(it->path());
    if (ec) return Status::error("Der Ordner " + tableRoot.string() + " kann nicht gelesen werden.", ec.value());
    // Directory iteration has no fixed order; sorting makes the order of writing, and which bad
    // file is reported first, the same on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const fs::path rel = fs::relative(file, root, ec);
      const fs::path folder = fs::relative(file.parent_path(), tableRoot, ec);
      auto table = readDeliveredTable(file.string(), rel.generic_string(), folder.generic_string());
      if (!table) return table.status();
      tables.push_back(std::move(*table));
    }
  }
  for (const DeliveredTable& a : tables)
    for (const DeliveredTable& b : tables)
      if (&a != &b && a.folder == b.folder && platform::sameFileName(a.file, b.file))
        return Status::error("Die mitgelieferten Tabellen " + a.source + " und " + b.source + " ergeben dieselbe Datei.");

  Status s = copyVerbatim(root / std::string(kFormsFolderName), templ + std::string(kFormsFolderName));
  if (s) s = copyVerbatim(root / std::string(kReportFolderName), templ + std::string(kReportFolderName));
  for (const DeliveredTable& table : tables) {
    if (!s) break;
    const std::string folder = templ + table.folder + platform::kPathSeparator;
    fs::create_directories(platform::nativePath(folder), ec);
    if (ec) return Status::error("Der Ordner " + folder + " kann nicht angelegt werden.", ec.value());
    std::string live = table.file;
    const bool update = startsWithNoCase(live, kUpdatePrefix);
    if (update) live = live.substr(kUpdatePrefix.size());
    if (!update) {
      // The block closes the table again before writeTable removes and recreates its files. It is
      // opened shared and read-only because only the number of records is wanted.
      if (platform::fileExists(folder + table.file)) {
        platform::DBSERVER present(folder + table.file, /*shared=*/true, /*readOnly=*/true);
        if (present.USED() && present.RECCOUNT() > 0) continue;
      }
    }
    // Cannot be null: readDeliveredTable has refused every table without a declaration, using the
    // same rule for dropping the prefix.
    const DeclarationInfo& info = *declarationOf(live);
    s = writeTable(table, info, folder, !update);
    for (const DeliveredCopy& copy : kDeliveredCopies) {
      // Copies arise only beside their own update table and in the same folder. They are written
      // with the live table's declaration, and none is begun after a failure.
      if (!s || table.folder != copy.folder || !platform::sameFileName(table.file, updateTableFor(copy.live))) continue;
      s = writeTable(copyOf(table, copy), info, folder, copy.indexed);
    }
  }
  return s;
}

}  // namespace mv
