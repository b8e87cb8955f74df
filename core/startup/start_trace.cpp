// The start-up trace (see start_trace.h).
#include "core/startup/start_trace.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mv {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's libraries are initialised, before main.
const Clock::time_point gLoaded = Clock::now();

// Writes a line for each top-level window the first time it is shown.
class WindowWatch : public QObject {
 public:
  using QObject::QObject;
  // Installed on the application object, the filter receives the events of every object in it, so
  // the cheap type test comes first. It returns false whatever happens, which lets the event go on
  // to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && startTraceOn()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && !w->property("mvStartTraced").toBool()) {
        // The mark lives on the window itself, so one that is hidden and shown again gets no
        // second line.
        w->setProperty("mvStartTraced", true);
        const QByteArray name = w->objectName().isEmpty() ? QByteArray("-") : w->objectName().toUtf8();
        std::fprintf(stderr, "window %.1f %s %s \"%s\"\n", startTraceNow(), w->metaObject()->className(),
                     name.constData(), w->windowTitle().toUtf8().constData());
        std::fflush(stderr);
      }
    }
    return false;
  }
};

void watchWindows() {
  static bool watching = false;
  // Without an application object the flag stays false, so a later step tries again; once set, it
  // prevents a second filter and doubled lines.
  if (watching || !qApp) return;
  watching = true;
  qApp->installEventFilter(new WindowWatch(qApp));
}

}  // namespace

bool startTraceOn() {
  const char* v = std::getenv("MEROVISTA_STARTTRACE");
  // Only the exact text "1" counts; "true" or "01" leaves the trace off.
  return v && std::strcmp(v, "1") == 0;
}

double startTraceNow() { return std::chrono::duration<double, std::milli>(Clock::now() - gLoaded).count(); }

double traceStepBegins() {
  if (!startTraceOn()) return 0;
  watchWindows();
  return startTraceNow();
}

void traceStartStep(std::string_view name, double began) {
  if (!startTraceOn()) return;
  const double now = startTraceNow();
  // A string_view need not end in a zero byte, so its length is passed along. A step begun at
  // 1200.0 and ending at 1450.5 prints 1200.0 and 250.5.
  std::fprintf(stderr, "step %.1f %.1f %.*s\n", began, now - began, static_cast<int>(name.size()), name.data());
  std::fflush(stderr);
}

}  // namespace mv
