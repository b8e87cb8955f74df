// The layout of the report-card print table (see print_layout.h).
#include "printing/print_layout.h"

#include <algorithm>
#include <array>
#include <set>

#include "platform/runtime/strings.h"

namespace mv {

using platform::ALLTRIM;
using platform::DbStruct;
using platform::FieldStruct;
using platform::UPPER;

// The order matters: gradePositions starts counting at index 11, which is Verhalten here. A field
// put in before it shifts that start.
const DbStruct& printTableHead() {
  static const DbStruct head = {
      {"Barcode", 'C', 8, 0},     {"Zuname_s", 'C', 50, 0},   {"Vorname_s", 'C', 100, 0},
      {"Geschlecht", 'C', 1, 0},  {"Geb_Datum", 'D', 8, 0},   {"Geburtsort", 'C', 100, 0},
      {"RelUnter", 'C', 20, 0},   {"Schnitt", 'N', 5, 2},     {"Lob", 'L', 1, 0},
      {"Preis", 'L', 1, 0},       {"Ethik", 'L', 1, 0},       {"Verhalten", 'C', 20, 0},
      {"Mitarbeit", 'C', 20, 0},
  };
  return head;
}

const DbStruct& printTableTail() {
  static const DbStruct tail = {
      {"Sprache1", 'C', 20, 0},   {"Sprache2", 'C', 20, 0},   {"Sprache3", 'C', 20, 0},
      {"Sprache4", 'C', 20, 0},   {"Gespraech", 'L', 1, 0},   {"Beste_Msg", 'C', 15, 0},
      {"ProjektDez", 'N', 3, 1},  {"Schnitt_HS", 'N', 3, 1},  {"Relu_Art", 'N', 1, 0},
      {"SF_Par16", 'L', 1, 0},    {"PraesDez", 'N', 3, 1},    {"NIVEAU", 'C', 1, 0},
      {"NOTE", 'C', 3, 0},        {"GMS_Daten", 'C', 50, 0},  {"Religion_U", 'C', 80, 0},
      {"WahlPF", 'C', 80, 0},     {"Profil", 'C', 80, 0},     {"GMS_Elt_N", 'N', 1, 0},
      {"Z_Datum", 'D', 8, 0},     {"Vornamen_S", 'C', 240, 0},
  };
  return tail;
}

namespace {

constexpr size_t kFieldNameLength = 10;

// Blanks inside the text go too, not only those at its ends: "B K" becomes "BK".
std::string withoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

// The names given out so far (upper case), and the notes about the ones that had to change.
class NameBook {
 public:
  // Keeps a reference to the caller's list, which therefore has to outlive the book.
  explicit NameBook(std::vector<std::string>& notes) : notes_(notes) {}

  // Names are kept in upper case so that two differing only in case count as the same: a reserved
  // "Profil" also blocks "PROFIL".
  void reserve(std::string_view name) { taken_.insert(UPPER(name)); }

  // The field name for the wanted one: fit for the table, then unique.
  std::string give(std::string_view wanted) {
    const std::string fit = fieldNameFor(wanted);
    std::string name = fit;
    // Each try starts again from the fitted name and shortens it just enough for the number. If
    // "Mathe_Nive" is taken, the next tries are "Mathe_Niv1" and "Mathe_Niv2", and from 10 on
    // "Mathe_Ni10", so the result stays within ten characters.
    for (int n = 1; taken_.count(UPPER(name)) != 0; ++n) {
      const std::string suffix = std::to_string(n);
      name = fit.substr(0, std::min(fit.size(), kFieldNameLength - suffix.size())) + suffix;
    }
    if (name != fit) {
      // A clash is noted first and alone. Without one, a note is made only when characters were
      // replaced or a letter put in front ("Bio-AG" becomes "Bio_AG"); a plain cut such as
      // "Deutsch_Niveau" to "Deutsch_Ni" passes silently.
      notes_.push_back("Spalte \"" + std::string(wanted) + "\": der Feldname " + fit +
                       " ist schon vergeben, die Spalte heißt " + name + ".");
    } else if (name != std::string(wanted).substr(0, kFieldNameLength)) {
      notes_.push_back("Spalte \"" + std::string(wanted) + "\": als Feldname " + name + " angelegt.");
    }
    taken_.insert(UPPER(name));
    return name;
  }

 private:
  std::set<std::string> taken_;
  std::vector<std::string>& notes_;
};

}  // namespace

bool isCommunitySpecialKind(std::string_view kurz) {
  static const std::array<std::string_view, 6> kinds = {"BEM", "AG", "TPA", "PRK", "VB", "BPA"};
  // The whole short name has to match, in any case and with blanks ignored: "t p a" is a special
  // kind, "AG1" is not.
  const std::string upper = UPPER(withoutBlanks(kurz));
  return std::find(kinds.begin(), kinds.end(), upper) != kinds.end();
}

std::string gradeFieldOf(int64_t noteNr) {
  if (noteNr < 1 || noteNr > 48) return std::string();
  // The number is shifted by two because NOTE01 and NOTE02 hold Verhalten and Mitarbeit. So 1
  // gives "NOTE03", 8 gives "NOTE10" and the upper limit 48 gives "NOTE50".
  const int64_t n = noteNr + 2;
  return "NOTE" + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

std::string fieldNameFor(std::string_view wanted) {
  std::string out;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(wanted[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
      out += static_cast<char>(c);
    } else if (c == 0xC3 && i + 1 < wanted.size()) {
      // The German letters of code page 1252 are spelt out, everything else of two bytes is one "_".
      switch (static_cast<unsigned char>(wanted[++i])) {
        case 0xA4: out += "ae"; break;
        case 0xB6: out += "oe"; break;
        case 0xBC: out += "ue"; break;
        case 0x84: out += "Ae"; break;
        case 0x96: out += "Oe"; break;
        case 0x9C: out += "Ue"; break;
        case 0x9F: out += "ss"; break;
        default: out += '_';
      }
    } else if (c >= 0x80 && c < 0xC0) {
      // a continuation byte of a character already answered
    } else {
      // Lead bytes other than 0xC3 also end here, and their continuation bytes are dropped above,
      // so a three-byte character such as "€" yields a single "_".
      out += '_';
    }
  }
  // A field name has to begin with a letter: "1FS" becomes "F1FS" and an empty name "F". The cut
  // comes last, so spelt-out letters and the added "F" count towards the ten characters:
  // "Französisch" ends as "Franzoesis".
  if (out.empty() || !((out[0] >= 'A' && out[0] <= 'Z') || (out[0] >= 'a' && out[0] <= 'z'))) out = "F" + out;
  return out.substr(0, kFieldNameLength);
}

PrintLayout planPrintTable(const std::vector<PrintCanonSubject>& canon, PrintTableKind kind) {
  PrintLayout layout;
  layout.kind = kind;
  const bool community = kind == PrintTableKind::CommunitySchool;
  for (const PrintCanonSubject& s : canon) {
    const std::string typ = ALLTRIM(s.TYP);
    const std::string kurz = withoutBlanks(s.KURZ);
    SubjectColumns columns;
    columns.ID_FACH = s.ID_FACH;
    columns.kurz = kurz;
    columns.BEZEICH = ALLTRIM(s.BEZEICH);
    if (community) {
      if (typ != "V") continue;  // graded subjects have no place in the community-school table
      // Of the subjects of type "V" only the special kinds become memos here; the others, though
      // "V" in the canon, go on to the graded list below.
      columns.verbal = isCommunitySpecialKind(kurz);
    } else {
      columns.verbal = typ == "V";
    }
    if (columns.verbal) {
      // Only a flag for the fill: the note and level fields are created further down for longer
      // short names as well.
      columns.companions = platform::LEN(kurz) <= 3;
      layout.verbal.push_back(std::move(columns));
      continue;
    }
    // LUS of the community school keeps its column but gets no grade field, and no note either,
    // since the empty column is intended there.
    if (!(community && UPPER(kurz) == "LUS")) {
      columns.gradeField = gradeFieldOf(s.NOTE_NR);
      if (columns.gradeField.empty()) {
        layout.notes.push_back("Fach " + kurz + ": die Notennummer " + std::to_string(s.NOTE_NR) +
                               " nennt kein Notenfeld der Schülertabelle, die Spalte bleibt leer.");
      }
    }
    layout.graded.push_back(std::move(columns));
  }

  // Head and tail names are reserved before any subject is named, although the tail is appended
  // last. A subject "Profil" thus becomes "Profil1" instead of doubling the fixed field.
  NameBook names(layout.notes);
  for (const FieldStruct& f : printTableHead()) names.reserve(f.name);
  for (const FieldStruct& f : printTableTail()) names.reserve(f.name);
  layout.fields = printTableHead();
  for (SubjectColumns& g : layout.graded) {
    g.column = names.give(g.kurz);
    layout.fields.push_back({g.column, 'C', 20, 0});
  }
  // A second pass, so that all grade columns stand together and get their names before any level
  // column can claim one.
  for (SubjectColumns& g : layout.graded) {
    g.level = names.give(g.kurz + "_Niveau");
    layout.fields.push_back({g.level, 'C', 3, 0});
  }
  for (SubjectColumns& v : layout.verbal) {
    v.column = names.give(v.kurz);
    layout.fields.push_back({v.column, 'M', 10, 0});
    // With long short names both companions are cut to the same text: for "Bemerkung" the note
    // gets "Bemerkung_" and the level, finding it taken, "Bemerkung1". Code that needs these
    // fields has to use the stored names, not build them again.
    v.note = names.give(v.kurz + "_Note");
    layout.fields.push_back({v.note, 'C', 3, 0});
    v.level = names.give(v.kurz + "_Niveau");
    layout.fields.push_back({v.level, 'C', 3, 0});
  }
  const DbStruct& tail = printTableTail();
  layout.fields.insert(layout.fields.end(), tail.begin(), tail.end());
  return layout;
}

std::vector<std::string> columnNames(const std::vector<std::string>& reserved, const std::vector<std::string>& wanted,
                                     std::vector<std::string>& notes) {
  NameBook names(notes);
  for (const std::string& r : reserved) names.reserve(r);
  std::vector<std::string> out;
  // The result has one name per wanted entry, in the same order, so both lists can be read by the
  // same index; "AG" wanted twice gives "AG" and "AG1".
  for (const std::string& w : wanted) out.push_back(names.give(withoutBlanks(w)));
  return out;
}

int gradePositions(const DbStruct& fields) {
  int count = 0;
  // Counts character fields of length 20 from Verhalten on, which leaves out RelUnter before it;
  // the 4 taken off are Sprache1 to Sprache4 of the tail. Five graded subjects give 2 + 5 + 4 - 4
  // = 7. Another fixed field of that type and length would upset the count.
  for (size_t i = 11; i < fields.size(); ++i) {
    if ((fields[i].type == 'C' || fields[i].type == 'c') && fields[i].length == 20) ++count;
  }
  return count - 4;
}

}  // namespace mv
