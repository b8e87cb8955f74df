// DLGNACHDRUCK: the modeless window "Nachdruck Abschluss-/Abgangszeugnis" of the administrator menu. It
// lists the reprint forms of one education track (the catalogue's rows of group "Nachdruck" with
// J_ZEUGNIS true and that ID_BILD, in order "Beschreib") and previews the chosen one over the sample
// print table "Temp" of the form's track and level, with the two options "Noten zentriert" and "mit
// Wappen". The options and the track (its position in the list) are kept in [Nachdruck] of the
// school's "Merovista.ini" when the window is closed with "Schließen", and read when it opens.
//
// Where it differs from taking everything as it comes:
//  - the preview takes centring and crest from the two boxes in memory (ReprintServices::preview);
//    [TEMP] "Ausdruck", "Zentriert" and "Wappen" are still written for outside tools, never read back;
//  - a stored track position outside the list (or 0, or none) selects the first track;
//  - a form file that is not a plain name in the forms folder counts as missing (the warning);
//  - the group is compared trimmed and exactly, so a group "Nachdruck alt" is not listed;
//  - when the table to print holds no pupil (the sample table never does), "Drucken" says that there
//    is nothing to reprint (kNothingToReprintText, "Hinweis") and prints nothing: a preview over it
//    would show a certificate of the sample values (class "Temp", no name, the sample teacher).
// The filters are typed predicates; FILTER texts are the ones the catalogue has always shown.
//
// The sample table and the preview belong to the report printing above this layer; they come through
// ReprintServices, which that layer fills when it registers (the defaults tell that the function is
// not built yet). All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/all_declarations.h"
#include "platform/gui/bbrowser.h"
#include "printengine/dlgnachdruck_vo.h"
#include "printengine/report_data.h"
#include "printing/print_table.h"

namespace mv {

struct ReprintServices {
  // CREATEZEUGDBF_DUMMY(track, level): builds the sample table "Temp" of the data folder; its print
  // parameters, or nothing when it was not built (the builder has told why).
  std::function<std::optional<PrintParameters>(int64_t track, int64_t level)> createSampleTable;
  // The owner's ZEUGNISDRUCKVORSCHAU over the print table (without extension) with the parameters.
  std::function<void(platform::gui::WINDOW& owner, const std::string& formFile, const std::string& printTable,
                     const ReportParameters& parameters)>
      preview;
};
// The seams in force; resetReprintServices puts the defaults back.
ReprintServices& reprintServices();
void resetReprintServices();

inline constexpr std::string_view kReprintFileMissingText =
    "Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nVorschau nicht möglich!";
inline constexpr std::string_view kSampleTableName = "Temp";
inline constexpr std::string_view kNothingToReprintText =
    "Es liegen keine Abschluss- oder Abgangszeugnisse zum Nachdrucken vor.\r\nEs wird nichts gedruckt.";

class DLGNACHDRUCK : public DLGNACHDRUCK_VO, public platform::gui::GridEventReceiver {
 public:
  explicit DLGNACHDRUCK(platform::gui::WINDOW* owner);
  ~DLGNACHDRUCK() override;

  // The track names of GETBILDUNGSGAENGE in its order.
  static std::vector<std::string> GETBILDUNGSGANG();

  void POSTINIT() override;
  // Filters the grid to the reprint forms of the selected track.
  void RESET();
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  bool CELLDOUBLECLICK(platform::gui::CellEvent& event) override;
  bool COLUMNWIDTHAUTO(platform::Symbol field) { return BFORMULARE().COLUMNWIDTHAUTO(field); }

  void PSHVORSCHAU();
  void ZEUGNISVORSCHAU(const std::string& formFile, int64_t track, int64_t level, const FormEntry& form);
  void SETZEOPTIONEN();
  void PSHCLOSE();

  // The selected track's position (from 1) and the grid's table, for the tests.
  int trackPosition() const;
  DBFORMULARE_VO* forms() const { return forms_.get(); }

 private:
  void closeTable();

  std::unique_ptr<DBFORMULARE_VO> forms_;
};

}  // namespace mv
