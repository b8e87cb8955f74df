// Dictionary display names in the dialog languages, and a window kept on top without being moved or
// sized.
#include "spellcheck/dialogs/module1spell.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "spellcheck/dialogs/language.h"
#include "spellcheck/engine/text.h"

namespace mv::spellcheck {
namespace {

// These tests run two dialog helpers: one turns a dictionary file name into display text, the
// other changes a window's stacking order. The name helper takes no language argument but reads
// the current UI language, so each name test sets that language first and restores it at the end.
// The window tests use a real QWidget and compare its flag, visibility and geometry around each
// call.
TEST(DictionaryDisplayNameTest, KnownNamesInTheDialogLanguage) {
  struct Case {
    const char* name;
    int32_t language;
    const char* expected;
  };
  // A name is matched as a whole and without regard to case. Anything else comes back in capitals:
  // "de_at.oxd" is not in the table, "de_de" lacks the extension and the path has a folder in
  // front. The ß in "straße.oxd" stays as it is, so the result keeps its length.
  const std::vector<Case> cases = {
      {"de_de20062.oxd", german, "Deutsch (Reform 2006 V2)"},
      {"de_de20062.oxd", english, "German (up from 2006 V2)"},
      {"DE_DE20062.OXD", german, "Deutsch (Reform 2006 V2)"},
      {"De_De20062.Oxd", german, "Deutsch (Reform 2006 V2)"},
      {"de_de.oxd", german, "Deutsch"},
      {"de_ch.oxd", german, "Deutsch (Schweitz)"},
      {"de_de2006.oxd", english, "German (up from 2006)"},
      {"nn_no.oxd", german, "Norwegisch (Nynorsk)"},
      {"af_za.oxd", german, "Afrikanisch(Süd Afrika)"},
      {"ga_ie.oxd", english, "Irish (Ireland)"},
      {"en_za.oxd", german, "Englisch (Süd Afrika)"},
      {"fr_fr.oxd", german, "Französisch"},
      {"de_at.oxd", german, "DE_AT.OXD"},
      {"/usr/share/de_de.oxd", german, "/USR/SHARE/DE_DE.OXD"},
      {"de_de", german, "DE_DE"},
      {"straße.oxd", german, "STRAßE.OXD"},
      {"", german, ""},
  };
  // The language outlives the test, so it is put back below; EXPECT instead of ASSERT lets a
  // failed case still reach that line.
  const int32_t before = CurrentUILanguage();
  for (const Case& c : cases) {
    SetCurrentUILanguage(c.language);
    EXPECT_EQ(toUtf8(DictionaryDisplayName(fromUtf8(c.name))), c.expected) << c.name;
  }
  // With language 9 even a known name gives an empty string, not the capitals that an unknown name
  // gets.
  SetCurrentUILanguage(9);
  EXPECT_EQ(DictionaryDisplayName(u"de_de.oxd"), u"") << "no language, no text";
  SetCurrentUILanguage(before);
}

TEST(DictionaryDisplayNameTest, EveryTableNameHasATextInEveryLanguage) {
  // The names must be in capitals: an unknown name comes back in capitals, so only then does the
  // inequality below reveal a missing entry.
  const std::vector<const char16_t*> names = {
      u"DE_DE.OXD", u"DE_CH.OXD", u"EN_US.OXD", u"EN_GB.OXD", u"IT_IT.OXD", u"ES_ES.OXD", u"FR_FR.OXD",
      u"CA_ES.OXD", u"DE_DE2006.OXD", u"DE_DE20062.OXD", u"NN_NO.OXD", u"NB_NO.OXD", u"DA_DK.OXD",
      u"PT_PT.OXD", u"PT_BR.OXD", u"EO_L3.OXD", u"GL_ES.OXD", u"ES_MX.OXD", u"SV_SE.OXD", u"HR_HR.OXD",
      u"CS_CZ.OXD", u"NL_NL.OXD", u"PL_PL.OXD", u"KU_TR.OXD", u"HU_HU.OXD", u"EL_GR.OXD", u"EN_CA.OXD",
      u"EN_ZA.OXD", u"AF_ZA.OXD", u"GA_IE.OXD"};
  const int32_t before = CurrentUILanguage();
  // This relies on the language constants being consecutive from english to netherland.
  for (int32_t language = english; language <= netherland; ++language) {
    SetCurrentUILanguage(language);
    for (const char16_t* name : names) {
      const std::u16string shown = DictionaryDisplayName(name);
      EXPECT_NE(shown, name) << toUtf8(name) << " in language " << language;
      EXPECT_EQ(shown.find(u"missed"), std::u16string::npos) << toUtf8(name);
    }
  }
  SetCurrentUILanguage(before);
}

TEST(SetWindowZOrderTest, OnTopWithoutMovingOrSizing) {
  QWidget window;
  window.setGeometry(120, 80, 300, 200);
  window.show();
  // Taken after show(), so that adjustments made while showing are not blamed on the call.
  const QRect before = window.geometry();
  SetWindowZOrder(&window, HWND_TOPMOST);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // Changing window flags hides a visible widget in Qt, so it has to be shown again.
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), before);
  SetWindowZOrder(&window, HWND_TOPMOST);
  EXPECT_EQ(window.geometry(), before) << "again changes nothing";
  SetWindowZOrder(&window, HWND_NOTOPMOST);
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), before);
  // A value that is neither of the two constants must leave the geometry alone.
  SetWindowZOrder(&window, 12345);
  EXPECT_EQ(window.geometry(), before);
  // Passes if the call returns; a null window has nothing to compare.
  SetWindowZOrder(nullptr, HWND_TOPMOST);
}

TEST(SetWindowZOrderTest, AHiddenWindowStaysHidden) {
  QWidget window;
  window.setGeometry(10, 20, 150, 100);
  SetWindowZOrder(&window, HWND_TOPMOST);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // The counterpart of the visible case: showing the window again after the flag change must
  // depend on its earlier state.
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.geometry(), QRect(10, 20, 150, 100));
}

}  // namespace
}  // namespace mv::spellcheck
