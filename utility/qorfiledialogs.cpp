// The utility library's file dialogs on Qt's file dialog (see qorfiledialogs.h).
#include "utility/qorfiledialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/gui/window.h"
#include "platform/os/nocase.h"
#include "utility/qorconfigfile.h"

namespace mv {

namespace gui = platform::gui;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool hasWildcard(const QString& s) { return s.contains('*') || s.contains('?'); }

// Qt's form of a Windows pattern list "*.txt;*.doc": blank-separated, "*.*" as "*" (every name).
QString qtPatterns(const QString& patterns) {
  QStringList out;
  for (const QString& p : patterns.split(';', Qt::SkipEmptyParts)) {
    const QString t = p.trimmed();
    out << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
  }
  return out.join(' ');
}

// One filter: the description as the dialog shows it, the patterns in the last parentheses, which the
// dialog hides.
QString qtFilter(const QString& description, const QString& patterns) {
  return description + QStringLiteral(" (") + qtPatterns(patterns) + QStringLiteral(")");
}

// A wildcard name filters instead of filling the name field.
void useWildcardName(gui::FileRequest& r) {
  if (!hasWildcard(r.initialFile)) return;
  if (r.filters.isEmpty()) r.filters << qtFilter(r.initialFile, r.initialFile);
  r.initialFile.clear();
}

void applyTexts(QFileDialog& d, const QORDIALOGTEXTS& t, QPushButton* help, QCheckBox* check) {
  // the list shows the descriptions alone; showing them anew loses the chosen filter
  const QString filter = d.selectedNameFilter();
  d.setOption(QFileDialog::HideNameFilterDetails, true);
  d.selectNameFilter(filter);
  const std::pair<QFileDialog::DialogLabel, const std::string*> labels[] = {
      {QFileDialog::Accept, &t.OKTEXT},        {QFileDialog::Reject, &t.CANCELTEXT},
      {QFileDialog::LookIn, &t.COMBODRIVETEXT}, {QFileDialog::FileName, &t.EDITTEXT},
      {QFileDialog::FileType, &t.COMBOFILTERSTEXT}};
  for (const auto& [label, text] : labels) {
    if (!text->empty()) d.setLabelText(label, q(*text));
  }
  if (!t.LISTBOXTEXT.empty()) addDialogTopLine(d, q(t.LISTBOXTEXT));
  if (help && !t.HELPTEXT.empty()) help->setText(q(t.HELPTEXT));
  if (check && !t.CHECKTEXT.empty()) check->setText(q(t.CHECKTEXT));
}

// A request of the window library's dialogs with the replaced texts.
gui::FileRequest withTexts(gui::FileRequest r, const QORDIALOGTEXTS& texts) {
  useWildcardName(r);
  r.prepare = [texts](QFileDialog& d) { applyTexts(d, texts, nullptr, nullptr); };
  return r;
}

// The Windows form of the chosen names: one full path, or the folder followed by the names.
std::vector<std::string> resultOf(const QStringList& files) {
  if (files.size() == 1) return {files.front().toStdString()};
  std::string list = QFileInfo(files.front()).absolutePath().toStdString();
  list.push_back('\0');
  for (const QString& f : files) {
    list += QFileInfo(f).fileName().toStdString();
    list.push_back('\0');
  }
  list.push_back('\0');
  return PSZLISTTOARRAY(list);
}

}  // namespace

void addDialogTopLine(QFileDialog& dialog, const QString& text) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  auto* label = new QLabel(text, &dialog);
  label->setObjectName(QStringLiteral("topLine"));
  label->setWordWrap(true);
  if (!grid) return;
  struct Placed {
    QLayoutItem* item;
    int row, column, rowSpan, columnSpan;
  };
  std::vector<Placed> placed;
  while (grid->count() > 0) {
    Placed p{nullptr, 0, 0, 1, 1};
    grid->getItemPosition(0, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
    p.item = grid->takeAt(0);
    placed.push_back(p);
  }
  grid->addWidget(label, 0, 0, 1, -1);
  for (const Placed& p : placed) grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan);
}

QORSTANDARDFILEDIALOG::QORSTANDARDFILEDIALOG(gui::WINDOW* owner, std::string_view initialName)
    : owner_(owner ? owner->widget() : nullptr), initialName_(initialName.empty() ? "*.*" : initialName) {}

void QORSTANDARDFILEDIALOG::SETFILTER(const std::vector<std::string>& patterns,
                                      const std::vector<std::string>& descriptions, uint16_t index) {
  if (!patterns.empty() && patterns.size() == descriptions.size()) {
    filters_.clear();
    for (size_t i = 0; i < patterns.size(); ++i) {
      filters_.push_back(descriptions[i]);
      filters_.push_back(patterns[i]);
    }
  }
  filterIndex_ = index;
}

void QORSTANDARDFILEDIALOG::SETFILTER(const char* pattern, const char* description, uint16_t index) {
  SETFILTER(std::vector<std::string>{std::string(pattern)}, std::vector<std::string>{std::string(description)},
            index);
}

void QORSTANDARDFILEDIALOG::SETSTYLE(uint32_t flags, bool on) { style_ = on ? (style_ | flags) : (style_ & ~flags); }

const std::string& QORSTANDARDFILEDIALOG::INITIALDIRECTORY(const platform::Usual& folder) {
  if (folder.isString()) initialDirectory_ = folder.asString();
  return initialDirectory_;
}

platform::Usual QORSTANDARDFILEDIALOG::FILENAME() const {
  if (result_.empty()) return {};
  if (result_.size() == 1) return result_.front();
  platform::Usual all = platform::Usual::makeArray();
  for (const std::string& s : result_) all.arrayAppend(s);
  return all;
}

void QORSTANDARDFILEDIALOG::INITDLG(QFileDialog&) {}
void QORSTANDARDFILEDIALOG::ENDINITDLG(QFileDialog&) {}

bool QORSTANDARDFILEDIALOG::run(bool save, const QORDIALOGTEXTS& texts) {
  gui::FileRequest r;
  r.owner = owner_;
  r.caption = CAPTION.empty() ? (save ? QStringLiteral("Speichern unter") : QStringLiteral("Öffnen")) : q(CAPTION);
  if (!initialDirectory_.empty()) r.directory = QString::fromStdString(platform::nativePath(initialDirectory_).string());
  r.initialFile = q(initialName_);
  for (size_t i = 0; i + 1 < filters_.size(); i += 2) r.filters << qtFilter(q(filters_[i]), q(filters_[i + 1]));
  r.filterIndex = filterIndex_ > 0 ? filterIndex_ - 1 : 0;
  useWildcardName(r);
  r.defaultSuffix = q(DEFEXT);
  if (r.defaultSuffix.startsWith('.')) r.defaultSuffix.remove(0, 1);
  r.multiple = !save && (style_ & kAllowMultiSelect);
  r.mustExist = (style_ & kFileMustExist) != 0;
  r.confirmOverwrite = (style_ & kOverwritePrompt) != 0;
  bool readOnly = (style_ & kReadOnly) != 0;
  r.prepare = [this, save, &texts, &readOnly](QFileDialog& d) {
    INITDLG(d);
    QPushButton* help = nullptr;
    QCheckBox* check = nullptr;
    auto* buttons = d.findChild<QDialogButtonBox*>();
    if ((style_ & kShowHelp) && buttons) {
      help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
      help->setObjectName(QStringLiteral("helpButton"));
      QObject::connect(help, &QPushButton::clicked, &d, [this] { HELP(); });
    }
    if (!save && !(style_ & kHideReadOnly)) {
      check = new QCheckBox(QStringLiteral("Schreibgeschützt öffnen"), &d);
      check->setObjectName(QStringLiteral("readOnlyBox"));
      check->setChecked(readOnly);
      if (auto* grid = qobject_cast<QGridLayout*>(d.layout())) grid->addWidget(check, grid->rowCount(), 0, 1, -1);
    }
    applyTexts(d, texts, help, check);
    QObject::connect(&d, &QDialog::finished, &d, [this, &d, check, &readOnly](int result) {
      if (check) readOnly = check->isChecked();
      result_ = result == QDialog::Accepted && !d.selectedFiles().isEmpty() ? resultOf(d.selectedFiles())
                                                                            : std::vector<std::string>();
      ONCLOSE();
    });
    ENDINITDLG(d);
  };
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  std::optional<QStringList> chosen;
  if (save) {
    if (std::optional<QString> file = broker.saveFile(r)) chosen = QStringList{*file};
  } else {
    chosen = broker.openFile(r);
  }
  result_ = chosen && !chosen->isEmpty() ? resultOf(*chosen) : std::vector<std::string>();
  if (!save) SETSTYLE(kReadOnly, readOnly);
  return !result_.empty();
}

QORSAVEDIALOG::QORSAVEDIALOG(gui::WINDOW* owner, std::string_view initialName)
    : QORSTANDARDFILEDIALOG(owner, initialName) {
  SETSTYLE(kHideReadOnly);
}

gui::FileRequest QOROPENDIALOGEX::request() const { return withTexts(OPENDIALOG::request(), *this); }

gui::FileRequest QORSAVEASDIALOGEX::request() const { return withTexts(SAVEASDIALOG::request(), *this); }

}  // namespace mv
