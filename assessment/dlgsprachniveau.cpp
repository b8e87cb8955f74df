// The language levels (see dlgsprachniveau.h).
#include "assessment/dlgsprachniveau.h"

#include <QString>
#include <string>

#include "controls/inifile.h"
#include "core/messages/messages.h"
#include "core/settings/settingsfiles.h"
#include "platform/runtime/codepage.h"

namespace mv {

namespace {
// Moves twenty texts between one section of the school's settings file and twenty edits. A single
// index links the two sides: it selects the key in languageLevelKeys and, added to a base id, the
// edit. POSTINIT reads along this index; PSHOK calls store, which checks all texts before it
// writes them, and closes only on success.
constexpr std::string_view kSection = "Sprachniveau";
// The edits need consecutive control ids in key order: index 0 ("HS_E1") is id 100, index 19
// ("GM_S2") is id 119.
constexpr int kFirstEditId = 100;
}  // namespace

// Reordering this list without the control ids would store texts under the wrong keys. WR has
// English only, so its two keys sit at positions 6 and 7.
const std::array<LanguageLevelKey, 20>& languageLevelKeys() {
  static const std::array<LanguageLevelKey, 20> keys = {{
      {"HS_E1", "SLEHS_E1"}, {"HS_E2", "SLEHS_E2"}, {"HS_F1", "SLEHS_F1"}, {"HS_F2", "SLEHS_F2"},
      {"HS_S1", "SLEHS_S1"}, {"HS_S2", "SLEHS_S2"}, {"WR_E1", "SLEWR_E1"}, {"WR_E2", "SLEWR_E2"},
      {"RS_E1", "SLERS_E1"}, {"RS_E2", "SLERS_E2"}, {"RS_F1", "SLERS_F1"}, {"RS_F2", "SLERS_F2"},
      {"RS_S1", "SLERS_S1"}, {"RS_S2", "SLERS_S2"}, {"GM_E1", "SLEGM_E1"}, {"GM_E2", "SLEGM_E2"},
      {"GM_F1", "SLEGM_F1"}, {"GM_F2", "SLEGM_F2"}, {"GM_S1", "SLEGM_S1"}, {"GM_S2", "SLEGM_S2"},
  }};
  return keys;
}

DLGSPRACHNIVEAU::DLGSPRACHNIVEAU(platform::gui::WINDOW* owner) : DLGSPRACHNIVEAU_VO(owner) {
  handle("PSHOK", &DLGSPRACHNIVEAU::PSHOK);
}

platform::gui::SINGLELINEEDIT& DLGSPRACHNIVEAU::edit(size_t i) const {
  return *controlAs<platform::gui::SINGLELINEEDIT>(kFirstEditId + static_cast<int>(i));
}

void DLGSPRACHNIVEAU::POSTINIT() {
  DLGSPRACHNIVEAU_VO::POSTINIT();
  const INIFILE ini(schoolIniFile());
  for (size_t i = 0; i < languageLevelKeys().size(); ++i) {
    edit(i).TEXTVALUE(QString::fromStdString(ini.GETSTRING(kSection, languageLevelKeys()[i].key)));
  }
}

platform::Status DLGSPRACHNIVEAU::store() const {
  // A text the settings file cannot hold is refused before anything is written, so the section is
  // either rewritten as a whole or left as it was.
  for (size_t i = 0; i < languageLevelKeys().size(); ++i) {
    bool lossy = false;
    // Only the lossy flag matters here; the converted text is dropped. "é" and "€" exist in code
    // page 1252, "ł" does not, so a text with it is refused by its key's name.
    platform::utf8ToCp1252(edit(i).TEXTVALUE().toStdString(), &lossy);
    if (lossy) {
      return platform::Status::error("Der Wert für \"" + std::string(languageLevelKeys()[i].key) +
                                     "\" enthält Zeichen, die in der INI-Datei nicht gespeichert werden können.");
    }
  }
  const INIFILE ini(schoolIniFile());
  for (size_t i = 0; i < languageLevelKeys().size(); ++i) {
    // The first failed write ends the loop, and its status becomes the message PSHOK shows.
    platform::Status s = ini.WRITESTRING(kSection, languageLevelKeys()[i].key, edit(i).TEXTVALUE().toStdString());
    if (!s) return s;
  }
  return platform::Status::ok();
}

void DLGSPRACHNIVEAU::PSHOK() {
  if (platform::Status s = store(); !s) {
    SHOWATTENTION(s.message(), "Hinweis");
    return;
  }
  ENDDIALOG(1);
}

}  // namespace mv
