// The school name lines (see dlgschulname.h).
#include "startwindows/dlgschulname.h"

#include <string_view>
#include <utility>

#include "controls/inifile.h"
#include "core/settings/settingsfiles.h"
#include "core/settings/settings_writer.h"

namespace mv {

namespace {

// Copies the report texts between one section of the school's settings file and the dialog's
// edits. One table of key and edit pairs serves both directions: the constructor walks it to fill
// the edits, PSHOK to write them back. The check box for the first names is handled beside the
// table because it is stored as a number.
constexpr std::string_view kSection = "Setup";

// The text keys in the order of saving, with their edits.
template <class D>
auto textFields(D& d) {
  // The pairs hold pointers into the dialog, so the table must not outlive it. A new text key
  // needs one more pair here and a larger array size, and is then both read and saved.
  return std::array<std::pair<std::string_view, platform::gui::SINGLELINEEDIT*>, 7>{{
      {"Schulname_Zeile1", &d.SLESCHULNAME1()},
      {"Schulname_Zeile2", &d.SLESCHULNAME2()},
      {"Schulname_Zeile3", &d.SLESCHULNAME3()},
      {"Schulleiter", &d.SLESCHULLEITER()},
      {"Vorsitzender", &d.SLEVORSITZENDER()},
      {"SBBZ_Foerderschwerpunkt", &d.SLESBBZ()},
      {"OrtDatum_LEB", &d.SLEORTDATUM_LEB()},
  }};
}

}  // namespace

DLGSCHULNAME::DLGSCHULNAME(platform::gui::WINDOW* owner) : DLGSCHULNAME_VO(owner) {
  handle("PSHOK", &DLGSCHULNAME::PSHOK);
  handle("PSHCANCEL", &DLGSCHULNAME::PSHCANCEL);
  const INIFILE ini(schoolIniFile());
  for (auto& [key, edit] : textFields(*this)) edit->TEXTVALUE(QString::fromStdString(ini.GETSTRING(kSection, key)));
  // A stored 2 shows as unchecked, and OK then writes 0 unless the user ticks the box.
  ALLESCHUELERVORNAMEN(ini.GETINT(kSection, "AlleVornamen") == 1);
}

void DLGSCHULNAME::PSHOK() {
  const INIFILE ini(schoolIniFile());
  SettingsWriter writer;
  for (auto& [key, edit] : textFields(*this)) writer.writeString(ini, kSection, key, edit->TEXTVALUE().toStdString());
  writer.writeInt(ini, kSection, "AlleVornamen", ALLESCHUELERVORNAMEN() ? 1 : 0);
  // Asked once after all the writes, so one failure does not keep the later keys from being tried.
  writer.reportFailure();
  ENDDIALOG(1);
}

void DLGSCHULNAME::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
