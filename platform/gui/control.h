// CONTROL: the base of every control. A control belongs to one WINDOW (its owner), holds its Qt widget
// and carries its resource id, name, hyperlabel and style word. The known style bits are mapped to
// widget properties by the control kind (applyStyle); unknown bits are kept and reported unchanged.
// Events of the control's widget reach DISPATCH and the event methods below through the owner's bridge.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/gui/drawing.h"
#include "platform/gui/events.h"
#include "platform/gui/resource.h"
#include "platform/gui/window.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"

class QWidget;
class QObject;

namespace mv::platform::gui {

class WINDOW;

// Name, caption, description (tooltip) and help context of a control or menu item.
struct HYPERLABEL {
  Symbol NAMESYM;
  QString CAPTION;
  QString DESCRIPTION;
  QString HELPCONTEXT;
};

class CONTROL {
 public:
  // The widget must be a child of owner.surface() (or about to be placed there); the control takes
  // ownership of it. Applies the resource's style word, font, colours and hyperlabel.
  CONTROL(WINDOW& owner, const ControlResource& resource, QWidget* widget);
  virtual ~CONTROL();
  CONTROL(const CONTROL&) = delete;
  CONTROL& operator=(const CONTROL&) = delete;

  int ID() const { return id_; }
  const std::string& NAME() const { return name_; }
  Symbol NAMESYM() const { return nameSym_; }
  ControlKind kind() const { return kind_; }
  WINDOW& OWNER() const { return owner_; }
  // Null once Qt has destroyed the widget.
  QWidget* widget() const { return widget_; }

  const gui::HYPERLABEL& HYPERLABEL() const { return hyperLabel_; }
  // Sets the hyperlabel; its description becomes the tooltip.
  void HYPERLABEL(const gui::HYPERLABEL& label);

  // Caption and text: the visible text of the control (for edits the content).
  virtual QString CAPTION() const;
  virtual void CAPTION(const QString& caption);
  virtual QString TEXTVALUE() const { return CAPTION(); }
  virtual void TEXTVALUE(const QString& text) { CAPTION(text); }
  // The control's value; by default its text.
  virtual Usual VALUE() const;
  virtual void VALUE(const Usual& value);

  void ENABLE();
  void DISABLE();
  bool ISENABLED() const;
  void SHOW();
  void HIDE();
  bool ISVISIBLE() const;
  void SETFOCUS();
  // Position in the owner's surface and size, in pixels.
  Point ORIGIN() const;
  void ORIGIN(Point origin);
  Dimension SIZE() const;
  void SIZE(Dimension size);
  // Background fill; the clear brush gives the standard background back.
  void BACKGROUND(const gui::BRUSH& brush);
  const gui::BRUSH& BACKGROUND() const { return background_; }
  void TEXTCOLOR(const gui::COLOR& color);
  gui::COLOR TEXTCOLOR() const;
  // The control's font. rescale is accepted for compatibility; Qt layouts resize the control anyway.
  void FONT(const gui::FONT& font, bool rescale = true);
  const gui::FONT& FONT() const { return font_; }
  void TOOLTIPTEXT(const QString& text);
  QString TOOLTIPTEXT() const;

  // The style word. ADDSTYLE and REMOVESTYLE answer true when the style was written (always, as the
  // word lives in this object); HASSTYLE is true when any of the bits is set, bit 31 included.
  // REMOVESTYLE clears exactly the given bits.
  uint32_t WINDOWSTYLES() const { return style_; }
  bool ADDSTYLE(uint32_t bits);
  bool HASSTYLE(uint32_t bits) const { return (style_ & bits) != 0; }
  bool REMOVESTYLE(uint32_t bits);
  void SETSTYLE(uint32_t bits, bool on = true) { on ? ADDSTYLE(bits) : REMOVESTYLE(bits); }

  // Event methods; the defaults do nothing and DISPATCH consumes nothing.
  virtual bool DISPATCH(DispatchEvent& event);
  virtual void KEYDOWN(KeyEvent& event);
  virtual void KEYUP(KeyEvent& event);
  virtual void MOUSEBUTTONDOWN(MouseEvent& event);
  virtual void MOUSEBUTTONUP(MouseEvent& event);
  virtual void MOUSEBUTTONDOUBLECLICK(MouseEvent& event);
  virtual void MOUSEMOVE(MouseEvent& event);
  virtual void MOUSEDRAG(MouseEvent& event);
  virtual void FOCUSCHANGE(FocusChangeEvent& event);

 protected:
  // Maps the style word to the widget; the base handles WS_DISABLED. Kinds call it at the end of
  // their constructor, and ADDSTYLE/REMOVESTYLE call it after each change.
  virtual void applyStyle();
  // Routes the events of a further widget (a viewport, an inner edit) to this control.
  void watch(QObject* object);
  // Tells the owner (see WINDOW::notify).
  void notifyOwner(Notification what);

 private:
  WINDOW& owner_;
  QPointer<QWidget> widget_;
  int id_;
  ControlKind kind_;
  std::string name_;
  Symbol nameSym_;
  gui::HYPERLABEL hyperLabel_;
  uint32_t style_;
  gui::BRUSH background_;
  gui::FONT font_;
};

}  // namespace mv::platform::gui
