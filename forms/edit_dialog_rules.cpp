// The shared rules of the layout editing dialogs (see edit_dialog_rules.h).
#include "forms/edit_dialog_rules.h"

#include "core/messages/messages.h"
#include "forms/form_catalogue.h"
#include "platform/gui/controls.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"

namespace mv {

namespace gui = platform::gui;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

constexpr std::string_view kNoClassForm =
    "Der ausgewählten Klasse ist noch kein Zeugnisformular zugeordnet.\r\n"
    "Siehe Menü Daten - Einrichten - Zeugnisformular";

}  // namespace

void enableIf(gui::CONTROL& control, bool on) {
  if (on) {
    control.ENABLE();
  } else {
    control.DISABLE();
  }
}

// An edit holding only blanks comes back empty here, so it counts as unfilled in the OK rules
// below.
std::string trimmedText(const gui::SINGLELINEEDIT& edit) { return platform::ALLTRIM(edit.TEXTVALUE().toStdString()); }

void fillEditClassLists(const EditDialogControls& c) {
  for (gui::COMBOBOX* list : c.lists) {
    fillClassList(*list);
    list->SELECTITEM(0);
  }
}

// Kinds count from 1 while the arrays count from 0, hence n - 1: kind 2 enables lists[1],
// listLabels[1] and assignBoxes[1].
void enableKind(const EditDialogControls& c, int kind) {
  for (int n = 1; n <= 3; ++n) {
    enableIf(*c.lists[n - 1], kind == n);
    enableIf(*c.listLabels[n - 1], kind == n);
  }
  enableIf(*c.assignBoxes[0], kind == 1);
  enableIf(*c.assignBoxes[1], kind == 2);
  // The braced list needs a single element type, so the two edits are cast to the CONTROL pointer
  // their labels already have.
  for (gui::CONTROL* e : {static_cast<gui::CONTROL*>(c.description), c.descriptionLabel,
                          static_cast<gui::CONTROL*>(c.file), c.fileLabel})
    enableIf(*e, kind != 3);
  if (kind == 1 || kind == 2) checkOk(c, kind);
}

// list must be 1 to 3, because it indexes lists[list - 1] unchecked.
void checkOk(const EditDialogControls& c, int list) {
  enableIf(*c.ok, !trimmedText(*c.file).empty() && !trimmedText(*c.description).empty() &&
                      !c.lists[list - 1]->CURRENTITEM().isEmpty());
}

void editsChanged(const EditDialogControls& c, int kind) {
  // This result stands only for kind 3; for kinds 1 and 2 the next call overwrites it with the
  // stricter rule that also needs a class entry.
  enableIf(*c.ok, !trimmedText(*c.file).empty() && !trimmedText(*c.description).empty());
  if (kind == 1 || kind == 2) checkOk(c, kind);
}

ClassFormChoice chooseEditClass(gui::WINDOW& owner, const EditDialogControls& c, int list, int kind, int64_t classId) {
  ClassFormChoice choice;
  if (list == 1) {
    c.description->TEXTVALUE(QString());
    c.file->TEXTVALUE(QString());
    editsChanged(c, kind);
    checkOk(c, 1);
    return choice;
  }
  const std::optional<FormPair> form = formOfClassPupils(owner, classId);
  if (!form) return choice;
  // List 3 strips only ".crd", so a two-up form keeps its ".lbl" in the proposed name; ZEUGNISEDIT
  // looks for that extension to tell label projects apart.
  const std::string base = platform::ALLTRIM(
      list == 2 ? withoutExtensions(form->file, {".crd", ".lbl"}) : withoutExtensions(form->file, {".crd"}));
  FormServices& services = formServices();
  if (base.empty()) {
    SHOWINFO(kNoClassForm, "Info");
    c.lists[list - 1]->SELECTITEM(0);
    // The entry was just cleared, so the rule of list 2 now disables the button.
    if (kind == 2) checkOk(c, 2);
    return choice;
  }
  // Only direct editing is barred; list 2 goes on with a protected form because it proposes a new
  // name.
  if (list == 3 && services.formProtected(form->id)) {
    SHOWATTENTION("Es können nur selbst erstellte Formulare DIREKT bearbeitet werden.\r\n"
                  "Verwenden Sie bitte die Option 2, mit einem vorhanden Formular als Vorlage zu beginnen.",
                  "Hinweis");
    // Nothing of an earlier class stays: the start would open its form on this class's data.
    c.description->TEXTVALUE(QString());
    c.file->TEXTVALUE(QString());
    c.lists[2]->SELECTITEM(0);
    // Set directly, since enableKind never touches the button for kind 3.
    enableIf(*c.ok, false);
    choice.refused = true;
    return choice;
  }
  // Every earlier return leaves taken false and the form at its defaults.
  choice.taken = true;
  choice.form = *form;
  if (list == 2) {
    // For example "Halbjahr.crd" gives "Halbjahr_Kopie_1"; the suffix is fixed text, not a
    // counter.
    c.file->TEXTVALUE(q(base + "_Kopie_1"));
    c.description->TEXTVALUE(q("Kopie von " + services.formDescription(form->id)));
    choice.templ = services.formInfos(form->id);
    editsChanged(c, kind);
    checkOk(c, 2);
  } else {
    c.file->TEXTVALUE(q(base));
    c.description->TEXTVALUE(q(services.formDescription(form->id)));
    editsChanged(c, kind);
  }
  return choice;
}

}  // namespace mv
