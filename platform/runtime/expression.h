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
};

class Expression {
 public:
  // Compiles text. With fields, every identifier must name a field (else a failed Result whose message
  // names the expression and the unknown name); without fields, names are resolved on each evaluation.
  static Result<Expression> compile(std::string_view text, const ExprFields* fields = nullptr);

  // A failed Result (message naming the expression) on a type error, an unknown field or function
  // arguments of the wrong kind; never a crash.
  Result<Usual> evaluate(const ExprRecord& record) const;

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
