// The assessment-sheet print and the wording-list print on the recording job over real tables: the
// project, destination and working folder each passes, the rows in the table's order (and only the
// wordings of the text kind), the progress over the rows printed, the declarations of the wording list
// (fields, address lines, family settings, internal values), and the failures: a failed start or an
// engine error told through LLFEHLERMELDUNG, a cancel ending the run quietly, no table left open.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_fixture.h"
#include "printengine/list_prints.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;
using platform::report::kCancelled;
using platform::report::kNewPage;
using platform::report::kOk;

// Runs the two list prints against real tables and checks what the recording job, the message
// boxes and the log kept of each run. A test fills a table through assessmentSheet or wordings,
// clears the job's log so that counts and the start call belong to the coming print alone, queues
// results or replies where a failure is wanted, and then prints. The helpers read the recorded
// calls back: printedRows gives the rows that went through, startCall the start, count the number
// of calls of one kind.
class ListPrints : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(dir("001/Report"));
    // The wording list looks for its project in the folder under CREPPFAD, so the expected start
    // call begins with this path. The assessment sheet's project comes from "001/Formulare"
    // instead.
    SETGLOBAL(key::CREPPFAD, Usual(dir("001/Report")));
  }
  // "Beurt_Print.dbf" with its order "Print" and one row per {R_ID, RANG, text}, in this record order.
  void assessmentSheet(const std::vector<std::array<const char*, 3>>& rows) {
    std::vector<Row> records;
    // KLASSE carries a trailing blank on purpose: the message of a failed start is expected to
    // read "zur Klasse 3a nicht", with one blank, so the class has to be trimmed before it goes
    // into the text.
    for (const auto& [rid, rang, text] : rows)
      records.push_back({{"BARCODE", Usual("4711")}, {"ZUNAME_S", Usual("Muster")}, {"KLASSE", Usual("3a ")},
                         {"R_ID", Usual(rid)}, {"RANG", Usual(rang)}, {"RTEXT", Usual(text)}});
    // The order key joins two columns of two characters, so {"1", "2"} sorts as "1 2 " behind "1 1
    // " and before "2 1 ". The six columns the records leave out, VORNAME_S, RUBRIK and the four
    // CHECK columns, stay blank.
    plain(data("Beurt_Print.dbf"),
          {{"BARCODE", 'C', 8, 0}, {"ZUNAME_S", 'C', 50, 0}, {"VORNAME_S", 'C', 100, 0}, {"KLASSE", 'C', 28, 0},
           {"R_ID", 'C', 2, 0}, {"RUBRIK", 'C', 50, 0}, {"RANG", 'C', 2, 0}, {"RTEXT", 'C', 100, 0},
           {"CHECK1", 'L', 1, 0}, {"CHECK2", 'L', 1, 0}, {"CHECK3", 'L', 1, 0}, {"CHECK4", 'L', 1, 0}},
          records, "Print", "R_ID+RANG");
  }
  // The wording table: {kind, area, rank, text} per row.
  struct Wording {
    // Written to TEXTE_ID, the column by which the print picks its rows; the other three members
    // only tell the rows apart.
    int64_t kind;
    const char* area;
    const char* rank;
    const char* text;
  };
  void wordings(const std::vector<Wording>& rows) {
    std::vector<Row> records;
    for (const Wording& w : rows)
      records.push_back({{"TEXTE_ID", Usual(w.kind)}, {"BEREICHNR", Usual(w.area)}, {"RANG", Usual(w.rank)},
                         {"NOTE", Usual("2")}, {"SORTER", Usual("001")}, {"BEREICH", Usual("Allgemein")},
                         {"TEXTE", Usual(w.text)}});
    declared("DBMRVTEXTE", wordingTablePath(), records);
  }
  // The value of a field (or of a variable when field is false) at each printRow that printed.
  std::vector<std::string> printedRows(const char* name) {
    // Walks the recorded print calls in the order they were made. A field name that was not
    // declared adds nothing, so a misspelt name shows up as an empty list and not as an error of
    // its own.
    std::vector<std::string> out;
    for (const auto& p : job().printed()) {
      // A row answered with kNewPage is printed again later. Skipping results other than kOk keeps
      // such a row from being counted twice.
      if (p.op != "printRow" || p.result != kOk) continue;
      for (const Declared& d : p.fields)
        if (d.name.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0) out.push_back(d.value.toStdString());
    }
    return out;
  }
  std::vector<int> percents() { return EngineTest::percents(QStringLiteral("Printing")); }
  std::string startCall() { return callText("startPrint"); }
  int count(const char* op) { return opCount(op); }
  // Calls the print by its name with an argument array, as opposed to the direct C++ call, so the
  // unpacking of the arguments is tested too. With std::nullopt the array has six elements and the
  // default for the seventh comes into play.
  Usual verbalCall(const char* filter, Usual values, std::optional<bool> preview = true) {
    Usual args = Usual::makeArray({Usual(filter), Usual("MRVTexte.lst"), Usual(""), Usual("VERBAL"), values, Usual(false)});
    // Tests whether a value is present, not what it is: false is still appended and asks for the
    // printer.
    if (preview) args.asArray()->push_back(Usual(*preview));
    return shell().send("LLPRINTLIST_VERBAL", args);
  }
  // Starts from the complete default array and replaces the first element only, so the call has
  // its full number of values and no shortfall is logged.
  static Usual titled(const char* title) {
    Usual values = Usual::makeArray();
    for (const std::string& v : defaultInternalValues()) values.asArray()->push_back(Usual(v));
    (*values.asArray())[0] = Usual(title);
    return values;
  }
};

// ---- the assessment sheet ----

TEST_F(ListPrints, TheAssessmentSheetPrintsItsRowsInOrderIntoThePreviewOrToThePrinter) {
  // The records are deliberately out of order: by R_ID and RANG the third comes first, then the
  // second, the first and the fourth. Printing in record order would fail the row check below.
  assessmentSheet({{"2", "1", "Arbeitet sorgfältig"}, {"1", "2", "Hilft anderen"}, {"1", "1", "Ist pünktlich"},
                   {"3", "1", "Liest gern"}});
  job().clearLog();
  PrintOutcome r = LLPRINTBEURTEILUNG(shell(), 1);
  EXPECT_EQ(r.code, kOk);
  EXPECT_TRUE(r.previewShown);
  // The preview run starts with 0x00000200 and the printer run further down with 0x00000100; the
  // rest of the two start calls is the same.
  EXPECT_EQ(startCall(), "startPrint(2, " + dir("001/Formulare") + "Raster.lst, 0x00000200, 2, null, Vorschau) = 0");
  EXPECT_EQ(job().printDirectory().toStdString(), dir("001"));
  EXPECT_EQ(job().option(20), 1);
  EXPECT_EQ(printedRows("RTEXT"),
            (std::vector<std::string>{"Ist pünktlich", "Hilft anderen", "Arbeitet sorgfältig", "Liest gern"}));
  // Four rows give steps of 25, one after each printed row, ending at exactly 100.
  EXPECT_EQ(percents(), (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(count("deletePreviewFiles"), 1);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);

  // Any other destination goes to the printer; the box is still "Vorschau" and there is no preview.
  job().clearLog();
  // Prints the same table a second time, which also shows that the first run left it in a state
  // from which it can be opened and printed again.
  r = LLPRINTBEURTEILUNG(shell(), 2);
  EXPECT_EQ(r.code, kOk);
  EXPECT_EQ(startCall(), "startPrint(2, " + dir("001/Formulare") + "Raster.lst, 0x00000100, 2, null, Vorschau) = 0");
  EXPECT_EQ(count("showPreview"), 0);
  EXPECT_EQ(count("endPrint"), 1);
}

TEST_F(ListPrints, TheAssessmentSheetPrintsARowThatMeetsAFullPageOnceOnTheNextPage) {
  assessmentSheet({{"1", "1", "A"}, {"1", "2", "B"}, {"1", "3", "C"}});
  job().clearLog();
  // Four results for three rows: A prints, B meets the full page, B prints on the new page, C
  // prints. Without the repeat of B the last result would stay unused and B would be missing from
  // the list.
  job().queueResults("printRow", {kOk, kNewPage, kOk, kOk});
  EXPECT_EQ(LLPRINTBEURTEILUNG(shell(), 1).code, kOk);
  EXPECT_EQ(printedRows("RTEXT"), (std::vector<std::string>{"A", "B", "C"}));
  // The share is cut to a whole number: 1 of 3 gives 33, 2 of 3 gives 66. The refused attempt at B
  // adds no step, since progress follows rows and not calls.
  EXPECT_EQ(percents(), (std::vector<int>{33, 66, 100}));
  EXPECT_EQ(count("print"), 2) << "the first page and the one the full page began";
}

TEST_F(ListPrints, TheAssessmentSheetEndsEveryRunAndTellsEveryFailureButTheCancel) {
  assessmentSheet({{"1", "1", "A"}, {"1", "2", "B"}});
  // One way for a run to end early. An empty op queues no results, and cancelAt 0 means no cancel;
  // otherwise it is the number of the run call, counted from the start of this case, at which the
  // cancel comes.
  struct Case {
    const char* what;
    const char* op;
    std::vector<int> results;
    int cancelAt;
    std::string message;  // "" for none
  };
  const Case cases[] = {
      {"cancel on the first row", "", {}, 2, ""},
      {"cancel at a page break", "printRow", {kNewPage}, 3, ""},
      {"failed start", "startPrint", {-22}, 0, "Das aufgerufene Zeugnisformular ist im,\r\nFormularverzeichnis"},
      {"printer error in a row", "printRow", {kOk, -12}, 0, "Während des Druckes ist ein Fehler aufgetreten."},
      {"a form that does not fit", "startPrint", {-23}, 0, "welche zur Klasse 3a nicht passen!"},
  };
  for (const Case& c : cases) {
    job().clearLog();
    if (*c.op) job().queueResults(c.op, c.results);
    // The count of run calls so far is added because cancelAt is relative to the case. The plain 0
    // in the other branch takes back the cancel of the case before, which would otherwise reach
    // into the failure cases.
    job().cancelAtRunCall(c.cancelAt ? job().runCalls() + c.cancelAt : 0);
    // Boxes of earlier cases are still in the list, so a quiet end is shown by an unchanged number
    // and not by an empty list.
    const size_t boxesBefore = boxes().shown().size();
    // The reply has to be waiting before the print begins, as the box is shown and answered inside
    // the call.
    if (!c.message.empty()) boxes().reply(BOXREPLYOKAY);
    const PrintOutcome r = LLPRINTBEURTEILUNG(shell(), 1);
    EXPECT_FALSE(r.previewShown) << c.what;
    EXPECT_EQ(count("showPreview"), 0) << c.what;
    EXPECT_FALSE(job().runActive()) << c.what;
    EXPECT_EQ(platform::DBSERVER::openCount(), 0u) << c.what;
    if (c.message.empty()) {
      EXPECT_EQ(boxes().shown().size(), boxesBefore) << c.what;
      // A cancelled run is still closed with endPrint, exactly once, although it shows neither
      // preview nor message.
      EXPECT_EQ(count("endPrint"), 1) << c.what;
    } else {
      EXPECT_NE(lastBoxText().find(c.message), std::string::npos) << c.what << ": " << lastBoxText();
    }
  }
}

// ---- the wording list ----

TEST_F(ListPrints, TheWordingListPrintsTheWordingsOfOneKindFromTheReportFolder) {
  // Kind 3 has the first and third record, so the print must step over a foreign row in between
  // and stop before the last one. Kind 12 checks that the number is compared as a whole.
  wordings({{3, "01", "01", "Er arbeitet gut mit."},
            {4, "01", "01", "Er spielt Schach."},
            {3, "02", "01", "Er ist hilfsbereit."},
            {12, "01", "01", "Er lernt."}});
  const std::string address = dir("001/MRVDaten") + "XQSystem.ini";
  ASSERT_TRUE(iniWriteString(address, "Schuladresse", "Zeile1", "Grundschule Musterstadt"));
  ASSERT_TRUE(iniWriteString(address, "Schuladresse", "Zeile7", "Tel. 0711 12345"));
  // The key in the settings file has no underscore, while the variable is declared as
  // "Etikett_Zeile2". Lines that are not set, such as Zeile2 to Zeile6, are declared with empty
  // text and not left out.
  ASSERT_TRUE(iniWriteString(address, "Schuladresse", "EtikettZeile2", "Am Markt 1"));
  const std::string family = dir("001") + "VELMARK.ini";
  ASSERT_TRUE(iniWriteString(family, "Setup", "Schuljahr", "2024/25"));
  ASSERT_TRUE(iniWriteString(family, "TEMP", "Klassenlehrer", "Lämpel"));
  ASSERT_TRUE(iniWriteString(family, "TEMP", "Heading", "Formulierungen"));
  // The school's own settings file is not where these come from.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Schuljahr", "1999/00"));
  job().clearLog();
  EXPECT_EQ(verbalCall("Texte_ID=3", titled("Verbale Beurteilung Datei 2")).asLogic(), true);
  EXPECT_EQ(startCall(), "startPrint(2, " + dir("001/Report") + "MRVTexte.lst, 0x00000200, 2, null, Vorschau) = 0");
  EXPECT_EQ(printedRows("TEXTE"), (std::vector<std::string>{"Er arbeitet gut mit.", "Er ist hilfsbereit."}));
  EXPECT_EQ(percents(), (std::vector<int>{50, 100})) << "the rows of the kind, not the whole table";
  EXPECT_EQ(count("showPreview"), 1);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
  // The last row's declarations: its fields, then the variables once.
  EXPECT_EQ(fields(), (std::vector<Decl>{{"TEXTE_ID", "3", N},
                                         {"BEREICHNR", "02", T},
                                         {"NOTE", "2", T},
                                         {"RANG", "01", T},
                                         {"SORTER", "001", T},
                                         {"BEREICH", "Allgemein", T},
                                         {"TEXTE", "Er ist hilfsbereit.", T}}));
  // The comparison covers the order as well as names, values and types. Sonstiges.Klasse is empty
  // because no "Klasse" was written to [TEMP] above.
  std::vector<Decl> expected = {{"Schuladresse.Zeile1", "Grundschule Musterstadt", T},
                                {"Schuladresse.Zeile2", "", T},
                                {"Schuladresse.Zeile3", "", T},
                                {"Schuladresse.Zeile4", "", T},
                                {"Schuladresse.Zeile5", "", T},
                                {"Schuladresse.Zeile6", "", T},
                                {"Schuladresse.Zeile7", "Tel. 0711 12345", T},
                                {"Schuladresse.Etikett_Zeile1", "", T},
                                {"Schuladresse.Etikett_Zeile2", "Am Markt 1", T},
                                {"Schuladresse.Etikett_Zeile3", "", T},
                                {"Sonstiges.Schuljahr", "2024/25", T},
                                {"Sonstiges.Klasse", "", T},
                                {"Sonstiges.Klassenlehrer", "Lämpel", T},
                                {"Sonstiges.Heading", "Formulierungen", T},
                                {"Intern.cWert01", "Verbale Beurteilung Datei 2", T}};
  // The numbers in the names follow the position in the value array: elements 1 to 10 are text, 11
  // to 15 logical, 16 to 20 numeric. A value put at the wrong position would be declared under
  // another type.
  for (const char* n : {"02", "03", "04", "05", "06", "07", "08", "09", "10"})
    expected.push_back({std::string("Intern.cWert") + n, "", T});
  for (const char* n : {"11", "12", "13", "14", "15"}) expected.push_back({std::string("Intern.lWert") + n, "FALSE", L});
  for (const char* n : {"16", "17", "18", "19", "20"}) expected.push_back({std::string("Intern.nWert") + n, "0", N});
  EXPECT_EQ(variables(), expected);
}

TEST_F(ListPrints, TheWordingListTakesDefaultsForMissingValuesAndGoesToThePrinterOnRequest) {
  wordings({{5, "01", "01", "Er ist ruhig."}});
  // An empty array is the default array; a short one is filled up and the shortfall logged.
  job().clearLog();
  verbalCall("texte_id = 5", Usual::makeArray(), std::nullopt);
  EXPECT_EQ(variable("Intern.cWert01"), "");
  EXPECT_EQ(variable("Intern.lWert15"), "FALSE");
  EXPECT_EQ(variable("Intern.nWert20"), "0");
  EXPECT_EQ(count("showPreview"), 1) << "without the seventh argument the list goes to the preview";
  job().clearLog();
  // Two of twenty values are passed: both are kept, and from the third on each takes the default
  // of its type, "" for cWert03 and "0" for nWert16.
  verbalCall("Texte_ID=5", Usual::makeArray({Usual("GS 1: Bereich Verhalten"), Usual("zwei")}), false);
  EXPECT_EQ(variable("Intern.cWert01"), "GS 1: Bereich Verhalten");
  EXPECT_EQ(variable("Intern.cWert02"), "zwei");
  EXPECT_EQ(variable("Intern.cWert03"), "");
  EXPECT_EQ(variable("Intern.nWert16"), "0");
  EXPECT_NE(startCall().find("0x00000100"), std::string::npos);
  EXPECT_EQ(count("showPreview"), 0);
  EXPECT_NE(errorLog().find("2 interne Werte übergeben, erwartet 20"), std::string::npos);
  // A kind without wordings prints an empty list: finished and previewed.
  job().clearLog();
  // The table holds kind 5 only, so no row is printed, yet the table is finished and the preview
  // shown as in a normal run.
  verbalCall("Texte_ID=7", Usual::makeArray());
  EXPECT_EQ(count("printRow"), 0);
  EXPECT_EQ(count("finishTable"), 1);
  EXPECT_EQ(count("showPreview"), 1);
}

TEST_F(ListPrints, TheWordingListTakesOnlyAKindNumberAndAPlainProjectName) {
  // The second member is the expected kind, with 0 for a refused filter. Case and blanks do not
  // matter, 12 is accepted and 13 is not, and anything after the number refuses the whole text:
  // "Texte_ID=3 .or. .T." gives 0 and not 3.
  const std::vector<std::pair<const char*, int64_t>> filters = {
      {"Texte_ID=3", 3},  {"TEXTE_ID = 12", 12}, {" texte_id=1 ", 1}, {"Texte_ID=13", 0},
      {"Texte_ID=0", 0},  {"Texte_ID=3 .or. .T.", 0}, {"Texte_ID=3.and.Note='1'", 0}, {"", 0}, {"Rang=3", 0}};
  for (const auto& [filter, kind] : filters) EXPECT_EQ(textKindOfFilter(filter), kind) << filter;
  // A wording of kind 3 exists, so the two refusals below come from the arguments and not from an
  // empty selection.
  wordings({{3, "01", "01", "Er arbeitet gut mit."}});
  job().clearLog();
  boxes().reply(BOXREPLYOKAY);
  EXPECT_FALSE(verbalCall("Texte_ID=3 .or. .T.", Usual::makeArray()).asLogic());
  EXPECT_NE(lastBoxText().find("Die Auswahl der Formulierungen \"Texte_ID=3 .or. .T.\" ist ungültig."), std::string::npos);
  boxes().reply(BOXREPLYOKAY);
  EXPECT_EQ(LLPRINTLIST_VERBAL(shell(), 3, "../Formulare/MRVTexte.lst", {}).started, false);
  EXPECT_NE(lastBoxText().find("Der Name der Listendatei \"../Formulare/MRVTexte.lst\" ist ungültig."), std::string::npos);
  // The log was cleared before both refused calls, so this one count shows that neither of them
  // reached the job.
  EXPECT_EQ(count("startPrint"), 0);
  // A failed start names no class and no form.
  boxes().reply(BOXREPLYOKAY);
  // The same result makes the assessment sheet name class 3a, which it has from its table. The
  // wording list has no class to name, hence "<?>" and "unbekannt".
  job().queueResults("startPrint", {-23});
  verbalCall("Texte_ID=3", Usual::makeArray());
  EXPECT_NE(lastBoxText().find("welche zur Klasse <?> nicht passen!\r\n\r\nZugeordnetes Zeugnisformular:\r\n- unbekannt"),
            std::string::npos);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

}  // namespace
}  // namespace mv::testing
