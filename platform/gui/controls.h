// The standard controls. Each is built from a resource entry (id, name, text, style) on its owner's
// surface; the owner hears of clicks, edit changes, selections and spins through WINDOW::notify.
// Notifications come from the user's actions only: setting a text or a selection from code notifies
// nobody, so an event method may set values without calling itself again.
// Item positions of list and combo boxes are 1-based, 0 meaning "none"; selections in edits are
// 0-based with -1 meaning "to the end".
#pragma once

#include <QPixmap>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/control.h"
#include "platform/gui/fieldspec.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QButtonGroup;
class QGroupBox;
class QComboBox;
class QListWidget;
class QProgressBar;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QPainter;
class QRect;

namespace mv::platform::gui {

class __FORMATTEDSTRING;

// Builds the standard class of a resource entry's kind on the owner's surface.
std::unique_ptr<CONTROL> createStandardControl(WINDOW& owner, const ControlResource& resource);

// Named images for bitmaps, icons and buttons (the program registers its artwork at start-up).
void registerImage(const std::string& name, const QPixmap& pixmap);
// The image of a name (without regard to case); a null pixmap when none is registered.
QPixmap findImage(const std::string& name);

// Static text. A doubled "&" shows one ampersand; a single "&" marks no mnemonic here.
class FIXEDTEXT : public CONTROL {
 public:
  FIXEDTEXT(WINDOW& owner, const ControlResource& resource);
  QString CAPTION() const override;
  void CAPTION(const QString& caption) override;
  QLabel* label() const;

 protected:
  void applyStyle() override;  // SS_CENTER, SS_RIGHT
};

struct Selection {
  int START = 0;
  int FINISH = 0;  // -1: to the end
  friend bool operator==(const Selection&, const Selection&) = default;
};

// One-line edit with an optional field spec (type, length, decimals, picture). With a picture the edit
// has a formatted string (picture.h) that takes the typed characters, Backspace, Delete, Ctrl+X,
// Ctrl+V and Insert in DISPATCH, so that the text keeps to the template; a subclass that overrides
// DISPATCH passes on to SINGLELINEEDIT::DISPATCH for that.
class SINGLELINEEDIT : public CONTROL {
 public:
  SINGLELINEEDIT(WINDOW& owner, const ControlResource& resource);
  ~SINGLELINEEDIT() override;
  QString TEXTVALUE() const override;
  // Sets the text; MODIFIED and VALUECHANGED become false.
  void TEXTVALUE(const QString& text) override;
  QString CAPTION() const override { return TEXTVALUE(); }
  void CAPTION(const QString& caption) override { TEXTVALUE(caption); }
  QString CURRENTTEXT() const { return TEXTVALUE(); }
  // With a field spec: the value of the text, or the value last assigned when the text is none of its
  // type (valueOfText tells why). Without: the text.
  Usual VALUE() const override;
  // Shows the value through the field spec (as text without one) and keeps it as the stored value.
  void VALUE(const Usual& value) override;
  Result<Usual> valueOfText() const;
  bool VALUECHANGED() const { return valueChanged_; }

  const std::optional<gui::FIELDSPEC>& FIELDSPEC() const { return fieldSpec_; }
  // Sets the field spec; its length (when > 0) becomes the text limit.
  void FIELDSPEC(const gui::FIELDSPEC& spec);
  // The picture in force (the formatted string's, which may have rewritten it).
  const QString& PICTURE() const;
  // Sets the picture: a new formatted string through CREATEFORMATTEDSTRING, none for "". The text
  // stays as it is.
  void PICTURE(const QString& picture);
  // Makes the formatted string of a picture; type is the field spec's type letter (else that of the
  // stored value, else "D" for "@D" pictures, else "C"). Subclasses make their own kind.
  virtual void CREATEFORMATTEDSTRING(const QString& picture, char type, const QString& defaultTemplate);
  __FORMATTEDSTRING* formattedString() const { return formatted_.get(); }
  int SCROLLMODE() const { return scrollMode_; }
  void SCROLLMODE(int mode) { scrollMode_ = mode; }
  // The user's typing changed the text: shows it with the caret, sets MODIFIED and VALUECHANGED and
  // tells the owner (EDITCHANGE). For picture engines and edits that take keys themselves.
  void typedText(const QString& text, int caret);
  void VALUECHANGED(bool on) { valueChanged_ = on; }
  // The picture processing of the formatted string, when there is one and the edit is writable.
  bool DISPATCH(DispatchEvent& event) override;

  Selection SELECTION() const;
  void SELECTION(const Selection& selection);
  bool READONLY() const;
  void READONLY(bool on);
  int TEXTLIMIT() const;
  void TEXTLIMIT(int limit);  // 0 or less: no limit
  bool MODIFIED() const;
  void MODIFIED(bool on);
  int OVERWRITE() const { return overwrite_; }
  void OVERWRITE(int mode) { overwrite_ = mode; }
  int FOCUSSELECT() const { return focusSelect_; }
  void FOCUSSELECT(int mode) { focusSelect_ = mode; }
  // With a formatted string CUT and PASTE keep to the template.
  void CUT();
  void COPY();
  void PASTE();
  void UNDO();
  QLineEdit* lineEdit() const;

 protected:
  void applyStyle() override;  // ES_READONLY, ES_PASSWORD, ES_CENTER, ES_RIGHT, ES_UPPERCASE
  void setFormattedString(std::unique_ptr<__FORMATTEDSTRING> formatted);
  const Usual& storedValue() const { return storedValue_; }
  // The field spec itself, for subclasses that change its picture in place.
  std::optional<gui::FIELDSPEC>& fieldSpecRef() { return fieldSpec_; }

 private:
  std::optional<gui::FIELDSPEC> fieldSpec_;
  Usual storedValue_;
  QString picture_;
  std::unique_ptr<__FORMATTEDSTRING> formatted_;
  bool valueChanged_ = false;
  int overwrite_ = 0;
  int focusSelect_ = 0;
  int scrollMode_ = 0;
};

// Multi-line plain-text edit.
class MULTILINEEDIT : public CONTROL {
 public:
  MULTILINEEDIT(WINDOW& owner, const ControlResource& resource);
  QString TEXTVALUE() const override;
  void TEXTVALUE(const QString& text) override;
  QString CAPTION() const override { return TEXTVALUE(); }
  void CAPTION(const QString& caption) override { TEXTVALUE(caption); }
  bool READONLY() const;
  void READONLY(bool on);
  bool MODIFIED() const;
  void MODIFIED(bool on);
  QPlainTextEdit* textEdit() const;

 protected:
  void applyStyle() override;  // ES_READONLY
};

// Rich-text edit; the real editor with RTF comes with the report-card entry. Plain text in between.
class RICHEDIT : public CONTROL {
 public:
  RICHEDIT(WINDOW& owner, const ControlResource& resource);
  QString TEXTVALUE() const override;
  void TEXTVALUE(const QString& text) override;
  gui::COLOR TEXTCOLOR() const { return textColor_; }
  void TEXTCOLOR(const gui::COLOR& color);
  QTextEdit* textEdit() const;

 private:
  gui::COLOR textColor_;
};

// What push buttons, check boxes and radio buttons share: caption, click, the owner's notification.
class ButtonControl : public CONTROL {
 public:
  ButtonControl(WINDOW& owner, const ControlResource& resource, QAbstractButton* button);
  QString CAPTION() const override;
  void CAPTION(const QString& caption) override;
  // Clicks the button as the user would (the owner is notified) when it is enabled.
  void CLICK();
  QAbstractButton* abstractButton() const;

 protected:
  bool isOn() const;
  void setOn(bool on);
};

class PUSHBUTTON : public ButtonControl {
 public:
  PUSHBUTTON(WINDOW& owner, const ControlResource& resource);
  // The button's image (null pixmap removes it).
  void IMAGE(const QPixmap& image);
  bool isDefault() const;
  QPushButton* button() const;

 protected:
  void applyStyle() override;  // BS_DEFPUSHBUTTON, BS_FLAT
};

class CHECKBOX : public ButtonControl {
 public:
  CHECKBOX(WINDOW& owner, const ControlResource& resource);
  bool CHECKED() const { return isOn(); }
  void CHECKED(bool on) { setOn(on); }
  Usual VALUE() const override { return Usual(CHECKED()); }
  void VALUE(const Usual& value) override { CHECKED(value.asLogic()); }
  QCheckBox* checkBox() const;
};

class RADIOBUTTON : public ButtonControl {
 public:
  RADIOBUTTON(WINDOW& owner, const ControlResource& resource);
  bool PRESSED() const { return isOn(); }
  void PRESSED(bool on) { setOn(on); }
  Usual VALUE() const override { return Usual(PRESSED()); }
  void VALUE(const Usual& value) override { PRESSED(value.asLogic()); }
  QRadioButton* radioButton() const;
};

// A frame with a caption around the controls that name it as their frame.
class GROUPBOX : public CONTROL {
 public:
  GROUPBOX(WINDOW& owner, const ControlResource& resource);
  QString CAPTION() const override;
  void CAPTION(const QString& caption) override;
  QGroupBox* groupBox() const;
};

// A group box whose radio buttons exclude each other; VALUE is the name of the pressed button
// ("" when none), and assigning a name presses that button.
class RADIOBUTTONGROUP : public GROUPBOX {
 public:
  RADIOBUTTONGROUP(WINDOW& owner, const ControlResource& resource);
  ~RADIOBUTTONGROUP() override;
  void addButton(RADIOBUTTON& button);
  Usual VALUE() const override;
  void VALUE(const Usual& value) override;

 private:
  std::vector<RADIOBUTTON*> buttons_;
  std::unique_ptr<QButtonGroup> group_;
};

// Items with an optional value each, shared by list and combo boxes.
class ItemList {
 public:
  virtual ~ItemList() = default;
  // Adds an item at a 1-based position (0 or out of range: at the end); returns its position.
  int ADDITEM(const QString& text, int position = 0, const Usual& value = Usual());
  // Removes the item at a position; false when there is none.
  bool DELETEITEM(int position);
  void CLEAR();
  int ITEMCOUNT() const;
  QString GETITEM(int position) const;       // "" out of range
  Usual GETITEMVALUE(int position) const;    // nil out of range
  int CURRENTITEMNO() const;                 // 0: none
  QString CURRENTITEM() const;
  // Selects an item without notifying the owner; 0 clears the selection. False when out of range.
  bool SELECTITEM(int position);
  // Position of the first item with the text (exact), 0 when absent.
  int FINDITEM(const QString& text) const;

 protected:
  virtual int count() const = 0;
  virtual QString textAt(int row) const = 0;
  virtual int currentRow() const = 0;
  virtual void setCurrentRow(int row) = 0;
  virtual void insertAt(int row, const QString& text) = 0;
  virtual void removeAt(int row) = 0;
  virtual void clearAll() = 0;
  std::vector<Usual> values_;
  bool programmatic_ = false;
};

class LISTBOX : public CONTROL, public ItemList {
 public:
  LISTBOX(WINDOW& owner, const ControlResource& resource);
  // The selected item's value, or its text when it has no value; nil without selection.
  Usual VALUE() const override;
  QString TEXTVALUE() const override { return CURRENTITEM(); }
  void TEXTVALUE(const QString& text) override { SELECTITEM(FINDITEM(text)); }
  QListWidget* listWidget() const;

 protected:
  int count() const override;
  QString textAt(int row) const override;
  int currentRow() const override;
  void setCurrentRow(int row) override;
  void insertAt(int row, const QString& text) override;
  void removeAt(int row) override;
  void clearAll() override;
};

class COMBOBOX : public CONTROL, public ItemList {
 public:
  COMBOBOX(WINDOW& owner, const ControlResource& resource);  // editable when the resource says ES_...
  Usual VALUE() const override;
  QString TEXTVALUE() const override;
  void TEXTVALUE(const QString& text) override;
  QComboBox* comboBox() const;

 protected:
  int count() const override;
  QString textAt(int row) const override;
  int currentRow() const override;
  void setCurrentRow(int row) override;
  void insertAt(int row, const QString& text) override;
  void removeAt(int row) override;
  void clearAll() override;
};

class PROGRESSBAR : public CONTROL {
 public:
  PROGRESSBAR(WINDOW& owner, const ControlResource& resource);
  void RANGE(int minimum, int maximum);  // maximum below minimum is taken as minimum
  int POSITION() const;
  void POSITION(int position);           // clamped to the range
  QProgressBar* progressBar() const;
};

// Up/down spinner over a number range; the owner hears VERTICALSPIN on each user step.
class SPINNER : public CONTROL {
 public:
  SPINNER(WINDOW& owner, const ControlResource& resource);
  void RANGE(int minimum, int maximum);
  int POSITION() const;
  void POSITION(int position);  // clamped, no notification
  Usual VALUE() const override { return Usual(POSITION()); }
  void VALUE(const Usual& value) override { POSITION(static_cast<int>(value.asInteger())); }
  QSpinBox* spinBox() const;

 private:
  bool programmatic_ = false;
};
using VERTICALSPINNER = SPINNER;

// A picture from the image registry (the resource text names it) or set from code.
class FIXEDBITMAP : public CONTROL {
 public:
  FIXEDBITMAP(WINDOW& owner, const ControlResource& resource);
  void IMAGE(const QPixmap& image);
  QPixmap IMAGE() const;
  QLabel* label() const;
};

class FIXEDICON : public FIXEDBITMAP {
 public:
  FIXEDICON(WINDOW& owner, const ControlResource& resource) : FIXEDBITMAP(owner, resource) {}
};

// Tabs with a page window each, addressed by symbol; positions are counted from 0 and always derived
// from the tab bar, so inserting or deleting tabs never leaves a stale position behind.
class TABCONTROL : public CONTROL {
 public:
  TABCONTROL(WINDOW& owner, const ControlResource& resource);
  ~TABCONTROL() override;
  // Appends (or inserts at a 0-based position) a tab showing the page's widget. The page stays owned
  // by the caller and must outlive the tab. A symbol already present is refused (false).
  bool APPENDTAB(Symbol tab, const QString& caption, WINDOW& page);
  bool INSERTTAB(int position, Symbol tab, const QString& caption, WINDOW& page);
  bool DELETETAB(Symbol tab);
  void DELETEALLTABS();
  bool SELECTTAB(Symbol tab);  // no notification
  Symbol SELECTEDTAB() const;  // null symbol when there is no tab
  WINDOW* CURRENTPAGE() const;
  int TABCOUNT() const;
  int __GETINDEXFROMSYMBOL(Symbol tab) const;  // -1 for an unknown symbol
  Symbol __GETSYMBOLFROMINDEX(int index) const;
  WINDOW* __GETPAGEFROMINDEX(int index) const;
  void TABCAPTION(Symbol tab, const QString& caption);
  // Marks a tab (bold, highlight colour) or removes the mark; unknown symbols change nothing.
  void SETHIGHLIGHT(Symbol tab, bool on = true);
  bool ISHIGHLIGHTED(Symbol tab) const;
  QTabWidget* tabWidget() const;

 private:
  struct Tab { Symbol symbol; WINDOW* page; QWidget* previousParent; bool highlighted; };
  std::vector<Tab> tabs_;  // in no particular order; the tab bar holds the order
  bool programmatic_ = false;
  Tab* find(Symbol tab);
  const Tab* find(Symbol tab) const;
};

// A control that paints itself: subclasses override EXPOSE and the event methods.
class CUSTOMCONTROL : public CONTROL {
 public:
  CUSTOMCONTROL(WINDOW& owner, const ControlResource& resource);
  // Paints the control; the default fills with the background brush.
  virtual void EXPOSE(QPainter& painter, const QRect& area);
  void REPAINT();
};

}  // namespace mv::platform::gui
