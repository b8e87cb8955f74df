// Expression language: values of the constructs, the blank-less texts the tables build, precedence,
// type errors and malformed texts.
#include "platform/runtime/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace mv::platform;

namespace {

// The pupil-like record the cases run against.
UsualRecord pupil() {
  // Positions follow the order of these calls, starting at 1, and a later test replaces ZUNAME_S
  // as field 2, so new fields belong at the end. The trailing blanks are part of the values: the
  // expected keys and the '=' and '==' cases depend on them.
  UsualRecord r;
  r.addField("ID_KLASSE", 12);
  r.addField("ZUNAME_S", "Meier     ");
  r.addField("VORNAME_S", "Anna      ");
  r.addField("GESCHLECHT", "w");
  r.addField("STUFE", 5);
  r.addField("ID_BILD", 590);
  r.addField("AKTUELL", true);
  r.addField("VON", 3);
  r.addField("BIS", 7);
  r.addField("J_ZEUGNIS", true);
  r.addField("Z_DATUM", CTOD("11.12.1998"));
  r.addField("LEERDATUM", Date());
  r.addField("PREIS", 2.5);
  r.addField("NOTENTYP", "Infonoten  ");
  r.addField("BEREICHNR", "03");
  r.addField("NOTE", "2");
  r.addField("KURZ", "Dä");
  r.addField("TEXTE", "01 02 Er arbeitet gut.");
  r.addField("SCHULART", "1");
  r.setRecNo(7);
  return r;
}

// Marks integers and floats, so that a mismatch such as 2 against 2.0 can be told from the failure
// message.
std::string show(const Usual& u) {
  switch (u.type()) {
    case UsualType::String: return "\"" + u.asString() + "\"";
    case UsualType::Integer: return std::to_string(u.asInteger()) + " (int)";
    case UsualType::Float: return std::to_string(u.asFloat()) + " (float)";
    case UsualType::Date: return "date " + DTOC(u.asDate());
    case UsualType::Logic: return u.asLogic() ? ".T." : ".F.";
    default: return VALTYPE(u);
  }
}

// Same kind (integer and float told apart) and same value.
bool same(const Usual& a, const Usual& b) {
  // The kind is compared first because '=' in the language treats 3 and 3.0 as equal, and a wrong
  // result kind would otherwise pass.
  if (a.type() != b.type()) return false;
  // The tolerance is absolute: it absorbs rounding in small results such as 2.35, while a value
  // like 1e20 has to match exactly.
  if (a.isFloat()) return std::abs(a.asFloat() - b.asFloat()) < 1e-9;
  return exactEquals(a, b);
}

struct ValueCase {
  const char* text;
  Usual expected;
};

// Every case is compiled with the record's fields (positions resolved once) and without (names
// resolved on each evaluation); both must give the same value.
void expectValues(const std::vector<ValueCase>& cases) {
  const UsualRecord rec = pupil();
  for (const auto& c : cases) {
    // The casts give both list entries the same pointer type, which the deduced initializer list
    // needs.
    for (const ExprFields* fields : {static_cast<const ExprFields*>(&rec), static_cast<const ExprFields*>(nullptr)}) {
      auto e = Expression::compile(c.text, fields);
      // A failed ASSERT leaves just this helper: the remaining cases of the table are skipped, but
      // the calling test goes on.
      ASSERT_TRUE(e) << c.text << ": " << e.status().message();
      auto v = e->evaluate(rec);
      ASSERT_TRUE(v) << c.text << ": " << v.status().message();
      EXPECT_TRUE(same(*v, c.expected)) << c.text << " gave " << show(*v) << ", expected " << show(c.expected);
    }
  }
}

TEST(Expression, KeysOfTheTables) {
  // These keys are made of fixed-width columns: str(ID_Klasse,8,0) sets 12 right-aligned behind
  // six blanks, and the name fields keep their padding. Function and field names match in any
  // case, and blanks between the parts change nothing.
  expectValues({
      {"str(ID_Klasse,8,0)+zuname_s+vorname_s", "      12Meier     Anna      "},
      {"Str( ID_KLASSE  ,8 , 0 ) + ZUNAME_S + VORNAME_S", "      12Meier     Anna      "},
      {"Str( Id_Klasse ,8 , 0 ) +GESCHLECHT + ZUNAME_S + VORNAME_S", "      12wMeier     Anna      "},
      {"str(ID_Klasse,8,0)+geschlecht+zuname_s+vorname_s", "      12wMeier     Anna      "},
      {"str(stufe,2,0)+ZUNAME_S", " 5Meier     "},
      {"dtos(Z_DATUM)", "19981211"},
      {"dtos(LEERDATUM)", "        "},
      {"Upper(KURZ)", "DÄ"},
      {"SUBSTR(TEXTE,1,5)", "01 02"},
      {"ID_BILD + STUFE+ VON", 598},
      {"Schulart+\"J\"", "1J"},
      {"schulart+'H'", "1H"},
      {"str(ID_BILD,8,0) + GESCHLECHT+str(STUFE,2,0)+str(VON,2,0)", "     590w 5 3"},
      {"NOTENTYP + str(von,2,0)", "Infonoten   3"},
      {"zuname_s", "Meier     "},
  });
}

TEST(Expression, FilterTextsWithoutBlanks) {
  // The point in "590.and." belongs to the operator and not to the number, and ".T..and." has to
  // split into two words. Notentyp='I' holds for "Infonoten" because '=' compares just as far as
  // the right text reaches. The prefixes Server:, FIELD-> and _field-> lead to the same record as
  // a bare name.
  expectValues({
      {"ID_Bild=590.and. Stufe=5", true},
      {"ID_Bild=590.and. Stufe=3", false},
      {"Aktuell=.T..and. Von<=5.and. Bis>=5", true},
      {"ID_bild=590.and. Aktuell=.T..and. Von<=2.and. Bis>=2", false},
      {".T.=.T.", true},
      {".t.=.t.", true},
      {"ID_Klasse=12", true},
      {"Notentyp='I'", true},
      {"Notentyp='G'", false},
      {"geschlecht='w'", true},
      {"geschlecht='m'", false},
      {"J_Zeugnis=.T.", true},
      {"J_ZEUGNIS=.F.", false},
      {"ID_Bild==590", true},
      {"Server:NOTE='2'", true},
      {"STUFE=12.or.NOTE='2'", true},
      {"val(Server:BereichNR)%2=0", false},
      {"val(Server:BereichNR)%2<>0", true},
      {"Notentyp='I'.and.NOTE='2'", true},
      {"recno()>1", true},
      {"FIELD->Stufe=5", true},
      {"_field->stufe", 5},
      {"ID_Bild=590 .and. (VON=1 .or. VON=3)", true},
      {"ID_Bild=590 .and. VON<>1 .and. VON<>4", true},
  });
}

TEST(Expression, LiteralsAndArithmetic) {
  // Division gives a float even when it comes out even (6/3 is 2.0), and an integer sum beyond 64
  // bits continues as a float. '-' on strings moves the trailing blanks of the left side to the
  // end: "Meier" and "Anna" join, followed by 5 + 6 blanks, so the length stays 20. Date minus
  // date gives an integer number of days.
  expectValues({
      {"590", 590},
      {"2.5", 2.5},
      {".5", 0.5},
      {"'a b'", "a b"},
      {"\"it's\"", "it's"},
      {"''", ""},
      {".T.", true},
      {".f.", false},
      {".y.", true},
      {".N.", false},
      {"1+2", 3},
      {"1+2.5", 3.5},
      {"PREIS+1", 3.5},
      {"7-10", -3},
      {"2*3", 6},
      {"2*1.5", 3.0},
      {"7/2", 3.5},
      {"6/3", 2.0},
      {"7%3", 1},
      {"-7%3", -1},
      {"7.5%2", 1.5},
      {"-STUFE", -5},
      {"- -2", 2},
      {"+STUFE", 5},
      {"9223372036854775807+1", 9223372036854775808.0},
      {"99999999999999999999", 1e20},
      {"Z_DATUM+1", CTOD("12.12.1998")},
      {"1+Z_DATUM", CTOD("12.12.1998")},
      {"Z_DATUM-11", CTOD("30.11.1998")},
      {"Z_DATUM-ctod('01.12.1998')", 10},
      {"LEERDATUM+1", Date()},
      {"'ab '+'c'", "ab c"},
      {"'ab  '-'cd'", "abcd  "},
      {"zuname_s-vorname_s", "MeierAnna           "},
      {"zuname_s-'!'+'?'", "Meier!     ?"},
      {"'x'+zuname_s-vorname_s", "xMeierAnna           "},
  });
}

TEST(Expression, Comparisons) {
  // '=' is not symmetric for strings: 'Meier'='Mei' holds, the reverse does not, and an empty
  // right side matches any of the texts here. '<>', '!=' and '#' are the negation of '='. '=='
  // compares the full text including blanks, but still takes 3 and 3.0 as equal. The empty string
  // counts as contained in nothing.
  expectValues({
      {"'Meier'='Mei'", true},
      {"'Mei'='Meier'", false},
      {"'Meier'=''", true},
      {"'Meier'=='Mei'", false},
      {"'Mei'=='Mei'", true},
      {"zuname_s='Meier'", true},
      {"zuname_s=='Meier'", false},
      {"zuname_s=='Meier     '", true},
      {"'Meier'<>'Mei'", false},
      {"'Meier'!='Mei'", false},
      {"'Meier'#'X'", true},
      {"'Mei'<>'Meier'", true},
      {"3=3.0", true},
      {"3==3.0", true},
      {"2<3", true},
      {"2<=2", true},
      {"3>2.5", true},
      {"3>=4", false},
      {"'a'<'b'", true},
      {"'b'<='a'", false},
      {"Z_DATUM>ctod('10.12.1998')", true},
      {"LEERDATUM<Z_DATUM", true},
      {".F.<.T.", true},
      {"'x' $ 'abxc'", true},
      {"'Mei' $ zuname_s", true},
      {"'y' $ 'abc'", false},
      {"'' $ 'abc'", false},
  });
}

TEST(Expression, LogicAndPrecedence) {
  // 1/0 serves as a trap here: evaluating it fails with a division error, so a value proves that
  // the branch was not run. Operators of equal rank group from the left: 10-2-3 is 5 and not 11,
  // and 2*3%4 is 6%4 = 2 and not 2*3 = 6.
  expectValues({
      {".T..and..F.", false},
      {".T..or..F.", true},
      {".not..T.", false},
      {"!.T.", false},
      {"!deleted()", true},
      {".T..and..not..F.", true},
      {".T..or..F..and..F.", true},    // .and. binds tighter than .or.
      {"(.T..or..F.).and..F.", false},
      {".not.1=2", true},              // .not. applies to the comparison
      {"!1=2", true},
      {".not..F..and..F.", false},     // .not. binds tighter than .and.
      {"1=2.or..not.1=2", true},
      {"AKTUELL=!.F.", true},          // a .not. inside an operand applies to that operand only
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"-2*3", -6},
      {"10-2-3", 5},
      {"2*3%4", 2},
      {"12/2/3", 2.0},
      {"1+1=2.and.2*2=4", true},
      {"'a'+'b'='ab'", true},
      {"1=1.or.1/0=1", true},          // .or. stops at the first .T.
      {".F..and.1/0=1", false},        // .and. stops at the first .F.
      {"iif(.T.,1,1/0)", 1},           // only the chosen branch runs
  });
}

TEST(Expression, Functions) {
  // Without a width str() fills ten places, and a number too long for its width becomes asterisks.
  // round() takes halves away from zero (2.5 to 3, -2.5 to -3) and gives 1.01 for 1.005, although
  // the nearest double lies just below that half. len() counts characters, so the two-byte 'ä' is
  // one. The date() case compares with 2000 to hold on any current day.
  expectValues({
      {"str(5)", "         5"},
      {"STR(3.14159,6,2)", "  3.14"},
      {"sTr(123,2,0)", "**"},
      {"strzero(5,3)", "005"},
      {"upper('abc')", "ABC"},
      {"lower('ÄBC')", "äbc"},
      {"alltrim('  a  ')", "a"},
      {"ltrim('  a  ')", "a  "},
      {"rtrim('  a  ')", "  a"},
      {"trim(zuname_s)+'!'", "Meier!"},
      {"left('abc',2)", "ab"},
      {"right('abc',2)", "bc"},
      {"padr('ab',4)", "ab  "},
      {"padl('ab',4,'0')", "00ab"},
      {"padc('ab',6,'*')", "**ab**"},
      {"padr(5,3)", "5  "},
      {"padl(ID_KLASSE,4,'0')", "0012"},
      {"iif(AKTUELL,'ja','nein')", "ja"},
      {"if(.F.,1,2)", 2},
      {"empty('  ')", true},
      {"empty(0)", true},
      {"empty(LEERDATUM)", true},
      {"empty(zuname_s)", false},
      {"len('äbc')", 3},
      {"len(zuname_s)", 10},
      {"stod('19981211')", CTOD("11.12.1998")},
      // Date texts and day counts outside 1.1.0001-31.12.9999: the empty date, never an overflow.
      {"ctod('0.1.2777777702')", Date()},
      {"empty(ctod('0.1.2777777702'))", true},
      {"ctod('31.12.9999')+1", Date()},
      {"ctod('01.01.0001')-1", Date()},
      {"Z_DATUM+99999999999999999999", Date()},
      {"Z_DATUM-9223372036854775807", Date()},
      {"stod('99991231')-ctod('01.01.0001')", 3652058},
      {"ctod('11.12.1998')=Z_DATUM", true},
      {"dtoc(Z_DATUM)", "11.12.1998"},
      {"year(Z_DATUM)", 1998},
      {"month(Z_DATUM)", 12},
      {"day(Z_DATUM)", 11},
      {"year(LEERDATUM)", 0},
      {"abs(-3)", 3},
      {"abs(-2.5)", 2.5},
      {"int(2.7)", 2},
      {"int(-2.7)", -2},
      {"int(7)", 7},
      {"round(2.345,2)", 2.35},
      {"round(1.005,2)", 1.01},
      {"round(2.5,0)", 3},
      {"round(-2.5,0)", -3},
      {"round(1234,-2)", 1200},
      {"round(7,1)", 7},
      {"at('b','abc')", 2},
      {"at('z','abc')", 0},
      {"substr('abcdef',2,3)", "bcd"},
      {"substr('abcdef',3)", "cdef"},
      {"substr('abc',1,-1)", ""},
      {"val('12')", 12},
      {"val(' 1.5')", 1.5},
      {"recno()", 7},
      {"deleted()", false},
      {"year(date())>2000", true},
  });
}

struct FailureCase {
  const char* text;
  const char* fragment;  // part of the message after the expression
};

// Shared by compile and evaluation failures, which use the same message form. rfind with position
// 0 can match just at the start, so it tests that the message begins with the quoted expression.
void expectFailure(const Status& s, const char* text, const char* fragment) {
  ASSERT_FALSE(s.isOk()) << text;
  const std::string prefix = std::string("Ausdruck \"") + text + "\" : ";
  EXPECT_EQ(s.message().rfind(prefix, 0), 0u) << s.message();
  EXPECT_NE(s.message().find(fragment), std::string::npos) << text << " gave: " << s.message();
}

TEST(Expression, MalformedTextsFailToCompile) {
  const UsualRecord rec = pupil();
  // Places count from 1. In "(1+2" the missing bracket is reported at 5, one behind the last
  // character; an unclosed string is reported at its opening quote, 10 in "zuname_s='Mei". '§'
  // takes two bytes in UTF-8 and has to appear whole in the message. The unknown field is found at
  // this stage because the record is given to compile.
  const FailureCase cases[] = {
      {"", "leerer Ausdruck"},
      {"   ", "leerer Ausdruck"},
      {"(1+2", "')' erwartet an Stelle 5"},
      {"str(1,2", "')' erwartet"},
      {"1+2)", "überzählige Zeichen ')' an Stelle 4"},
      {"ID_Klasse ID_Bild", "überzählige Zeichen 'ID_Bild'"},
      {"'abc", "Zeichenkette nicht abgeschlossen an Stelle 1"},
      {"\"abc'", "Zeichenkette nicht abgeschlossen"},
      {"zuname_s='Mei", "Zeichenkette nicht abgeschlossen an Stelle 10"},
      {"foo(1)", "unbekannte Funktion 'foo()'"},
      {"1 +", "Ausdruck unvollständig"},
      {"str(1,2,3,4)", "falsche Anzahl von Argumenten für STR()"},
      {"recno(1)", "falsche Anzahl von Argumenten für RECNO()"},
      {"substr('a')", "falsche Anzahl von Argumenten für SUBSTR()"},
      {"str(1,)", "unerwartetes ')'"},
      {"1 @ 2", "unerwartetes Zeichen '@' an Stelle 3"},
      {"1 § 2", "unerwartetes Zeichen '§'"},
      {"a.b", "unerwartetes Zeichen '.'"},
      {"x=.maybe.", "unbekanntes Wort '.maybe.'"},
      {"12abc", "ungültige Zahl"},
      {"Nichtda=1", "unbekanntes Feld 'Nichtda'"},
      {"Other->Stufe", "unbekannter Bezug 'Other->'"},
      {"Server:", "Feldname erwartet"},
      {"()", "unerwartetes ')'"},
      {"*2", "unerwartetes '*'"},
      {"1 .and.", "Ausdruck unvollständig"},
  };
  for (const auto& c : cases) {
    auto e = Expression::compile(c.text, &rec);
    expectFailure(e.status(), c.text, c.fragment);
  }
}

TEST(Expression, DeepNestingIsRefusedNotACrash) {
  const UsualRecord rec = pupil();
  // Each bracket or sign opens another level, so the compiler has to stop at a depth limit long
  // before the end of the text, or the recursion would exhaust the stack.
  const std::string many(100000, '(');
  const std::string texts[] = {
      many + "1",
      std::string(100000, '-') + "1",
      std::string(100000, '!') + ".T.",
      [] {
        // No brackets are needed to hit the limit: 500 chained '*' count as nesting, and so do 500
        // chained '=' below, unlike the '+' and '.and.' chains further down.
        std::string s = "1";
        for (int i = 0; i < 500; ++i) s += "*1";
        return s;
      }(),
      [] {
        std::string s = "1";
        for (int i = 0; i < 500; ++i) s += "=1";
        return s;
      }(),
  };
  for (const auto& t : texts) {
    auto e = Expression::compile(t, &rec);
    ASSERT_FALSE(e) << t.substr(0, 20);
    // The texts run to 100001 characters, so the output on failure is cut to a readable length.
    EXPECT_NE(e.status().message().find("zu tief verschachtelt"), std::string::npos) << e.status().message().substr(0, 80);
  }
  // Long flat chains are fine: they do not nest.
  std::string sum = "1", both = ".T.";
  // Evaluation is covered as well as compiling: 1 plus 10000 ones gives 10001.
  for (int i = 0; i < 10000; ++i) {
    sum += "+1";
    both += ".and..T.";
  }
  auto s = Expression::compile(sum);
  ASSERT_TRUE(s) << s.status().message().substr(0, 80);
  EXPECT_EQ(s->evaluate(rec)->asInteger(), 10001);
  auto b = Expression::compile(both);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->evaluate(rec)->asLogic());
  // Forty levels have to stay usable, which sets a lower bound for the depth limit.
  auto nested = Expression::compile(std::string(40, '(') + "1" + std::string(40, ')'));
  ASSERT_TRUE(nested) << nested.status().message();
}

TEST(Expression, TypeErrorsFailOnEvaluation) {
  const UsualRecord rec = pupil();
  // These texts are well formed, and operand kinds are checked when the values are there.
  // Operators are named as written ('!' and '.not.' differ), functions in capitals. In ".F. .or.
  // 'x'" the left side does not decide the result, so the right one is evaluated and refused. The
  // huge widths for padr() and str() are refused instead of building a string of that length.
  const FailureCase cases[] = {
      {"'a'+1", "Typfehler bei '+'"},
      {"1+'a'", "Typfehler bei '+'"},
      {"zuname_s+STUFE", "Typfehler bei '+'"},
      {"zuname_s-1", "Typfehler bei '-'"},
      {"Z_DATUM+Z_DATUM", "Typfehler bei '+'"},
      {"1-Z_DATUM", "Typfehler bei '-'"},
      {".T.+1", "Typfehler bei '+'"},
      {".not. 5", "Typfehler bei '.not.'"},
      {"!5", "Typfehler bei '!'"},
      {"-'a'", "Typfehler bei '-'"},
      {"'a'*2", "Typfehler bei '*'"},
      {"'a'%2", "Typfehler bei '%'"},
      {"1/0", "Division durch Null"},
      {"5%0", "Division durch Null"},
      {"1.5/0.0", "Division durch Null"},
      {"'a'=1", "Typfehler bei '='"},
      {"'a'==1", "Typfehler bei '=='"},
      {"STUFE#'5'", "Typfehler bei '#'"},
      {"'a'<1", "Typfehler bei '<'"},
      {"Z_DATUM>=5", "Typfehler bei '>='"},
      {"1 $ 'a'", "Typfehler bei '$'"},
      {"1 .and. .T.", "Typfehler bei '.and.'"},
      {".F. .or. 'x'", "Typfehler bei '.or.'"},
      {"upper(1)", "Typfehler bei UPPER()"},
      {"str('a')", "Typfehler bei STR()"},
      {"str(1,'8')", "Typfehler bei STR()"},
      {"dtos('19981211')", "Typfehler bei DTOS()"},
      {"iif(1,2,3)", "Typfehler bei IIF()"},
      {"substr(5,1)", "Typfehler bei SUBSTR()"},
      {"padr('a',100000)", "Argument zu groß bei PADR()"},
      {"str(1,1000000000000)", "Argument zu groß bei STR()"},
      {"padr(.T.,3)", "Typfehler bei PADR()"},
      {"len(5)", "Typfehler bei LEN()"},
      {"year('x')", "Typfehler bei YEAR()"},
      {"round('x',1)", "Typfehler bei ROUND()"},
  };
  for (const auto& c : cases) {
    auto e = Expression::compile(c.text, &rec);
    ASSERT_TRUE(e) << c.text << ": " << e.status().message();
    expectFailure(e->evaluate(rec).status(), c.text, c.fragment);
  }
}

TEST(Expression, NamesUnknownAtEvaluationAndConditions) {
  const UsualRecord rec = pupil();
  auto late = Expression::compile("Nichtda=1");  // no fields given: resolved when evaluated
  ASSERT_TRUE(late);
  expectFailure(late->evaluate(rec).status(), "Nichtda=1", "unbekanntes Feld 'Nichtda'");

  auto cond = Expression::compile("ID_Bild=590.and. Stufe=5", &rec);
  ASSERT_TRUE(cond);
  auto ok = cond->evaluateCondition(rec);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(*ok);
  // STUFE+1 is a valid expression with the value 6; evaluateCondition refuses it because a number
  // is not taken as true or false.
  auto notLogic = Expression::compile("STUFE+1", &rec);
  ASSERT_TRUE(notLogic);
  expectFailure(notLogic->evaluateCondition(rec).status(), "STUFE+1", "kein logischer Wert");
  // An error during evaluation comes through evaluateCondition with its own message, not as a
  // missing logical value.
  auto bad = Expression::compile("1/0=1");
  expectFailure(bad->evaluateCondition(rec).status(), "1/0=1", "Division durch Null");
}

// A record that counts how it is read, over the default appendFieldText of ExprRecord.
class CountingRecord : public ExprRecord {
 public:
  // Keeps a reference and no copy, so the wrapped record has to outlive this one.
  explicit CountingRecord(const UsualRecord& values) : values_(values) {}
  int fieldPos(std::string_view name) const override {
    ++posCalls;
    return values_.fieldPos(name);
  }
  Usual fieldGet(int pos) const override {
    ++getCalls;
    return values_.fieldGet(pos);
  }
  int64_t recNo() const override { return values_.recNo(); }
  bool deleted() const override { return values_.deleted(); }
  // Mutable because the counted methods are const in the interface.
  mutable int posCalls = 0;
  mutable int getCalls = 0;

 private:
  const UsualRecord& values_;
};

TEST(Expression, FieldsResolvedOnceAndCopiesShareTheTree) {
  const UsualRecord values = pupil();
  CountingRecord rec(values);
  const std::string text = "str(ID_Klasse,8,0)+zuname_s+vorname_s";
  // Compiled against values but evaluated against rec: this works because both give the fields the
  // same positions. A record with another field order would deliver the wrong fields here.
  auto e = Expression::compile(text, &values);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->text(), text);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e->evaluate(rec)->asString(), "      12Meier     Anna      ");
  // With the positions fixed at compile time no name is looked up any more; the 9 reads are three
  // evaluations of three fields.
  EXPECT_EQ(rec.posCalls, 0);
  EXPECT_EQ(rec.getCalls, 9);

  auto late = Expression::compile(text);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->evaluate(rec)->asString(), "      12Meier     Anna      ");
  // Without fields at compile time, the one evaluation looks up each of the three names.
  EXPECT_EQ(rec.posCalls, 3);

  // The copy is taken before the move, and both have to work after it; e is not used again from
  // here on.
  Expression copy = *e;
  Expression moved = std::move(*e);
  EXPECT_EQ(copy.text(), text);
  EXPECT_EQ(copy.evaluate(values)->asString(), moved.evaluate(values)->asString());
  // The key grows with the fields and is not cut to an earlier length.
  UsualRecord longer = pupil();
  // Field 2 is ZUNAME_S. Its new length replaces the former 10, so the key has 8 places for the
  // class, 75 for this field and 10 for the first name.
  longer.setField(2, std::string(75, 'x'));
  EXPECT_EQ(copy.evaluate(longer)->asString().size(), 8u + 75u + 10u);
}

TEST(Expression, UsualRecordPositions) {
  UsualRecord r;
  // addField returns the position it assigned, beginning with 1, which leaves 0 free as the answer
  // of fieldPos for an unknown name.
  EXPECT_EQ(r.addField("Name", "a"), 1);
  EXPECT_EQ(r.addField("ZAHL", 2), 2);
  EXPECT_EQ(r.fieldPos("name"), 1);
  EXPECT_EQ(r.fieldPos("Zahl"), 2);
  EXPECT_EQ(r.fieldPos("nichts"), 0);
  // Reading outside the positions gives nil, while writing there is refused with false; neither
  // adds a field.
  EXPECT_TRUE(r.fieldGet(3).isNil());
  EXPECT_FALSE(r.setField(0, 1));
  EXPECT_FALSE(r.setField(3, 1));
  EXPECT_TRUE(r.setField(2, 5));
  std::string out = "x";
  // A field that holds a number is refused and must leave the text untouched, so that the caller
  // can fall back on fieldGet. The final "xa" shows both this and that a string is appended
  // without clearing what was there.
  EXPECT_FALSE(r.appendFieldText(2, out));
  EXPECT_TRUE(r.appendFieldText(1, out));
  EXPECT_EQ(out, "xa");
}

}  // namespace
