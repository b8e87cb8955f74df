// Fixture of the report-form tests: the school tree of the table-check tests with real class, pupil and
// form tables, the core's and this folder's commands registered, the class cache loaded, and the
// seams of FormServices recording what the dialogs hand on.
//
// Classes in "Art_Stufe" order: 5a, 5b (track 592, level 5), 5c (track 9268, level 5), 10/r (592,
// level 10), 11a (592, level 11), 9g and 10g (community school, ART "7", track 9291).
// Forms: A (592, 5-10, current, annual), B (592, 5-10, current, interim), C (592, 5-10, not current),
// D (592, 11-13), E (9268), G (9291), and the fixed forms of the community-school levels.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QtTest/QTest>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/lookups_classes.h"
#include "forms/dlgklassenformular.h"
#include "forms/form_services.h"
#include "forms/registration.h"
#include "platform/gui/testing.h"
#include "schoolyear/class_cache.h"
#include "tests/datacheck/declared_tables.h"

namespace mv::testing {

struct ClassRow {
  int64_t id;
  const char* name;
  const char* art;
  int64_t level;
  int64_t track;
};
inline const ClassRow kClassRows[] = {{15, "10/r", "2", 10, 592}, {11, "5a", "2", 5, 592}, {21, "9g", "7", 9, 9291},
                                      {12, "5b", "2", 5, 592},    {14, "11a", "2", 11, 592}, {13, "5c", "2", 5, 9268},
                                      {22, "10g", "7", 10, 9291}};

struct FormRow {
  int64_t id;
  const char* description;
  const char* file;
  int64_t track;
  bool current;
  int64_t from, to;
  bool annual;
};
inline const FormRow kFormRows[] = {
    {101, "A Jahreszeugnis", "A.crd", 592, true, 5, 10, true},
    {102, "B Halbjahresinformation", "B.crd", 592, true, 5, 10, false},
    {103, "C veraltet", "C.crd", 592, false, 5, 10, true},
    {104, "D Oberstufe", "D.crd", 592, true, 11, 13, true},
    {105, "E Realschule", "E.crd", 9268, true, 5, 10, true},
    {200, "G Gemeinschaftsschule", "G.crd", 9291, true, 5, 10, true},
};
inline const int64_t kSpecialIds[] = {71504, 71000, 73026, 71001, 71499, 71502, 73024, 80004, 71539};

struct PupilRow {
  std::string barcode;
  int64_t classId;
  std::string surname;
  std::string firstName;
  std::string sex;
  int64_t qualification = 0;
};

class FormsTest : public DeclaredTablesTest {
 protected:
  void SetUp() override {
    DeclaredTablesTest::SetUp();
    CommandRegistry::instance().clear();
    registerCoreCommands(CommandRegistry::instance());
    registerFormsCommands();
    SETGLOBAL(key::ADMIN, true);
    SETGLOBAL(key::NHALBJAHR, int64_t{1});
    std::vector<TableRecord> classes;
    for (const ClassRow& c : kClassRows)
      classes.push_back({{{"ID_KLASSE", Usual(c.id)}, {"KLASSE", Usual(c.name)}, {"ES_KLASSE", Usual(c.name)},
                          {"ART", Usual(c.art)}, {"STUFE", Usual(c.level)}, {"ID_BILD", Usual(c.track)}}});
    writeDeclared("DBKLASSEN", data("Klassen.dbf"), classes);
    writeForms();
    writePupils({{"0000001", 11, "Muster", "Max", "m"},
                 {"0000002", 11, "Albers", "Anna", "w"},
                 {"0000003", 11, "Berger", "Bernd", "m"},
                 {"0000004", 12, "Carl", "Clara", "w"},
                 {"0000005", 13, "Dorn", "Dirk", "m"}});
    for (const char* file : {"A.crd", "B.crd", "G.crd"}) writeProject(file);
    ASSERT_TRUE(HOLEKLASSEN());
    installRecorders();
  }
  void TearDown() override {
    resetFormServices();
    CommandRegistry::instance().clear();
    DeclaredTablesTest::TearDown();
  }

  std::string ini() const { return dir("001") + "Merovista.ini"; }
  std::string forms(const std::string& file = "Formulare.dbf") const { return dir("001/Formulare") + file; }

  // The catalogue: the rows of kFormRows, the fixed community-school forms, then extra.
  void writeForms(const std::vector<TableRecord>& extra = {}) {
    std::vector<TableRecord> rows;
    for (const FormRow& f : kFormRows)
      rows.push_back({{{"ID_FORM", Usual(f.id)}, {"BESCHREIB", Usual(f.description)}, {"DATEINAME", Usual(f.file)},
                       {"ID_BILD", Usual(f.track)}, {"AKTUELL", Usual(f.current)}, {"VON", Usual(f.from)},
                       {"BIS", Usual(f.to)}, {"J_ZEUGNIS", Usual(f.annual)}, {"FONTNAME", Usual("Arial   ")},
                       {"FONTSIZE", Usual(10.5)}, {"AUSDRUCK", Usual(int64_t{2})}}});
    for (int64_t id : kSpecialIds)
      rows.push_back({{{"ID_FORM", Usual(id)}, {"BESCHREIB", Usual("GMS " + std::to_string(id))},
                       {"DATEINAME", Usual(std::to_string(id) + ".crd")}, {"ID_BILD", Usual(int64_t{9291})}}});
    rows.insert(rows.end(), extra.begin(), extra.end());
    writeDeclared("DBFORMULARE", forms(), rows);
  }
  // A project file of the forms folder with that content.
  void writeProject(const std::string& file, const std::string& content = "Projekt") const {
    std::ofstream out(forms(file), std::ios::binary);
    out << content;
  }
  std::string contentOf(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void writePupils(const std::vector<PupilRow>& rows) {
    std::vector<TableRecord> pupils;
    for (const PupilRow& p : rows)
      pupils.push_back({{{"BARCODE", Usual(p.barcode)}, {"ID_KLASSE", Usual(p.classId)}, {"ZUNAME_S", Usual(p.surname)},
                         {"VORNAME_S", Usual(p.firstName)}, {"GESCHLECHT", Usual(p.sex)},
                         {"GMS_ELT_N", Usual(p.qualification)}}});
    writeDeclared("DBSCHUELER", data("Schueler.dbf"), pupils);
  }

  // Chooses the entry at position (from 1) as the user does.
  static void choose(platform::gui::COMBOBOX& list, int position) {
    list.comboBox()->setCurrentIndex(position - 1);
    emit list.comboBox()->activated(position - 1);
  }
  // Types into an edit as the user does (each key a change of the text).
  static void type(platform::gui::SINGLELINEEDIT& edit, const QString& text) {
    edit.lineEdit()->clear();
    edit.lineEdit()->setFocus();
    QTest::keyClicks(edit.lineEdit(), text);
  }
  // Gives the pupils (by barcode) a form id.
  void carry(const std::map<std::string, int64_t>& forms) {
    platform::DBSERVER p(data("Schueler.dbf"), true);
    for (int64_t r = 1; r <= p.LASTREC(); ++r) {
      p.GOTO(r);
      auto it = forms.find(platform::ALLTRIM(p.FIELDGET("BARCODE").asString()));
      if (it != forms.end()) p.FIELDPUT("ID_FORM", Usual(it->second));
    }
  }

  // A field of every class (by name) and every pupil (by barcode) as it is stored.
  std::map<std::string, std::string> classField(const char* field) const {
    std::map<std::string, std::string> out;
    for (const Values& v : readLive(data("Klassen.dbf"))) {
      const Usual& value = v.at(field);
      out[platform::ALLTRIM(v.at("KLASSE").asString())] =
          value.isString() ? platform::ALLTRIM(value.asString())
                           : value.isLogic() ? (value.asLogic() ? "T" : "F") : std::to_string(value.asInteger());
    }
    return out;
  }
  std::map<std::string, int64_t> pupilForms() const {
    std::map<std::string, int64_t> out;
    for (const Values& v : readLive(data("Schueler.dbf"))) out[platform::ALLTRIM(v.at("BARCODE").asString())] = v.at("ID_FORM").asInteger();
    return out;
  }

  // What the seams were handed, one line each.
  std::vector<std::string> calls;
  // The answers of the recording form choice, community-school question and designer.
  FormChoice chooseAnswer{1, 1};
  int gmsAnswer = 2;
  bool designerOpens = true;
  bool sampleBuilds = true;  // what the sample-table builders of the sheets answer
  std::string designerWrites = "Entwurf";  // what the designer saves into the project; "" saves nothing
  void installRecorders() {
    FormServices& s = formServices();
    auto formOf = s.formOf;
    s.formOf = [this, formOf](int64_t id) {
      calls.push_back("formOf " + std::to_string(id));
      return formOf(id);
    };
    s.createPrintTable = [this](int64_t classId, bool gms) -> std::optional<PrintTable> {
      calls.push_back(std::string(gms ? "create_gms " : "create ") + std::to_string(classId));
      PrintTable t;
      t.classId = classId;
      t.className = platform::ALLTRIM(GETKLASSEFROMID(classId));
      t.baseName = printTableBaseName(t.className);
      return t;
    };
    s.fillPrintTable = [this](const PrintTable& t, const std::string& name, int64_t classId, bool gms) {
      calls.push_back(std::string(gms ? "fill_gms " : "fill ") + name + " " + std::to_string(classId) + " " + t.baseName);
      return true;
    };
    s.createSampleTable = [this](int64_t track, int64_t level) {
      calls.push_back("sample " + std::to_string(track) + " " + std::to_string(level));
      return true;
    };
    s.preview = [this](platform::gui::WINDOW&, const PreviewRequest& r) {
      calls.push_back("preview " + r.formFile + " " + r.printTable + " " + r.values.fontName + " " +
                      std::to_string(r.values.fontSize) + " " + std::to_string(r.values.ausdruck));
    };
    s.chooseForm = [this](platform::gui::WINDOW&, const std::vector<FormPair>& forms) {
      std::string line = "choose";
      for (const FormPair& p : forms) line += " " + std::to_string(p.id) + ":" + p.file;
      calls.push_back(line);
      return chooseAnswer;
    };
    s.communitySchoolKind = [this](WINSHELL&) {
      calls.push_back("gmskind");
      return gmsAnswer;
    };
    s.designCard = [this](WINSHELL&, const CardDesign& d) {
      std::ostringstream line;
      line << "design " << d.className << " " << (d.bound ? "T" : "F") << " " << d.classId << " " << d.file << " "
           << (d.label ? "T" : "F") << " " << d.way << " " << d.fontName << " " << d.fontSize;
      calls.push_back(line.str());
      if (designerOpens && !designerWrites.empty() && !d.file.empty()) writeProject(d.file, designerWrites);
      return designerOpens;
    };
    s.createCoverSample = [this] {
      calls.push_back("cover sample");
      return sampleBuilds;
    };
    s.createSupplementSample = [this] {
      calls.push_back("supplement sample");
      return sampleBuilds;
    };
    s.designSheet = [this](WINSHELL&, const SheetDesign& d) {
      calls.push_back("design sheet " + d.table + " " + (d.existing ? "T" : "F") + " " + std::to_string(d.sheetId) +
                      " " + d.file + " " + (d.twoUp ? "T" : "F"));
      if (designerOpens && !designerWrites.empty() && !d.file.empty()) writeProject(d.file, designerWrites);
      return designerOpens;
    };
    s.printSheets = [this](WINSHELL&, const SheetPrint& p) {
      std::ostringstream line;
      line << "print sheet " << static_cast<int>(p.kind) << " " << p.classId << " " << p.className << " " << p.file
           << " " << p.values.fontName << " " << p.values.fontSize << " " << p.values.ausdruck;
      calls.push_back(line.str());
    };
    s.showHints = [this](platform::gui::WINDOW&, const std::string& file) { calls.push_back("hints " + file); };
    s.printReportCards = [this](WINSHELL&, const ReportCardChoice& c) {
      std::string items;
      for (bool b : c.eindruck) items += b ? "T" : "F";
      calls.push_back("print " + std::to_string(c.art) + " [" + c.klasse + "] " + std::to_string(static_cast<int64_t>(c.klassenId)) +
                      " " + c.formular + " " + items);
    };
  }

  // Runs the class form assignment from the shell command; work runs inside the shown dialog.
  int runAssignment(const std::function<void(DLGKLASSENFORMULAR&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    int result = -1;
    boxes().dialog([&](platform::gui::DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGKLASSENFORMULAR&>(d);
      work(dlg);
      result = 0;
      if (dlg.ISVISIBLE() && !dlg.RESULT()) dlg.CLOSE();
    });
    shell.dispatch("KLASSEN_FORMULAR");
    return result;
  }

  // The row of the grid that shows record recno; -1 when it is not shown.
  static int rowOf(platform::gui::BBROWSER& grid, int64_t recno) {
    const std::vector<int64_t> shown = grid.shownRecords();
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i] == recno) return static_cast<int>(i);
    return -1;
  }
  // The texts of column 1 of the rows shown.
  static std::vector<std::string> column(platform::gui::BBROWSER& grid, int col = 1) {
    std::vector<std::string> out;
    for (int r = 0; r < static_cast<int>(grid.shownRecords().size()); ++r)
      out.push_back(grid.cellText(r, col).trimmed().toStdString());
    return out;
  }
  // Clicks the row of the list that shows the entry with that text in column 1.
  static void clickRow(platform::gui::BBROWSER& grid, const std::string& text, bool doubleClick = false) {
    const std::vector<std::string> texts = column(grid);
    for (size_t i = 0; i < texts.size(); ++i) {
      if (texts[i] == text) {
        grid.clickCell(static_cast<int>(i), 1, doubleClick);
        return;
      }
    }
    ADD_FAILURE() << "no row " << text;
  }

  static void screenshot(platform::gui::DIALOGWINDOW& dialog, const char* file) {
    const QImage image = dialog.dialog()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir::current().absoluteFilePath(QString::fromUtf8(file))));
  }
};

}  // namespace mv::testing
