// The network setup (WINSHELL:NETZWERK, "Einrichten" > "Netzwerkfunktionen"): the dialog NETZ with
// two pages.
//  - Page 1 (NETZTABCONTROL_PAGE1, "Datenpfad ändern") points this workstation at a data folder that
//    exists elsewhere and holds "SCHUELER.DBF" or "SCHUELER.XQA".
//  - Page 2 (NETZTABCONTROL_PAGE2, "Netzverzeichnis einrichten") copies the template school "000" and
//    the running school into a folder on another drive and works from there; the copied school's
//    active report period (ZEUGNISABSCHNITT) becomes the data folder.
// OK carries out page 2, then page 1; when both succeed, page 2's folder is the one in use.
//
// What keeps the data whole:
//  - A folder beginning with "\\" or "//" (a UNC path) is refused on both pages.
//  - Page 1 write-tests the new folder before anything changes. Page 2 is refused while anyone else
//    is registered on any report period of the school; its copy goes into a staging folder, is
//    checked file by file and takes its place only when complete. A failed copy changes no setting.
//  - The switch itself is the user registration's: this workstation is signed off the old data
//    folder (which is enciphered when it was the last one there) and registered on the new one (which
//    is deciphered when it is the first). Only after a successful switch are [Setup]
//    "Datenverzeichnis" of the new school root's "Merovista.ini" and [Setup] "IniPfad" of
//    "MerovistaStart.ini" (MAKELOKALINI) written and the path keys of the settings store moved.
//  - The report period's folder name read from "Zeitabschnitt.dbf" must be a plain folder name.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/help_display.h"
#include "platform/runtime/status.h"
#include "users/netz_vo.h"
#include "users/netztabcontrol_page1_vo.h"
#include "users/netztabcontrol_page2_vo.h"

namespace mv {

class WINSHELL;

class NETZTABCONTROL_PAGE1 : public NETZTABCONTROL_PAGE1_VO {
 public:
  explicit NETZTABCONTROL_PAGE1(platform::gui::WINDOW* owner);
  std::string PFADNETZ() const;
  void PFADNETZ(std::string_view path);
  std::string DATENPFAD() const;
  void DATENPFAD(std::string_view path);
  void PSHPFAD();
  void PSHTEST();
};

class NETZTABCONTROL_PAGE2 : public NETZTABCONTROL_PAGE2_VO {
 public:
  explicit NETZTABCONTROL_PAGE2(platform::gui::WINDOW* owner);
  std::string PFADSERVER() const;
  void PFADSERVER(std::string_view path);
  void DATENPFAD(std::string_view path);
  void PSHPFADSERVER();
};

class NETZ : public NETZ_VO {
 public:
  explicit NETZ(platform::gui::WINDOW* owner);
  ~NETZ() override;

  NETZTABCONTROL_PAGE1& page1() { return *page1_; }
  NETZTABCONTROL_PAGE2& page2() { return *page2_; }

  void PSHOK();
  void PSHCANCEL();
  void PSHHILFE();

  // The data folder of the active report period below the school root (the root itself when none
  // is active); "" when the period's folder name is not a plain folder name.
  static std::string ZEUGNISABSCHNITT(std::string_view schoolRoot);
  // Writes [Setup] "IniPfad" of "MerovistaStart.ini" in the program folder.
  static platform::Status MAKELOKALINI(std::string_view installationRoot);
  // Reads the school root from "MerovistaStart.ini" again and shows its data folder on both pages.
  void REFRESHPFAD();

 private:
  // Page 2: copies the installation into target; the new data folder, or "" after telling why not.
  std::string copyToServer(const std::string& target);
  // Switches this workstation to data folder d and writes the settings; false after telling why not.
  bool apply(const std::string& d);

  std::unique_ptr<NETZTABCONTROL_PAGE1> page1_;
  std::unique_ptr<NETZTABCONTROL_PAGE2> page2_;
  platform::gui::HELPDISPLAY help_;
};

// WINSHELL:NETZWERK.
void NETZWERK(WINSHELL& shell);

// True for a path that begins with two separators (a UNC path, "\\server\share" or "//server/share").
bool isUncPath(std::string_view path);

}  // namespace mv
