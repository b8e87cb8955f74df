// Texts written by our RTF writer, read by independent programs: unrtf and LibreOffice Writer
// headless (both installed by scripts/setup.sh for the tests, so both run in CI). Both must see the
// same words in the same paragraphs; unrtf must also see the basic formatting.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_text.h"
#include "platform/richtext/rtf_writer.h"
#include "tests/platform/richtext/fixtures.h"
#include "tests/support/outside_tool.h"

namespace mv::platform {
namespace {

struct Written {
  std::string name;
  std::string rtf;
  std::vector<std::string> paragraphs;
};

// Our writer's output for every stored kind of text, plus a new-text template and an append.
std::vector<Written> writtenTexts() {
  std::vector<Written> out;
  for (const auto& f : fixtures::storedTexts())
    out.push_back({f.name, writeRtf(readRtf(f.rtf), RtfEnding::WordProcessor), f.paragraphs});
  out.push_back({"template", newTextRtf("Arial", 11, "3 Grüße {und} \\ Sätze"), {"3 Grüße {und} \\ Sätze"}});
  out.push_back({"appended", appendRtfParagraph(newTextRtf("Arial", 11, "Erster"), "Versetzt", "Arial", 11),
                 {"Erster", "Versetzt"}});
  return out;
}

// A paragraph as a list of words; readers differ in how they show tabs and blanks, and unrtf
// drops the invisible soft hyphen and the no-break hyphen.
std::vector<QString> words(QString text) {
  text.remove(QChar(0x00AD));
  text.remove(QChar(0x2011));
  const QStringList parts = text.split(QRegularExpression("[\\s\\x{00A0}]+"), Qt::SkipEmptyParts);
  return std::vector<QString>(parts.begin(), parts.end());
}

// Expected lines: paragraphs, with line breaks as further lines.
std::vector<std::vector<QString>> expectedLines(const std::vector<std::string>& paragraphs) {
  std::vector<std::vector<QString>> out;
  for (const std::string& p : paragraphs)
    for (const QString& line : QString::fromStdString(p).split(QChar::LineSeparator)) out.push_back(words(line));
  return out;
}

// unrtf's HTML body: <br> ends a line; entities decoded, tags removed.
std::vector<std::vector<QString>> unrtfLines(QString html) {
  static const std::map<QString, char32_t> kEntities = {
      {"auml", U'ä'}, {"ouml", U'ö'}, {"uuml", U'ü'}, {"Auml", U'Ä'}, {"Ouml", U'Ö'}, {"Uuml", U'Ü'},
      {"szlig", U'ß'}, {"oacute", U'ó'}, {"bdquo", 0x201E}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
      {"sbquo", 0x201A}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ndash", 0x2013}, {"mdash", 0x2014},
      {"hellip", 0x2026}, {"euro", 0x20AC}, {"nbsp", 0x00A0}, {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'},
      {"quot", U'"'}};
  const qsizetype body = html.indexOf("<body>");
  html = html.mid(body < 0 ? 0 : body + 6);
  html = html.left(html.indexOf("</body>"));
  std::vector<std::vector<QString>> out;
  QStringList pieces = html.split("<br>");
  pieces.removeLast();  // after the last paragraph mark
  for (QString piece : pieces) {
    piece.remove(QRegularExpression("<[^>]*>"));
    QString text;
    std::vector<char32_t> units;
    for (qsizetype i = 0; i < piece.size(); ++i) {
      if (piece[i] == '&') {
        const qsizetype semi = piece.indexOf(';', i);
        const QString name = piece.mid(i + 1, semi - i - 1);
        char32_t cp = 0xFFFD;
        if (name.startsWith('#')) cp = name.mid(1).toUInt();
        else if (auto it = kEntities.find(name); it != kEntities.end()) cp = it->second;
        else ADD_FAILURE() << "unknown entity " << name.toStdString();
        if (cp >= 0xD800 && cp <= 0xDBFF) { units.push_back(cp); i = semi; continue; }
        if (cp >= 0xDC00 && cp <= 0xDFFF && !units.empty()) {
          text += QString::fromUcs4(std::u32string(1, 0x10000 + ((units.back() - 0xD800) << 10) + (cp - 0xDC00)).c_str(), 1);
          units.clear();
        } else {
          text += QString::fromUcs4(std::u32string(1, cp).c_str(), 1);
        }
        i = semi;
      } else {
        text += piece[i];
      }
    }
    out.push_back(words(text));
  }
  return out;
}

QString run(const QString& program, const QStringList& args, const QString& dir) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.start(program, args);
  if (!p.waitForFinished(120000)) {
    p.kill();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

void writeFile(const QString& path, const std::string& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

TEST(OutsideReaders, Unrtf) {
  const QString unrtf = QStandardPaths::findExecutable("unrtf");
  MV_REQUIRE_TOOL(!unrtf.isEmpty(), "unrtf");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Written& w : writtenTexts()) {
    SCOPED_TRACE(w.name);
    const QString file = dir.filePath("text.rtf");
    writeFile(file, w.rtf);
    const QString html = run(unrtf, {"--html", file}, dir.path());
    EXPECT_EQ(unrtfLines(html), expectedLines(w.paragraphs)) << html.toStdString();
    if (w.name == "word processor text") {
      for (const char* tag : {"<b>fett</b>", "<i>kursiv</i>", "#ff0000", "<center>", "Times New Roman"})
        EXPECT_TRUE(html.contains(tag)) << tag;
    }
  }
}

TEST(OutsideReaders, LibreOffice) {
  QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty()) soffice = QStandardPaths::findExecutable("libreoffice");
  MV_REQUIRE_TOOL(!soffice.isEmpty(), "LibreOffice Writer (libreoffice-writer-nogui)");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // One start converts every text: LibreOffice takes seconds to start.
  const std::vector<Written> texts = writtenTexts();
  QStringList args{"--headless", "-env:UserInstallation=file://" + dir.path() + "/profile", "--convert-to",
                   "txt:Text (encoded):UTF8", "--outdir", dir.path()};
  for (size_t n = 0; n < texts.size(); ++n) {
    const QString file = dir.filePath(QString("text%1.rtf").arg(n));
    writeFile(file, texts[n].rtf);
    args << file;
  }
  run(soffice, args, dir.path());
  for (size_t n = 0; n < texts.size(); ++n) {
    SCOPED_TRACE(texts[n].name);
    QFile out(dir.filePath(QString("text%1.txt").arg(n)));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << "no output from " << soffice.toStdString();
    QString text = QString::fromUtf8(out.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList lines = text.split(QRegularExpression("\r\n|\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    std::vector<std::vector<QString>> got;
    for (const QString& l : lines) got.push_back(words(l));
    EXPECT_EQ(got, expectedLines(texts[n].paragraphs)) << text.toStdString();
  }
}

}  // namespace
}  // namespace mv::platform
