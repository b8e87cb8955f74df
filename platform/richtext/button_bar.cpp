// ButtonBar: every control changes the text area through the model formats (half points, twips),
// so the zoom never leaks into the document. User choices arrive through the "activated" and
// "clicked" signals only; refreshing the controls from the caret never applies anything.
#include "platform/richtext/button_bar.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include "platform/richtext/rich_text_area.h"

namespace mv::platform {

namespace {

constexpr int kSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 72};
constexpr int kZooms[] = {50, 75, 100, 125, 150, 200, 300, 400};

QString halfPointsText(int halfPoints) {
  return halfPoints % 2 ? QString::number(halfPoints / 2.0, 'f', 1) : QString::number(halfPoints / 2);
}

void selectText(QComboBox* box, const QString& text) {
  int i = box->findText(text);
  if (i < 0 && box->isEditable()) {
    box->setEditText(text);
    return;
  }
  if (i < 0) {
    box->addItem(text);
    i = box->count() - 1;
  }
  box->setCurrentIndex(i);
}

}  // namespace

QStringList ButtonBar::styleNames() { return {"Standard", "Überschrift 1", "Überschrift 2"}; }

ButtonBar::ButtonBar(RichTextArea* area, QWidget* parent) : QWidget(parent), area_(area) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(2);

  style_ = new QComboBox(this);
  style_->setObjectName("styleBox");
  style_->addItems(styleNames());
  style_->setToolTip("Absatzformat");
  connect(style_, &QComboBox::textActivated, this, &ButtonBar::applyStyle);

  font_ = new QComboBox(this);
  font_->setObjectName("fontBox");
  font_->setEditable(true);
  font_->addItems(QFontDatabase::families());
  font_->setToolTip("Schriftart");
  font_->setMinimumContentsLength(14);
  connect(font_, &QComboBox::textActivated, this, [this](const QString& name) {
    if (name.trimmed().isEmpty()) return;
    area_->changeCharFormat([&](CharFormat& f) { f.font = name.trimmed().toStdString(); });
    area_->setFocus();
  });

  size_ = new QComboBox(this);
  size_->setObjectName("sizeBox");
  size_->setEditable(true);
  for (int s : kSizes) size_->addItem(QString::number(s));
  size_->setToolTip("Schriftgröße");
  connect(size_, &QComboBox::textActivated, this, [this](const QString& text) {
    bool ok = false;
    const double points = QString(text).replace(',', '.').toDouble(&ok);
    if (!ok || points < 1 || points > kMaxHalfPoints / 2) return;
    const int halfPoints = static_cast<int>(points * 2 + 0.5);
    area_->changeCharFormat([halfPoints](CharFormat& f) { f.halfPoints = halfPoints; });
    area_->setFocus();
  });

  bold_ = toggle("boldButton", "F", "Fett");
  italic_ = toggle("italicButton", "K", "Kursiv");
  underline_ = toggle("underlineButton", "U", "Unterstrichen");
  connect(bold_, &QToolButton::clicked, this, [this](bool on) { area_->changeCharFormat([on](CharFormat& f) { f.bold = on; }); });
  connect(italic_, &QToolButton::clicked, this, [this](bool on) { area_->changeCharFormat([on](CharFormat& f) { f.italic = on; }); });
  connect(underline_, &QToolButton::clicked, this,
          [this](bool on) { area_->changeCharFormat([on](CharFormat& f) { f.underline = on; }); });

  const char* names[4] = {"alignLeftButton", "alignCenterButton", "alignRightButton", "alignJustifyButton"};
  const char* texts[4] = {"Li", "Mi", "Re", "Bl"};
  const char* tips[4] = {"Linksbündig", "Zentriert", "Rechtsbündig", "Blocksatz"};
  const Alignment kinds[4] = {Alignment::Left, Alignment::Center, Alignment::Right, Alignment::Justify};
  for (int i = 0; i < 4; ++i) {
    align_[i] = toggle(names[i], texts[i], tips[i]);
    const Alignment a = kinds[i];
    connect(align_[i], &QToolButton::clicked, this, [this, a] {
      area_->changeParagraphs([a](ParaFormat& p) { p.alignment = a; });
      refresh();
    });
  }

  controlChars_ = toggle("controlCharsButton", "¶", "Steuerzeichen anzeigen");
  connect(controlChars_, &QToolButton::clicked, this, [this](bool on) { area_->setShowControlCharacters(on); });

  zoom_ = new QComboBox(this);
  zoom_->setObjectName("zoomBox");
  for (int z : kZooms) zoom_->addItem(QString::number(z) + " %");
  zoom_->setToolTip("Zoom");
  connect(zoom_, &QComboBox::textActivated, this, [this](const QString& text) {
    const int percent = QString(text).remove('%').trimmed().toInt();
    if (percent > 0) area_->setZoom(percent / 100.0);
  });

  for (QWidget* w : std::initializer_list<QWidget*>{style_, font_, size_, bold_, italic_, underline_, align_[0],
                                                    align_[1], align_[2], align_[3], controlChars_, zoom_})
    layout->addWidget(w);
  layout->addStretch();

  connect(area_, &QTextEdit::currentCharFormatChanged, this, &ButtonBar::refresh);
  connect(area_, &QTextEdit::cursorPositionChanged, this, &ButtonBar::refresh);
  refresh();
}

QSize ButtonBar::sizeHint() const { return QSize(600, 30); }

QToolButton* ButtonBar::toggle(const QString& name, const QString& text, const QString& tip) {
  auto* b = new QToolButton(this);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(tip);
  b->setCheckable(true);
  b->setAutoRaise(true);
  return b;
}

void ButtonBar::applyStyle(const QString& name) {
  const int index = styleNames().indexOf(name);
  if (index < 0) return;
  // A style formats whole paragraphs: select them, apply, put the caret back.
  const QTextCursor saved = area_->textCursor();
  QTextCursor all = saved;
  const int end = saved.selectionEnd();
  all.setPosition(area_->document()->findBlock(saved.selectionStart()).position());
  const QTextBlock last = area_->document()->findBlock(end);
  all.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
  area_->setTextCursor(all);
  const int headingHalfPoints = index == 1 ? 32 : 28;
  area_->changeCharFormat([&](CharFormat& f) {
    f.bold = index != 0;
    f.italic = f.underline = f.strike = false;
    f.color.reset();
    if (index != 0) f.halfPoints = headingHalfPoints;
  });
  area_->setTextCursor(saved);
  area_->setFocus();
}

void ButtonBar::refresh() {
  const CharFormat f = area_->currentFormat();
  const ParaFormat p = area_->currentParagraphFormat();
  const QSignalBlocker b1(font_), b2(size_), b3(zoom_);
  if (!f.font.empty()) selectText(font_, QString::fromStdString(f.font));
  selectText(size_, halfPointsText(f.halfPoints));
  selectText(zoom_, QString::number(static_cast<int>(area_->zoom() * 100 + 0.5)) + " %");
  bold_->setChecked(f.bold);
  italic_->setChecked(f.italic);
  underline_->setChecked(f.underline);
  for (int i = 0; i < 4; ++i) align_[i]->setChecked(static_cast<int>(p.alignment) == i);
  controlChars_->setChecked(area_->showsControlCharacters());
}

}  // namespace mv::platform
