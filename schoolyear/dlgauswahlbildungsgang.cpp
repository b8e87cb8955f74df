// The track and profile lists of the school statistics (see dlgauswahlbildungsgang.h).
#include "schoolyear/dlgauswahlbildungsgang.h"

#include <QDialog>
#include <QListWidget>

#include "core/messages/messages.h"

namespace mv {

namespace gui = platform::gui;

// Keeps list box lines, ids_ and shortNames_ in step, so that a position in the list box finds the
// id and short name of its entry. The derived constructors call MYFILL, which empties all three
// and refills them through addEntry. A click on the list ends the dialog with 1 through PSHOK; ID
// and KURZ then ask chosenEntry for the position and read the vectors. The list box counts from 1
// and the vectors from 0.
template <class VO>
SelectionList<VO>::SelectionList(gui::WINDOW* owner) : VO(owner) {
  this->handle("PSHOK", &SelectionList::PSHOK);
  this->handle("PSHCANCEL", &SelectionList::PSHCANCEL);
  this->LISTBOX1().BACKGROUND(gui::BRUSH(gui::COLOR(255, 255, 187)));
}

template <class VO>
void SelectionList<VO>::POSTINIT() {
  VO::POSTINIT();
  // The size is fixed only after adjustSize, since setFixedSize freezes whatever size the dialog
  // has at that moment.
  if (QDialog* d = this->dialog()) {
    d->adjustSize();
    d->setFixedSize(d->size());
  }
}

template <class VO>
int SelectionList<VO>::chosenEntry() const {
  // The list takes a current entry when it gets the focus, without showing it as chosen: only a
  // selected entry counts.
  const int n = this->LISTBOX1().CURRENTITEMNO();
  const QListWidget* list = this->LISTBOX1().listWidget();
  // The range test comes first, so item() is asked only for a position the vectors also have: with
  // three entries, 3 reads item 2, while 0 or 4 gives 0.
  if (n < 1 || n > static_cast<int>(ids_.size()) || !list || !list->item(n - 1)->isSelected()) return 0;
  return n;
}

template <class VO>
int64_t SelectionList<VO>::ID() const {
  const int n = chosenEntry();
  return n == 0 ? 0 : ids_[n - 1];
}

template <class VO>
std::string SelectionList<VO>::KURZ() const {
  const int n = chosenEntry();
  return n == 0 ? std::string() : shortNames_[n - 1];
}

template <class VO>
void SelectionList<VO>::LISTBOXCLICK(gui::ControlEvent& event) {
  VO::LISTBOXCLICK(event);
  if (event.CONTROL() == &this->LISTBOX1()) PSHOK();
}

// Escape is consumed here and does not reach the base class; other events go on to it unchanged.
template <class VO>
bool SelectionList<VO>::DISPATCH(gui::DispatchEvent& event) {
  if (event.kind == gui::DispatchKind::KeyDown && event.key.KEYCODE == gui::VK_ESCAPE) {
    PSHCANCEL();
    return true;
  }
  return VO::DISPATCH(event);
}

template <class VO>
void SelectionList<VO>::PSHOK() { this->ENDDIALOG(1); }

template <class VO>
void SelectionList<VO>::PSHCANCEL() { this->ENDDIALOG(2); }

template <class VO>
void SelectionList<VO>::clearEntries() {
  this->LISTBOX1().CLEAR();
  ids_.clear();
  shortNames_.clear();
}

// Entries go in only through here: a line added to the list box alone would shift each later id
// and short name by one.
template <class VO>
void SelectionList<VO>::addEntry(const std::string& text, int64_t id, const std::string& shortName) {
  this->LISTBOX1().ADDITEM(QString::fromStdString(text));
  ids_.push_back(id);
  shortNames_.push_back(shortName);
}

// The member templates are defined in this source file, so each dialog base that uses
// SelectionList needs its own instantiation here, or linking fails.
template class SelectionList<DLGAUSWAHLBILDUNGSGANG_VO>;
template class SelectionList<DLGAUSWAHLPROFIL_VO>;

DLGAUSWAHLBILDUNGSGANG::DLGAUSWAHLBILDUNGSGANG(gui::WINDOW* owner) : SelectionList(owner) { MYFILL(); }

void DLGAUSWAHLBILDUNGSGANG::MYFILL() {
  clearEntries();
  const auto tracks = readStatisticsTracks();
  if (!tracks) {
    SHOWATTENTION("Datei XQ_Bildungsgang.dbf fehlt!", "Hinweis");
    return;
  }
  for (const StatisticsTrack& t : *tracks) addEntry(t.entry, t.id, t.shortName);
}

// trackId_ is set in the initializer list because MYFILL reads it in the body.
DLGAUSWAHLPROFIL::DLGAUSWAHLPROFIL(gui::WINDOW* owner, int64_t trackId) : SelectionList(owner), trackId_(trackId) {
  MYFILL();
}

void DLGAUSWAHLPROFIL::MYFILL() {
  clearEntries();
  const auto timetables = readStatisticsTimetables(trackId_);
  if (!timetables) {
    SHOWATTENTION("Datei XQ_Bsst_Bldg.dbf fehlt!", "Hinweis");
    return;
  }
  // Leaving here for a track without timetables keeps the value list from being read and its
  // messages from appearing.
  if (timetables->empty()) return;
  // The value list is read once, and a missing or empty one is said once, not once per profile.
  const StatisticsValueList values = readStatisticsValueList();
  if (values.state == StatisticsValueList::State::Missing) SHOWINFO("Es sind keine Wertelisten vorhanden!", "Info");
  if (values.state == StatisticsValueList::State::Empty)
    SHOWINFO("Wertelisten sind leer!\r\nBitte lesen Sie zuerst das Statistik-Standardpaket ein.", "Info");
  // The entries are added even after one of the messages above; the text shown is also what KURZ
  // returns.
  for (const StatisticsTimetable& t : *timetables) {
    const std::string name = values.shortName(t.profileId);
    addEntry(name, t.id, name);
  }
}

}  // namespace mv
