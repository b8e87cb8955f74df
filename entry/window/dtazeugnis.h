// DTAZEUGNIS: the report-card entry window "Zeugnisse bearbeiten / drucken", a data window inside the
// shell. One class at a time is chosen in the class list (the classes of the class cache, in its
// order); the window shows the report period and the class's grade type beside it and three pages:
// "Noten" (the grade grid of the class, entry/grades), "Texte" and "Sonderfälle". The menu
// "Bearbeiten" with its toolbar and the keys F5, F7, F8 step through the class's pupils. The window
// holds what its pages share (the class shown, its grade type and allowed grades, the pupil view, the
// community-school report kind) and hands it to them through the accessors below.
//
// Guarantees:
//  - FENSTEROFFEN is true from POSTINIT until the window closes (the shell refuses to close meanwhile;
//    its menu is greyed and, outside administrator mode, its toolbar hidden). The closing steps run
//    exactly once, whether "Schließen" or a close request of the window system ended it: the pupil view
//    is committed and closed, the geometry saved under "EingabeFenster" ("Tessaron.ini" in the teacher
//    edition), the shell given back its menu (and toolbar in administrator mode and the teacher
//    edition), and the start window shown again once the close is over.
//  - Every class change rebuilds the grid from scratch for that class (also when the same class is
//    chosen again) and refreshes the selected page.
//  - The buttons of functions this program version has not built show the notice for them, each
//    through its own seam (entryButtons()) that the later part fills.
// All calls belong to the GUI thread.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "entry/grades/class_view.h"
#include "entry/grades/grade_columns.h"
#include "entry/grades/tabcontrol1_page1.h"
#include "entry/texts/tabcontrol1_page2.h"
#include "entry/window/dtazeugnis_vo.h"
#include "entry/specialcases/tabcontrol1_page3.h"
#include "platform/gui/help_display.h"
#include "platform/gui/menu.h"
#include "platform/gui/toolbar.h"

namespace mv {

class DTAZEUGNIS;
class WINSHELL;

// The window key of the saved geometry and the help topics of the three pages.
inline constexpr std::string_view kEntryWindowKey = "EingabeFenster";
inline constexpr std::string_view kEntryHelpTopics[] = {"Noteneingabe", "Texteingaben", "Sonderfälle"};

// The seams of the buttons whose work later parts build: each runs on its button when set, else the
// button shows the notice for a function not built.
struct EntryButtons {
  std::function<void(DTAZEUGNIS&)> PSHLISTE;          // grade list of the class
  std::function<void(DTAZEUGNIS&)> PSHDRUCKZEUGNIS;   // report cards
  std::function<void(DTAZEUGNIS&)> PSHVERSETZUNG;     // promotion check
};
EntryButtons& entryButtons();
// The notice of a function this program version has not built: the shell's when there is one.
void showEntryNotBuilt(WINSHELL* shell);

// The menu "Bearbeiten" of the window: its command ids and events.
inline constexpr int kMenuGoTop = 16365;
inline constexpr int kMenuSkipPrevious = 16366;
inline constexpr int kMenuSkipNext = 16367;
inline constexpr int kMenuGoBottom = 16368;

class DTAZEUGNIS : public DTAZEUGNIS_VO {
 public:
  explicit DTAZEUGNIS(platform::gui::WINDOW* owner);
  ~DTAZEUGNIS() override;

  // FENSTEROFFEN, the shell's menu and toolbar, then the first class of the class table: its grade
  // type, allowed grades, the report period and the grid.
  void POSTINIT() override;
  // The first showing places the window in the shell without its close box, makes its size the
  // smallest it can be given and restores its geometry.
  void SHOW(int mode = platform::gui::SHOWNORMAL) override;
  bool QUERYCLOSE() override;
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void TABSELECT(platform::gui::ControlEvent& event) override;

  // ---- buttons ----
  void PSHCLOSE();
  void PSHHILFE();
  void PSHLISTE();
  void PSHDRUCKZEUGNIS();
  void PSHVERSETZUNG();

  // ---- pupil records (entry/pupils): "Schülerdaten" offers adding a pupil to the class, editing the
  // current pupil and deleting it with all its texts; grade entry is switched off first ----
  void PSHSCHUELERDATEN();
  void ADDPUPIL();
  void EDITPUPIL();
  // Asks, then deletes the current pupil and every text of its barcode, each record locked first; when
  // another workstation holds the pupil or one of its texts, nothing is deleted (said in a box).
  void KILLPUPIL();
  // Deletes every text of exactly that barcode, all locked first; false (said) when one is held
  // elsewhere or a delete failed.
  bool KILLVERBAL(std::string_view barcode);

  // ---- pupil navigation (menu, keys, toolbar) ----
  void GOTOP();
  void SKIPPREVIOUS();
  // One pupil on; the last pupil stays current at the end.
  void SKIPNEXT();
  void GOBOTTOM();

  // ---- for the pages and the other parts ----
  // The text page shows the new current pupil when it is the selected tab.
  void TABAKTUALISIEREN();
  // True enables the class choice, anything else disables it (while grade entry is switched on).
  void SWITCHKLASSENWAHL(bool enable);
  // The grade's value (GETNOTENWERT over ANOTENWERT) is at least / at most NDEZIMALNOTE.
  bool CHECKCONDITION(std::string_view grade) const;
  bool CHECKCONDITION2(std::string_view grade) const;
  // The typed grade (without surrounding blanks, in capitals) may be stored in the open column at that
  // position (entry/grades/grade_check.h).
  bool CHECKEINGABE(std::string_view value, int column) const;

  // Builds the grade grid of the class: its pupil view, the community-school question and group, the
  // grid's look, the name columns and the grade columns of one of the builders below.
  void NOTENBROWSERANLEGEN(int64_t classId);
  void NOTENSPALTEN_NEU();
  void NOTENSPALTEN_GMS();
  void NOTENSPALTEN_GMS_PLUS();

  // ---- state ----
  int64_t KLASSENID() const { return klassenId_; }
  bool LNOTENEINGABE() const { return lNotenEingabe_; }
  void LNOTENEINGABE(bool on) { lNotenEingabe_ = on; }
  const std::vector<int64_t>& AIDFACH() const { return aIdFach_; }
  void AIDFACH(std::vector<int64_t> ids) { aIdFach_ = std::move(ids); }
  const std::vector<std::string>& AEINGABEN() const { return aEingaben_; }
  const std::string& CNOTENTYP() const { return cNotenTyp_; }
  unsigned NTABSEITE() const { return nTabSeite_; }
  unsigned SCHULART() const { return schulArt_; }
  int NGMSSPALTEN() const { return nGmsSpalten_; }
  unsigned GMSZEUGNISKLASSE9() const { return gmsZeugnisKlasse9_; }
  // The class's pupil view, shared by the grade grid and the other pages; null when it did not open.
  PupilView* OSCHUELERDB() const { return oSchuelerDb_.get(); }
  // The server of the grade grid: the pupil view.
  platform::DBSERVER* SCHUELERSERVER() const;

  TABCONTROL1_PAGE1& page1() const { return *page1_; }
  TABCONTROL1_PAGE2& page2() const { return *page2_; }
  TABCONTROL1_PAGE3& page3() const { return *page3_; }
  platform::gui::MENU& menu() const { return *menu_; }
  platform::gui::TOOLBAR& toolbar() const { return *toolbar_; }
  const platform::gui::HELPDISPLAY& helpDisplay() const { return help_; }
  // The plan the last grade-column build applied.
  const GradeColumnPlan& columnPlan() const { return plan_; }
  bool closed() const { return closed_; }

 private:
  void loadFirstClass();
  void showGradeTypeMissing(std::string_view text);
  void refreshSelectedPage();
  // The one place where the class's pupil view changes: every grid on the old view lets go of it
  // before it closes (the special-case grids take the new view when their page is shown, else when
  // it is chosen), then the grade grid takes the new one. nullptr leaves no view.
  void replacePupilView(std::unique_ptr<PupilView> view);
  void setClassGradeType(int64_t classId, const std::string& type);
  void buildColumns(ColumnBuilder builder);
  void applyColumns(const GradeColumnPlan& plan);
  void runButton(const std::function<void(DTAZEUGNIS&)>& seam);
  void closeSteps();
  QWidget* frame() const;
  WINSHELL* shell() const;

  std::unique_ptr<TABCONTROL1_PAGE1> page1_;
  std::unique_ptr<TABCONTROL1_PAGE2> page2_;
  std::unique_ptr<TABCONTROL1_PAGE3> page3_;
  std::unique_ptr<platform::gui::MENU> menu_;
  std::unique_ptr<platform::gui::TOOLBAR> toolbar_;
  platform::gui::HELPDISPLAY help_;
  std::unique_ptr<PupilView> oSchuelerDb_;
  GradeColumnPlan plan_;

  int64_t klassenId_ = 0;
  unsigned nTabSeite_ = 1;
  bool lNotenEingabe_ = false;
  std::vector<int64_t> aIdFach_;
  std::vector<std::string> aEingaben_;
  std::string cNotenTyp_;
  unsigned schulArt_ = 0;
  int nGmsSpalten_ = 0;
  unsigned gmsZeugnisKlasse9_ = 0;

  bool placed_ = false;
  bool opened_ = false;  // POSTINIT told the shell an input window is open
  bool closed_ = false;  // the closing steps ran
};

}  // namespace mv
