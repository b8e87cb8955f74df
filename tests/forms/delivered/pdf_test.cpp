// Every delivered form printed through the report-card print command into a PDF file,
// for a test class of the form's track and level with two pupils, their grades, verbal texts and
// remarks: pdftotext finds on each pupil's pages the school, title, school year, class, name, birth,
// the subjects with their grade words, conduct, the texts, the remarks, place and date and the
// signature captions; long verbal texts run on to a second page; a two-up form puts both pupils on
// one sheet; the crest shows only for a class that prints it; the font is the catalogue's. The pages
// are kept as PNG artefacts.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>

#include "printing/runs/report_card_command.h"
#include "tests/forms/delivered/delivered_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;

struct Case {
  int64_t track;
  int64_t level;
  const char* file;
  const char* title;
  bool crest = false;
  bool longTexts = false;
  // Pages of one pupil with the short texts: the secondary community-school card's fourteen verbal
  // subjects leave no room for the remarks on the first page.
  size_t pagesPerPupil = 1;
};

// Every catalogued form, at a level of its range, with the title it prints.
const Case kCases[] = {
    {590, 1, "GS_1_2_HJ.crd", "Halbjahresinformation"},
    {590, 2, "GS_1_2_Zeugnis.crd", "Zeugnis"},
    {590, 3, "GS_3_4_HJ.crd", "Halbjahresinformation"},
    {590, 4, "GS_3_4_HJ.lbl", "Halbjahresinformation"},
    {590, 3, "GS_3_4_Zeugnis.crd", "Zeugnis", true},
    {592, 7, "HS_5_9_HJ.crd", "Halbjahresinformation"},
    {592, 5, "HS_5_9_Zeugnis.crd", "Zeugnis"},
    {592, 8, "HS_5_9_Abgang.crd", "Abgangszeugnis"},
    {592, 9, "HS_9_Abschluss.crd", "Abschlusszeugnis"},
    {594, 5, "RS_5_10_HJ.crd", "Halbjahresinformation"},
    {594, 9, "RS_5_10_Zeugnis.crd", "Zeugnis"},
    {594, 6, "RS_5_10_Abgang.crd", "Abgangszeugnis"},
    {594, 10, "RS_10_Abschluss.crd", "Abschlusszeugnis"},
    {41, 1, "FS_1_4_HJ.crd", "Halbjahresinformation"},
    {41, 2, "FS_1_4_Zeugnis.crd", "Zeugnis", false, true},
    {41, 5, "FS_5_9_HJ.crd", "Halbjahresinformation"},
    {41, 7, "FS_5_9_Zeugnis.crd", "Zeugnis"},
    {41, 8, "FS_5_9_Abgang.crd", "Abgangszeugnis"},
    {41, 9, "FS_9_Abschluss.crd", "Abschlusszeugnis"},
    {597, 5, "G8_5_10_HJ.crd", "Halbjahresinformation"},
    {597, 7, "G8_5_10_Zeugnis.crd", "Zeugnis"},
    {597, 10, "G8_5_10_Abgang.crd", "Abgangszeugnis"},
    {597, 11, "G8_11_12_HJ.crd", "Halbjahresinformation"},
    {597, 12, "G8_11_12_Zeugnis.crd", "Zeugnis"},
    {597, 11, "G8_11_12_Abgang.crd", "Abgangszeugnis"},
    {597, 12, "G8_12_Abschluss.crd", "Abschlusszeugnis"},
    {596, 6, "G9_5_11_HJ.crd", "Halbjahresinformation"},
    {596, 11, "G9_5_11_Zeugnis.crd", "Zeugnis"},
    {596, 8, "G9_5_11_Abgang.crd", "Abgangszeugnis"},
    {596, 12, "G9_12_13_HJ.crd", "Halbjahresinformation"},
    {596, 13, "G9_12_13_Zeugnis.crd", "Zeugnis"},
    {596, 12, "G9_12_13_Abgang.crd", "Abgangszeugnis"},
    {596, 13, "G9_13_Abschluss.crd", "Abschlusszeugnis"},
    {36810, 10, "SF_RS_10_Zeugnis.crd", "Zeugnis"},
    {36810, 10, "SF_RS_10_Abschluss.crd", "Abschlusszeugnis"},
    {36820, 9, "SF_HS_9_Zeugnis.crd", "Zeugnis"},
    {36820, 9, "SF_HS_9_Abschluss.crd", "Abschlusszeugnis"},
    {36830, 10, "SF_WRS_10_Zeugnis.crd", "Zeugnis"},
    {36830, 10, "SF_WRS_10_Abschluss.crd", "Abschlusszeugnis"},
    {9268, 5, "WRS_5_10_HJ.crd", "Halbjahresinformation"},
    {9268, 6, "WRS_5_10_Zeugnis.crd", "Zeugnis"},
    {9268, 7, "WRS_5_10_Abgang.crd", "Abgangszeugnis"},
    {9268, 10, "WRS_10_Abschluss.crd", "Abschlusszeugnis"},
    {9268, 9, "Zertifikat_ProjektArbeit_BP2016.crd", "Zertifikat"},
    {9290, 1, "GMS_P_1_4_HJ.crd", "Halbjahresinformation"},
    {9290, 4, "GMS_P_1_4_Zeugnis.crd", "Zeugnis"},
    {9291, 5, "GMS_5_8_HJ.crd", "Halbjahresinformation", false, false, 2},
    {9291, 8, "GMS_5_8_Zeugnis.crd", "Zeugnis", false, false, 2},
    {9291, 9, "GMS_9_HJ_HS.crd", "Halbjahreszeugnis"},
    {9291, 9, "GMS_9_LEB_1.crd", "Lernentwicklungsbericht"},
    {9291, 9, "GMS_9_Abschluss_HS.crd", "Abschlusszeugnis"},
    {9291, 9, "GMS_9_LEB_2.crd", "Lernentwicklungsbericht"},
    {9291, 10, "GMS_10_HJ_Abschluss.crd", "Halbjahreszeugnis"},
    {9291, 10, "GMS_10_HJ.crd", "Halbjahresinformation"},
    {9291, 10, "GMS_10_Abschluss_HS.crd", "Abschlusszeugnis"},
    {9291, 10, "GMS_10_Abschluss_RS.crd", "Abschlusszeugnis"},
    {9291, 10, "GMS_10_Zeugnis.crd", "Zeugnis"},
};

std::string artefactName(const Case& c) {
  std::string name = std::string("delivered_") + c.file;
  for (char& ch : name)
    if (ch == '.') ch = '_';
  return name;
}

// The text split at form feeds into pages; a blank last page dropped.
std::vector<std::string> pagesOf(const std::string& text) {
  std::vector<std::string> out(1);
  for (char ch : text) {
    if (ch == '\f') {
      out.emplace_back();
    } else {
      out.back() += ch;
    }
  }
  if (out.back().find_first_not_of(" \n") == std::string::npos) out.pop_back();
  return out;
}

// The words of a text, split at blanks.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char ch : text + " ") {
    if (ch == ' ') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  return out;
}

class DeliveredPdf : public DeliveredForms, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    DeliveredForms::SetUp();
    MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
    MV_REQUIRE_TOOL(!programOnPath("pdftoppm").empty(), "pdftoppm");
    pdf_ = dir("001") + "zeugnisse.pdf";
    printToPdf(pdf_);
  }

  int64_t formIdOf(const std::string& file) {
    for (const TsvRow& r : deliveredCatalogue())
      if (r.at("DATEINAME") == file) return num(r, "ID_FORM");
    ADD_FAILURE() << file << " is not catalogued";
    return 0;
  }

  // Two pupils of the class with grades of the canon's subjects: Sommer has "befriedigend" in German
  // and "gut" elsewhere, Winter "gut" in German and "sehr gut" elsewhere; conduct and participation
  // "vorbildlich" and "lobenswert"; a text for every verbal subject and the remarks.
  void furnish(const Case& c, int count = 2) {
    testClasses({{500, "K" + std::to_string(c.level), c.level, c.track, true, c.crest}});
    const int64_t form = formIdOf(c.file);
    const std::vector<TsvRow> canon = canonOf(c.track, c.level);
    ASSERT_FALSE(canon.empty());
    std::vector<Row> rows, texts;
    const char* names[][2] = {{"Sommer", "Paula"}, {"Winter", "Ben"}, {"Herbst", "Lea"}};
    for (int p = 0; p < count && p < 3; ++p) {
      const std::string barcode = "000000" + std::to_string(p + 1);
      Row row = {{"BARCODE", Usual(barcode)},       {"ZUNAME_S", Usual(names[p][0])},
                 {"VORNAME_S", Usual(names[p][1])},  {"GESCHLECHT", Usual(p == 0 ? "w" : "m")},
                 {"GEB_DATUM", Usual(ymd(2014, 3, 9 + p))}, {"GEBURTSORT", Usual("Testhausen")},
                 {"ID_KLASSE", Usual(int64_t(500))}, {"ID_FORM", Usual(form)},
                 {"Z_DATUM", Usual(ymd(2024, 7, 24))}, {"NOTE01", Usual("1")},
                 {"NOTE02", Usual("2")},             {"PROJEKTDEZ", Usual(1.5)}};
      for (const TsvRow& s : canon) {
        char field[8];
        std::snprintf(field, sizeof field, "NOTE%02d", static_cast<int>(num(s, "NOTE_NR") + 2));
        row.emplace_back(field, Usual(s.at("KURZ") == "D" ? (p == 0 ? "3" : "2") : (p == 0 ? "2" : "1")));
        if (s.at("TYP") != "V") continue;
        std::string text = s.at("KURZ") == "Bem" ? "Bemerkung zu " + std::string(names[p][1]) + "."
                                                 : "Text " + s.at("KURZ") + " " + names[p][0] + ".";
        if (c.longTexts)
          for (int i = 0; i < 12; ++i) text += " Die Arbeit im Unterricht gelingt in ruhigen Phasen gut und zunehmend selbstständig.";
        texts.push_back({{"BARCODE", Usual(barcode)}, {"ID_FACH", Usual(num(s, "ID_FACH"))},
                         {"FACH_NR", Usual(num(s, "FACH_NR"))}, {"INHALT", Usual("{\\rtf1\\ansi " + text + "\\par}")},
                         {"NOTE", Usual("")}, {"NIVEAU", Usual("")}});
      }
      rows.push_back(row);
    }
    pupils(rows);
    PrintTest::texts(texts);
  }

  // The pages as PNG artefacts (60 dots per inch); the first page as an image.
  QImage keepPages(const Case& c) {
    const std::filesystem::path folder = MEROVISTA_BINARY_DIR "/testwork/artefacts";
    std::filesystem::create_directories(folder);
    const std::string base = (folder / artefactName(c)).string();
    EXPECT_TRUE(commandSucceeds("pdftoppm -r 60 -png '" + pdf_ + "' '" + base + "'"));
    for (const char* suffix : {"-01.png", "-1.png", "-001.png"})
      if (std::filesystem::exists(base + suffix)) return QImage(QString::fromStdString(base + suffix));
    ADD_FAILURE() << "no page image " << base;
    return QImage();
  }

  std::string pdf_;
};

class DeliveredFontPdf : public DeliveredPdf {};

TEST_P(DeliveredPdf, PrintsTheClassAsGermanReportCards) {
  const Case& c = GetParam();
  furnish(c);
  if (c.track == 41) setting("SBBZ_Foerderschwerpunkt", "Lernen");
  if (c.track == 9291 && c.level == 9) boxes().reply(BOXREPLYOKAY);  // the level-9 community-school note
  ReportCardChoice choice;
  choice.art = 1;
  choice.klasse = "K" + std::to_string(c.level);
  choice.klassenId = 500;
  printReportCards(shell(), choice);
  for (const auto& box : boxes().shown())
    EXPECT_NE(box.caption.toStdString(), "Hinweis") << box.text.toStdString();

  const std::vector<std::string> pages = pagesOf(pdfText(pdf_));
  ASSERT_FALSE(pages.empty()) << "nothing printed";
  const bool label = std::string(c.file).ends_with(".lbl");
  if (label) {
    EXPECT_EQ(pages.size(), 1u) << "two reports on one sheet";
  } else if (c.longTexts) {
    EXPECT_GE(pages.size(), 4u) << "the texts run on to a second page for each pupil";
  } else {
    EXPECT_EQ(pages.size(), 2 * c.pagesPerPupil);
  }

  // Each pupil's pages: from the page that names the pupil up to the next pupil's first page.
  const std::vector<std::pair<std::string, std::string>> pupils = {{"Paula Sommer", "09.03.2014"},
                                                                   {"Ben Winter", "10.03.2014"}};
  for (size_t p = 0; p < pupils.size(); ++p) {
    SCOPED_TRACE(pupils[p].first);
    std::string text;
    if (label) {
      text = pages.front();
    } else {
      bool inside = false;
      for (const std::string& page : pages) {
        if (page.find(pupils[p].first) != std::string::npos && page.find("(Fortsetzung)") == std::string::npos)
          inside = true;
        else if (inside && p + 1 < pupils.size() && page.find(pupils[p + 1].first) != std::string::npos &&
                 page.find("(Fortsetzung)") == std::string::npos)
          break;
        if (inside) text += page;
      }
    }
    ASSERT_FALSE(text.empty());
    auto has = [&](const std::string& s) { EXPECT_NE(text.find(s), std::string::npos) << "\"" << s << "\" in\n" << text; };
    has("Grundschule Musterstadt");
    EXPECT_EQ(text.find("Förderschwerpunkt Lernen") != std::string::npos, c.track == 41) << "the special school's focus";
    has(c.title);
    has("Schuljahr 2023/24");
    has("Klasse K" + std::to_string(c.level));
    has(pupils[p].first);
    has("geboren am " + pupils[p].second + " in Testhausen");
    has("Musterstadt, den 24.07.2024");
    has("Klassenlehrer/in");
    has("Schulleiter/in");
    has("Erziehungsberechtigte/r");
    has("Lämpel");
    has("R. Rektorin");
    has(p == 0 ? "Bemerkung zu Paula." : "Bemerkung zu Ben.");
    if (std::string(c.file).starts_with("Zertifikat")) {
      has("Bewertung der Projektarbeit: 1,5");
      continue;
    }
    if (!label) has("Siegel");
    const bool gmsNine = c.track == 9291 && c.level == 9;
    if (!gmsNine) {
      has("Verhalten: vorbildlich");
      has("Mitarbeit: lobenswert");
    }
    for (const TsvRow& s : canonOf(c.track, c.level)) {
      if (s.at("KURZ") == "Bem") continue;
      for (const std::string& word : wordsOf(s.at("BEZEICH"))) has(word);
      const bool verbal = s.at("TYP") == "V" && !gmsNine;
      if (verbal) has("Text " + s.at("KURZ") + " " + (p == 0 ? "Sommer." : "Winter."));
    }
    const bool graded = canonOf(c.track, c.level).front().at("TYP") == "N" || gmsNine;
    if (graded && !label) {
      // German's grade word stands on German's line (the other column holds other grades).
      const size_t d = text.find("Deutsch");
      ASSERT_NE(d, std::string::npos);
      const std::string line = text.substr(d, text.find('\n', d) - d);
      EXPECT_NE(line.find(p == 0 ? "befriedigend" : "gut"), std::string::npos) << line;
      has(p == 0 ? "gut" : "sehr gut");
    }
    if (graded && label) has(p == 0 ? "befriedigend" : "sehr gut");
  }

  // The crest's place (95..115 mm across, 10..34 mm down) is drawn on only when the class prints the crest.
  const QImage first = keepPages(c);
  ASSERT_FALSE(first.isNull());
  if (!label) {
    int darkest = 255;
    for (int y = first.height() * 11 / 297; y < first.height() * 33 / 297; ++y)
      for (int x = first.width() * 96 / 210; x < first.width() * 114 / 210; ++x)
        darkest = std::min(darkest, first.pixelColor(x, y).lightness());
    EXPECT_EQ(darkest < 200, c.crest) << "darkest lightness at the crest's place " << darkest;
  }
}

// The two-up form for a class of three: the second sheet holds the last pupil's report on its left
// half and nothing on its right, no empty report with the subjects, "geboren am in" and the signature
// lines.
TEST_F(DeliveredFontPdf, TheTwoUpFormLeavesTheEmptyHalfOfTheLastSheetBlank) {
  const Case c = *std::find_if(std::begin(kCases), std::end(kCases),
                               [](const Case& k) { return std::string(k.file) == "GS_3_4_HJ.lbl"; });
  furnish(c, 3);
  ReportCardChoice choice;
  choice.art = 1;
  choice.klasse = "K" + std::to_string(c.level);
  choice.klassenId = 500;
  printReportCards(shell(), choice);
  const std::vector<std::string> pages = pagesOf(pdfText(pdf_));
  ASSERT_EQ(pages.size(), 2u);
  const std::string& last = pages[1];
  auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = last.find(text); at != std::string::npos; at = last.find(text, at + text.size())) ++n;
    return n;
  };
  // In the order "Bestand1" (sex, surname): Herbst and Winter on the first sheet, Sommer alone on the last.
  EXPECT_NE(last.find("Paula Sommer"), std::string::npos) << last;
  for (const char* other : {"Ben Winter", "Lea Herbst"}) EXPECT_EQ(last.find(other), std::string::npos) << other;
  for (const char* once : {"Halbjahresinformation", "geboren am", "Deutsch", "Mathematik", "Verhalten:",
                           "Klassenlehrer/in", "Schulleiter/in", "Erziehungsberechtigte/r"})
    EXPECT_EQ(count(once), 1u) << once << "\n" << last;
  EXPECT_EQ(last.find("geboren am  in"), std::string::npos) << last;
  EXPECT_EQ(last.find("geboren am in"), std::string::npos) << last;
}

// A form added to the catalogue without a case above fails here, so every delivered form prints.
TEST(DeliveredPdfCases, EveryCataloguedFormHasACase) {
  for (const TsvRow& r : deliveredCatalogue()) {
    const std::string& file = r.at("DATEINAME");
    const Case* found = nullptr;
    for (const Case& c : kCases)
      if (file == c.file) found = &c;
    ASSERT_NE(found, nullptr) << file << " has no print case";
    EXPECT_EQ(found->track, num(r, "ID_BILD")) << file;
    EXPECT_GE(found->level, num(r, "VON")) << file;
    EXPECT_LE(found->level, num(r, "BIS")) << file;
  }
}

// The catalogue's font of the form is the font of the report: "Times New Roman" prints in its
// installed metric twin, Arial (the delivered setting) in its own.
TEST_F(DeliveredFontPdf, TheFormsFontComesFromTheCatalogue) {
  MV_REQUIRE_TOOL(!programOnPath("pdffonts").empty(), "pdffonts");
  const Case c = *std::find_if(std::begin(kCases), std::end(kCases),
                               [](const Case& k) { return std::string(k.file) == "GS_3_4_Zeugnis.crd"; });
  furnish(c);
  auto print = [&] {
    ReportCardChoice choice;
    choice.art = 1;
    choice.klasse = "K3";
    choice.klassenId = 500;
    printReportCards(shell(), choice);
    return commandOutput("pdffonts '" + pdf_ + "' 2>/dev/null");
  };
  const std::string delivered = print();
  EXPECT_NE(delivered.find("LiberationSans"), std::string::npos) << delivered;
  EXPECT_EQ(delivered.find("LiberationSerif"), std::string::npos) << delivered;
  {
    platform::DBSERVER forms(formsTablePath(), false);
    ASSERT_TRUE(forms.USED());
    for (forms.GOTOP(); !forms.EOF(); forms.SKIP())
      if (platform::ALLTRIM(forms.FIELDGET("DATEINAME").asString()) == c.file) {
        ASSERT_TRUE(forms.FIELDPUT("FONTNAME", Usual("Times New Roman")));
        ASSERT_TRUE(forms.FIELDPUT("FONTSIZE", Usual(12.0)));
      }
    ASSERT_TRUE(forms.COMMIT());
  }
  const std::string own = print();
  EXPECT_NE(own.find("LiberationSerif"), std::string::npos) << own;
}

INSTANTIATE_TEST_SUITE_P(Forms, DeliveredPdf, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& info) {
  std::string name = artefactName(info.param);
  return name;
});

}  // namespace
}  // namespace mv::testing
