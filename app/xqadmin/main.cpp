// Entry of the administration tool xqadmin. With "--demo <folder>" it first lays out the demo
// installation in that folder (when missing, the same one the program merovista lays out), points
// itself at it ("MerovistaStart.ini" beside the executable) and gives "Installation.ini" beside it the
// demo's settings, the start password "XQAdminPasswort" among them, as scripts/run.sh --xqadmin does.
#include <string>
#include <vector>

#include "app/merovista/demo_school.h"
#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/settings/inifiles.h"
#include "core/startup/demo_installation.h"
#include "datacheck/delivered_files.h"
#include "tools/admin/admin_app.h"

namespace {

// The demo's start password of the administration tool: what the delivered installation gives.
constexpr const char* kDemoStartPassword = "KKKKKKKKKK";

mv::platform::Status layOutDemo(const std::string& demo) {
  mv::platform::Status s = mv::layOutDemoInstallation(demo, mv::furnishDemoSchool, [](const std::string& templ) {
    return mv::layDeliveredFiles(mv::deliveredFolderOfProgram(), templ);
  });
  const std::string program = mv::SYSINFO_GETEXEPATH();
  if (s) s = mv::pointProgramAt(program, demo);
  if (s) s = mv::writeDemoInstallationSettings(program);
  const std::string settings = mv::CHECKPATH(program) + std::string(mv::kInstallationIni);
  // The start password that the first start moved out (its hash in its place) does not come back.
  if (s && !mv::iniHasKey(settings, "Installation", "XQAdminPasswort") &&
      !mv::iniHasKey(settings, "Installation", "XQAdminPasswortHash"))
    s = mv::iniWriteString(settings, "Installation", "XQAdminPasswort", kDemoStartPassword);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  const std::string demo = mv::takeDemoFolder(argc, argv, args);
  if (!demo.empty()) {
    mv::setProgramPath(argv[0]);
    const mv::platform::Status s = layOutDemo(demo);
    if (!s) return mv::demoNotLaidOut(demo, s);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  return mv::xqadmin::START(count, args.data());
}
