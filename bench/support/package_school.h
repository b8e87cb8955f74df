// The school of the teacher-package benchmarks: 1,000 pupils in 40 classes with their texts, the
// edition folder, forms and period table, in a folder of the temporary folder with drive "E" mapped to
// its "Stick"; every box and dialog takes its queued answer (one without is reported).
#pragma once

#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/support/scratch_folder.h"
#include "bench/support/headless_app.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "core/startup/conventions.h"
#include "core/startup/startup.h"
#include "data/all_declarations.h"
#include "datacheck/filecheck.h"
#include "exchange/dlgpweingabe.h"
#include "exchange/registration.h"
#include "exchange/teacher_package.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/drives.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "users/backup_dialogs.h"
#include "users/moving.h"
#include "users/registration.h"

namespace mv::bench {

namespace fs = std::filesystem;
using platform::Usual;
namespace gui = platform::gui;

constexpr int kPupils = 1000;
constexpr int kClasses = 40;

void typeKeys(gui::SINGLELINEEDIT& edit, const std::string& text) {
  for (QChar c : QString::fromStdString(text)) {
    QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit.lineEdit(), &press);
  }
}

class School {
 public:
  // program: the benchmark program's name; texts per pupil of textLength characters each.
  School(const char* program, const char* folder, int textsPerPupil, int textLength) {
    headlessApp(program);
    // Every box and dialog takes its queued answer; one without is reported and ends the run.
    gui::DialogBroker::instance().setTestMode([](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
    conventions_ = applyRuntimeConventions();
    root_ = (scratchFolder(folder) / "001").string() + "/";
    fs::remove_all(root_);
    for (const char* f : {"MRVDaten", "Formulare", "Formulierungen", "Report", "NKK", "Tessaron", "Stick"})
      fs::create_directories(root_ + f);
    SETGLOBAL(key::CINIPFAD, root_);
    SETGLOBAL(key::CPRGPFAD, root_);
    SETGLOBAL(key::CDATPFAD, root_ + "MRVDaten/");
    SETGLOBAL(key::CFORMPFAD, root_ + "Formulare/");
    SETGLOBAL(key::CREPPFAD, root_ + "Report/");
    SETGLOBAL(key::ADMIN, true);
    setDataFolder(root_ + "MRVDaten/");
    FILECHECK();
    registerExchangeCommands();
    registerUsersCommands();
    platform::setDriveRoot('E', root_ + "Stick");
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    for (const char* f : {"GSB.RPT", "Tessaron.chm", "Tessaron.EXE", "Tessaron.pdf", "Tessaron-Version.txt", "VERBAL.RPT",
                          "Hinweis_Formulierungen.rtf", "VERBAL_WRS.RPT", "VERBAL_RS.RPT", "VERBAL_FS.RPT",
                          "VERBAL_GY.RPT", "BitteLesen.txt"})
      std::ofstream(root_ + "Tessaron/" + f) << f;
    for (const char* f : {"Report/MRVTexte.lst", "Formulare/WappenCL3.jpg", "Formulare/Notenliste.lst",
                          "Formulare/Zertifikat_ProjektArbeit_BP2016.crd", "Formulare/Form.crd"})
      std::ofstream(root_ + f) << f;
    {
      DBZEITABSCHNITT_VO t(Usual(root_ + "Zeitabschnitt.dbf"));
      t.APPEND();
      t.ABSCHNITT("2025/26 2. Halbjahr");
      t.AKTIV(true);
      t.CLOSE();
    }
    {
      DBFORMULARE_VO forms(Usual(root_ + "Formulare/Formulare.dbf"));
      forms.APPEND();
      forms.ID_FORM(Usual(int64_t{7}));
      forms.DATEINAME(Usual(std::string("Form.crd")));
      forms.CLOSE();
    }
    {
      DBKLASSEN_VO k(Usual(root_ + "MRVDaten/Klassen.dbf"));
      for (int c = 0; c < kClasses; ++c) {
        k.APPEND();
        k.ID_KLASSE(100 + c);
        k.KLASSE(std::to_string(5 + c % 6) + static_cast<char>('a' + c / 6));
      }
      k.CLOSE();
    }
    {
      DBSCHUELER_VO s(Usual(root_ + "MRVDaten/Schueler.dbf"));
      DBGESAMTVERBAL_VO v(Usual(root_ + "MRVDaten/Verbal.dbf"));
      for (int i = 0; i < kPupils; ++i) {
        const std::string code = std::to_string(100000 + i);
        s.APPEND();
        s.BARCODE(code);
        s.ID_KLASSE(100 + i % kClasses);
        s.ZUNAME_S("Name" + code);
        s.VORNAME_S("Vorname" + code);
        s.ID_FORM(7);
        for (int kind = 1; kind <= textsPerPupil; ++kind) {
          v.APPEND();
          v.BARCODE(code);
          v.ID_FACH(kind);
          v.INHALT("{\\rtf1 " + std::string(static_cast<size_t>(textLength), 'x') + " " + code + "}");
        }
      }
      s.CLOSE();
      v.CLOSE();
    }
    platform::DBSERVER::closeAll();
    // What the table check does not make: the period table's index, the form version, the wordings.
    for (const char* f : {"Zeitabschnitt.cdx", "Formularversion.dbf", "Formulierungen/MRVTexte.dbf", "Formulierungen/MRVTexte.cdx"})
      if (!platform::fileExists(root_ + f)) std::ofstream(root_ + f) << f;
  }
  ~School() {
    gui::DialogBroker::instance().clearTestMode();
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Queues the answers of one package: the confirmation, the password twice, drive E, the closing box.
  static void queueAnswers() {
    auto& broker = gui::DialogBroker::instance();
    broker.queueReply(gui::BOXREPLYYES);
    broker.queueDialog([](gui::DIALOGWINDOW& d) {
      auto& pw = dynamic_cast<DLGPWEINGABE&>(d);
      typeKeys(pw.SLEPWNEU(), "Bench26x");
      typeKeys(pw.SLEPWNEU2(), "Bench26x");
      pw.oDCPSHOK().CLICK();
    });
    broker.queueDialog([](gui::DIALOGWINDOW& d) {
      auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
      chooser.LSTDRIVES().SELECTITEM(chooser.LSTDRIVES().FINDITEM("E:\\"));
      chooser.oDCPSHOK().CLICK();
    });
    broker.queueReply(gui::BOXREPLYOKAY);
  }
  bool packaged() const { return fs::exists(root_ + "Stick/XQ-Export/Tessaron/VERBAL.EX3"); }
  const std::string& root() const { return root_; }

 private:
  std::unique_ptr<platform::ScopedErrorHandler> conventions_;
  std::string root_;
};

}  // namespace mv::bench
