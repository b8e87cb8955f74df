// The expression language: a lexer and a recursive-descent parser build an immutable tree once; the
// evaluator walks it against a record.
//
// Invariants:
//  - A compiled tree is never changed after compile() (apart from the relaxed size hint of a
//    concatenation chain), so copies of an Expression share it and may evaluate at the same time.
//  - Nesting is bounded (parentheses, .not. and operator chains), so neither compiling nor evaluating
//    can run out of stack, whatever the text.
//  - Every failure is a Status whose message begins with  Ausdruck "<text>" :  and names the fault.
//
// Precedence, from the tightest: unary + - (and .not. / ! inside an operand), * / %, + -, the
// comparisons = == <> != # < <= > >= $ (all of one level, left to right), .not. / !, .and., .or.
// Functions (names in any case): STR STRZERO DTOS DTOC STOD CTOD DATE YEAR MONTH DAY UPPER LOWER
// SUBSTR LEFT RIGHT ALLTRIM LTRIM RTRIM TRIM PADR PADL PADC AT LEN VAL EMPTY IIF IF ABS INT ROUND
// RECNO DELETED. A field may also be written Server:NAME or FIELD->NAME (the grids' colour conditions
// and xBase code use these forms).
#include "platform/runtime/expression.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

namespace mv::platform {

namespace {

// Deeper texts are refused; the texts the system builds nest two or three levels.
constexpr int kMaxParseNesting = 64;
constexpr int kMaxTreeDepth = 256;
// Widths of STR, PADR and the like beyond this are refused rather than allocated.
constexpr int64_t kMaxWidth = 65535;

enum class Op : uint8_t {
  Literal, Field, FieldByName, Chain, Mul, Div, Mod, Neg, Pos, Not, And, Or,
  Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Contains, Call,
};

enum class Func : uint8_t {
  None, Str, StrZero, Dtos, Dtoc, Stod, Ctod, Date_, Year, Month, Day, Upper, Lower, Substr, Left,
  Right, AllTrim, LTrim, RTrim, PadR, PadL, PadC, At, Len, Val, Empty, Iif, Abs, Int, Round, RecNo,
  Deleted,
};

struct FuncInfo {
  const char* name;
  Func func;
  int minArgs;
  int maxArgs;
};

constexpr FuncInfo kFunctions[] = {
    {"STR", Func::Str, 1, 3},         {"STRZERO", Func::StrZero, 1, 3}, {"DTOS", Func::Dtos, 1, 1},
    {"DTOC", Func::Dtoc, 1, 1},       {"STOD", Func::Stod, 1, 1},       {"CTOD", Func::Ctod, 1, 1},
    {"DATE", Func::Date_, 0, 0},      {"YEAR", Func::Year, 1, 1},       {"MONTH", Func::Month, 1, 1},
    {"DAY", Func::Day, 1, 1},         {"UPPER", Func::Upper, 1, 1},     {"LOWER", Func::Lower, 1, 1},
    {"SUBSTR", Func::Substr, 2, 3},   {"LEFT", Func::Left, 2, 2},       {"RIGHT", Func::Right, 2, 2},
    {"ALLTRIM", Func::AllTrim, 1, 1}, {"LTRIM", Func::LTrim, 1, 1},     {"RTRIM", Func::RTrim, 1, 1},
    {"TRIM", Func::RTrim, 1, 1},      {"PADR", Func::PadR, 2, 3},       {"PADL", Func::PadL, 2, 3},
    {"PADC", Func::PadC, 2, 3},       {"AT", Func::At, 2, 2},           {"LEN", Func::Len, 1, 1},
    {"VAL", Func::Val, 1, 1},         {"EMPTY", Func::Empty, 1, 1},     {"IIF", Func::Iif, 3, 3},
    {"IF", Func::Iif, 3, 3},          {"ABS", Func::Abs, 1, 1},         {"INT", Func::Int, 1, 1},
    {"ROUND", Func::Round, 2, 2},     {"RECNO", Func::RecNo, 0, 0},     {"DELETED", Func::Deleted, 0, 0},
};
constexpr int kMaxArgs = 3;

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

const FuncInfo* findFunction(std::string_view name) {
  for (const auto& f : kFunctions)
    if (equalsNoCase(name, f.name)) return &f;
  return nullptr;
}

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

struct Expression::Node {
  Op op = Op::Literal;
  Func func = Func::None;
  int fieldPos = 0;
  int depth = 1;
  Usual value;                         // Literal
  std::string name;                    // field name, function name or operator as written
  std::vector<std::unique_ptr<Node>> kids;
  std::vector<char> chainOps;          // Chain: '+' or '-' before kids[1..]
  mutable std::atomic<size_t> sizeHint{0};  // Chain: length of the last string result
};

namespace {

using Node = Expression::Node;
using NodePtr = std::unique_ptr<Node>;

std::string failurePrefix(std::string_view text) {
  std::string m = "Ausdruck \"";
  m += text;
  m += "\" : ";
  return m;
}

// ---------------------------------------------------------------------------------------------------
// Lexer

enum class Tok : uint8_t {
  End, Number, String, Ident, LParen, RParen, Comma, Plus, Minus, Star, Slash, Percent,
  Eq, EqEq, Ne, Lt, Le, Gt, Ge, Dollar, And, Or, Not, True, False, Colon, Arrow,
};

struct Token {
  Tok kind = Tok::End;
  size_t pos = 0;         // 0-based offset in the text
  std::string_view text;  // as written
  Usual value;            // Number and String
};

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}

  // Splits the whole text; on a fault returns false with error() set.
  bool run(std::vector<Token>& out) {
    while (true) {
      while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
      if (i_ >= s_.size()) {
        out.push_back(Token{Tok::End, i_, {}, {}});
        return true;
      }
      Token t;
      if (!next(t)) return false;
      out.push_back(std::move(t));
    }
  }
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string msg) {
    error_ = std::move(msg);
    return false;
  }
  static std::string at(size_t pos) { return " an Stelle " + std::to_string(pos + 1); }

  bool next(Token& t) {
    const size_t start = i_;
    const char c = s_[i_];
    t.pos = start;
    auto one = [&](Tok k, size_t len = 1) {
      t.kind = k;
      i_ += len;
      t.text = s_.substr(start, len);
      return true;
    };
    const char n = i_ + 1 < s_.size() ? s_[i_ + 1] : '\0';
    if (isDigit(c) || (c == '.' && isDigit(n))) return number(t);
    if (c == '.') return dotWord(t);
    if (isIdentStart(c)) {
      while (i_ < s_.size() && isIdentChar(s_[i_])) ++i_;
      t.kind = Tok::Ident;
      t.text = s_.substr(start, i_ - start);
      return true;
    }
    switch (c) {
      case '\'': case '"': return string(t, c);
      case '(': return one(Tok::LParen);
      case ')': return one(Tok::RParen);
      case ',': return one(Tok::Comma);
      case '+': return one(Tok::Plus);
      case '-': return n == '>' ? one(Tok::Arrow, 2) : one(Tok::Minus);
      case '*': return one(Tok::Star);
      case '/': return one(Tok::Slash);
      case '%': return one(Tok::Percent);
      case '$': return one(Tok::Dollar);
      case '#': return one(Tok::Ne);
      case ':': return one(Tok::Colon);
      case '=': return n == '=' ? one(Tok::EqEq, 2) : one(Tok::Eq);
      case '!': return n == '=' ? one(Tok::Ne, 2) : one(Tok::Not);
      case '<':
        if (n == '=') return one(Tok::Le, 2);
        if (n == '>') return one(Tok::Ne, 2);
        return one(Tok::Lt);
      case '>': return n == '=' ? one(Tok::Ge, 2) : one(Tok::Gt);
      default: break;
    }
    std::string shown(1, c);
    if (static_cast<unsigned char>(c) >= 0x80) {  // keep a whole UTF-8 character in the message
      size_t e = i_ + 1;
      while (e < s_.size() && (static_cast<unsigned char>(s_[e]) & 0xC0) == 0x80) ++e;
      shown = std::string(s_.substr(i_, e - i_));
    }
    return fail("unerwartetes Zeichen '" + shown + "'" + at(start));
  }

  // Digits with an optional decimal part. A point counts only when a digit follows, so "590.and."
  // reads as 590 followed by .and.
  bool number(Token& t) {
    const size_t start = i_;
    bool fraction = false;
    while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
    if (i_ + 1 < s_.size() && s_[i_] == '.' && isDigit(s_[i_ + 1])) {
      fraction = true;
      ++i_;
      while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && isIdentStart(s_[i_]))
      return fail("ungültige Zahl '" + std::string(s_.substr(start, i_ - start + 1)) + "'" + at(start));
    t.kind = Tok::Number;
    t.text = s_.substr(start, i_ - start);
    int64_t iv = 0;
    if (!fraction) {
      auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), iv);
      if (r.ec == std::errc()) {
        t.value = iv;
        return true;
      }
    }
    // A fraction, or an integer too long for 64 bits: a float, as xBase numbers are.
    t.value = std::strtod(std::string(t.text).c_str(), nullptr);
    return true;
  }

  // .T. .F. .Y. .N. .AND. .OR. .NOT. in any case.
  bool dotWord(Token& t) {
    const size_t start = i_;
    size_t e = i_ + 1;
    while (e < s_.size() && std::isalpha(static_cast<unsigned char>(s_[e]))) ++e;
    if (e == i_ + 1 || e >= s_.size() || s_[e] != '.')
      return fail("unerwartetes Zeichen '.'" + at(start));
    std::string word = upperAscii(s_.substr(i_ + 1, e - i_ - 1));
    i_ = e + 1;
    t.text = s_.substr(start, i_ - start);
    if (word == "T" || word == "Y") t.kind = Tok::True;
    else if (word == "F" || word == "N") t.kind = Tok::False;
    else if (word == "AND") t.kind = Tok::And;
    else if (word == "OR") t.kind = Tok::Or;
    else if (word == "NOT") t.kind = Tok::Not;
    else return fail("unbekanntes Wort '" + std::string(t.text) + "'" + at(start));
    return true;
  }

  bool string(Token& t, char quote) {
    const size_t start = i_;
    const size_t close = s_.find(quote, i_ + 1);
    if (close == std::string_view::npos) return fail("Zeichenkette nicht abgeschlossen" + at(start));
    t.kind = Tok::String;
    t.value = std::string(s_.substr(i_ + 1, close - i_ - 1));
    i_ = close + 1;
    t.text = s_.substr(start, i_ - start);
    return true;
  }

  std::string_view s_;
  size_t i_ = 0;
  std::string error_;
};

// ---------------------------------------------------------------------------------------------------
// Parser

class Parser {
 public:
  Parser(std::vector<Token> tokens, const ExprFields* fields) : t_(std::move(tokens)), fields_(fields) {}

  NodePtr parse() {
    if (t_.front().kind == Tok::End) return fail("leerer Ausdruck");
    NodePtr n = parseOr();
    if (!n) return nullptr;
    if (cur().kind != Tok::End)
      return fail("überzählige Zeichen '" + std::string(cur().text) + "'" + at(cur()));
    return n;
  }
  const std::string& error() const { return error_; }

 private:
  const Token& cur() const { return t_[p_]; }
  const Token& peek() const { return t_[p_ + 1 < t_.size() ? p_ + 1 : p_]; }
  void advance() {
    if (t_[p_].kind != Tok::End) ++p_;
  }
  static std::string at(const Token& t) { return " an Stelle " + std::to_string(t.pos + 1); }

  NodePtr fail(std::string msg) {
    if (error_.empty()) error_ = std::move(msg);
    return nullptr;
  }

  NodePtr make(Op op, std::string_view name = {}) {
    auto n = std::make_unique<Node>();
    n->op = op;
    n->name = std::string(name);
    return n;
  }

  // Adds a child and keeps the tree's depth within bounds.
  bool adopt(Node& parent, NodePtr kid) {
    parent.depth = std::max(parent.depth, kid->depth + 1);
    parent.kids.push_back(std::move(kid));
    if (parent.depth > kMaxTreeDepth) {
      fail("Ausdruck zu tief verschachtelt");
      return false;
    }
    return true;
  }

  NodePtr binary(Op op, const Token& opTok, NodePtr l, NodePtr r) {
    NodePtr n = make(op, opTok.text);
    if (!adopt(*n, std::move(l)) || !adopt(*n, std::move(r))) return nullptr;
    return n;
  }

  // RAII guard over the recursion depth of the parser itself.
  struct Nest {
    explicit Nest(int& d) : d_(d) { ++d_; }
    ~Nest() { --d_; }
    int& d_;
  };

  // .or. and .and. chains become one node each, evaluated left to right with short cut.
  NodePtr parseLogicChain(Op op, Tok tok, NodePtr (Parser::*operand)()) {
    NodePtr first = (this->*operand)();
    if (!first || cur().kind != tok) return first;
    NodePtr n = make(op, cur().text);
    if (!adopt(*n, std::move(first))) return nullptr;
    while (cur().kind == tok) {
      advance();
      NodePtr r = (this->*operand)();
      if (!r || !adopt(*n, std::move(r))) return nullptr;
    }
    return n;
  }

  NodePtr parseOr() {
    Nest nest(nesting_);
    if (nesting_ > kMaxParseNesting) return fail("Ausdruck zu tief verschachtelt");
    return parseLogicChain(Op::Or, Tok::Or, &Parser::parseAnd);
  }
  NodePtr parseAnd() { return parseLogicChain(Op::And, Tok::And, &Parser::parseNot); }

  NodePtr parseNot() {
    if (cur().kind != Tok::Not) return parseComparison();
    const Token& opTok = cur();
    advance();
    Nest nest(nesting_);
    if (nesting_ > kMaxParseNesting) return fail("Ausdruck zu tief verschachtelt");
    NodePtr operand = parseNot();
    if (!operand) return nullptr;
    NodePtr n = make(Op::Not, opTok.text);
    if (!adopt(*n, std::move(operand))) return nullptr;
    return n;
  }

  static Op comparisonOp(Tok k) {
    switch (k) {
      case Tok::Eq: return Op::Eq;
      case Tok::EqEq: return Op::ExactEq;
      case Tok::Ne: return Op::Ne;
      case Tok::Lt: return Op::Lt;
      case Tok::Le: return Op::Le;
      case Tok::Gt: return Op::Gt;
      case Tok::Ge: return Op::Ge;
      case Tok::Dollar: return Op::Contains;
      default: return Op::Literal;
    }
  }

  NodePtr parseComparison() {
    NodePtr l = parseAdditive();
    while (l && comparisonOp(cur().kind) != Op::Literal) {
      const Token& opTok = cur();
      advance();
      NodePtr r = parseAdditive();
      if (!r) return nullptr;
      l = binary(comparisonOp(opTok.kind), opTok, std::move(l), std::move(r));
    }
    return l;
  }

  // a + b - c + d becomes one chain node, so long concatenations build one string.
  NodePtr parseAdditive() {
    NodePtr first = parseMultiplicative();
    if (!first || (cur().kind != Tok::Plus && cur().kind != Tok::Minus)) return first;
    NodePtr n = make(Op::Chain);
    if (!adopt(*n, std::move(first))) return nullptr;
    while (cur().kind == Tok::Plus || cur().kind == Tok::Minus) {
      n->chainOps.push_back(cur().kind == Tok::Plus ? '+' : '-');
      advance();
      NodePtr r = parseMultiplicative();
      if (!r || !adopt(*n, std::move(r))) return nullptr;
    }
    return n;
  }

  NodePtr parseMultiplicative() {
    NodePtr l = parseUnary();
    while (l && (cur().kind == Tok::Star || cur().kind == Tok::Slash || cur().kind == Tok::Percent)) {
      const Token& opTok = cur();
      const Op op = opTok.kind == Tok::Star ? Op::Mul : opTok.kind == Tok::Slash ? Op::Div : Op::Mod;
      advance();
      NodePtr r = parseUnary();
      if (!r) return nullptr;
      l = binary(op, opTok, std::move(l), std::move(r));
    }
    return l;
  }

  NodePtr parseUnary() {
    const Tok k = cur().kind;
    if (k != Tok::Minus && k != Tok::Plus && k != Tok::Not) return parsePrimary();
    const Token& opTok = cur();
    advance();
    Nest nest(nesting_);
    if (nesting_ > kMaxParseNesting) return fail("Ausdruck zu tief verschachtelt");
    NodePtr operand = parseUnary();
    if (!operand) return nullptr;
    // A negative number literal is folded here, so "-5" is a constant.
    if (k == Tok::Minus && operand->op == Op::Literal && operand->value.isInteger() &&
        operand->value.asInteger() != std::numeric_limits<int64_t>::min()) {
      operand->value = -operand->value.asInteger();
      return operand;
    }
    if (k == Tok::Minus && operand->op == Op::Literal && operand->value.isFloat()) {
      operand->value = -operand->value.asFloat();
      return operand;
    }
    NodePtr n = make(k == Tok::Minus ? Op::Neg : k == Tok::Plus ? Op::Pos : Op::Not, opTok.text);
    if (!adopt(*n, std::move(operand))) return nullptr;
    return n;
  }

  NodePtr literal(Usual v) {
    NodePtr n = make(Op::Literal);
    n->value = std::move(v);
    return n;
  }

  NodePtr parsePrimary() {
    const Token& t = cur();
    switch (t.kind) {
      case Tok::Number:
      case Tok::String: advance(); return literal(t.value);
      case Tok::True: advance(); return literal(true);
      case Tok::False: advance(); return literal(false);
      case Tok::LParen: {
        advance();
        NodePtr n = parseOr();
        if (!n) return nullptr;
        if (cur().kind != Tok::RParen) return fail("')' erwartet" + at(cur()));
        advance();
        return n;
      }
      case Tok::Ident: return parseName();
      case Tok::End: return fail("Ausdruck unvollständig");
      default: return fail("unerwartetes '" + std::string(t.text) + "'" + at(t));
    }
  }

  NodePtr parseName() {
    const Token& t = cur();
    advance();
    if (cur().kind == Tok::LParen) return parseCall(t);
    if (cur().kind == Tok::Colon || cur().kind == Tok::Arrow) {
      const bool server = cur().kind == Tok::Colon;
      if (server ? !equalsNoCase(t.text, "SERVER")
                 : !equalsNoCase(t.text, "FIELD") && !equalsNoCase(t.text, "_FIELD"))
        return fail("unbekannter Bezug '" + std::string(t.text) + std::string(cur().text) + "'" + at(t));
      advance();
      if (cur().kind != Tok::Ident) return fail("Feldname erwartet" + at(cur()));
      const Token& f = cur();
      advance();
      return field(f);
    }
    return field(t);
  }

  NodePtr field(const Token& t) {
    NodePtr n = make(Op::FieldByName, t.text);
    if (fields_) {
      const int pos = fields_->fieldPos(t.text);
      if (pos <= 0) return fail("unbekanntes Feld '" + std::string(t.text) + "'");
      n->op = Op::Field;
      n->fieldPos = pos;
    }
    return n;
  }

  NodePtr parseCall(const Token& nameTok) {
    const FuncInfo* f = findFunction(nameTok.text);
    if (!f) return fail("unbekannte Funktion '" + std::string(nameTok.text) + "()'");
    advance();  // (
    NodePtr n = make(Op::Call, upperAscii(nameTok.text));
    n->func = f->func;
    if (cur().kind != Tok::RParen) {
      while (true) {
        NodePtr arg = parseOr();
        if (!arg || !adopt(*n, std::move(arg))) return nullptr;
        if (cur().kind == Tok::Comma) {
          advance();
          continue;
        }
        if (cur().kind == Tok::RParen) break;
        return fail("')' erwartet" + at(cur()));
      }
    }
    advance();  // )
    const int count = static_cast<int>(n->kids.size());
    if (count < f->minArgs || count > f->maxArgs)
      return fail("falsche Anzahl von Argumenten für " + n->name + "()");
    return n;
  }

  std::vector<Token> t_;
  const ExprFields* fields_;
  size_t p_ = 0;
  int nesting_ = 0;
  std::string error_;
};

// ---------------------------------------------------------------------------------------------------
// Evaluation

// Trailing blanks of s.
size_t trailingBlanks(const std::string& s) {
  size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == ' ') ++n;
  return n;
}

// xBase string minus: the left side's trailing blanks move behind the right side.
void minusAppend(std::string& acc, std::string_view right) {
  const size_t blanks = trailingBlanks(acc);
  acc.resize(acc.size() - blanks);
  acc += right;
  acc.append(blanks, ' ');
}

// Integer arithmetic that falls back to float where 64 bits would overflow.
Usual addNumbers(const Usual& a, const Usual& b, bool subtract) {
  if (a.isInteger() && b.isInteger()) {
    int64_t r;
    const bool overflow = subtract ? __builtin_sub_overflow(a.asInteger(), b.asInteger(), &r)
                                   : __builtin_add_overflow(a.asInteger(), b.asInteger(), &r);
    if (!overflow) return r;
  }
  return subtract ? a.asFloat() - b.asFloat() : a.asFloat() + b.asFloat();
}

// Days to add to a date: truncated toward zero and clamped so the sum cannot overflow.
int64_t dayCount(const Usual& n) {
  const double limit = 1e8;  // far beyond the calendar; fromJulian turns it into the empty date
  if (n.isInteger()) return std::clamp<int64_t>(n.asInteger(), -100000000, 100000000);
  const double d = n.asFloat();
  if (!(d == d)) return 0;
  return static_cast<int64_t>(std::clamp(d, -limit, limit));
}

// ROUND: half away from zero, after removing the noise of binary fractions (1.005 counts as 1.005).
Usual roundNumber(const Usual& n, int64_t decimals) {
  if (n.isInteger() && decimals >= 0) return n;
  decimals = std::clamp<int64_t>(decimals, -18, 18);
  const double x = n.asFloat();
  if (!std::isfinite(x)) return x;
  const double scale = std::pow(10.0, static_cast<double>(decimals));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", x * scale);
  const double r = std::round(std::strtod(buf, nullptr)) / scale;
  if (decimals <= 0 && std::fabs(r) < 9.2e18) return static_cast<int64_t>(r);
  return r;
}

class Evaluator {
 public:
  Evaluator(const ExprRecord& record, const std::string& text) : rec_(record), text_(text) {}

  // Evaluates n; the value is found at *out, which points either into the tree (literals) or at
  // scratch. False on a failure, with message() set.
  bool ref(const Node& n, Usual& scratch, const Usual*& out) {
    if (n.op == Op::Literal) {
      out = &n.value;
      return true;
    }
    out = &scratch;
    return eval(n, scratch);
  }

  bool eval(const Node& n, Usual& out) {
    switch (n.op) {
      case Op::Literal: out = n.value; return true;
      case Op::Field: out = rec_.fieldGet(n.fieldPos); return true;
      case Op::FieldByName: {
        const int pos = rec_.fieldPos(n.name);
        if (pos <= 0) return fail("unbekanntes Feld '" + n.name + "'");
        out = rec_.fieldGet(pos);
        return true;
      }
      case Op::Chain: return chain(n, out);
      case Op::Mul: case Op::Div: case Op::Mod: return arithmetic(n, out);
      case Op::Neg: case Op::Pos: {
        Usual s;
        const Usual* v;
        if (!ref(*n.kids[0], s, v)) return false;
        if (!v->isNumber()) return typeError(n);
        if (n.op == Op::Pos) out = *v;
        else if (v->isInteger() && v->asInteger() != std::numeric_limits<int64_t>::min()) out = -v->asInteger();
        else out = -v->asFloat();
        return true;
      }
      case Op::Not: {
        Usual s;
        const Usual* v;
        if (!ref(*n.kids[0], s, v)) return false;
        if (!v->isLogic()) return typeError(n);
        out = !v->asLogic();
        return true;
      }
      case Op::And: case Op::Or: {
        const bool shortCut = n.op == Op::Or;  // .or. stops at the first .T., .and. at the first .F.
        for (const auto& k : n.kids) {
          Usual s;
          const Usual* v;
          if (!ref(*k, s, v)) return false;
          if (!v->isLogic()) return typeError(n);
          if (v->asLogic() == shortCut) {
            out = shortCut;
            return true;
          }
        }
        out = !shortCut;
        return true;
      }
      case Op::Eq: case Op::ExactEq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
      case Op::Contains: return compare(n, out);
      case Op::Call: return call(n, out);
    }
    return fail("interner Fehler");
  }

  const std::string& message() const { return message_; }

 private:
  bool fail(std::string msg) {
    message_ = failurePrefix(text_) + msg;
    return false;
  }
  bool typeError(const Node& n) {
    return fail(n.op == Op::Call ? "Typfehler bei " + n.name + "()" : "Typfehler bei '" + n.name + "'");
  }
  bool typeError(char op) { return fail(std::string("Typfehler bei '") + op + "'"); }

  // A chain of + and - from left to right. While the running value is a string it is built in one
  // buffer (reserved from the length of the previous result), and fields are appended straight
  // from the record.
  bool chain(const Node& n, Usual& out) {
    std::string acc;
    bool text = false;
    Usual value;
    auto appendField = [&](const Node& k, char op) {
      if (k.op != Op::Field) return false;
      if (op == '+') return rec_.appendFieldText(k.fieldPos, acc);
      const size_t blanks = trailingBlanks(acc);
      const size_t kept = acc.size() - blanks;
      acc.resize(kept);
      if (rec_.appendFieldText(k.fieldPos, acc)) {
        acc.append(blanks, ' ');
        return true;
      }
      acc.append(blanks, ' ');
      return false;
    };

    const Node& first = *n.kids[0];
    if (first.op == Op::Field) {
      acc.reserve(n.sizeHint.load(std::memory_order_relaxed));
      text = rec_.appendFieldText(first.fieldPos, acc);
    }
    if (!text) {
      if (!eval(first, value)) return false;
      if (value.isString()) {
        acc.reserve(std::max(n.sizeHint.load(std::memory_order_relaxed), value.asString().size()));
        acc = value.asString();
        text = true;
      }
    }
    for (size_t i = 1; i < n.kids.size(); ++i) {
      const Node& k = *n.kids[i];
      const char op = n.chainOps[i - 1];
      if (text && appendField(k, op)) continue;
      Usual s;
      const Usual* r;
      if (!ref(k, s, r)) return false;
      if (text) {
        if (!r->isString()) return typeError(op);
        if (op == '+') acc += r->asString();
        else minusAppend(acc, r->asString());
        continue;
      }
      if (!combine(value, *r, op)) return false;
    }
    if (text) {
      if (acc.size() > n.sizeHint.load(std::memory_order_relaxed))
        n.sizeHint.store(acc.size(), std::memory_order_relaxed);
      out = std::move(acc);
    } else {
      out = std::move(value);
    }
    return true;
  }

  // value := value op r, for the kinds other than string on the left.
  bool combine(Usual& value, const Usual& r, char op) {
    if (value.isNumber() && r.isNumber()) {
      value = addNumbers(value, r, op == '-');
      return true;
    }
    if (value.isDate() && r.isNumber()) {
      value = value.asDate().addDays(op == '-' ? -dayCount(r) : dayCount(r));
      return true;
    }
    if (op == '+' && value.isNumber() && r.isDate()) {
      value = r.asDate().addDays(dayCount(value));
      return true;
    }
    if (op == '-' && value.isDate() && r.isDate()) {
      value = value.asDate().julian() - r.asDate().julian();
      return true;
    }
    return typeError(op);
  }

  bool arithmetic(const Node& n, Usual& out) {
    Usual sa, sb;
    const Usual *a, *b;
    if (!ref(*n.kids[0], sa, a) || !ref(*n.kids[1], sb, b)) return false;
    if (!a->isNumber() || !b->isNumber()) return typeError(n);
    const bool ints = a->isInteger() && b->isInteger();
    if (n.op == Op::Mul) {
      int64_t r;
      if (ints && !__builtin_mul_overflow(a->asInteger(), b->asInteger(), &r)) out = r;
      else out = a->asFloat() * b->asFloat();
      return true;
    }
    if (b->asFloat() == 0.0) return fail("Division durch Null");
    if (n.op == Op::Div) {
      out = a->asFloat() / b->asFloat();
      return true;
    }
    // % keeps the sign of the left side, as xBase does.
    if (ints && !(a->asInteger() == std::numeric_limits<int64_t>::min() && b->asInteger() == -1))
      out = a->asInteger() % b->asInteger();
    else
      out = std::fmod(a->asFloat(), b->asFloat());
    return true;
  }

  bool compare(const Node& n, Usual& out) {
    Usual sa, sb;
    const Usual *a, *b;
    if (!ref(*n.kids[0], sa, a) || !ref(*n.kids[1], sb, b)) return false;
    if (n.op == Op::Contains) {
      if (!a->isString() || !b->isString()) return typeError(n);
      out = !a->asString().empty() && b->asString().find(a->asString()) != std::string::npos;
      return true;
    }
    // Values of different kinds do not compare (numbers across integer and float do); nil equals
    // only nil.
    const bool comparable = (a->isNumber() && b->isNumber()) || a->type() == b->type();
    if (n.op == Op::Eq || n.op == Op::Ne || n.op == Op::ExactEq) {
      if (!comparable && !a->isNil() && !b->isNil()) return typeError(n);
      const bool eq = n.op == Op::ExactEq ? exactEquals(*a, *b) : defaultEquals(*a, *b);
      out = n.op == Op::Ne ? !eq : eq;
      return true;
    }
    const auto order = comparable ? compareUsual(*a, *b) : std::nullopt;
    if (!order) return typeError(n);
    switch (n.op) {
      case Op::Lt: out = *order < 0; break;
      case Op::Le: out = *order <= 0; break;
      case Op::Gt: out = *order > 0; break;
      default: out = *order >= 0; break;
    }
    return true;
  }

  // A whole number argument within the width limit.
  bool widthArg(const Node& n, const Usual& v, int64_t& w) {
    if (!v.isNumber()) return typeError(n);
    const double d = v.asFloat();
    if (!(d <= static_cast<double>(kMaxWidth))) return fail("Argument zu groß bei " + n.name + "()");
    w = v.isInteger() ? v.asInteger() : static_cast<int64_t>(std::max(d, -1.0 * kMaxWidth));
    return true;
  }

  // PADR and friends pad the text form of numbers and dates as well.
  bool padText(const Node& n, const Usual& v, std::string& s) {
    if (v.isString()) s = v.asString();
    else if (v.isNumber()) s = NTRIM(v);
    else if (v.isDate()) s = DTOC(v.asDate());
    else return typeError(n);
    return true;
  }

  bool call(const Node& n, Usual& out) {
    if (n.func == Func::Iif) {  // only the chosen branch is evaluated
      Usual s;
      const Usual* c;
      if (!ref(*n.kids[0], s, c)) return false;
      if (!c->isLogic()) return typeError(n);
      return eval(*n.kids[c->asLogic() ? 1 : 2], out);
    }
    std::array<Usual, kMaxArgs> scratch;
    std::array<const Usual*, kMaxArgs> a{};
    const size_t argc = n.kids.size();
    for (size_t i = 0; i < argc; ++i)
      if (!ref(*n.kids[i], scratch[i], a[i])) return false;
    auto isStr = [&](size_t i) { return a[i]->isString(); };
    auto isNum = [&](size_t i) { return a[i]->isNumber(); };
    auto optNum = [&](size_t i) { return i >= argc || a[i]->isNumber(); };
    int64_t w1 = -1, w2 = -1;
    switch (n.func) {
      case Func::Str:
      case Func::StrZero:
        if (!isNum(0)) return typeError(n);
        if (argc > 1 && !widthArg(n, *a[1], w1)) return false;
        if (argc > 2 && !widthArg(n, *a[2], w2)) return false;
        out = n.func == Func::Str ? STR(*a[0], static_cast<int>(w1), static_cast<int>(w2))
                                  : STRZERO(*a[0], static_cast<int>(w1), static_cast<int>(w2));
        return true;
      case Func::Dtos:
      case Func::Dtoc:
      case Func::Year:
      case Func::Month:
      case Func::Day: {
        if (!a[0]->isDate()) return typeError(n);
        const Date d = a[0]->asDate();
        if (n.func == Func::Dtos) out = DTOS(d);
        else if (n.func == Func::Dtoc) out = DTOC(d);
        else out = n.func == Func::Year ? d.year() : n.func == Func::Month ? d.month() : d.day();
        return true;
      }
      case Func::Stod:
      case Func::Ctod:
        if (!isStr(0)) return typeError(n);
        out = n.func == Func::Stod ? STOD(a[0]->asString()) : CTOD(a[0]->asString());
        return true;
      case Func::Date_: out = TODAY(); return true;
      case Func::Upper:
      case Func::Lower:
      case Func::AllTrim:
      case Func::LTrim:
      case Func::RTrim:
      case Func::Val:
      case Func::Len: {
        if (!isStr(0)) return typeError(n);
        const std::string& s = a[0]->asString();
        switch (n.func) {
          case Func::Upper: out = UPPER(s); break;
          case Func::Lower: out = LOWER(s); break;
          case Func::AllTrim: out = ALLTRIM(s); break;
          case Func::LTrim: out = LTRIM(s); break;
          case Func::RTrim: out = RTRIM(s); break;
          case Func::Val: out = VAL(s); break;
          default: out = static_cast<int64_t>(LEN(s)); break;
        }
        return true;
      }
      case Func::Substr: {
        if (!isStr(0) || !isNum(1) || !optNum(2)) return typeError(n);
        const int64_t start = a[1]->asInteger();
        if (argc > 2) {
          const int64_t count = a[2]->asInteger();
          out = count <= 0 ? std::string() : SUBSTR(a[0]->asString(), start, count);
        } else {
          out = SUBSTR(a[0]->asString(), start);
        }
        return true;
      }
      case Func::Left:
      case Func::Right: {
        if (!isStr(0) || !isNum(1)) return typeError(n);
        const int64_t count = std::max<int64_t>(a[1]->asInteger(), 0);
        out = n.func == Func::Left ? LEFT(a[0]->asString(), count) : RIGHT(a[0]->asString(), count);
        return true;
      }
      case Func::PadR:
      case Func::PadL:
      case Func::PadC: {
        std::string s;
        if (!padText(n, *a[0], s) || !widthArg(n, *a[1], w1)) return false;
        char fill = ' ';
        if (argc > 2) {
          if (!isStr(2)) return typeError(n);
          const std::string& f = a[2]->asString();
          if (!f.empty() && static_cast<unsigned char>(f[0]) >= 0x80) return typeError(n);
          if (!f.empty()) fill = f[0];
        }
        w1 = std::max<int64_t>(w1, 0);
        out = n.func == Func::PadR ? PADR(s, w1, fill) : n.func == Func::PadL ? PADL(s, w1, fill) : PADC(s, w1, fill);
        return true;
      }
      case Func::At:
        if (!isStr(0) || !isStr(1)) return typeError(n);
        out = AT(a[0]->asString(), a[1]->asString());
        return true;
      case Func::Empty: out = EMPTY(*a[0]); return true;
      case Func::Abs:
        if (!isNum(0)) return typeError(n);
        if (a[0]->isInteger() && a[0]->asInteger() != std::numeric_limits<int64_t>::min())
          out = a[0]->asInteger() < 0 ? -a[0]->asInteger() : a[0]->asInteger();
        else
          out = std::fabs(a[0]->asFloat());
        return true;
      case Func::Int: {
        if (!isNum(0)) return typeError(n);
        if (a[0]->isInteger()) {
          out = *a[0];
          return true;
        }
        const double t = std::trunc(a[0]->asFloat());
        if (std::fabs(t) < 9.2e18) out = static_cast<int64_t>(t);
        else out = t;
        return true;
      }
      case Func::Round:
        if (!isNum(0) || !isNum(1)) return typeError(n);
        out = roundNumber(*a[0], a[1]->asInteger());
        return true;
      case Func::RecNo: out = rec_.recNo(); return true;
      case Func::Deleted: out = rec_.deleted(); return true;
      case Func::Iif:
      case Func::None: break;
    }
    return fail("interner Fehler bei " + n.name + "()");
  }

  const ExprRecord& rec_;
  const std::string& text_;
  std::string message_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------

bool ExprRecord::appendFieldText(int pos, std::string& out) const {
  Usual v = fieldGet(pos);
  if (!v.isString()) return false;
  out += v.asString();
  return true;
}

int UsualRecord::addField(std::string name, Usual value) {
  names_.push_back(std::move(name));
  values_.push_back(std::move(value));
  return static_cast<int>(values_.size());
}

bool UsualRecord::setField(int pos, Usual value) {
  if (pos < 1 || pos > static_cast<int>(values_.size())) return false;
  values_[pos - 1] = std::move(value);
  return true;
}

int UsualRecord::fieldPos(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (equalsNoCase(names_[i], name)) return static_cast<int>(i + 1);
  return 0;
}

Usual UsualRecord::fieldGet(int pos) const {
  if (pos < 1 || pos > static_cast<int>(values_.size())) return Usual();
  return values_[pos - 1];
}

bool UsualRecord::appendFieldText(int pos, std::string& out) const {
  if (pos < 1 || pos > static_cast<int>(values_.size()) || !values_[pos - 1].isString()) return false;
  out += values_[pos - 1].asString();
  return true;
}

Expression::Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;
Expression::~Expression() = default;

Result<Expression> Expression::compile(std::string_view text, const ExprFields* fields) {
  std::vector<Token> tokens;
  Lexer lexer(text);
  if (!lexer.run(tokens)) return Status::error(failurePrefix(text) + lexer.error());
  Parser parser(std::move(tokens), fields);
  NodePtr root = parser.parse();
  if (!root) return Status::error(failurePrefix(text) + parser.error());
  Expression e;
  e.text_ = std::string(text);
  e.root_ = std::move(root);
  return e;
}

Result<Usual> Expression::evaluate(const ExprRecord& record) const {
  Evaluator ev(record, text_);
  Usual out;
  if (!root_) return Status::error(failurePrefix(text_) + "nicht übersetzt");
  if (!ev.eval(*root_, out)) return Status::error(ev.message());
  return out;
}

Result<bool> Expression::evaluateCondition(const ExprRecord& record) const {
  Result<Usual> v = evaluate(record);
  if (!v) return v.status();
  if (!v->isLogic()) return Status::error(failurePrefix(text_) + "kein logischer Wert");
  return v->asLogic();
}

const std::string& Expression::text() const { return text_; }

}  // namespace mv::platform
