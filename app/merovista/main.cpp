// Entry of the program merovista (and of the teacher edition, the same program started as
// "tessaron"). Registers the subsystems and hands over to START. With "--demo <folder>" it first lays
// out the demo installation in that folder (when missing), with the demo school's tables and sample
// pupils, points the program at it and gives it the demo's passwords and key in "Installation.ini"
// beside the program, as scripts/run.sh does. The teacher edition started so lays out its own demo
// folder instead (teacher_demo.h), with its "Installation.ini", and works in it as its current folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/merovista/demo_school.h"
#include "app/merovista/registration.h"
#include "app/merovista/teacher_demo.h"
#include "core/startup/commandline.h"
#include "core/startup/demo_installation.h"
#include "core/common/fileutils.h"
#include "core/startup/myapp.h"
#include "datacheck/delivered_files.h"

namespace {

// Without TZ the C library reads the time-zone file again at every local-time conversion (libzip makes
// one per entry when it opens an archive); naming the system's zone file once keeps the same zone and
// reads it once. Qt takes ":/etc/localtime" for the system zone as well.
void settleTimeZone() {
  if (std::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 0);
}

}  // namespace

int main(int argc, char** argv) {
  settleTimeZone();
  std::vector<char*> args;
  const std::string demo = mv::takeDemoFolder(argc, argv, args);
  if (!demo.empty()) {
    mv::setProgramPath(argv[0]);
    mv::platform::Status s;
    if (mv::parseCommandLine(argv[0], {}).tessaron) {
      s = mv::layOutTeacherDemo(demo);
      if (s) s = mv::writeDemoInstallationSettings(demo);
      std::error_code ec;
      if (s) std::filesystem::current_path(demo, ec);
      if (ec) s = mv::platform::Status::error("Der Ordner kann nicht geöffnet werden.", ec.value());
    } else {
      s = mv::layOutDemoInstallation(demo, mv::furnishDemoSchool, [](const std::string& templ) {
        return mv::layDeliveredFiles(mv::deliveredFolderOfProgram(), templ);
      });
      if (s) s = mv::pointProgramAt(mv::SYSINFO_GETEXEPATH(), demo);
      if (s) s = mv::writeDemoInstallationSettings(mv::SYSINFO_GETEXEPATH());
    }
    if (!s) return mv::demoNotLaidOut(demo, s);
  }
  mv::registerSubsystems();
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  return mv::START(count, args.data());
}
