// The installed core services. A call copies the service out under the lock and runs it outside, so a
// service may call back into the helpers (a box that pumps events, a copy that asks a question).
#include "helpers/core_services.h"

#include <memory>
#include <mutex>
#include <utility>

namespace mv {

namespace {

std::mutex& servicesMutex() {
  static std::mutex m;
  return m;
}

CoreServices& installed() {
  static CoreServices* s = new CoreServices;  // never destroyed: services may be called at exit
  return *s;
}

template <class Member>
auto serviceOf(Member member) {
  std::lock_guard lock(servicesMutex());
  return installed().*member;
}

}  // namespace

CoreServices setCoreServices(CoreServices services) {
  std::lock_guard lock(servicesMutex());
  return std::exchange(installed(), std::move(services));
}

namespace core_services {

platform::Usual getGlobal(platform::Symbol key) {
  auto f = serviceOf(&CoreServices::getGlobal);
  return f ? f(key) : platform::Usual();
}

std::string globalString(platform::Symbol key) {
  platform::Usual v = getGlobal(key);
  return v.isString() ? v.asString() : std::string();
}

bool diskOk(std::string_view drive, std::string_view mode) {
  auto f = serviceOf(&CoreServices::diskOk);
  return f && f(drive, mode);
}

bool driveIsWritable(std::string_view drive) {
  auto f = serviceOf(&CoreServices::driveIsWritable);
  return f && f(drive);
}

bool copyFile(std::string_view source, std::string_view target) {
  auto f = serviceOf(&CoreServices::copyFile);
  return f && f(source, target);
}

std::string getRoot(std::string_view path) {
  auto f = serviceOf(&CoreServices::getRoot);
  return f ? f(path) : std::string();
}

bool dirExists(std::string_view path) {
  auto f = serviceOf(&CoreServices::dirExists);
  return f && f(path);
}

int showInfo(std::string_view text, std::string_view caption) {
  auto f = serviceOf(&CoreServices::showInfo);
  return f ? f(text, caption) : 0;
}

void writeLog(std::string_view text) {
  if (auto f = serviceOf(&CoreServices::writeLog)) f(text);
}

std::string errorText(int genCode) {
  auto f = serviceOf(&CoreServices::errorText);
  return f ? f(genCode) : std::string();
}

std::string typeName(int typeCode) {
  auto f = serviceOf(&CoreServices::typeName);
  return f ? f(typeCode) : std::string();
}

}  // namespace core_services

}  // namespace mv
