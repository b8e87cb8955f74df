// Dialog resources as data: the dialog's name, size in dialog units, font, caption and its controls in
// the order the layout places them. The build generates one resource table and one typed `_VO` class
// per resource file (dialog_gen.py); the window library builds the controls from the table at run
// time. Control ids are unique within a resource; names may be empty for controls nobody addresses.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::platform::gui {

class CONTROL;
class WINDOW;

enum class ControlKind {
  FixedText, SingleLineEdit, MultiLineEdit, PushButton, CheckBox, RadioButton, RadioButtonGroup,
  GroupBox, ComboBox, ListBox, ProgressBar, Spinner, FixedBitmap, FixedIcon, TabControl, RichEdit,
  CustomControl,
};

// Window style bits that the library maps to widget properties. The meaning of the low bits depends on
// the control kind, as in the style word of the platform the program was written for.
enum StyleBits : uint32_t {
  WS_TABSTOP = 0x00010000u, WS_DISABLED = 0x08000000u, WS_VISIBLE = 0x10000000u, WS_POPUP = 0x80000000u,
  BS_DEFPUSHBUTTON = 0x0001u, BS_FLAT = 0x8000u,
  ES_CENTER = 0x0001u, ES_RIGHT = 0x0002u, ES_UPPERCASE = 0x0008u, ES_PASSWORD = 0x0020u,
  ES_READONLY = 0x0800u, ES_NUMBER = 0x2000u,
  SS_CENTER = 0x0001u, SS_RIGHT = 0x0002u,
};

// Identifiers of the standard buttons: Escape in a dialog clicks the button with IDCANCEL.
enum StandardId : int { IDOK = 1, IDCANCEL = 2 };

struct FontResource {
  std::string face;  // empty: the dialog font
  int points = 0;    // 0: the dialog font's size
  bool bold = false;
  bool italic = false;
  bool isSet() const { return !face.empty() || points > 0 || bold || italic; }
};

struct RgbResource {
  int red = 0, green = 0, blue = 0;
};

struct ControlResource;
// Builds the control class of one resource entry; the generated classes give one per custom class.
using ControlFactory = std::unique_ptr<CONTROL> (*)(WINDOW& owner, const ControlResource& resource);

struct ControlResource {
  int id = 0;
  ControlKind kind = ControlKind::FixedText;
  std::string name;         // upper case, as the program addresses the control; may be empty
  std::string text;         // initial text or caption (UTF-8); an image name for bitmaps and icons
  uint32_t style = 0;       // style word (StyleBits)
  int width = 0;            // dialog units; 0: what the kind needs
  int height = 0;           // dialog units; 0: what the kind needs
  bool sameRow = false;     // placed to the right of the previous control of the same frame
  bool inRows = false;      // a push button of the dialog itself placed in the rows like other controls,
                            // not in the button row at the bottom
  int frameId = 0;          // id of the group box or radio group that frames it; 0: the dialog
  FontResource font;
  std::optional<RgbResource> textColor;
  std::string description;  // hyperlabel description (tooltip)
  std::string helpContext;
  ControlFactory create = nullptr;  // null: the kind's standard class
};

struct DialogResource {
  std::string name;          // resource name, e.g. "dlgHelpAbout_vo"
  int width = 0;             // dialog units
  int height = 0;
  FontResource font{"MS Shell Dlg", 8};
  std::string caption;       // UTF-8
  std::optional<RgbResource> background;
  // Enter in a standard edit moves to the next control even where the dialog has a default button.
  bool enterMovesFocus = false;
  std::vector<ControlResource> controls;

  // The entry of an id or name (name without regard to case); null when there is none.
  const ControlResource* find(int id) const;
  const ControlResource* find(const std::string& name) const;
};

}  // namespace mv::platform::gui
