// Message boxes and common dialogs as the program creates them: make the object, set its members,
// SHOW it, read the answer. Every one of them passes DialogBroker. Default captions are German.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/gui/dialog_broker.h"
#include "platform/gui/drawing.h"

namespace mv::platform::gui {

class WINDOW;

// A message box of any BoxType; SHOW returns the BoxReply.
class TEXTBOX {
 public:
  TEXTBOX(WINDOW* owner, const QString& caption, const QString& text, int boxType = BUTTONOKAY);
  int SHOW();
  int TYPE() const { return type_; }
  void TYPE(int boxType) { type_ = boxType; }
  const QString& CAPTION() const { return caption_; }
  const QString& TEXT() const { return text_; }

 private:
  WINDOW* owner_;
  QString caption_;
  QString text_;
  int type_;
};

// OK box with the exclamation icon; caption "Warnung" when none is given.
class WARNINGBOX : public TEXTBOX {
 public:
  WARNINGBOX(WINDOW* owner, const QString& caption, const QString& text);
};
// OK box with the information icon; caption "Information" when none is given.
class INFOBOX : public TEXTBOX {
 public:
  INFOBOX(WINDOW* owner, const QString& caption, const QString& text);
};
// OK box with the stop icon; caption "Fehler" when none is given.
class ERRORBOX : public TEXTBOX {
 public:
  ERRORBOX(WINDOW* owner, const QString& caption, const QString& text);
};

// File choosers. SETFILTER adds a pattern ("*.dbf", several separated by ";") with its description.
class STANDARDFILEDIALOG {
 public:
  STANDARDFILEDIALOG(WINDOW* owner, const QString& initialFile = QString());
  virtual ~STANDARDFILEDIALOG() = default;
  void SETFILTER(const QString& pattern, const QString& description);
  void INITIALDIRECTORY(const QString& folder) { directory_ = folder; }
  void CAPTION(const QString& caption) { caption_ = caption; }
  const QString& CAPTION() const { return caption_; }
  // True when a file was chosen.
  virtual bool SHOW() = 0;
  // The chosen file (the first when several), "" when none.
  QString FILENAME() const { return files_.isEmpty() ? QString() : files_.front(); }
  const QStringList& FILENAMES() const { return files_; }

 protected:
  // What SHOW asks the broker for; subclasses add to it.
  virtual FileRequest request() const;
  WINDOW* owner_;
  QString initialFile_;
  QString directory_;
  QString caption_;
  QStringList filters_;
  QStringList files_;
};

// Caption "Öffnen"; ALLOWMULTIPLE lets the user choose several files.
class OPENDIALOG : public STANDARDFILEDIALOG {
 public:
  OPENDIALOG(WINDOW* owner, const QString& initialFile = QString());
  void ALLOWMULTIPLE(bool on) { multiple_ = on; }
  bool SHOW() override;

 private:
  bool multiple_ = false;
};

// Caption "Speichern unter"; an existing file is replaced only after the user agreed.
class SAVEASDIALOG : public STANDARDFILEDIALOG {
 public:
  SAVEASDIALOG(WINDOW* owner, const QString& initialFile = QString());
  bool SHOW() override;
};

// Caption "Ordner suchen" when no title is given.
class STANDARDFOLDERDIALOG {
 public:
  STANDARDFOLDERDIALOG(WINDOW* owner, const QString& title = QString(), const QString& startFolder = QString());
  bool SHOW();
  const QString& FOLDERNAME() const { return folder_; }

 private:
  WINDOW* owner_;
  QString title_;
  QString start_;
  QString folder_;
};

// Font chooser; FONT and FONTCOLOR are the start values and, after a TRUE SHOW, the choice.
class STANDARDFONTDIALOG {
 public:
  explicit STANDARDFONTDIALOG(WINDOW* owner);
  bool SHOW();
  const gui::FONT& FONT() const { return choice_.font; }
  void FONT(const gui::FONT& font) { choice_.font = font; }
  const COLOR& FONTCOLOR() const { return choice_.color; }
  void FONTCOLOR(const COLOR& color) { choice_.color = color; }

 private:
  WINDOW* owner_;
  FontChoice choice_;
};

}  // namespace mv::platform::gui
