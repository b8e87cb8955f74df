// The shell window: menus by mode, dispatch by event name, owned windows, caption, closing.
#include "core/shell/winshell.h"

#include <QKeySequence>
#include <QShortcut>

#include <QMainWindow>
#include <QPointer>
#include <QToolBar>
#include <algorithm>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/messages/messages.h"
#include "core/startup/myapp.h"
#include "core/startup/sequencer.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/teacher_module.h"
#include "platform/gui/app.h"
#include "platform/gui/boxes.h"
#include "platform/gui/help_display.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

namespace {

WINSHELL* g_shell = nullptr;
// Start windows being run by the hub loop of WINSHELL::showStartWindow (nested ones counted).
int g_startLoops = 0;
// The administrator works in the teacher module (core/shell/teacher_module.h).
bool g_inTeacherModule = false;

// The store's reference to the shell (OSHELL); it does not own the window.
class ShellRef : public platform::UsualObject {
 public:
  explicit ShellRef(WINSHELL* s) : shell(s) {}
  std::string_view className() const override { return "WINSHELL"; }
  WINSHELL* shell;
};

void enableTree(gui::MENU& menu, int popup, bool enable, const std::vector<std::string>& restrictTo,
                const std::vector<std::string>& leaveOut) {
  auto listed = [](const std::vector<std::string>& names, Symbol event) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return Symbol(n) == event; });
  };
  for (int id : menu.itemIds(popup)) {
    if (id == 0) continue;
    if (menu.GETSUBMENU(id)) {
      enableTree(menu, id, enable, restrictTo, leaveOut);
      if (restrictTo.empty() && leaveOut.empty()) menu.ENABLEITEM(id, enable);
      continue;
    }
    const gui::HYPERLABEL* label = menu.HYPERLABEL(id);
    Symbol event = label ? label->NAMESYM : Symbol();
    if (!restrictTo.empty() && !listed(restrictTo, event)) continue;
    if (listed(leaveOut, event)) continue;
    menu.ENABLEITEM(id, enable);
  }
}

}  // namespace

WINSHELL* currentShell() { return g_shell; }

void MENUENABLEALL(gui::MENU& menu, bool enable, const std::vector<std::string>& restrictTo,
                   const std::vector<std::string>& leaveOut) {
  // Every item itself, not only the popups of the menu bar: an accelerator or a toolbar button of a
  // greyed item must not run it either.
  if (restrictTo.empty() && leaveOut.empty()) menu.MENUENABLEALL(enable);
  enableTree(menu, 0, enable, restrictTo, leaveOut);
}

WINSHELL::WINSHELL(ShellMode mode) : mode_(mode) {
  g_inTeacherModule = false;
  const gui::MenuResource& resource = shellMenuResource(mode);
  menu_ = std::make_unique<SEMENUXP>(resource);
  toolbar_ = std::make_unique<gui::TOOLBAR>();
  toolbar_->BITMAP(shellToolbarStrip(mode));
  toolbar_->FLAT(true);
  toolbar_->MENU(menu_.get());
  for (const ToolbarButton& b : shellToolbar(mode)) {
    if (b.menuId == 0) {
      toolbar_->APPENDSEPARATOR();
    } else {
      toolbar_->APPENDITEM(b.image, b.menuId, QString::fromUtf8(b.tip));
    }
  }
  // The menu items show the images of their toolbar buttons.
  std::vector<std::pair<int, int>> images;
  for (const ToolbarButton& b : shellToolbar(mode)) {
    if (b.menuId != 0) images.emplace_back(b.menuId, b.image);
  }
  menu_->IMAGELIST(toolbar_->IMAGELIST());
  menu_->ADDIMAGES(images);
  menu_->TOOLBAR(toolbar_.get());
  ASSIGNMENU(*this, *menu_);
  toolbar_->attach(*this);
  // The ordinary user works from the start window; the toolbar stays hidden.
  if (mode == ShellMode::User || shellToolbar(mode).empty()) toolbar_->HIDE();
  for (const std::string& event : shellMenuEvents(mode)) CommandRegistry::instance().addKnownName(event);
  SIZE({1024, 700});
  SETZECAPTION();
  // F1 opens the help's contents, as "Hilfe - Inhalt" does.
  if (QWidget* w = widget()) {
    auto* help = new QShortcut(QKeySequence::HelpContents, w);
    // HELPINDEX tells its own failures; the dispatch's result only says that it ran.
    QObject::connect(help, &QShortcut::activated, w, [this] { (void)dispatch("HELPINDEX"); });
  }
  g_shell = this;
  SETGLOBAL(key::OSHELL, platform::ObjectRef(std::make_shared<ShellRef>(this)));
}

WINSHELL::~WINSHELL() {
  for (const QPointer<QObject>& r : released_) delete r.data();
  released_.clear();
  owned_.clear();
  if (g_shell == this) {
    g_shell = nullptr;
    auto ref = std::dynamic_pointer_cast<ShellRef>(GETGLOBAL(key::OSHELL).asObject());
    if (ref && ref->shell == this) SETGLOBAL(key::OSHELL, Usual());
  }
}

DispatchResult WINSHELL::dispatch(Symbol event, const Usual& argument) {
  CommandRegistry& registry = CommandRegistry::instance();
  if (const ShellCommand* command = registry.command(event)) {
    ShellCommand run = *command;  // a command may replace registrations while it runs
    run(*this, argument);
    return DispatchResult::Command;
  }
  if (registry.windowClass(event)) {
    openWindowClass(event.name(), argument);
    return DispatchResult::WindowClass;
  }
  if (registry.isKnownName(event)) {
    showNotBuiltNotice();
    return DispatchResult::Notice;
  }
  registry.log("Ereignis ohne Befehl und Fensterklasse: " + event.name());
  return DispatchResult::Unknown;
}

Usual WINSHELL::send(std::string_view command, const Usual& argument) {
  const ShellCommand* found = CommandRegistry::instance().command(Symbol(command));
  if (!found) return Usual();
  ShellCommand run = *found;
  return run(*this, argument);
}

bool WINSHELL::canSend(std::string_view command) const {
  return CommandRegistry::instance().command(Symbol(command)) != nullptr;
}

std::unique_ptr<gui::WINDOW> WINSHELL::createWindowClass(Symbol name, const Usual& argument, gui::WINDOW* owner) {
  const OwnedWindowFactory* factory = CommandRegistry::instance().windowClass(name);
  if (!factory) return nullptr;
  OwnedWindowFactory make = *factory;
  return make(*this, owner ? *owner : *this, argument);
}

int WINSHELL::showOwned(std::unique_ptr<gui::WINDOW> window, bool centred) {
  if (!window) return 0;
  if (centred) CENTERONDESKTOP(window.get());
  if (auto* dialog = dynamic_cast<gui::DIALOGWINDOW*>(window.get()); dialog && dialog->ISMODAL()) {
    dialog->SHOW();
    return dialog->RESULT();
  }
  pruneOwned();
  gui::WINDOW* shown = window.get();
  owned_.push_back(std::move(window));
  shown->whenClosed([this, shown] { release(shown); });
  shown->SHOW();
  return 0;
}

namespace {

// Holds a closed window until Qt's deferred deletion: that comes only when control is back in the
// event loop that was running when the window closed, never inside a box or dialog that the closing
// window's own code opens afterwards.
class ReleasedWindow : public QObject {
 public:
  explicit ReleasedWindow(std::unique_ptr<gui::WINDOW> window) : window_(std::move(window)) {}
  std::unique_ptr<gui::WINDOW> window_;
};

}  // namespace

void WINSHELL::release(gui::WINDOW* window) {
  const auto it = std::find_if(owned_.begin(), owned_.end(),
                               [window](const std::unique_ptr<gui::WINDOW>& w) { return w.get() == window; });
  if (it == owned_.end()) return;
  auto* held = new ReleasedWindow(std::move(*it));
  owned_.erase(it);
  released_.erase(std::remove_if(released_.begin(), released_.end(), [](const QPointer<QObject>& r) { return !r; }),
                  released_.end());
  released_.emplace_back(held);
  held->deleteLater();
}

int WINSHELL::openWindowClass(std::string_view name, const Usual& argument, bool centred, gui::WINDOW* owner) {
  auto window = createWindowClass(Symbol(name), argument, owner);
  if (!window) {
    if (!CommandRegistry::instance().windowClass(Symbol(name)))
      CommandRegistry::instance().log("Fensterklasse nicht registriert: " + std::string(name));
    showNotBuiltNotice();
    return -1;
  }
  return showOwned(std::move(window), centred);
}

void WINSHELL::pruneOwned() {
  // A window whose widget Qt took away, or one closed without passing the close hook, goes the same
  // deferred way as a closed one.
  std::vector<gui::WINDOW*> gone;
  for (const auto& w : owned_) {
    if (!w->widget() || (w->ISCLOSED() && !w->ISVISIBLE())) gone.push_back(w.get());
  }
  for (gui::WINDOW* w : gone) release(w);
}

size_t WINSHELL::ownedWindowCount() {
  pruneOwned();
  return owned_.size();
}

void WINSHELL::showNotBuiltNotice() {
  ++notices_;
  SHOWINFO(kNotBuiltText, kNotBuiltCaption);
}

void WINSHELL::SETZECAPTION() {
  const std::string title = globalString(key::XQTITEL);
  // The edition's own settings file: the teacher edition has the period in "Tessaron.ini".
  const std::string period = iniString(editionIniFile(), "Setup", "Zeitabschnitt");
  CAPTION(QString::fromStdString(shellCaption(title, period, globalLogic(key::ADMIN))));
}

void WINSHELL::inputWindowOpened() {
  SETGLOBAL(key::FENSTEROFFEN, true);
  MENUENABLEALL(*menu_, false);
  if (!globalLogic(key::ADMIN)) toolbar_->HIDE();
}

void WINSHELL::inputWindowClosed() {
  SETGLOBAL(key::FENSTEROFFEN, false);
  MENUENABLEALL(*menu_, true);
  if (mode_ != ShellMode::User) toolbar_->SHOW();
}

bool WINSHELL::QUERYCLOSE() {
  if (closed_) return true;
  if (closing_) return false;
  closing_ = true;
  const bool allow = mode_ == ShellMode::Teacher ? QUERYCLOSE_TSR() : QUERYCLOSE_MRV();
  closing_ = false;
  closed_ = allow;
  return allow;
}

namespace {

// The common part of both editions: refused while an input window is open, then the question.
bool confirmClose() {
  if (globalLogic(key::FENSTEROFFEN)) {
    SHOWATTENTION("Bitte vor dem Beenden des Programmes zuerst das Eingabefenster schließen.", "Hinweis");
    return false;
  }
  return ASKCHOICE("Programm wirklich beenden?", globalString(key::XQPRGNAME), 2);
}

}  // namespace

bool WINSHELL::QUERYCLOSE_MRV() {
  if (!confirmClose()) {
    // The start window comes after the close request has been answered, so that its "Beenden"
    // starts a new request instead of meeting the one still running.
    // From the start window's own end button the start window's loop brings it back.
    if (!globalLogic(key::FENSTEROFFEN) && g_startLoops == 0) gui::APP::postAfter([this] { ZEIGESTARTFENSTER(); }, this);
    return false;
  }
  StepContext context{GETMYAPPOBJECT(), this};
  runSequence(Sequence::ShutdownMerovista, context);
  return true;
}

bool WINSHELL::QUERYCLOSE_TSR() {
  if (!confirmClose()) return false;
  StepContext context{GETMYAPPOBJECT(), this};
  runSequence(Sequence::ShutdownTessaron, context);
  return true;
}

void WINSHELL::FILEEXIT() { CLOSE(); }

void WINSHELL::ZEIGESTARTFENSTER() {
  if (globalLogic(key::LTESSARON) || globalLogic(key::ADMIN)) return;
  showStartWindow(/*teacherModule=*/false);
}

void WINSHELL::ZEIGESTARTFENSTERADMIN() {
  // Outside the teacher module the administrator's own window is where a closed window returns.
  if (!g_inTeacherModule) return;
  showStartWindow(/*teacherModule=*/true);
}

void enterTeacherModule(WINSHELL& shell) {
  g_inTeacherModule = true;
  shell.ZEIGESTARTFENSTERADMIN();
}

bool inTeacherModule() { return g_inTeacherModule; }

void WINSHELL::showStartWindow(bool teacherModule) {
  while (true) {
    auto window = createWindowClass(Symbol("DLGSTART"));
    if (!window) {
      if (teacherModule) {
        g_inTeacherModule = false;
        showNotBuiltNotice();
      } else {
        // The start window is the user's hub; until it is built the shell's menu serves.
        CommandRegistry::instance().log("Startfenster DLGSTART ist nicht registriert");
      }
      return;
    }
    if (teacherModule) {
      window->CAPTION(QString::fromUtf8("Lehrkräftemodul : Startfenster"));
      if (auto* start = dynamic_cast<StartWindowContract*>(window.get())) {
        start->ADMINTEXT(QString::fromUtf8("Lehrkräfte-Modul schließen"));
      }
    }
    const int showing = ++startShowings_;
    const int helpBefore = gui::helpShowings();
    const int code = showOwned(std::move(window), /*centred=*/true);
    ++g_startLoops;
    runStartWindowResult(code);
    --g_startLoops;
    // Back to the hub after a choice that left the user no window: a notice, a dialog cancelled, a
    // question answered "Nein" (a loop, not a recursion: pressing such a button again and again does
    // not deepen the stack). Escape (0) and the teacher module's end (99) leave it; so does a choice
    // whose window is open or that brought a start window back itself, and the program's end. In the
    // teacher module the help is such a window: the start window does not come back over it.
    if (code == 0 || code == 99 || closed_) {
      if (teacherModule) g_inTeacherModule = false;  // the module is left
      return;
    }
    const bool helpOpened = teacherModule && gui::helpShowings() != helpBefore && gui::helpBrowser();
    if (startShowings_ != showing || ownedWindowCount() > 0 || helpOpened) return;
  }
}

std::string_view startWindowEvent(int code) {
  static constexpr std::string_view commands[] = {"ZEUGNIS",       "NOTENLISTESTART", "ZEUGNISDRUCKSTART",
                                                  "TESSARONKOMPLETT", "FILEEXIT",     "EINLESENSTART",
                                                  "HELPINDEX",     "BEIBLATTDRUCK",   "DECKBLATTDRUCK",
                                                  "NOTENKKSTART",  "FORMULIERUNGEN",  "ALLGEMEINE_BEURTEILUNG"};
  if (code < 1 || code > 12) return {};
  return commands[code - 1];
}

std::string WINSHELL::runStartWindowResult(int code) {
  const std::string event(startWindowEvent(code));
  if (event.empty()) return event;
  dispatch(Symbol(event), code == 4 ? Usual(int64_t(0)) : Usual());
  return event;
}

bool WINSHELL::MENUCOMMAND(gui::MenuCommandEvent& event) {
  if (event.NAMESYM().isNull()) return false;
  dispatch(event.NAMESYM());
  return true;
}

}  // namespace mv
