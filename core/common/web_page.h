// Web pages and documents handed to the desktop (platform/os/launcher.h): a web page to the default
// browser, a document (a PDF, a folder, an installer package) to the program the desktop has for its
// kind. Where nothing can be opened ("xdg-open" missing, or it ends at once because no browser or no
// program for the kind is set up), the user is told, with the address or the file's place, so that
// it can be opened elsewhere; the program never stays silent.
#pragma once

#include <functional>
#include <string>

namespace mv {

// The box's text for an address that could not be opened.
std::string webPageNotOpenedText(const std::string& address);

// Opens the address; tells (caption "Internet") when it cannot be opened now or the opener fails soon
// after (that box comes through the event loop). True when the address was handed over.
bool openWebAddress(const std::string& address);

// The box's text for a file that no program of this computer shows; it names the file.
std::string documentNotOpenedText(const std::string& file);

// Opens the file (program-form path) with the desktop's program for its kind. notOpened runs on the
// GUI thread when it cannot be opened: at once when nothing can be started, through the event loop
// when the opener fails soon after its start. True when the file was handed over.
bool openDocument(const std::string& file, std::function<void()> notOpened);
// The same, telling in a warning box (documentNotOpenedText, the caption given).
bool openDocument(const std::string& file, const std::string& caption);

}  // namespace mv
