// Message boxes and common dialogs: members onto DialogBroker requests.
#include "platform/gui/boxes.h"

#include "platform/gui/window.h"

namespace mv::platform::gui {

namespace {
QWidget* widgetOf(WINDOW* w) { return w ? w->widget() : nullptr; }
QString orDefault(const QString& s, const char* fallback) { return s.isEmpty() ? QString::fromUtf8(fallback) : s; }
}  // namespace

TEXTBOX::TEXTBOX(WINDOW* owner, const QString& caption, const QString& text, int boxType)
    : owner_(owner), caption_(caption), text_(text), type_(boxType) {}

int TEXTBOX::SHOW() { return DialogBroker::instance().messageBox(widgetOf(owner_), caption_, text_, type_); }

WARNINGBOX::WARNINGBOX(WINDOW* owner, const QString& caption, const QString& text)
    : TEXTBOX(owner, orDefault(caption, "Warnung"), text, BUTTONOKAY | BOXICONEXCLAMATION) {}
INFOBOX::INFOBOX(WINDOW* owner, const QString& caption, const QString& text)
    : TEXTBOX(owner, orDefault(caption, "Information"), text, BUTTONOKAY | BOXICONASTERISK) {}
ERRORBOX::ERRORBOX(WINDOW* owner, const QString& caption, const QString& text)
    : TEXTBOX(owner, orDefault(caption, "Fehler"), text, BUTTONOKAY | BOXICONHAND) {}

STANDARDFILEDIALOG::STANDARDFILEDIALOG(WINDOW* owner, const QString& initialFile)
    : owner_(owner), initialFile_(initialFile) {}

void STANDARDFILEDIALOG::SETFILTER(const QString& pattern, const QString& description) {
  QString patterns = pattern;
  patterns.replace(';', ' ');
  filters_.push_back(QStringLiteral("%1 (%2)").arg(description, patterns.simplified()));
}

FileRequest STANDARDFILEDIALOG::request() const {
  FileRequest r;
  r.owner = widgetOf(owner_);
  r.caption = caption_;
  r.directory = directory_;
  r.initialFile = initialFile_;
  r.filters = filters_;
  return r;
}

OPENDIALOG::OPENDIALOG(WINDOW* owner, const QString& initialFile) : STANDARDFILEDIALOG(owner, initialFile) {
  caption_ = QStringLiteral("Öffnen");
}

bool OPENDIALOG::SHOW() {
  FileRequest r = request();
  r.multiple = multiple_;
  const std::optional<QStringList> chosen = DialogBroker::instance().openFile(r);
  files_ = chosen ? *chosen : QStringList();
  return !files_.isEmpty();
}

SAVEASDIALOG::SAVEASDIALOG(WINDOW* owner, const QString& initialFile) : STANDARDFILEDIALOG(owner, initialFile) {
  caption_ = QStringLiteral("Speichern unter");
}

bool SAVEASDIALOG::SHOW() {
  const std::optional<QString> chosen = DialogBroker::instance().saveFile(request());
  files_ = chosen ? QStringList{*chosen} : QStringList();
  return !files_.isEmpty();
}

STANDARDFOLDERDIALOG::STANDARDFOLDERDIALOG(WINDOW* owner, const QString& title, const QString& startFolder)
    : owner_(owner), title_(orDefault(title, "Ordner suchen")), start_(startFolder) {}

bool STANDARDFOLDERDIALOG::SHOW() {
  const std::optional<QString> chosen = DialogBroker::instance().chooseFolder(widgetOf(owner_), title_, start_);
  folder_ = chosen.value_or(QString());
  return chosen.has_value();
}

STANDARDFONTDIALOG::STANDARDFONTDIALOG(WINDOW* owner) : owner_(owner) {}

bool STANDARDFONTDIALOG::SHOW() {
  const std::optional<FontChoice> chosen = DialogBroker::instance().chooseFont(widgetOf(owner_), choice_);
  if (chosen) choice_ = *chosen;
  return chosen.has_value();
}

}  // namespace mv::platform::gui
