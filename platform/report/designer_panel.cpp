// The property list: rows per object kind and for the project, each editor checked as it is typed.
#include "platform/report/designer_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/report/report_codes.h"

namespace mv::platform::report {

namespace {
// Background of an editor whose text the document refused. mark sets it on refusal and takes it
// off once a text for the same path is accepted.
const QString kInvalidStyle = QStringLiteral("background-color: #ffd0d0;");
}

// The stretch and the message label must be in outer_ before the first rebuild, because rebuild
// inserts the row body at position 0, above both, and ends by writing to message_.
PropertyPanel::PropertyPanel(DesignDocument& document, QWidget* parent) : QWidget(parent), doc_(document) {
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(4, 4, 4, 4);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("MESSAGE"));
  message_->setWordWrap(true);
  message_->setStyleSheet(QStringLiteral("color: #b00000;"));
  outer_->addStretch(1);
  outer_->addWidget(message_);
  rebuild();
}

// Switches the panel to another object, or to the project with -1. The column goes back to the
// first, and refusals are dropped because their paths belong to the editors that rebuild is about
// to replace.
void PropertyPanel::showObject(int index) {
  index_ = index;
  column_ = 0;
  invalid_.clear();
  rebuild();
}

// Turns the table rows to another column. A call without a selected object or with a column
// outside 0 to columnCount - 1 changes nothing, so column_ can go straight into a "columns.N"
// path.
void PropertyPanel::showColumn(int column) {
  if (index_ < 0 || column < 0 || column >= doc_.columnCount(index_)) return;
  column_ = column;
  invalid_.clear();
  rebuild();
}

// Condenses everything that decides which rows exist into one string, so that refresh can tell a
// changed value from a changed row list. An unlocked table at index 3 showing column 1 of 4, with
// two body formats and layers A and B, gives "3|1|A,B|table|4|2|0|0". Whatever adds, removes or
// renumbers rows, or changes a choice list, has to be part of this key.
QString PropertyPanel::structureKey() const {
  QString key = QStringLiteral("%1|%2|%3").arg(index_).arg(column_).arg(doc_.layerNames().join(QLatin1Char(',')));
  if (index_ >= 0 && index_ < doc_.objectCount()) {
    key += QStringLiteral("|%1|%2|%3|%4|%5")
               .arg(doc_.objectType(index_))
               .arg(doc_.columnCount(index_))
               .arg(doc_.formatCount(index_, column_, QStringLiteral("body")))
               .arg(doc_.locked(index_))
               .arg(doc_.value(index_, QStringLiteral("paragraphs")).toArray().size());
  }
  return key;
}

// Brings the editors in line with the document after a change. The selection is corrected first,
// then the key decides: a different structure rebuilds all rows, the same structure only updates
// values in place, which keeps focus and cursor.
void PropertyPanel::refresh() {
  // Deleting objects can leave index_ past the end; the panel then falls back to the project.
  if (index_ >= doc_.objectCount()) index_ = -1;
  // With column 2 shown and the table cut from 3 to 2 columns, 2 >= 2 holds and the first column
  // is shown again.
  if (column_ > 0 && index_ >= 0 && column_ >= doc_.columnCount(index_)) column_ = 0;
  if (structureKey() != key_) {
    invalid_.clear();
    return rebuild();
  }
  // Setting an editor's value emits its change signal. Without this flag apply would write each
  // refreshed value back into the document as if the user had typed it.
  loading_ = true;
  for (const Row& row : rows_) {
    // Two kinds of row keep their own text: the one whose edit is being applied, since replacing
    // its text would disturb the typing, and the ones with a refused text, so that the user can
    // correct it.
    if (row.path == applying_ || invalid_.count(row.path)) continue;
    const QString text = doc_.valueText(index_, row.path, row.kind);
    if (auto* edit = qobject_cast<QLineEdit*>(row.editor)) {
      // QLineEdit::setText moves the cursor to the end and clears the editor's own undo history,
      // so it is called only when the text really differs.
      if (edit->text() != text) edit->setText(text);
    } else if (auto* box = qobject_cast<QCheckBox*>(row.editor)) {
      // An unset member has no boolean to show, so the box takes the default that addRow stored
      // with it.
      const QJsonValue v = doc_.value(index_, row.path);
      box->setChecked(v.isBool() ? v.toBool() : box->property("fallback").toBool());
    } else if (auto* combo = qobject_cast<QComboBox*>(row.editor)) {
      combo->setCurrentText(text);
    }
  }
  loading_ = false;
}

// Discards all rows and builds them anew for the current selection. Callers that replace existing
// rows clear invalid_ first, because new editors start without the refusal mark.
void PropertyPanel::rebuild() {
  if (body_) {
    // The old body lives on until the event loop deletes it; hiding it keeps it from showing below
    // the new one in the meantime.
    body_->hide();
    body_->deleteLater();  // the edit that caused this may still be on the call stack
  }
  rows_.clear();
  // Records the structure these rows are built for; refresh compares against it later.
  key_ = structureKey();
  body_ = new QWidget(this);
  form_ = new QFormLayout(body_);
  form_->setContentsMargins(0, 0, 0, 0);
  outer_->insertWidget(0, body_);
  loading_ = true;
  if (index_ >= 0 && index_ < doc_.objectCount()) addObjectRows();
  else addProjectRows();
  loading_ = false;
  // A locked object still shows its values, but its editors are disabled. Buttons are not in
  // rows_, so addButton makes the same check for itself.
  if (index_ >= 0 && index_ < doc_.objectCount() && doc_.locked(index_)) {
    for (const Row& row : rows_) row.editor->setEnabled(false);
  }
  message_->setText(message());
}

void PropertyPanel::addHeading(const QString& text) {
  auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()), body_);
  form_->addRow(label);
}

void PropertyPanel::addButton(const QString& text, std::function<void()> action) {
  auto* button = new QPushButton(text, body_);
  // In a dialog an auto-default button would be pressed by Enter in a line edit, which could
  // remove a column while a text is being typed.
  button->setAutoDefault(false);
  button->setObjectName(text);
  if (index_ >= 0 && index_ < doc_.objectCount() && doc_.locked(index_)) button->setEnabled(false);
  connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
  form_->addRow(button);
}

// Creates the editor that suits the kind: a check box for Flag, a list for Choice, a line edit for
// everything else. ValueFlag therefore gets a line edit too, as it may hold an "=expression". The
// initial value is set before the signals are connected.
void PropertyPanel::addRow(const QString& label, const QString& path, PropKind kind, const QStringList& choices, bool fallback) {
  QWidget* editor = nullptr;
  const QString text = doc_.valueText(index_, path, kind);
  if (kind == PropKind::Flag) {
    auto* box = new QCheckBox(body_);
    box->setProperty("fallback", fallback);
    const QJsonValue v = doc_.value(index_, path);
    box->setChecked(v.isBool() ? v.toBool() : fallback);
    editor = box;
  } else if (kind == PropKind::Choice) {
    auto* combo = new QComboBox(body_);
    combo->addItems(choices);
    // A value outside the known choices is added to the list, so the editor shows what the
    // document holds instead of the first choice.
    if (!choices.contains(text)) combo->addItem(text);
    combo->setCurrentText(text);
    editor = combo;
  } else {
    auto* edit = new QLineEdit(text, body_);
    edit->setCursorPosition(0);  // a long template shows its beginning
    editor = edit;
  }
  // The path doubles as the widget's object name, so an editor can be looked up by the property it
  // edits.
  editor->setObjectName(path);
  rows_.push_back(Row{path, kind, editor});
  // The handlers capture a copy of the row. A reference into rows_ would dangle as soon as the
  // vector grows or rebuild clears it.
  const Row row = rows_.back();
  if (auto* box = qobject_cast<QCheckBox*>(editor)) {
    connect(box, &QCheckBox::toggled, this, [this, row](bool on) { apply(row, on ? QStringLiteral("ja") : QStringLiteral("nein")); });
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    connect(combo, &QComboBox::currentTextChanged, this, [this, row](const QString& t) { apply(row, t); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    connect(edit, &QLineEdit::textChanged, this, [this, row](const QString& t) { apply(row, t); });
  }
  form_->addRow(label, editor);
}

// Runs on every change of an editor, so each keystroke is tried on the document. If "12" is
// accepted and "12x" is then refused, the document stays at 12 while the editor keeps "12x" and is
// marked.
void PropertyPanel::apply(const Row& row, const QString& text) {
  if (loading_) return;
  // Set only for the duration of setValue, so that a refresh running inside that call leaves this
  // row alone.
  applying_ = row.path;
  const int index = index_;
  const Status s = doc_.setValue(index, row.path, text, row.kind);
  applying_.clear();
  mark(row.path, s);
}

// Records or clears the refusal for a path and shows it on the editor. Buttons report under
// "columns", "formats" or "layers", which no row uses; there is then no editor to colour and only
// the message label changes. The editor is looked up anew because the change may have rebuilt the
// rows.
void PropertyPanel::mark(const QString& path, const Status& s) {
  QWidget* e = editor(path);
  if (s) {
    invalid_.erase(path);
    if (e) {
      e->setStyleSheet(QString());
      e->setToolTip(QString());
      e->setProperty("invalid", false);
    }
  } else {
    invalid_[path] = QString::fromStdString(s.message());
    if (e) {
      e->setStyleSheet(kInvalidStyle);
      e->setToolTip(invalid_[path]);
      e->setProperty("invalid", true);
    }
  }
  message_->setText(message());
}

// Shows one refusal at a time; when it is corrected, the next one still in invalid_ takes its
// place.
QString PropertyPanel::message() const {
  return invalid_.empty() ? QString() : QStringLiteral("Nicht übernommen: ") + invalid_.begin()->second;
}

QWidget* PropertyPanel::editor(const QString& path) const {
  for (const Row& row : rows_) {
    if (row.path == path) return row.editor;
  }
  return nullptr;
}

// Enters a text as a user would, through the editor's own signals and apply. False means there is
// no such editor, it is disabled, or the list lacks the text. True only says that the text was
// entered; the document may still have refused it. For a check box, any text but "ja" clears it.
bool PropertyPanel::type(const QString& path, const QString& text) {
  QWidget* e = editor(path);
  if (!e || !e->isEnabled()) return false;
  if (auto* edit = qobject_cast<QLineEdit*>(e)) {
    edit->setFocus();
    edit->setText(text);
  } else if (auto* box = qobject_cast<QCheckBox*>(e)) {
    box->setChecked(text == QLatin1String("ja"));
  } else if (auto* combo = qobject_cast<QComboBox*>(e)) {
    if (combo->findText(text) < 0) return false;
    combo->setCurrentText(text);
  }
  return true;
}

// The prefix is joined directly to "font.", so one that names a member has to bring its own final
// dot, unlike in addCellRows. The same rows serve objects and the project, since index_ decides
// whose font is addressed.
void PropertyPanel::addFontRows(const QString& prefix) {
  addRow(QStringLiteral("Schriftart"), prefix + QStringLiteral("font.family"), PropKind::Value);
  addRow(QStringLiteral("Schriftgröße"), prefix + QStringLiteral("font.size"), PropKind::ValueNumber);
  addRow(QStringLiteral("Fett"), prefix + QStringLiteral("font.bold"), PropKind::ValueFlag);
  addRow(QStringLiteral("Kursiv"), prefix + QStringLiteral("font.italic"), PropKind::ValueFlag);
  addRow(QStringLiteral("Schriftfarbe"), prefix + QStringLiteral("font.color"), PropKind::Value);
}

// The prefix is a cell's path without a final dot: "columns.2.body" leads to
// "columns.2.body.font.bold".
void PropertyPanel::addCellRows(const QString& prefix, const QString& title) {
  addHeading(title);
  addRow(QStringLiteral("Text"), prefix + QStringLiteral(".text"), PropKind::Template);
  addRow(QStringLiteral("Ausrichtung"), prefix + QStringLiteral(".align"), PropKind::Value);
  addRow(QStringLiteral("Hintergrund"), prefix + QStringLiteral(".fill"), PropKind::Color);
  addRow(QStringLiteral("Fett"), prefix + QStringLiteral(".font.bold"), PropKind::ValueFlag);
}

void PropertyPanel::addObjectRows() {
  const QString type = doc_.objectType(index_);
  addHeading(designTypeTitle(type));
  addRow(QStringLiteral("Name"), QStringLiteral("id"), PropKind::Text);
  // Lines are stored as two end points, the other kinds as a rect of x, y, width and height, so
  // the position rows address different members.
  if (type == QLatin1String("line")) {
    addRow(QStringLiteral("Von X (mm)"), QStringLiteral("from.0"), PropKind::Number);
    addRow(QStringLiteral("Von Y (mm)"), QStringLiteral("from.1"), PropKind::Number);
    addRow(QStringLiteral("Bis X (mm)"), QStringLiteral("to.0"), PropKind::Number);
    addRow(QStringLiteral("Bis Y (mm)"), QStringLiteral("to.1"), PropKind::Number);
  } else {
    addRow(QStringLiteral("X (mm)"), QStringLiteral("rect.0"), PropKind::Number);
    addRow(QStringLiteral("Y (mm)"), QStringLiteral("rect.1"), PropKind::Number);
    addRow(QStringLiteral("Breite (mm)"), QStringLiteral("rect.2"), PropKind::Number);
    addRow(QStringLiteral("Höhe (mm)"), QStringLiteral("rect.3"), PropKind::Number);
  }
  addRow(QStringLiteral("Ebene"), QStringLiteral("layer"), PropKind::Choice, QStringList{QString()} + doc_.layerNames());
  addRow(QStringLiteral("Sichtbar wenn"), QStringLiteral("visible"), PropKind::Condition);

  if (type == QLatin1String("text")) {
    // A missing member counts as an empty array and leads to the single "text" row. With two
    // paragraphs the rows "Absatz 1" and "Absatz 2" edit paragraphs.0 and paragraphs.1.
    const int paragraphs = static_cast<int>(doc_.value(index_, QStringLiteral("paragraphs")).toArray().size());
    if (paragraphs > 0) {
      for (int p = 0; p < paragraphs; ++p) {
        addRow(QStringLiteral("Absatz %1").arg(p + 1), QStringLiteral("paragraphs.%1").arg(p), PropKind::Template);
      }
    } else {
      addRow(QStringLiteral("Text"), QStringLiteral("text"), PropKind::Template);
    }
    addFontRows(QString());
    addRow(QStringLiteral("Ausrichtung"), QStringLiteral("align"), PropKind::Value);
    addRow(QStringLiteral("Vertikal"), QStringLiteral("valign"), PropKind::Choice,
           {QString(), QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("bottom")});
    // The last argument is what the box shows while the member is unset; here, wrapping appears as
    // switched on.
    addRow(QStringLiteral("Umbrechen"), QStringLiteral("wrap"), PropKind::Flag, {}, true);
    addRow(QStringLiteral("Überlauf"), QStringLiteral("overflow"), PropKind::Choice,
           {QString(), QStringLiteral("clip"), QStringLiteral("shrink")});
    addRow(QStringLiteral("Zeilenabstand"), QStringLiteral("lineSpacing"), PropKind::Number);
  } else if (type == QLatin1String("richtext")) {
    addRow(QStringLiteral("Quelle"), QStringLiteral("source"), PropKind::Value);
    addFontRows(QString());
    addRow(QStringLiteral("Überlauf"), QStringLiteral("overflow"), PropKind::Choice,
           {QString(), QStringLiteral("clip"), QStringLiteral("shrink"), QStringLiteral("continue")});
  } else if (type == QLatin1String("picture")) {
    addRow(QStringLiteral("Datei"), QStringLiteral("file"), PropKind::Value);
    addButton(QStringLiteral("Bild wählen..."), [this] {
      // The callback is tested at the click, so the owner may set it after the rows have been
      // built.
      if (onChoosePicture) onChoosePicture();
    });
    addRow(QStringLiteral("Seitenverhältnis halten"), QStringLiteral("keepAspect"), PropKind::Flag, {}, true);
  } else if (type == QLatin1String("line")) {
    addRow(QStringLiteral("Linienbreite (mm)"), QStringLiteral("pen.width"), PropKind::Number);
    addRow(QStringLiteral("Linienfarbe"), QStringLiteral("pen.color"), PropKind::Color);
  } else if (type == QLatin1String("rect")) {
    addRow(QStringLiteral("Linienbreite (mm)"), QStringLiteral("pen.width"), PropKind::Number);
    addRow(QStringLiteral("Linienfarbe"), QStringLiteral("pen.color"), PropKind::Color);
    addRow(QStringLiteral("Füllung"), QStringLiteral("fill"), PropKind::Color);
  } else if (type == QLatin1String("table")) {
    addRow(QStringLiteral("Kopf auf jeder Seite"), QStringLiteral("repeatHeader"), PropKind::Flag, {}, true);
    addRow(QStringLiteral("Innenabstand (mm)"), QStringLiteral("padding"), PropKind::Number);
    addRow(QStringLiteral("Gitterlinie (mm)"), QStringLiteral("grid.width"), PropKind::Number);
    addRow(QStringLiteral("Gitterfarbe"), QStringLiteral("grid.color"), PropKind::Color);
    addRow(QStringLiteral("Zeilenfarbe 1"), QStringLiteral("banding.0"), PropKind::Color);
    addRow(QStringLiteral("Zeilenfarbe 2"), QStringLiteral("banding.1"), PropKind::Color);
    addFontRows(QString());
    const int columns = doc_.columnCount(index_);
    const int index = index_;
    // Only one column is edited at a time. column_ counts from 0 and the heading from 1: column_ 1
    // of 3 reads "Spalte 2 von 3" and gets both navigation buttons, while the first and last
    // column lack one.
    addHeading(QStringLiteral("Spalte %1 von %2").arg(column_ + 1).arg(columns));
    if (column_ > 0) addButton(QStringLiteral("Vorige Spalte"), [this] { showColumn(column_ - 1); });
    if (column_ + 1 < columns) addButton(QStringLiteral("Nächste Spalte"), [this] { showColumn(column_ + 1); });
    addButton(QStringLiteral("Spalte hinzufügen"), [this, index] {
      mark(QStringLiteral("columns"), doc_.addColumn(index, 25));
      showColumn(doc_.columnCount(index) - 1);
    });
    addButton(QStringLiteral("Spalte entfernen"), [this, index] { mark(QStringLiteral("columns"), doc_.removeColumn(index, column_)); });
    const QString col = QStringLiteral("columns.%1").arg(column_);
    addRow(QStringLiteral("Spaltenbreite (mm)"), col + QStringLiteral(".width"), PropKind::Number);
    addCellRows(col + QStringLiteral(".header"), QStringLiteral("Kopfzeile"));
    addCellRows(col + QStringLiteral(".body"), QStringLiteral("Zeile"));
    // Format rows exist for the body cell only, which is also the only part whose format count
    // enters structureKey.
    const int formats = doc_.formatCount(index_, column_, QStringLiteral("body"));
    for (int f = 0; f < formats; ++f) {
      const QString fp = col + QStringLiteral(".body.formats.%1").arg(f);
      addHeading(QStringLiteral("Zellformat %1").arg(f + 1));
      addRow(QStringLiteral("Wenn"), fp + QStringLiteral(".when"), PropKind::Condition);
      addRow(QStringLiteral("Fett"), fp + QStringLiteral(".bold"), PropKind::Flag);
      addRow(QStringLiteral("Kursiv"), fp + QStringLiteral(".italic"), PropKind::Flag);
      addRow(QStringLiteral("Schriftfarbe"), fp + QStringLiteral(".color"), PropKind::Color);
      addRow(QStringLiteral("Hintergrund"), fp + QStringLiteral(".fill"), PropKind::Color);
      // f is fixed when the button is built. Removing a format changes the count in structureKey,
      // so the next refresh rebuilds the list and the buttons get the new positions.
      addButton(QStringLiteral("Zellformat %1 entfernen").arg(f + 1), [this, index, f] {
        mark(QStringLiteral("formats"), doc_.removeFormat(index, column_, QStringLiteral("body"), f));
      });
    }
    addButton(QStringLiteral("Zellformat hinzufügen"), [this, index] {
      // A new format starts with the constant condition True, which is then edited in its "Wenn"
      // row.
      mark(QStringLiteral("formats"), doc_.addFormat(index, column_, QStringLiteral("body"), QStringLiteral("True")));
    });
    addCellRows(col + QStringLiteral(".footer"), QStringLiteral("Fußzeile"));
  }
}

// Rows for the project itself, whose members the document addresses with object -1. Page and layer
// rows are left out when their action is prohibited; the font rows are always there.
void PropertyPanel::addProjectRows() {
  addHeading(QStringLiteral("Projekt %1").arg(QFileInfo(doc_.path()).fileName()));
  if (doc_.allowed(kActionPageSetup)) {
    addHeading(QStringLiteral("Seite"));
    addRow(QStringLiteral("Breite (mm)"), QStringLiteral("page.width"), PropKind::Number);
    addRow(QStringLiteral("Höhe (mm)"), QStringLiteral("page.height"), PropKind::Number);
    addRow(QStringLiteral("Rand links"), QStringLiteral("page.margins.0"), PropKind::Number);
    addRow(QStringLiteral("Rand oben"), QStringLiteral("page.margins.1"), PropKind::Number);
    addRow(QStringLiteral("Rand rechts"), QStringLiteral("page.margins.2"), PropKind::Number);
    addRow(QStringLiteral("Rand unten"), QStringLiteral("page.margins.3"), PropKind::Number);
    // The label grid is offered for label projects only, and under the same permission as the
    // page.
    if (doc_.type() == kProjectLabel) {
      addHeading(QStringLiteral("Etiketten"));
      addRow(QStringLiteral("Spalten"), QStringLiteral("label.columns"), PropKind::Number);
      addRow(QStringLiteral("Zeilen"), QStringLiteral("label.rows"), PropKind::Number);
      addRow(QStringLiteral("Abstand (mm)"), QStringLiteral("label.gap"), PropKind::Number);
      addRow(QStringLiteral("Reihenfolge"), QStringLiteral("label.order"), PropKind::Choice,
             {QString(), QStringLiteral("across"), QStringLiteral("down")});
    }
  }
  addHeading(QStringLiteral("Schrift des Projekts"));
  addFontRows(QString());
  if (doc_.allowed(kActionLayers)) {
    addHeading(QStringLiteral("Ebenen"));
    const QStringList layers = doc_.layerNames();
    // Layer names are part of structureKey but their conditions are not, so a rename rebuilds the
    // rows while a changed condition is refreshed in place.
    for (int l = 0; l < layers.size(); ++l) {
      addRow(QStringLiteral("Ebene %1").arg(l + 1), QStringLiteral("layers.%1.name").arg(l), PropKind::Text);
      addRow(QStringLiteral("Bedingung"), QStringLiteral("layers.%1.when").arg(l), PropKind::Condition);
      // As with the formats, the captured position holds until the changed list of layer names
      // makes refresh rebuild the rows.
      addButton(QStringLiteral("Ebene %1 entfernen").arg(l + 1), [this, l] { mark(QStringLiteral("layers"), doc_.removeLayer(l)); });
    }
    addButton(QStringLiteral("Ebene hinzufügen"), [this] {
      mark(QStringLiteral("layers"), doc_.addLayer(QStringLiteral("Ebene %1").arg(doc_.layerNames().size() + 1), QString()));
    });
  }
}

}  // namespace mv::platform::report
