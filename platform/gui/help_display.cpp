#include "platform/gui/help_display.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/os/launcher.h"
#include "platform/os/nocase.h"

namespace mv::platform::gui {
namespace {

HelpViewer& viewerSlot() {
  static HelpViewer viewer;
  return viewer;
}

QPointer<QWidget>& windowSlot() {
  static QPointer<QWidget> window;
  return window;
}

bool beginsAsHtml(const std::string& file) {
  QFile f(QString::fromStdString(nativePath(file).string()));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(512).trimmed().toLower();
  return head.startsWith("<!doctype html") || head.startsWith("<html");
}

std::vector<std::string> anchorsOf(const QTextDocument& document) {
  std::vector<std::string> names;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      for (const QString& name : it.fragment().charFormat().anchorNames()) names.push_back(name.toStdString());
  return names;
}

// The document's anchor that names the topic: the same text, or the same without regard to case.
QString anchorFor(const QTextDocument& document, std::string_view topic) {
  const QString wanted = QString::fromUtf8(topic.data(), static_cast<qsizetype>(topic.size()));
  QString loose;
  for (const std::string& n : anchorsOf(document)) {
    const QString name = QString::fromStdString(n);
    if (name == wanted) return name;
    if (loose.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0) loose = name;
  }
  return loose;
}

int& showingsCount() {
  static int count = 0;
  return count;
}

// The window the help belongs to: a modal dialog that is open (it takes the input of every other
// window), else the opener's window, else the window the user works in; never the help itself.
QWidget* ownerFor(QWidget* opener, const QWidget* help) {
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner && opener) owner = opener->window();
  if (!owner) owner = QApplication::activeWindow();
  if (owner && owner == help) owner = help->parentWidget() ? help->parentWidget()->window() : nullptr;
  return owner;
}

// When a dialog that owns the help ends, the help stays open and goes to the dialog's own owner.
void followOwnerOnEnd(QWidget* window, QWidget* owner) {
  auto* dialog = qobject_cast<QDialog*>(owner);
  if (!dialog) return;
  QObject::connect(dialog, &QDialog::finished, window, [window, dialog] {
    QWidget* next = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const QRect geometry = window->geometry();
    const bool visible = window->isVisible();
    window->setParent(next, Qt::Window);
    window->setGeometry(geometry);
    if (visible) window->show();
  });
}

}  // namespace

void setHelpViewer(HelpViewer viewer) { viewerSlot() = std::move(viewer); }

std::string helpDocumentFor(std::string_view helpFile) {
  if (helpFile.empty()) return {};
  const std::string file(helpFile);
  const size_t dot = file.find_last_of('.');
  const size_t slash = file.find_last_of("/\\");
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? file.substr(0, dot) : file;
  if (const std::string html = stem + ".html"; platform::fileExists(html)) return html;
  if (platform::fileExists(file) && beginsAsHtml(file)) return file;
  return {};
}

QTextBrowser* helpBrowser() {
  QWidget* w = windowSlot();
  return w ? w->findChild<QTextBrowser*>() : nullptr;
}

std::vector<std::string> helpAnchors(const std::string& document) {
  QFile f(QString::fromStdString(nativePath(document).string()));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QTextDocument doc;
  doc.setHtml(QString::fromUtf8(f.readAll()));
  return anchorsOf(doc);
}

int helpShowings() { return showingsCount(); }

Status showHelpDocument(const std::string& document, std::string_view topic, QWidget* opener) {
  const std::string native = nativePath(document).string();
  if (!QFile::exists(QString::fromStdString(native)))
    return Status::error("Die Hilfedatei \"" + document + "\" wurde nicht gefunden.");
  QPointer<QWidget>& window = windowSlot();
  // The help is a window of its owner (transient for it), so the window manager keeps it above that
  // window, also when the owner is clicked.
  QWidget* owner = ownerFor(opener, window);
  if (window && window->parentWidget() != owner) {
    window->close();
    delete window.data();
  }
  if (!window) {
    window = new QWidget(owner, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("helpWindow"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(window);
    browser->setOpenExternalLinks(false);
    browser->setOpenLinks(true);
    layout->addWidget(browser);
    window->resize(820, 640);
    followOwnerOnEnd(window, owner);
  }
  ++showingsCount();
  QTextBrowser* browser = helpBrowser();
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(native));
  if (browser->source() != url) browser->setSource(url);
  window->setWindowTitle(browser->documentTitle().isEmpty() ? QStringLiteral("Hilfe") : browser->documentTitle());
  window->show();
  window->raise();
  window->activateWindow();
  const QString anchor = topic.empty() ? QString() : anchorFor(*browser->document(), topic);
  if (anchor.isEmpty()) {
    browser->moveCursor(QTextCursor::Start);
    browser->ensureCursorVisible();
  } else {
    browser->scrollToAnchor(anchor);
  }
  return Status::ok();
}

Status HELPDISPLAY::SHOW(std::string_view topic) const {
  const std::string document = helpDocumentFor(file_);
  if (file_.empty() || (document.empty() && !platform::fileExists(file_)))
    return Status::error("Die Hilfedatei \"" + file_ + "\" wurde nicht gefunden.");
  const HelpRequest request{file_, std::string(topic), html_, owner_};
  if (const HelpViewer& viewer = viewerSlot()) return viewer(request);
  if (!document.empty()) return showHelpDocument(document, topic, owner_);
  return launcher().openWithDefault(platform::nativePath(file_).string());
}

}  // namespace mv::platform::gui
