// The declarations' runtime: field specs, the opening algorithm of a declared table, its accessors and
// the folder rules of the table classes.
#include "data/declaration.h"

#include <cctype>

#include "core/settings/globals.h"
#include "core/common/utilities.h"
#include "core/startup/directories.h"
#include "data/file_spec.h"
#include "data/order_port.h"
#include "platform/os/paths.h"
#include "platform/table/table_settings.h"

namespace mv {

using platform::Date;
using platform::Symbol;
using platform::Usual;

using platform::Status;

FIELDSPEC::FIELDSPEC(std::string className, HYPERLABEL label, char type, int length, int decimals,
                     std::string picture)
    : className_(std::move(className)),
      label_(std::move(label)),
      type_(type),
      length_(length),
      decimals_(decimals),
      picture_(std::move(picture)) {
  // A label without a caption gets one from its name, so a field always has a readable text if its
  // name is not empty.
  if (label_.caption.empty()) label_.caption = captionOf(label_.name.name());
}

bool operator==(const FIELDSPEC& a, const FIELDSPEC& b) {
  // The label is compared after the constructor has filled it, so a spec with a derived caption
  // equals one that spells out the same caption.
  return a.className_ == b.className_ && a.label_ == b.label_ && a.type_ == b.type_ &&
         a.length_ == b.length_ && a.decimals_ == b.decimals_ && a.picture_ == b.picture_;
}

// Turns a field name into words: "LAST_NAME" becomes "Last Name". Each underscore gives one blank,
// so two in a row give two.
std::string captionOf(std::string_view fieldName) {
  std::string out;
  bool wordStart = true;
  for (char c : fieldName) {
    if (c == '_') {
      out += ' ';
      wordStart = true;
      continue;
    }
    // toupper and tolower are undefined for negative values, which a plain char above 127 can be.
    unsigned char u = static_cast<unsigned char>(c);
    out += static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
    wordStart = false;
  }
  return out;
}

// The name comes from the row, the type and size from its spec, so fields with different names can
// share one spec.
platform::DbStruct declaredStruct(const FieldDesc& desc) {
  platform::DbStruct rows;
  for (const FieldDescRow& row : desc)
    rows.push_back(platform::FieldStruct{row.fieldName, row.spec->type(), row.spec->length(),
                                         row.spec->decimals(), row.fieldName});
  return rows;
}

// Data, Root and Forms use the stored path as it is, so those keys must already end in a
// separator; the checked variants pass it through CHECKPATH first. None yields an empty path, even
// if a file name is declared.
std::string tablePathOf(const DeclarationInfo& info) {
  auto text = [](Symbol key) { return globalString(key); };
  std::string folder;
  switch (info.folder) {
    case TableFolder::None: return std::string();
    case TableFolder::Data: folder = text(key::CDATPFAD); break;
    case TableFolder::Root: folder = text(key::CINIPFAD); break;
    case TableFolder::RootChecked: folder = CHECKPATH(text(key::CINIPFAD)); break;
    case TableFolder::Forms: folder = text(key::CFORMPFAD); break;
    case TableFolder::FormsChecked: folder = CHECKPATH(text(key::CFORMPFAD)); break;
    case TableFolder::Wording:
      folder = GETROOT(text(key::CDATPFAD)) + std::string(kWordingFolderName) + platform::kPathSeparator;
      break;
    case TableFolder::SchoolList: folder = CHECKPATH(GETROOT(text(key::CINIPFAD))); break;
  }
  return folder + platform::normalizeSeparators(info.tableFile);
}

// ---- DeclaredTable ----

DeclaredTable::DeclaredTable(const DeclarationInfo& info)
    : CDBFPATH(info.defaultPath),
      CNAME(info.defaultFile),
      XDRIVER(info.driver),
      NORDER(info.order),
      info_(info) {}

DeclaredTable::~DeclaredTable() = default;

Status DeclaredTable::openOwnFile() {
  CONCURRENCYCONTROL(0);
  // The qualified name calls this class's INIT even where a derived class has its own.
  return DeclaredTable::INIT(Usual(tablePathOf(info_)));
}

// An argument of another type, such as an empty Usual, leaves the mode or driver of the object as
// it was. A sharing mode never set before becomes the opposite of the exclusive default, so under
// the start-up conventions the table opens shared.
Status DeclaredTable::INIT(const Usual& file, const Usual& shared, const Usual& readOnly, const Usual& driver) {
  // 1-3: modes.
  if (shared.isLogic())
    LSHAREDMODE = shared;
  else if (!LSHAREDMODE.isLogic())
    LSHAREDMODE = Usual(!platform::exclusiveDefault());
  if (readOnly.isLogic()) LREADONLYMODE = readOnly.asLogic();
  if (driver.isString() || driver.isArray()) XDRIVER = driver;
  // 4.
  PREINIT();
  // 5: the file spec (drive, folder, name, extension).
  bool atDefault = false;
  // Built after PREINIT, so the path and name it leaves in CDBFPATH and CNAME are the ones used.
  FileSpec spec;
  if (file.isString()) {
    FileSpec byDefault = FileSpec::of(CDBFPATH + CNAME);
    spec = FileSpec::of(file.asString());
    // A network path starts with two separators and has no drive; putting the current one in front
    // would spoil it.
    if (spec.drive.empty() && spec.folder.rfind("\\\\", 0) != 0 && spec.folder.rfind("//", 0) != 0)
      spec.drive = currentDrive();
    if (spec.folder.empty()) spec.folder = std::string(1, platform::kPathSeparator) + currentDirectory();
    // A path that names just a folder opens the declared file name inside it.
    if (spec.name.empty() && spec.extension.empty()) {
      FileSpec own = FileSpec::of(CNAME);
      spec.name = own.name;
      spec.extension = own.extension;
    }
    if (spec.fullPath() == byDefault.fullPath()) {
      atDefault = true;
    } else {
      bool unc = file.asString().rfind("\\\\", 0) == 0;
      CDBFPATH = unc ? spec.folder : spec.drive + spec.folder;
      // The object takes over the new place, and openIndexes later looks for the index files
      // beside the table through CDBFPATH.
      CNAME = spec.name + spec.extension;
      spec = FileSpec::of(CDBFPATH + CNAME);
    }
  } else {
    spec = FileSpec::of(CDBFPATH + CNAME);
  }
  // 6: the base open.
  openReport_ = OpenReport{};
  openReport_.atDefaultLocation = atDefault;
  // Binding appends to this list, so without the clearing a second INIT would leave the rows
  // pointing at the positions of the earlier table.
  bound_.clear();
  open(spec.fullPath(), LSHAREDMODE.asLogic(), LREADONLYMODE);
  // 7: the label.
  label_ = HYPERLABEL{info_.labelName, info_.labelCaption, std::string(), info_.labelHelp};
  // 8: only on a successful open.
  if (USED() && STATUS()) {
    // The order of these three counts: fields are bound first, then the indexes opened, and GOTOP
    // comes last so that it lands on the first record of the order just selected.
    bindFields(FIELDDESC());
    openIndexes(INDEXLIST(), atDefault);
    GOTOP();
  }
  // 9.
  POSTINIT();
  // POSTINIT has run after a failed open too, and the status is read after it, so the caller sees
  // what it left there.
  return STATUS();
}

void DeclaredTable::bindFields(const FieldDesc& desc) {
  for (const FieldDescRow& row : desc) {
    int pos = FIELDPOS(row.fieldName);
    // A missing field is recorded as well, which keeps row n at index n - 1. If the second of
    // three fields is absent, the list may read 1, 0, 2.
    bound_.push_back(pos);
    if (pos > 0 && Symbol(row.fieldName) != row.symbol) setFieldAlias(pos, row.symbol.name());
  }
}

void DeclaredTable::openIndexes(const IndexList& list, bool atDefault) {
  // The flag decides whether a row may name its own folder. It starts as atDefault and then takes
  // the result of the latest index opened; a file that does not exist leaves it unchanged. Away
  // from the default place, the first row is therefore sought beside the table, while a later row
  // may use its own folder once an index has opened.
  bool flag = atDefault;
  for (const IndexListRow& row : list) {
    FileSpec bag = FileSpec::of(row.file);
    // A name without extension means the compound index file of that name.
    if (bag.extension.empty()) bag.extension = ".cdx";
    // CDBFPATH already includes the drive, so one from the declared name must not be added.
    bag.drive.clear();
    bag.folder = CDBFPATH;
    if (flag && !row.folder.empty()) bag.folder = platform::withTrailingSeparator(row.folder);
    if (!bag.exists()) continue;
    openReport_.indexFilesFound.push_back(bag.fullPath());
    flag = orderPort().setIndex(*this, bag.fullPath());
  }
  openReport_.indexFlag = flag;
  // A failure of the last index opened keeps the order from being selected, even if earlier ones
  // succeeded. An NORDER of 0 asks for none.
  if (flag && NORDER > 0) openReport_.orderSelected = orderPort().setOrder(*this, NORDER);
}

// Rows count from 1, so row 3 reads index 2. The result 0 stands for a closed table, a row out of
// range or a field the file lacks, and the accessors below treat all three alike.
int DeclaredTable::boundPos(int row) const {
  if (!USED() || row < 1 || row > static_cast<int>(bound_.size())) return 0;
  return bound_[static_cast<size_t>(row - 1)];
}

// No field gives an empty string, so a caller cannot tell a missing field from a blank one; the
// other typed getters likewise return 0, false or an empty date.
std::string DeclaredTable::getString(int row) const {
  int pos = boundPos(row);
  return pos ? fieldGetString(pos) : std::string();
}
int32_t DeclaredTable::getInt32(int row) const {
  int pos = boundPos(row);
  return pos ? fieldGetInt32(pos) : 0;
}
double DeclaredTable::getFloat(int row) const {
  int pos = boundPos(row);
  return pos ? fieldGetFloat(pos) : 0.0;
}
Date DeclaredTable::getDate(int row) const {
  int pos = boundPos(row);
  return pos ? fieldGetDate(pos) : Date();
}
bool DeclaredTable::getLogic(int row) const {
  int pos = boundPos(row);
  return pos ? fieldGetLogic(pos) : false;
}
Usual DeclaredTable::getUsual(int row) const {
  int pos = boundPos(row);
  // Here a missing field gives an empty Usual instead of a typed zero value.
  return pos ? FIELDGET(pos) : Usual();
}

// Returns what the field reads after the write, which need not equal the value passed in. Without
// a bound field nothing is written and the result is the getter's empty value; the other put
// methods work the same way.
std::string DeclaredTable::putString(int row, std::string_view value) {
  if (int pos = boundPos(row)) FIELDPUT(pos, Usual(value));
  return getString(row);
}
int32_t DeclaredTable::putInt32(int row, int32_t value) {
  if (int pos = boundPos(row)) FIELDPUT(pos, Usual(value));
  return getInt32(row);
}
double DeclaredTable::putFloat(int row, double value) {
  if (int pos = boundPos(row)) FIELDPUT(pos, Usual(value));
  return getFloat(row);
}
Date DeclaredTable::putDate(int row, Date value) {
  if (int pos = boundPos(row)) FIELDPUT(pos, Usual(value));
  return getDate(row);
}
bool DeclaredTable::putLogic(int row, bool value) {
  if (int pos = boundPos(row)) FIELDPUT(pos, Usual(value));
  return getLogic(row);
}
Usual DeclaredTable::putUsual(int row, const Usual& value) {
  // The value is handed on in the type it came with, whereas the typed variants fix the type
  // first.
  if (int pos = boundPos(row)) FIELDPUT(pos, value);
  return getUsual(row);
}

Usual DeclaredTable::fieldInfoOf(int row) const {
  // Reads the declaration and not the bound positions, so it also answers while the table is
  // closed. The local copy must outlive the references taken from it below.
  FieldDesc desc = FIELDDESC();
  if (row < 1 || row > static_cast<int>(desc.size())) return Usual();
  const FieldDescRow& r = desc[static_cast<size_t>(row - 1)];
  const HYPERLABEL& l = r.spec->label();
  // Callers rely on this order: symbol, caption, description, help context.
  return Usual::makeArray({Usual(r.symbol), Usual(l.caption), Usual(l.description), Usual(l.helpContext)});
}

}  // namespace mv
