// The maker's web pages and how they are opened. Each page is a host setting of "Installation.ini"
// ([Installation] "Webserver" for the maker's site, forum, help desk and news page, "Familienseite" for
// the hotline page) followed by the page's fixed path. A setting is taken only when it is an "http://"
// or "https://" address of a server and nothing more (no user, path, query or fragment), so that a
// changed settings file cannot steer the browser to a local file or another program's address; a
// blank setting takes the default host. The address goes to the desktop launcher as one argument.
#pragma once

#include <string>
#include <string_view>

namespace mv {

inline constexpr const char* kDefaultWebServer = "https://www.halvoris.de";
inline constexpr const char* kDefaultFamilySite = "https://www.merovista.de";

// The fixed paths of the pages.
inline constexpr const char* kForumPath = "/phpBB2/index.php";
inline constexpr const char* kHelpDeskPath = "/xqhelpdesk";
inline constexpr const char* kHotlinePath = "/hotline/";
inline constexpr const char* kNewsPagePath = "/category/aktuelles/";
// The folder of the news file on the update server.
inline constexpr const char* kNewsFolder = "/updates/xqnachrichten/";

// "scheme://host[:port]" of a host setting (blanks at both ends removed, one trailing "/" allowed);
// "" when the setting is no plain http or https server address.
std::string serverBase(std::string_view setting);

// Which host a page lies on.
enum class WebHost { MakersServer, FamilySite };
// The full address of a page: the host setting (its default when blank) + path; "" when the setting is
// refused.
std::string webAddress(WebHost host, std::string_view path);

// Opens the page in the default browser. A refused host setting is said (caption "Bitte beachten!")
// and nothing is opened; a page that cannot be opened (no browser) is said with its address
// (core/common/web_page.h). True when handed over.
bool openWebPage(WebHost host, std::string_view path);

}  // namespace mv
