// Host-text helpers: the code page 1252 view of a host's text, OLE colours and the handle table.
#include "platform/richtext/host_text.h"

#include <map>
#include <mutex>

#include <QGuiApplication>
#include <QPalette>

#include "platform/runtime/codepage.h"

namespace mv::platform {

std::string HostText::hostTextCp1252() const {
  const QString text = hostText();
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    const int b = c.isSurrogate() ? -1 : codePointToCp1252(c.unicode());
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

QColor colorFromOle(uint32_t ole) {
  if ((ole & 0xFF000000u) == 0x80000000u) {
    // System colours: the few that matter for text, from the palette; others as window text.
    const QPalette pal = QGuiApplication::palette();
    switch (ole & 0xFF) {
      case 5: return pal.color(QPalette::Base);             // window background
      case 13: return pal.color(QPalette::Highlight);
      case 14: return pal.color(QPalette::HighlightedText);
      case 15: return pal.color(QPalette::Button);
      default: return pal.color(QPalette::Text);
    }
  }
  return QColor(ole & 0xFF, (ole >> 8) & 0xFF, (ole >> 16) & 0xFF);
}

namespace {

struct Table {
  std::mutex mutex;
  std::map<int32_t, HostText*> hosts;
  int32_t next = 1;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

int32_t HostTextRegistry::add(HostText* host) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  const int32_t handle = t.next;
  t.next = t.next == INT32_MAX ? 1 : t.next + 1;
  t.hosts[handle] = host;
  return handle;
}

void HostTextRegistry::remove(int32_t handle) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  t.hosts.erase(handle);
}

HostText* HostTextRegistry::find(int32_t handle) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.hosts.find(handle);
  return it == t.hosts.end() ? nullptr : it->second;
}

}  // namespace mv::platform
