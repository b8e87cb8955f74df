// The folder and search edits.
//  - FOLDERSLE holds a folder path: a double-click opens the folder chooser (title "Enter Folder") on
//    the folder in the edit, or on the root of the current drive when the edit is empty, and writes
//    the chosen folder back; cancelling changes nothing. A read-only FOLDERSLE opens no chooser and
//    writes nothing. The focus returns to the edit. PBFOLDERSLE carries the folder button.
//  - SEARCHSLE is a search field with the magnifier button: a double-click or the button asks the
//    owner window to search (SLESEARCH with the edit and its text) when the owner offers it; a
//    read-only SEARCHSLE does not search.
#pragma once

#include "controls/edits/rightsle.h"

namespace mv {

class FOLDERSLE : public RIGHTSLE {
 public:
  FOLDERSLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  bool handleMessage(EditMessage& message) override;
  void SHOWFOLDERDIALOG();
  void TITLE(const QString& title) { title_ = title; }
  const QString& TITLE() const { return title_; }
  // Replaced by the edit's text (or the drive's root) at each opening.
  void INITIALDIRECTORY(const QString& folder) { initialDirectory_ = folder; }
  const QString& INITIALDIRECTORY() const { return initialDirectory_; }

 private:
  QString initialDirectory_;
  QString title_;
};

class PBFOLDERSLE : public FOLDERSLE {
 public:
  PBFOLDERSLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
};

class SEARCHSLE;
// The owner window's search method.
class SearchOwner {
 public:
  virtual ~SearchOwner() = default;
  virtual void SLESEARCH(SEARCHSLE& edit, const QString& text) = 0;
};

class SEARCHSLE : public RIGHTSLE {
 public:
  SEARCHSLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  bool handleMessage(EditMessage& message) override;
};

}  // namespace mv
