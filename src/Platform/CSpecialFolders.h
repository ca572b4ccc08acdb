#pragma once
// Where the desktop platform keeps the folders that the program builds its stored layout on.
//
// The file helpers (CFileUtils) ask the installed provider for the raw locations and turn them into
// the program's own folders: '/' separators, a trailing '/', the program's name appended.  A
// provider answers with an empty text when it cannot tell where a folder is; the file helpers treat
// that as the loss of a folder the program cannot run without.  Tests install a provider that
// points into a temporary folder, so they never touch the real user's home.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <memory>

class CSpecialFolders
{
public:
    virtual ~CSpecialFolders() = default;

    // Full path of the running program file.
    virtual QString ApplicationFilePath() const = 0;
    // The user's documents folder.
    virtual QString UserDocuments() const = 0;
    // The user's own (not roaming, not shared) application-data folder.
    virtual QString UserData() const = 0;
    // This program's own data folder in the user's home, where the work space lives when the
    // program's folder has none beside it (an installed program cannot write there).
    virtual QString UserProgramData() const = 0;
    // The user's desktop folder.
    virtual QString Desktop() const = 0;
    // One folder of the machine that every user can read; it holds the all-users documents and the
    // all-users application data of the program.
    virtual QString SharedData() const = 0;

    // The installed provider; the one of this platform unless another was installed.
    static CSpecialFolders& Instance();
    // Installs a provider (null goes back to the platform's own) and returns the previous one
    // (null when the platform's own was in use).
    static std::unique_ptr<CSpecialFolders> Install(std::unique_ptr<CSpecialFolders> provider);
    // Grows with every Install, so that a caller that keeps locations can tell that the provider
    // changed and work them out again.
    static quint64 Generation();
};
