#pragma once
// Scratch folders and whole files as the Qt window names them: paths as QString, file
// contents as QByteArray, over the same scratch folders and file reading as every
// other test.

#include <QByteArray>
#include <QString>

#include "testing/file_text.h"
#include "testing/scratch_dir.h"

namespace polnex::shell::testing {

using polnex::testing::ScratchDir;

// The folder itself, without a trailing separator.
inline QString QtPath(const ScratchDir& dir) { return QString::fromStdString(dir.Path().string()); }

// The file or folder `name` in it.
inline QString QtPath(const ScratchDir& dir, const QString& name) {
  return QtPath(dir) + "/" + name;
}

inline QByteArray ReadBytes(const QString& path) {
  return QByteArray::fromStdString(polnex::testing::ReadText(path.toStdString()));
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  polnex::testing::WriteText(path.toStdString(), bytes.toStdString());
}

}  // namespace polnex::shell::testing
