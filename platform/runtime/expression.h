// The expression language of index keys, FOR conditions and filters, compiled once and evaluated
// against a record.
//
// Constructs: field names in any case; numbers, strings in '...' or "...", .T. and .F.; functions
// str(), dtos(), upper(), substr(), val(), recno(), deleted(), alltrim() (and the others listed in
// expression.cpp); + - * / %; = == <> != # < <= > >= $; .and. .or. .not. !; parentheses. The lexer
// reads texts built without blanks, such as "ID_Bild=590.and. Stufe=3" and "Aktuell=.T..and. Von<=5".
// String "=" is the default (begins-with) equality of Usual, "==" the exact one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"

namespace mv::platform {

// What an expression needs to know about the fields of a table when it is compiled.
class ExprFields {
 public:
  virtual ~ExprFields() = default;
  // 1-based position of the field of that name (any case), 0 when there is none.
  virtual int fieldPos(std::string_view name) const = 0;
};

// A record an expression is evaluated against.
class ExprRecord : public ExprFields {
 public:
  // Field value by 1-based position: C and M as string (with the field's trailing blanks kept for C),
  // N as integer (no decimals) or float, D as date, L as logic.
  virtual Usual fieldGet(int pos) const = 0;
  virtual int64_t recNo() const = 0;
  virtual bool deleted() const = 0;

  // Appends the text of the C or M field at pos to out and returns true; returns false and leaves out
  // as it was when the field holds another kind. Index keys concatenate fields through this call, so a
  // record that keeps its fields as text can override it and spare the copy that fieldGet makes. The
  // default goes through fieldGet.
  virtual bool appendFieldText(int pos, std::string& out) const;
};

// A record of named values held in memory: for tests, benchmarks and callers that evaluate an
// expression over values they already have. Names are matched without regard to case.
class UsualRecord : public ExprRecord {
 public:
  UsualRecord() = default;
  // Adds a field after the last one and returns its 1-based position.
  int addField(std::string name, Usual value);
  // Replaces the value at 1-based pos; false when there is no field at pos.
  bool setField(int pos, Usual value);
  void setRecNo(int64_t recNo) { recNo_ = recNo; }
  void setDeleted(bool deleted) { deleted_ = deleted; }

  int fieldPos(std::string_view name) const override;
  Usual fieldGet(int pos) const override;  // nil for a position without a field
  int64_t recNo() const override { return recNo_; }
  bool deleted() const override { return deleted_; }
  bool appendFieldText(int pos, std::string& out) const override;

 private:
  std::vector<std::string> names_;
  std::vector<Usual> values_;
  int64_t recNo_ = 1;
  bool deleted_ = false;
};

class Expression {
 public:
  // Compiles text. With fields, every identifier must name a field (else a failed Result whose message
  // names the expression and the unknown name); without fields, names are resolved on each evaluation.
  // Malformed texts (empty, unbalanced parentheses, unterminated strings, unknown functions, wrong
  // argument counts, trailing characters, nesting deeper than 64 levels) give a failed Result whose
  // message begins with  Ausdruck "<text>" :  and says what is wrong and where.
  static Result<Expression> compile(std::string_view text, const ExprFields* fields = nullptr);

  // A failed Result (message naming the expression) on a type error, an unknown field or function
  // arguments of the wrong kind; never a crash. When fields were given to compile, record must have
  // the same field positions (fields are read by position, not looked up again). Copies of an
  // Expression share the compiled tree and may be evaluated from several threads at once.
  Result<Usual> evaluate(const ExprRecord& record) const;

  // For FOR conditions and filters: evaluate() when the value is a logic one, else a failed Result
  // whose message names the expression ("... kein logischer Wert").
  Result<bool> evaluateCondition(const ExprRecord& record) const;

  // The text exactly as given to compile.
  const std::string& text() const;

  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;
  Expression(const Expression&);
  Expression& operator=(const Expression&);
  ~Expression();

  struct Node;  // the compiled tree; defined in expression.cpp

 private:
  Expression();
  std::string text_;
  std::shared_ptr<const Node> root_;
};

}  // namespace mv::platform
