// The report expression language: a lexer for report names (dots and umlauts inside, "$" at the end of
// function names), a recursive-descent parser into an immutable tree, and its evaluation over a scope.
// Its own lexer, not the index-key language's: that one reads ".and." and "$" as operators and names
// without dots, which would split "Sonstiges.Wappen". String functions go to the runtime's xBase ones.
#include "platform/report/report_expr.h"

#include <QHash>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/report/report_codes.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/runtime/strings.h"

namespace mv::platform::report {

namespace {

using Kind = ExprValue::Kind;

std::string u8(const QString& s) { return s.toStdString(); }
QString fromU8(const std::string& s) { return QString::fromStdString(s); }

QString numberText(double n) {
  if (!std::isfinite(n)) return QStringLiteral("***");
  if (n == std::floor(n) && std::fabs(n) < 1e15) return QString::number(static_cast<qint64>(n));
  QString t = QString::number(n, 'f', 10);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

QString rtfPlain(const QString& rtf) {
  const std::string bytes = u8(rtf);
  if (!isRtfText(bytes)) return rtf;
  return fromU8(readRtf(bytes).plainText("\n"));
}

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Text: return "Text";
    case Kind::Number: return "Zahl";
    case Kind::Date: return "Datum";
    case Kind::Logic: return "Wahrheitswert";
  }
  return "?";
}

// German month and weekday names for Date$ ("MMMM", "dddd").
const char* const kMonths[] = {"Januar", "Februar", "März",     "April",   "Mai",      "Juni",
                               "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const char* const kWeekdays[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};

// Formats d by a pattern of d, dd, dddd, M, MM, MMMM, yy, yyyy; text in '...' and other characters are
// copied. The empty date gives "".
QString formatDate(Date d, const QString& pattern) {
  if (d.isEmpty()) return QString();
  QString out;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('\'')) {
      const qsizetype end = pattern.indexOf(QLatin1Char('\''), i + 1);
      const qsizetype stop = end < 0 ? pattern.size() : end;
      out += pattern.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    qsizetype n = 1;
    while (i + n < pattern.size() && pattern[i + n] == c) ++n;
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (c == QLatin1Char('d')) {
      out += n >= 4 ? QString::fromUtf8(kWeekdays[(d.dayOfWeek() + 6) % 7]) : n >= 2 ? two(d.day()) : QString::number(d.day());
    } else if (c == QLatin1Char('M')) {
      out += n >= 4 ? QString::fromUtf8(kMonths[d.month() - 1]) : n >= 2 ? two(d.month()) : QString::number(d.month());
    } else if (c == QLatin1Char('y')) {
      out += n >= 4 ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) : two(d.year() % 100);
    } else {
      out += QString(n, c);
    }
    i += n;
  }
  return out;
}

}  // namespace

ExprValue ExprValue::ofDeclared(const Declared& entry) {
  switch (entry.type) {
    case kTypeNumber: {
      ExprValue v = ofNumber(VAL(u8(entry.value)).asFloat());
      v.text = entry.value.trimmed();
      return v;
    }
    case kTypeDate: return ofDate(dateFromDayNumber(entry.value));
    case kTypeLogic: return ofLogic(entry.value.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
    default: {
      ExprValue v = ofText(entry.value);
      v.rtf = entry.type == kTypeRtf || isRtfText(u8(entry.value));
      return v;
    }
  }
}

QString displayOf(const ExprValue& v) {
  switch (v.kind) {
    case Kind::Number: return v.text.isEmpty() ? numberText(v.number) : v.text;
    case Kind::Date: return v.date.isEmpty() ? QString() : fromU8(DTOC(v.date));
    case Kind::Logic: return v.logic ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case Kind::Text: return v.rtf ? rtfPlain(v.text) : v.text;
  }
  return QString();
}

const Declared* DeclarationScope::lookup(const QString& name) const {
  return data_ ? data_->findFieldOrVariable(name) : nullptr;
}

// ---- the tree

enum class Op { Literal, Name, Neg, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Call };

enum class Fn {
  Cond, DateS, StrS, NumS, Val, TrimS, LTrimS, RTrimS, UpperS, LowerS, LeftS, RightS, MidS, Len, Empty,
  Round, Int, Abs, Page, RtfToText, Today
};

struct ReportExpr::Node {
  Op op = Op::Literal;
  ExprValue literal;
  QString name;  // Name
  Fn fn = Fn::Cond;
  std::vector<std::shared_ptr<const Node>> kids;
};

namespace {

using NodePtr = std::shared_ptr<const ReportExpr::Node>;
using Node = ReportExpr::Node;

struct FnInfo {
  Fn fn;
  int minArgs, maxArgs;
};

const QHash<QString, FnInfo>& functions() {
  static const QHash<QString, FnInfo> table = {
      {QStringLiteral("cond"), {Fn::Cond, 2, 3}},     {QStringLiteral("date$"), {Fn::DateS, 1, 2}},
      {QStringLiteral("str$"), {Fn::StrS, 1, 3}},     {QStringLiteral("num$"), {Fn::NumS, 1, 2}},
      {QStringLiteral("val"), {Fn::Val, 1, 1}},       {QStringLiteral("trim$"), {Fn::TrimS, 1, 1}},
      {QStringLiteral("ltrim$"), {Fn::LTrimS, 1, 1}}, {QStringLiteral("rtrim$"), {Fn::RTrimS, 1, 1}},
      {QStringLiteral("upper$"), {Fn::UpperS, 1, 1}}, {QStringLiteral("lower$"), {Fn::LowerS, 1, 1}},
      {QStringLiteral("left$"), {Fn::LeftS, 2, 2}},   {QStringLiteral("right$"), {Fn::RightS, 2, 2}},
      {QStringLiteral("mid$"), {Fn::MidS, 2, 3}},     {QStringLiteral("len"), {Fn::Len, 1, 1}},
      {QStringLiteral("empty"), {Fn::Empty, 1, 1}},   {QStringLiteral("round"), {Fn::Round, 1, 2}},
      {QStringLiteral("int"), {Fn::Int, 1, 1}},       {QStringLiteral("abs"), {Fn::Abs, 1, 1}},
      {QStringLiteral("page"), {Fn::Page, 0, 0}},     {QStringLiteral("rtftotext"), {Fn::RtfToText, 1, 1}},
      {QStringLiteral("today"), {Fn::Today, 0, 0}},
  };
  return table;
}

enum class Tok { End, Number, String, Ident, LParen, RParen, Comma, Plus, Minus, Star, Slash, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Not };

struct Token {
  Tok kind = Tok::End;
  QString text;  // Ident, String
  double number = 0;
  qsizetype pos = 0;
};

bool nameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool namePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }

class Parser {
 public:
  explicit Parser(const QString& text) : s_(text) {}

  Result<NodePtr> parse(QStringList& names) {
    names_ = &names;
    if (!next()) return fail();
    NodePtr root = orExpr(0);
    if (!root) return fail();
    if (tok_.kind != Tok::End) {
      error_ = QStringLiteral("unerwartetes Zeichen an Stelle %1").arg(tok_.pos + 1);
      return fail();
    }
    return root;
  }

 private:
  Status fail() const {
    return Status::error(u8(QStringLiteral("Ausdruck \"%1\": %2.").arg(s_, error_)), 0, kProjectDamaged);
  }
  NodePtr error(const QString& why) {
    if (error_.isEmpty()) error_ = why;
    return nullptr;
  }

  bool next() {
    while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
    tok_ = Token{};
    tok_.pos = pos_;
    if (pos_ >= s_.size()) return true;
    const QChar c = s_[pos_];
    const auto two = [&](char second) { return pos_ + 1 < s_.size() && s_[pos_ + 1] == QLatin1Char(second); };
    if (c.isDigit() || (c == QLatin1Char('.') && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit())) {
      qsizetype end = pos_;
      while (end < s_.size() && (s_[end].isDigit() || s_[end] == QLatin1Char('.'))) ++end;
      bool ok = false;
      tok_.number = s_.mid(pos_, end - pos_).toDouble(&ok);
      if (!ok) { error_ = QStringLiteral("ungültige Zahl an Stelle %1").arg(pos_ + 1); return false; }
      tok_.kind = Tok::Number;
      pos_ = end;
      return true;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const qsizetype end = s_.indexOf(c, pos_ + 1);
      if (end < 0) { error_ = QStringLiteral("Text ohne schließendes Anführungszeichen"); return false; }
      tok_.kind = Tok::String;
      tok_.text = s_.mid(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      return true;
    }
    if (nameStart(c)) {
      qsizetype end = pos_;
      while (end < s_.size() && namePart(s_[end])) ++end;
      if (end < s_.size() && s_[end] == QLatin1Char('$')) ++end;
      tok_.text = s_.mid(pos_, end - pos_);
      pos_ = end;
      const QString low = tok_.text.toLower();
      tok_.kind = low == QLatin1String("and") ? Tok::And
                  : low == QLatin1String("or") ? Tok::Or
                  : low == QLatin1String("not") ? Tok::Not
                                                : Tok::Ident;
      if (tok_.text.endsWith(QLatin1Char('.'))) {
        error_ = QStringLiteral("Name \"%1\" endet mit einem Punkt").arg(tok_.text);
        return false;
      }
      return true;
    }
    struct Sym { const char* text; Tok kind; };
    static const Sym syms[] = {{"<>", Tok::Ne}, {"!=", Tok::Ne}, {"<=", Tok::Le}, {">=", Tok::Ge}, {"&&", Tok::And},
                               {"||", Tok::Or}, {"==", Tok::Eq}, {"(", Tok::LParen}, {")", Tok::RParen},
                               {",", Tok::Comma}, {"+", Tok::Plus}, {"-", Tok::Minus}, {"*", Tok::Star},
                               {"/", Tok::Slash}, {"=", Tok::Eq}, {"<", Tok::Lt}, {">", Tok::Gt}, {"!", Tok::Not}};
    for (const Sym& sym : syms) {
      const bool isTwo = sym.text[1] != 0;
      if (c == QLatin1Char(sym.text[0]) && (!isTwo || two(sym.text[1]))) {
        tok_.kind = sym.kind;
        pos_ += isTwo ? 2 : 1;
        return true;
      }
    }
    error_ = QStringLiteral("unbekanntes Zeichen \"%1\" an Stelle %2").arg(c).arg(pos_ + 1);
    return false;
  }

  static NodePtr make(Op op, std::vector<NodePtr> kids) {
    auto n = std::make_shared<Node>();
    n->op = op;
    n->kids = std::move(kids);
    return n;
  }

  // Binary levels, loosest first.
  NodePtr orExpr(int depth) { return binary(depth, 0); }

  NodePtr binary(int depth, int level) {
    if (depth > kMaxExprDepth) return error(QStringLiteral("zu tief geschachtelt"));
    if (level == 4) return unary(depth);
    if (level == 2 && tok_.kind == Tok::Not) {  // not binds looser than a comparison: not a = b
      if (!next()) return nullptr;
      NodePtr operand = binary(depth + 1, 2);
      return operand ? make(Op::Not, {operand}) : nullptr;
    }
    NodePtr left = binary(depth, level + 1);
    while (left) {
      Op op;
      const Tok k = tok_.kind;
      if (level == 0 && k == Tok::Or) op = Op::Or;
      else if (level == 1 && k == Tok::And) op = Op::And;
      else if (level == 2 && (k == Tok::Eq || k == Tok::Ne || k == Tok::Lt || k == Tok::Le || k == Tok::Gt || k == Tok::Ge))
        op = k == Tok::Eq ? Op::Eq : k == Tok::Ne ? Op::Ne : k == Tok::Lt ? Op::Lt : k == Tok::Le ? Op::Le : k == Tok::Gt ? Op::Gt : Op::Ge;
      else if (level == 3 && (k == Tok::Plus || k == Tok::Minus)) op = k == Tok::Plus ? Op::Add : Op::Sub;
      else break;
      if (!next()) return nullptr;
      // * and / bind tighter than + and -: level 3 parses its operands through the product level.
      NodePtr right = binary(depth, level + 1);
      if (!right) return nullptr;
      left = make(op, {left, right});
      if (level == 2) break;  // comparisons do not chain
    }
    return left;
  }

  NodePtr unary(int depth) {
    if (depth > kMaxExprDepth) return error(QStringLiteral("zu tief geschachtelt"));
    NodePtr left = prefix(depth);
    while (left && (tok_.kind == Tok::Star || tok_.kind == Tok::Slash)) {
      const Op op = tok_.kind == Tok::Star ? Op::Mul : Op::Div;
      if (!next()) return nullptr;
      NodePtr right = prefix(depth);
      if (!right) return nullptr;
      left = make(op, {left, right});
    }
    return left;
  }

  NodePtr prefix(int depth) {
    if (depth > kMaxExprDepth) return error(QStringLiteral("zu tief geschachtelt"));
    if (tok_.kind == Tok::Minus) {
      if (!next()) return nullptr;
      NodePtr operand = prefix(depth + 1);
      return operand ? make(Op::Neg, {operand}) : nullptr;
    }
    return primary(depth);
  }

  NodePtr primary(int depth) {
    const Token t = tok_;
    switch (t.kind) {
      case Tok::Number:
      case Tok::String: {
        auto n = std::make_shared<Node>();
        n->literal = t.kind == Tok::Number ? ExprValue::ofNumber(t.number) : ExprValue::ofText(t.text);
        return next() ? n : nullptr;
      }
      case Tok::LParen: {
        if (!next()) return nullptr;
        NodePtr inner = binary(depth + 1, 0);
        if (!inner) return nullptr;
        if (tok_.kind != Tok::RParen) return error(QStringLiteral("\")\" fehlt an Stelle %1").arg(tok_.pos + 1));
        return next() ? inner : nullptr;
      }
      case Tok::Ident: {
        if (!next()) return nullptr;
        if (tok_.kind == Tok::LParen) return call(t, depth);
        const QString low = t.text.toLower();
        auto n = std::make_shared<Node>();
        if (low == QLatin1String("true") || low == QLatin1String("false")) {
          n->literal = ExprValue::ofLogic(low == QLatin1String("true"));
          return n;
        }
        if (t.text.endsWith(QLatin1Char('$'))) return error(QStringLiteral("\"%1\" ohne Klammern").arg(t.text));
        n->op = Op::Name;
        n->name = t.text;
        bool known = false;
        for (const QString& seen : *names_) known = known || seen.compare(t.text, Qt::CaseInsensitive) == 0;
        if (!known) names_->append(t.text);
        return n;
      }
      case Tok::End: return error(QStringLiteral("unvollständig"));
      default: return error(QStringLiteral("unerwartetes Zeichen an Stelle %1").arg(t.pos + 1));
    }
  }

  NodePtr call(const Token& name, int depth) {
    const auto it = functions().constFind(name.text.toLower());
    if (it == functions().constEnd()) return error(QStringLiteral("unbekannte Funktion \"%1\"").arg(name.text));
    if (!next()) return nullptr;  // past "("
    std::vector<NodePtr> args;
    if (tok_.kind != Tok::RParen) {
      for (;;) {
        NodePtr a = binary(depth + 1, 0);
        if (!a) return nullptr;
        args.push_back(a);
        if (tok_.kind == Tok::Comma) {
          if (!next()) return nullptr;
          continue;
        }
        break;
      }
    }
    if (tok_.kind != Tok::RParen) return error(QStringLiteral("\")\" fehlt an Stelle %1").arg(tok_.pos + 1));
    if (!next()) return nullptr;
    const int count = static_cast<int>(args.size());
    if (count < it->minArgs || count > it->maxArgs) {
      return error(QStringLiteral("falsche Zahl von Argumenten für %1").arg(name.text));
    }
    auto n = std::make_shared<Node>();
    n->op = Op::Call;
    n->fn = it->fn;
    n->kids = std::move(args);
    return n;
  }

  const QString& s_;
  qsizetype pos_ = 0;
  Token tok_;
  QString error_;
  QStringList* names_ = nullptr;
};

// ---- evaluation

class Evaluator {
 public:
  Evaluator(const QString& text, const ExprScope& scope) : text_(text), scope_(scope) {}

  Result<ExprValue> eval(const Node& n) {
    switch (n.op) {
      case Op::Literal: return n.literal;
      case Op::Name: {
        const Declared* d = scope_.lookup(n.name);
        if (!d) return missing(n.name);
        return ExprValue::ofDeclared(*d);
      }
      case Op::Neg: {
        Result<double> v = number(*n.kids[0], "-");
        if (!v) return v.status();
        return ExprValue::ofNumber(-v.value());
      }
      case Op::Not: {
        Result<bool> v = logic(*n.kids[0], "not");
        if (!v) return v.status();
        return ExprValue::ofLogic(!v.value());
      }
      case Op::And:
      case Op::Or: {
        const bool isAnd = n.op == Op::And;
        Result<bool> a = logic(*n.kids[0], isAnd ? "and" : "or");
        if (!a) return a.status();
        if (a.value() != isAnd) return ExprValue::ofLogic(a.value());
        Result<bool> b = logic(*n.kids[1], isAnd ? "and" : "or");
        if (!b) return b.status();
        return ExprValue::ofLogic(b.value());
      }
      case Op::Add: return add(n);
      case Op::Sub:
      case Op::Mul:
      case Op::Div: return arithmetic(n);
      case Op::Eq:
      case Op::Ne:
      case Op::Lt:
      case Op::Le:
      case Op::Gt:
      case Op::Ge: return compare(n);
      case Op::Call: return call(n);
    }
    return fault(QStringLiteral("unbekannte Operation"));
  }

 private:
  Status missing(const QString& name) const {
    return Status::error(u8(QStringLiteral("Ausdruck \"%1\": der Name \"%2\" ist nicht deklariert.").arg(text_, name)),
                         0, kProjectMismatch);
  }
  Status fault(const QString& why) const {
    return Status::error(u8(QStringLiteral("Ausdruck \"%1\": %2.").arg(text_, why)), 0, kGeneralFault);
  }
  Status wrongKind(const char* op, Kind got) const {
    return fault(QStringLiteral("%1 verlangt einen anderen Wert, nicht %2").arg(QString::fromUtf8(op), QString::fromUtf8(kindName(got))));
  }

  Result<double> number(const Node& n, const char* op) {
    Result<ExprValue> v = eval(n);
    if (!v) return v.status();
    if (v->kind != Kind::Number) return wrongKind(op, v->kind);
    return v->number;
  }
  Result<bool> logic(const Node& n, const char* op) {
    Result<ExprValue> v = eval(n);
    if (!v) return v.status();
    if (v->kind != Kind::Logic) return wrongKind(op, v->kind);
    return v->logic;
  }
  Result<QString> text(const Node& n, const char* op) {
    Result<ExprValue> v = eval(n);
    if (!v) return v.status();
    if (v->kind != Kind::Text) return wrongKind(op, v->kind);
    return v->rtf ? rtfPlain(v->text) : v->text;
  }
  Result<int64_t> whole(const Node& n, const char* op) {
    Result<double> v = number(n, op);
    if (!v) return v.status();
    const double d = v.value();
    if (!std::isfinite(d)) return fault(QStringLiteral("%1: Zahl außerhalb des Bereichs").arg(QString::fromUtf8(op)));
    return static_cast<int64_t>(std::clamp(std::trunc(d), -double(kMaxStringChars), double(kMaxStringChars)));
  }
  Result<ExprValue> checked(double d) const {
    if (!std::isfinite(d)) return fault(QStringLiteral("Zahl außerhalb des Bereichs"));
    return ExprValue::ofNumber(d);
  }

  Result<ExprValue> add(const Node& n) {
    Result<ExprValue> a = eval(*n.kids[0]);
    if (!a) return a;
    Result<ExprValue> b = eval(*n.kids[1]);
    if (!b) return b;
    if (a->kind == Kind::Number && b->kind == Kind::Number) return checked(a->number + b->number);
    if (a->kind == Kind::Date && b->kind == Kind::Number && !a->date.isEmpty()) {
      return ExprValue::ofDate(a->date.addDays(static_cast<int64_t>(std::clamp(b->number, -4e6, 4e6))));
    }
    if (a->kind == Kind::Text || b->kind == Kind::Text) {
      QString joined = displayOf(a.value()) + displayOf(b.value());
      if (joined.size() > kMaxStringChars) joined.truncate(kMaxStringChars);
      return ExprValue::ofText(joined);
    }
    return wrongKind("+", a->kind == Kind::Number ? b->kind : a->kind);
  }

  Result<ExprValue> arithmetic(const Node& n) {
    const char* op = n.op == Op::Sub ? "-" : n.op == Op::Mul ? "*" : "/";
    if (n.op == Op::Sub) {  // date - date gives days, date - number a date
      Result<ExprValue> a = eval(*n.kids[0]);
      if (!a) return a;
      if (a->kind == Kind::Date) {
        Result<ExprValue> b = eval(*n.kids[1]);
        if (!b) return b;
        if (b->kind == Kind::Date && !a->date.isEmpty() && !b->date.isEmpty()) {
          return ExprValue::ofNumber(double(a->date.julian() - b->date.julian()));
        }
        if (b->kind == Kind::Number && !a->date.isEmpty()) {
          return ExprValue::ofDate(a->date.addDays(-static_cast<int64_t>(std::clamp(b->number, -4e6, 4e6))));
        }
        return wrongKind(op, Kind::Date);
      }
      if (a->kind != Kind::Number) return wrongKind(op, a->kind);
      Result<double> b = number(*n.kids[1], op);
      if (!b) return b.status();
      return checked(a->number - b.value());
    }
    Result<double> a = number(*n.kids[0], op);
    if (!a) return a.status();
    Result<double> b = number(*n.kids[1], op);
    if (!b) return b.status();
    if (n.op == Op::Mul) return checked(a.value() * b.value());
    if (b.value() == 0) return fault(QStringLiteral("Division durch null"));
    return checked(a.value() / b.value());
  }

  Result<ExprValue> compare(const Node& n) {
    Result<ExprValue> a = eval(*n.kids[0]);
    if (!a) return a;
    Result<ExprValue> b = eval(*n.kids[1]);
    if (!b) return b;
    if (a->kind != b->kind) {
      return fault(QStringLiteral("Vergleich von %1 und %2").arg(QString::fromUtf8(kindName(a->kind)), QString::fromUtf8(kindName(b->kind))));
    }
    int c = 0;
    switch (a->kind) {
      case Kind::Number: c = a->number < b->number ? -1 : a->number > b->number ? 1 : 0; break;
      case Kind::Date: c = a->date < b->date ? -1 : a->date > b->date ? 1 : 0; break;
      case Kind::Logic: c = int(a->logic) - int(b->logic); break;
      case Kind::Text: c = QString::compare(displayOf(a.value()), displayOf(b.value())); break;
    }
    if (a->kind == Kind::Logic && n.op != Op::Eq && n.op != Op::Ne) return wrongKind("<", Kind::Logic);
    bool r = false;
    switch (n.op) {
      case Op::Eq: r = c == 0; break;
      case Op::Ne: r = c != 0; break;
      case Op::Lt: r = c < 0; break;
      case Op::Le: r = c <= 0; break;
      case Op::Gt: r = c > 0; break;
      default: r = c >= 0; break;
    }
    return ExprValue::ofLogic(r);
  }

  Result<ExprValue> textResult(const Node& n, const char* op, const std::function<std::string(const std::string&)>& f) {
    Result<QString> s = text(*n.kids[0], op);
    if (!s) return s.status();
    return ExprValue::ofText(fromU8(f(u8(s.value()))));
  }

  Result<ExprValue> call(const Node& n) {
    const auto& k = n.kids;
    switch (n.fn) {
      case Fn::Cond: {
        Result<bool> c = logic(*k[0], "Cond");
        if (!c) return c.status();
        if (c.value()) return eval(*k[1]);
        return k.size() > 2 ? eval(*k[2]) : Result<ExprValue>(ExprValue::ofText(QString()));
      }
      case Fn::DateS: {
        Result<ExprValue> d = eval(*k[0]);
        if (!d) return d;
        if (d->kind != Kind::Date) return wrongKind("Date$", d->kind);
        QString pattern = QStringLiteral("dd.MM.yyyy");
        if (k.size() > 1) {
          Result<QString> p = text(*k[1], "Date$");
          if (!p) return p.status();
          pattern = p.value().left(256);
        }
        return ExprValue::ofText(formatDate(d->date, pattern));
      }
      case Fn::StrS: {
        Result<double> v = number(*k[0], "Str$");
        if (!v) return v.status();
        int64_t width = 0, decimals = 0;
        if (k.size() > 1) {
          Result<int64_t> w = whole(*k[1], "Str$");
          if (!w) return w.status();
          width = std::clamp<int64_t>(w.value(), 0, 255);
        }
        if (k.size() > 2) {
          Result<int64_t> d = whole(*k[2], "Str$");
          if (!d) return d.status();
          decimals = std::clamp<int64_t>(d.value(), 0, 20);
        }
        if (!std::isfinite(v.value())) return fault(QStringLiteral("Str$: Zahl außerhalb des Bereichs"));
        if (width == 0) return ExprValue::ofText(fromU8(ALLTRIM(STR(v.value(), 255, int(decimals)))));
        return ExprValue::ofText(fromU8(STR(v.value(), int(width), int(decimals))));
      }
      case Fn::NumS: {
        Result<double> v = number(*k[0], "Num$");
        if (!v) return v.status();
        int64_t decimals = 0;
        if (k.size() > 1) {
          Result<int64_t> d = whole(*k[1], "Num$");
          if (!d) return d.status();
          decimals = std::clamp<int64_t>(d.value(), 0, 20);
        }
        if (!std::isfinite(v.value())) return fault(QStringLiteral("Num$: Zahl außerhalb des Bereichs"));
        QString t = fromU8(ALLTRIM(STR(v.value(), 255, int(decimals))));
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        return ExprValue::ofText(t);
      }
      case Fn::Val: {
        Result<QString> s = text(*k[0], "Val");
        if (!s) return s.status();
        return ExprValue::ofNumber(VAL(u8(s.value())).asFloat());
      }
      case Fn::TrimS: return textResult(n, "Trim$", [](const std::string& s) { return ALLTRIM(s); });
      case Fn::LTrimS: return textResult(n, "LTrim$", [](const std::string& s) { return LTRIM(s); });
      case Fn::RTrimS: return textResult(n, "RTrim$", [](const std::string& s) { return RTRIM(s); });
      case Fn::UpperS: return textResult(n, "Upper$", [](const std::string& s) { return UPPER(s); });
      case Fn::LowerS: return textResult(n, "Lower$", [](const std::string& s) { return LOWER(s); });
      case Fn::LeftS:
      case Fn::RightS:
      case Fn::MidS: {
        const char* op = n.fn == Fn::LeftS ? "Left$" : n.fn == Fn::RightS ? "Right$" : "Mid$";
        Result<QString> s = text(*k[0], op);
        if (!s) return s.status();
        Result<int64_t> a = whole(*k[1], op);
        if (!a) return a.status();
        const std::string str = u8(s.value());
        if (n.fn == Fn::LeftS) return ExprValue::ofText(fromU8(LEFT(str, a.value())));
        if (n.fn == Fn::RightS) return ExprValue::ofText(fromU8(RIGHT(str, a.value())));
        int64_t count = -1;
        if (k.size() > 2) {
          Result<int64_t> c = whole(*k[2], op);
          if (!c) return c.status();
          count = std::max<int64_t>(0, c.value());
        }
        if (a.value() < 1) return ExprValue::ofText(QString());
        return ExprValue::ofText(fromU8(SUBSTR(str, a.value(), count)));
      }
      case Fn::Len: {
        Result<QString> s = text(*k[0], "Len");
        if (!s) return s.status();
        return ExprValue::ofNumber(double(LEN(u8(s.value()))));
      }
      case Fn::Empty: {
        Result<ExprValue> v = eval(*k[0]);
        if (!v) return v;
        switch (v->kind) {
          case Kind::Text: return ExprValue::ofLogic(displayOf(v.value()).trimmed().isEmpty());
          case Kind::Number: return ExprValue::ofLogic(v->number == 0);
          case Kind::Date: return ExprValue::ofLogic(v->date.isEmpty());
          case Kind::Logic: return ExprValue::ofLogic(!v->logic);
        }
        return ExprValue::ofLogic(true);
      }
      case Fn::Round: {
        Result<double> v = number(*k[0], "Round");
        if (!v) return v.status();
        int64_t decimals = 0;
        if (k.size() > 1) {
          Result<int64_t> d = whole(*k[1], "Round");
          if (!d) return d.status();
          decimals = std::clamp<int64_t>(d.value(), -15, 15);
        }
        return checked(ROUND(Usual(v.value()), int(decimals)).asFloat());
      }
      case Fn::Int:
      case Fn::Abs: {
        Result<double> v = number(*k[0], n.fn == Fn::Int ? "Int" : "Abs");
        if (!v) return v.status();
        return checked(n.fn == Fn::Int ? std::trunc(v.value()) : std::fabs(v.value()));
      }
      case Fn::Page: return ExprValue::ofNumber(scope_.page());
      case Fn::RtfToText: {
        Result<QString> s = text(*k[0], "RtfToText");
        if (!s) return s.status();
        return ExprValue::ofText(s.value());  // text() already gives the plain text of rich text
      }
      case Fn::Today: return ExprValue::ofDate(TODAY());
    }
    return fault(QStringLiteral("unbekannte Funktion"));
  }

  const QString& text_;
  const ExprScope& scope_;
};

}  // namespace

Result<ReportExpr> ReportExpr::compile(const QString& source) {
  ReportExpr e;
  e.text_ = source.trimmed();
  if (e.text_.size() > kMaxExprChars) {
    return Status::error(u8(QStringLiteral("Ausdruck \"%1…\": länger als %2 Zeichen.").arg(e.text_.left(40)).arg(kMaxExprChars)),
                         0, kProjectDamaged);
  }
  Parser parser(e.text_);
  Result<NodePtr> root = parser.parse(e.names_);
  if (!root) return root.status();
  e.root_ = root.value();
  return e;
}

Result<ExprValue> ReportExpr::evaluate(const ExprScope& scope) const {
  if (!root_) return Status::error("Ausdruck ohne Inhalt.", 0, kGeneralFault);
  return Evaluator(text_, scope).eval(*root_);
}

Result<bool> ReportExpr::condition(const ExprScope& scope) const {
  Result<ExprValue> v = evaluate(scope);
  if (!v) return v.status();
  if (v->kind != Kind::Logic) {
    return Status::error(u8(QStringLiteral("Ausdruck \"%1\": ergibt keinen Wahrheitswert.").arg(text_)), 0, kGeneralFault);
  }
  return v->logic;
}

Status ReportExpr::bind(const ExprScope& scope) const {
  for (const QString& name : names_) {
    if (!scope.lookup(name)) {
      return Status::error(u8(QStringLiteral("Ausdruck \"%1\": der Name \"%2\" ist nicht deklariert.").arg(text_, name)),
                           0, kProjectMismatch);
    }
  }
  return Status::ok();
}

Result<TextTemplate> TextTemplate::compile(const QString& text) {
  TextTemplate t;
  t.source_ = text;
  qsizetype pos = 0;
  for (;;) {
    const qsizetype open = text.indexOf(QLatin1String("{{"), pos);
    if (open < 0) break;
    const qsizetype close = text.indexOf(QLatin1String("}}"), open + 2);
    if (close < 0) {
      return Status::error(u8(QStringLiteral("Text \"%1\": \"{{\" ohne \"}}\".").arg(text.left(80))), 0, kProjectDamaged);
    }
    Result<ReportExpr> e = ReportExpr::compile(text.mid(open + 2, close - open - 2));
    if (!e) return e.status();
    t.literals_.push_back(text.mid(pos, open - pos));
    t.exprs_.push_back(std::move(e.value()));
    pos = close + 2;
  }
  t.literals_.push_back(text.mid(pos));
  return t;
}

Result<QString> TextTemplate::evaluate(const ExprScope& scope) const {
  QString out = literals_[0];
  for (size_t i = 0; i < exprs_.size(); ++i) {
    Result<ExprValue> v = exprs_[i].evaluate(scope);
    if (!v) return v.status();
    out += displayOf(v.value());
    out += literals_[i + 1];
    if (out.size() > kMaxStringChars) out.truncate(kMaxStringChars);
  }
  return out;
}

Status TextTemplate::bind(const ExprScope& scope) const {
  for (const ReportExpr& e : exprs_) {
    Status s = e.bind(scope);
    if (!s) return s;
  }
  return Status::ok();
}

}  // namespace mv::platform::report
