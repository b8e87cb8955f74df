// Test helpers for code that shows boxes and dialogs: BoxScript switches DialogBroker to test mode for
// one test, reports every unexpected box as a test failure at once (the box answers Cancel), and at
// the end checks that every queued answer was used. Include only from tests (needs GoogleTest).
#pragma once

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QWidget>

#include "platform/gui/dialog_broker.h"

namespace mv::platform::gui::testing {

class BoxScript {
 public:
  BoxScript() {
    DialogBroker::instance().clearTestMode();
    DialogBroker::instance().setTestMode([](const std::string& message) { ADD_FAILURE() << message; });
  }
  ~BoxScript() {
    EXPECT_EQ(DialogBroker::instance().pendingAnswers(), 0u) << "queued answers were not used";
    DialogBroker::instance().clearTestMode();
  }
  BoxScript(const BoxScript&) = delete;
  BoxScript& operator=(const BoxScript&) = delete;

  BoxScript& reply(int boxReply) { broker().queueReply(boxReply); return *this; }
  BoxScript& files(QStringList names) { broker().queueFiles(std::move(names)); return *this; }
  BoxScript& cancel() { broker().queueCancel(); return *this; }
  BoxScript& font(FontChoice choice) { broker().queueFont(std::move(choice)); return *this; }
  BoxScript& dialog(DialogBroker::DialogWork work) { broker().queueDialog(std::move(work)); return *this; }
  // The next file or folder dialog is built and shown; work looks at it and accepts or rejects it.
  BoxScript& fileDialog(DialogBroker::FileDialogWork work) {
    broker().queueFileDialog(std::move(work));
    return *this;
  }
  const std::vector<ShownRecord>& shown() const { return DialogBroker::instance().shown(); }

 private:
  static DialogBroker& broker() { return DialogBroker::instance(); }
};

// Selects a file in an open file dialog as a user would by typing its name. QFileDialog leaves its name
// field alone while that field has the focus, and when the window is activated differs with the load of
// the machine: without the focus cleared first, accept() would find no name and keep the dialog open.
inline void chooseFile(QFileDialog& dialog, const QString& path) {
  if (QWidget* focused = dialog.focusWidget()) focused->clearFocus();
  dialog.selectFile(path);
}

}  // namespace mv::platform::gui::testing
