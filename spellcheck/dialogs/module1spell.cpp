// Dictionary display names and window order; see module1spell.h.
#include "spellcheck/dialogs/module1spell.h"

#include "spellcheck/dialogs/language.h"
#include "spellcheck/engine/text.h"

#include <QWidget>

#include <array>

namespace mv::spellcheck {
namespace {

// Maps dictionary file names to language names through a constant table of text items, and moves
// windows in the stacking order. The two jobs share no state; a name is looked up in the thread's
// current language on each call.
struct DisplayName {
  const char16_t* file;
  int32_t item;
};
// File names must be in capitals, because the search compares them with the capitalised input. The
// array size must match the entries: a spare element would hold a null file pointer.
constexpr std::array<DisplayName, 30> kDisplayNames = {{
    {u"DE_DE.OXD", 140},      {u"DE_CH.OXD", 141},      {u"EN_US.OXD", 142}, {u"EN_GB.OXD", 143},
    {u"IT_IT.OXD", 144},      {u"ES_ES.OXD", 145},      {u"FR_FR.OXD", 146}, {u"CA_ES.OXD", 147},
    {u"DE_DE2006.OXD", 148},  {u"DE_DE20062.OXD", 149}, {u"NN_NO.OXD", 200}, {u"NB_NO.OXD", 201},
    {u"DA_DK.OXD", 202},      {u"PT_PT.OXD", 203},      {u"PT_BR.OXD", 204}, {u"EO_L3.OXD", 205},
    {u"GL_ES.OXD", 206},      {u"ES_MX.OXD", 207},      {u"SV_SE.OXD", 208}, {u"HR_HR.OXD", 209},
    {u"CS_CZ.OXD", 210},      {u"NL_NL.OXD", 211},      {u"PL_PL.OXD", 212}, {u"KU_TR.OXD", 213},
    {u"HU_HU.OXD", 214},      {u"EL_GR.OXD", 215},      {u"EN_CA.OXD", 216}, {u"EN_ZA.OXD", 217},
    {u"AF_ZA.OXD", 218},      {u"GA_IE.OXD", 219},
}};

}  // namespace

std::u16string DictionaryDisplayName(const std::u16string& name) {
  const std::u16string upper = upperSimple(name);
  // The first exact match wins: "de_ch.oxd" becomes "DE_CH.OXD" and gives item 141, while "my.oxd"
  // falls through and returns "MY.OXD".
  for (const DisplayName& d : kDisplayNames) {
    if (upper == d.file) return GetLanguageText(d.item);
  }
  return upper;
}

void SetWindowZOrder(QWidget* hwnd, intptr_t insertAfter) {
  if (!hwnd) return;
  if (insertAfter == HWND_TOP) {
    hwnd->raise();
    return;
  }
  if (insertAfter == HWND_BOTTOM) {
    hwnd->lower();
    return;
  }
  if (insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) return;
  const bool onTop = insertAfter == HWND_TOPMOST;
  // When the flag already has the wanted value it is not set again, which avoids hiding the
  // window; a topmost window is still raised.
  if (hwnd->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) {
    if (onTop) hwnd->raise();
    return;
  }
  // Changing a window flag hides the window and may let the window system place it anew: the geometry
  // and the visibility are put back.
  const bool shown = hwnd->isVisible();
  const QRect geometry = hwnd->geometry();
  hwnd->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  hwnd->setGeometry(geometry);
  if (shown) {
    hwnd->show();
    if (onTop) hwnd->raise();
  }
}

}  // namespace mv::spellcheck
