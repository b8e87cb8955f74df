// DLGAUSWAHLBILDUNGSGANG "Bildungsgang" and DLGAUSWAHLPROFIL "Profil": the modal lists of the tracks
// of the school statistics and of the base timetables (profiles) of one track, read from the
// statistics tables of the data folder (data/lookups_statistics.h) once while the dialog is built.
// The callers BILDUNGSGANG and BASISSTUNDENTAFEL_ID (data/) open them by window-class name and read
// ID and KURZ through SelectionListContract.
//  - The track list shows KURZ_BEZ, KUERZEL and SCHLUESSEL of each track as stored (only the tracks
//    assigned to the school's office when that table names any); ID is BGANG_ID, KURZ is KURZ_BEZ.
//  - The profile list shows the value-list short name of each PROFIL_ID ("--" for a key the value
//    list lacks); ID is BLDG_ID, KURZ the entry. A missing or empty value list is said once per fill.
//  - A missing table is named in a warning ("Datei XQ_Bildungsgang.dbf fehlt!", "Hinweis") and the
//    list stays empty; an empty table gives an empty list without a message.
//  - A click on an entry chooses it at once (OK); OK without an entry gives ID 0. "Abbrechen" and
//    Escape end with 2, the close box with 0. The frame cannot be resized.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/lookups_statistics.h"
#include "schoolyear/dlgauswahlbildungsgang_vo.h"
#include "schoolyear/dlgauswahlprofil_vo.h"

namespace mv {

// What both lists share: the ids and short names of the entries, the choice and the ways out.
template <class VO>
class SelectionList : public VO, public SelectionListContract {
 public:
  explicit SelectionList(platform::gui::WINDOW* owner);

  void POSTINIT() override;
  // The id and short name of the chosen entry; 0 and "" when none is chosen.
  int64_t ID() const override;
  std::string KURZ() const override;
  void LISTBOXCLICK(platform::gui::ControlEvent& event) override;
  // Escape ends the dialog with 2, as "Abbrechen" does.
  bool DISPATCH(platform::gui::DispatchEvent& event) override;
  void PSHOK();
  void PSHCANCEL();

 protected:
  // The chosen entry's number (1 for the first), 0 when none is chosen.
  int chosenEntry() const;
  void clearEntries();
  void addEntry(const std::string& text, int64_t id, const std::string& shortName);

  std::vector<int64_t> ids_;
  std::vector<std::string> shortNames_;
};

class DLGAUSWAHLBILDUNGSGANG : public SelectionList<DLGAUSWAHLBILDUNGSGANG_VO> {
 public:
  explicit DLGAUSWAHLBILDUNGSGANG(platform::gui::WINDOW* owner);
  void MYFILL();
};

class DLGAUSWAHLPROFIL : public SelectionList<DLGAUSWAHLPROFIL_VO> {
 public:
  DLGAUSWAHLPROFIL(platform::gui::WINDOW* owner, int64_t trackId);
  void MYFILL();

 private:
  int64_t trackId_;
};

}  // namespace mv
