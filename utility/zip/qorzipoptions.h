// The three option sets of the zip archive object (QORZIPFILE exports one of each as ADDOPTIONS,
// EXTRACTOPTIONS and SFXOPTIONS): adding, extracting, and the header of a self-extracting archive.
//
// Each option is a property: the read gives the stored value, the write applies the rules below
// (each dependent change through the other option's own write, so its rules apply in turn) and stores
// the value. Every logic option is false in a new set.
//  - Adding: MOVE, FRESHEN and UPDATE exclude each other; DISKSPAN := true clears FRESHEN and UPDATE,
//    DISKSPAN := false clears DISKSPANERASE, DISKSPANERASE := true sets DISKSPAN; SEPARATEDIRS := true
//    sets DIRNAMES, DIRNAMES := false clears SEPARATEDIRS. Writing FRESHEN or UPDATE after DISKSPAN
//    leaves DISKSPAN: the add then refuses (message 10303).
//  - Extracting: TEST, FRESHEN and UPDATE exclude each other; OVERWRITE and DIRNAMES only store.
//  - Self-extractor: no rules; CHECKSIZE is true and CAPTION "Self-extracting Archive" in a new set.
#pragma once

#include <cstdint>
#include <string>

namespace mv {

class QORADDOPTIONS {
 public:
  virtual ~QORADDOPTIONS() = default;

  virtual bool DIRNAMES() const { return dirNames_; }
  virtual bool DIRNAMES(bool on);
  virtual bool DISKSPAN() const { return diskSpan_; }
  virtual bool DISKSPAN(bool on);
  virtual bool DISKSPANERASE() const { return diskSpanErase_; }
  virtual bool DISKSPANERASE(bool on);
  virtual bool FORCEDOS() const { return forceDos_; }
  virtual bool FORCEDOS(bool on) { return forceDos_ = on; }
  virtual bool FRESHEN() const { return freshen_; }
  virtual bool FRESHEN(bool on);
  virtual bool MOVE() const { return move_; }
  virtual bool MOVE(bool on);
  virtual bool RECURSEDIRS() const { return recurseDirs_; }
  virtual bool RECURSEDIRS(bool on) { return recurseDirs_ = on; }
  virtual bool SEPARATEDIRS() const { return separateDirs_; }
  virtual bool SEPARATEDIRS(bool on);
  virtual bool SYSTEM() const { return system_; }
  virtual bool SYSTEM(bool on) { return system_ = on; }
  virtual bool UPDATE() const { return update_; }
  virtual bool UPDATE(bool on);
  virtual bool ZIPTIME() const { return zipTime_; }
  virtual bool ZIPTIME(bool on) { return zipTime_ = on; }

 private:
  bool move_ = false;
  bool freshen_ = false;
  bool update_ = false;
  bool diskSpan_ = false;
  bool diskSpanErase_ = false;
  bool dirNames_ = false;
  bool separateDirs_ = false;
  bool recurseDirs_ = false;
  bool zipTime_ = false;
  bool forceDos_ = false;
  bool system_ = false;
};

class QOREXTRACTOPTIONS {
 public:
  virtual ~QOREXTRACTOPTIONS() = default;

  virtual bool DIRNAMES() const { return dirNames_; }
  virtual bool DIRNAMES(bool on) { return dirNames_ = on; }
  virtual bool FRESHEN() const { return freshen_; }
  virtual bool FRESHEN(bool on);
  virtual bool OVERWRITE() const { return overwrite_; }
  virtual bool OVERWRITE(bool on) { return overwrite_ = on; }
  // The name in parentheses keeps it clear of a function-like macro TEST (GoogleTest has one); code
  // that sees such a macro calls it as (options.TEST)().
  virtual bool(TEST)() const { return test_; }
  virtual bool(TEST)(bool on);
  virtual bool UPDATE() const { return update_; }
  virtual bool UPDATE(bool on);

 private:
  bool test_ = false;
  bool freshen_ = false;
  bool update_ = false;
  bool dirNames_ = false;
  bool overwrite_ = false;
};

class QORSFXOPTIONS {
 public:
  virtual ~QORSFXOPTIONS() = default;

  virtual bool ASKCMDLINE() const { return askCmdLine_; }
  virtual bool ASKCMDLINE(bool on) { return askCmdLine_ = on; }
  virtual bool ASKFILES() const { return askFiles_; }
  virtual bool ASKFILES(bool on) { return askFiles_ = on; }
  virtual bool AUTORUN() const { return autoRun_; }
  virtual bool AUTORUN(bool on) { return autoRun_ = on; }
  virtual bool CHECKSIZE() const { return checkSize_; }
  virtual bool CHECKSIZE(bool on) { return checkSize_ = on; }
  virtual bool HIDEOVERWRITEBOX() const { return hideOverwriteBox_; }
  virtual bool HIDEOVERWRITEBOX(bool on) { return hideOverwriteBox_ = on; }
  // Meaningful for 0, 1 and 2; no write checks its value's range.
  virtual uint16_t OVERWRITEMODE() const { return overwriteMode_; }
  virtual uint16_t OVERWRITEMODE(uint16_t mode) { return overwriteMode_ = mode; }
  virtual const std::string& CAPTION() const { return caption_; }
  virtual const std::string& CAPTION(const std::string& text) { return caption_ = text; }
  virtual const std::string& COMMANDLINE() const { return commandLine_; }
  virtual const std::string& COMMANDLINE(const std::string& text) { return commandLine_ = text; }
  virtual const std::string& DEFAULTDIR() const { return defaultDir_; }
  virtual const std::string& DEFAULTDIR(const std::string& text) { return defaultDir_ = text; }

  // The flag byte of the self-extractor's header: 0x01 ASKCMDLINE, 0x02 ASKFILES, 0x04
  // HIDEOVERWRITEBOX, 0x08 OVERWRITEMODE 1, 0x10 OVERWRITEMODE 2, 0x20 CHECKSIZE false, 0x40 AUTORUN.
  uint8_t headerFlags() const;

 private:
  bool askCmdLine_ = false;
  bool askFiles_ = false;
  bool hideOverwriteBox_ = false;
  bool checkSize_ = true;
  bool autoRun_ = false;
  uint16_t overwriteMode_ = 0;
  std::string caption_ = "Self-extracting Archive";
  std::string defaultDir_;
  std::string commandLine_;
};

}  // namespace mv
