// How the school-year setup registers a window class that another window may own (the setup
// checklist opens several of them over itself): the window is made with the opener as its owner.
#pragma once

#include <memory>
#include <string_view>

#include "core/shell/registry.h"

namespace mv {

template <class W>
void ownedWindowClass(CommandRegistry& registry, std::string_view name) {
  registry.registerWindowClass(name, OwnedWindowFactory([](WINSHELL&, platform::gui::WINDOW& owner, const platform::Usual&) {
                                 return std::make_unique<W>(&owner);
                               }));
}

}  // namespace mv
