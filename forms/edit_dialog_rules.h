// The rules that the two layout editing dialogs share ("Zeugnisformular bearbeiten" and, above this
// layer, "Lernstandsbericht bearbeiten"): three kinds (1 new, 2 from the form of a class as template,
// 3 the form of a class directly), each with its class list; the edits "Beschreibung" and "Dateiname";
// "Bearbeitung starten".
//  - Choosing a kind enables its class list, its label and its assignment box, and the two edits with
//    their labels for kinds 1 and 2; everything else is disabled. Kinds 1 and 2 then apply their OK
//    rule (CHECK1 / CHECK2), kind 3 leaves the button as it is. Contents stay when the kind changes.
//  - The OK rule of list n: both edits and the entry of class list n are not empty. A change of an edit
//    enables the button by the two edits alone, then applies the rule of kind 1 or 2.
//  - A class chosen in list 1 empties both edits. In list 2 or 3 the form of the class's pupils is
//    taken (a choice among several; cancelled: nothing changes); its file name without ".crd"/".lbl"
//    (list 2) or ".crd" (list 3), in any case, is the base name. An empty base name shows "Der
//    ausgewählten Klasse ist noch kein Zeugnisformular zugeordnet. ..." ("Info") and clears the list's
//    entry. List 2 proposes "<base>_Kopie_1" and "Kopie von <description>" and reads the template's
//    settings; list 3 refuses a protected delivered form ("Es können nur selbst erstellte Formulare
//    DIREKT bearbeitet werden. ...", "Hinweis"), empties both edits and the list's entry and disables
//    "Bearbeitung starten" (what an earlier class left there would open that class's form on this
//    class's data), and otherwise proposes the base name and description.
// All calls belong to the GUI thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "forms/form_services.h"

namespace mv::platform::gui {
class COMBOBOX;
class CONTROL;
class SINGLELINEEDIT;
}  // namespace mv::platform::gui

namespace mv {

struct EditDialogControls {
  std::array<platform::gui::COMBOBOX*, 3> lists{};        // the class lists of kinds 1, 2, 3
  std::array<platform::gui::CONTROL*, 3> listLabels{};
  std::array<platform::gui::CONTROL*, 2> assignBoxes{};   // "... der Klasse zuordnen" of kinds 1 and 2
  platform::gui::SINGLELINEEDIT* description = nullptr;
  platform::gui::CONTROL* descriptionLabel = nullptr;
  platform::gui::SINGLELINEEDIT* file = nullptr;
  platform::gui::CONTROL* fileLabel = nullptr;
  platform::gui::CONTROL* ok = nullptr;
};

void enableIf(platform::gui::CONTROL& control, bool on);
// The edit's text without blanks at either end.
std::string trimmedText(const platform::gui::SINGLELINEEDIT& edit);

// Fills the three class lists with the cached class list and selects no entry.
void fillEditClassLists(const EditDialogControls& c);
void enableKind(const EditDialogControls& c, int kind);
// CHECK1 (list 1) and CHECK2 (list 2).
void checkOk(const EditDialogControls& c, int list);
void editsChanged(const EditDialogControls& c, int kind);

// What a class chosen in a list gave: taken false when nothing was proposed (list 1, cancelled, no
// form, protected); else the form and, for list 2, the template's settings.
struct ClassFormChoice {
  bool taken = false;
  bool refused = false;  // list 3's form is protected: the edits were emptied and the start disabled
  FormPair form;
  FormInfos templ;
};
ClassFormChoice chooseEditClass(platform::gui::WINDOW& owner, const EditDialogControls& c, int list, int kind,
                                int64_t classId);

}  // namespace mv
