// Fixture of the report period tests: the school of school_fixture.h working on its first data folder
// "MRVDaten" (the active period "2025_26-2. Halbjahr" points at it), a second period
// "2026_27-1. Halbjahr" with a folder of its own (two classes, a pupil, a canon of two subjects, the
// note of a creation that its first activation is still to come), a
// deleted period, [Setup] of "Merovista.ini" for the active period, the clock on 17.12.2026, a shell,
// and recorders: every step of a creation or activation and every call of the registration switch go
// into trace_, and the step named in failAt_ fails.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "platform/gui/bbrowser.h"
#include "platform/runtime/date.h"
#include "schoolyear/dlgzeugnisabschnitte.h"
#include "schoolyear/report_periods.h"
#include "school_fixture.h"
#include "tests/core/shell_fixture.h"

namespace mv::testing {

using platform::Date;
using platform::Status;

inline Date day(int d, int m, int y) { return Date::fromYmd(y, m, d); }

// The periods of the fixture, in record order.
inline constexpr const char* kNextFolder = "2026_27-1. Halbjahr";

class PeriodsTest : public SchoolYearTest {
 protected:
  void SetUp() override {
    SchoolYearTest::SetUp();
    setPeriodClock([] { return day(17, 12, 2026); });
    root_ = dir("001");
    next_ = dir(std::string("001/") + kNextFolder);
    ini_ = root_ + "Merovista.ini";
    SETGLOBAL(key::CREPPFAD, Usual(dir("001/Report")));
    SETGLOBAL(key::CUPDATEPFAD, Usual(dir("001/Update")));
    SETGLOBAL(key::NHALBJAHR, Usual(int64_t{2}));
    writeDeclared("DBZEITABSCHNITT", root_ + "Zeitabschnitt.dbf",
                  {period("2025_26", 2, "MRVDaten", day(1, 7, 2026), "Ganze Noten", true),
                   period("2026_27", 1, kNextFolder, day(29, 1, 2027), "Infonoten", false),
                   {period("2024_25", 1, "2024_25-1. Halbjahr", day(30, 1, 2025), "Punkte", false).values, true}});
    for (const auto& [k, v] : oldSetup()) ASSERT_TRUE(iniWriteString(ini_, "Setup", k, v));
    fs::create_directories(next_);
    // as the period's creation leaves it: its first activation is still to come
    ASSERT_TRUE(iniWriteString(next_ + "MerovistaUser.INI", "Zeitabschnitt", "ErsteAktivierung", "Ja"));
    writeDeclared("DBKLASSEN", next_ + "Klassen.dbf",
                  {{{{"ID_KLASSE", Usual(int64_t{71})}, {"KLASSE", Usual("7a")}, {"NOTENTYP", Usual("Punkte")}}},
                   {{{"ID_KLASSE", Usual(int64_t{72})}, {"KLASSE", Usual("7b")}, {"Z_DATUM", Usual(day(2, 2, 2027))}}}});
    writeDeclared("DBSCHUELER", next_ + "Schueler.dbf",
                  {{{{"BARCODE", Usual("0000071")}, {"ID_KLASSE", Usual(int64_t{71})}}}});
    writeDeclared("DBFAECHERKANON", next_ + "FaecherKanon.dbf",
                  {{{{"ID_FACH", Usual(int64_t{1})}, {"AUSWAHL1", Usual(true)}, {"AUSWAHL2", Usual(false)}}},
                   {{{"ID_FACH", Usual(int64_t{2})}, {"AUSWAHL", Usual(true)}, {"AUSWAHL1", Usual(false)},
                     {"AUSWAHL2", Usual(true)}}}});
    SETGLOBAL(key::ADMIN, false);
    shell_ = std::make_unique<WINSHELL>(ShellMode::Admin);
    shell_->TOOLBAR().SHOW();
    setPeriodStepProbe([this](std::string_view step) {
      trace_.push_back(std::string(step));
      return step == failAt_ ? Status::error("Prüffehler bei " + std::string(step)) : Status::ok();
    });
    provideRegistrationSwitch([this](std::string_view from, std::string_view to) {
      trace_.push_back("switch " + relative(from) + " > " + relative(to));
      menuDuringSwitch_ = menuEnabled();
      toolbarDuringSwitch_ = shell_->TOOLBAR().ISVISIBLE();
      return failSwitch_ ? Status::error("Das Datenverzeichnis ist gesperrt.") : Status::ok();
    });
  }
  void TearDown() override {
    provideRegistrationSwitch({});
    setPeriodStepProbe({});
    setPeriodClock({});
    shell_.reset();
    SchoolYearTest::TearDown();
  }

  static TableRecord period(const char* year, int half, const std::string& folder, Date reportDate, const char* gradeType,
                    bool active) {
    return {{{"SCHULJAHR", Usual(year)},
             {"ABSCHNITT", Usual(half == 1 ? "1. Halbjahr" : "2. Halbjahr")},
             {"F_KANON", Usual(int64_t{half})},
             {"PFAD", Usual(folder)},
             {"Z_DATUM", Usual(reportDate)},
             {"DATUM", Usual(day(1, 6, 2026))},
             {"NOTENTYP", Usual(gradeType)},
             {"AKTIV", Usual(active)}}};
  }
  std::vector<std::pair<std::string, std::string>> oldSetup() const {
    return {{"Zeugnisdatum", "01.07.2026"},
            {"Schuljahr", "2025/26"},
            {"Datenverzeichnis", dir("001/MRVDaten")},
            {"Zeitabschnitt", "MRVDaten"}};
  }
  std::vector<std::pair<std::string, std::string>> setupNow() const {
    std::vector<std::pair<std::string, std::string>> now;
    for (const auto& [k, v] : oldSetup()) now.emplace_back(k, iniString(ini_, "Setup", k));
    return now;
  }
  // A folder below the school root by its name alone ("MRVDaten"), for the trace.
  std::string relative(std::string_view folder) const {
    std::string f(folder);
    if (f.rfind(root_, 0) == 0) f = f.substr(root_.size());
    while (!f.empty() && (f.back() == '/' || f.back() == '\\')) f.pop_back();
    return f;
  }
  bool menuEnabled() const { return shell_->menu().ISENABLED(shell_->menu().idOf(platform::Symbol("EINRICHTEN"))); }
  // The live records of the periods table: PFAD trimmed, with "*" for the active one.
  std::vector<std::string> periods() const {
    std::vector<std::string> out;
    for (const Values& v : readLive(root_ + "Zeitabschnitt.dbf"))
      out.push_back((v.at("AKTIV").asLogic() ? "*" : "") + platform::ALLTRIM(v.at("PFAD").asString()));
    return out;
  }
  // The rows of the window's grid as shown: the cells of each row joined by "|".
  static std::vector<std::string> rows(platform::gui::BBROWSER& grid) {
    std::vector<std::string> out;
    for (size_t r = 0; r < grid.shownRecords().size(); ++r) {
      std::string line;
      for (int c = 1; c <= grid.OPENCOLUMNCOUNT(); ++c) {
        if (c > 1) line += "|";
        line += c == 1 ? (grid.cellChecked(static_cast<int>(r), c) ? "x" : "-")
                       : platform::ALLTRIM(grid.cellText(static_cast<int>(r), c).toStdString());
      }
      out.push_back(line);
    }
    return out;
  }
  // The record number of the period with that folder.
  int64_t recnoOf(const std::string& folder) const {
    DBSERVER t(root_ + "Zeitabschnitt.dbf", true, true);
    for (t.GOTOP(); !t.EOF(); t.SKIP())
      if (platform::ALLTRIM(t.FIELDGET("PFAD").asString()) == folder) return t.RECNO();
    return 0;
  }
  // The message boxes shown so far (the dialogs left out).
  std::vector<platform::gui::ShownRecord> messages() {
    std::vector<platform::gui::ShownRecord> out;
    for (const auto& r : boxes().shown())
      if (r.kind == platform::gui::ShownKind::MessageBox) out.push_back(r);
    return out;
  }
  // Opens the report periods window from the shell; work runs in it. True when it was shown.
  void openWindow(const std::function<void(DLGZEUGNISABSCHNITTE&)>& work) {
    boxes().dialog([work](platform::gui::DIALOGWINDOW& d) { work(static_cast<DLGZEUGNISABSCHNITTE&>(d)); });
  }
  // Selects the period with that folder in the window's grid.
  void select(DLGZEUGNISABSCHNITTE& w, const std::string& folder) {
    ASSERT_TRUE(w.BZEUGNISABSCHNITTE().GOTO(recnoOf(folder))) << folder;
  }

  std::string root_, next_, ini_;
  std::unique_ptr<WINSHELL> shell_;
  std::vector<std::string> trace_;
  std::string failAt_;
  bool failSwitch_ = false;
  bool menuDuringSwitch_ = true;
  bool toolbarDuringSwitch_ = true;
};

}  // namespace mv::testing
