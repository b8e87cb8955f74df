// The archive object's volumes: the one seam through which the directory reader, the add and the
// extraction reach the media of a multi-volume archive. Here an archive is one volume that is always
// present; the multi-volume code replaces these four methods.
#include "utility/zip/qorzipfile.h"

namespace mv {

bool QORZIPFILE::_ISDISKPRESENT() {
  volumeLabel_.clear();
  volumeSerial_ = 0;
  diskSize_ = 0;
  diskFree_ = 0;
  return true;
}

QORZIPFILE& QORZIPFILE::_GETNEWDISK(int32_t volume) {
  currentDisk_ = volume;
  // Only the volume that is open exists.
  QORZIPFILEERROR(this, kZipFileNotFound, true, "__GETNEWDISK").RAISE();
  return *this;
}

int32_t QORZIPFILE::_READSPAN(const std::string&, std::string& target) {
  target.clear();
  _SHOWZIPMESSAGE(kZipSpanError, "\nMehrteilige Archive werden noch nicht unterstützt.");
  return -9;
}

int32_t QORZIPFILE::_WRITESPAN(const std::string&, const std::string&) {
  _SHOWZIPMESSAGE(kZipSpanError, "\nMehrteilige Archive werden noch nicht unterstützt.");
  return -9;
}

}  // namespace mv
