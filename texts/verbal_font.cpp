// The font of the verbal texts and the rewrite into it (see verbal_font.h).
#include "texts/verbal_font.h"

#include <memory>

#include "controls/inifile.h"
#include "core/settings/settingsfiles.h"
#include "datacheck/step_tables.h"
#include "platform/richtext/rtf_text.h"
#include "platform/table/dbserver.h"
#include "texts/text_areas.h"

namespace mv {

namespace {

constexpr const char* kSection = "Setup";
constexpr const char* kFaceKey = "Schrift";
constexpr const char* kSizeKey = "Schriftgroesse";
constexpr const char* kTextField = "INHALT";

VerbalFont fontOf(const INIFILE& ini) {
  const int64_t size = ini.GETINT(kSection, kSizeKey);
  // GETINT reads an unsigned number; a size no font can have counts as none.
  return VerbalFont{ini.GETSTRING(kSection, kFaceKey), size > 0 && size <= 1638 ? static_cast<int>(size) : 0};
}

// The memo's text; "" for a memo never written.
std::string memoText(const platform::DBSERVER& t, int field) {
  const platform::Usual v = t.FIELDGET(field);
  return v.isString() ? v.asString() : std::string();
}

}  // namespace

VerbalFont storedVerbalFont() { return fontOf(INIFILE(schoolIniFile())); }

bool storeVerbalFont(const VerbalFont& font) {
  const INIFILE ini(schoolIniFile());
  return ini.WRITEINT(kSection, kSizeKey, font.points).isOk() && ini.WRITESTRING(kSection, kFaceKey, font.face).isOk();
}

bool isUsableFont(const VerbalFont& font) { return !font.face.empty() && font.points > 0; }

VerbalFont textEntryFont() {
  const VerbalFont font = fontOf(INIFILE(editionIniFile()));
  return font.face.empty() ? VerbalFont{kFallbackFontFace, kFallbackFontPoints} : font;
}

VerbalFont examTextFont() {
  const VerbalFont font = storedVerbalFont();
  return font.points > 0 ? font : VerbalFont{kFallbackFontFace, kFallbackFontPoints};
}

FontRewrite rewriteTextsInFont(const std::string& path, const VerbalFont& font,
                               const std::function<void(int64_t)>& progress) {
  FontRewrite out;
  std::unique_ptr<platform::DBSERVER> table = openTable(path);
  if (!table) return out;
  platform::DBSERVER& t = *table;
  const int field = t.FIELDPOS(kTextField);
  if (field <= 0) {
    t.CLOSE();
    return out;
  }
  out.opened = true;
  for (t.GOTOP(); !t.EOF(); t.SKIP()) {
    ++out.records;
    const int64_t recno = t.RECNO();
    // The lock reads the record anew, so the text rewritten is the one stored now.
    if (!lockRecords(t, {recno})) {
      ++out.held;
      t.GOTO(recno);
      out.lastText = memoText(t, field);
    } else {
      const std::string text = memoText(t, field);
      if (text.empty()) {
        out.lastText.clear();
      } else {
        const std::string rewritten = platform::withRtfFont(text, font.face, font.points);
        // Giving the lock back writes the record first; the table goes to the disk once at the end.
        if (t.FIELDPUT(field, platform::Usual(rewritten)) && t.UNLOCK(recno)) {
          ++out.rewritten;
          out.lastText = rewritten;
        } else {
          ++out.held;
          out.lastText = text;
        }
      }
      t.UNLOCK(recno);
    }
    if (progress) progress(out.records);
  }
  t.COMMIT();
  t.CLOSE();
  return out;
}

}  // namespace mv
