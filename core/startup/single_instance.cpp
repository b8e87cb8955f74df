// Single-instance lock over QLockFile (stale locks of ended processes are taken over).
#include "core/startup/single_instance.h"

#include <QDir>
#include <QLockFile>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"

namespace mv {

std::unique_ptr<SingleInstance> SingleInstance::acquire(std::string_view edition, std::string_view folder) {
  QString dir = folder.empty() ? QDir::tempPath() : QString::fromUtf8(folder.data(), int(folder.size()));
  // The user's name is part of the file name: on a shared temporary folder every user has their own lock.
  QString user = QString::fromStdString(REPLACESLASH(SYSINFO_GETUSERNAME()));
  QString file = QDir(dir).filePath(QString::fromUtf8(edition.data(), int(edition.size())).toLower() + "-" +
                                    user + ".lock");
  auto lock = std::make_unique<QLockFile>(file);
  lock->setStaleLockTime(0);  // only a lock of a process that no longer runs is stale
  if (!lock->tryLock(0)) return nullptr;
  std::unique_ptr<SingleInstance> result(new SingleInstance());
  result->lock_ = std::move(lock);
  result->file_ = file.toStdString();
  return result;
}

SingleInstance::~SingleInstance() = default;

std::string secondStartText(std::string_view programName) {
  return std::string(programName) + " ist auf diesem Computer bereits gestartet.\r\n"
         "Ein zweiter Start ist nicht möglich. Bitte benutzen Sie das schon geöffnete Programmfenster.";
}

}  // namespace mv
