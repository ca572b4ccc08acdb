#pragma once
// The association of the program's document type with the program, for the desktop.
//
// At every start the program writes, for the user, the two files of the freedesktop.org
// conventions below the user's data folder ($XDG_DATA_HOME, else ~/.local/share):
//   - "mime/packages/<type name>.xml": a shared-mime-info package that gives the document
//     extension its own MIME type, "application/x-" followed by the type name in lower case;
//   - "applications/<type name>.desktop": a desktop entry that opens files of that MIME type with
//     the program.  Its Exec line quotes the program path by the desktop-entry rules (a path with
//     blanks stays one argument) and passes the file as %f.
// The type name is the description with every blank turned into '.' ("Zorvane Document" gives
// "Zorvane.Document").  Both files are rewritten with the same content at every start, each through
// QSaveFile, and nothing is reported: a file that cannot be written is left as it was.  The desktop
// is not told; its caches pick the files up when they next refresh.

#include <QtCore/QString>

namespace zv::association {

// Writes the two files; nothing when the extension (given with its leading '.') or the
// description is empty.
void RegisterDocumentFileAssociation(const QString& extension, const QString& description);

// The parts, for checks.
QString DocumentTypeName(const QString& description);
QString MimeTypeName(const QString& description);
// The folder the files go below: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share; ends with '/'.
QString UserDataFolder();
// The program path quoted as one argument of an Exec line.
QString QuoteExecArgument(const QString& argument);

}  // namespace zv::association
