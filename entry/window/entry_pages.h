// The pages "Texte" and "Sonderfälle" of the entry window as far as this program version has them:
// each offers the members the window calls on it, and does nothing else yet. What the window asked
// of a page is kept in order, so the window's page handling can be followed until the page is built.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "helpers/window_bases.h"
#include "platform/table/dbserver.h"

namespace mv {

class EntryPagePlaceholder : public DTAWINDOW {
 public:
  explicit EntryPagePlaceholder(platform::gui::WINDOW* owner) : DTAWINDOW(owner) {}
  // The calls in order, such as "SCHUELERNAMEN G", "TABSFESTLEGEN", "SETSERVER".
  const std::vector<std::string>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

 protected:
  void note(std::string call) { calls_.push_back(std::move(call)); }

 private:
  std::vector<std::string> calls_;
};

// The text page: one tab per verbal subject of the class, the current pupil's texts.
class TABCONTROL1_PAGE2 : public EntryPagePlaceholder {
 public:
  using EntryPagePlaceholder::EntryPagePlaceholder;
  // Shows the current pupil's name for the class's grade type.
  void SCHUELERNAMEN(std::string_view gradeType) { note("SCHUELERNAMEN " + std::string(gradeType)); }
  // Lays out the subject tabs: the general set, and the set of a community-school class of level 9.
  void TABSFESTLEGEN() { note("TABSFESTLEGEN"); }
  void TABSFESTLEGENGMS() { note("TABSFESTLEGENGMS"); }
  // Shows the current pupil's text of the selected subject.
  void PUTVERBAL() { note("PUTVERBAL"); }
};

// The special-case page: six grids over the class's pupil view.
class TABCONTROL1_PAGE3 : public EntryPagePlaceholder {
 public:
  using EntryPagePlaceholder::EntryPagePlaceholder;
  void SETSERVER(platform::DBSERVER* server) {
    server_ = server;
    note("SETSERVER");
  }
  platform::DBSERVER* server() const { return server_; }

 private:
  platform::DBSERVER* server_ = nullptr;
};

}  // namespace mv
