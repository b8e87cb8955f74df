// The spell checker's one place for message boxes and modal dialogs.
#include "spellcheck/dialogs/spell_boxes.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QString>

#include "spellcheck/engine/message_seam.h"

namespace mv::spellcheck {

namespace {

thread_local BoxHost t_host;
thread_local SpellBoxScript* t_script = nullptr;

QString qt(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

BoxHost SetBoxHost(BoxHost host) {
  BoxHost old = std::move(t_host);
  t_host = std::move(host);
  return old;
}

void ShowSpellMessage(const std::u16string& text, const std::u16string& title) {
  // The host's hook comes before the script, so a box it takes is neither recorded nor counted in
  // t_script.
  if (t_host && t_host(text, title)) return;
  if (t_script) {
    t_script->shown.push_back({text, title});
    // The answer's value is not read here; popping it keeps the queue in step with the boxes. One
    // queued answer and two boxes leave unexpected at 1 and two entries in shown.
    if (t_script->boxAnswers.empty()) ++t_script->unexpected;
    else t_script->boxAnswers.pop_front();
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, title.empty() ? QCoreApplication::applicationName() : qt(title), qt(text),
                  QMessageBox::Ok);
  box.exec();
}

int RunSpellDialog(QDialog& dialog) {
  if (t_script) {
    if (t_script->dialogWork.empty()) {
      ++t_script->unexpected;
      return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so that a dialog opened from inside the callback gets
    // the next entry and not this one again.
    auto work = std::move(t_script->dialogWork.front());
    t_script->dialogWork.pop_front();
    // A callback that sets no result thus counts as Rejected.
    dialog.setResult(QDialog::Rejected);
    work(dialog);
    return dialog.result();
  }
  return dialog.exec();
}

void ConnectEngineSeams() {
  SetMessageSeam([](const std::u16string& text, const std::u16string& title) { ShowSpellMessage(text, title); });
  SetYieldSeam([] { QCoreApplication::processEvents(); });
}

SpellBoxScript::SpellBoxScript() { t_script = this; }
SpellBoxScript::~SpellBoxScript() {
  // If another script has taken the slot meanwhile, it stays connected.
  if (t_script == this) t_script = nullptr;
}

}  // namespace mv::spellcheck
