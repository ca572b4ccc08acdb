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
// listed method always has one.  Loading, saving, cleaning and archiving methods, and the
// manager's script commands, are not part of this class yet.
//
// GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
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
// True when the path exists and ends with ".zvm", ".zvm/" or ".zvm\" (case counts).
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
    // The most recently modified method folder of the library; empty when there is none.
    QString FindNewestMethod() const;
    // The version file of a method folder (MethodVersionFile.h), with MethodVersion for a new
    // one; readOnly must be preset by the caller.  False when it cannot be read or created.
    bool ReadMethodVersion(const QString& folder, qint32& version, bool& readOnly);
    bool WriteMethodVersion(const QString& folder, qint32 version, bool readOnly);

    // "ReadFCSFile": the batch's selected file made current, opened, processed and analysed.
    void DoReadFCSFile(CDataTransfer* packet);

    // The start-up set-up: library, archive and help paths from the work space.
    void OnApplicationStarted();

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    QString WorkspaceFolder();
    QString LibraryFolder() const;

    QStringList m_methodFolders;
    QStringList m_fcsFolders;
};
