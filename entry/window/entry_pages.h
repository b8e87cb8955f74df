// The page "Sonderfälle" of the entry window as far as this program version has it: it offers the
// members the window calls on it, and does nothing else yet. What the window asked of the page is kept
// in order, so the window's page handling can be followed until the page is built.
#pragma once

#include <string>
#include <vector>

#include "helpers/window_bases.h"
#include "platform/table/dbserver.h"

namespace mv {

class EntryPagePlaceholder : public DTAWINDOW {
 public:
  explicit EntryPagePlaceholder(platform::gui::WINDOW* owner) : DTAWINDOW(owner) {}
  // The calls in order, such as "SETSERVER".
  const std::vector<std::string>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

 protected:
  void note(std::string call) { calls_.push_back(std::move(call)); }

 private:
  std::vector<std::string> calls_;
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
