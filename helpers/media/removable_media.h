// The removable-media save: DISKETTE copies lists of data files to the root of drive A:, DISKUSB into
// the export folder "\XQ-Export\<export name>" of any drive, DISKUSB_PRG the teacher-input edition's
// program files and forms into "\Tessaron" and "\Tessaron\Formulare" of a drive. A caller makes one
// object per medium, reads MYDISKETTE_OK, may call PLATZ and read MYPLATZ_OK, calls SPEICHERN (or
// SPEICHERNNKK) and words its own message from MYERFOLG; the import check calls VORHANDEN and reads
// MYDATEIENDA.
//
// Guarantees:
//  - The source folders are those of the settings store, reached through the core's services
//    (helpers/core_services.h): CDATPFAD (the period's data folder), GETROOT(CDATPFAD) + "NKK\" and
//    + "Formulare\", CPRGPFAD + "Tessaron\". On Linux a drive letter is a folder mapped to it
//    (platform/os/paths.h).
//  - MYERFOLG is true only when every listed file was copied: an empty list, one failed copy, or a
//    declined overwrite question (which leaves that file and all later ones uncopied) makes it false.
//  - A list entry must be a bare file name: one with a separator, or "." or "..", is never joined to a
//    folder; it counts as a failed copy, as a missing file for VORHANDEN and as 0 bytes for PLATZ. An
//    export name that is no bare name (or an empty drive letter) makes no folder and copies nothing.
//  - Nothing is raised. The only boxes are the overwrite question of DISKETTE:SPEICHERN ("Warnung"),
//    the information of DISKUSB_PRG:SPEICHERN before it makes a folder ("Info"), and the medium check
//    of DISKETTE's constructor (the core's DISK_OK); DISKUSB's constructor shows nothing.
//  - Free space is compared as 64-bit numbers (LAUFWERKFREI), so media above 4 GB are measured in full;
//    a listed file that is missing counts 0 bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// True for a name that may be joined to a folder: not empty, no "\" or "/", not "." or "..".
bool isBareFileName(std::string_view name);

// The free-space query of PLATZ (LAUFWERKFREI unless a test replaces it). Returns the previous one.
using FreeSpaceQuery = std::function<uint64_t(std::string_view root)>;
FreeSpaceQuery setFreeSpaceQueryForTesting(FreeSpaceQuery query);

// The four result flags, all false until their method has run.
class RemovableMedium {
 public:
  bool MYDISKETTE_OK() const { return mediumOk_; }
  bool MYPLATZ_OK() const { return roomOk_; }
  bool MYERFOLG() const { return success_; }
  bool MYDATEIENDA() const { return filesThere_; }

 protected:
  RemovableMedium() = default;
  ~RemovableMedium() = default;
  // MYPLATZ_OK := the drive's free space is at least the summed sizes of the files in folder.
  void testRoom(std::string_view driveRoot, const std::string& folder, const std::vector<std::string>& files);
  // MYDATEIENDA := every file exists as folder + name; stops at the first missing one.
  void testPresence(const std::string& folder, const std::vector<std::string>& files);

  bool mediumOk_ = false;
  bool roomOk_ = false;
  bool success_ = false;
  bool filesThere_ = false;
};

class DISKETTE : public RemovableMedium {
 public:
  // INIT: drive "A:"; MYDISKETTE_OK := DISK_OK("A:", mode) with its prompts ("write" also tests that
  // the medium can be written).
  explicit DISKETTE(std::string_view mode);

  const std::string& drive() const { return drive_; }
  // Room for the files of the period's data folder on drive A:.
  DISKETTE& PLATZ(const std::vector<std::string>& files);
  // Every file in the root of drive A:.
  DISKETTE& VORHANDEN(const std::vector<std::string>& files);
  // Copies each file of the period's data folder to the root of A:. A file already there is replaced
  // only after "Yes" to the question, which then holds for all later files; "No" stops the save.
  DISKETTE& SPEICHERN(const std::vector<std::string>& files);

 private:
  std::string drive_ = "A:";
};

class DISKUSB : public RemovableMedium {
 public:
  // INIT: the mode is accepted and not used; the drive letter is the first character of the trimmed
  // text. MYDISKETTE_OK := the silent write probe (DRIVEISWRITABLE) of the drive.
  DISKUSB(std::string_view mode, std::string_view driveLetter, std::string_view exportName);
  virtual ~DISKUSB() = default;

  const std::string& driveLetter() const { return letter_; }
  const std::string& exportName() const { return exportName_; }
  // Room for the files of the period's data folder on the drive.
  DISKUSB& PLATZ(const std::vector<std::string>& files);
  // Every file in the export folder.
  DISKUSB& VORHANDEN(const std::vector<std::string>& files);
  // Makes "\XQ-Export" and "\XQ-Export\<export name>" (one level each) when missing and copies each
  // file of the period's data folder into it, replacing existing files without asking.
  virtual DISKUSB& SPEICHERN(const std::vector<std::string>& files);
  // The same from the grade-index-card folder GETROOT(CDATPFAD) + "NKK\".
  DISKUSB& SPEICHERNNKK(const std::vector<std::string>& files);

 protected:
  // letter + ":" (empty without a letter).
  std::string driveText() const;
  // Copies each listed file from source into target with copy; sets MYERFOLG.
  void copyList(const std::string& source, const std::string& target, const std::vector<std::string>& files,
                const std::function<bool(const std::string&, const std::string&)>& copy);

 private:
  std::string exportFolder() const;
  void saveFrom(const std::string& source, const std::vector<std::string>& files);

  std::string letter_;
  std::string exportName_;
};

class DISKUSB_PRG : public DISKUSB {
 public:
  using DISKUSB::DISKUSB;
  // By export name (compared exactly, case included): "Tessaron" copies the files of CPRGPFAD +
  // "Tessaron\" into "\Tessaron", "TessaronFormulare" those of GETROOT(CDATPFAD) + "Formulare\" into
  // "\Tessaron\Formulare"; a missing target folder is announced ("Info") and made. Existing files are
  // replaced without asking. Any other export name copies nothing.
  DISKUSB_PRG& SPEICHERN(const std::vector<std::string>& files) override;
};

}  // namespace mv
