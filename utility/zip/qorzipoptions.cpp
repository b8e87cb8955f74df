// The zip option sets (see qorzipoptions.h).
#include "utility/zip/qorzipoptions.h"

namespace mv {

// Keeps options that depend on each other consistent: a write first changes the options it
// affects, then stores its own value. The writes call one another, but each chain ends:
// DISKSPANERASE(true) calls DISKSPAN(true), which calls FRESHEN(false) and UPDATE(false), and
// these call nothing. The self-extractor's options are only read here, to be packed into one byte.
bool QORADDOPTIONS::MOVE(bool on) {
  if (on) {
    FRESHEN(false);
    UPDATE(false);
  }
  return move_ = on;
}

bool QORADDOPTIONS::FRESHEN(bool on) {
  if (on) {
    MOVE(false);
    UPDATE(false);
  }
  return freshen_ = on;
}

bool QORADDOPTIONS::UPDATE(bool on) {
  if (on) {
    MOVE(false);
    FRESHEN(false);
  }
  return update_ = on;
}

bool QORADDOPTIONS::DISKSPAN(bool on) {
  if (on) {
    FRESHEN(false);
    UPDATE(false);
  } else {
    DISKSPANERASE(false);
  }
  return diskSpan_ = on;
}

bool QORADDOPTIONS::DISKSPANERASE(bool on) {
  if (on) DISKSPAN(true);
  return diskSpanErase_ = on;
}

bool QORADDOPTIONS::DIRNAMES(bool on) {
  if (!on) SEPARATEDIRS(false);
  return dirNames_ = on;
}

bool QORADDOPTIONS::SEPARATEDIRS(bool on) {
  if (on) DIRNAMES(true);
  return separateDirs_ = on;
}

bool QOREXTRACTOPTIONS::UPDATE(bool on) {
  if (on) {
    FRESHEN(false);
    TEST(false);
  }
  return update_ = on;
}

bool QOREXTRACTOPTIONS::FRESHEN(bool on) {
  if (on) {
    UPDATE(false);
    TEST(false);
  }
  return freshen_ = on;
}

bool(QOREXTRACTOPTIONS::TEST)(bool on) {
  if (on) {
    FRESHEN(false);
    UPDATE(false);
  }
  return test_ = on;
}

uint8_t QORSFXOPTIONS::headerFlags() const {
  uint8_t flags = 0;
  if (ASKCMDLINE()) flags |= 0x01;
  if (ASKFILES()) flags |= 0x02;
  if (HIDEOVERWRITEBOX()) flags |= 0x04;
  // Mode 0 and modes above 2 set neither overwrite bit.
  if (OVERWRITEMODE() == 1) flags |= 0x08;
  if (OVERWRITEMODE() == 2) flags |= 0x10;
  // This bit is inverted, so a new set, where CHECKSIZE is true, gives 0 for the whole byte.
  if (!CHECKSIZE()) flags |= 0x20;
  if (AUTORUN()) flags |= 0x40;
  return flags;
}

}  // namespace mv
