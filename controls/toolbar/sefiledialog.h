// SEFILEDIALOG: the open or save dialog that the administration tool and the maintenance helper pick a
// program or a file with. Created with an owner, an initial file name or pattern ("*.exe": a wildcard
// filters the list instead of filling the name field) and the open switch; the caller sets CAPTION,
// INITIALDIRECTORY, filters and FLAGS, calls SHOW and reads FILENAME.
// - Flags: OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST always; an open dialog adds
//   OFN_FILEMUSTEXIST (only an existing file can be chosen), a save dialog OFN_HIDEREADONLY. An open
//   dialog without OFN_HIDEREADONLY shows "Schreibgeschützt öffnen"; its tick comes back as OFN_READONLY.
// - The save dialog asks before it replaces an existing file.
// - With OFN_ALLOWMULTISELECT an open dialog lets the user choose several files: one file gives a string,
//   several an array of full paths (folder, one separator, name), in the order chosen.
// - Every event of the dialog passes DISPATCH (true consumes it); with OFN_SHOWHELP the dialog has a
//   "Hilfe" button that calls HELP and nothing else.
// - A cancelled or failed dialog gives "" and false. The filter chosen and the flags are read back.
// The dialog is Qt's own through DialogBroker, so tests answer it. While SHOW runs, shownDialog() is
// the dialog being shown; afterwards it is null again (never a dangling reference).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/gui/boxes.h"
#include "platform/gui/events.h"
#include "platform/runtime/usual.h"

class QWidget;

namespace mv {

enum : uint32_t {
  OFN_READONLY = 0x1, OFN_HIDEREADONLY = 0x4, OFN_SHOWHELP = 0x10, OFN_ENABLEHOOK = 0x20,
  OFN_ALLOWMULTISELECT = 0x200, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_EXPLORER = 0x80000,
  OFN_ENABLESIZING = 0x800000,
};

class SEFILEDIALOG : public platform::gui::STANDARDFILEDIALOG {
 public:
  // open: true (or none) the open dialog, false the save dialog.
  SEFILEDIALOG(platform::gui::WINDOW* owner, const QString& initPath = QString(), std::optional<bool> open = std::nullopt);
  ~SEFILEDIALOG() override;

  // Shows the dialog; true when the user chose a file, with FILENAME set.
  bool SHOW() override;
  // The initial file name before SHOW; after it the choice: a string, or an array of strings.
  platform::Usual FILENAME() const;
  uint32_t FLAGS() const { return flags_; }
  void FLAGS(uint32_t flags) { flags_ = flags; }
  void SETSTYLE(uint32_t flags, bool on = true) { flags_ = on ? (flags_ | flags) : (flags_ & ~flags); }
  bool ISOPEN() const { return open_; }
  // The extension added to a typed name without one ("txt" or ".txt").
  const QString& DEFEXT() const { return defaultExtension_; }
  void DEFEXT(const QString& extension) { defaultExtension_ = extension; }
  // The filter shown first, counted from 1 (0: the first); after SHOW the one the user chose.
  int FILTERINDEX() const { return filterIndex_; }
  void FILTERINDEX(int index) { filterIndex_ = index; }

  // Every event of the dialog while it is shown; dialog is its window. True consumes the event.
  virtual bool DISPATCH(platform::gui::DispatchEvent& event, QWidget* dialog);
  // The "Hilfe" button (OFN_SHOWHELP).
  virtual void HELP();

  // The dialog whose SHOW is running; null otherwise.
  static SEFILEDIALOG* shownDialog();
  // Full paths of a multiple selection: the folder without its trailing separator, one separator (the
  // folder's own kind), the name. A drive root "C:\" gives "C:\name", the root "/" gives "/name".
  static platform::Usual selectionResult(const QString& folder, const QStringList& names);

 private:
  bool open_ = true;
  uint32_t flags_ = 0;
  QString defaultExtension_;
  int filterIndex_ = 0;
  platform::Usual result_;
};

}  // namespace mv
