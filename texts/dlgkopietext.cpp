// The copy target dialog (see dlgkopietext.h).
#include "texts/dlgkopietext.h"

#include <QDialog>

#include "platform/runtime/strings.h"
#include "texts/text_areas.h"

namespace mv {

namespace gui = platform::gui;

// Starts with no kind and no area selected, "copy" and "current wording" preset, and "OK"
// disabled. The area list stays disabled until kindChosen fills it, and "OK" until areaChosen has
// found a number and a sorter.
DLGKOPIETEXT::DLGKOPIETEXT(gui::WINDOW* owner) : DLGKOPIETEXT_VO(owner) {
  handle("PSHOK", &DLGKOPIETEXT::PSHOK);
  handle("PSHCANCEL", &DLGKOPIETEXT::PSHCANCEL);
  // A caption bar without system menu and close box.
  if (QDialog* d = dialog())
    d->setWindowFlags((d->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                      ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
  for (const std::string& name : GET_DEFTEXTE()) CBTEXTE().ADDITEM(QString::fromStdString(name));
  CBTEXTE().SELECTITEM(0);
  RDBKOPIEREN().PRESSED(true);
  RDBSATZ().PRESSED(true);
  // These edits are never shown; they carry the kind number, last rank and area number from the
  // selection handlers to the accessors the caller reads.
  for (gui::SINGLELINEEDIT* hidden : {&oDCID_TEXT(), &oDCLASTRANG(), &oDCBEREICHNR()}) hidden->HIDE();
  CBBEREICH().DISABLE();
  oDCPSHOK().DISABLE();
}

// Names and numbers are pushed in the same pass, so the list entry at position n belongs to
// kindNumbers_[n - 1]. If the table does not open, both stay empty.
std::vector<std::string> DLGKOPIETEXT::GET_DEFTEXTE() {
  std::vector<std::string> names;
  kindNumbers_.clear();
  if (auto kinds = openKinds()) {
    for (; !kinds->EOF(); kinds->SKIP()) {
      names.push_back(platform::RTRIM(kinds->BEZ()));
      kindNumbers_.push_back(kinds->TEXTE_ID());
    }
    kinds->CLOSE();
  }
  return names;
}

// Walks through all areas and keeps those of the kind; a table that does not open gives an empty
// list.
std::vector<std::string> DLGKOPIETEXT::GET_DEFBEREICHE(int kind) {
  std::vector<std::string> names;
  if (auto areas = openAreas("")) {
    for (; !areas->EOF(); areas->SKIP())
      if (areas->TEXTE_ID() == kind) names.push_back(platform::RTRIM(areas->BEREICH()));
    areas->CLOSE();
  }
  return names;
}

// Every path returns exactly three texts (rank, area number, sorter), which areaChosen relies on
// when it indexes 0 to 2.
std::vector<std::string> DLGKOPIETEXT::GETINFO(int kind, const std::string& area) {
  auto texts = openWordings();
  if (!texts) return {"", "", ""};
  const std::string name = platform::ALLTRIM(area);
  restrictTo(*texts, [kind, name](const DBMRVTEXTE_VO& t) {
    return t.TEXTE_ID() == kind && platform::RTRIM(t.BEREICH()) == name;
  }, "Texte_ID=" + std::to_string(kind));
  texts->GOBOTTOM();
  if (texts->EOF()) return {"", "", ""};
  if (leadingNumber(texts->RANG()) == 0) texts->SKIP(-1);
  std::vector<std::string> info = {texts->RANG(), texts->BEREICHNR(), texts->SORTER()};
  texts->CLOSE();
  return info;
}

// The base class handles the event first; then the control's address decides which of the two
// lists was changed.
void DLGKOPIETEXT::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGKOPIETEXT_VO::LISTBOXSELECT(event);
  if (event.CONTROL() == &CBTEXTE()) {
    kindChosen();
  } else if (event.CONTROL() == &CBBEREICH()) {
    areaChosen();
  }
}

// Must run before areaChosen can work, since that reads the kind back from the hidden edit written
// here.
void DLGKOPIETEXT::kindChosen() {
  const int position = CBTEXTE().CURRENTITEMNO();
  // Positions count from 1, so the third entry reads kindNumbers_[2]; 0 means that nothing is
  // selected.
  if (position < 1 || position > static_cast<int>(kindNumbers_.size())) return;
  const int kind = kindNumbers_[static_cast<size_t>(position - 1)];
  oDCID_TEXT().TEXTVALUE(QString::number(kind));
  CBBEREICH().ENABLE();
  CBBEREICH().CLEAR();
  for (const std::string& name : GET_DEFBEREICHE(kind)) CBBEREICH().ADDITEM(QString::fromStdString(name));
  CBBEREICH().SELECTITEM(0);
  // The area values shown so far belong to the previous kind, so they go and "OK" is disabled
  // until an area is chosen again.
  clearArea();
}

void DLGKOPIETEXT::clearArea() {
  oDCLASTRANG().TEXTVALUE(QString());
  oDCBEREICHNR().TEXTVALUE(QString());
  sorter_.clear();
  oDCPSHOK().DISABLE();
}

// Clears first, so that leaving early or finding no wording cannot keep the previous area's values
// or an enabled "OK".
void DLGKOPIETEXT::areaChosen() {
  clearArea();
  if (CBBEREICH().CURRENTITEMNO() < 1) return;
  const std::vector<std::string> info = GETINFO(ID_TEXT(), BEREICH());
  oDCLASTRANG().TEXTVALUE(QString::fromStdString(info[0]));
  oDCBEREICHNR().TEXTVALUE(QString::fromStdString(info[1]));
  sorter_ = info[2];
  // An area that no wording carries has no number and no sorter to copy into.
  if (!platform::ALLTRIM(info[1]).empty() && !platform::ALLTRIM(info[2]).empty()) oDCPSHOK().ENABLE();
}

// Both choices are stored before the dialog ends, because the caller reads them afterwards. Moving
// the current area, for example, gives ART 2 and WAS 2.
void DLGKOPIETEXT::PSHOK() {
  art_ = RDBKOPIEREN().PRESSED() ? 1 : 2;
  was_ = RDBSATZ().PRESSED() ? 1 : 2;
  ENDDIALOG(1);
}

void DLGKOPIETEXT::PSHCANCEL() { ENDDIALOG(2); }

int DLGKOPIETEXT::ID_TEXT() const { return leadingNumber(oDCID_TEXT().TEXTVALUE().toStdString()); }
std::string DLGKOPIETEXT::CTEXT() const { return CBTEXTE().CURRENTITEM().toStdString(); }
std::string DLGKOPIETEXT::BEREICH() const { return CBBEREICH().CURRENTITEM().toStdString(); }
std::string DLGKOPIETEXT::LASTRANG() const { return oDCLASTRANG().TEXTVALUE().toStdString(); }
std::string DLGKOPIETEXT::BEREICHNR() const { return oDCBEREICHNR().TEXTVALUE().toStdString(); }

}  // namespace mv
