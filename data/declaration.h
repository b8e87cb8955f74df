// Table declarations: the schema of every table. A declaration DB<X>_VO is a table server (DBSERVER)
// that knows its table's default file, driver, field list (FIELDDESC) and index list (INDEXLIST); it is
// generated from a declaration file in data/decl/ by data/gen/gen_declarations.py. The table class
// DB<X> (data/tables.h) derives from it and opens the table's own file in the folder that the settings
// store names for it.
//
// Invariants:
//  - FIELDDESC and INDEXLIST build new lists (with new field spec objects) on every call; nothing is
//    shared between two servers or two calls.
//  - FIELDDESC rows are in the table's physical field order.
//  - Opening never fails loudly: a table that does not open leaves its failure in STATUS(), binds no
//    field, opens no index and moves nowhere; the server object stays usable for the caller to decide.
//  - Field accessors of a declaration whose table is closed (or lacks the field) give the empty value of
//    their kind and write nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"
#include "platform/table/dbf_layout.h"
#include "platform/table/dbserver.h"

namespace mv {

// The label of a field spec or a server: name, caption, description and help context.
struct HYPERLABEL {
  platform::Symbol name;
  std::string caption;
  std::string description;
  std::string helpContext;
  friend bool operator==(const HYPERLABEL&, const HYPERLABEL&) = default;
};

// The description of one declared field: its label, type letter ("C", "N", "D", "L", "M"), length,
// decimals and picture. Each declared field has its own class derived from this one (for example
// DBSCHUELER_VO_ZUNAME_S), whose constructor fills these values.
class FIELDSPEC {
 public:
  FIELDSPEC(std::string className, HYPERLABEL label, char type, int length, int decimals,
            std::string picture = {});
  virtual ~FIELDSPEC() = default;

  // Name of the field spec class, for example "DBSCHUELER_VO_ZUNAME_S".
  const std::string& className() const { return className_; }
  const HYPERLABEL& label() const { return label_; }
  char type() const { return type_; }
  int length() const { return length_; }
  int decimals() const { return decimals_; }
  const std::string& PICTURE() const { return picture_; }

  // Equal content: same class, label, type, length, decimals and picture.
  friend bool operator==(const FIELDSPEC& a, const FIELDSPEC& b);

 private:
  std::string className_;
  HYPERLABEL label_;
  char type_;
  int length_;
  int decimals_;
  std::string picture_;
};

// One row of FIELDDESC: the symbol the field is addressed by, its name in the file and a new field spec.
struct FieldDescRow {
  platform::Symbol symbol;
  std::string fieldName;
  std::shared_ptr<FIELDSPEC> spec;
};
using FieldDesc = std::vector<FieldDescRow>;

// One declared order of an index file row.
struct OrderDeclRow {
  std::string name;
  bool duplicatesAllowed = true;  // false: unique
  bool ascending = true;          // false: descending
  std::string key;                // key expression, exactly as declared
  std::string forCondition;       // empty when the order has none
  friend bool operator==(const OrderDeclRow&, const OrderDeclRow&) = default;
};

// One row of INDEXLIST: an index file (as declared, with or without ".cdx"), its folder (empty: the
// table's folder; used only when the table opened at its default location) and its orders.
struct IndexListRow {
  std::string file;
  std::string folder;
  std::vector<OrderDeclRow> orders;
  friend bool operator==(const IndexListRow&, const IndexListRow&) = default;
};
using IndexList = std::vector<IndexListRow>;

// Where a table class finds its folder.
enum class TableFolder {
  None,            // no table class: the declaration opens the file it is given
  Data,            // CDATPFAD as stored
  Root,            // CINIPFAD as stored
  RootChecked,     // CHECKPATH(CINIPFAD)
  Forms,           // CFORMPFAD as stored
  FormsChecked,    // CHECKPATH(CFORMPFAD)
  Wording,         // GETROOT(CDATPFAD) + "Formulierungen\"
  SchoolList,      // CHECKPATH(GETROOT(CINIPFAD)): the installation root
};

class DeclaredTable;

// What the generator knows of a declaration, available without opening anything.
struct DeclarationInfo {
  platform::Symbol tableClass;        // DBSCHUELER (for a declaration without table class: the declaration)
  platform::Symbol declarationClass;  // DBSCHUELER_VO
  bool hasTableClass = true;
  std::string name;         // declaration name, e.g. "dbSchueler_vo"
  platform::Symbol labelName;         // name of the server label, as a rule the declaration class
  std::string labelCaption;
  std::string labelHelp;
  std::string defaultFile;  // CNAME's initial value
  std::string defaultPath;  // CDBFPATH's initial value
  std::string driver;       // XDRIVER's initial value
  int order = 1;            // NORDER's initial value
  bool typedAccessors = true;
  bool fieldInfo = true;
  std::string tableFile;    // file the table class opens, relative to its folder
  TableFolder folder = TableFolder::Data;
  FieldDesc (*fieldDesc)() = nullptr;
  IndexList (*indexList)() = nullptr;
};

// The path a table class opens: its folder (rule above, read from the settings store now) followed by
// its file; for a declaration without table class the path the table check run hands it. Empty for
// TableFolder::None.
std::string tablePathOf(const DeclarationInfo& info);

// Tag for the constructors that leave the server closed (used by the table classes, which open after
// construction).
struct DeferOpen {};

// The shared part of every generated declaration: its instance variables and the opening algorithm.
class DeclaredTable : public platform::DBSERVER {
 public:
  ~DeclaredTable() override;

  // The declaration's metadata.
  const DeclarationInfo& info() const { return info_; }

  // Instance variables. CDBFPATH and CNAME hold folder and file name of the opened file once INIT has
  // settled the file spec; the others are the values opening used.
  std::string CDBFPATH;
  std::string CNAME;
  platform::Usual XDRIVER;
  bool LREADONLYMODE = false;
  platform::Usual LSHAREDMODE;  // nil until INIT sets a logic value
  int32_t NORDER = 1;

  // The server label, set by INIT: name = the declaration class, caption and help context = the
  // declaration name.
  const HYPERLABEL& label() const { return label_; }

  // New lists on every call.
  virtual FieldDesc FIELDDESC() const = 0;
  virtual IndexList INDEXLIST() const = 0;

  // Opens the table. file: a path string (absolute, relative, drive or UNC form) or nil; shared and
  // readOnly: logic values or nil; driver: a string, an array or nil. Steps: shared/read-only/driver
  // modes; PREINIT; the file spec (default location when the completed path equals
  // CDBFPATH + CNAME exactly, else CDBFPATH and CNAME are taken from the file); the open; the label;
  // when the open succeeded: fields bound by name (an alias registered where the symbol differs from
  // the name), each existing index file of INDEXLIST opened, order NORDER selected when the last index
  // opening succeeded (or none was found at the default location), GOTOP; POSTINIT. Returns STATUS().
  // The table classes override this and ignore every argument.
  virtual platform::Status INIT(const platform::Usual& file = {}, const platform::Usual& shared = {}, const platform::Usual& readOnly = {},
                                const platform::Usual& driver = {});

  // Hooks of the base server; no declaration overrides them.
  virtual void PREINIT() {}
  virtual void POSTINIT() {}

  // What the last INIT did with the index list, for the structure check and for tests.
  struct OpenReport {
    bool atDefaultLocation = false;
    std::vector<std::string> indexFilesFound;  // paths handed to SETINDEX, in order
    bool indexFlag = false;                    // the flag of the index step after the last file
    bool orderSelected = false;                // SETORDER(NORDER) was asked and succeeded
  };
  const OpenReport& openReport() const { return openReport_; }

  // Position of the declared field with this FIELDDESC row number (1-based) in the open table; 0 when
  // the table is closed or lacks the field.
  int boundPos(int row) const;

 protected:
  explicit DeclaredTable(const DeclarationInfo& info);

  // The table classes' opening: concurrency control 0, then INIT with tablePathOf(info()) alone.
  platform::Status openOwnFile();

  // Accessor helpers for the generated code; row is the 1-based FIELDDESC row.
  std::string getString(int row) const;
  int32_t getInt32(int row) const;
  double getFloat(int row) const;
  platform::Date getDate(int row) const;
  bool getLogic(int row) const;
  platform::Usual getUsual(int row) const;
  // Each writes value into the current record (FIELDPUT by the field's position) and returns the
  // field's value as it now stands in the record buffer, in the accessor's type.
  std::string putString(int row, std::string_view value);
  int32_t putInt32(int row, int32_t value);
  double putFloat(int row, double value);
  platform::Date putDate(int row, platform::Date value);
  bool putLogic(int row, bool value);
  platform::Usual putUsual(int row, const platform::Usual& value);

  // GETFIELDINFO<FIELD>: {field symbol, caption, description, help context} of FIELDDESC row `row`.
  platform::Usual fieldInfoOf(int row) const;

 private:
  void bindFields(const FieldDesc& desc);
  void openIndexes(const IndexList& list, bool atDefault);

  const DeclarationInfo& info_;
  HYPERLABEL label_;
  std::vector<int> bound_;
  OpenReport openReport_;
};

// The table structure that FIELDDESC declares: rows {field name, type, length, decimals} in field order.
platform::DbStruct declaredStruct(const FieldDesc& desc);

// The caption rule: each "_" becomes a blank and every word is written with a capital first letter and
// the rest in lower case ("ZUNAME_S" → "Zuname S", "NOTE01" → "Note01").
std::string captionOf(std::string_view fieldName);

}  // namespace mv
