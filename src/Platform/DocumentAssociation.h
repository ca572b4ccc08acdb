#pragma once
// The association of the program's document type with the program, for the desktop.
//
// An installed program brings the association with it: the installation puts the desktop entry
// "applications/<type name>.desktop" and the shared-mime-info package
// "mime/packages/<type name>.xml" into a system data folder and refreshes the desktop's caches.
// At every start the program looks in the folders of $XDG_DATA_DIRS (default /usr/local/share and
// /usr/share) for that desktop entry; when its Exec program (a bare name looked up on the PATH)
// is this program's own file, nothing more is done.
//
// Otherwise (a program run from its build tree, or another copy) the program writes the same two
// files for the user, below the user's data folder ($XDG_DATA_HOME, else ~/.local/share), where
// they shadow an installed entry of the same name:
//   - the MIME package gives the document extension its own MIME type, "application/x-" followed
//     by the type name in lower case;
//   - the desktop entry opens files of that MIME type with the program.  Its Exec line quotes the
//     program path by the desktop-entry rules (a path with blanks stays one argument) and passes
//     the file as %f.
// The type name is the description with every blank turned into '.' ("Zorvane Document" gives
// "Zorvane.Document").  A file whose content is already the right one is left alone; a changed
// one is written through QSaveFile.  When either file changed, the user's MIME cache and desktop
// database are rebuilt by "update-mime-database" and "update-desktop-database", started without
// waiting when they are on the PATH: the desktop reads only those caches, so without them the
// files would have no effect.  Nothing is reported: a file that cannot be written is left as it
// was.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace zv::association {

// Installs the association for the user unless it is installed for this program; nothing when
// the extension (given with its leading '.') or the description is empty.
void RegisterDocumentFileAssociation(const QString& extension, const QString& description);

// Starts a cache refresh: the program by its bare name and its arguments.
using RefreshRunner = std::function<void(const QString& program, const QStringList& arguments)>;
// Replaces how refreshes are started (tests record them); an empty runner restores the one that
// starts the program, detached, when it is on the PATH.
void SetRefreshRunner(RefreshRunner runner);

// The parts, for checks and for the installed files.
QString DocumentTypeName(const QString& description);
QString MimeTypeName(const QString& description);
// The shared-mime-info package of the document type, as written and as installed.
QByteArray MimePackage(const QString& extension, const QString& description);
// The folder the per-user files go below: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share; ends with '/'.
QString UserDataFolder();
// The system data folders, each ending with '/': the absolute entries of $XDG_DATA_DIRS, else
// /usr/local/share and /usr/share.
QStringList SystemDataFolders();
// The program path quoted as one argument of an Exec line.
QString QuoteExecArgument(const QString& argument);
// The program of a desktop entry's Exec line (its first argument, unquoted and unescaped); empty
// when the entry has none.
QString ExecProgram(const QByteArray& desktopEntry);
// Whether a system data folder holds the document type's desktop entry with this program as its
// Exec program.
bool IsInstalledForThisProgram(const QString& description);

}  // namespace zv::association
