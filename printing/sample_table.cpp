// The sample tables "Temp" (see sample_table.h).
#include "printing/sample_table.h"

#include <algorithm>
#include <string>

#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/deletion_list.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::ALLTRIM;
using platform::DbStruct;
using platform::Usual;

namespace {

// Builds the table "Temp" in three variants and hands it back as a PrintTable that carries the
// hold on the file. Two of the builders go through buildFromCanon, which plans a class layout from
// a list of subjects, reshapes it and creates the file. The supplement builder puts its field list
// together itself, partly from the subject canon, and then writes two records. Both ways call
// sampleFree before createHeldPrintTable and return nothing when either of them fails, so a caller
// has to test the result before using it.
constexpr const char* kSampleTeacher = "Lehrer Lämpel";

std::string samplePath() { return inDataFolder(std::string(kSampleTableBase) + ".dbf"); }

// Refuses the build while another workstation has "Temp" open (its preview or design would lose it).
bool sampleFree() {
  const std::string path = samplePath();
  // The hold an earlier build of this process left on the file is given up before the question is
  // asked. After a refusal that earlier hold is therefore gone as well.
  releaseOwnPrintTableHold(path);
  if (!tableInUseElsewhere(path)) return true;
  SHOWATTENTION("Die Beispieltabelle Temp wird gerade an einem anderen Arbeitsplatz benutzt.\r\n"
                "Bitte versuchen Sie es später noch einmal.",
                "Hinweis");
  return false;
}

// Fills in the names, path and print values alone. The layout and the hold are left to the caller,
// which sets the hold once the file has been created.
PrintTable sampleTable(int64_t track, int64_t level) {
  PrintTable table;
  table.className = std::string(kSampleTableBase);
  table.baseName = std::string(kSampleTableBase);
  table.path = samplePath();
  table.parameters = samplePrintParameters(track, level);
  return table;
}

// The three values repeat samplePrintParameters: the same teacher, and "1" for each of its two
// true flags. Change both places together, or the settings file and the returned parameters
// disagree.
void writeSampleParameters() {
  const std::string ini = editionIniFile();
  iniWriteString(ini, "TEMP", "Klassenlehrer", kSampleTeacher);
  iniWriteString(ini, "TEMP", "Zentriert", "1");
  iniWriteString(ini, "TEMP", "Wappen", "1");
}

// The class print table's layout made the sample's: level columns one character wide, no GMS_Elt_N
// and no Vornamen_S.
void makeSampleLayout(PrintLayout& layout) {
  // Compares without regard to case against the level column of each graded and verbal subject. A
  // subject with an empty level name is passed over, so it can never match a field.
  auto isLevel = [&layout](const std::string& name) {
    const std::string upper = platform::UPPER(name);
    for (const auto* block : {&layout.graded, &layout.verbal})
      for (const SubjectColumns& s : *block)
        if (!s.level.empty() && platform::UPPER(s.level) == upper) return true;
    return false;
  };
  DbStruct fields;
  // Each field is taken as a copy, so the shorter length goes into the new list while
  // layout.fields stays whole until the loop is done. The order of the remaining fields is kept.
  for (platform::FieldStruct f : layout.fields) {
    const std::string upper = platform::UPPER(f.name);
    if (upper == "GMS_ELT_N" || upper == "VORNAMEN_S") continue;
    if (isLevel(f.name)) f.length = 1;
    fields.push_back(f);
  }
  // The field list alone is replaced; the graded and verbal entries keep the column names they
  // were planned with.
  layout.fields = std::move(fields);
}

// The order matters: the check comes first, so a refusal leaves settings file, table and store
// keys as they were. The settings are written before the table is created and stay written if that
// creation fails.
std::optional<PrintTable> buildFromCanon(int64_t track, int64_t level, const std::vector<PrintCanonSubject>& canon) {
  if (!sampleFree()) return std::nullopt;
  PrintTable table = sampleTable(track, level);
  table.layout = planPrintTable(canon, PrintTableKind::ReportCard);
  makeSampleLayout(table.layout);
  writeSampleParameters();
  table.hold = createHeldPrintTable(table.baseName, table.layout.fields);
  if (!table.hold) return std::nullopt;
  // Reached only with a created table, so after a failed creation the store still has the keys it
  // had before.
  storePrintLayoutKeys(table.layout);
  const std::string& base = table.baseName;
  // A failure here does not end the build: it adds a note to the layout, which is logged just
  // below, and the table is still returned.
  if (!listForDeletion({base + ".dbf", base + ".cdx", base + ".fpt"}))
    table.layout.notes.push_back("Die Dateien von " + base + " konnten nicht in die Löschliste eingetragen werden.");
  logPrintTableNotes(table.layout.notes);
  return table;
}

// Both sides are trimmed and put in upper case, so "ethik " finds a field "Ethik".
bool hasField(const DbStruct& fields, const std::string& name) {
  const std::string upper = platform::UPPER(ALLTRIM(name));
  return std::any_of(fields.begin(), fields.end(),
                     [&upper](const platform::FieldStruct& f) { return platform::UPPER(ALLTRIM(f.name)) == upper; });
}

// Removes blanks inside the text too, not just at its ends: "Bio NT " becomes "BioNT". Other white
// space stays.
std::string withoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

PrintParameters samplePrintParameters(int64_t track, int64_t level) {
  // The level stands before the track here, the reverse of the parameter order. Both are int64_t,
  // so a swap would go unnoticed by the compiler.
  return PrintParameters{kSampleTeacher, level, track, true, true};
}

std::optional<PrintTable> CREATEZEUGDBF_DUMMY(int64_t track, int64_t level) {
  // The default applies only when both are 0. A call with track 0 and level 5 keeps these values
  // and reads the canon for them.
  if (track == 0 && level == 0) {
    track = 592;
    level = 9;
  }
  return buildFromCanon(track, level, readClassCanon(track, level));
}

// Goes past the default of the other builder, so the returned parameters really carry track 0 and
// level 0.
std::optional<PrintTable> CREATEZEUGDBF_DUMMY2() { return buildFromCanon(0, 0, {}); }

std::optional<PrintTable> CREATEZEUGDBF_BEIBLATT() {
  DbStruct fields;
  const DbStruct& head = printTableHead();
  const DbStruct& tail = printTableTail();
  // Copies the definition of a field from the head or tail list, found in any letter case. A name
  // missing there still gives a column, of type C and one character wide, so the number of fixed
  // fields does not depend on those lists.
  auto fixed = [](const DbStruct& from, const std::string& name) {
    for (const platform::FieldStruct& f : from)
      if (platform::UPPER(f.name) == platform::UPPER(name)) return f;
    return platform::FieldStruct{name, 'C', 1, 0};
  };
  for (const char* name : {"Barcode", "Zuname_s", "Vorname_s", "Geschlecht", "Geb_Datum", "Geburtsort", "RelUnter",
                           "Schnitt", "Lob", "Preis", "Ethik"})
    fields.push_back(fixed(head, name));
  for (const char* name : {"Gespraech", "Beste_Msg", "ProjektDez", "Schnitt_HS", "Relu_Art", "SF_Par16", "PraesDez",
                           "NIVEAU", "NOTE", "GMS_Daten", "Religion_U", "WahlPF", "Profil", "Z_Datum"})
    fields.push_back(fixed(tail, name));
  for (const char* name : {"Sprache1", "Sprache2", "Sprache3", "Sprache4"}) fields.push_back({name, 'C', 21, 0});
  fields.push_back(fixed(head, "Verhalten"));
  fields.push_back(fixed(head, "Mitarbeit"));

  std::vector<std::string> notes;
  {
    DBFAECHERKANON canon;
    // Without the canon table or its order the build goes on with the fixed fields alone.
    if (canon.USED() && canon.SETORDER("DUMMY")) {
      // Graded subjects first, then the verbal ones; a name already taken (any case) is not repeated.
      for (const bool verbal : {false, true}) {
        // The canon is walked twice from the top, once per kind, which puts the graded columns
        // before the verbal ones whatever the record order is.
        for (bool ok = canon.GOTOP(); ok && !canon.EOF(); ok = canon.SKIP(1)) {
          // With verbal false a record of type "V" is skipped, with verbal true every other type
          // is. Each record thus gets past this line in exactly one of the two passes.
          if ((ALLTRIM(canon.TYP()) == "V") != verbal) continue;
          const std::string kurz = withoutBlanks(canon.KURZ());
          if (kurz.empty()) continue;
          const std::string name = fieldNameFor(kurz);
          // The note is made before the test for a taken name, so a subject that gets no column of
          // its own can still be mentioned.
          if (name != kurz) notes.push_back("Das Fach " + kurz + " hat die Spalte " + name + ".");
          // The fixed fields count as taken too: a subject whose column name is "Ethik" uses the
          // field from the head. Between a graded and a verbal subject of the same name the graded
          // one wins, as its pass runs first.
          if (hasField(fields, name)) continue;
          fields.push_back(verbal ? platform::FieldStruct{name, 'M', 10, 0} : platform::FieldStruct{name, 'C', 20, 0});
        }
      }
    }
  }
  if (!sampleFree()) return std::nullopt;
  PrintTable table = sampleTable(0, 0);
  // Only fields and notes are filled; the layout's graded and verbal lists are not set in this
  // variant.
  table.layout.fields = fields;
  table.layout.notes = notes;
  table.hold = createHeldPrintTable(table.baseName, fields);
  if (!table.hold) return std::nullopt;
  {
    // A second, shared server on the file that the hold already keeps open. It is committed and
    // closed before the table is returned.
    platform::DBSERVER server(table.path, /*shared=*/true);
    struct Pupil {
      const char* surname;
      const char* first;
      int day;
    };
    for (const Pupil& p : {Pupil{"Mustermann", "Max", 10}, Pupil{"Musterfrau", "Susi", 11}}) {
      if (!server.USED() || !server.APPEND()) return std::nullopt;
      server.FIELDPUT("Zuname_s", Usual(p.surname));
      server.FIELDPUT("Vorname_s", Usual(p.first));
      server.FIELDPUT("Geb_Datum", Usual(platform::Date::fromYmd(1999, 10, p.day)));
      server.FIELDPUT("Geburtsort", Usual("Testhausen"));
    }
    server.COMMIT();
    server.CLOSE();
  }
  logPrintTableNotes(table.layout.notes);
  return table;
}

}  // namespace mv
