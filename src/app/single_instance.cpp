#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include "core/paths.h"
#include "ui/qt_text.h"

namespace tdw {

namespace {

QString LockPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QByteArray program = QByteArray::fromStdString(ProgramDir() + ProgramName());
  const QByteArray digest =
      QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex().left(16);
  return folder + QStringLiteral("/tidewell-") + QString::fromLatin1(digest) +
         QStringLiteral(".lock");
}

}  // namespace

SingleInstance::SingleInstance() : lock_(std::make_unique<QLockFile>(LockPath())) {
  // Held for the life of the process: never stale by age, only when its process is gone.
  lock_->setStaleLockTime(0);
  first_ = lock_->tryLock(0);
}

}  // namespace tdw
