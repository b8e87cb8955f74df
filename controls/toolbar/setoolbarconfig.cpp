// SETOOLBARCONFIG: button definitions, arrangements and the customise dialog of one band toolbar.
#include "controls/toolbar/setoolbarconfig.h"

#include <QAction>

#include "controls/menus/semenu.h"
#include "controls/toolbar/dlgtoolbarconfig.h"
#include "controls/toolbar/setoolbar.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;

namespace {
// The position of a kind here is its column in imageLists_; SETIMAGELIST and __APPLYIMAGELISTS
// both depend on this order.
const Symbol kKinds[3] = {Symbol("IMAGELIST"), Symbol("HOTIMAGELIST"), Symbol("DISABLEDIMAGELIST")};
}

SETOOLBARCONFIG::SETOOLBARCONFIG(std::optional<int> buttonStyle, std::optional<int> buttonWidth,
                                 std::optional<int> textRows, std::optional<bool> adjustable) {
  // toolbar_ is still null here, so the four setters only store their values; INITIALIZE brings
  // them to the band.
  BUTTONSTYLE(buttonStyle);
  BUTTONWIDTH(buttonWidth);
  TEXTROWS(textRows);
  ADJUSTABLE(adjustable);
}

SETOOLBARCONFIG& SETOOLBARCONFIG::ADDBUTTON(int buttonId, int commandId, const QString& text, const QString& tip,
                                            int style) {
  // Duplicate ids are accepted, but __FINDBUTTON stops at the first match, so a later row with the
  // same id is not found by it.
  buttons_.push_back(Button{buttonId, commandId, text.isEmpty() ? tip : text, tip, style});
  return *this;
}

SETOOLBARCONFIG& SETOOLBARCONFIG::SETIMAGELIST(std::shared_ptr<const gui::IMAGELIST> list, Symbol kind, bool large) {
  // Any kind other than the hot and disabled ones lands in column 0.
  size_t column = 0;
  if (kind == kKinds[1]) column = 1;
  else if (kind == kKinds[2]) column = 2;
  imageLists_[large ? 1 : 0][column] = std::move(list);
  hasImageLists_ = true;
  return *this;
}

// Counts from 1 so that 0 can mean "not found"; callers subtract 1 before indexing buttons_.
int SETOOLBARCONFIG::__FINDBUTTON(int value, int column) const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if ((column == 1 ? buttons_[i].buttonId : buttons_[i].commandId) == value) return int(i) + 1;
  }
  return 0;
}

SETOOLBARCONFIG& SETOOLBARCONFIG::INITIALIZE(SETOOLBAR* toolbar, Symbol band) {
  // A missing band leaves the configuration unbound, so a later call can still bind it.
  if (toolbar_ || !toolbar || !toolbar->HANDLE(band)) return *this;
  toolbar_ = toolbar;
  band_ = band;
  // the toolbar starts adjustable whatever ADJUSTABLE holds; the assign switches it later
  toolbar_->SETSTYLE(CCS_ADJUSTABLE, true, band_);
  toolbar_->SETEXSTYLE(0x80, true, band_);
  __APPLYIMAGELISTS();
  // Looks at every definition, not just the arranged ones, so a drop-down button added later finds
  // the style already set.
  for (const Button& b : buttons_) {
    if (b.style & BTNS_DROPDOWN) toolbar_->SETTBEXSTYLE(TBSTYLE_EX_DRAWDDARROWS, true, band_);
  }
  // An arrangement stored before binding wins over the default, even an empty one; with neither,
  // the band is left without buttons.
  __APPLYDEFINITION(definition_ ? definition_ : default_);
  toolbar_->SETBANDSTYLE(band_, RBBS_BREAK, true);
  return *this;
}

// Needs a bound toolbar; callers check. With buttonWidth_ 60, style 2 gives widths 20 to 60 and
// textRows_ rows, while style 1 gives 20 to 20 and no text.
void SETOOLBARCONFIG::applyTextRowsAndWidth() {
  toolbar_->SETMAXTEXTROWS(buttonStyle_ == 1 ? 0 : textRows_, band_);
  if (buttonWidth_ > 0 || buttonStyle_ == 1) toolbar_->SETBUTTONWIDTH(20, buttonStyle_ == 1 ? 20 : buttonWidth_, band_);
}

// Rebuilds the band from scratch. With button 3 defined as command 101 and no button 9, {3, 0, 9}
// gives button 101 and a separator; 9 is skipped.
void SETOOLBARCONFIG::__APPLYDEFINITION(const std::optional<std::vector<int>>& definition) {
  if (!toolbar_ || !toolbar_->HANDLE(band_)) return;
  toolbar_->SETMAXTEXTROWS(textRows_, band_);
  toolbar_->CLEARBAND(band_);
  for (int id : definition.value_or(std::vector<int>())) {
    if (id == 0) {
      toolbar_->APPENDITEM(I_IMAGENONE, 0, band_, QString(), QString(), BTNS_SEP);
      continue;
    }
    const int at = __FINDBUTTON(id, 1);
    if (!at) continue;
    const Button& b = buttons_[size_t(at - 1)];
    const int style = b.style | (buttonWidth_ < 0 ? BTNS_AUTOSIZE : 0);
    toolbar_->APPENDITEM(buttonStyle_ != 0 ? b.buttonId : I_IMAGENONE, b.commandId, band_, b.text, b.tip, style);
  }
  applyTextRowsAndWidth();
  // Comes after the buttons, text rows and widths are set, because the ideal size is measured from
  // them.
  __FITBAND();
  __NOTIFYOWNER();
}

void SETOOLBARCONFIG::__FITBAND() {
  if (!toolbar_) return;
  const gui::Dimension ideal = toolbar_->GETSIZE(band_, true);
  toolbar_->SETBANDSIZE(band_, std::nullopt, ideal.height, std::nullopt, ideal.width);
}

int SETOOLBARCONFIG::__NOTIFYOWNER() {
  auto* owner = toolbar_ ? dynamic_cast<ToolbarStateOwner*>(toolbar_->owner()) : nullptr;
  return owner ? owner->SETTOOLBARSTATE(band_) : 0;
}

void SETOOLBARCONFIG::__APPLYIMAGELISTS() {
  if (!toolbar_ || !hasImageLists_) return;
  const auto& row = imageLists_[largeIcons_ ? 1 : 0];
  for (size_t column = 0; column < 3; ++column) {
    // An empty slot leaves the toolbar's current list of that kind in place, so the small one
    // stays when no large one was given.
    if (row[column]) toolbar_->SETIMAGELIST(row[column], kKinds[column], band_);
  }
}

// When bound, this also overwrites definition_ with what the toolbar shows. A button without an
// image number is traced back through its command id: commands {101, 0, 102}, where 101 has image
// 3 and 102 has none but is defined as button 7, read as {3, 0, 7}.
std::optional<std::vector<int>> SETOOLBARCONFIG::DEFINITION() {
  QWidget* child = toolbar_ ? toolbar_->HANDLE(band_) : nullptr;
  if (!child) return definition_ ? definition_ : default_;
  std::vector<int> read;
  for (int id : toolbar_->BANDBUTTONS(band_)) {
    if (id == 0) {
      read.push_back(0);
      continue;
    }
    QAction* a = toolbar_->actionOf(id, band_);
    const int image = a ? a->property("mvImage").toInt() : 0;
    if (image > 0) {
      read.push_back(image);
    } else {
      const int at = __FINDBUTTON(id, 2);
      read.push_back(at ? buttons_[size_t(at - 1)].buttonId : 0);
    }
  }
  if (read.empty()) definition_.reset();
  else definition_ = read;
  return definition_;
}

void SETOOLBARCONFIG::DEFINITION(const std::vector<int>& definition) {
  // Stored even when unbound, where the next call does nothing; INITIALIZE applies it later.
  definition_ = definition;
  __APPLYDEFINITION(definition_);
}

std::optional<std::vector<int>> SETOOLBARCONFIG::DEFAULTDEFINITION() const { return default_ ? default_ : definition_; }

SETOOLBARCONFIG& SETOOLBARCONFIG::RESET() {
  // definition_ is not changed here; the next DEFINITION() reads the new arrangement back from the
  // band.
  __APPLYDEFINITION(DEFAULTDEFINITION());
  return *this;
}

void SETOOLBARCONFIG::BUTTONSTYLE(std::optional<int> style) {
  const int value = style.value_or(1);
  if (value == buttonStyle_) return;
  buttonStyle_ = value;
  if (!toolbar_) return;
  applyTextRowsAndWidth();
  __FITBAND();
}

// Only stored; the band takes it at the next rebuild or change of button style.
void SETOOLBARCONFIG::TEXTROWS(std::optional<int> rows) { textRows_ = rows && *rows >= 0 ? *rows : 1; }

void SETOOLBARCONFIG::BUTTONWIDTH(std::optional<int> width) {
  // None keeps the current width. 0 stays 0, which means neither autosize buttons nor a maximum
  // from this value.
  if (width) buttonWidth_ = *width >= 0 ? *width : -1;
}

void SETOOLBARCONFIG::ADJUSTABLE(std::optional<bool> on) {
  adjustable_ = on.value_or(true);
  if (toolbar_) toolbar_->SETSTYLE(CCS_ADJUSTABLE, adjustable_, band_);
}

void SETOOLBARCONFIG::LARGEICONS(bool on) {
  if (on == largeIcons_) return;
  largeIcons_ = on;
  __APPLYIMAGELISTS();
  // DEFINITION() returns a copy read before __APPLYDEFINITION clears the band, so the user's
  // current arrangement survives the rebuild.
  if (toolbar_) __APPLYDEFINITION(DEFINITION());
}

std::optional<QString> SETOOLBARCONFIG::GETTIPTEXT(int id, Symbol lookUp) const {
  const int at = __FINDBUTTON(id, lookUp == Symbol("BUTTONID") ? 1 : 2);
  if (!at) return std::nullopt;
  // A definition with an empty tooltip returns an empty string, not none, so the id still counts
  // as known.
  return buttons_[size_t(at - 1)].tip;
}

void SETOOLBARCONFIG::__SETMENUIMAGES(SEMENUXP& menu) const {
  for (const Button& b : buttons_) {
    if (b.buttonId > 0) menu.__ADDIMAGE(b.commandId, b.buttonId);
  }
}

bool SETOOLBARCONFIG::CUSTOMIZE(gui::WINDOW* owner) {
  if (!toolbar_) return false;
  // The dialog gets a reference to this configuration, which must therefore outlive it, and starts
  // from the arrangement now on the band.
  auto dialog = gui::createWindow<DLGTOOLBARCONFIG>(owner, *this, DEFINITION().value_or(std::vector<int>()));
  dialog->SHOW();
  // Read straight after SHOW, so this relies on SHOW returning only when the dialog is finished; a
  // result other than 1 leaves the toolbar as it was.
  if (dialog->RESULT() != 1) return false;
  DEFINITION(dialog->ARRANGEMENT());
  return true;
}

}  // namespace mv
