// A bare Qt dialog of the login's size and controls (two fields, two buttons), started the way the
// program is: the measure of what a start to a first window costs on this machine at the least. It
// writes "window <ms> QDialog" to stderr when the dialog is shown (the program's start-up trace line)
// and ends at once.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {
const auto gLoaded = std::chrono::steady_clock::now();
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Passwort-Eingabe"));
  auto* form = new QFormLayout(&dialog);
  form->addRow(QStringLiteral("Benutzer"), new QLineEdit(&dialog));
  auto* password = new QLineEdit(&dialog);
  password->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Passwort"), password);
  form->addRow(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog));
  QTimer::singleShot(0, &dialog, [&dialog] {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gLoaded).count();
    std::fprintf(stderr, "window %.1f QDialog \"%s\"\n", ms, dialog.windowTitle().toUtf8().constData());
    std::fflush(stderr);
    dialog.reject();
  });
  dialog.exec();
  return 0;
}
