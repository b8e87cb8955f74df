// The update wizard (see dlginetupdate.h).
#include "internet/dlginetupdate.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <filesystem>

#include "core/messages/messages.h"
#include "core/settings/installation.h"
#include "platform/gui/app.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {
namespace {

// Leads the user through fetching an update in three steps, each started by the same button.
// PSHNEXT runs the step that step_ names: the first connects, fetches the description files,
// checks them against a signed manifest and shows the release notes; the second downloads the
// listed files and checks each against that manifest; the third just lets the dialog end. A step
// that returns false closes the wizard. Events are pumped while a step runs, so PSHCANCEL can
// arrive in the middle; it then sets flags that the steps poll, and PSHNEXT does the closing once
// the step has returned.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A blue disc with a white arrow pointing down into a tray: a download.
QPixmap wizardPicture(int size) {
  QPixmap p(size, size);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  // The shapes are laid out on a 32-unit square and scaled: at size 16 the factor is 0.5, so the
  // 30-unit disc becomes 15 pixels wide.
  const double s = size / 32.0;
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(40, 90, 200));
  g.drawEllipse(QRectF(1 * s, 1 * s, 30 * s, 30 * s));
  g.setBrush(Qt::white);
  const QPointF arrow[] = {{13 * s, 6 * s},  {19 * s, 6 * s},  {19 * s, 15 * s}, {24 * s, 15 * s},
                           {16 * s, 23 * s}, {8 * s, 15 * s},  {13 * s, 15 * s}};
  g.drawPolygon(arrow, 7);
  g.drawRect(QRectF(8 * s, 25 * s, 16 * s, 2.5 * s));
  return p;
}

// Nothing is put between the two parts, so the folder must already end with its separator.
std::filesystem::path local(const std::string& folder, const std::string& name) {
  return platform::nativePath(folder + name);
}

// The error_code form of remove does not throw, and the code is dropped: a file that is missing or
// cannot be deleted passes silently.
void eraseFile(const std::string& folder, const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(local(folder, name), ec);
}

constexpr const char* kNotGenuine = "Das Update ist unvollständig oder nicht echt und wurde nicht übernommen.";

}  // namespace

ICOWIZ::ICOWIZ() {
  icon_.addPixmap(wizardPicture(16));
  icon_.addPixmap(wizardPicture(32));
}

DLGINETUPDATE::DLGINETUPDATE(platform::gui::WINDOW* owner) : DLGINETUPDATE_VO(owner) {
  handle("PSHNEXT", &DLGINETUPDATE::PSHNEXT);
  handle("PSHCANCEL", &DLGINETUPDATE::PSHCANCEL);
  // STEP1 hands this key to SignedManifest::load together with the manifest and its signature.
  CUPDATEKEY = installationSettings().updateKey;
  if (auto* line = qobject_cast<QLabel*>(TXTBAR().widget())) {
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
  }
  MLEVERSINFO().READONLY(true);
  band("Willkommen zum Update-Assistenten",
       "Dieser Assistent unterstützt Sie bei der Suche nach neuen Versionen Ihrer Software im Internet. Der "
       "Assistent wird im ersten Schritt eine Internetverbindung herstellen und prüfen ob eine neue Version "
       "Ihrer Software vorliegt. Betätigen Sie jetzt die Schaltfläche START um die Suche zu starten.");
  CUSTITEL().ICONSIZE(QSize(32, 32));
  CUSTITEL().ICON(icon_.icon());
  oDCPSHNEXT().CAPTION("&Start");
  oDCPSHNEXT().SHOW();
  showProgress(false);
  MLEVERSINFO().HIDE();
}

DLGINETUPDATE::~DLGINETUPDATE() { release(); }

void DLGINETUPDATE::band(const char* caption, const std::string& text) {
  CUSTITEL().MYCAPTION(QString::fromUtf8(caption));
  CUSTITEL().CTEXT(q(text));
}

// Switches the five progress controls and totalShown_ together, so BYTECOUNTER moves the total bar
// just while it is on show.
void DLGINETUPDATE::showProgress(bool on) {
  for (platform::gui::CONTROL* c : std::initializer_list<platform::gui::CONTROL*>{
           &PGBPROGRESS(), &PGBTOTAL(), &TXTPROGRESS(), &TXTTOTAL(), &TXTSTATE()}) {
    if (on) c->SHOW();
    else c->HIDE();
  }
  totalShown_ = on;
}

// Can be called repeatedly: after PSHCANCEL has released the client, the destructor's call finds
// http_ empty and closes nothing twice.
void DLGINETUPDATE::release() {
  if (http_) http_->CLOSEREMOTE();
  http_.reset();
  connected_ = false;
}

// Pumping events here lets a button press be handled in the middle of a step. Code after a call
// must therefore expect cancel_ or closing_ to have changed.
void DLGINETUPDATE::ADDPROTOKOLL(const std::string& line) {
  protocol_.push_back(line);
  TXTSTEP().CAPTION(q(line));
  platform::gui::APP::pumpPendingEvents();
}

// Adds the bytes to the sum and shows it as a percentage: 300 of 1200 bytes gives 30000 / 1200 =
// 25. A total of zero is skipped to avoid the division, and the limit keeps the value within int
// before the cast.
void DLGINETUPDATE::BYTECOUNTER(uint64_t bytes) {
  byteTotal_ += bytes;
  if (totalShown_ && info_.TOTALFILESIZE > 0)
    PGBTOTAL().POSITION(static_cast<int>(std::min<uint64_t>(byteTotal_ * 100 / info_.TOTALFILESIZE, INT32_MAX)));
}

void DLGINETUPDATE::PSHNEXT() {
  // A second press, delivered by the event pump while a step runs, must not start another step.
  if (stepRunning_) return;
  stepRunning_ = true;
  const bool ok = step_ == 1 ? STEP1() : step_ == 2 ? STEP2() : STEP3();
  stepRunning_ = false;
  if (closing_) {  // cancelled while the step ran: now nothing uses client or dialog any more
    PSHCANCEL();
    return;
  }
  if (!ok) {
    PSHCANCEL();
    return;
  }
  // Moves on only after success. Steps 1 and 2 leave the dialog open for the next press; after
  // step 3 the counter reaches 4 and the dialog ends with 1, whereas a cancel or failure ends it
  // with 0.
  if (++step_ > 3) ENDDIALOG(1);
}

// What a cancel does depends on the moment. During a file transfer of STEP2 the user is asked, and
// a yes just sets cancel_; STEP2 sees it when GETFILE returns. Elsewhere in a running step the
// closing is put off. With no step running, the client is released and the dialog ends, which is
// also how PSHNEXT closes after a failed step.
void DLGINETUPDATE::PSHCANCEL() {
  if (transferRunning_) {
    if (ASKCHOICE("Möchten Sie die Übertragung der Dateien jetzt wirklich abbrechen ?", "Frage")) cancel_ = true;
    return;
  }
  if (stepRunning_) {
    // Step 1 is running: its transfer stops at the next block, and the step returns before the
    // connection and the dialog go.
    closing_ = true;
    cancel_ = true;
    return;
  }
  release();
  ENDDIALOG(0);
}

// A cancelled download keeps nothing it wrote: the description files, the manifest and every listed
// file go, so no set waits for the next start.
void DLGINETUPDATE::discardDownload() {
  for (const char* name : {"version.inf", "filelist.inf"}) eraseFile(CUPDATEPATH, name);
  for (std::string_view name : {net::kManifestName, net::kSignatureName}) eraseFile(CUPDATEPATH, std::string(name));
  // The names come from the downloaded list, so one that is not a plain name is left out instead
  // of being joined to the folder path.
  for (const auto& [name, size] : info_.FILES())
    if (net::isPlainRemoteName(name)) eraseFile(CUPDATEPATH, name);
}

// Deletes a file that failed its check and says so.
bool DLGINETUPDATE::refuse(const std::string& name) {
  eraseFile(CUPDATEPATH, name);
  ADDPROTOKOLL("Datei " + name + " ist beschädigt oder nicht echt.");
  SHOWATTENTION(kNotGenuine, "Fehler");
  return false;
}

bool DLGINETUPDATE::STEP1() {
  const auto address = net::splitRemoteAddress(CURL);
  band("Übertragung der Versionsinformationen",
       "Der Assistent sucht gerade nach einer neuen Version. Bitte warten Sie bis diese Suche abgeschlossen ist.");
  CUSTITEL().REFRESH();
  oDCPSHNEXT().DISABLE();
  if (!http_) http_ = std::make_unique<MYHTTP>("Internetupdate", PGBPROGRESS(), *this, CPRGPFAD);
  if (!connected_) {
    if (!address || !http_->CONNECTREMOTE(address->server)) {
      ADDPROTOKOLL("Verbindung konnte nicht hergestellt werden");
      // The user chose the update: the wizard says why it closes.
      if (!stopped())
        SHOWATTENTION("Die Verbindung zum Update-Server " + (address ? address->server : CURL) +
                          " konnte nicht hergestellt werden.\r\n\r\nEventuell im SETUP die Proxy-Einstell "
                          "überprüfen!\r\nInternet-Zugang überprüfen!",
                      "Fehler");
      return false;
    }
    ADDPROTOKOLL("Verbindung hergestellt");
    connected_ = true;
  }
  if (stopped()) return false;
  // Any copy from an earlier run goes first, so the existence check further down cannot be met by
  // an old file.
  eraseFile(CUPDATEPATH, "version.inf");
  http_->SETCURDIR(address->folder);
  ADDPROTOKOLL("Aktuelles Verzeichnis ist " + http_->GETCURDIR());
  ADDPROTOKOLL("Versionsinformationen werden gelesen");
  if (stopped()) return false;
  if (!http_->GETFILE("version.inf", CUPDATEPATH + "version.inf")) {
    ADDPROTOKOLL("Versionsinformationen konnten nicht gelesen werden");
    return false;
  }
  ADDPROTOKOLL("Versionsinformationen gelesen");
  if (stopped()) return false;
  if (!platform::fileExists(CUPDATEPATH + "version.inf")) {
    SHOWATTENTION("Versionsinformationen konnten nicht gelesen werden!\r\n\r\nEventuell im SETUP die Proxy-Einstell "
                  "überprüfen!\r\nInternet-Zugang überprüfen!",
                  "Fehler");
    return false;
  }
  ADDPROTOKOLL("Lesen der Liste der zu übertragenden Dateien");
  if (!http_->GETFILE("filelist.inf", CUPDATEPATH + "filelist.inf")) {
    ADDPROTOKOLL("Dateiliste konnte nicht gelesen werden");
    return false;
  }
  ADDPROTOKOLL("Dateiliste gelesen");
  if (stopped()) return false;
  if (platform::fileExists(CUPDATEPATH + "filelist.inf")) {
    // The signed manifest vouches for both description files before anything is read from them.
    for (std::string_view name : {net::kManifestName, net::kSignatureName})
      http_->GETFILE(name, CUPDATEPATH + std::string(name));
    if (stopped()) return false;
    manifest_ = net::SignedManifest::load(local(CUPDATEPATH, std::string(net::kManifestName)),
                                          local(CUPDATEPATH, std::string(net::kSignatureName)), CUPDATEKEY);
    if (!manifest_) {
      // These three go here and refuse deletes the manifest, so none of the four description files
      // is left behind.
      eraseFile(CUPDATEPATH, std::string(net::kSignatureName));
      eraseFile(CUPDATEPATH, "version.inf");
      eraseFile(CUPDATEPATH, "filelist.inf");
      return refuse(std::string(net::kManifestName));
    }
    for (const char* name : {"version.inf", "filelist.inf"}) {
      if (!manifest_->matches(name, local(CUPDATEPATH, name))) return refuse(name);
    }
  }
  if (!info_.READFILELIST(CUPDATEPATH + "filelist.inf")) return false;
  if (!info_.READUPDATEINFO(CUPDATEPATH + "version.inf")) {
    SHOWATTENTION("Es konnte kein Update gefunden werden.\r\n\r\nEventuell im SETUP Einstellung zu LUMO-PC "
                  "überprüfen!\r\nInternet-Zugang überprüfen!",
                  "Fehler");
    return false;
  }
  // The installed version is tested before the notes are shown and the button is enabled, so STEP2
  // cannot be started for an update that does not fit.
  if (!info_.CHECKVERSION(CVERSION)) {
    SHOWINFO("Die bei Ihnen installierte Version " + CVERSION +
                 " kann mit dem vorliegenden Update nicht aktualisiert werden.\r\nEntweder ist Ihre Version bereits "
                 "aktuell oder das Update erfordert eine höhere Version der Software.\r\n\r\nDas Update trägt die "
                 "Versionsnummer " +
                 info_.AKTVERSION + " und erfordert mind. eine Version " + info_.NEEDVERSION,
             "Hinweis");
    return false;
  }
  QString notes = q(info_.VERSIONREADME);
  notes.replace("\r\n", "\n");
  MLEVERSINFO().TEXTVALUE(notes);
  MLEVERSINFO().SHOW();
  band("Informationen zur neuen Version",
       "Der Assistent hat die Version " + info_.AKTVERSION + " gefunden und kann die bei Ihnen derzeit installierte "
       "Version " + CVERSION + " auf diese neue Version aktualisieren. Das Update umfasst " +
           std::to_string(info_.FILECOUNT) + " Dateien mit einer Gesamtgröße von ca. " +
           std::to_string(info_.TOTALFILESIZE / 1024) +
           " kByte. Wenn Sie jetzt mit dem Download des Updates beginnen möchten, betätigen Sie bitte die "
           "Schaltfläche WEITER.");
  CUSTITEL().REFRESH();
  oDCPSHNEXT().CAPTION("&Weiter");
  oDCPSHNEXT().ENABLE();
  oDCPSHNEXT().SHOW();
  return true;
}

// Downloads the files in list order and stops at the first one that fails. Success needs all of
// them transferred, CHECKFILES passed and no cancel pending at the end.
bool DLGINETUPDATE::STEP2() {
  MLEVERSINFO().HIDE();
  oDCPSHNEXT().DISABLE();
  band("Übertragung von Dateien",
       "Bitte warten Sie, während der Assistent die Dateien für das Update auf Ihren Rechner übeträgt. Sie können "
       "diesen Vorgang jederzeit abbrechen indem Sie die Schaltfläche ABBRECHEN betätigen. Das Update wird dann "
       "nicht fortgesetzt.");
  CUSTITEL().REFRESH();
  transferRunning_ = false;
  // Both bars run from 0 to 100 because BYTECOUNTER reports a percentage.
  for (platform::gui::PROGRESSBAR* bar : {&PGBPROGRESS(), &PGBTOTAL()}) {
    bar->RANGE(0, 100);
    bar->POSITION(0);
  }
  showProgress(true);
  // Drops whatever was counted during STEP1, so the total covers the listed files alone.
  byteTotal_ = 0;
  const auto& files = info_.FILES();
  const size_t n = files.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string& name = files[i].first;
    const uint64_t size = net::sizeValue(files[i].second);
    ADDPROTOKOLL("Datei " + name + " wird übertragen");
    counter_.push_back("Übertrage Datei " + std::to_string(i + 1) + " von " + std::to_string(n));
    TXTSTATE().CAPTION(q(counter_.back()));
    // Set just around GETFILE, so that PSHCANCEL asks its question only while a file is on its
    // way.
    transferRunning_ = true;
    // The size argument is capped at 32 bits: 5000000000 is passed as 4294967295. The check in the
    // callback still compares the full 64-bit size, and it fails when no manifest is loaded.
    const bool reported = http_->GETFILE(
        name, CUPDATEPATH + name, false, static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX)),
        [this, &name, size](const std::filesystem::path& part) {
          return manifest_ && manifest_->matches(name, part, size);
        });
    transferRunning_ = false;
    // Tested before the download status, so a cancelled transfer is not reported as a damaged
    // file. Files already finished are deleted too.
    if (reported && cancel_) {
      ADDPROTOKOLL("Transfer wurde abgebrochen.");
      discardDownload();
      return false;
    }
    const net::DownloadStatus status = http_->lastResult().status;
    if (!reported || status != net::DownloadStatus::Done) {
      // A file turned down by the check gets the protocol line of refuse; other failures are
      // logged as unreadable.
      if (reported && status == net::DownloadStatus::Rejected) return refuse(name);
      eraseFile(CUPDATEPATH, name);
      ADDPROTOKOLL("Datei " + name + " konnte nicht gelesen werden");
      SHOWATTENTION(kNotGenuine, "Fehler");
      return false;
    }
    ADDPROTOKOLL("Datei " + name + " gelesen");
  }
  // Every listed file lies there with its size before the packages go.
  if (!info_.CHECKFILES(CUPDATEPATH)) {
    SHOWATTENTION(kNotGenuine, "Fehler");
    return false;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(platform::nativePath(CUPDATEPATH), ec)) {
    // Looks at regular files directly in the update folder, and the upper-casing makes ".pck" and
    // ".Pck" count as well.
    if (entry.is_regular_file(ec) && platform::UPPER(entry.path().extension().string()) == ".PCK")
      std::filesystem::remove(entry.path(), ec);
  }
  showProgress(false);
  MLEVERSINFO().HIDE();
  TXTSTEP().HIDE();
  // Catches a cancel that came after the last GETFILE, for instance while ADDPROTOKOLL pumped
  // events.
  if (cancel_) {
    discardDownload();
    band("Übertragung abgebrochen", "Die Übertragung der für das Update erforderlichen Dateien wurde abgebrochen.");
    return false;
  }
  band("Übertragung abgeschlossen",
       "Die Übertragung der für das Update erforderlichen Dateien konnte erfolgreich abgeschlossen werden. Um das "
       "Update zu installieren beenden Sie jetzt bitte Ihre Anwendung und starten Sie diese dann neu. Das Update "
       "wird dann automatisch installiert.");
  // With the download complete, the way on is the button now labelled "Beenden", which runs STEP3.
  oDCPSHCANCEL().DISABLE();
  CUSTITEL().REFRESH();
  oDCPSHNEXT().CAPTION("&Beenden");
  oDCPSHNEXT().ENABLE();
  oDCPSHNEXT().SHOW();
  return true;
}

// Has no work of its own; returning true lets PSHNEXT count past 3 and end the dialog with 1.
bool DLGINETUPDATE::STEP3() { return true; }

}  // namespace mv
