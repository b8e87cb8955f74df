// The tracks and base timetables of the school statistics ("XQ_Bildungsgang.dbf",
// "XQ_ZUORD_BLDGANG_DIENSTSTELLE.DBF", "XQ_Bsst_Bldg.dbf" and the value list "XQ_Werteliste.dbf" of
// the data folder, filled by the statistics standard package and only read here, shared), and the
// callers BILDUNGSGANG and BASISSTUNDENTAFEL_ID that let the user choose one of them.
//
// Rules:
//  - The readers ask and tell nothing; a missing table is an answer (nullopt), not a failure raised.
//    A missing assignment table "XQ_ZUORD_BLDGANG_DIENSTSTELLE.DBF" counts as an empty one (every
//    track is offered).
//  - The callers open the selection windows by window-class name ("DLGAUSWAHLBILDUNGSGANG",
//    "DLGAUSWAHLPROFIL", registered by the school-year setup) and read them through
//    SelectionListContract, so this layer knows no window of the folders above it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

// One track of the track table as the list shows it.
struct StatisticsTrack {
  int64_t id = 0;          // BGANG_ID
  std::string shortName;   // KURZ_BEZ as stored
  std::string entry;       // KURZ_BEZ, KUERZEL and SCHLUESSEL as stored, joined without separator
};
// The tracks in the order the table holds them, only those whose BGANG_ID the assignment table lists
// when it holds rows (each track once, as often as the assignment names it); nullopt when the track
// table is missing.
std::optional<std::vector<StatisticsTrack>> readStatisticsTracks();

// One base timetable of a track.
struct StatisticsTimetable {
  int64_t id = 0;         // BLDG_ID
  int64_t profileId = 0;  // PROFIL_ID, a key of the value list
};
// The base timetables whose BGANG_ID is trackId, in table order; nullopt when the table is missing.
std::optional<std::vector<StatisticsTimetable>> readStatisticsTimetables(int64_t trackId);

// The statistics value list read once (WERTELISTEDIREKT reads it once per key and tells its state
// each time).
struct StatisticsValueList {
  enum class State { Missing, Empty, Present };
  State state = State::Missing;
  std::map<int64_t, std::string> shortNames;  // trimmed KURZ_BEZ of the first entry of each LISTE_ID
  // The entry's short name; "--" for a key the list does not hold, "" when the list is missing or empty.
  std::string shortName(int64_t key) const;
};
StatisticsValueList readStatisticsValueList();

// What a selection window gives its caller after its modal run: the id and short name of the entry
// chosen (0 and "" when none is).
class SelectionListContract {
 public:
  virtual ~SelectionListContract() = default;
  virtual int64_t ID() const = 0;
  virtual std::string KURZ() const = 0;
};

inline constexpr std::string_view kTrackListWindow = "DLGAUSWAHLBILDUNGSGANG";
inline constexpr std::string_view kProfileListWindow = "DLGAUSWAHLPROFIL";

// The answer of a caller: after OK whether an entry was chosen (id not 0), its id and short name;
// after "Abbrechen" or Escape false, 0 and "". nullopt (three empty elements) for any other end of the
// window, and when the window class is not registered or no shell runs.
struct SelectionChoice {
  bool chosen = false;
  int64_t id = 0;
  std::string shortName;
  friend bool operator==(const SelectionChoice&, const SelectionChoice&) = default;
};
// The track list, modal over owner (null: the shell).
std::optional<SelectionChoice> BILDUNGSGANG(platform::gui::WINDOW* owner);
// The base-timetable list of the track, modal over owner; the id is BLDG_ID.
std::optional<SelectionChoice> BASISSTUNDENTAFEL_ID(platform::gui::WINDOW* owner, int64_t trackId);

}  // namespace mv
