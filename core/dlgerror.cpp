// The error dialog's way to the user. Until the window library's dialog broker is linked here, the
// error text goes to standard error and the answer is 0 (closed), which the handler treats as abort.
#include <cstdio>

#include "core/errorhandler.h"

namespace mv {

int showErrorDialog(const ErrorDialogRequest& request) {
  std::fprintf(stderr, "%s\n%s\n", request.caption.c_str(), request.text.c_str());
  for (const std::string& row : request.callStack) std::fprintf(stderr, "  %s\n", row.c_str());
  return 0;
}

}  // namespace mv
