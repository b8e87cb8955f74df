// The expression language of report projects: what a form computes from the declared names while it
// prints (a text, a font size, an alignment, whether the crest shows). It has no side effects and no
// access to files, processes or the network: an expression reads declared values and the page number,
// nothing else.
//
// Syntax (keywords and function names in any case):
//   literals   12  3.5  "text"  'text'  True  False
//   names      Sonstiges.Wappen, Schuelerdaten.Zuname_s, Noten.D, HS_Französisch_1 (letters, digits,
//              "_" and "." inside); compared without regard to case, as the declarations do
//   operators  + - * /  (+ joins texts; a text joined with another value takes its display form)
//              = <> != < <= > >=   and && or || not !   parentheses
//   functions  Cond(c, a [, b])  Date$(d [, "dd.MM.yyyy"])  Str$(n [, width [, decimals]])
//              Num$(n [, decimals])  Val(s)  Trim$ LTrim$ RTrim$ Upper$ Lower$ (s)  Left$(s, n)
//              Right$(s, n)  Mid$(s, start [, count])  Len(s)  Empty(v)  Round(n [, decimals])  Int(n)
//              Abs(n)  Page()  RtfToText(s)  Today()
//
// Rules it keeps:
//  - A text is compiled once; compiling checks the syntax only (a project can be read before anything
//    is declared). bind() checks the names against a scope, so an undeclared name is reported before
//    a page is printed.
//  - Evaluation never crashes and never divides by zero: a missing name gives a failed Result with
//    kProjectMismatch, a division by zero or a value of the wrong kind one with kGeneralFault, each
//    with a German message that names the expression. Syntax errors give kProjectDamaged.
//  - Cond, and, or evaluate only what decides the result, so Cond(n <> 0, 10 / n, 0) is safe.
//  - Texts compare exactly (case and trailing blanks count). Positions of Left$/Mid$/Right$ are 1-based
//    and count characters; out-of-range positions give "" (the runtime's string rules).
//  - Bounded: at most kMaxExprChars characters, kMaxExprDepth levels of nesting.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/report/declarations.h"
#include "platform/runtime/date.h"
#include "platform/runtime/status.h"

namespace mv::platform::report {

inline constexpr int kMaxExprChars = 4096;
inline constexpr int kMaxExprDepth = 64;

// A value of the language.
struct ExprValue {
  enum class Kind { Text, Number, Date, Logic };
  Kind kind = Kind::Text;
  QString text;       // Text; for a Number read from a declaration, its declared text (display form)
  double number = 0;  // Number
  Date date;          // Date (may be the empty date)
  bool logic = false; // Logic
  bool rtf = false;   // Text that is rich text; its display form is the plain text

  static ExprValue ofText(QString t) { ExprValue v; v.text = std::move(t); return v; }
  static ExprValue ofNumber(double n) { ExprValue v; v.kind = Kind::Number; v.number = n; return v; }
  static ExprValue ofDate(Date d) { ExprValue v; v.kind = Kind::Date; v.date = d; return v; }
  static ExprValue ofLogic(bool b) { ExprValue v; v.kind = Kind::Logic; v.logic = b; return v; }
  // The value of a declared entry by its type (numbers as VAL reads them, dates from day numbers,
  // logic from "TRUE", rich text flagged).
  static ExprValue ofDeclared(const Declared& entry);
};

// What the value looks like in a printed text: numbers as declared or with the decimals they need
// (point as separator), dates "DD.MM.YYYY" ("" for none), logic "Ja"/"Nein", rich text as plain text.
QString displayOf(const ExprValue& value);

// Where names and the page number come from while an expression is evaluated.
class ExprScope {
 public:
  virtual ~ExprScope() = default;
  // The declared entry of a name, null when it is not declared.
  virtual const Declared* lookup(const QString& name) const = 0;
  // The current page (1-based).
  virtual int page() const = 0;
};

// The scope of a run: list fields first (a row), then variables; page number as set.
class DeclarationScope : public ExprScope {
 public:
  explicit DeclarationScope(const Declarations* data = nullptr, int page = 1) : data_(data), page_(page) {}
  void setData(const Declarations* data) { data_ = data; }
  void setPage(int page) { page_ = page; }
  const Declared* lookup(const QString& name) const override;
  int page() const override { return page_; }

 private:
  const Declarations* data_;
  int page_;
};

class ReportExpr {
 public:
  // Compiles text (blanks around it are ignored). A failed Result has kProjectDamaged as subCode and
  // a message  Ausdruck "<text>": <what is wrong>.
  static Result<ReportExpr> compile(const QString& text);

  // Evaluates against scope. See the rules above for failures.
  Result<ExprValue> evaluate(const ExprScope& scope) const;
  // evaluate() that must give a logic value (a visibility condition).
  Result<bool> condition(const ExprScope& scope) const;
  // kOk when every name the expression uses is declared in scope, else a failed Status with
  // kProjectMismatch naming the first missing name.
  Status bind(const ExprScope& scope) const;

  const QString& text() const { return text_; }
  // The names the expression uses, in order of first use.
  const QStringList& names() const { return names_; }

  struct Node;

 private:
  QString text_;
  QStringList names_;
  std::shared_ptr<const Node> root_;
};

// A text with expressions inside: "Klasse {{Schuelerdaten.Klasse}}, Seite {{Page()}}". Everything
// outside {{ }} is taken literally; a "{{" without its "}}" is a syntax error.
class TextTemplate {
 public:
  // Compiles every expression part; the failure is that of the first part that fails.
  static Result<TextTemplate> compile(const QString& text);
  // The text with each part replaced by the display form of its value.
  Result<QString> evaluate(const ExprScope& scope) const;
  Status bind(const ExprScope& scope) const;
  bool isConstant() const { return exprs_.empty(); }
  const QString& source() const { return source_; }

 private:
  QString source_;
  std::vector<QString> literals_;  // literals_[i] comes before exprs_[i]; one more literal at the end
  std::vector<ReportExpr> exprs_;
};

}  // namespace mv::platform::report
