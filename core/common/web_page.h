// Web pages of the help menus: handed to the desktop's browser (platform/os/launcher.h). Where no page
// can be opened (no "xdg-open", or it ends at once because no browser is set up), a box says so and
// shows the address, so that the user can open it on another computer; the program never stays silent.
#pragma once

#include <string>

namespace mv {

// The box's text for an address that could not be opened.
std::string webPageNotOpenedText(const std::string& address);

// Opens the address; tells (caption "Internet") when it cannot be opened now or the opener fails soon
// after (that box comes through the event loop). True when the address was handed over.
bool openWebAddress(const std::string& address);

}  // namespace mv
