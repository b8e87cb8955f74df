// The teacher's print of the wording library (see wording_print.h).
#include "teacheredition/wording_print.h"

#include <QString>

#include "core/common/utilities.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "platform/os/paths.h"
#include "platform/report/rpreport.h"

namespace mv {

// Looks the kind up in kWordingPrintKinds first, so an unknown kind returns before any report is
// opened. Kind 5, for example, filters with "Texte_ID=5" and prints under "GS 1: Bereich
// Verhalten".
void REPORTDRUCKEN(WINSHELL& shell, int kind) {
  namespace report = platform::report;
  const WordingPrintKind* found = nullptr;
  for (const WordingPrintKind& k : kWordingPrintKinds)
    if (k.kind == kind) found = &k;
  if (!found) return;
  const std::string folder = GETROOT(dataFolder()) + "Formulierungen" + platform::kPathSeparator;
  // The heading is a string_view, so its length is passed along instead of relying on a
  // terminating zero.
  const QString heading = QString::fromUtf8(found->heading.data(), static_cast<qsizetype>(found->heading.size()));
  report::RPREPORT rp(&shell, QString::fromStdString(folder + std::string(kWordingReportFile)), QString::fromStdString(folder),
                      {{QStringLiteral("MRVTEXTE"), QString::fromStdString(std::string(wordingTable()))}});
  if (rp.ISVALID()) {
    // Filter and heading variable must be set before PRINTPREVIEW, which runs the report with
    // them.
    rp.FILTEREXPRESSION(QStringLiteral("Texte_ID=") + QString::number(kind));
    rp.SETVARIABLEVALUE(QStringLiteral("cHEADER"), platform::Usual(std::string(found->heading)));
    rp.PRINTPREVIEW(QString::fromUtf8("Formulierungen drucken"), QStringLiteral("FORMUL.PRN"), heading,
                    QString::fromUtf8("Es wird gedruckt..."));
  }
  // Stands outside the validity check so that an invalid report is closed too.
  rp.CLOSE();
}

}  // namespace mv
