// The full data update (see full_update.h).
#include "internet/full_update.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/startup/sequencer.h"
#include "data/lookups_periods.h"
#include "data/school_files.h"
#include "data/update_backups.h"
#include "data/user_count.h"
#include "datacheck/step_tables.h"
#include "datacheck/update_merge.h"
#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "platform/os/tree_copy.h"

namespace mv {

namespace fs = std::filesystem;
using platform::DBSERVER;
using platform::Usual;

namespace {

// The function-local static is built on first use, so it exists whenever run or
// setFullUpdateHookForTesting asks for it. It starts empty, and run tests it before the call.
std::function<void(int)>& hook() {
  static std::function<void(int)> h;
  return h;
}

std::tm localNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the caller's own struct and so does not depend on a buffer shared with other
  // calls.
  localtime_r(&t, &tm);
  return tm;
}

// Months count from 0 and years from 1900 in std::tm, so tm_mday 5, tm_mon 2 and tm_year 125 give
// "05.03.2025". The text also goes into file names, so it must stay free of separators.
std::string today() {
  const std::tm tm = localNow();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buf;
}

// The colons suit the protocol; run replaces them with underscores before the time goes into the
// marker's dated name.
std::string timeNow() {
  const std::tm tm = localNow();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// Hours are not wrapped at a day: 3725 seconds give "01:02:05" and 90000 seconds give "25:00:00".
std::string duration(std::chrono::steady_clock::duration d) {
  const long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// A sub-folder of parent as it is spelt on disk (any case), else as given; with a trailing separator.
std::string folderIn(const std::string& parent, std::string_view name) {
  // The separator is part of the result because callers append file names directly. The folder is
  // not created here; a missing one comes back in the given spelling, so that it can serve as the
  // target of a copy.
  const std::string given = parent + std::string(name) + "/";
  std::error_code ec;
  const fs::path found = platform::resolveNoCase(platform::nativePath(given));
  if (fs::is_directory(found, ec)) return CHECKPATH(found.string());
  return given;
}

// The comparison by text comes first and needs no disk. The second one finds two different paths
// to one folder, such as a link; if it fails, for instance because neither folder exists, they
// count as different.
bool sameFolder(const std::string& a, const std::string& b) {
  if (platform::UPPER(CHECKPATH(a)) == platform::UPPER(CHECKPATH(b))) return true;
  std::error_code ec;
  return fs::equivalent(platform::nativePath(a), platform::nativePath(b), ec) && !ec;
}

// The protocol: one line at a time, Windows-1252, CR LF, on the disk at once.
class Protocol {
 public:
  Protocol(std::string path, bool fresh) : path_(std::move(path)) {
    // Truncating happens here once; line() appends, so a resumed run keeps what the earlier part
    // wrote.
    if (fresh) std::ofstream(platform::nativePath(path_), std::ios::binary | std::ios::trunc);
  }
  void line(std::string_view text) const {
    // The file is opened and closed for each line, so the lines before a break are not held in an
    // open stream.
    std::ofstream out(platform::nativePath(path_), std::ios::binary | std::ios::app);
    out << platform::utf8ToCp1252(text) << "\r\n";
  }
  void rule() const { line(std::string(80, '=')); }
  void blank() const { line(" "); }
  void empty() const { line(""); }

 private:
  std::string path_;
};

// One run: its folders, the marker, the protocol.
class FullUpdate {
 public:
  // Collects the folders and the state left in the marker. Each folder ends with a separator, as
  // the methods below form paths by simply adding a name.
  FullUpdate() {
    root_ = CHECKPATH(schoolRoot());
    data_ = CHECKPATH(dataFolder());
    dataRoot_ = CHECKPATH(GETROOT(data_));
    forms_ = CHECKPATH(formsFolder());
    const std::string common = CHECKPATH(GETSPECIALFOLDERPATH(35));
    const std::string number = platform::ALLTRIM(globalString(key::CSCHULE));
    delivery_ = common + "Halvoris/Merovista/" + number + "/";
    template_ = common + "Halvoris/Merovista/000/";
    marker_ = fileIn(root_, kFullUpdateMarker);
    // A missing key reads as the single blank of the settings file.
    version_ = iniHasKey(marker_, "Update", "Vorversion") ? iniString(marker_, "Update", "Vorversion") : " ";
    if (version_.empty()) version_ = " ";
    // The last finished step, or 0 when the marker records none.
    done_ = static_cast<int>(iniInt(marker_, "Update", "Schritt", 0));
    // Taken once, so that tables set aside by keepUnbacked in one run bear the same stamp.
    stamp_ = runStampNow();
  }

  // Runs the steps after the last recorded one and then renames the marker. The result says
  // Stopped until that rename has succeeded; each early return leaves the marker in place, and the
  // next call goes on from the step it holds.
  FullUpdateResult run() {
    FullUpdateResult result;
    result.state = FullUpdateResult::State::Stopped;
    result.lastStep = done_;
    protocol_ = std::make_unique<Protocol>(root_ + std::string(kFullUpdateProtocol), done_ == 0);
    if (done_ > 0) {
      protocol_->blank();
      protocol_->line("Fortgesetzt am: " + today() + "   " + timeNow() + " nach Schritt " + std::to_string(done_));
      protocol_->blank();
    }
    started_ = std::chrono::steady_clock::now();
    // The first step is 2: with done_ 0 the loop starts at 2, with done_ 7 at 8. If all steps are
    // already recorded it does nothing, and just the rename below is left to do.
    for (int step = std::max(done_ + 1, 2); step <= kFullUpdateSteps; ++step) {
      if (!runStep(step)) return result;
      // The number is stored after the step has returned, so a step that was cut short runs again
      // from its beginning. If the number cannot be stored the run stops here, as a later start
      // would not know how far it came.
      if (!iniWriteInt(marker_, "Update", "Schritt", step)) return result;
      result.lastStep = step;
      // Called after the step is recorded, so whatever the hook does finds the marker already up
      // to date.
      if (hook()) hook()(step);
    }
    // The dated name only now that every step is done: a run cut short goes on at the next start.
    // A second run within the same second (an earlier marker already holds the name) gets a number, so
    // the marker never stays to run the update once more.
    const std::string stamp = root_ + today() + "_" + replaceAll(timeNow(), ":", "_") + "_";
    // At 14:30:05 on 5 March 2025 the name begins with "05.03.2025_14_30_05_"; if that is taken,
    // the next one tried begins with "05.03.2025_14_30_05_2_".
    std::string dated = stamp + std::string(kFullUpdateMarker);
    for (int n = 2; platform::fileExists(dated) && n < 100; ++n) dated = stamp + std::to_string(n) + "_" + std::string(kFullUpdateMarker);
    if (!renameFile(marker_, dated)) return result;
    result.state = FullUpdateResult::State::Done;
    return result;
  }

 private:
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, as the loop would then find a
  // match at each position without end.
  static std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
  }

  // The protocol is created in run; the steps may use it, the constructor may not.
  const Protocol& log() const { return *protocol_; }

  // Copies one file whole or not at all and logs the copy line.
  bool copy(const std::string& fromFolder, const std::string& toFolder, std::string_view name) {
    // The steps go on after a failed copy, so the line in the protocol is where the failure is
    // told.
    const bool ok = copyQuiet(fromFolder, toFolder, name);
    log().line(fromFolder + std::string(name) + " nach " + toFolder + std::string(name) + (ok ? " kopiert" : " NICHT kopiert"));
    return ok;
  }

  // The copy without a line: false for a missing source and for a copy onto the file itself (which is
  // left untouched).
  static bool copyQuiet(const std::string& fromFolder, const std::string& toFolder, std::string_view name) {
    if (!existsIn(fromFolder, name)) return false;
    const std::string source = fileIn(fromFolder, name);
    const std::string target = fileIn(toFolder, name);
    std::error_code ec;
    // Two paths can lead to one file when the delivery and the live folder coincide, so the files
    // themselves are compared and not their names.
    if (platform::fileExists(target) && fs::equivalent(platform::nativePath(source), platform::nativePath(target), ec))
      return false;
    // The error code is not looked at: if the folder cannot be made, the copy into it fails and
    // gives the result.
    fs::create_directories(platform::nativePath(toFolder), ec);
    return replaceByCopy(source, target);
  }

  // Keeps a live table that a delivered one is about to replace while no "MRV_Bkp_" backup holds it.
  void keepUnbacked(const std::string& fromFolder, const std::string& toFolder, std::string_view name,
                    const std::string& backupFolder, std::string_view backup) {
    // Must be called before the copy that replaces the live table. There is nothing to keep when a
    // backup exists, when there is no live table or when no delivered one will replace it.
    if (existsIn(backupFolder, backup) || !existsIn(toFolder, name) || !existsIn(fromFolder, name)) return;
    const std::string live = fileIn(toFolder, name);
    const std::string source = fileIn(fromFolder, name);
    std::error_code ec;
    if (fs::equivalent(platform::nativePath(source), platform::nativePath(live), ec)) return;
    // With equal bytes the replacement changes nothing, so no second copy is laid down.
    if (platform::sameFileBytes(platform::nativePath(source), platform::nativePath(live))) return;
    const std::string kept = toFolder + datedName(std::string(name), stamp_);
    if (replaceByCopy(live, kept))
      log().line(live + " als " + kept + " aufbewahrt");
    else
      log().line(live + " NICHT aufbewahrt");
  }

  void removeLogged(const std::string& folder, std::string_view name) {
    // A file that is not there gets no line, so the protocol lists just the files for which a
    // removal was tried.
    if (!existsIn(folder, name)) return;
    const std::string path = fileIn(folder, name);
    log().line("     " + folder + std::string(name) + (removeFile(path) ? " gelöscht" : " NICHT gelöscht"));
  }

  // Success is silent and a failure gets a line; the steps go on in both cases.
  bool renameTo(const std::string& folder, std::string_view from, const std::string& to) {
    if (renameFile(fileIn(folder, from), folder + to)) return true;
    log().line(folder + std::string(from) + " NICHT umbenannt");
    return false;
  }

  // Appends the visible records of source to the live table, fields matched by name, without looking
  // for equal records. The live table is held exclusively and replaced whole; false (live table as it
  // was) when it could not be.
  static bool append(const std::string& livePath, const std::string& sourcePath) {
    if (!platform::fileExists(livePath) || !platform::fileExists(sourcePath)) return false;
    {
      // A trial opening in its own block: an unreadable source ends the work before the live table
      // is held, and the source is released again before the real work starts.
      auto source = openTable(sourcePath);
      if (!source) return false;
    }
    auto held = openTable(livePath, true);
    if (!held) return false;
    // These work files use the tag "upd" and the filtered source below uses "sel", so the two sets
    // beside the same table do not collide.
    const auto work = WorkFiles::beside(held->fullPath(), "upd");
    const std::string live = held->fullPath();
    return replaceTable(
        *held, work, [&] { return copyWithCompanions(live, work); },
        // Every record of the source that is not marked deleted, as it stands. The source's records go
        // through a packed copy of it first; the table itself is never packed, so its own deleted
        // records stay (another workstation may still address them by record number).
        [&](DBSERVER& copy) {
          const WorkFiles visible = WorkFiles::beside(live, "sel");
          // Clears what an earlier, interrupted run may have left under these names.
          visible.remove();
          bool ok = false;
          {
            // The block closes the source again once its structure is copied, before APPENDFROM
            // reads the file by its path.
            DBSERVER source(sourcePath, true, true);
            ok = source.USED() && source.COPYSTRUCTURE(visible.table);
          }
          if (ok) {
            DBSERVER only(visible.table, false);
            // PACK drops the deleted records from the extract, and CLOSE must succeed before the
            // extract is read as a source. From 10 records with 2 marked deleted 8 remain, so a
            // live table of 100 records grows to 108.
            ok = only.USED() && only.APPENDFROM(sourcePath) && only.PACK() && only.CLOSE();
          }
          ok = ok && copy.APPENDFROM(visible.table);
          // Reached on failure too, so the extract does not stay beside the live table.
          visible.remove();
          return ok;
        });
  }

  // Marks deleted every record of the table whose SYSTEM field is true; the table is held exclusively.
  static bool dropSystemEntries(const std::string& path) {
    // This works on the backup, not on the live table. Marking is enough, because append leaves
    // marked records out when it reads the backup.
    auto t = openTable(path, true);
    if (!t) return false;
    for (t->GOTOP(); !t->EOF(); t->SKIP())
      if (t->FIELDGET("SYSTEM").asLogic() && !t->DELETE()) return false;
    return static_cast<bool>(t->COMMIT()) && static_cast<bool>(t->CLOSE());
  }

  // Steps 15 and 18: the school's own entries of a catalogue back from its backup.
  void restoreCatalogue(const std::string& folder, std::string_view live, std::string_view backup,
                        const std::string& datedBackup, bool emptyAfter) {
    // The delivered catalogue brings its own system entries, so those of the backup are marked
    // deleted first and the remaining ones are appended to the live table. A failure on the way
    // leaves the backup under its name.
    log().empty();
    if (!existsIn(folder, backup)) return;
    const std::string b(backup);
    log().line(b + " zurückholen ");
    const bool dropped = dropSystemEntries(fileIn(folder, backup));
    log().line("System-Dateien löschen in " + b + " ");
    if (!dropped) {
      log().line(folder + b + " NICHT gelöscht");
      return;
    }
    if (!append(fileIn(folder, live), fileIn(folder, backup))) {
      log().line(folder + b + " NICHT eingelesen");
      return;
    }
    log().line(b + " in " + std::string(live) + " eingelesen ");
    if (emptyAfter) log().empty();
    // The rename comes last and marks the backup as used: if the step runs again, the test at the
    // top no longer finds it and the entries are not appended a second time.
    renameTo(folder, backup, datedBackup);
  }

  // Carries out one step. Most failures are written to the protocol and the step still counts as
  // done; step 14 alone returns false, which makes run stop without recording it.
  bool runStep(int step) {
    const std::string date = today();
    switch (step) {
      case 2:
        log().rule();
        log().line("Ausgeführt am: " + date + "   " + timeNow());
        log().blank();
        log().line("Update von Version " + fullUpdateVersionText(version_));
        log().blank();
        return true;
      case 3: {
        const std::string update = folderIn(root_, "Update");
        for (const char* name : {"Neu_formulare.dbf", "Neu_formulare.cdx", "Neu_Beiblaetter.dbf", "Neu_Beiblaetter.cdx",
                                 "Neu_Deckblaetter.dbf", "Neu_Deckblaetter.cdx", "Neu_Faecherkanon.dbf",
                                 "Neu_Faecherkanon.cdx"})
          removeLogged(update, name);
        // Old copies are removed from the data folder here, before step 8 may bring new ones into
        // it; the other order would delete the new files.
        for (const std::string& folder : {folderIn(delivery_, "MRVDaten"), data_})
          for (const char* name : {"Neu_Faecherkanon.dbf", "Neu_Faecherkanon.cdx"}) removeLogged(folder, name);
        return true;
      }
      case 4: {
        const std::string from = folderIn(delivery_, "MRVDaten");
        // Both calls stand before the copies, which replace the live canon table and its index.
        keepUnbacked(from, data_, canonTableMerged(), data_, updateBackupName(canonTableMerged()));
        keepUnbacked(from, data_, canonIndexMerged(), data_, updateBackupName(canonIndexMerged()));
        copy(from, data_, canonTableMerged());
        copy(from, data_, canonIndexMerged());
        return true;
      }
      case 5: {
        const std::string from = folderIn(delivery_, "NKK");
        const std::string to = folderIn(root_, "NKK");
        // When both paths are one folder there is nothing to copy, and going on would log each
        // file as "NICHT kopiert".
        if (sameFolder(from, to)) return true;
        keepUnbacked(from, to, "NKK_Faecher.dbf", to, updateBackupName("NKK_Faecher.dbf"));
        keepUnbacked(from, to, "NKK_Noten.dbf", to, updateBackupName("NKK_Noten.dbf"));
        for (const char* name : {"NKK_Faecher.dbf", "NKK_Faecher.cdx", "NKK_Noten.dbf", "NKK_Noten.cdx"}) copy(from, to, name);
        return true;
      }
      case 6: {
        const std::string from = folderIn(delivery_, "Formulare");
        const std::string to = folderIn(dataRoot_, "FORMULARE");
        if (sameFolder(from, to)) return true;
        // The backup is looked for in the forms folder, while the table at risk lies in the target
        // folder; the two are given separately because they need not be the same.
        for (const char* table : {"Formulare", "Beiblaetter", "Deckblaetter"})
          keepUnbacked(from, to, std::string(table) + ".dbf", forms_, updateBackupName(std::string(table) + ".dbf"));
        for (const char* name : {"Formulare.dbf", "Formulare.cdx", "Beiblaetter.dbf", "Beiblaetter.cdx",
                                 "Deckblaetter.dbf", "Deckblaetter.cdx"})
          copy(from, to, name);
        return true;
      }
      case 7: {
        const std::string from = folderIn(folderIn(delivery_, "Formulare"), "Neu");
        log().line("Neue Formulare kopieren: ");
        std::vector<std::string> names;
        std::error_code ec;
        // The iterator reports through ec and does not throw; a missing folder gives no names, and
        // the step then copies nothing.
        for (fs::directory_iterator it(platform::nativePath(from), ec), end; !ec && it != end; it.increment(ec))
          if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
        // A directory is read in no fixed order; sorting makes the lines of the protocol come in
        // the same order each time.
        std::sort(names.begin(), names.end());
        const std::string to = folderIn(dataRoot_, "FORMULARE");
        for (const std::string& name : names) copy(from, to, name);
        return true;
      }
      case 8:
        log().empty();
        // The canon comes from the template folder, not from the school's delivery, and from 2017
        // on; for 2016 just the empty line is written.
        if (GETZEUGNISJAHR() > 2016) {
          const std::string from = folderIn(template_, "MRVDaten");
          copy(from, data_, "Neu_Faecherkanon.dbf");
          copy(from, data_, "Neu_Faecherkanon.cdx");
        }
        return true;
      case 9: {
        const std::string from = folderIn(delivery_, "Update");
        const std::string to = folderIn(root_, "Update");
        if (sameFolder(from, to)) return true;
        copy(from, to, "BitteLesen.txt");
        copy(from, to, "BitteLesenFormulare.txt");
        return true;
      }
      case 10:
        // "7.1" reads as 71 and is left out, "7.2" reads as 72 and gets its saved texts back. A
        // marker without a version gives 0 and is left out as well.
        if (fullUpdateVersionNumber(version_) > 71) {
          log().line("Gesicherte Formulierungen zurückgeholt: ");
          const std::string from = folderIn(root_, std::string(kWordingBackupFolder));
          const std::string to = folderIn(root_, "Formulierungen");
          copy(from, to, "MRVTexte.dbf");
          copy(from, to, "MRVTexte.cdx");
          log().empty();
        }
        return true;
      case 11:
        log().empty();
        log().line("Def_GMS.dbf und Formularversion.dbf ins Netz kopieren");
        log().line("MRVTexte_GMS usw. ins Netz verschoben: ");
        // These three lie directly in the delivery folder and go into the data root, not into the
        // data folder below it.
        for (const char* name : {"Def_GMS.dbf", "Def_GMS.cdx", "Formularversion.dbf"}) copy(delivery_, dataRoot_, name);
        return true;
      case 12: {
        log().empty();
        log().empty();
        log().line("MRVTexte_GMS etc. ins Netz kopieren");
        log().line("MRVTexte_GMS usw. ins Netz verschoben: ");
        const std::string from = folderIn(template_, "Formulierungen");
        const std::string to = folderIn(dataRoot_, "Formulierungen");
        for (const char* name : {"MRVTexte_GMS.dbf", "MRVTexte_mit_Noten.dbf", "MRVTexte_mit_Noten.cdx"}) copy(from, to, name);
        return true;
      }
      case 13: {
        log().empty();
        const std::string folder = folderIn(root_, "Formulierungen");
        // If either table is missing the step passes without a line; a line is written when both
        // are there and the append fails.
        if (existsIn(folder, "MRVTexte.dbf") && existsIn(folder, "MRVTexte_GMS.dbf") &&
            !append(fileIn(folder, "MRVTexte.dbf"), fileIn(folder, "MRVTexte_GMS.dbf")))
          log().line(folder + "MRVTexte_GMS.dbf NICHT eingelesen");
        return true;
      }
      case 14: {
        // The catalogue is rebuilt only while no other workstation has it open.
        const std::string catalogue = fileIn(forms_, "Formulare.dbf");
        // The opened table is a temporary that is gone when the condition has been evaluated, so
        // widenFormCatalogue does not find it held by this test. On refusal the marker still says
        // 13, and the next run begins with this step again.
        if (platform::fileExists(catalogue) && !openTable(catalogue, true)) {
          log().empty();
          log().line(catalogue + " wird an einem anderen Arbeitsplatz benutzt: das Update wird beim nächsten Start fortgesetzt.");
          return false;
        }
        log().empty();
        log().line("Formulare_X.dbf erstellen (Formularpfad)");
        // A missing catalogue is not rebuilt and is logged as not read in, like a failed rebuild.
        const bool rebuilt = platform::fileExists(catalogue) && widenFormCatalogue();
        log().line("Formulare.dbf in Formulare_X.dbf einlesen (Formularpfad)");
        if (!rebuilt) log().line(forms_ + "Formulare.dbf NICHT eingelesen");
        log().line(forms_ + "Formulare.dbf löschen");
        log().line("Formulare_X.dbf in Formulare.dbf umbenennen");
        return true;
      }
      case 15:
        for (const char* table : {"Formulare", "Beiblaetter", "Deckblaetter"}) {
          const std::string t(table);
          // The last argument adds an empty line after the first of the three tables and affects
          // nothing but the protocol.
          restoreCatalogue(forms_, t + ".dbf", updateBackupName(t + ".dbf"), datedUpdateBackupName(t, date, ".dbf"),
                           t == "Formulare");
        }
        return true;
      case 16: {
        log().empty();
        const std::string backup = updateBackupName(canonTableMerged()), backupIndex = updateBackupName(canonIndexMerged());
        // Without a backup the delivered canon stays in place. With one, the backup takes its
        // place as a whole; nothing is merged here, unlike in steps 15, 17 and 18.
        if (!existsIn(data_, backup)) return true;
        log().line(backup + " zurückholen ");
        log().line("Benutzer-Eingaben aus " + backup + " zurückholen ");
        int64_t count = 0;
        if (auto table = openTable(fileIn(data_, backup))) count = liveCount(*table);
        // A backup that cannot be opened or has no live records counts as 0 and must not replace
        // the delivered table.
        if (count < 1) return true;
        // The backup is copied and not moved, so it is still there under its own name if the table
        // or its index cannot be replaced. It gets the dated name after both have succeeded.
        bool ok = replaceByCopy(fileIn(data_, backup), fileIn(data_, std::string(canonTableMerged())));
        if (ok && existsIn(data_, backupIndex))
          ok = replaceByCopy(fileIn(data_, backupIndex), fileIn(data_, std::string(canonIndexMerged())));
        if (!ok) {
          log().line(data_ + backup + " nach " + data_ + "Faecherkanon.dbf NICHT kopiert");
          return true;
        }
        renameTo(data_, backup, datedUpdateBackupName("Faecherkanon", date, ".dbf"));
        if (existsIn(data_, backupIndex))
          renameTo(data_, backupIndex, datedUpdateBackupName("Faecherkanon", date, ".cdx"));
        log().line("Benutzer-Eingaben in Faecherkanon.dbf eingelesen ");
        return true;
      }
      case 17: {
        log().empty();
        const std::string nkk = folderIn(root_, "NKK");
        const std::string backup = updateBackupName("NKK_Noten.dbf");
        if (!existsIn(nkk, backup)) return true;
        log().line(backup + " zurückholen ");
        // All records of the backup that are not deleted are appended, with no filter on SYSTEM as
        // in step 18. The rename afterwards keeps a repeated step from adding them twice.
        if (!append(fileIn(nkk, "NKK_Noten.dbf"), fileIn(nkk, backup))) {
          log().line(nkk + backup + " NICHT eingelesen");
          return true;
        }
        log().line(backup + " in NKK_Noten.dbf eingelesen ");
        renameTo(nkk, backup, datedUpdateBackupName("NKK_Noten.dbf", date, ".dbf"));
        return true;
      }
      case 18: {
        const std::string nkk = folderIn(root_, "NKK");
        // The school's own subjects come back after the delivered table of step 5 is in place;
        // append needs that live table to exist.
        restoreCatalogue(nkk, "NKK_Faecher.dbf", updateBackupName("NKK_Faecher.dbf"),
                         datedUpdateBackupName("NKK_Faecher.dbf", date, ".dbf"), false);
        return true;
      }
      case 19: {
        log().empty();
        log().line("Neue Formulare ins Netz kopieren");
        const std::string from = folderIn(folderIn(template_, "Formulare"), "Neu");
        const std::string to = folderIn(dataRoot_, "FORMULARE");
        // A missing source folder counts as a failure, whereas an existing but empty one is
        // reported as copied.
        bool ok = platform::folderExists(from);
        std::error_code ec;
        std::vector<std::string> names;
        for (fs::directory_iterator it(platform::nativePath(from), ec), end; !ec && it != end; it.increment(ec))
          if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
        // The copy stands before "&& ok" on purpose: the other way round, the first failure would
        // keep the remaining files from being tried.
        for (const std::string& name : names) ok = copyQuiet(from, to, name) && ok;
        log().line(from + "*.* nach " + to + (ok ? " kopiert" : " NICHT kopiert"));
        return true;
      }
      case 20:
        log().empty();
        return true;
      case 21:
        // "7.9" reads as 79 and gets the old folders copied, "8.0" reads as 80 and does not. A
        // marker without a version gives 0 and so takes this branch too.
        if (fullUpdateVersionNumber(version_) < 80) {
          // The setting chooses the target, the data root or the school root, and with it the old
          // folder that is searched. Each entry returned is a finished protocol line.
          const std::vector<std::string> failed =
              globalLogic(key::MEROVISTASTARTDA) ? CHECKTS_UPDATE2A(dataRoot_) : CHECKTS_UPDATE1A(root_);
          for (const std::string& line : failed) log().line(line);
          log().line(failed.empty() ? "Alte Verzeichnisse in Unterverzeichnis kopiert."
                                    : "Alte Verzeichnisse NICHT vollständig in Unterverzeichnis kopiert.");
          log().empty();
        }
        return true;
      case 22: {
        const std::string from = folderIn(template_, "MRVDaten");
        // The quiet copy is used because the step writes its own line, which covers both outcomes.
        const bool ok = copyQuiet(from, data_, "Beurteilung.dbf");
        log().line("Neue Datei BEURTEILUNG.DBF von " + from + (ok ? " nach " : " NICHT nach ") + data_ + " kopiert.");
        return true;
      }
      case 23:
        log().line("Update Merovista 9 beendet");
        log().empty();
        log().rule();
        // started_ is set in each run, so after an interruption this is the time of the last part
        // and not of the whole update.
        log().line("Dauer der Updateroutine: " + duration(std::chrono::steady_clock::now() - started_));
        return true;
      default:
        // A number without a case counts as done, so a gap in the numbering does not stop the run.
        return true;
    }
  }

  std::string root_, data_, dataRoot_, forms_, delivery_, template_, marker_, version_, stamp_;
  int done_ = 0;
  std::unique_ptr<Protocol> protocol_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace

int fullUpdateVersionNumber(std::string_view version) {
  // The leading digits (after blanks) of the version text; at most three characters, so no overflow.
  const std::string text = fullUpdateVersionText(version);
  // A version of just blanks gives npos here; the loop is then skipped and the result is 0. "7.15"
  // becomes "71" and gives 71, and reading ends at the first character that is not a digit.
  size_t at = text.find_first_not_of(' ');
  int number = 0;
  for (; at != std::string::npos && at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    number = number * 10 + (text[at] - '0');
  return number;
}

namespace {

// A table's compound index: its base name + ".cdx".
std::string indexOf(std::string_view table) { return std::string(table.substr(0, table.rfind('.'))) + ".cdx"; }

// The entries of the old directory layout, which lay in the folder above the school's own.
const std::vector<std::string>& oldLayoutFiles() {
  // The list is built once, on the first call, as the table names come from functions; callers get
  // a reference to it.
  static const std::vector<std::string> files = {std::string(periodTable()), indexOf(periodTable()),
                                                 std::string(userTable()),   indexOf(userTable()),
                                                 std::string(formVersionTable()), "LUMO_PC.ini"};
  return files;
}
constexpr const char* kOldLayoutFolders[] = {"Formulare", "Report", "NKK", "Formulierungen"};

// Copies the old layout's entries from old into folder where folder lacks them: a checked copy, never
// over an entry that is there and never removing the old one, so no data can be lost by it. The
// protocol lines of the entries that could not be copied.
std::vector<std::string> copyOldLayout(const std::string& old, const std::string& folder) {
  std::vector<std::string> failed;
  // An empty or missing old folder means there is nothing to take over and is no failure. The same
  // folder must be ruled out, as it would be source and target at once.
  if (old.empty() || sameFolder(old, folder) || !platform::folderExists(old)) return failed;
  std::error_code ec;
  for (const std::string& name : oldLayoutFiles()) {
    // An entry the target already has is left out, which also makes a second call harmless: it
    // takes up just what is still lacking.
    if (!existsIn(old, name) || existsIn(folder, name)) continue;
    if (!platform::copyFileChecked(platform::nativePath(fileIn(old, name)), platform::nativePath(fileIn(folder, name))))
      failed.push_back(fileIn(old, name) + " nach " + fileIn(folder, name) + " NICHT kopiert");
  }
  for (const char* name : kOldLayoutFolders) {
    const fs::path from = platform::nativePath(folderIn(old, name));
    const fs::path to = platform::nativePath(folderIn(folder, name));
    // symlink_status does not follow links. An old folder that is itself a link is therefore not
    // copied, and a link at the target counts as present even if it leads nowhere.
    if (!fs::is_directory(fs::symlink_status(from, ec)) || fs::exists(fs::symlink_status(to, ec))) continue;
    // A folder that cannot be copied adds one line for the whole tree, and the loop goes on with
    // the next.
    if (!platform::copyTreeChecked(from, to)) failed.push_back(folderIn(old, name) + " nach " + folderIn(folder, name) + " NICHT kopiert");
  }
  return failed;
}

}  // namespace

std::vector<std::string> CHECKTS_UPDATE1A(std::string_view schoolRootFolder) {
  // The default school root lies below the common folder; the old layout kept one school directly there.
  return copyOldLayout(CHECKPATH(GETSPECIALFOLDERPATH(35)) + "Halvoris/Merovista/", CHECKPATH(schoolRootFolder));
}

std::vector<std::string> CHECKTS_UPDATE2A(std::string_view dataRootFolder) {
  const std::string folder = CHECKPATH(dataRootFolder);
  // The old entries are looked for one level above the data root, which GETROOT yields from the
  // folder's path.
  return copyOldLayout(CHECKPATH(GETROOT(folder)), folder);
}

std::string fullUpdateVersionText(std::string_view version) {
  // Cutting comes before the dots are removed: "7.15" becomes "7.1" and then "71". In the other
  // order it would give "715" and break the comparisons with 71 and 80.
  std::string text(version.substr(0, 3));
  text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  return text;
}

FullUpdateResult runFullUpdate() {
  // The marker is what asks for an update. Without it no FullUpdate is built, so no protocol is
  // started, and the default result is returned.
  if (!existsIn(CHECKPATH(schoolRoot()), kFullUpdateMarker)) return {};
  return FullUpdate().run();
}

Usual VOLLUPDATE(WINSHELL&) {
  // The result is not passed on; an unfinished run is remembered by the marker alone.
  runFullUpdate();
  return Usual();
}

void provideFullUpdateStep() {
  StepRegistry::instance().provide(step::VOLLUPDATE, [](StepContext& c) {
    // With more than one user the update is put off and the marker is not touched, so the next
    // start asks again. Each branch returns Continue, so neither a postponed nor a stopped update
    // holds up the start.
    if (GETBENUTZERZAHL() > 1) {
      SHOWINFO(std::string(kFullUpdatePostponedText), "Hinweis");
      return StepOutcome::Continue;
    }
    if (c.shell) VOLLUPDATE(*c.shell);
    else runFullUpdate();
    return StepOutcome::Continue;
  });
}

// The hook stays set for later runs until it is replaced; an empty function switches it off.
void setFullUpdateHookForTesting(std::function<void(int)> h) { hook() = std::move(h); }

}  // namespace mv
