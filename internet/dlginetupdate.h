// DLGINETUPDATE: the update wizard. In three steps it connects to the update server, fetches and reads
// the update's description files and shows what the new version brings (step 1), downloads every
// listed file into the local update folder with a bar for the current file and one for all files
// (step 2), and ends (step 3). It installs nothing: the next start installs a genuine, complete set.
//
// What it guarantees beyond the steps' protocol:
//  - Step 1 fetches the signed manifest "Update.sha256" with "Update.sha256.sig" after "filelist.inf"
//    and checks "version.inf" and "filelist.inf" against it under CUPDATEKEY; step 2 checks each file's
//    size and SHA-256 before it takes its name. A file that fails is deleted and logged "Datei <name> ist
//    beschädigt oder nicht echt.", the box "Fehler" says "Das Update ist unvollständig oder nicht echt und
//    wurde nicht übernommen." and the step fails. A listed file that does not arrive whole fails step 2
//    the same way, so the end page means a complete set.
//  - Cancel during a transfer (the button, Escape or the close box) asks first and, on Yes, stops after
//    the current block and removes everything the download wrote (description files, manifest, the
//    files completed before), so no installable set remains; cancel while step 1 runs stops its
//    transfer, and the connection and the dialog are let go only after the step has returned.
//  - No connection to the update server closes the wizard after the box "Fehler" naming the server.
//  - Local paths are absolute; the current directory is never changed.
#pragma once

#include <QIcon>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internet/dlginetupdate_vo.h"
#include "internet/myhttp.h"
#include "internet/updateinfo.h"
#include "platform/net/update_set.h"

namespace mv {

// The wizard's icon, our own picture at 16 × 16 and 32 × 32 pixels.
class ICOWIZ {
 public:
  ICOWIZ();
  const QIcon& icon() const { return icon_; }

 private:
  QIcon icon_;
};

class DLGINETUPDATE : public DLGINETUPDATE_VO, public ProtocolOwner, public DownloadOwner {
 public:
  explicit DLGINETUPDATE(platform::gui::WINDOW* owner);
  ~DLGINETUPDATE() override;

  // Set by the opener before SHOW.
  std::string CURL;         // full address of the update folder: base address + "/updates/merovista9/"
  std::string CUPDATEPATH;  // local update folder, with trailing separator
  std::string CVERSION;     // installed version
  std::string CPRGPFAD;     // folder of "LUMO_PC.ini", with trailing separator
  std::string CUPDATEKEY;   // public key of the manifests (UpdateSchluessel of the installation)

  void PSHNEXT();
  void PSHCANCEL();
  bool STEP1();
  bool STEP2();
  bool STEP3();
  void ADDPROTOKOLL(const std::string& line) override;
  void BYTECOUNTER(uint64_t bytes) override;
  bool CANCEL() const override { return cancel_; }

  // For tests: every protocol line so far, the counter lines of step 2, the step next to run.
  const std::vector<std::string>& protocol() const { return protocol_; }
  const std::vector<std::string>& counterLines() const { return counter_; }
  int step() const { return step_; }
  uint64_t byteTotal() const { return byteTotal_; }
  const UPDATEINFO& info() const { return info_; }

 private:
  void showProgress(bool on);
  void band(const char* caption, const std::string& text);
  bool refuse(const std::string& name);
  void discardDownload();
  bool stopped() const { return closing_; }
  void release();

  UPDATEINFO info_{this};
  ICOWIZ icon_;
  bool cancel_ = false;
  bool connected_ = false;
  bool transferRunning_ = false;
  bool stepRunning_ = false;
  bool closing_ = false;
  bool totalShown_ = false;
  std::unique_ptr<MYHTTP> http_;
  int step_ = 1;
  uint64_t byteTotal_ = 0;
  std::optional<net::SignedManifest> manifest_;
  std::vector<std::string> protocol_;
  std::vector<std::string> counter_;
};

}  // namespace mv
