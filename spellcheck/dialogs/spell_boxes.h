// The spell checker's one place for message boxes and modal dialogs. Every box of the library (the
// engine's messages through its message seam included) and every modal dialog goes through here:
// 1. the showing hook of the current host (the control's container, see SetBoxHost), when it takes it;
// 2. else, while a SpellBoxScript is alive, the script answers: it records the box and pops the next
//    queued answer (or runs the queued callback on a dialog); a box without a queued answer is answered
//    OK and counted as unexpected, so a test never waits for a person;
// 3. else a real modal box or dialog.
// All on the GUI thread; the state is kept once per thread.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QDialog;

namespace mv::spellcheck {

// The host's hook: shows an OK box and answers true, or answers false to let the library show it.
using BoxHost = std::function<bool(const std::u16string& text, const std::u16string& title)>;
// Connects the hook of the current host and returns the one it replaces.
BoxHost SetBoxHost(BoxHost host);

// An OK box; title empty: the component's default title ("Vidorevo" is not a title: the default is
// empty, and the box shows the application's name).
void ShowSpellMessage(const std::u16string& text, const std::u16string& title = {});
// A modal dialog; returns its result code.
int RunSpellDialog(QDialog& dialog);

// Connects the engine's message seam to ShowSpellMessage and its yield seam to the event loop (each
// control does so when it is created, on its thread).
void ConnectEngineSeams();

struct ShownBox {
  std::u16string text;
  std::u16string title;
};

// Queued answers for a test. One script at a time per thread.
class SpellBoxScript {
 public:
  SpellBoxScript();
  ~SpellBoxScript();
  SpellBoxScript(const SpellBoxScript&) = delete;
  SpellBoxScript& operator=(const SpellBoxScript&) = delete;

  // The answer of the next box (1 = OK).
  void answer(int button = 1) { boxAnswers.push_back(button); }
  // The callback that works the next modal dialog (it sets the dialog's result, for example by
  // clicking a button); the dialog's result code is returned.
  void work(std::function<void(QDialog&)> callback) { dialogWork.push_back(std::move(callback)); }

  std::vector<ShownBox> shown;  // every box, in order
  int unexpected = 0;           // boxes and dialogs that found nothing queued
  std::deque<int> boxAnswers;
  std::deque<std::function<void(QDialog&)>> dialogWork;
};

}  // namespace mv::spellcheck
