// The folder and search edits.
#include "controls/edits/foldersle.h"

#include <filesystem>

#include "platform/gui/boxes.h"

namespace mv {

using platform::Symbol;
namespace gui = platform::gui;

FOLDERSLE::FOLDERSLE(gui::WINDOW& owner, const gui::ControlResource& resource)
    : RIGHTSLE(owner, resource), title_(QStringLiteral("Enter Folder")) {}

bool FOLDERSLE::handleMessage(EditMessage& m) {
  if (m.message == WM_LBUTTONDBLCLK) {
    // A read-only folder stays as it is: no chooser, nothing written.
    if (!READONLY()) SHOWFOLDERDIALOG();
    // The double-click is used up even when read-only, so RIGHTSLE does not get it.
    return true;
  }
  return RIGHTSLE::handleMessage(m);
}

void FOLDERSLE::SHOWFOLDERDIALOG() {
  // Checked here too because the method is public and can be called without handleMessage.
  if (READONLY()) return;
  const QString text = TEXTVALUE();
  // Spaces alone count as empty.
  if (text.trimmed().isEmpty()) {
    std::error_code ec;
    // The error_code overload does not throw when the current folder can't be read; the chooser
    // then starts at "/". Otherwise only the root of the path is kept.
    const std::filesystem::path current = std::filesystem::current_path(ec);
    initialDirectory_ = QString::fromStdString((ec ? std::filesystem::path("/") : current.root_path()).string());
  } else {
    initialDirectory_ = text;
  }
  // Only the dialog gets the trimmed path; INITIALDIRECTORY() returns the text with its spaces.
  gui::STANDARDFOLDERDIALOG dialog(&OWNER(), title_, initialDirectory_.trimmed());
  dialog.SHOW();
  const QString folder = dialog.FOLDERNAME();
  if (!folder.isEmpty()) {
    VALUE(platform::Usual(folder.toStdString()));
    TEXTVALUE(folder);
    MODIFIED(true);
    initialDirectory_ = folder;
  }
  SETFOCUS();
}

PBFOLDERSLE::PBFOLDERSLE(gui::WINDOW& owner, const gui::ControlResource& resource) : FOLDERSLE(owner, resource) {
  ASSIGNIMAGE(QStringLiteral("rsle_FOLDUP"));
}

SEARCHSLE::SEARCHSLE(gui::WINDOW& owner, const gui::ControlResource& resource) : RIGHTSLE(owner, resource) {
  SYMMETHOD = Symbol("sleSearch");
  ASSIGNIMAGE(QStringLiteral("rsle_MAGNIFUP"));
}

bool SEARCHSLE::handleMessage(EditMessage& m) {
  if (!READONLY() && m.message == WM_LBUTTONDBLCLK && SYMMETHOD == Symbol("SLESEARCH")) {
    // The cast finds out whether the owner offers the search; without it the double-click goes on
    // to RIGHTSLE.
    if (auto* owner = dynamic_cast<SearchOwner*>(&OWNER())) {
      owner->SLESEARCH(*this, CURRENTTEXT());
      return true;
    }
  }
  return RIGHTSLE::handleMessage(m);
}

}  // namespace mv
