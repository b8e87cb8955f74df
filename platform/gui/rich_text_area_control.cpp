// The rich-text field as a control (see rich_text_area_control.h).
#include "platform/gui/rich_text_area_control.h"

#include <QTextCursor>
#include <QTextDocument>

#include "platform/richtext/rich_text_area.h"

namespace mv::platform::gui {

namespace {

// Runs a change of the program on the area without the owner hearing of it and without touching
// the document's modified flag.
template <class Change>
void quietly(RichTextArea* area, bool& programmatic, Change change) {
  if (!area) return;
  const bool wasModified = area->document()->isModified();
  programmatic = true;
  change(*area);
  programmatic = false;
  area->document()->setModified(wasModified);
}

}  // namespace

RICHTEXTAREA::RICHTEXTAREA(WINDOW& owner, const ControlResource& r)
    : CONTROL(owner, r, new RichTextArea(owner.surface())) {
  RichTextArea* a = area();
  a->setAcceptRichText(false);
  a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  watch(a->viewport());
  changed_ = QObject::connect(a, &QTextEdit::textChanged, a, [this] {
    if (!programmatic_) notifyOwner(Notification::EditChange);
  });
  if (!r.text.empty()) TEXTVALUE(QString::fromStdString(r.text));
  applyStyle();
}

RICHTEXTAREA::~RICHTEXTAREA() { QObject::disconnect(changed_); }

RichTextArea* RICHTEXTAREA::area() const { return static_cast<RichTextArea*>(widget()); }

std::string RICHTEXTAREA::RTFVALUE() const { return area() ? area()->saveRtf(RtfEnding::RichEdit) : std::string(); }

void RICHTEXTAREA::RTFVALUE(std::string_view rtf) {
  quietly(area(), programmatic_, [&](RichTextArea& a) { a.loadRtf(rtf); });
  MODIFIED(false);
}

QString RICHTEXTAREA::TEXTVALUE() const {
  return area() ? QString::fromStdString(area()->plainText()) : QString();
}

void RICHTEXTAREA::TEXTVALUE(const QString& text) {
  quietly(area(), programmatic_, [&](RichTextArea& a) {
    a.selectAll();
    a.insertPlainText(text.toStdString());
    a.moveCursor(QTextCursor::Start);
  });
  MODIFIED(false);
}

void RICHTEXTAREA::applyFont(std::string_view face, int points) {
  quietly(area(), programmatic_, [&](RichTextArea& a) { a.applyFont(face, points < 0 ? 0 : points); });
}

bool RICHTEXTAREA::MODIFIED() const { return area() && area()->document()->isModified(); }
void RICHTEXTAREA::MODIFIED(bool on) {
  if (area()) area()->document()->setModified(on);
}

bool RICHTEXTAREA::READONLY() const { return area() && area()->isReadOnly(); }
void RICHTEXTAREA::READONLY(bool on) {
  if (area()) area()->setReadOnly(on);
}

void RICHTEXTAREA::caretToEnd() {
  if (area()) area()->moveCursor(QTextCursor::End);
}

}  // namespace mv::platform::gui
