// The staged import of a return set from the teacher edition (see staged_import.h).
#include "exchange/staged_import.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "core/common/utilities.h"
#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/lookups_canon.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "exchange/transfer_cipher.h"
#include "exchange/work_folders.h"
#include "platform/os/nocase.h"
#include "platform/os/replacement.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"
#include "users/moving.h"
#include "platform/os/tree_copy.h"

namespace mv {

namespace fs = std::filesystem;
using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Status;
using platform::Usual;

namespace {

// Subfolder of the staging folder in which keepSealedFiles gathers its copies before they take
// their final name in one rename.
constexpr const char* kKeptStaging = "Rueckgabe";

// The callback sits in a function-local static, so it is built on first use and does not depend on
// the initialisation order of other files. An empty function means nobody listens.
std::function<void(std::string_view, int)>& hook() {
  static std::function<void(std::string_view, int)> h;
  return h;
}
// Stands in for TIMESTAMP() in a new run when it is not empty, which makes report and folder names
// predictable in a test.
std::string& fixedStamp() {
  static std::string s;
  return s;
}
// Tells the test hook which point of the write has been reached: "Bereitgestellt" once planned,
// "Journal" once the journal is on disk, "Satz" after each planned write with its running number,
// "Ende" just before the journal goes. A hook that stops the program there imitates a kill at that
// point.
void at(std::string_view step, int n = 0) {
  if (hook()) hook()(step, n);
}

// "DD_MM_YYYY__hh_mm_ss" of a TIMESTAMP ("YYYYMMDD_HH_MM_SS"), as the dated copies of the tables are named.
std::string datedName(const std::string& stamp) {
  // A shorter stamp is returned unchanged, since substr would throw on a start beyond its end.
  // "20240315_10_22_33" has 17 characters and becomes "15_03_2024__10_22_33".
  if (stamp.size() < 17) return stamp;
  return stamp.substr(6, 2) + "_" + stamp.substr(4, 2) + "_" + stamp.substr(0, 4) + "__" + stamp.substr(9);
}

// Type letter and length as the messages show them, "C8" for a text field of width 8. Decimals are
// not shown, so two types that differ in their decimals alone read the same.
std::string typeText(const platform::FieldStruct& f) { return std::string(1, f.type) + std::to_string(f.length); }

// Compares names without regard to case and gives nullptr when the field is missing. The pointer
// leads into the passed structure and is valid as long as that lives.
const platform::FieldStruct* fieldOf(const platform::DbStruct& fields, std::string_view name) {
  for (const platform::FieldStruct& f : fields)
    if (platform::UPPER(f.name) == platform::UPPER(name)) return &f;
  return nullptr;
}

// The fields every staged table must carry: name, type, width (0: any width).
struct Required {
  const char* name;
  char type;
  int width;
};

// Checks in two passes: first that the required fields are there with their type and width, then
// that each staged field the live table knows has the same type, length and decimals. Returns the
// first mismatch as a message for the user.
Status checkLayout(const std::string& table, const platform::DbStruct& staged, const platform::DbStruct& live,
                   const std::vector<Required>& required) {
  const std::string what = "Die Datei " + table + " der Rückgabe hat nicht den erwarteten Aufbau: das Feld ";
  for (const Required& r : required) {
    const platform::FieldStruct* f = fieldOf(staged, r.name);
    if (!f) return Status::error(what + r.name + " fehlt.");
    if (f->type != r.type || (r.width != 0 && f->length != r.width))
      return Status::error(what + r.name + " ist " + typeText(*f) + " statt " + std::string(1, r.type) +
                           (r.width ? std::to_string(r.width) : std::string()) + ".");
  }
  // Every field the live table also has must fit it exactly, so nothing is cut or misread.
  for (const platform::FieldStruct& f : staged) {
    // A staged field the live table lacks gives nullptr here and is accepted, because putFields
    // passes over such fields when it writes.
    const platform::FieldStruct* l = fieldOf(live, f.name);
    if (l && (l->type != f.type || l->length != f.length || l->decimals != f.decimals))
      return Status::error(what + platform::UPPER(f.name) + " ist " + typeText(f) + " statt " + typeText(*l) + ".");
  }
  return Status::ok();
}

// One staged record: its values by field name (upper case).
using Record = std::map<std::string, Usual>;

// A pupil row of the return set. The trimmed barcode is the key that joins it to its texts and to
// the pupil at school; fields keeps the whole row for putFields.
struct StagedPupil {
  std::string barcode;
  int64_t classId = 0;
  std::string surname, first;
  Record fields;
};
// A text row of the return set, identified by barcode and subject together. check refuses a set in
// which such a pair occurs twice.
struct StagedText {
  std::string barcode;
  int64_t subject = 0;
  Record fields;
};

// Field numbers start at 1. The names become upper case so that later lookups such as
// fields["BARCODE"] match however the table spells them.
Record readRecord(const DBSERVER& t) {
  Record r;
  for (int i = 1; i <= t.FCOUNT(); ++i) r[platform::UPPER(t.FIELDNAME(i))] = t.FIELDGET(i);
  return r;
}

// The staged tables read whole; a record that does not read fails.
Status readPupils(const std::string& folder, std::vector<StagedPupil>& out) {
  // Failures raised while this object lives are collected, so that the first one can go into the
  // returned message.
  QuietFailures quiet;
  const std::string name(kTransferPupils);
  DBSERVER t(folder + name, true, true);
  if (!t.USED()) return Status::error("Die Datei " + name + " der Rückgabe kann nicht gelesen werden: " + quiet.first());
  for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1)) {
    if (t.DELETED()) continue;
    StagedPupil p;
    p.fields = readRecord(t);
    // Table text is padded with blanks to the field width; without trimming, the barcode would not
    // match the trimmed keys of pupilsAtSchool and planTexts.
    p.barcode = ALLTRIM(p.fields["BARCODE"].asString());
    // A table without class ids (the exam program's may lack them) gets no ID_KLASSE to write.
    const auto cls = p.fields.find("ID_KLASSE");
    p.classId = cls != p.fields.end() ? cls->second.asInteger() : 0;
    // count is asked first because operator[] would add a missing name to the record with an empty
    // value, and putFields would then write that emptiness over the live pupil's name.
    p.surname = ALLTRIM(p.fields.count("ZUNAME_S") ? p.fields["ZUNAME_S"].asString() : std::string());
    p.first = ALLTRIM(p.fields.count("VORNAME_S") ? p.fields["VORNAME_S"].asString() : std::string());
    out.push_back(std::move(p));
  }
  // A read failure can also end the loop early, so the rows collected so far count only after this
  // test. Otherwise a half-read table would pass for a shorter, complete one.
  if (!quiet.first().empty() || !t.STATUS().isOk())
    return Status::error("Die Datei " + name + " der Rückgabe kann nicht gelesen werden: " +
                         (quiet.first().empty() ? t.STATUS().message() : quiet.first()));
  t.CLOSE();
  return Status::ok();
}

// Works like readPupils, but looks for a failure after each record, so that the message can name
// the record whose text does not read.
Status readTexts(const std::string& folder, std::vector<StagedText>& out) {
  QuietFailures quiet;
  const std::string name(kTransferTexts);
  DBSERVER t(folder + name, true, true);
  if (!t.USED()) return Status::error("Die Datei " + name + " der Rückgabe kann nicht gelesen werden: " + quiet.first());
  for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1)) {
    if (t.DELETED()) continue;
    StagedText x;
    x.fields = readRecord(t);
    // Tested before the row is stored: a text whose memo failed to read could otherwise come
    // through as empty, and an empty text replaces the one at school.
    if (!quiet.first().empty() || !t.STATUS().isOk())
      return Status::error("Der Text in Satz " + std::to_string(t.RECNO()) + " der Datei " + name +
                           " der Rückgabe kann nicht gelesen werden.");
    x.barcode = ALLTRIM(x.fields["BARCODE"].asString());
    x.subject = x.fields["ID_FACH"].asInteger();
    out.push_back(std::move(x));
  }
  t.CLOSE();
  return Status::ok();
}

// An empty structure means the table could not be opened; check turns that into its message. The
// table is closed again before anything else opens it.
platform::DbStruct liveStruct(const std::string& path) {
  QuietFailures quiet;
  DBSERVER t(path, true, true);
  if (!t.USED()) return {};
  platform::DbStruct s = t.DBSTRUCT();
  t.CLOSE();
  return s;
}

std::string pupilText(const std::string& surname, const std::string& first, const std::string& barcode) {
  return surname + ", " + first + " (Barcode " + barcode + ")";
}

// The journal of one write: its scope, time stamp and the checked tables with their sizes.
struct Journal {
  // What to write, kept whole so that a finishing run makes the same choices as the interrupted
  // one.
  WriteScope scope;
  // The time stamp of the first attempt. The finishing run uses it again, so report, text copy and
  // kept folder keep their names across a restart.
  std::string stamp;
  int64_t textRecords = 0;   // the live text table's count before the first write
  int64_t pupilRecords = 0;  // the live pupil table's count before the first write
};

// The words stored under "Andere". readJournal maps them back, so a new kind needs its word in
// both places.
const char* otherKindsText(WriteScope::OtherKinds k) {
  return k == WriteScope::OtherKinds::Name ? "nennen" : k == WriteScope::OtherKinds::Remove ? "entfernen" : "behalten";
}

// Writes the journal as "key=value" lines, which readJournal takes apart at the first "=". A key
// added to one of the two has to be added to the other, or the finishing run falls back to the
// default of WriteScope.
std::string journalText(const Journal& j, const std::string& folder) {
  const WriteScope& w = j.scope;
  std::ostringstream out;
  out << "Schritt=" << (w.grades && w.texts ? "NotenTexte" : w.texts ? "Texte" : "Noten") << "\n";
  out << "Klasse=" << w.classId << "\n";
  out << "Alle=" << (w.allClasses ? 1 : 0) << "\n";
  out << "Jede=" << (w.anyClass ? 1 : 0) << "\n";
  out << "Andere=" << otherKindsText(w.otherKinds) << "\n";
  out << "Was=" << w.what << "\n";
  out << "Bericht=" << w.reportPrefix << "\n";
  out << "Aufbewahren=" << (w.keepSet ? 1 : 0) << "\n";
  out << "Stempel=" << j.stamp << "\n";
  out << "Textsaetze=" << j.textRecords << "\n";
  out << "Schuelersaetze=" << j.pupilRecords << "\n";
  // The tables' sizes are there for a person reading the journal; readJournal has no branch for
  // "Tabelle". If a size cannot be read, file_size returns the largest value of its type and the
  // journal is still written.
  for (std::string_view t : {kTransferPupils, kTransferTexts, kTransferMemo}) {
    std::error_code ec;
    out << "Tabelle=" << t << " " << fs::file_size(platform::nativePath(folder + std::string(t)), ec) << "\n";
  }
  return out.str();
}

// At most 17 digits are accepted. That fits into 64 bits, so the std::stoll calls on these values
// cannot throw. A sign, a blank or an empty value is refused.
bool isCount(const std::string& value) {
  return !value.empty() && value.size() < 18 && value.find_first_not_of("0123456789") == std::string::npos;
}
// Such a value becomes part of a file or folder name. Without slash, backslash and dot it can
// neither lead into another folder nor bring its own extension. An empty value passes; readJournal
// tests the stamp for that separately.
bool isPlainName(const std::string& value) {
  return value.size() < 100 && value.find_first_of("/\\.") == std::string::npos;
}

// Reads back what journalText wrote. Lines without "=" and unknown keys are passed over, but
// without a known "Schritt", a numeric "Klasse" and a usable "Stempel" there is no result, since
// the write could not be repeated as it was begun.
std::optional<Journal> readJournal(const fs::path& file) {
  auto bytes = platform::readFileBytes(file, 1 << 16);
  if (!bytes) return std::nullopt;
  Journal j;
  bool kind = false, cls = false;
  std::istringstream in(*bytes);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    WriteScope& w = j.scope;
    if (key == "Schritt") {
      // An unknown word would set both grades and texts below, but it leaves kind false, and the
      // journal is then refused as a whole.
      kind = value == "Noten" || value == "Texte" || value == "NotenTexte";
      w.grades = value != "Texte";
      w.texts = value != "Noten";
    } else if (key == "Klasse" && isCount(value)) {
      w.classId = std::stoll(value);
      cls = true;
    } else if (key == "Alle") {
      w.allClasses = value == "1";
    } else if (key == "Jede") {
      w.anyClass = value == "1";
    } else if (key == "Andere") {
      // A word that is neither "nennen" nor "entfernen" falls back to Keep, the choice that leaves
      // the school's other texts untouched.
      w.otherKinds = value == "nennen"      ? WriteScope::OtherKinds::Name
                     : value == "entfernen" ? WriteScope::OtherKinds::Remove
                                            : WriteScope::OtherKinds::Keep;
    } else if (key == "Was") {
      w.what = value;
    } else if (key == "Bericht" && isPlainName(value)) {
      w.reportPrefix = value;
    } else if (key == "Aufbewahren") {
      w.keepSet = value != "0";
    } else if (key == "Stempel") {
      j.stamp = value;
    } else if (key == "Textsaetze" && isCount(value)) {
      j.textRecords = std::stoll(value);
    } else if (key == "Schuelersaetze" && isCount(value)) {
      j.pupilRecords = std::stoll(value);
    }
  }
  // cls records that the line was there, not that its number is above 0: class 0 is valid, for
  // example in a run over all classes.
  if (!kind || !cls || j.stamp.empty() || !isPlainName(j.stamp)) return std::nullopt;
  return j;
}

}  // namespace

// The three sealed files in the order pupils, texts, memo. fetch and keepSealedFiles both go by
// this list.
const std::vector<std::string>& transferSetFiles() {
  static const std::vector<std::string> files = {std::string(kTransferPupilsSealed), std::string(kTransferTextsSealed),
                                                 std::string(kTransferMemoSealed)};
  return files;
}

// ---- the staging folder ----

std::unique_ptr<StagedImport> StagedImport::create(const std::string& dataFolder) {
  std::unique_ptr<StagedImport> made(new StagedImport());
  made->data_ = dataFolder;
  // The lock is handed to the object and held until its destructor. finishTessaronImports relies
  // on that to tell a folder in use from one left by a killed program.
  made->folder_ = makeLockedWorkFolder(dataFolder, kTessaronStagingPrefix, made->lock_);
  if (made->folder_.empty()) return nullptr;
  return made;
}

StagedImport::~StagedImport() {
  // create gives the object up with an empty folder when the work folder could not be made; there
  // is nothing to remove then.
  if (folder_.empty()) return;
  std::error_code ec;
  // A journal still there means a write did not end: the next start finishes it.
  if (!fs::exists(fs::path(folder_) / std::string(kTessaronJournal), ec)) fs::remove_all(fs::path(folder_), ec);
  // The lock goes last, so that no other start takes the folder for an abandoned one while it is
  // still being removed.
  lock_.reset();
}

// Copies the sealed files that are present and counts them in copied. A missing file is no error
// here: a source with two of the three returns ok with copied at 2, and the caller has to judge
// the number.
Status StagedImport::fetch(const std::string& sourceFolder, int& copied) {
  copied = 0;
  for (const std::string& name : transferSetFiles()) {
    // The name is appended directly, so sourceFolder must end with its separator.
    const std::string source = sourceFolder + name;
    const fs::path native = platform::resolveNoCase(platform::nativePath(source));
    std::error_code ec;
    // symlink_status looks at the entry itself and not at a link's target, which lets the test
    // below refuse links.
    const fs::file_status link = fs::symlink_status(native, ec);
    if (ec || !fs::exists(link)) continue;
    if (fs::is_symlink(link) || !fs::is_regular_file(link))
      return Status::error("Die Datei " + name + " ist keine gewöhnliche Datei und wird nicht eingelesen.");
    // The size is read before the copy, so an oversized file does not first fill the local disk. A
    // size that cannot be read leads to the same refusal.
    const uintmax_t size = fs::file_size(native, ec);
    if (ec || size > kTransferFileLimit)
      return Status::error("Die Datei " + name + " ist größer als 1 GB und wird nicht eingelesen.");
    // The copy takes the spelling from transferSetFiles, whatever upper and lower case the medium
    // uses, so later steps can build its path directly.
    if (Status s = platform::copyFileChecked(native, fs::path(folder_) / name); !s.isOk())
      return Status::error("Die Datei " + name + " kann nicht vom Speichermedium gelesen werden.");
    ++copied;
  }
  return Status::ok();
}

// Turns the three sealed files into plain tables in the staging folder with the given password.
// opened, when wanted, tells how far it got: 1 with a failed status means that the pupils opened
// and the texts did not.
Status StagedImport::open(std::string_view password, int* opened) {
  if (opened) *opened = 0;
  struct Item {
    std::string_view sealed, extension, plain;
  };
  static const Item items[] = {{kTransferPupilsSealed, ".EX1", kTransferPupils},
                               {kTransferTextsSealed, ".EX1", kTransferTexts},
                               {kTransferMemoSealed, ".EX3", kTransferMemo}};
  for (const Item& item : items) {
    Status s = ZUMACH_BACKUP_TSR(std::string(item.sealed), 2, std::string(item.extension), password, folder_);
    if (!s.isOk()) {
      // A failed try leaves no plain file of the set behind.
      std::error_code ec;
      // All three names are tried, not just those opened so far, since the failing file may have
      // left a partial result. Errors of the removal are ignored, and the status of the failed
      // opening is what the caller gets.
      for (const Item& other : items) {
        const fs::path plain = platform::resolveNoCase(fs::path(folder_) / std::string(other.plain));
        fs::remove(plain, ec);
      }
      return s;
    }
    if (opened) ++*opened;
  }
  return Status::ok();
}

// Works on the sealed files, so it needs fetch but not open.
Status StagedImport::sameSet() const {
  return sameTransferSet({folder_ + std::string(kTransferPupilsSealed), folder_ + std::string(kTransferTextsSealed),
                          folder_ + std::string(kTransferMemoSealed)});
}

// Examines the plain tables before anything is written, and needs open or adopt first. It goes
// from layout to rows to the relations between them, and the planning functions rely on the
// result. With withClass false a pupil table without ID_KLASSE passes, and its pupils have class
// id 0.
Status StagedImport::check(bool withClass) const {
  const platform::DbStruct livePupils = liveStruct(pupilTablePath());
  const platform::DbStruct liveTexts = liveStruct(verbalTablePath());
  if (livePupils.empty()) return Status::error("Die Schülerdatei " + std::string(pupilTable()) + " kann nicht gelesen werden.");
  if (liveTexts.empty()) return Status::error("Die Textdatei " + std::string(verbalTable()) + " kann nicht gelesen werden.");
  {
    QuietFailures quiet;
    for (const auto& [table, live, required] :
         {std::tuple<std::string_view, const platform::DbStruct*, std::vector<Required>>{
              kTransferPupils, &livePupils,
              withClass ? std::vector<Required>{{"BARCODE", 'C', 8}, {"ID_KLASSE", 'N', 0}}
                        : std::vector<Required>{{"BARCODE", 'C', 8}}},
          {kTransferTexts, &liveTexts, {{"BARCODE", 'C', 8}, {"ID_FACH", 'N', 0}, {"INHALT", 'M', 0}}}}) {
      const std::string name(table);
      DBSERVER t(folder_ + name, true, true);
      if (!t.USED()) return Status::error("Die Datei " + name + " der Rückgabe kann nicht gelesen werden: " + quiet.first());
      const platform::DbStruct staged = t.DBSTRUCT();
      // Closed before the readers below open the same file again.
      t.CLOSE();
      if (Status s = checkLayout(name, staged, *live, required); !s.isOk()) return s;
    }
  }
  std::vector<StagedPupil> pupils;
  std::vector<StagedText> texts;
  if (Status s = readPupils(folder_, pupils); !s.isOk()) return s;
  if (Status s = readTexts(folder_, texts); !s.isOk()) return s;
  // A barcode must occur once: two rows for one pupil would be planned as two writes to the same
  // live record, and the later one would win without notice.
  std::set<std::string> barcodes;
  for (const StagedPupil& p : pupils) {
    if (p.barcode.empty())
      return Status::error("In der Datei " + std::string(kTransferPupils) + " der Rückgabe hat der Schüler " +
                           p.surname + ", " + p.first + " keinen Barcode.");
    if (!barcodes.insert(p.barcode).second)
      return Status::error("In der Datei " + std::string(kTransferPupils) + " der Rückgabe kommt der Schüler mit dem Barcode " +
                           p.barcode + " zweimal vor.");
  }
  // Each text must belong to a transferred pupil, and each pair of barcode and subject may occur
  // once. planTexts looks up the school's record by that pair, so a second row would overwrite the
  // first.
  std::set<std::pair<std::string, int64_t>> pairs;
  for (const StagedText& x : texts) {
    if (!barcodes.count(x.barcode))
      return Status::error("In der Datei " + std::string(kTransferTexts) + " der Rückgabe gehört ein Text zum Barcode " +
                           x.barcode + ", dessen Schüler nicht übertragen wurde.");
    if (!pairs.insert({x.barcode, x.subject}).second)
      return Status::error("In der Datei " + std::string(kTransferTexts) + " der Rückgabe kommt der Text " +
                           std::to_string(x.subject) + " des Schülers mit dem Barcode " + x.barcode + " zweimal vor.");
  }
  return Status::ok();
}

// The way in for tables that are plain already: they are copied under the names the readers
// expect, in place of fetch and open. It brings no sealed files, which keepSealedFiles would have
// to copy, so the scope of a set brought only this way must leave keepSet off.
Status StagedImport::adopt(const std::string& pupils, const std::string& texts, const std::string& memo) {
  for (const auto& [from, to] : {std::pair<const std::string&, std::string_view>{pupils, kTransferPupils},
                                 {texts, kTransferTexts},
                                 {memo, kTransferMemo}}) {
    if (Status s = platform::copyFileChecked(platform::nativePath(from), fs::path(folder_) / std::string(to)); !s.isOk())
      return Status::error("Die Datei " + fs::path(from).filename().string() + " kann nicht bereitgestellt werden.");
  }
  return Status::ok();
}

// The set gives each class once in ascending order. A table that does not read gives an empty
// list, and pupils without a class id appear as class 0.
std::vector<int64_t> StagedImport::classIds() const {
  std::vector<StagedPupil> pupils;
  std::set<int64_t> ids;
  if (readPupils(folder_, pupils).isOk())
    for (const StagedPupil& p : pupils) ids.insert(p.classId);
  return {ids.begin(), ids.end()};
}

// The class of the first undeleted row. 0 stands alike for an unreadable table, an empty one and
// one without class ids.
int64_t StagedImport::firstClassId() const {
  std::vector<StagedPupil> pupils;
  if (!readPupils(folder_, pupils).isOk() || pupils.empty()) return 0;
  return pupils.front().classId;
}

// Lists the kinds of text held for the chosen pupils as ready lines for a message, each kind once
// and ordered by its id. If either table does not read, the list is empty.
std::vector<std::string> StagedImport::textKinds(int64_t classId, bool allClasses) const {
  std::vector<StagedPupil> pupils;
  std::vector<StagedText> texts;
  std::vector<std::string> out;
  if (!readPupils(folder_, pupils).isOk() || !readTexts(folder_, texts).isOk()) return out;
  std::set<std::string> inClass;
  for (const StagedPupil& p : pupils)
    if (allClasses || p.classId == classId) inClass.insert(p.barcode);
  // Collected by id first, so a kind that thirty pupils have is looked up and listed once.
  std::set<int64_t> ids;
  for (const StagedText& x : texts)
    if (inClass.count(x.barcode)) ids.insert(x.subject);
  for (int64_t id : ids) out.push_back("  - " + GETFACH(id));
  return out;
}

// ---- the write ----

namespace {

// One planned write into a live table: the record (0: append) and the staged values.
struct PlannedWrite {
  int64_t record = 0;
  // Points into the rows that writeRun read, so those vectors must outlive the plan and must not
  // grow after planning. Null means that nothing is written and only deleteAlso applies.
  const Record* values = nullptr;
  std::vector<int64_t> deleteAlso;  // second copies at school, marked deleted
};

// The result of planning for one table: the writes, and the lines for the report. Nothing live has
// changed when it is complete, so a run can still be given up without a trace.
struct Plan {
  std::vector<PlannedWrite> writes;
  std::vector<std::string> notTaken;
  std::vector<std::string> removed;
  bool classUnknown = false;
};

// Writes the staged values into the current record by name: every field the live table has. The
// record reaches the file when it is left; carryOut commits once at the end (one flush to the disk,
// not one per record: a kill in between is finished from the journal anyway).
Status putFields(DBSERVER& live, const Record& values) {
  // Stops at the first field that fails; the fields before it are already in the record. That is
  // acceptable because the journal makes the next start write the record again from the beginning.
  for (const auto& [name, value] : values) {
    if (live.FIELDPOS(name) <= 0) continue;
    if (Status s = live.FIELDPUT(name, value); !s.isOk()) return s;
  }
  return Status::ok();
}

// Decides by the class in the staged row, not by the pupil's present class at school;
// notTakenReason compares the two afterwards.
bool inScope(const StagedPupil& p, const WriteScope& scope) { return scope.allClasses || p.classId == scope.classId; }

// Where a staged pupil stands at school: found (record and class) or why not.
struct AtSchool {
  int64_t record = 0, classId = 0;
};
// Maps each trimmed barcode to its live record and class in one pass, so a class of pupils does
// not need a search per row. emplace keeps the first undeleted record when a barcode occurs twice.
// The table's position is at the end afterwards.
std::map<std::string, AtSchool> pupilsAtSchool(DBSERVER& live) {
  std::map<std::string, AtSchool> out;
  const int code = live.FIELDPOS("BARCODE"), cls = live.FIELDPOS("ID_KLASSE");
  for (bool more = live.GOTOP(); more && !live.EOF(); more = live.SKIP(1))
    if (!live.DELETED()) out.emplace(ALLTRIM(live.fieldGetString(code)), AtSchool{live.RECNO(), live.FIELDGET(cls).asInteger()});
  return out;
}
// "" when the pupil is taken, else the reason it is not.
std::string notTakenReason(const std::map<std::string, AtSchool>& atSchool, const StagedPupil& p, const WriteScope& scope) {
  auto it = atSchool.find(p.barcode);
  if (it == atSchool.end()) return ": an der Schule unbekannt";
  // A pupil staged in class 12 whom the school now has in class 15 is not taken, unless the scope
  // allows any class. The text names the present class, so the user sees where the pupil went.
  if (!scope.anyClass && it->second.classId != p.classId)
    return ": jetzt in der Klasse " + ALLTRIM(GETKLASSEFROMID(it->second.classId));
  return std::string();
}

// What a run writes, from the staged tables and the live ones as they are now. Made again the same way
// when a killed write is finished: a pupil or text written already is found and written once more.
Plan planGrades(const std::vector<StagedPupil>& pupils, const WriteScope& scope, DBSERVER& live) {
  Plan plan;
  const std::map<std::string, AtSchool> atSchool = pupilsAtSchool(live);
  for (const StagedPupil& p : pupils) {
    if (!inScope(p, scope)) continue;
    // An empty reason also guarantees that the barcode is in atSchool, so the at() call for the
    // record number cannot throw.
    const std::string why = notTakenReason(atSchool, p, scope);
    if (!why.empty())
      plan.notTaken.push_back("Schüler " + pupilText(p.surname, p.first, p.barcode) + why);
    else
      plan.writes.push_back({atSchool.at(p.barcode).record, &p.fields, {}});
  }
  return plan;
}

Plan planTexts(const std::vector<StagedPupil>& pupils, const std::vector<StagedText>& texts, const WriteScope& scope,
               DBSERVER& livePupils, DBSERVER& liveTexts) {
  // Plans in two steps: first the transferred texts, each as an overwrite or an append, then,
  // unless the scope keeps other kinds, the school's texts that the transfer does not contain.
  Plan plan;
  const std::map<std::string, AtSchool> atSchool = pupilsAtSchool(livePupils);
  // More than one record under a key means the school holds second copies of a text. With records
  // 40 and 97 for the same pair, met in that order, 40 is overwritten and 97 marked deleted.
  std::map<std::pair<std::string, int64_t>, std::vector<int64_t>> schoolTexts;  // (barcode, subject) -> records
  {
    const int code = liveTexts.FIELDPOS("BARCODE"), subject = liveTexts.FIELDPOS("ID_FACH");
    for (bool more = liveTexts.GOTOP(); more && !liveTexts.EOF(); more = liveTexts.SKIP(1)) {
      if (liveTexts.DELETED()) continue;
      schoolTexts[{ALLTRIM(liveTexts.fieldGetString(code)), liveTexts.FIELDGET(subject).asInteger()}].push_back(liveTexts.RECNO());
    }
  }
  // Holds just the pupils in scope, as pointers into pupils, which must stay unchanged while the
  // plan is made.
  std::map<std::string, const StagedPupil*> staged;
  for (const StagedPupil& p : pupils)
    if (inScope(p, scope)) staged[p.barcode] = &p;
  std::set<std::pair<std::string, int64_t>> transferred;
  std::set<std::string> named, taken;  // each pupil not taken is named once
  for (const StagedText& x : texts) {
    auto p = staged.find(x.barcode);
    if (p == staged.end()) continue;  // a text of another class
    const StagedPupil& pupil = *p->second;
    // Noted before the pupil is judged, so that a text that came but is not taken is not treated
    // further down as a kind the transfer lacks.
    transferred.insert({x.barcode, x.subject});
    if (const std::string why = notTakenReason(atSchool, pupil, scope); !why.empty()) {
      // With the grades in the same run the pupil is named once, by the grades' plan.
      if (!scope.grades && named.insert(x.barcode).second)
        plan.notTaken.push_back("Schüler " + pupilText(pupil.surname, pupil.first, pupil.barcode) + why + ", Texte nicht eingelesen");
      continue;
    }
    // Holds pupils with at least one accepted text. Under Name, a pupil for whom no text came is
    // therefore not listed with every text the school has.
    taken.insert(x.barcode);
    auto found = schoolTexts.find({x.barcode, x.subject});
    PlannedWrite w;
    w.values = &x.fields;
    // An empty transferred text replaces the school's too: the teacher cleared it on purpose.
    if (found != schoolTexts.end()) {
      w.record = found->second.front();
      w.deleteAlso.assign(found->second.begin() + 1, found->second.end());
    }
    // Without a match at school record stays 0, and carryOut appends the text.
    plan.writes.push_back(std::move(w));
  }
  if (scope.otherKinds == WriteScope::OtherKinds::Keep) return plan;
  // School texts whose kind the transfer lacks: of the pupils taken (named), or of every pupil of the
  // class at school (removed).
  std::map<std::string, std::pair<std::string, std::string>> names;  // barcode -> surname, first name
  {
    const int code = livePupils.FIELDPOS("BARCODE"), surname = livePupils.FIELDPOS("ZUNAME_S"),
              first = livePupils.FIELDPOS("VORNAME_S");
    for (bool more = livePupils.GOTOP(); more && !livePupils.EOF(); more = livePupils.SKIP(1))
      if (!livePupils.DELETED())
        names.emplace(ALLTRIM(livePupils.fieldGetString(code)),
                      std::pair{ALLTRIM(livePupils.fieldGetString(surname)), ALLTRIM(livePupils.fieldGetString(first))});
  }
  // The map is ordered by barcode and then by subject, so the report keeps the lines of one pupil
  // together.
  for (const auto& [key, records] : schoolTexts) {
    if (transferred.count(key)) continue;
    const auto school = atSchool.find(key.first);
    // Removal goes by the class at school, so it also reaches pupils who are missing from the
    // transfer. A text whose barcode has no live pupil is left alone.
    const bool remove = scope.otherKinds == WriteScope::OtherKinds::Remove && school != atSchool.end() &&
                        school->second.classId == scope.classId;
    if (!remove && !(scope.otherKinds == WriteScope::OtherKinds::Name && taken.count(key.first))) continue;
    // The barcode is in names in both cases: removal requires the pupil in atSchool, and a taken
    // pupil was found there as well. Both maps are filled from the same undeleted records.
    const auto& [surname, first] = names[key.first];
    const std::string line = "Text " + ALLTRIM(GETFACH(key.second)) + " von " + pupilText(surname, first, key.first);
    if (remove) {
      // A removal has no values; all records of the text go into deleteAlso, second copies
      // included.
      PlannedWrite w;
      w.deleteAlso = records;
      plan.writes.push_back(std::move(w));
      plan.removed.push_back(line);
    } else {
      plan.notTaken.push_back(line + ": nicht übertragen, der Text der Schule bleibt");
    }
  }
  return plan;
}

// Locks every record of the plan (the locks held together); false when one is held elsewhere, with
// every lock taken given back.
bool lockAll(DBSERVER& live, const Plan& plan) {
  // Appends have no record yet and need no lock here. UNLOCK releases the locks in this table
  // alone; writeRun releases those of the other.
  for (const PlannedWrite& w : plan.writes) {
    for (int64_t r : w.deleteAlso)
      if (!live.RLOCK(r, false)) return live.UNLOCK(), false;
    if (w.record > 0 && !live.RLOCK(w.record, false)) return live.UNLOCK(), false;
  }
  return true;
}

// The plan carried out under the locks; the hook hears each record.
Status carryOut(DBSERVER& live, const Plan& plan, int& written) {
  // Stops at the first error and leaves the records before it written. The caller then keeps the
  // journal, and a later run plans and writes everything again, which gives the same result.
  for (const PlannedWrite& w : plan.writes) {
    if (!w.values) {
      // only the records of deleteAlso go
    } else if (w.record > 0) {
      if (!live.GOTO(w.record)) return Status::error("Satz " + std::to_string(w.record) + " fehlt.");
      if (Status s = putFields(live, *w.values); !s.isOk()) return s;
    } else {
      if (Status s = live.APPEND(false); !s.isOk()) return s;
      if (Status s = putFields(live, *w.values); !s.isOk()) return s;
    }
    for (int64_t r : w.deleteAlso) {
      if (!live.GOTO(r)) return Status::error("Satz " + std::to_string(r) + " fehlt.");
      if (Status s = live.DELETE(); !s.isOk()) return s;
    }
    // written runs on from the text table to the pupil table, because writeRun passes the same
    // counter to both. A planned write counts once, whether it overwrites, appends or just
    // deletes.
    at("Satz", ++written);
  }
  // Everything on the disk before the journal may go.
  return live.COMMIT();
}

// A kill between the append of a text and the write of its fields leaves a blank record beyond the
// count the journal noted; it is marked deleted before the writes are made again.
void dropBlankAppends(DBSERVER& live, int64_t countBefore) {
  // With 200 records noted and 203 in the table, records 201 to 203 are looked at. One that has
  // its barcode is kept, since planTexts finds it by its key and writes it again; one without
  // would stay behind as an empty row.
  const int code = live.FIELDPOS("BARCODE");
  for (int64_t r = countBefore + 1; r <= live.RECCOUNT(); ++r) {
    if (!live.GOTO(r) || live.DELETED() || !ALLTRIM(live.fieldGetString(code)).empty()) continue;
    // A blank record locked elsewhere is left as it is: another workstation may have just appended
    // it and not yet filled it in.
    if (live.RLOCK(r, false)) {
      live.DELETE();
      live.COMMIT();
      live.UNLOCK(r);
    }
  }
}

// The report of what was not taken over, in the school root (Windows-1252, CR LF), written whole.
Status writeReport(const std::string& file, const std::string& title, const std::vector<std::string>& lines,
                   const std::vector<std::string>& removed) {
  // A section's heading appears only when the section has lines. The text is put together in UTF-8
  // and converted once at the end.
  std::string text = title + "\r\n";
  if (!lines.empty()) text += "\r\nNicht übernommen:\r\n";
  for (const std::string& l : lines) text += l + "\r\n";
  if (!removed.empty()) text += "\r\nEntfernt (in der Sicherungskopie der Texte enthalten):\r\n";
  for (const std::string& l : removed) text += l + "\r\n";
  return platform::writeFileAtomic(platform::nativePath(file), platform::utf8ToCp1252(text));
}

// The sealed files kept beside the data: copied into the staging folder's "Rueckgabe", which then takes
// its name in the data folder in one rename. A folder of that name already there (a finished kill) stays.
Status keepSealedFiles(const std::string& staging, const std::string& target) {
  std::error_code ec;
  // Because the folder gets its name by a rename after all copies are finished, an existing one
  // counts as complete and is not made again.
  if (fs::exists(platform::nativePath(target), ec)) return Status::ok();
  const fs::path kept = fs::path(staging) / kKeptStaging;
  // Clears what an interrupted earlier attempt may have left, so the folder holds this attempt's
  // files alone.
  fs::remove_all(kept, ec);
  fs::create_directories(kept, ec);
  for (const std::string& name : transferSetFiles())
    if (Status s = platform::copyFileChecked(fs::path(staging) / name, kept / name); !s.isOk()) return s;
  // The copies are flushed before the rename, so that the final name does not reach the disk ahead
  // of the contents.
  platform::flushPath(kept);
  fs::rename(kept, platform::nativePath(target), ec);
  if (ec) return Status::error("Der Ordner " + target + " kann nicht angelegt werden.");
  platform::flushPath(platform::nativePath(target).parent_path());
  return Status::ok();
}

// The safety copy of the text table, dated, with memo and index: each copied and compared in a staging
// folder beside the table, and all put in place in one journaled replacement, so a kill leaves the
// whole copy or none.
Status saveTexts(const std::string& stamp) {
  const std::string live = verbalTablePath();
  // Cuts the four characters of the extension, so the memo and the index can be addressed with the
  // same stem.
  const std::string stem = live.substr(0, live.size() - 4);
  const Status failed = Status::error("Von Verbal kann keine Sicherungskopie angelegt werden.");
  const fs::path folder = platform::nativePath(live).parent_path();
  // Made in the table's own folder, so that putting the copies in place is a move within one
  // volume and not another copy.
  auto staging = platform::StagingFolder::create(folder);
  if (!staging) return failed;
  platform::Replacement replacement(folder);
  replacement.addStaging(*staging);
  const fs::path aside = staging->path() / "alt";
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
    const fs::path from = platform::resolveNoCase(platform::nativePath(stem + ext));
    // The stamp becomes part of the name: the stem followed by "_15_03_2024__10_22_33.dbf", and
    // likewise for memo and index.
    const fs::path to = platform::nativePath(stem + "_" + datedName(stamp) + ext);
    std::error_code ec;
    if (!fs::exists(from, ec)) {
      replacement.putAside(to, aside / to.filename());  // a file of another copy would not fit this one
      continue;
    }
    const fs::path copy = staging->path() / to.filename();
    if (Status s = platform::copyFileChecked(from, copy); !s.isOk())
      return Status::error("Von Verbal" + std::string(ext) + " kann keine Sicherungskopie angelegt werden.");
    // This only registers the step; the dated names change in carryOut below. An error in a later
    // copy therefore still leaves them untouched.
    replacement.replace(copy, to, aside / to.filename());
  }
  if (!replacement.carryOut().isOk()) return failed;
  return Status::ok();
}

// What the scope's run reads in, for titles and messages: "der Noten der Klasse 5a aus Tessaron".
std::string whatOf(const WriteScope& scope) {
  // A text already in the scope wins. StagedImport::write fills it in before the journal is
  // written, so a finishing run uses the same words as the first.
  if (!scope.what.empty()) return scope.what;
  const std::string kind = scope.grades && scope.texts ? "Daten" : scope.texts ? "Texte" : "Noten";
  return "der " + kind + " der Klasse " + ALLTRIM(GETKLASSEFROMID(scope.classId)) + " aus Tessaron";
}

// One write; journal empty: a new run (safety copies and journal first), else the finishing of a
// killed one. Texts are written before the pupils.
ClassImportOutcome writeRun(const std::string& folder, const WriteScope& scope, const std::optional<Journal>& resumed) {
  // Reads the staged rows, plans, locks, saves, writes the journal, writes both tables, reports
  // and then removes the journal. Up to the journal an error means nothing was taken over; after
  // it, the staging folder has all a later start needs to repeat the write.
  ClassImportOutcome out;
  const fs::path journalFile = fs::path(folder) / std::string(kTessaronJournal);
  const std::string name = ALLTRIM(GETKLASSEFROMID(scope.classId));
  // A resumed run must keep the old stamp: the report then replaces its own earlier version, and
  // keepSealedFiles recognises a folder it has already made.
  const std::string stamp = resumed ? resumed->stamp : (fixedStamp().empty() ? TIMESTAMP() : fixedStamp());
  std::vector<StagedPupil> pupils;
  std::vector<StagedText> texts;
  if (Status s = readPupils(folder, pupils); !s.isOk()) return out.status = s, out;
  if (scope.texts)
    if (Status s = readTexts(folder, texts); !s.isOk()) return out.status = s, out;

  Plan pupilPlan, textPlan;
  std::unique_ptr<DBSCHUELER_VO> livePupils = openDeclared<DBSCHUELER_VO>(pupilTablePath());
  std::unique_ptr<DBGESAMTVERBAL_VO> liveTexts;
  if (!livePupils) return out.status = Status::error("Die Schülerdatei kann nicht geöffnet werden."), out;
  if (scope.texts) {
    liveTexts = openDeclared<DBGESAMTVERBAL_VO>(verbalTablePath());
    if (!liveTexts) return out.status = Status::error("Die Textdatei kann nicht geöffnet werden."), out;
  }
  // An empty name means the school does not know the class. Both plans then stay empty, so nothing
  // is locked, saved or journaled, and the run goes straight on to the report.
  if (!scope.allClasses && name.empty()) {
    pupilPlan.classUnknown = true;
    pupilPlan.notTaken.push_back("Klasse mit der Nummer " + std::to_string(scope.classId) + ": an der Schule unbekannt, " +
                                 (scope.grades && scope.texts ? "keine Daten" : scope.texts ? "keine Texte" : "keine Noten") +
                                 " eingelesen");
  } else {
    // Has to come before planning: a blank row that is still undeleted would enter the plan as a
    // school text with an empty barcode.
    if (resumed && liveTexts) dropBlankAppends(*liveTexts, resumed->textRecords);
    if (scope.texts) textPlan = planTexts(pupils, texts, scope, *livePupils, *liveTexts);
    if (scope.grades) pupilPlan = planGrades(pupils, scope, *livePupils);
  }
  at("Bereitgestellt");
  auto unlockAll = [&] {
    livePupils->UNLOCK();
    if (liveTexts) liveTexts->UNLOCK();
  };
  // All records of both tables are locked before the first change, so a record in use elsewhere
  // stops the run while nothing has been written.
  if (!lockAll(*livePupils, pupilPlan) || (liveTexts && !lockAll(*liveTexts, textPlan))) {
    unlockAll();
    out.status = Status::error("Die Daten " + (scope.allClasses ? std::string("der übertragenen Schüler") : "der Klasse " + name) +
                               " werden gerade an einem anderen Arbeitsplatz bearbeitet.\r\nEs wurde nichts eingelesen.");
    return out;
  }
  // A resumed run skips this block: its safety copies were made before the first change, and new
  // ones would hold half-written tables. A run with nothing to write needs neither copies nor a
  // journal.
  if (!resumed && (!pupilPlan.writes.empty() || !textPlan.writes.empty())) {
    // Safety copies before anything changes; each is a complete file or none.
    Status saved = Status::ok();
    if (!pupilPlan.writes.empty()) saved = SAVENOTEN();
    if (saved.isOk() && !textPlan.writes.empty()) saved = saveTexts(stamp);
    if (!saved.isOk()) {
      unlockAll();
      out.status = Status::error(saved.message() + "\r\nEs wurde nichts eingelesen.");
      return out;
    }
    // The counts are taken before the first append, because dropBlankAppends uses them to tell
    // older records from those of this run.
    Journal j{scope, stamp, liveTexts ? liveTexts->RECCOUNT() : 0, livePupils->RECCOUNT()};
    if (Status s = platform::writeFileAtomic(journalFile, journalText(j, folder)); !s.isOk()) {
      unlockAll();
      out.status = Status::error("Das Protokoll des Einlesens kann nicht geschrieben werden.\r\nEs wurde nichts eingelesen.");
      return out;
    }
    // The journal has to be on the disk under its name before the first live change; otherwise a
    // power cut could leave changed tables with nothing to finish them from.
    platform::flushPath(fs::path(folder));
    at("Journal");
  }
  // Texts come first, and the pupils follow only if the texts were committed. In a run without
  // texts this step counts as successful.
  Status written = liveTexts ? carryOut(*liveTexts, textPlan, out.written) : Status::ok();
  if (written.isOk()) written = carryOut(*livePupils, pupilPlan, out.written);
  // The locks are released after both tables have been committed, so other workstations do not
  // lock a record of this run before it is complete.
  unlockAll();
  if (liveTexts) liveTexts->CLOSE();
  livePupils->CLOSE();
  if (!written.isOk()) {
    // The journal stays: the next start makes the writes again.
    out.status = Status::error("Beim Einlesen ist ein Fehler aufgetreten: " + written.message() +
                               "\r\nDas Einlesen wird beim nächsten Programmstart abgeschlossen.");
    return out;
  }
  // The pupils' lines go in front of the texts' lines: with grades and texts together, the grades'
  // plan is the one that names a pupil who was not taken.
  out.notTaken = textPlan.notTaken;
  out.notTaken.insert(out.notTaken.begin(), pupilPlan.notTaken.begin(), pupilPlan.notTaken.end());
  out.removed = textPlan.removed;
  if (!out.notTaken.empty() || !out.removed.empty()) {
    out.reportFile = inSchoolRoot(scope.reportPrefix + stamp + ".txt");
    // The sealed set is kept only when something was not taken over. For removed texts alone the
    // dated copy of the text table is enough.
    if (scope.keepSet && !out.notTaken.empty()) out.keptFolder = inDataFolder("Tessaron_Rueckgabe_" + stamp + "/");
    const std::string title = "Einlesen " + whatOf(scope) + " (" + stamp + ")";
    Status report = writeReport(out.reportFile, title, out.notTaken, out.removed);
    // Tried even if the report failed, so that as much as possible is there; the message below
    // then gives the report's error first.
    Status kept = out.keptFolder.empty() ? Status::ok() : keepSealedFiles(folder, out.keptFolder);
    // The data are already in the live tables here. Returning with the journal in place makes the
    // next start repeat the writes, which changes nothing more, and try the report again.
    if (!report.isOk() || !kept.isOk()) {
      out.status = Status::error("Die Liste der nicht übernommenen Daten kann nicht geschrieben werden: " +
                                 (report.isOk() ? kept : report).message() +
                                 "\r\nDas Einlesen wird beim nächsten Programmstart abgeschlossen.");
      return out;
    }
  }
  at("Ende");
  std::error_code ec;
  // Removed last, after the report and the kept set. A kill at any earlier point after the journal
  // was written thus leads to a complete repetition.
  fs::remove(journalFile, ec);
  platform::flushPath(fs::path(folder));
  return out;
}

}  // namespace

// Short form for one class and one kind of entry; the rest of the scope keeps its defaults.
ClassImportOutcome StagedImport::write(TeacherEntryKind kind, int64_t classId) {
  WriteScope scope;
  scope.classId = classId;
  scope.grades = kind == TeacherEntryKind::Grades;
  scope.texts = kind == TeacherEntryKind::Texts;
  return write(scope);
}

ClassImportOutcome StagedImport::write(const WriteScope& scope) {
  // The description is settled now and goes into the journal with the scope, so the message after
  // a restart reads like the one of this run.
  WriteScope named = scope;
  named.what = whatOf(scope);
  return writeRun(folder_, named, std::nullopt);
}

// Looks for staging folders left by earlier runs and treats each by its state: in use, without a
// journal, with an unreadable journal, or ready to finish. Returns the messages for the user; an
// empty list means there was nothing to tell.
std::vector<std::string> finishTessaronImports(const std::string& dataFolder) {
  std::vector<std::string> told;
  if (dataFolder.empty()) return told;
  std::error_code ec;
  // The folders are collected first and handled afterwards, because removing entries while the
  // directory is being walked would leave it open what the iterator still delivers.
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(platform::nativePath(dataFolder), ec)) {
    const std::string name = entry.path().filename().string();
    // Takes real directories whose name starts with the staging prefix. Links are passed over, so
    // the removal below does not start from a link.
    if (name.rfind(kTessaronStagingPrefix, 0) != 0 || entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
    found.push_back(entry.path());
  }
  for (const fs::path& folder : found) {
    // A run that still lives holds the lock of its folder; a killed one left it free.
    auto lock = platform::FileLock::tryAcquire(folder / std::string(kWorkFolderLock));
    if (!lock) continue;
    const fs::path journalFile = folder / std::string(kTessaronJournal);
    // Without a journal the run either stopped before its first live change or was already
    // finished, so the folder can go without a message.
    if (!fs::exists(journalFile, ec)) {
      fs::remove_all(folder, ec);
      continue;
    }
    const std::optional<Journal> j = readJournal(journalFile);
    // The folder stays, because it may hold the only record of a half-finished write. The message
    // therefore comes again at each start until the folder is dealt with.
    if (!j) {
      told.push_back("Ein unterbrochenes Einlesen aus Tessaron kann nicht abgeschlossen werden: das Protokoll in " +
                     folder.string() + " ist beschädigt.");
      continue;
    }
    const std::string what = whatOf(j->scope);
    // The slash is needed because the readers append the table names directly to the folder.
    ClassImportOutcome done = writeRun(folder.string() + "/", j->scope, j);
    // For example, a record may be in use at another workstation. Folder and journal remain, and
    // the next start tries again.
    if (!done.status.isOk()) {
      told.push_back("Das unterbrochene Einlesen " + what + " kann noch nicht abgeschlossen werden:\r\n" +
                     done.status.message());
      continue;
    }
    // writeRun has removed the journal by now, so if this removal fails, the next start finds a
    // folder without one and clears it away.
    fs::remove_all(folder, ec);
    told.push_back("Das unterbrochene Einlesen " + what + " wurde abgeschlossen.");
  }
  return told;
}

// An empty function switches the hook off again. It applies to the whole process, so a test has to
// reset it.
void setStagedImportHookForTesting(std::function<void(std::string_view step, int n)> h) { hook() = std::move(h); }
// Affects new runs; a resumed one takes its stamp from the journal. An empty text goes back to
// TIMESTAMP().
void setStagedImportStampForTesting(std::string stamp) { fixedStamp() = std::move(stamp); }

}  // namespace mv
