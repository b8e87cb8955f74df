// The tracks and base timetables of the school statistics and their choosers (see lookups_statistics.h).
#include "data/lookups_statistics.h"

#include <set>

#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "platform/gui/window_kinds.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Usual;

namespace {

// A field as stored: a text with its blanks, a number as NTRIM writes it, anything else "".
std::string storedText(const DBSERVER& table, std::string_view field) {
  const Usual v = table.FIELDGET(field);
  if (v.isString()) return v.asString();
  if (v.isNumber()) return platform::NTRIM(v);
  return {};
}

std::optional<SelectionChoice> choose(platform::gui::WINDOW* owner, std::string_view windowClass, const Usual& argument) {
  WINSHELL* shell = currentShell();
  if (!shell) return std::nullopt;
  auto window = shell->createWindowClass(platform::Symbol(windowClass), argument, owner);
  auto* list = dynamic_cast<SelectionListContract*>(window.get());
  auto* dialog = dynamic_cast<platform::gui::DIALOGWINDOW*>(window.get());
  if (!list || !dialog) return std::nullopt;
  dialog->SHOW();
  if (dialog->RESULT() == 1) return SelectionChoice{list->ID() != 0, list->ID(), list->KURZ()};
  if (dialog->RESULT() == 2) return SelectionChoice{};
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<StatisticsTrack>> readStatisticsTracks() {
  auto tracks = openIfExists(inDataFolder(statisticsTrackTable()), true);
  if (!tracks) return std::nullopt;
  std::set<int64_t> assigned;
  if (auto office = openIfExists(inDataFolder(statisticsOfficeTrackTable()), true)) {
    forEachRecord(*office, [&](DBSERVER& t) {
      assigned.insert(fieldInt(t, "BGANG_ID"));
      return true;
    });
  }
  std::vector<StatisticsTrack> rows;
  forEachRecord(*tracks, [&](DBSERVER& t) {
    const int64_t id = fieldInt(t, "BGANG_ID");
    if (assigned.empty() || assigned.count(id))
      rows.push_back({id, storedText(t, "KURZ_BEZ"),
                      storedText(t, "KURZ_BEZ") + storedText(t, "KUERZEL") + storedText(t, "SCHLUESSEL")});
    return true;
  });
  return rows;
}

std::optional<std::vector<StatisticsTimetable>> readStatisticsTimetables(int64_t trackId) {
  auto table = openIfExists(inDataFolder(statisticsTimetableTable()), true);
  if (!table) return std::nullopt;
  std::vector<StatisticsTimetable> rows;
  forEachRecord(*table, [&](DBSERVER& t) {
    if (fieldInt(t, "BGANG_ID") == trackId) rows.push_back({fieldInt(t, "BLDG_ID"), fieldInt(t, "PROFIL_ID")});
    return true;
  });
  return rows;
}

std::string StatisticsValueList::shortName(int64_t key) const {
  if (state != State::Present) return {};
  const auto it = shortNames.find(key);
  return it == shortNames.end() ? "--" : it->second;
}

StatisticsValueList readStatisticsValueList() {
  StatisticsValueList list;
  auto table = openIfExists(inDataFolder(statisticsValueListTable()), true);
  if (!table) return list;
  list.state = StatisticsValueList::State::Empty;
  forEachRecord(*table, [&](DBSERVER& t) {
    list.state = StatisticsValueList::State::Present;
    list.shortNames.emplace(fieldInt(t, "LISTE_ID"), ALLTRIM(fieldText(t, "KURZ_BEZ")));
    return true;
  });
  return list;
}

std::optional<SelectionChoice> BILDUNGSGANG(platform::gui::WINDOW* owner) {
  return choose(owner, kTrackListWindow, Usual());
}

std::optional<SelectionChoice> BASISSTUNDENTAFEL_ID(platform::gui::WINDOW* owner, int64_t trackId) {
  return choose(owner, kProfileListWindow, Usual(trackId));
}

}  // namespace mv
