#pragma once
// The method library: the folders of the analysis methods ("Projects") and the current one.
//
// A method is a folder whose name ends in ".zvm" inside the library folder "Project Library" of
// the work space; it holds fixed sub-folders and a version file (MethodVersionFile.h).  The
// manager is the application's child "Project Manager"; it keeps the library, archive and current
// method paths in properties (the current method's path and name, and two "last used" values,
// are remembered in the program settings).  When the application has started
// (APP_HAS_STARTED) it points its library and archive paths into the work space, publishes the
// library path in the information section "Application" and sets the help folder.
//
// The listing reads every method's version file, which creates or converts it when missing, so a
// listed method always has one, and gives each shown name's real folder: on this system ".zvm" of
// any case names a method, and the folder is never rebuilt from the shown name.
//
// Loading makes a method current only once its batch file was read (ZV_MethodManagerLoad.cpp);
// new, save and save as build and copy methods (ZV_MethodManagerSave.cpp); the method's models
// and acquisition templates are in ZV_MethodManagerModels.cpp, cleaning, compacting and deleting
// in ZV_MethodManagerMaintenance.cpp, the archive commands beside CArchiveMethod.  The manager reaches the
// application through requests it sends up the tree, the main window through its title
// notification, and the dialogs and the template writer of the layers above through the method
// library's registry (MethodLibraryRegistry.h).  Every path or name put into script text is quoted.
//
// GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>

// --- Names of the method library (no state) ------------------------------------------------------

// The word shown to users for a method: "Project".
QString GetMethodTerm();
// "Project Library", the library folder's name inside the work space.
QString GetMethodLibraryTitle();
// "Projects", the information section of the methods.
QString GetMethodsSectionName();
// "ProjectVersion.xml".
QString GetVersionFileName();
QString GetFittedModelsFolderName();
QString GetGraphicsFolderName();
QString GetPdfReportsFolderName();
// The default method folder of a work-space folder: <work space>Project Library/Default.zvm.
QString GetDefaultMethodFileIn(const QString& workspace);
// "*" + text when the flag is set, else the text.
QString PrefixModifiedMark(const QString& text, bool flag);
// The text without its first character when that is "*"; any further "*" stays.
QString StripLeadingAsterisk(const QString& text);
// True when the path exists and ends with ".zvm", ".zvm/" or ".zvm\\" (".zvm" in any case).
bool IsMethodFolder(const QString& path);

class CZV_MethodManager : public CSmartObject
{
    ZV_CLASS(CZV_MethodManager)
    Q_DECLARE_TR_FUNCTIONS(CZV_MethodManager)

public:
    static constexpr qint32 kMethodLibraryPathwayKey = zv::KeyIdOf("MethodLibraryPathway");
    static constexpr qint32 kArchivedMethodsPathwayKey = zv::KeyIdOf("ArchivedMethodsPathway");
    static constexpr qint32 kCurrentMethodPathwayKey = zv::KeyIdOf("CurrentMethodPathway");
    static constexpr qint32 kCurrentMethodNameKey = zv::KeyIdOf("CurrentMethodName");
    static constexpr qint32 kMethodSortKey = zv::KeyIdOf("MethodSort");
    static constexpr qint32 kMethodVersionKey = zv::KeyIdOf("MethodVersion");
    static constexpr qint32 kLastNewMethodTemplateKey = zv::KeyIdOf("LastNewMethodTemplate");
    static constexpr qint32 kLastArchiveMethodPathKey = zv::KeyIdOf("LastArchiveMethodPath");
    static constexpr qint32 kIsReadOnlyMethodKey = zv::KeyIdOf("IsReadOnlyMethod");
    static constexpr qint32 kCompactFCSFileReplaceKey = zv::KeyIdOf("CompactFCSFileReplace");

    // Sent to the partners (the main window) whenever the title and the method list are to be
    // refreshed.
    static constexpr qint64 kTitleRefreshNotification = s_commandBase + 0;
    // Requests the manager sends up the tree for the application's batch operations; a tree
    // without an application (or without a batch system) answers none of them.
    // "Arg1" the batch file, "Arg2" "NoShow": opened into the batch system; "Return" the open's
    // result, "Failure" why it failed.
    static constexpr qint64 kOpenBatchRequest = s_commandBase + 4101;
    // The batch system cleared and saved to "Arg1"; "Return" the save's result.
    static constexpr qint64 kClearAndSaveBatchRequest = s_commandBase + 4102;
    // The batch system saved to "Arg1" ("Arg2" "NoShow"); "Return" the save's result, "Failure"
    // why it failed.
    static constexpr qint64 kSaveBatchRequest = s_commandBase + 4103;
    // The batch objects pointed at the method folder "Arg1".
    static constexpr qint64 kRelocateBatchRequest = s_commandBase + 4104;

    // The values of MethodSort.
    enum Sort : qint32 { kSortByName = 0, kSortByTime = 1, kSortBySize = 2, kNoSort = 3 };

    CZV_MethodManager();
    CZV_MethodManager(const QString& name, const QString& description);
    ~CZV_MethodManager() override;

    // The method's fixed sub-folders, in order, and those of "FCS Files".
    const QStringList& GetMethodFolders() const { return m_methodFolders; }
    const QStringList& GetFCSFolders() const { return m_fcsFolders; }

    // The default method folder of the application's work space ("ZVWorkSpaceLabel").
    QString GetDefaultMethodFile();
    // One entry per method folder of the library, in the order MethodSort asks for: its name
    // without every ".zvm" (any case) and its read-only flag from the version file.
    void ListLibraryMethods(QStringList& names, QList<bool>& readOnlyFlags);
    // The same, with the folder of every method (as listed, without a final "/").
    void ListLibraryMethods(QStringList& names, QList<bool>& readOnlyFlags, QStringList& folders);
    // The library folder of the method shown under the name (a leading "*" is dropped, a name
    // ending in ".zvm" names that folder); empty when the library holds none of that name.
    QString FindLibraryMethodFolder(const QString& shownName);
    // The most recently modified method folder of the library; empty when there is none.
    QString FindNewestMethod() const;
    // The version file of a method folder (MethodVersionFile.h), with MethodVersion for a new
    // one; readOnly must be preset by the caller.  False when it cannot be read or created.
    bool ReadMethodVersion(const QString& folder, qint32& version, bool& readOnly);
    bool WriteMethodVersion(const QString& folder, qint32 version, bool readOnly);

    // Creates every missing fixed sub-folder of an existing method folder; false at the first one
    // that cannot be made.  Existing folders and files are never touched.
    bool CreateMethodFolders(const QString& path);
    // One found file of a method.
    struct MethodFile
    {
        QString name;
        QString path;
        qint64 size = 0;
        QDateTime modified;
    };
    // The files of "FCS Files", then of its "Synthesized", "Original" and "Exported", each group
    // by name (case counts); empty without "FCS Files".
    QList<MethodFile> ListMethodFCSFiles(const QString& path) const;
    // The names of the ".zv" documents of the current method's "Fitted Models", newest first.
    QStringList ListFittedModels() const;

    // Makes the folder the current method (ZV_MethodManagerLoad.cpp); false when it is no method
    // folder or its batch file cannot be read, and then nothing of the current method changed.
    // The model is emptied for the method, unless keepModel: then the open model stays and
    // becomes the method's (a method saved under another name).
    bool LoadMethodFolder(const QString& path, bool keepModel = false);
    // The method's batch file read into the batch system, or made with an empty batch.  False
    // without application or batch system, or when the file could not be read (failure, when
    // given, receives why).
    bool OpenMethodBatchSystem(const QString& path, QString* failure = nullptr);
    // Asks the main window to refresh its title and method list.
    void UpdateMainWindowTitle();

    // The script commands.
    void DoLoadMethod(CDataTransfer* packet);
    void DoSelectMethod(CDataTransfer* packet);
    void DoMethodManager(CDataTransfer* packet);
    void DoNewMethod(CDataTransfer* packet);
    void DoSaveMethod(CDataTransfer* packet);
    void DoSaveMethodAs(CDataTransfer* packet);
    void DoOpenMethodModel(CDataTransfer* packet);
    void DoSaveAcquisitionTemplate(CDataTransfer* packet);
    // The box that tells how the template's write went: "Success" with the bold file name and a
    // link to the folder, or "Problem" naming the file and the folder.
    // failure: why the new file could not be written (the file and the system's cause), or empty.
    void ShowTemplateResult(bool written, const QString& fileName, const QString& folder,
                            const QString& failure = QString());
    // "ReadFCSFile": the batch's selected file made current, opened, processed and analysed.
    void DoReadFCSFile(CDataTransfer* packet);
    // The maintenance of the current method (ZV_MethodManagerMaintenance.cpp).
    void DoCleanMethod(CDataTransfer* packet);
    void DoCompactFCSFile(CDataTransfer* packet);
    void DoDeleteMethod(CDataTransfer* packet);
    // The method archive and its catalogue (CArchiveMethod.h).
    void DoArchiveMethod(CDataTransfer* packet);
    void DoSearchArchives(CDataTransfer* packet);

    // The start-up set-up: library, archive and help paths from the work space, then the delayed
    // loading of the remembered, default or newest method.
    void OnApplicationStarted();

    void OnPropertyChanged(CDataTransfer* packet) override;

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    QString WorkspaceFolder();
    QString LibraryFolder() const;
    // A self-closing message of five seconds over the main window.
    void ShowNotice(const QString& text);
    // The batch file of a method folder.
    static QString BatchFileOf(const QString& methodFolder);
    // The method folder made from a location and a typed name (".zvm" added unless it ends so).
    static QString NewMethodFolder(const QString& location, QString& name);
    // Busy section around a long step.
    void EnterBusy();
    void LeaveBusy();
    // The method loaded before, its batch read again after a failed load.
    void RestorePreviousBatch(const QString& previous);
    // The model document, asked of the application; null when there is none.
    CSmartObject* FindModelDocument();

    QStringList m_methodFolders;
    QStringList m_fcsFolders;
};
