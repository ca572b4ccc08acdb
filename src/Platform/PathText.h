#pragma once
// The path text the program stores and compares: '/' as separator ('\', as Windows writes paths,
// is accepted on input on every platform), and a folder path that ends with one '/'.  Plain text
// operations; the file system is not asked.

#include <QtCore/QString>

namespace zv::platform {
// The path with every separator written as '/'.
QString ToSlashes(const QString& path);
// ToSlashes, ending with '/' when addSlash is set; an empty path stays empty.
QString FolderPathText(const QString& path, bool addSlash);
}  // namespace zv::platform
