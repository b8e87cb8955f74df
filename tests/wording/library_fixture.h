// Fixture of the wording library tests: the wording folder of the verbal-text tests with a small
// library (kind 2 with three areas, kinds 1, 3, 4, 6 and 12 with a few wordings, the other kinds
// empty), the shell shown, the wording library's command registered and its window class kept at
// hand, and helpers to work the pages as a user does.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/shell/winshell.h"
#include "platform/gui/testing.h"
#include "tests/texts/wording_fixture.h"
#include "texts/dlgnotezuordnen.h"
#include "wording/dtaformulierung.h"
#include "wording/registration.h"

namespace mv::testing {

// The stored wording of a record number (fields without their trailing blanks), and whether it is
// deleted.
inline Wording stored(int64_t recno) {
  DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true), platform::Usual(true));
  t.GOTO(recno);
  return {t.TEXTE_ID(),
          platform::RTRIM(t.BEREICHNR()),
          platform::RTRIM(t.RANG()),
          platform::RTRIM(t.SORTER()),
          platform::RTRIM(t.BEREICH()),
          platform::RTRIM(t.TEXTE()),
          platform::RTRIM(t.NOTE())};
}
inline bool isDeleted(int64_t recno) {
  platform::DBSERVER t(wordingTablePath(), true, true);
  t.GOTO(recno);
  return t.DELETED();
}

class LibraryTest : public WordingTest {
 protected:
  void SetUp() override {
    WordingTest::SetUp();
    SETGLOBAL(key::BROWSERSCHRIFT, int64_t(10));
    registerWordingCommands();
    // The same window class, keeping the last window made at hand.
    CommandRegistry::instance().registerWindowClass("DTAFORMULIERUNG", [this](WINSHELL& owner, const platform::Usual&) {
      auto window = std::make_unique<DTAFORMULIERUNG>(&owner);
      last_ = window->isReady() ? window.get() : nullptr;  // a window not ready goes at once
      return window;
    });
    recnos_ = addWordings({
        {2, "01", "01", "001", "Arbeitsverhalten", "A1", "1"},         // 1
        {2, "01", "02", "001", "Arbeitsverhalten", "A2"},              // 2
        {2, "02", "01", "002", "Sozialverhalten", "B1", "6"},          // 3
        {2, "02", "02", "002", "Sozialverhalten", "B2"},               // 4
        {2, "03", "05", "003", " Lernen", "  C5 mit  Abstand  "},      // 5
        {2, "03", "01", "003", " Lernen", "C1"},                       // 6
        {2, "03", "12", "003", " Lernen", "C12"},                      // 7
        {1, "01", "01", "001", " Bemerkungen", "Bem1", "2"},           // 8
        {1, "01", "02", "001", " Bemerkungen", "Bem2"},                // 9
        {4, "01", "01", "001", "AGs", "AG1", "3"},                     // 10
        {3, "", "01", "001", "Ohne Nummer", "X1"},                     // 11
        {6, "01", "01", "001", "Eins", "E1"},                          // 12
        {6, "01", "02", "001", "Eins", "E2"},                          // 13
        {12, "01", "01", "001", "Entwicklung", "L1"},                  // 14
        {12, "02", "01", "002", "Ziele", "L2"},                        // 15
        {12, "02", "05", "002", "Ziele", "L5"},                        // 16
    });
    shell_ = std::make_unique<WINSHELL>(ShellMode::Admin);
    shell_->SHOW();
  }
  void TearDown() override {
    shell_.reset();
    WordingTest::TearDown();
  }

  int64_t rec(int n) const { return recnos_[static_cast<size_t>(n - 1)]; }

  // Opens the window through the shell command; null when none was shown.
  DTAFORMULIERUNG* open() {
    last_ = nullptr;
    shell_->dispatch("FORMULIERUNGEN");
    return last_;
  }

  // The user selects tab n (1-based).
  static void selectTab(DTAFORMULIERUNG& w, int n) { w.TABTEXT().tabWidget()->setCurrentIndex(n - 1); }
  // Selects tab n and makes the record current on its page.
  static WordingPage& at(DTAFORMULIERUNG& w, int n, int64_t recno) {
    selectTab(w, n);
    WordingPage& p = *w.page(n);
    p.BROWSER().GOTO(recno);
    return p;
  }
  // The user types keys into the jump field (a backspace as "\b").
  static void type(WordingPage& page, const std::string& keys) {
    QLineEdit* edit = page.jumpField()->lineEdit();
    for (char c : keys) {
      if (c == '\b') {
        QTest::keyClick(edit, Qt::Key_Backspace);
      } else {
        QTest::keyClicks(edit, QString(QChar(c)));
      }
    }
  }
  static std::string jumpText(const WordingPage& page) { return page.jumpField()->TEXTVALUE().toStdString(); }
  static std::string shownArea(const WordingPage& page) { return page.areaDisplay()->TEXTVALUE().toStdString(); }

  // The user picks the entry of that text in a list.
  static void pick(platform::gui::COMBOBOX& list, const std::string& text) {
    const std::vector<std::string> entries = items(list);
    const auto at = std::find(entries.begin(), entries.end(), text);
    ASSERT_NE(at, entries.end()) << text;
    choose(list, static_cast<int>(at - entries.begin()) + 1);
  }

  // The answer of the grade dialog: the range from to to with the grade (" " the blank one), then "OK".
  static platform::gui::DialogBroker::DialogWork gradeRange(std::string from, std::string to, std::string grade) {
    return [from, to, grade](platform::gui::DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGNOTEZUORDNEN&>(d);
      pick(dlg.CBRANG1(), from);
      pick(dlg.CBRANG2(), to);
      pick(dlg.CBNOTE(), grade);
      dlg.PSHOK();
    };
  }

  // The window's frame (the shell's sub-window).
  static QWidget* frameOf(DTAFORMULIERUNG& w) {
    QWidget* widget = w.widget();
    auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    return sub ? static_cast<QWidget*>(sub) : widget;
  }

  std::unique_ptr<WINSHELL> shell_;
  DTAFORMULIERUNG* last_ = nullptr;
  std::vector<int64_t> recnos_;
};

}  // namespace mv::testing
