// Text layout of the renderer: plain text wrapped into lines of a box in a recorded font, laid into
// the page recording with alignment (left, centre, right, justified) and vertical position; and rich
// text (RTF) laid out once and handed out page by page.
//
// Rules it keeps:
//  - Measuring uses the replay font (page_recording.h), so what is measured here is what replay draws.
//  - A word wider than the line is cut, never allowed to run out of its box; a box always takes at
//    least one line, so a layout always makes progress.
//  - Font faces are recorded as the installed metric-compatible face (gui::mapFontFace), so a PDF holds
//    the face that was measured.
#pragma once

#include <QColor>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/report/page_recording.h"

class QTextDocument;
class QImage;

namespace mv::platform::report {

// The recorded font for a face as a form names it: the face mapped to its installed stand-in. With
// faces, the mapping is taken from there and kept there (a run's faces, mapped once per run).
RecordedFont recordedFont(const QString& face, double points, bool bold, bool italic,
                          QHash<QString, QString>* faces = nullptr);

struct LaidLine {
  QString text;
  bool endsParagraph = true;  // the last line of its paragraph (never stretched when justified)
};

// The lines of text (paragraphs split at line ends) in font, wrapped at blanks to widthMm when wrap.
std::vector<LaidLine> wrapText(const QString& text, const RecordedFont& font, double widthMm, bool wrap = true);
// Height of one line in font, times spacing.
double lineHeightMm(const RecordedFont& font, double spacing = 1.0);
// Width of text in font.
double textWidthMm(const QString& text, const RecordedFont& font);

struct TextStyle {
  RecordedFont font;
  QColor color = Qt::black;
  int align = 0;   // 0 left, 1 centre, 2 right, 3 justified
  int valign = 0;  // 0 top, 1 middle, 2 bottom
  double spacing = 1.0;
};

// Lays lines into box: as many as fit in its height (at least one), placed by the style. Returns the
// number of lines laid.
size_t layLines(PageRecording& out, const QRectF& boxMm, const std::vector<LaidLine>& lines, const TextStyle& style);

// Rich text laid out once to a width, then handed out in pieces of a given height.
class RichTextFlow {
 public:
  // rtf: RTF or plain text; plain text takes base. widthMm > 0.
  RichTextFlow(const QString& rtf, double widthMm, const RecordedFont& base, double zoom = 1.0);
  ~RichTextFlow();
  RichTextFlow(const RichTextFlow&) = delete;
  RichTextFlow& operator=(const RichTextFlow&) = delete;

  // Height of the whole text.
  double heightMm() const;
  // Lays the next lines that fit into box (at least one line) and answers whether text remains.
  bool layNext(PageRecording& out, const QRectF& boxMm);
  bool done() const { return next_ >= lines_.size(); }
  // Back to the beginning.
  void restart() { next_ = 0; }

 private:
  struct Line {
    double topMm, heightMm;
    std::vector<RecordedItem> items;  // text items with box positions relative to the text's top
  };
  std::vector<Line> lines_;
  size_t next_ = 0;
};

}  // namespace mv::platform::report
