// The report-card print of a class of 30 pupils on the delivered primary-school card
// ("GS_3_4_Zeugnis.crd": crest, school, title, grades in shaded boxes, a remark, lines for the
// signatures) into a PDF file, through the whole print command as the print choice starts it (table
// built and filled, 30 cards declared, laid out and written), beside its floor: a bare QPdfWriter
// writing the same 30 pages (the same texts at the same places in the same fonts, the same lines,
// boxes and crest) and nothing else. Run both interleaved in one run, e.g.
//   bench_printing --benchmark_filter=Delivered --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "platform/report/engine_job.h"
#include "platform/runtime/date.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "printengine/report_engine.h"
#include "printing/runs/report_card_command.h"
#include "bench/support/declared_table.h"
#include "bench/printing/grade_words.h"
#include "bench/support/headless_app.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::DBSERVER;
using mv::platform::Usual;

const fs::path kDeliveredForms = fs::path(MEROVISTA_SOURCE_DIR) / "forms" / "delivered" / "Formulare";

constexpr int kPupils = 30;
constexpr int64_t kClass = 34;
constexpr int64_t kForm = 70008;  // "GS_3_4_Zeugnis.crd" in the delivered catalogue
constexpr int64_t kTrack = 590;   // primary school
constexpr int64_t kLevel = 3;

// The print job of the benchmark: every run into the PDF file; the last job made is kept for its pages.
mv::platform::report::ReportEngineJob* lastJob = nullptr;
class PdfJob : public mv::platform::report::ReportEngineJob {
 public:
  explicit PdfJob(const QString& pdf) {
    setExportFile(pdf);
    lastJob = this;
  }
  ~PdfJob() override {
    if (lastJob == this) lastJob = nullptr;
  }
  int startPrint(int type, const QString& project, int, int boxStyle, mv::platform::gui::WINDOW* parent,
                 const QString& title) override {
    return ReportEngineJob::startPrint(type, project, mv::platform::report::kToFile, boxStyle, parent, title);
  }
};

const fs::path kRoot = fs::current_path() / "bench_printing_delivered" / "001";
const QString kPdf = QString::fromStdString((kRoot / "zeugnisse.pdf").string());
// The school goes when the program ends, as the benchmarks leave it.
struct RemoveSchoolAtExit {
  ~RemoveSchoolAtExit() {
    std::error_code ec;
    fs::remove_all(kRoot.parent_path(), ec);
  }
} removeSchoolAtExit;

// The settings that point the program at the benchmark's school, and the print job into the PDF file; set
// again at the start of each benchmark, since the other benchmarks of the program set their own.
void useSchool() {
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(kRoot.string() + "/"));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual((kRoot / "MRVDaten").string() + "/"));
  mv::SETGLOBAL(mv::key::CFORMPFAD, Usual((kRoot / "Formulare").string() + "/"));
  mv::SETGLOBAL(mv::key::ADMIN, Usual(false));
  mv::platform::setExclusiveDefault(false);
  mv::platform::setDeletedHidden(true);
  mv::setReportJobFactory([] { return std::make_unique<PdfJob>(kPdf); });
}

// A school with one class of level 3 on the primary-school track: the track's subjects of the
// delivered canon, 30 pupils on the delivered card with conduct, participation, a grade in each of
// the eight subjects and a remark of about 70 words, the class printing its crest.
void makeSchool() {
  const fs::path dataDir = kRoot / "MRVDaten";
  const fs::path formsDir = kRoot / "Formulare";
  fs::remove_all(kRoot);
  fs::create_directories(dataDir);
  fs::create_directories(formsDir);
  const std::string data = dataDir.string() + "/";
  const std::string forms = formsDir.string() + "/";
  useSchool();
  for (const char* file : {"GS_3_4_Zeugnis.crd", "WappenCL3.jpg"})
    fs::copy_file(kDeliveredForms / file, formsDir / file, fs::copy_options::overwrite_existing);
  for (auto [key, value] : {std::pair{"Schulname_Zeile1", "Grundschule am Lindenplatz"},
                            {"Schulname_Zeile2", "Staatliche Grundschule"},
                            {"Schulleiter", "R. Rektorin"},
                            {"Zeugnisdatum", "24.07.2024"},
                            {"Schuljahr", "2023/24"},
                            {"OrtDatum_LEB", "Lindenfeld, den"}})
    mv::iniWriteString(mv::schoolIniFile(), "Setup", key, value);

  mv::bench::declared("DBKLASSEN", data + "Klassen.dbf");
  {
    DBSERVER t(data + "Klassen.dbf", true);
    t.APPEND();
    t.FIELDPUT("ID_KLASSE", Usual(kClass));
    t.FIELDPUT("KLASSE", Usual("3a"));
    t.FIELDPUT("STUFE", Usual(kLevel));
    t.FIELDPUT("ID_BILD", Usual(kTrack));
    t.FIELDPUT("ART", Usual("GS"));
    t.FIELDPUT("KUERZEL1", Usual("Lämpel"));
    t.FIELDPUT("ZENTRIERT", Usual(true));
    t.FIELDPUT("WAPPEN", Usual(true));
    t.FIELDPUT("NOTENTYP", Usual("Ganze Noten"));
    t.FIELDPUT("Z_DATUM", Usual(mv::platform::Date::fromYmd(2024, 7, 24)));
  }
  mv::bench::declared("DBFAECHERKANON", data + "FaecherKanon.dbf");
  {
    struct Subject {
      int id;
      const char* kurz;
      const char* name;
      const char* typ;
    };
    const Subject canon[] = {{19, "D", "Deutsch", "N"},   {20, "M", "Mathematik", "N"}, {21, "SU", "Sachunterricht", "N"},
                             {22, "E", "Englisch", "N"},  {23, "MU", "Musik", "N"},     {24, "KU", "Kunst", "N"},
                             {25, "SP", "Sport", "N"},    {26, "REL", "Religion", "N"}, {27, "Bem", "Bemerkungen", "V"}};
    DBSERVER t(data + "FaecherKanon.dbf", true);
    int nr = 0;
    for (const Subject& s : canon) {
      ++nr;
      t.APPEND();
      t.FIELDPUT("ID_FACH", Usual(s.id));
      t.FIELDPUT("FACH_NR", Usual(nr));
      t.FIELDPUT("BEZEICH", Usual(s.name));
      t.FIELDPUT("KURZ", Usual(s.kurz));
      t.FIELDPUT("TYP", Usual(s.typ));
      t.FIELDPUT("AUSWAHL", Usual(true));
      t.FIELDPUT("STUFE", Usual(kLevel));
      t.FIELDPUT("ID_BILD", Usual(kTrack));
      t.FIELDPUT("NOTE_NR", Usual(nr));
    }
  }
  mv::bench::gradeWordsTable(data + "NotenWorte.dbf");
  mv::bench::declared("DBSCHUELER", data + "Schueler.dbf");
  mv::bench::declared("DBGESAMTVERBAL", data + "Verbal.dbf");
  {
    DBSERVER pupils(data + "Schueler.dbf", true);
    DBSERVER texts(data + "Verbal.dbf", true);
    std::string remark;
    for (int i = 0; i < 6; ++i) remark += "Sie arbeitet im Unterricht aufmerksam mit und erledigt ihre Aufgaben sorgfältig. ";
    for (int p = 1; p <= kPupils; ++p) {
      const std::string barcode = std::to_string(1000000 + p);
      pupils.APPEND();
      pupils.FIELDPUT("BARCODE", Usual(barcode));
      pupils.FIELDPUT("ID_KLASSE", Usual(kClass));
      pupils.FIELDPUT("ID_FORM", Usual(kForm));
      pupils.FIELDPUT("ZUNAME_S", Usual("Muster" + std::to_string(p)));
      pupils.FIELDPUT("VORNAME_S", Usual("Paula"));
      pupils.FIELDPUT("GESCHLECHT", Usual("w"));
      pupils.FIELDPUT("GEB_DATUM", Usual(mv::platform::Date::fromYmd(2015, 3, 1 + p % 28)));
      pupils.FIELDPUT("GEBURTSORT", Usual("Lindenfeld"));
      pupils.FIELDPUT("Z_DATUM", Usual(mv::platform::Date::fromYmd(2024, 7, 24)));
      pupils.FIELDPUT("NOTE01", Usual("1"));
      pupils.FIELDPUT("NOTE02", Usual("2"));
      for (int n = 3; n <= 10; ++n)
        pupils.FIELDPUT("NOTE" + std::string(n < 10 ? "0" : "") + std::to_string(n), Usual(std::to_string(1 + (p + n) % 4)));
      texts.APPEND();
      texts.FIELDPUT("BARCODE", Usual(barcode));
      texts.FIELDPUT("ID_FACH", Usual(27));
      texts.FIELDPUT("FACH_NR", Usual(9));
      texts.FIELDPUT("INHALT", Usual("{\\rtf1\\ansi " + remark + "\\par}"));
      texts.FIELDPUT("NOTE", Usual(""));
    }
  }
  mv::bench::declared("DBFORMULARE", forms + "Formulare.dbf");
  {
    DBSERVER t(forms + "Formulare.dbf", true);
    t.APPEND();
    t.FIELDPUT("ID_FORM", Usual(kForm));
    t.FIELDPUT("BESCHREIB", Usual("Grundschule Zeugnis Klassen 3-4"));
    t.FIELDPUT("DATEINAME", Usual("GS_3_4_Zeugnis.crd"));
    t.FIELDPUT("SCHULART", Usual(1));
    t.FIELDPUT("FONTNAME", Usual("Arial"));
    t.FIELDPUT("FONTSIZE", Usual(10));
    t.FIELDPUT("AUSDRUCK", Usual(0));
    t.FIELDPUT("ID_BILD", Usual(kTrack));
  }
}

// The print command on that school with its own shell and job, from the print choice on.
class PrintCommand {
 public:
  PrintCommand() {
    static const bool made = (makeSchool(), true);
    (void)made;
    useSchool();
    open_ = mv::openShellJob(shell_);
    choice_.art = 1;
    choice_.klasse = "3a";
    choice_.klassenId = static_cast<double>(kClass);
  }
  ~PrintCommand() { mv::closeShellJob(shell_); }
  bool open() const { return open_; }
  void run() { mv::printReportCards(shell_, choice_); }

 private:
  QApplication& app_ = mv::bench::headlessApp("bench_printing");  // before the shell's window
  mv::WINSHELL shell_{mv::ShellMode::Admin};
  mv::ReportCardChoice choice_;
  bool open_ = false;
};

void BM_DeliveredCards30ToPdf(benchmark::State& state) {
  PrintCommand c;
  if (!c.open()) {
    state.SkipWithError("Druckauftrag nicht geöffnet");
    return;
  }
  for (auto _ : state) c.run();
  state.counters["pages"] = lastJob ? lastJob->recording().pageCount() : 0;
  state.counters["pdf_kb"] = static_cast<double>(fs::file_size(kPdf.toStdString())) / 1024;
}
BENCHMARK(BM_DeliveredCards30ToPdf)->Unit(benchmark::kMillisecond);

// What a bare program draws: each text at its baseline in its font and colour, each line, box and
// picture, page by page.
struct BareItem {
  enum Kind { Text, Line, Rect, Picture } kind;
  QPointF at, to;
  QRectF box;
  QString text;
  int font = 0;
  QPen pen;
  QBrush brush;
  QImage image;
};
struct BarePages {
  std::vector<QFont> fonts;
  std::vector<std::vector<BareItem>> pages;
};

// The 30 pages of one run of the print command as plain drawing at 1/720 inch: texts placed by their
// box and alignment once, here, so the timed program only draws.
BarePages barePages(const mv::platform::report::PageRecording& recording) {
  using mv::platform::report::RecordedItem;
  const auto units = [](double mm) { return mm / mv::platform::report::kMmPerReplayUnit; };
  const auto unitsRect = [&](const QRectF& r) { return QRectF(units(r.x()), units(r.y()), units(r.width()), units(r.height())); };
  BarePages out;
  for (int p = 0; p < recording.pageCount(); ++p) {
    std::vector<BareItem>& page = out.pages.emplace_back();
    for (const RecordedItem& r : recording.page(p).items) {
      BareItem b{};
      switch (r.kind) {
        case RecordedItem::Kind::Text: {
          const QFont font = mv::platform::report::replayFont(r.font);
          size_t f = 0;
          while (f < out.fonts.size() && !(out.fonts[f] == font)) ++f;
          if (f == out.fonts.size()) out.fonts.push_back(font);
          const QFontMetricsF metrics(font);
          const QRectF box = unitsRect(r.box);
          const double width = metrics.horizontalAdvance(r.text);
          const double x = r.align == 1 ? box.center().x() - width / 2 : r.align == 2 ? box.right() - width : box.left();
          b.kind = BareItem::Text;
          b.at = QPointF(x, box.top() + metrics.ascent());
          b.text = r.text;
          b.font = static_cast<int>(f);
          b.pen = QPen(r.color);
          break;
        }
        case RecordedItem::Kind::Line:
          b.kind = BareItem::Line;
          b.at = QPointF(units(r.from.x()), units(r.from.y()));
          b.to = QPointF(units(r.to.x()), units(r.to.y()));
          b.pen = QPen(r.color, units(r.penMm));
          break;
        case RecordedItem::Kind::Rect:
          b.kind = BareItem::Rect;
          b.box = unitsRect(r.box);
          b.pen = r.penMm > 0 ? QPen(r.color, units(r.penMm)) : QPen(Qt::NoPen);
          b.brush = r.fill.isValid() ? QBrush(r.fill) : QBrush(Qt::NoBrush);
          break;
        case RecordedItem::Kind::Picture:
          b.kind = BareItem::Picture;
          b.box = unitsRect(r.box);
          b.image = r.image;
          break;
      }
      page.push_back(std::move(b));
    }
  }
  return out;
}

void BM_DeliveredCards30BarePdfWriter(benchmark::State& state) {
  PrintCommand c;
  if (!c.open()) {
    state.SkipWithError("Druckauftrag nicht geöffnet");
    return;
  }
  c.run();
  if (!lastJob || lastJob->recording().pageCount() == 0) {
    state.SkipWithError("keine Seiten gedruckt");
    return;
  }
  const BarePages bare = barePages(lastJob->recording());
  const QString file = QString::fromStdString((kRoot / "bare.pdf").string());
  for (auto _ : state) {
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Merovista"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    painter.scale(600.0 / 720.0, 600.0 / 720.0);
    painter.setRenderHint(QPainter::Antialiasing);
    bool first = true;
    for (const std::vector<BareItem>& page : bare.pages) {
      if (!first) writer.newPage();
      first = false;
      for (const BareItem& b : page) {
        switch (b.kind) {
          case BareItem::Text:
            painter.setFont(bare.fonts[static_cast<size_t>(b.font)]);
            painter.setPen(b.pen);
            painter.drawText(b.at, b.text);
            break;
          case BareItem::Line:
            painter.setPen(b.pen);
            painter.drawLine(b.at, b.to);
            break;
          case BareItem::Rect:
            painter.setPen(b.pen);
            painter.setBrush(b.brush);
            painter.drawRect(b.box);
            break;
          case BareItem::Picture:
            painter.drawImage(b.box, b.image);
            break;
        }
      }
    }
    painter.end();
  }
  state.counters["pages"] = static_cast<double>(bare.pages.size());
  state.counters["pdf_kb"] = static_cast<double>(fs::file_size(file.toStdString())) / 1024;
}
BENCHMARK(BM_DeliveredCards30BarePdfWriter)->Unit(benchmark::kMillisecond);

}  // namespace
