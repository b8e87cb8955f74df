// SETOOLBARCONFIG: the button definitions of one band toolbar and their arrangement. A definition row
// is {button id (the image number, from 1; also the key arrangements use), command id, text, tooltip,
// button style}; an arrangement (DEFINITION) lists button ids in toolbar order, 0 for a separator.
// Filled while unbound (ADDBUTTON, SETIMAGELIST, the properties), bound once to a band by
// SETOOLBAR::SETCONFIGURATION (INITIALIZE); from then on every change of arrangement, button style,
// image size or adjustability reaches the band's toolbar at once and the owner window hears of it
// (SETTOOLBARSTATE). The customise dialog (CUSTOMIZE, also a double click on an adjustable band) lets
// the user add, remove and move buttons and go back to the default arrangement.
// All calls belong to the GUI thread.
#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/image_list.h"
#include "platform/runtime/symbol.h"

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

class SETOOLBAR;
class SEMENUXP;

class SETOOLBARCONFIG {
 public:
  struct Button {
    int buttonId = 0;
    int commandId = 0;
    QString text;
    QString tip;
    int style = 0;
  };

  // Button style (0 text only, 1 images only, anything else images and text; none: 1), maximum button
  // width (-1 automatic; none: automatic), text rows (none or negative: 1), adjustable (none: true).
  explicit SETOOLBARCONFIG(std::optional<int> buttonStyle = std::nullopt, std::optional<int> buttonWidth = std::nullopt,
                           std::optional<int> textRows = std::nullopt, std::optional<bool> adjustable = std::nullopt);

  // Appends a definition; an empty text takes the tooltip.
  SETOOLBARCONFIG& ADDBUTTON(int buttonId, int commandId, const QString& text = QString(),
                             const QString& tip = QString(), int style = 0);
  const std::vector<Button>& buttons() const { return buttons_; }
  // Image list of a kind (IMAGELIST, HOTIMAGELIST, DISABLEDIMAGELIST) for small or large images.
  SETOOLBARCONFIG& SETIMAGELIST(std::shared_ptr<const platform::gui::IMAGELIST> list,
                                platform::Symbol kind = platform::Symbol("IMAGELIST"), bool large = false);
  // Binds the configuration to a band of a toolbar once and fills the band; later calls are ignored.
  SETOOLBARCONFIG& INITIALIZE(SETOOLBAR* toolbar, platform::Symbol band);
  bool bound() const { return toolbar_ != nullptr; }
  platform::Symbol SYMBAND() const { return band_; }

  // The arrangement: read back from the band's toolbar when bound, else the one kept (or the default).
  std::optional<std::vector<int>> DEFINITION();
  void DEFINITION(const std::vector<int>& definition);
  // The default arrangement, or the current one when there is no default.
  std::optional<std::vector<int>> DEFAULTDEFINITION() const;
  void DEFAULTDEFINITION(const std::vector<int>& definition) { default_ = definition; }
  // Puts the default arrangement on the toolbar (the current one when there is no default).
  SETOOLBARCONFIG& RESET();
  // The default arrangement itself (none when it was never set): what the customise dialog's
  // "Zurücksetzen" shows, an empty toolbar without one.
  const std::optional<std::vector<int>>& defaultArrangement() const { return default_; }

  int BUTTONSTYLE() const { return buttonStyle_; }
  void BUTTONSTYLE(std::optional<int> style);
  int TEXTROWS() const { return textRows_; }
  void TEXTROWS(std::optional<int> rows);
  int BUTTONWIDTH() const { return buttonWidth_; }
  void BUTTONWIDTH(std::optional<int> width);
  bool ADJUSTABLE() const { return adjustable_; }
  void ADJUSTABLE(std::optional<bool> on);
  bool LARGEICONS() const { return largeIcons_; }
  void LARGEICONS(bool on);

  // The tooltip of the first definition whose button id (lookUp BUTTONID) or command id (any other
  // symbol) is id; none when there is no such definition.
  std::optional<QString> GETTIPTEXT(int id, platform::Symbol lookUp = platform::Symbol("BUTTONID")) const;
  // Gives a menu with images the images of the buttons: each command id shows its button's image.
  void __SETMENUIMAGES(SEMENUXP& menu) const;
  // Opens the customise dialog over the owner; true when the user applied a new arrangement.
  bool CUSTOMIZE(platform::gui::WINDOW* owner);

  // Position (from 1) of the first definition whose button id (column 1) or command id (column 2) is
  // value; 0 when none.
  int __FINDBUTTON(int value, int column) const;

 private:
  void __APPLYDEFINITION(const std::optional<std::vector<int>>& definition);
  void __APPLYIMAGELISTS();
  void __FITBAND();
  int __NOTIFYOWNER();
  void applyTextRowsAndWidth();

  SETOOLBAR* toolbar_ = nullptr;
  platform::Symbol band_;
  std::vector<Button> buttons_;
  std::optional<std::vector<int>> default_;
  std::optional<std::vector<int>> definition_;
  int buttonStyle_ = 1;
  std::array<std::array<std::shared_ptr<const platform::gui::IMAGELIST>, 3>, 2> imageLists_{};
  bool hasImageLists_ = false;
  bool largeIcons_ = false;
  int textRows_ = 1;
  int buttonWidth_ = -1;
  bool adjustable_ = true;
};

}  // namespace mv
