// Append by field name (see mydbserver.h). The field pairs are worked out once before the first
// record; each value is checked against the target field's kind before it is written, so the table
// engine never refuses one.
#include "helpers/media/mydbserver.h"

#include <QString>
#include <cctype>
#include <memory>
#include <vector>

#include "controls/dlgprogress.h"
#include "helpers/core_services.h"
#include "platform/runtime/expression.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::DBSERVER;
using platform::FieldStruct;
using platform::Status;
using platform::Usual;

namespace {

// Copies the records of a source table that pass a filter into new records of this table. Both
// public methods end in append, which compiles the filter, sets it on the source, counts the
// passing records if a progress box is wanted, and then runs APPEND, copyValue per field pair and
// SKIP for each record. copyValue compares the kinds of value and field, converts where they
// differ and leaves its remarks in one shared Notes object, which goes to the log once after the
// loop. A failing table call ends the loop through the single flag ok.
constexpr size_t kListedNotes = 100;
constexpr const char* kCrLf = "\r\n";

enum class Kind { Text, Number, Date, Logic, Other };

// Types of one group need no conversion: a C value goes into an M field as it stands. An unlisted
// letter gives Other, for which convert has no rule, so a non-blank text, number, date or logic
// value becomes nil there and is noted.
Kind kindOfField(char type) {
  switch (type) {
    case 'C': case 'V': case 'M': return Kind::Text;
    case 'N': case 'F': case 'I': case 'B': case 'Y': return Kind::Number;
    case 'D': case 'T': return Kind::Date;
    case 'L': return Kind::Logic;
    default: return Kind::Other;
  }
}

Kind kindOfValue(const Usual& v) {
  if (v.isString()) return Kind::Text;
  if (v.isNumber()) return Kind::Number;
  if (v.isDate()) return Kind::Date;
  if (v.isLogic()) return Kind::Logic;
  return Kind::Other;
}

// A value that carries nothing: nil, blank text, the empty date.
bool blank(const Usual& v) {
  // The number 0 and logic false are not blank: they carry information and go through convert.
  // copyValue replaces a blank value by nil without a note, since nothing is lost.
  return v.isNil() || (v.isString() && platform::ALLTRIM(v.asString()).empty()) ||
         (v.isDate() && v.asDate().isEmpty());
}

// A text that reads wholly as a number: optional sign, digits, at most one point.
bool numericText(const std::string& t) {
  // The sign is stepped over and digits stays false until a digit is seen, so "-12.5" and "5."
  // pass, while "", "-", "." and "1.2.3" fail.
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    // The cast is needed because isdigit is undefined for negative values, which bytes above 127
    // become where char is signed.
    if (std::isdigit(static_cast<unsigned char>(t[i]))) digits = true;
    else if (t[i] == '.' && !point) point = true;
    else return false;
  }
  return digits;
}

// The value converted for a field of kind `to`; nil when it cannot be converted.
Usual convert(const Usual& v, Kind to, const FieldStruct& from) {
  // copyValue calls this only when the kinds differ, so no case handles a value that already has
  // the wanted kind; such a value would come back as nil.
  switch (to) {
    case Kind::Text:
      if (v.isInteger()) return std::to_string(v.asInteger());
      if (v.isFloat()) {
        // The source field's own width and decimals shape the text: 12.5 from a field of length 8
        // with 2 decimals becomes "12.50" once trimmed.
        return platform::ALLTRIM(from.length > 0 ? platform::STR(v, from.length, from.decimals) : platform::NTRIM(v));
      }
      if (v.isDate()) return platform::DTOC(v.asDate());
      if (v.isLogic()) return v.asLogic() ? "T" : "F";
      return {};
    case Kind::Number:
      if (v.isString()) {
        const std::string t = platform::ALLTRIM(v.asString());
        // The whole text is tested first, so "12a" gives nil and a note instead of whatever number
        // VAL would make of it.
        return numericText(t) ? platform::VAL(t) : Usual();
      }
      if (v.isLogic()) return v.asLogic() ? 1 : 0;
      return {};
    case Kind::Date:
      if (v.isString()) {
        const std::string t = platform::ALLTRIM(v.asString());
        platform::Date d = platform::CTOD(t);
        // STOD is tried only after CTOD has given the empty date, so a text that both could read
        // is taken the way CTOD reads it.
        if (d.isEmpty()) d = platform::STOD(t);
        return d.isEmpty() ? Usual() : Usual(d);
      }
      return {};
    case Kind::Logic:
      if (v.isNumber()) return v.asFloat() != 0.0;
      if (v.isString()) {
        // Only the first letter decides, in either case: "ja" gives true, "Nein" gives false, and
        // "1" gives nil because it is in neither list.
        const std::string t = platform::UPPER(platform::ALLTRIM(v.asString()));
        if (t.empty()) return {};
        if (std::string_view("TYJ").find(t[0]) != std::string_view::npos) return true;
        if (std::string_view("FN").find(t[0]) != std::string_view::npos) return false;
      }
      return {};
    default:
      return {};
  }
}

struct FieldPair {
  int source = 0;
  int target = 0;
  FieldStruct from;
  FieldStruct to;
};

// The notes of one append for the program's log.
class Notes {
 public:
  // Counting goes on after the list is full, which lets write tell how many notes it leaves out.
  // The count is of notes: one value can add two, such as a text converted to a number that then
  // does not fit the field.
  void add(const FieldPair& f, int64_t sourceRec, int64_t targetRec, const std::string& what) {
    ++count_;
    if (lines_.size() < kListedNotes) {
      lines_.push_back("Feld " + f.to.name + ", Quellsatz " + std::to_string(sourceRec) + ", Zielsatz " +
                       std::to_string(targetRec) + ": " + what);
    }
  }
  void write(std::string_view sourcePath, std::string_view targetPath) const {
    if (count_ == 0) return;
    std::string text = "Übernahme aus " + std::string(sourcePath) + " nach " + std::string(targetPath) + ": " +
                       std::to_string(count_) + (count_ == 1 ? " Wert angepasst" : " Werte angepasst");
    for (const std::string& line : lines_) text += kCrLf + line;
    // With 130 notes, 100 are listed and this line reports 30 more. The brackets make the right
    // side a std::string first; without them two character pointers would be added, which does not
    // compile.
    if (count_ > lines_.size()) text += kCrLf + ("... und " + std::to_string(count_ - lines_.size()) + " weitere");
    core_services::writeLog(text);
  }

 private:
  std::vector<std::string> lines_;
  size_t count_ = 0;
};

// Field positions count from 1 but the structure arrays from 0, hence the two subtractions. If
// source field 3 has its namesake at target position 5, the pair is 3, 5, from[2], to[4]. FIELDPOS
// gives no positive number for a name the target lacks.
std::vector<FieldPair> pairsOf(const DBSERVER& source, const DBSERVER& target) {
  const platform::DbStruct from = source.DBSTRUCT();
  const platform::DbStruct to = target.DBSTRUCT();
  std::vector<FieldPair> pairs;
  for (int k = 1; k <= source.FCOUNT(); ++k) {
    const int pos = target.FIELDPOS(source.FIELDNAME(k));
    if (pos > 0) pairs.push_back({k, pos, from[static_cast<size_t>(k - 1)], to[static_cast<size_t>(pos - 1)]});
  }
  return pairs;
}

// Writes one source value into the target's current record; false when the engine refused it.
bool copyValue(DBSERVER& target, const FieldPair& f, Usual v, int64_t sourceRec, Notes& notes) {
  const Kind want = kindOfField(f.to.type);
  const Kind have = kindOfValue(v);
  // Nil passes by this block and reaches FIELDPUT unchanged, without a note.
  if (have != want && !v.isNil()) {
    if (blank(v)) {
      v = Usual();
    } else {
      Usual converted = convert(v, want, f.from);
      notes.add(f, sourceRec, target.RECNO(),
                converted.isNil() ? "Typ " + std::string(1, f.from.type) + " nicht in " + f.to.type +
                                        " umwandelbar, das Feld bleibt leer."
                                  : "Typ " + std::string(1, f.from.type) + " in " + f.to.type + " umgewandelt.");
      v = std::move(converted);
    }
  }
  // The limits are those of a signed 32-bit integer. The test follows the conversion, so it also
  // catches a text such as "3000000000" that has just become a number.
  if (f.to.type == 'I' && v.isNumber() && (v.asFloat() < -2147483648.0 || v.asFloat() > 2147483647.0)) {
    notes.add(f, sourceRec, target.RECNO(), "Zahl passt nicht in das Feld, das Feld bleibt leer.");
    v = Usual();
  }
  platform::FieldFit fit = platform::FieldFit::Exact;
  // The engine can answer true and still report through fit that the text was cut or the number
  // did not fit. False therefore means a refused write and ends the whole append.
  if (!target.FIELDPUT(f.target, v, &fit)) return false;
  if (fit == platform::FieldFit::Cut) {
    notes.add(f, sourceRec, target.RECNO(), "Text auf " + std::to_string(f.to.length) + " Zeichen gekürzt.");
  } else if (fit == platform::FieldFit::Overflow) {
    notes.add(f, sourceRec, target.RECNO(),
              "Zahl passt nicht in " + std::to_string(f.to.length) + " Stellen, das Feld zeigt Sterne.");
  }
  return true;
}

}  // namespace

bool MYDBSERVER::MYAPPENDDB(DBSERVER& source, std::string_view filter, std::optional<std::string> caption) {
  return append(source, filter, caption, true);
}

bool MYDBSERVER::MYAPPENDDB2(DBSERVER& source, std::string_view filter) {
  return append(source, filter, std::nullopt, false);
}

bool MYDBSERVER::append(DBSERVER& source, std::string_view filter, const std::optional<std::string>& caption,
                        bool withProgress) {
  if (!USED() || !source.USED()) return false;
  // Compiling comes before SETFILTER, so a bad filter text returns while the source is still
  // untouched.
  platform::Result<platform::Expression> compiled = platform::Expression::compile(filter, &source);
  if (!compiled) {
    core_services::writeLog("Übernahme aus " + source.fullPath() + " nach " + fullPath() +
                            ": der Filter ist ungültig, es wurde nichts übernommen." + kCrLf +
                            compiled.status().message());
    return false;
  }
  source.SETFILTER(
      [e = std::move(compiled).value()](const platform::ExprRecord& r) {
        // A record for which the condition cannot be evaluated counts as not passing; it is
        // skipped and does not stop the append.
        platform::Result<bool> v = e.evaluateCondition(r);
        return v.isOk() && *v;
      },
      std::string(filter));
  // Going to the top after setting the filter puts the source on its first passing record, where
  // both loops below expect it.
  bool ok = source.GOTOP();

  std::unique_ptr<DLGPROGRESS> progress;
  if (withProgress) {
    uint32_t count = 0;
    // This pass runs under the filter, so count is the number of records to be appended. It ends
    // at EOF; without the second GOTOP the copying loop would find nothing to do.
    for (; ok && !source.EOF(); ok = source.SKIP(1)) ++count;
    ok = ok && source.GOTOP();
    progress = std::make_unique<DLGPROGRESS>(nullptr);
    progress->CAPTION(QString::fromStdString(caption.value_or("Lese Daten ein...")));
    progress->CANCEL(false);
    progress->COUNT(count);
    progress->SHOW();
  }

  const std::vector<FieldPair> pairs = pairsOf(source, *this);
  Notes notes;
  bool appended = false;
  for (uint64_t n = 1; ok && !source.EOF(); ++n) {
    if (progress) progress->UPDATE(n, QString());
    // APPEND makes the new record current, so the FIELDPUT calls write into it and target.RECNO()
    // in the notes gives its number.
    ok = APPEND().isOk();
    if (!ok) break;
    appended = true;
    for (const FieldPair& f : pairs) {
      ok = copyValue(*this, f, source.FIELDGET(f.source), source.RECNO(), notes);
      if (!ok) break;
    }
    if (ok) ok = source.SKIP(1);
  }
  // COMMIT also runs after a failure part way through, so the records appended up to then are
  // written; ok stays false in that case.
  if (appended && !COMMIT().isOk()) ok = false;
  // No return lies between SHOW and this line, so the box is closed after a failed append as well.
  if (progress) progress->ENDDIALOG();
  notes.write(source.fullPath(), fullPath());
  return ok;
}

}  // namespace mv
