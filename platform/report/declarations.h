// Declarations: the names a print run knows, each with a value text and a type. Variables describe the
// record or page at hand; list fields describe one row of a list. Both sets are kept apart and begin
// anew on request.
//
// Rules it keeps:
//  - Names are compared without regard to case ("Noten.D" and "NOTEN.d" are one name), because table
//    structures may report field names in another case than a project was made with. The spelling of
//    the first definition is kept.
//  - A later definition of a name replaces the value and type of the earlier one; the order of first
//    definition is kept, so the plain output lists the names as the caller declared them.
//  - Texts are QString (UTF-8 inside the program).
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/runtime/date.h"

namespace mv::platform::report {

enum class DeclKind { Variable, Field };

struct Declared {
  QString name;
  QString value;
  uint32_t type = 0;
};

class Declarations {
 public:
  // Forgets every name of the kind.
  void begin(DeclKind kind);
  // Defines or replaces a name. An empty name (after trimming) is refused (false) and changes nothing.
  bool define(DeclKind kind, const QString& name, const QString& value, uint32_t type);
  // The entry of a name, null when it is not declared.
  const Declared* find(DeclKind kind, const QString& name) const;
  // The list field of a name, else its variable; null when it is neither.
  const Declared* findFieldOrVariable(const QString& name) const;
  // Every entry of the kind in the order of first definition.
  const std::vector<Declared>& list(DeclKind kind) const { return set(kind).items; }
  bool empty() const { return variables_.items.empty() && fields_.items.empty(); }

 private:
  struct Set {
    std::vector<Declared> items;
    QHash<QString, size_t> index;  // folded name -> position in items
  };
  const Set& set(DeclKind kind) const { return kind == DeclKind::Variable ? variables_ : fields_; }
  Set& set(DeclKind kind) { return kind == DeclKind::Variable ? variables_ : fields_; }
  Set variables_;
  Set fields_;
};

// The text a reader sees for a declared value: numbers without the leading blanks, a day number as
// "DD.MM.YYYY" (an empty or unreadable day number as ""), logic values as "Ja"/"Nein", rich text as its
// plain text, other text as it is. An unknown type counts as text.
QString displayText(const Declared& entry);

// The date of a day number of the engine; the empty date for anything that is no whole number > 0.
Date dateFromDayNumber(const QString& dayNumber);

}  // namespace mv::platform::report

namespace mv::platform {
class Usual;
}

namespace mv::platform::report {

// A table field's value as the engine takes it, by the field's type letter: "N" decimal text (number;
// with decimals >= 0 that many places, else as NTRIM gives it),
// "D" day number ("" for the empty date), "L" "TRUE"/"FALSE", "C" without trailing blanks, "M" as
// stored (text). Another letter goes by the value's own kind; nil gives an empty text.
Declared fieldValue(const QString& name, const Usual& value, char typeLetter, int decimals = -1);

}  // namespace mv::platform::report
