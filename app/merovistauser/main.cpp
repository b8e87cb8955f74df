// Entry of the maintenance helper merovistauser: hands over to its APP:START
// (tools/maintenance/maintenance_start.h), which starts for the school "/S:<number>" of the command line.
#include "tools/maintenance/maintenance_start.h"

int main(int argc, char** argv) { return mv::MEROVISTAUSER_START(argc, argv); }
