// Conversion between the neutral RtfDocument and Qt's QTextDocument, which the view and the editor
// show. Lengths: 1 twip = 1/15 px at zoom 1 (96 dpi); font sizes in points times zoom. Converting
// a document to Qt and back gives it unchanged (values are rounded back to whole twips and half
// points). Marks of the spell check are never part of a QTextDocument's formats (the editor draws
// them as extra selections), so they cannot reach the RTF.
#pragma once

#include <string>
#include <string_view>

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>

#include "platform/richtext/rtf_document.h"
#include "platform/richtext/rtf_writer.h"

namespace mv::platform {

QTextCharFormat toQtCharFormat(const CharFormat& f, double zoom = 1.0);
CharFormat fromQtCharFormat(const QTextCharFormat& f, double zoom = 1.0);
QTextBlockFormat toQtBlockFormat(const ParaFormat& p, double zoom = 1.0);
ParaFormat fromQtBlockFormat(const QTextBlockFormat& f, double zoom = 1.0);

// Replaces the content of target (its undo history is cleared).
void toTextDocument(const RtfDocument& doc, QTextDocument& target, double zoom = 1.0);
// The part [from, to) of source (to < 0: to the end); a paragraph cut at "to" has no mark of its own.
RtfDocument fromTextDocument(const QTextDocument& source, double zoom = 1.0, int from = 0, int to = -1);

// Shorthands: read RTF (or plain text) into a QTextDocument; write one as RTF.
void loadRtf(QTextDocument& target, std::string_view rtf, double zoom = 1.0);
std::string saveRtf(const QTextDocument& source, RtfEnding ending, double zoom = 1.0);

}  // namespace mv::platform
