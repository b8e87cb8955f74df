// An installation for the xqadmin tests: a program folder with "Installation.ini" (the start password,
// the update key) and "MerovistaStart.ini", and an installation root with the template "000" and the
// school "001". The tool is started through APP:START with these folders; the boxes and dialogs are
// answered by a BoxScript.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/errors/errorhandler.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/startup/conventions.h"
#include "platform/gui/testing.h"
#include "platform/table/dbserver.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_fixture.h"
#include "tools/admin/admin_app.h"
#include "tools/admin/admin_password.h"
#include "tools/admin/dlgpasswort.h"
#include "tools/admin/dlgschulen.h"
#include "platform/os/tree_copy.h"

namespace mv::testing {

namespace gui = platform::gui;
using gui::testing::BoxScript;

// The boxes a script saw as "caption: text", dialogs left out.
inline std::vector<std::string> boxes(const BoxScript& script) {
  std::vector<std::string> out;
  for (const gui::ShownRecord& r : script.shown())
    if (r.kind == gui::ShownKind::MessageBox) out.push_back(r.caption.toStdString() + ": " + r.text.toStdString());
  return out;
}

class XqadminTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = folder_.withSep();
    prog_ = base_ + "prog/";
    root_ = base_ + "Schulen/";
    std::filesystem::create_directories(prog_);
    writeFile(root_ + "000/Merovista.INI", "[Setup]\r\nDatenverzeichnis=C:\\Vorlage\\MRVDaten\\\r\n");
    writeFile(root_ + "000/MRVDaten/Vorlage.txt", "Vorlage");
    writeFile(root_ + "000/Formulare/Zeugnis.lst", "Formular");
    writeFile(root_ + "000/Update/liesmich.txt", "Update");
    writeFile(root_ + "001/MEROVISTA.INI", "[Setup]\r\nDatenverzeichnis=" + root_ + "001/MRVDaten/\r\n");
    std::filesystem::create_directories(root_ + "001/MRVDaten");
    key_ = makeUpdateKey();
    ASSERT_TRUE(iniWriteString(prog_ + "Installation.ini", "Installation", "XQAdminPasswort", "KKKKKKKKKK"));
    ASSERT_TRUE(iniWriteString(prog_ + "Installation.ini", "Installation", "UpdateSchluessel", key_.publicHex));
    ASSERT_TRUE(iniWriteString(prog_ + "MerovistaStart.ini", "Setup", "IniPfad", root_));
  }
  void TearDown() override {
    platform::DBSERVER::closeAll();
    xqadmin::setUpdaterStart({});
    platform::setTreeCopyHookForTesting({});
    AXITGLOBAL();
    setDefaultFolder("");
  }
  // Runs the tool's start with the folders of this installation.
  int start() {
    xqadmin::APP app;
    return app.START({prog_, base_ + "appdata"});
  }
  // The log-in answered with password.
  static gui::DialogBroker::DialogWork logIn(const std::string& password) {
    return [password](gui::DIALOGWINDOW& d) {
      auto& login = dynamic_cast<xqadmin::DLGPASSWORT&>(d);
      login.SLEPASSWORT().lineEdit()->insert(QString::fromStdString(password));
      login.oDCPSHOK().CLICK();
    };
  }
  // The schools dialog worked by work, then closed with "Schließen" unless work ended it.
  static gui::DialogBroker::DialogWork schools(std::function<void(xqadmin::DLGSCHULEN&)> work) {
    return [work](gui::DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<xqadmin::DLGSCHULEN&>(d);
      if (work) work(dlg);
      if (dlg.isRunning() && !dlg.updateStarted()) dlg.oDCPSHOK().CLICK();
    };
  }
  // Records of the school list: (VERZ, PFAD), deleted ones included when asked.
  std::vector<std::pair<std::string, std::string>> list() {
    std::vector<std::pair<std::string, std::string>> out;
    platform::DBSERVER t(root_ + "MerovistaSchulen.dbf", true, true);
    for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1))
      out.emplace_back(platform::ALLTRIM(t.FIELDGET("VERZ").asString()), platform::ALLTRIM(t.FIELDGET("PFAD").asString()));
    return out;
  }
  // Makes the list with records (VERZ, SCHULE, PFAD).
  void makeList(const std::vector<std::vector<std::string>>& rows) {
    ASSERT_TRUE(platform::DBSERVER::DBCREATE(root_ + "MerovistaSchulen.dbf",
                                             {{"VERZ", 'C', 3, 0}, {"SCHULE", 'C', 50, 0}, {"PFAD", 'C', 100, 0}}));
    platform::DBSERVER t(root_ + "MerovistaSchulen.dbf", false);
    for (const auto& r : rows) {
      ASSERT_TRUE(t.APPEND());
      ASSERT_TRUE(t.FIELDPUT("VERZ", platform::Usual(r[0])));
      ASSERT_TRUE(t.FIELDPUT("SCHULE", platform::Usual(r[1])));
      ASSERT_TRUE(t.FIELDPUT("PFAD", platform::Usual(r[2])));
    }
    ASSERT_TRUE(t.CLOSE());
  }
  // A record made before this start, so that the first start's reminder is the only box before the log-in.
  void makeRecord(const std::string& password) {
    SETGLOBAL(key::CSTAMMVERZ, root_);
    ASSERT_TRUE(xqadmin::writeAdminRecord(xqadmin::GETX(password)));
    AXITGLOBAL();
  }

  TempFolder folder_;
  std::string base_, prog_, root_;
  UpdateKey key_;
};

}  // namespace mv::testing
