#pragma once
// The settings manager: packs the shared settings folder into one settings file, unpacks such a
// file back into it, and resets all settings; after an import or a reset it offers to restart.
//
// What travels are the files lying directly in the shared settings folder ("AppSharedSettingsPath"
// of the application information): the settings files of the remembered objects with
// SharedSettings and the program-settings file kept there.  Sub-folders stay behind.
//
// Writing never loses the previous settings file: the package is written under a temporary name
// beside it and only a complete package replaces it.  An import first moves the shared folder
// aside as "~tempOLD_<name>"; when nothing can be unpacked the emptied folder is dropped and the
// old one renamed back, so a failed import changes nothing.  A folder left aside by a successful
// import or a reset is removed at the next start, when the manager creates its communications.
//
// The user works it through its properties dialog (three action buttons), scripts through
// WriteSettingsFile.  Every box and file dialog goes through the prompt service; the restart goes
// through a replaceable starter so that no test starts a program.  GUI thread only.

#include "Configuration/CRemember.h"

#include <functional>

class CImportExportSettings : public CRemember
{
    ZV_CLASS(CImportExportSettings)
    Q_DECLARE_TR_FUNCTIONS(CImportExportSettings)

public:
    static constexpr qint32 kArchiveFileFullPathKey = zv::KeyIdOf("ArchiveFileFullPath");
    static constexpr qint32 kExportSettingsButtonKey = zv::KeyIdOf("ExportSettingsButton");
    static constexpr qint32 kImportSettingsButtonKey = zv::KeyIdOf("ImportSettingsButton");
    static constexpr qint32 kClearSettingsButtonKey = zv::KeyIdOf("ClearSettingsButton");
    // The prefix of the shared folder's name while it is moved aside.
    static const QString kMovedAsidePrefix;

    CImportExportSettings();
    CImportExportSettings(const QString& name, const QString& description);

    // Extension of settings files, without the dot ("bsf"; the application's object uses "zvs").
    QString GetSettingsFileExtension() const { return m_settingsFileExtension; }
    void SetSettingsFileExtension(const QString& extension) { m_settingsFileExtension = extension; }

    // Asks for a file and writes the settings into it; true when a file was written.
    virtual bool ExportSettings();
    // Asks for a file and unpacks it; true when a file was chosen and unpacked.
    virtual bool ImportSettings();
    // Moves the shared folder aside and clears both program-settings stores.
    virtual void ResetSettings();

    // The tree saves its settings, then the shared folder's files are packed into path (".zip"
    // added when it has no suffix).  False leaves any earlier file at path as it was.
    bool WriteSettingsFile(const QString& path);
    // Why the last WriteSettingsFile or ImportSettingsFile failed, in one or two sentences naming
    // the file; empty after one that succeeded.
    const QString& GetLastError() const { return m_lastError; }
    // Unpacks path into the shared folder and lets the tree load from it; see the header text
    // for what a failure leaves.
    bool ImportSettingsFile(const QString& path);
    // Renames the shared folder to "~tempOLD_<name>" beside it and makes an empty one; true when
    // the rename happened (false, and the folder stays, when it could not be renamed).
    bool MoveSharedFolderAside();
    // The shared settings folder without trailing '/', and where it goes while moved aside;
    // empty without application information or folder.
    QString GetSharedFolder();
    QString GetMovedAsideFolder();

    // How the program is started again after an import or a reset (true when it started), and
    // how the running one is asked to end.  The ordinary forms start the program file detached
    // and quit the application; tests put recorders in their place.  Empty functions restore the
    // ordinary forms.
    using RestartStarter = std::function<bool(const QString& program)>;
    using QuitRequest = std::function<void()>;
    static void SetRestartHooks(RestartStarter starter, QuitRequest quit);

    // --- Overrides --------------------------------------------------------------------------------

    void OnActionProperty(qint32 propertyId) override;
    void CreateAllCommunications() override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // Script command.
    void DoWriteSettingsFile(CDataTransfer* packet);

private:
    void SetUpManager();
    // The open properties dialog of this object, or null.
    CEditProperties* OpenPropertiesDialog();
    // The parent of boxes and file dialogs: the open properties dialog, else the main window.
    QWidget* DialogParent();
    QString AppShortName();
    QString FileFilter();
    // Sends a settings notification from the root through the whole tree.
    void BroadcastFromRoot(qint64 notification);
    // Offers the restart after an import or a reset.
    void OfferRestart();

    QString m_settingsFileExtension = QStringLiteral("bsf");
    QString m_lastError;
};
