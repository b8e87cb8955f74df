// Update-table merge (see update_merge.h).
#include "datacheck/update_merge.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "core/messages.h"
#include "core/utilities.h"
#include "datacheck/corrections.h"
#include "datacheck/filecheck.h"
#include "datacheck/step_tables.h"
#include "platform/os/nocase.h"

namespace mv {

using datacheck::openTable;
using platform::DBSERVER;
using platform::Usual;

namespace {

using RecordTest = std::function<bool(const DBSERVER&)>;
// Work on the merged copy before it is swapped in (canon: grade numbers, saved choices).
using CopyWork = std::function<bool(DBSERVER&)>;

// Merges folder/update into folder/live; true when the merge completed and the update table was renamed
// or at least the live table holds the merged records.
bool mergeTable(const std::string& folder, const std::string& live, const RecordTest& delivered,
                const std::string& stamp, const std::function<void(DBSERVER&)>& beforeChange = {},
                const CopyWork& afterAppend = {}) {
  const std::string update = "Neu_" + live;
  if (!datacheck::existsIn(folder, update)) return false;
  const std::string updatePath = datacheck::fileIn(folder, update);
  if (!datacheck::existsIn(folder, live) && !datacheck::replaceByCopy(updatePath, folder + live)) return false;
  const std::string livePath = datacheck::fileIn(folder, live);
  int64_t deliveredCount = 0;
  {
    auto source = openTable(updatePath);  // an unreadable update table changes nothing
    if (!source) return false;
    deliveredCount = datacheck::liveCount(*source);
  }
  auto held = openTable(livePath, true);  // no other workstation may use the table meanwhile
  if (!held) return false;
  if (beforeChange) beforeChange(*held);
  const std::string work = livePath + ".merge~";
  datacheck::removeFile(work);
  bool ok = datacheck::replaceByCopy(livePath, work);
  if (ok) {
    auto copy = openTable(work, true);
    ok = copy != nullptr;
    if (ok) {
      for (copy->GOTOP(); ok && !copy->EOF(); copy->SKIP())
        if (delivered(*copy)) ok = static_cast<bool>(copy->DELETE());
      uint32_t appended = 0;
      ok = ok && static_cast<bool>(copy->APPENDFROM(updatePath, &appended)) && appended == deliveredCount &&
           static_cast<bool>(copy->PACK());
      if (ok && afterAppend) ok = afterAppend(*copy);
      ok = static_cast<bool>(copy->CLOSE()) && ok;
    }
  }
  held->CLOSE();
  if (ok) ok = datacheck::replaceByCopy(work, livePath);
  datacheck::removeFile(work);
  if (!ok) return false;
  if (auto reindex = openTable(livePath, true)) {
    reindex->REINDEX();
    reindex->CLOSE();
  }
  if (datacheck::renameFile(updatePath, folder + datedName(update, stamp)))
    datacheck::removeFile(datacheck::fileIn(folder, "Neu_" + live.substr(0, live.size() - 4) + ".cdx"));
  return true;
}

}  // namespace

std::string runStampNow() {
  std::time_t t = std::time(nullptr);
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
  auto forms = openTable(datacheck::formsFolder() + "Formulare.dbf");
  return forms && forms->FCOUNT() < 14;
}

bool CREATE_FORMULARE_X() {
  const platform::DbStruct fields = {
      {"ID_FORM", 'N', 8, 0, ""},   {"BESCHREIB", 'C', 100, 0, ""}, {"DATEINAME", 'C', 50, 0, ""},
      {"SCHULART", 'C', 1, 0, ""},  {"J_ZEUGNIS", 'L', 1, 0, ""},   {"SYSTEM", 'L', 1, 0, ""},
      {"FONTNAME", 'C', 20, 0, ""}, {"FONTSIZE", 'N', 4, 1, ""},    {"AUSDRUCK", 'N', 3, 0, ""},
      {"GRUPPE", 'C', 100, 0, ""},  {"ID_BILD", 'N', 8, 0, ""},     {"AKTUELL", 'L', 1, 0, ""},
      {"VON", 'N', 2, 0, ""},       {"BIS", 'N', 2, 0, ""}};
  const std::string folder = datacheck::formsFolder();
  if (!datacheck::removeFile(datacheck::fileIn(folder, "FORMULARE_X.dbf"))) return false;
  return static_cast<bool>(DBSERVER::DBCREATE(folder + "FORMULARE_X.dbf", fields));
}

bool widenFormCatalogue() {
  const std::string folder = datacheck::formsFolder();
  const std::string live = datacheck::fileIn(folder, "Formulare.dbf");
  auto held = openTable(live, true);
  if (!held || !CREATE_FORMULARE_X()) return false;
  const std::string work = datacheck::fileIn(folder, "FORMULARE_X.dbf");
  bool ok = false;
  if (auto x = openTable(work, true)) {
    ok = static_cast<bool>(x->APPENDFROM(*held));
    ok = static_cast<bool>(x->CLOSE()) && ok;
  }
  held->CLOSE();
  ok = ok && datacheck::replaceByCopy(work, live);
  datacheck::removeFile(work);
  return ok;
}

std::string datedName(const std::string& fileName, const std::string& runStamp) { return runStamp + "_" + fileName; }

MergeOutcome CHECK_NEUDBFS(platform::gui::WINDOW* owner, bool runTableCheck) {
  MergeOutcome out;
  const std::string stamp = runStampNow();
  if (runTableCheck) FILECHECK(owner);
  const std::string data = datacheck::dataFolder();
  const std::string forms = datacheck::formsFolder();
  const std::string sep(1, kPathSeparator);

  std::vector<SubjectRow> saved;
  out.canon = mergeTable(
      data, "Faecherkanon.dbf", [](const DBSERVER& t) { return !t.FIELDGET("KILL").asLogic(); }, stamp,
      [&saved](DBSERVER& t) {
        for (t.GOTOP(); !t.EOF(); t.SKIP()) saved.push_back(readSubjectRow(t));
      },
      [&saved, owner](DBSERVER& t) {
        for (t.GOTOP(); !t.EOF(); t.SKIP())
          if (t.FIELDGET("NOTE_NR").asInteger() == 0) t.FIELDPUT("NOTE_NR", t.FIELDGET("FACH_NR"));
        RESTOREFAECHERKANON(t, saved, false, owner);
        return static_cast<bool>(t.COMMIT());
      });

  if (datacheck::existsIn(data, "Korrektur_Faecherkanon.dbf") && KORREKTURFAECHERKANON(owner)) {
    out.correction = true;
    const std::string path = datacheck::fileIn(data, "Korrektur_Faecherkanon.dbf");
    datacheck::renameFile(path, data + datedName("Korrektur_Faecherkanon.dbf", stamp));
  }

  if (datacheck::existsIn(forms, "Neu_Formulare.dbf") && CHECKNEUESFELD()) widenFormCatalogue();
  auto system = [](const DBSERVER& t) { return t.FIELDGET("SYSTEM").asLogic(); };
  out.forms = mergeTable(forms, "Formulare.dbf", [](const DBSERVER& t) {
    int64_t id = t.FIELDGET("ID_FORM").asInteger();
    return t.FIELDGET("SYSTEM").asLogic() || (id >= 80000 && id <= 80005);
  }, stamp);
  out.sheets |= mergeTable(forms, "Deckblaetter.dbf", system, stamp);
  out.sheets |= mergeTable(forms, "Beiblaetter.dbf", system, stamp);
  out.sheets |= mergeTable(GETROOT(forms) + "NKK" + sep, "NKK_Faecher.dbf", system, stamp);

  const std::string wording = datacheck::wordingFolder();
  bool hasKind12 = false;
  if (auto texts = openTable(wording + "MRVTexte.dbf")) {
    for (; !texts->EOF() && !hasKind12; texts->SKIP()) hasKind12 = texts->FIELDGET("TEXTE_ID").asInteger() == 12;
  }
  if (!hasKind12) out.wordings = mergeTable(wording, "MRVTexte.dbf", [](const DBSERVER&) { return false; }, stamp);

  const char* const kCanonText = "Der Fächerkanon wurde aktualisiert.\r\nBitte überprüfen Sie auf JEDEN Fall den Fächerkanon.";
  if (out.canon && out.forms)
    SHOWINFO(std::string(kCanonText) + "\r\nZeugnisformulare wurden ergänzt.", "Wichtige Info");
  else if (out.canon)
    SHOWINFO(kCanonText, "Wichtige Info");
  else if (out.forms)
    SHOWINFO("Zeugnisformulare wurden ergänzt.", "Wichtige Info");
  return out;
}

}  // namespace mv
