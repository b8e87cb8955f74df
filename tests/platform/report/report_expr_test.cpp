// The report expression language: values of every kind, the functions forms use, the errors a form
// can run into (undeclared names, division by zero, values of the wrong kind, broken syntax) and
// templates.
#include <gtest/gtest.h>

#include "platform/report/report_codes.h"
#include "platform/report/report_expr.h"
#include "platform/runtime/date.h"

namespace mv::platform::report {
namespace {

// The tables below lean on these exact values: Sonstiges.Wappen is 1 so that "10 /
// (Sonstiges.Wappen - 1)" divides by zero, and Sonstiges.Wapen, Noten.Fehlt and
// Kopfnoten.Verhalten must stay undeclared because tests expect them to fail.
Declarations sampleDeclarations() {
  Declarations d;
  d.define(DeclKind::Variable, "Sonstiges.Wappen", "1", kTypeNumber);
  d.define(DeclKind::Variable, "Sonstiges.Fontsize", " 9.5", kTypeNumber);
  d.define(DeclKind::Variable, "Sonstiges.Klassenstufe", "4a", kTypeNumber);  // not a number: VAL reads 4
  d.define(DeclKind::Variable, "Schuelerdaten.Zuname_s", "Müller", kTypeText);
  // The blanks on both sides make Trim$ visible: without it the results "Müller, Anna" and "Seite
  // 2 für Anna." would not come out.
  d.define(DeclKind::Variable, "Schuelerdaten.Vorname_s", "  Anna  ", kTypeText);
  // A date is declared as its day number written in decimal, which is why adding 1 moves it to
  // 08.03.2015 and subtracting two dates gives a plain count of days.
  d.define(DeclKind::Variable, "Schuelerdaten.Geb_Datum",
           QString::number(reportDayNumber(Date::fromYmd(2015, 3, 7))), kTypeDate);
  d.define(DeclKind::Variable, "Schuelerdaten.Ohne_Datum", "", kTypeDate);
  d.define(DeclKind::Variable, "Sonstiges.Lob", "TRUE", kTypeLogic);
  d.define(DeclKind::Variable, "Sprachniveau.HS_Französisch_1", "B1", kTypeText);
  d.define(DeclKind::Variable, "Texte.D", "{\\rtf1\\ansi {\\b Anna} liest gern.\\par}", kTypeText);
  // The same name is declared again as a variable right after this, so a lookup in which the
  // latest declaration wins would show "variable" instead of "2".
  d.define(DeclKind::Field, "Noten.Note01", "2", kTypeText);
  d.define(DeclKind::Variable, "Noten.Note01", "variable", kTypeText);  // the list field wins
  return d;
}

// Runs one expression through compile, evaluate and display. A failure comes back as text,
// "compile" or "error" plus the sub code, so a failing row shows its stage and code in the
// comparison and the remaining rows still run. The page number goes into the scope, where Page()
// reads it.
std::string show(const QString& text, const Declarations& data, int page = 1) {
  Result<ReportExpr> e = ReportExpr::compile(text);
  if (!e) return "compile " + std::to_string(e.status().subCode());
  DeclarationScope scope(&data, page);
  Result<ExprValue> v = e->evaluate(scope);
  if (!v) return "error " + std::to_string(v.status().subCode());
  return displayOf(v.value()).toStdString();
}

TEST(ReportExpr, ValuesOperatorsAndFunctions) {
  const Declarations data = sampleDeclarations();
  // Some rows pin down rounding and width. Halves go away from zero, so Str$(2.5) is 3 and
  // Round(-2.5) is -3, while Int cuts towards zero and makes -2 of -2.7. Str$(3.14159, 6, 2) is
  // filled with blanks on the left to six characters; 12345 does not fit a width of 3 and becomes
  // three asterisks.
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"7 / 2", "3.5"},
      {"-2 - -3", "1"},
      {"10 - 2 - 3", "5"},  // left to right
      {"Sonstiges.Fontsize + 1", "10.5"},
      {"Sonstiges.Fontsize", "9.5"},  // as declared, without the leading blank
      {"sonstiges.WAPPEN = 1", "Ja"},  // names without regard to case
      {"Sonstiges.Klassenstufe", "4a"},
      {"Sonstiges.Klassenstufe + 0", "4"},
      {"Sonstiges.Lob", "Ja"},
      {"not Sonstiges.Lob", "Nein"},
      {"not 1 = 2", "Ja"},  // not binds looser than the comparison
      {"Sonstiges.Lob and 1 > 2 or 3 >= 3", "Ja"},
      {"Sonstiges.Lob && !(1 <> 1)", "Ja"},
      {"'Ab' < 'b'", "Ja"},
      {"\"Ab\" = 'ab'", "Nein"},  // texts compare exactly
      {"Schuelerdaten.Zuname_s + ', ' + Trim$(Schuelerdaten.Vorname_s)", "Müller, Anna"},
      {"'Klasse ' + 4", "Klasse 4"},
      {"Sprachniveau.HS_Französisch_1", "B1"},
      {"Cond(Sonstiges.Wappen = 1, 'mit Wappen', 'ohne')", "mit Wappen"},
      {"Cond(Sonstiges.Wappen = 0, 'mit Wappen')", ""},
      {"Cond(Sonstiges.Wappen <> 0, 10 / Sonstiges.Wappen, 10 / 0)", "10"},  // only the chosen branch
      {"Date$(Schuelerdaten.Geb_Datum)", "07.03.2015"},
      {"Date$(Schuelerdaten.Geb_Datum, 'd. MMMM yyyy')", "7. März 2015"},
      {"Date$(Schuelerdaten.Geb_Datum, 'dddd, dd.MM.yy')", "Samstag, 07.03.15"},
      {"Date$(Schuelerdaten.Ohne_Datum)", ""},
      {"Date$(Schuelerdaten.Geb_Datum + 1)", "08.03.2015"},
      {"Schuelerdaten.Geb_Datum - (Schuelerdaten.Geb_Datum - 30)", "30"},
      {"Empty(Schuelerdaten.Ohne_Datum)", "Ja"},
      {"Empty('   ')", "Ja"},
      {"Empty(0)", "Ja"},
      {"Empty(Schuelerdaten.Zuname_s)", "Nein"},
      {"Str$(3.14159, 6, 2)", "  3.14"},
      {"Str$(2.5)", "3"},
      {"Str$(2.25, 0, 1)", "2.3"},
      {"Str$(12345, 3)", "***"},
      {"Num$(2.5, 2)", "2,50"},
      {"Val(' 2.75') * 2", "5.5"},
      {"Val('abc')", "0"},
      {"Upper$('straße')", "STRAßE"},
      {"Lower$('ÄRGER')", "ärger"},
      {"Left$(Schuelerdaten.Zuname_s, 2)", "Mü"},
      {"Right$(Schuelerdaten.Zuname_s, 3)", "ler"},
      {"Mid$(Schuelerdaten.Zuname_s, 2, 3)", "üll"},
      {"Mid$(Schuelerdaten.Zuname_s, 0)", ""},
      {"Mid$(Schuelerdaten.Zuname_s, 99)", ""},
      {"Left$('abc', -1)", ""},
      {"Len(Schuelerdaten.Zuname_s)", "6"},
      {"Round(2.345, 2)", "2.35"},
      {"Round(-2.5)", "-3"},
      {"Int(-2.7)", "-2"},
      {"Abs(-2.5)", "2.5"},
      {"Page() + 1", "4"},
      {"RtfToText(Texte.D)", "Anna liest gern."},
      {"Texte.D", "Anna liest gern."},
      {"Noten.Note01", "2"},
      {"True = False", "Nein"},
  };
  // Page 3 is what makes "Page() + 1" come out as 4. The texts hold umlauts, hence the explicit
  // UTF-8 conversion.
  for (const auto& c : cases) EXPECT_EQ(show(QString::fromUtf8(c.text), data, 3), c.shown) << c.text;
}

// Failures fall into two stages. Broken syntax, unknown functions and wrong argument counts are
// refused by compile with kProjectDamaged. Undeclared names, division by zero and values of the
// wrong kind pass compile and fail in evaluate, even when the operands are literals as in "10 /
// 0".
TEST(ReportExpr, FailuresAreCodesNeverCrashes) {
  const Declarations data = sampleDeclarations();
  const struct {
    const char* text;
    int code;
    // Tells which stage must fail. A row with false also demands that compile succeeds, so an
    // error that moves to the other stage breaks the test.
    bool atCompile;
  } cases[] = {
      {"10 / 0", kGeneralFault, false},
      {"10 / (Sonstiges.Wappen - 1)", kGeneralFault, false},
      {"Sonstiges.Wapen", kProjectMismatch, false},
      {"Cond(Sonstiges.Lob, Noten.Fehlt, 1)", kProjectMismatch, false},
      {"'a' * 2", kGeneralFault, false},
      {"'a' < 1", kGeneralFault, false},
      {"Sonstiges.Lob < True", kGeneralFault, false},
      {"Cond(1, 2, 3)", kGeneralFault, false},
      {"Date$('07.03.2015')", kGeneralFault, false},
      {"Len(5)", kGeneralFault, false},
      {"", kProjectDamaged, true},
      {"1 +", kProjectDamaged, true},
      {"(1 + 2", kProjectDamaged, true},
      {"'offen", kProjectDamaged, true},
      {"Datei('C:/x')", kProjectDamaged, true},  // there is no function that reaches outside
      {"Left$('a')", kProjectDamaged, true},
      {"Page(1)", kProjectDamaged, true},
      {"1 2", kProjectDamaged, true},
      {"a = b = c", kProjectDamaged, true},
      {"Noten.", kProjectDamaged, true},
      {"1.2.3", kProjectDamaged, true},
      {"Trim$", kProjectDamaged, true},
      {"#", kProjectDamaged, true},
  };
  for (const auto& c : cases) {
    Result<ReportExpr> e = ReportExpr::compile(QString::fromUtf8(c.text));
    // These rows end here, since a failed compile leaves no expression to evaluate.
    if (c.atCompile) {
      ASSERT_FALSE(e.isOk()) << c.text;
      EXPECT_EQ(e.status().subCode(), c.code) << c.text;
      EXPECT_NE(e.status().message().find("Ausdruck"), std::string::npos) << c.text;
      continue;
    }
    ASSERT_TRUE(e.isOk()) << c.text << ": " << e.status().message();
    // The scope is a temporary that ends with this statement, while the result is read after it.
    Result<ExprValue> v = e->evaluate(DeclarationScope(&data));
    ASSERT_FALSE(v.isOk()) << c.text;
    EXPECT_EQ(v.status().subCode(), c.code) << c.text;
    // The message must quote the whole expression, which tells the reader which one on a form
    // failed.
    EXPECT_NE(v.status().message().find(c.text), std::string::npos) << v.status().message();
  }
}

TEST(ReportExpr, UndeclaredNameIsNamedAndFoundByBind) {
  const Declarations data = sampleDeclarations();
  // Sonstiges.Lob is TRUE, so evaluating would take Sonstiges.Wappen and never touch the third
  // name; bind has to find it without evaluating.
  Result<ReportExpr> e = ReportExpr::compile("Cond(Sonstiges.Lob, Sonstiges.Wappen, Kopfnoten.Verhalten)");
  ASSERT_TRUE(e.isOk());
  // The list comparison is sensitive to order: names come as they appear in the text, from both
  // branches of Cond.
  EXPECT_EQ(e->names(), QStringList({"Sonstiges.Lob", "Sonstiges.Wappen", "Kopfnoten.Verhalten"}));
  // The branch that is never taken is still checked before the run.
  const Status s = e->bind(DeclarationScope(&data));
  ASSERT_FALSE(s.isOk());
  EXPECT_EQ(s.subCode(), kProjectMismatch);
  EXPECT_NE(s.message().find("\"Kopfnoten.Verhalten\" ist nicht deklariert"), std::string::npos) << s.message();
}

// Nesting depth and text length are limited separately. For brackets the limit lies somewhere from
// 30, which must pass, to below 200, which must not.
TEST(ReportExpr, DeepNestingAndLongTextsAreRefused) {
  EXPECT_EQ(ReportExpr::compile(QString(200, '(') + "1" + QString(200, ')')).status().subCode(), kProjectDamaged);
  // Signs in a row nest just as brackets do, although no bracket is open.
  EXPECT_EQ(ReportExpr::compile(QString(500, '-') + "1").status().subCode(), kProjectDamaged);
  // The two quotes bring the text to kMaxExprChars + 2 characters, just over the limit.
  EXPECT_EQ(ReportExpr::compile("'" + QString(kMaxExprChars, 'x') + "'").status().subCode(), kProjectDamaged);
  EXPECT_TRUE(ReportExpr::compile(QString(30, '(') + "1" + QString(30, ')')).isOk());
  // A long flat chain is no nesting: it compiles and evaluates.
  QString chain = "1";
  // Gives 1 + 2000 * 2 = 4001 characters, which must stay within kMaxExprChars, and 2001 ones to
  // add up.
  for (int i = 0; i < 2000; ++i) chain += "+1";
  Result<ReportExpr> e = ReportExpr::compile(chain);
  ASSERT_TRUE(e.isOk());
  // A scope without declarations is enough because the chain uses no names.
  Result<ExprValue> v = e->evaluate(DeclarationScope());
  ASSERT_TRUE(v.isOk());
  EXPECT_EQ(v->number, 2001);
}

// Text outside the double braces is copied as it stands, and each part inside is compiled as an
// expression and replaced by its displayed value. Opening braces can be printed through a string
// literal, as in the row with '{{', whereas closing braces with no opening pair are plain text. An
// unclosed or broken part already fails in compile.
TEST(TextTemplate, PartsAndLiterals) {
  const Declarations data = sampleDeclarations();
  const DeclarationScope scope(&data, 2);
  const struct {
    const char* text;
    const char* out;  // nullptr: compile error
  } cases[] = {
      {"Zeugnis", "Zeugnis"},
      {"", ""},
      {"{{Schuelerdaten.Zuname_s}}", "Müller"},
      {"Seite {{Page()}} für {{Trim$(Schuelerdaten.Vorname_s)}}.", "Seite 2 für Anna."},
      {"{{'{{'}} bleibt", "{{ bleibt"},
      {"a }} b", "a }} b"},
      {"offen {{1 + ", nullptr},
      {"{{1 +}}", nullptr},
  };
  for (const auto& c : cases) {
    Result<TextTemplate> t = TextTemplate::compile(QString::fromUtf8(c.text));
    // Rows without an expected output are done once compile has refused them; reading on would
    // need a template that does not exist.
    if (!c.out) {
      EXPECT_FALSE(t.isOk()) << c.text;
      continue;
    }
    ASSERT_TRUE(t.isOk()) << c.text;
    Result<QString> v = t->evaluate(scope);
    ASSERT_TRUE(v.isOk()) << c.text;
    EXPECT_EQ(v.value().toStdString(), c.out) << c.text;
  }
}

}  // namespace
}  // namespace mv::platform::report
