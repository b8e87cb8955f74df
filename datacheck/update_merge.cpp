// Update-table merge (see update_merge.h).
#include "datacheck/update_merge.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "core/messages/messages.h"
#include "core/common/utilities.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/corrections.h"
#include "datacheck/filecheck.h"
#include "datacheck/step_tables.h"

namespace mv {

using platform::DBSERVER;
using platform::Usual;

namespace {

using RecordTest = std::function<bool(const DBSERVER&)>;
// Work on the merged copy before it is swapped in (canon: grade numbers, saved choices).
using CopyWork = std::function<bool(DBSERVER&)>;

// One live catalogue and how its update table is folded in.
struct MergeRule {
  std::string folder;                         // folder of the live and the update table
  std::string live;                           // file name of the live table
  RecordTest delivered;                       // records replaced by the update table
  std::function<void(DBSERVER&)> beforeChange = {};  // reads the live table, held exclusively
  CopyWork afterAppend = {};                  // last work on the merged copy
  bool dropUpdateWhenNotRenamed = false;      // sheets and index-card subjects: merged once in any case
};

// Merges the update table ("Neu_" + live) of the rule's folder into the live table. True when the live
// table holds the merged records; the update table then has its dated name (or is removed where the
// rule says so). False, with the live table as it was and the update table in place, otherwise.
bool mergeTable(const MergeRule& rule, const std::string& stamp) {
  const std::string& folder = rule.folder;
  const std::string update = updateTableFor(rule.live);
  if (!existsIn(folder, update)) return false;
  const std::string updatePath = fileIn(folder, update);
  const std::string updateIndex = updateIndexFor(rule.live);
  if (!existsIn(folder, rule.live) && !replaceByCopy(updatePath, folder + rule.live)) return false;
  const std::string livePath = fileIn(folder, rule.live);
  int64_t deliveredCount = 0;
  {
    auto source = openTable(updatePath);  // an unreadable update table changes nothing
    if (!source) return false;
    deliveredCount = liveCount(*source);
  }
  auto held = openTable(livePath, true);  // no other workstation may use the table meanwhile
  if (!held) return false;
  if (rule.beforeChange) rule.beforeChange(*held);
  const auto work = WorkFiles::beside(livePath, "mrg");
  bool ok = replaceTable(
      *held, work, [&] { return copyWithCompanions(livePath, work); },
      [&](DBSERVER& copy) {
        bool done = true;
        for (copy.GOTOP(); done && !copy.EOF(); copy.SKIP())
          if (rule.delivered(copy)) done = static_cast<bool>(copy.DELETE());
        uint32_t appended = 0;
        done = done && static_cast<bool>(copy.APPENDFROM(updatePath, &appended)) && appended == deliveredCount &&
               static_cast<bool>(copy.PACK());
        return done && (!rule.afterAppend || rule.afterAppend(copy));
      });
  if (!ok) return false;
  bool renamed = renameFile(updatePath, folder + datedName(update, stamp));
  if (!renamed && rule.dropUpdateWhenNotRenamed) removeFile(updatePath);
  removeFile(fileIn(folder, updateIndex));
  return true;
}

}  // namespace

std::string runStampNow() { return runStampAt(std::time(nullptr)); }

std::string runStampAt(std::time_t t) {
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d_%02d_%02d_%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

bool CHECKNEUESFELD() {
  auto forms = openTable(formsTablePath());
  return forms && forms->FCOUNT() < 14;
}

bool CREATE_FORMULARE_X() {
  const platform::DbStruct fields = {
      {"ID_FORM", 'N', 8, 0, ""},   {"BESCHREIB", 'C', 100, 0, ""}, {"DATEINAME", 'C', 50, 0, ""},
      {"SCHULART", 'C', 1, 0, ""},  {"J_ZEUGNIS", 'L', 1, 0, ""},   {"SYSTEM", 'L', 1, 0, ""},
      {"FONTNAME", 'C', 20, 0, ""}, {"FONTSIZE", 'N', 4, 1, ""},    {"AUSDRUCK", 'N', 3, 0, ""},
      {"GRUPPE", 'C', 100, 0, ""},  {"ID_BILD", 'N', 8, 0, ""},     {"AKTUELL", 'L', 1, 0, ""},
      {"VON", 'N', 2, 0, ""},       {"BIS", 'N', 2, 0, ""}};
  const std::string folder = formsFolder();
  if (!removeFile(fileIn(folder, formsWorkTable()))) return false;
  return static_cast<bool>(DBSERVER::DBCREATE(inFormsFolder(formsWorkTable()), fields));
}

bool widenFormCatalogue() {
  auto held = openTable(fileIn(formsFolder(), formsTable()), true);
  if (!held) return false;
  const std::string live = held->fullPath();
  const auto work = WorkFiles::of(inFormsFolder(formsWorkTable()));
  return replaceTable(
      *held, work, [&] { return CREATE_FORMULARE_X() && copyIndex(live, work); },
      [&](DBSERVER& widened) {
        uint32_t appended = 0;
        return static_cast<bool>(widened.APPENDFROM(*held, &appended)) && appended == liveCount(*held);
      });
}

std::string datedName(const std::string& fileName, const std::string& runStamp) { return runStamp + "_" + fileName; }

MergeOutcome CHECK_NEUDBFS(platform::gui::WINDOW* owner, bool runTableCheck) {
  MergeOutcome out;
  const std::string stamp = runStampNow();
  if (runTableCheck) FILECHECK(owner);
  const std::string data = dataFolder();
  const std::string forms = formsFolder();

  std::vector<SubjectRow> saved;
  out.canon = mergeTable(
      {data, std::string(canonTableMerged()), [](const DBSERVER& t) { return !t.FIELDGET("KILL").asLogic(); },
       [&saved](DBSERVER& t) {
         for (t.GOTOP(); !t.EOF(); t.SKIP()) saved.push_back(readSubjectRow(t));
       },
       [&saved, owner](DBSERVER& t) {
         for (t.GOTOP(); !t.EOF(); t.SKIP())
           if (t.FIELDGET("NOTE_NR").asInteger() == 0) t.FIELDPUT("NOTE_NR", t.FIELDGET("FACH_NR"));
         return RESTOREFAECHERKANON(t, saved, false, owner) && static_cast<bool>(t.COMMIT());
       }},
      stamp);

  if (existsIn(data, canonCorrectionTable()) && KORREKTURFAECHERKANON(owner)) {
    out.correction = true;
    const std::string path = fileIn(data, canonCorrectionTable());
    renameFile(path, data + datedName(std::string(canonCorrectionTable()), stamp));
  }

  if (existsIn(forms, updateTableFor(formsTable())) && CHECKNEUESFELD()) widenFormCatalogue();
  auto system = [](const DBSERVER& t) { return t.FIELDGET("SYSTEM").asLogic(); };
  out.forms = mergeTable({forms, std::string(formsTable()), [](const DBSERVER& t) {
                            int64_t id = t.FIELDGET("ID_FORM").asInteger();
                            return t.FIELDGET("SYSTEM").asLogic() || (id >= 80000 && id <= 80005);
                          }},
                         stamp);
  for (std::string_view sheets : {coverSheetTable(), supplementSheetTable()})
    out.sheets |= mergeTable({forms, std::string(sheets), system, {}, {}, true}, stamp);
  out.sheets |= mergeTable({indexCardFolder(), std::string(indexCardSubjectTable()), system, {}, {}, true}, stamp);

  // The wording library takes its update only while it holds no text of kind 12.
  const std::string wording = wordingFolder();
  if (existsIn(wording, updateTableFor(wordingTable()))) {
    bool hasKind12 = false;
    auto texts = openDeclaredTable<DBMRVTEXTE_VO>(wordingTablePath());
    if (texts) {
      for (; !texts->EOF() && !hasKind12; texts->SKIP()) hasKind12 = texts->TEXTE_ID() == 12;
      texts->CLOSE();
    }
    if ((texts || !existsIn(wording, wordingTable())) && !hasKind12)
      out.wordings = mergeTable({wording, std::string(wordingTable()), [](const DBSERVER&) { return false; }}, stamp);
  }

  const std::string canonText =
      "Der Fächerkanon wurde aktualisiert.\r\nBitte überprüfen Sie auf JEDEN Fall den Fächerkanon.";
  const std::string formsText = "Zeugnisformulare wurden ergänzt.";
  if (out.canon || out.forms)
    SHOWINFO(out.canon && out.forms ? canonText + "\r\n" + formsText : out.canon ? canonText : formsText,
             "Wichtige Info");
  return out;
}

}  // namespace mv
