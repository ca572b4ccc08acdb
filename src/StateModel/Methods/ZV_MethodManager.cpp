#include "StateModel/Methods/ZV_MethodManager.h"

#include "SmartSystem/CAppInfo.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/PositionedAction.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Methods/MethodVersionFile.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CDesktopLinks.h"
#include "Utilities/ScriptQuoting.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_MethodManager, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CZV_MethodManager::kMethodLibraryPathwayKey, "MethodLibraryPathway", PropertyType::FilePath,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CZV_MethodManager::kArchivedMethodsPathwayKey, "ArchivedMethodsPathway",
                         PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_MethodManager::kCurrentMethodPathwayKey, "CurrentMethodPathway", PropertyType::FilePath,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CZV_MethodManager::kCurrentMethodNameKey, "CurrentMethodName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_MethodManager::kMethodSortKey, "MethodSort", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_MethodManager::kMethodVersionKey, "MethodVersion", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CZV_MethodManager::kLastNewMethodTemplateKey, "LastNewMethodTemplate", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CZV_MethodManager::kLastArchiveMethodPathKey, "LastArchiveMethodPath", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CZV_MethodManager::kIsReadOnlyMethodKey, "IsReadOnlyMethod", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_MethodManager::kCompactFCSFileReplaceKey, "CompactFCSFileReplace", PropertyType::Switch,
                         true);

// The commands at their places in the class's table, in its order.
#define ZV_METHOD_COMMAND(Position, Name, Help, Method)                                                           \
    ZV_REGISTER_ACTION_AT(CZV_MethodManager, Position, Name, CRegisterAction::USER,                              \
                          QCoreApplication::translate("CZV_MethodManager", Help),                                 \
                          ZV_ACTION_HANDLER(CZV_MethodManager, Method))
ZV_METHOD_COMMAND(0, "ArchiveMethod", "Archive a method (e.g. ArchiveMethod(); )", DoArchiveMethod);
ZV_METHOD_COMMAND(1, "CleanMethod", "Clean method (e.g. CleanMethod(); )", DoCleanMethod);
ZV_METHOD_COMMAND(2, "CompactFCSFile", "Tries to compact a FCS file. (e.g. t1 = CompactFCSFile(\"TestFile.fcs\"); )",
                  DoCompactFCSFile);
ZV_METHOD_COMMAND(3, "DeleteMethod", "Delete method (e.g. DeleteMethod(); )", DoDeleteMethod);
ZV_METHOD_COMMAND(4, "LoadMethod", "Load a method (e.g. LoadMethod(); )", DoLoadMethod);
ZV_METHOD_COMMAND(5, "MethodManager", "Show the method manager wizard (e.g. MethodManager(); )", DoMethodManager);
ZV_METHOD_COMMAND(6, "NewMethod", "New method (e.g. NewMethod(); )", DoNewMethod);
ZV_METHOD_COMMAND(7, "OpenMethodModel", "Open Method Model (e.g. OpenMethodModel(); )", DoOpenMethodModel);
ZV_METHOD_COMMAND(8, "ReadFCSFile", "Read FCS file (e.g. ReadFCSFile(); )", DoReadFCSFile);
ZV_METHOD_COMMAND(9, "SaveAcquisitionTemplate",
                  "Save a tarvan acquisition template (e.g. SaveAcquisitionTemplate(); )", DoSaveAcquisitionTemplate);
ZV_METHOD_COMMAND(10, "SaveMethodAs", "Save a new method (e.g. SaveMethodAs(); )", DoSaveMethodAs);
ZV_METHOD_COMMAND(11, "SaveMethod", "Save a method (e.g. SaveMethod(); )", DoSaveMethod);
ZV_METHOD_COMMAND(12, "SearchArchives", "Search archives (e.g. SearchArchives(); )", DoSearchArchives);
ZV_METHOD_COMMAND(13, "SelectMethod", "Select a method (e.g. SelectMethod(\"MyMethod\"); )", DoSelectMethod);
#undef ZV_METHOD_COMMAND

namespace {

const QString kMethodExtension = QStringLiteral(".zvm");

QString Normalized(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

void Describe(qint32 key, const QString& caption, const QString& prompt)
{
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key)) {
        descriptor->alias = caption;
        descriptor->prompt = prompt;
    }
}

void DescribeKeys()
{
    const QString term = GetMethodTerm();
    const QString lower = term.toLower();
    Describe(CZV_MethodManager::kMethodLibraryPathwayKey, CZV_MethodManager::tr("%1 Library Path").arg(term),
             CZV_MethodManager::tr("Current path to this executable's %1 library.").arg(lower));
    Describe(CZV_MethodManager::kArchivedMethodsPathwayKey, CZV_MethodManager::tr("Archived %1s Path").arg(term),
             CZV_MethodManager::tr("Current path to the archived %1 folder.").arg(lower));
    Describe(CZV_MethodManager::kCurrentMethodPathwayKey, CZV_MethodManager::tr("Selected %1 Path").arg(term),
             CZV_MethodManager::tr("Currently active %1 path.").arg(lower));
    Describe(CZV_MethodManager::kCurrentMethodNameKey, CZV_MethodManager::tr("Selected %1 Name").arg(term),
             CZV_MethodManager::tr("Currently active %1 name.").arg(lower));
    Describe(CZV_MethodManager::kMethodSortKey, CZV_MethodManager::tr("Sorting Option"),
             CZV_MethodManager::tr("Choose the sorting option to for the %1 list.").arg(lower));
    Describe(CZV_MethodManager::kMethodVersionKey, CZV_MethodManager::tr("%1 Version").arg(term),
             CZV_MethodManager::tr("Version of %1.").arg(lower));
    Describe(CZV_MethodManager::kLastNewMethodTemplateKey, CZV_MethodManager::tr("Last Used Template"),
             CZV_MethodManager::tr("%1 last used to create a new template.").arg(term));
    Describe(CZV_MethodManager::kLastArchiveMethodPathKey, CZV_MethodManager::tr("Last Used Archive Path"),
             CZV_MethodManager::tr("Last archive path."));
    Describe(CZV_MethodManager::kCompactFCSFileReplaceKey, CZV_MethodManager::tr("Replace Compact File"),
             CZV_MethodManager::tr("Check to replace the FCS file if it is compacted."));

    if (CPropertyRegisterItem* sort = CPropertyManager::FindPropertyDescriptor(CZV_MethodManager::kMethodSortKey)) {
        const QStringList texts{CZV_MethodManager::tr("Name"), CZV_MethodManager::tr("Time"),
                                CZV_MethodManager::tr("Size"), CZV_MethodManager::tr("No Sort")};
        auto* editor = CPropertyEditorFactory::CreateChoiceEditor(texts, false, true);
        editor->SetItems(texts, {0, 1, 2, 3});
        sort->SetEditor(editor);
    }
    zv::MarkKeysNotifying({CZV_MethodManager::kCurrentMethodPathwayKey, CZV_MethodManager::kCurrentMethodNameKey,
                           CZV_MethodManager::kMethodSortKey, CZV_MethodManager::kCompactFCSFileReplaceKey});
}

QDir::SortFlags SortFlagsOf(qint32 sort)
{
    const QDir::SortFlags common = QDir::IgnoreCase | QDir::LocaleAware;
    switch (sort) {
    case CZV_MethodManager::kSortByName:
        return QDir::Name | common;
    case CZV_MethodManager::kSortByTime:
        return QDir::Time | common;
    case CZV_MethodManager::kSortBySize:
        return QDir::Size | common;
    default:
        return QDir::Unsorted | common;
    }
}

// The name a library listing shows for a method folder: its folder name with every ".zvm" in it,
// in any case, taken out.
QString ShownMethodName(const QFileInfo& entry)
{
    QString name = entry.fileName();
    return name.remove(kMethodExtension, Qt::CaseInsensitive);
}

}  // namespace

// --- Names ----------------------------------------------------------------------------------------

QString GetMethodTerm() { return QStringLiteral("Project"); }
QString GetMethodLibraryTitle() { return GetMethodTerm() + QStringLiteral(" Library"); }
QString GetMethodsSectionName() { return GetMethodTerm() + QStringLiteral("s"); }
QString GetVersionFileName() { return zv::method::VersionFileName(); }
QString GetFittedModelsFolderName() { return QStringLiteral("Fitted Models"); }
QString GetGraphicsFolderName() { return QStringLiteral("Graphics"); }
QString GetPdfReportsFolderName() { return QStringLiteral("PDF Reports"); }

QString GetDefaultMethodFileIn(const QString& workspace)
{
    return workspace + Normalized(GetMethodLibraryTitle()) + QStringLiteral("Default") + kMethodExtension;
}

QString PrefixModifiedMark(const QString& text, bool flag) { return flag ? QStringLiteral("*") + text : text; }

QString StripLeadingAsterisk(const QString& text)
{
    return text.startsWith(QLatin1Char('*')) ? text.mid(1) : text;
}

bool IsMethodFolder(const QString& path)
{
    // A final backslash is a folder separator written for another system.
    QString existing = path;
    if (existing.endsWith(QLatin1Char('\\')) || existing.endsWith(QLatin1Char('/')))
        existing.chop(1);
    // The folder's own name counts: on this system X.ZVM is another folder than X.zvm.
    return existing.endsWith(kMethodExtension, Qt::CaseInsensitive) && QFileInfo(existing).isDir();
}

// --- The manager ----------------------------------------------------------------------------------

CZV_MethodManager::CZV_MethodManager() { SetUp(); }

CZV_MethodManager::CZV_MethodManager(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CZV_MethodManager::~CZV_MethodManager() = default;

void CZV_MethodManager::SetUp()
{
    static CFirstConstruction first;
    first.Run([] {
        DescribeKeys();
        for (const char* command : {"MethodManager", "LoadMethod", "SelectMethod", "SaveMethod", "SaveMethodAs",
                                    "NewMethod", "CleanMethod", "ArchiveMethod", "SearchArchives", "DeleteMethod",
                                    "OpenMethodModel", "ReadFCSFile", "SaveAcquisitionTemplate", "CompactFCSFile"})
            CActionManager::AddActionName(QString::fromLatin1(command), QString::fromLatin1(s_className));
    });
    m_methodFolders = {QStringLiteral("FCS Files"),     QStringLiteral("Batch System"), QStringLiteral("Model Templates"),
                       QStringLiteral("Fitted Models"), QStringLiteral("Graphics"),     QStringLiteral("Databases"),
                       QStringLiteral("PDF Reports"),   QStringLiteral("Reports"),      QStringLiteral("Settings")};
    m_fcsFolders = {QStringLiteral("Original"), QStringLiteral("Exported"), QStringLiteral("Synthesized")};

    ClearProperties();
    struct Listed
    {
        qint32 key;
        qint32 state;
        bool remembered;
    };
    for (const Listed& listed : {Listed{kMethodLibraryPathwayKey, CEditPropertyItem::Unlocked, false},
                                 Listed{kArchivedMethodsPathwayKey, CEditPropertyItem::Unlocked, false},
                                 Listed{kCurrentMethodPathwayKey, CEditPropertyItem::Unlocked, true},
                                 Listed{kCurrentMethodNameKey, CEditPropertyItem::Unlocked, true},
                                 Listed{kMethodSortKey, CEditPropertyItem::Unlocked, false},
                                 Listed{kMethodVersionKey, CEditPropertyItem::Locked, false},
                                 Listed{kLastNewMethodTemplateKey, CEditPropertyItem::Hidden, true},
                                 Listed{kLastArchiveMethodPathKey, CEditPropertyItem::Hidden, true}}) {
        if (CEditPropertyItem* item = AddProperty(listed.key, listed.state, CEditPropertyItem::PropertyRow))
            item->remembered = listed.remembered;
    }
}

QString CZV_MethodManager::WorkspaceFolder()
{
    const CAppInfo* info = GetAppInfo();
    const QVariant* workspace = info ? info->GetArg(QStringLiteral("ZVWorkSpaceLabel")) : nullptr;
    return workspace ? workspace->toString() : QString();
}

QString CZV_MethodManager::LibraryFolder() const { return Normalized(GetStringProperty(kMethodLibraryPathwayKey)); }

QString CZV_MethodManager::GetDefaultMethodFile() { return GetDefaultMethodFileIn(WorkspaceFolder()); }

void CZV_MethodManager::ListLibraryMethods(QStringList& names, QList<bool>& readOnlyFlags)
{
    QStringList folders;
    ListLibraryMethods(names, readOnlyFlags, folders);
}

void CZV_MethodManager::ListLibraryMethods(QStringList& names, QList<bool>& readOnlyFlags, QStringList& folders)
{
    names.clear();
    readOnlyFlags.clear();
    folders.clear();
    const QString library = LibraryFolder();
    if (library.isEmpty())
        return;
    const QDir folder(library);
    const QFileInfoList entries =
        folder.entryInfoList({QStringLiteral("*") + kMethodExtension}, QDir::Dirs | QDir::NoDotAndDotDot,
                             SortFlagsOf(GetIntProperty(kMethodSortKey)));
    names.reserve(entries.size());
    readOnlyFlags.reserve(entries.size());
    folders.reserve(entries.size());
    const qint32 newFileVersion = GetIntProperty(kMethodVersionKey);
    for (const QFileInfo& entry : entries) {
        qint32 version = 0;
        bool readOnly = false;
        const QString path = entry.absoluteFilePath();
        zv::method::ReadVersionFile(path, newFileVersion, version, readOnly);
        names.append(ShownMethodName(entry));
        readOnlyFlags.append(readOnly);
        folders.append(path);
    }
}

QString CZV_MethodManager::FindLibraryMethodFolder(const QString& shownName)
{
    const QString name = StripLeadingAsterisk(shownName);
    if (name.isEmpty())
        return {};
    const QString library = LibraryFolder();
    if (library.isEmpty())
        return {};
    // A name given with its extension names that folder itself.
    if (name.endsWith(kMethodExtension, Qt::CaseInsensitive) && IsMethodFolder(library + name))
        return library + name;
    if (IsMethodFolder(library + name + kMethodExtension))
        return library + name + kMethodExtension;
    // The listing shows X.ZVM as X and a.zvm.zvm as a: the folder comes from the listing, the
    // version files are not read for it.
    const QFileInfoList entries = QDir(library).entryInfoList({QStringLiteral("*") + kMethodExtension},
                                                              QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (ShownMethodName(entry) == name)
            return entry.absoluteFilePath();
    }
    return {};
}

bool CZV_MethodManager::CreateMethodFolders(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QString base = Normalized(path);
    auto make = [](const QString& folder) { return QFileInfo(folder).isDir() || CFileUtils::CreateFolder(folder); };
    for (const QString& name : m_methodFolders) {
        const QString folder = base + name + QLatin1Char('/');
        if (!make(folder))
            return false;
        if (name == QStringLiteral("FCS Files")) {
            for (const QString& fcs : m_fcsFolders) {
                if (!make(folder + fcs + QLatin1Char('/')))
                    return false;
            }
        } else if (name == QStringLiteral("Model Templates")) {
            if (!make(folder + QStringLiteral("History/")))
                return false;
        }
    }
    return true;
}

QList<CZV_MethodManager::MethodFile> CZV_MethodManager::ListMethodFCSFiles(const QString& path) const
{
    QList<MethodFile> files;
    if (path.isEmpty())
        return files;
    const QString fcs = Normalized(path) + QStringLiteral("FCS Files/");
    if (!QFileInfo(fcs).isDir())
        return files;
    for (const QString& sub : {QString(), QStringLiteral("Synthesized/"), QStringLiteral("Original/"),
                               QStringLiteral("Exported/")}) {
        const QDir folder(fcs + sub);
        if (!folder.exists())
            continue;
        // By name with case counting: QDir::Name without IgnoreCase.
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files, QDir::Name))
            files.append({entry.fileName(), entry.absoluteFilePath(), entry.size(), entry.lastModified()});
    }
    return files;
}

QStringList CZV_MethodManager::ListFittedModels() const
{
    const QString current = GetStringProperty(kCurrentMethodPathwayKey);
    if (current.isEmpty() || !QFileInfo::exists(current))
        return {};
    const QDir models(Normalized(current) + GetFittedModelsFolderName());
    if (!models.exists())
        return {};
    QStringList names;
    for (const QFileInfo& entry : models.entryInfoList({QStringLiteral("*.zv")}, QDir::Files, QDir::Time))
        names.append(entry.fileName());
    return names;
}

QString CZV_MethodManager::FindNewestMethod() const
{
    const QString library = LibraryFolder();
    if (library.isEmpty() || !QFileInfo(library).isDir())
        return {};
    const QFileInfoList entries = QDir(library).entryInfoList({QStringLiteral("*") + kMethodExtension},
                                                              QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);
    return entries.isEmpty() ? QString() : entries.first().absoluteFilePath();
}

bool CZV_MethodManager::ReadMethodVersion(const QString& folder, qint32& version, bool& readOnly)
{
    return zv::method::ReadVersionFile(folder, GetIntProperty(kMethodVersionKey), version, readOnly);
}

bool CZV_MethodManager::WriteMethodVersion(const QString& folder, qint32 version, bool readOnly)
{
    return zv::method::WriteVersionFile(folder, version, readOnly);
}

void CZV_MethodManager::OnApplicationStarted()
{
    const QString workspace = WorkspaceFolder();
    const QString library = Normalized(workspace + GetMethodLibraryTitle());
    SetStringProperty(kMethodLibraryPathwayKey, library, kNotifyWhenKeyNotifies);
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation())) {
        information->AddInformation(tr("%1 Library Path").arg(GetMethodTerm()), library,
                                    QStringLiteral("Application"), QString());
    }
    SetStringProperty(kArchivedMethodsPathwayKey, workspace + QStringLiteral("Archived ") + GetMethodsSectionName(),
                      kNotifyWhenKeyNotifies);
    CDesktopLinks::SetHelpPath(workspace + QStringLiteral("Help/"));

    // The method of the last run, else the default one, else the newest of the library.
    QString method = GetStringProperty(kCurrentMethodPathwayKey);
    if (method.isEmpty()) {
        method = GetDefaultMethodFile();
        SetStringProperty(kCurrentMethodPathwayKey, method, kNotifyWhenKeyNotifies);
    }
    if (!QFileInfo::exists(method))
        method = FindNewestMethod();
    if (!method.isEmpty() && QFileInfo::exists(method))
        DelayedSubmit(QStringLiteral("LoadMethod(") + ScriptQuote(method) + QStringLiteral("); "));
}

void CZV_MethodManager::UpdateMainWindowTitle()
{
    // The main window's refresh guards itself against re-entry.
    Notify(kTitleRefreshNotification, kNotifyPlain, nullptr);
}

void CZV_MethodManager::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (!packet || (control && control->toInt() == kNotifyLoaded))
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const bool isChanged = changed && changed->toBool();
    if (!id)
        return;
    switch (id->toInt()) {
    case kCurrentMethodNameKey:
        UpdateMainWindowTitle();
        break;
    case kCurrentMethodPathwayKey:
        if (isChanged) {
            QString path = GetStringProperty(kCurrentMethodPathwayKey);
            if (auto* printer = dynamic_cast<CSmartObject*>(GetPrinter())) {
                // The printer's PDF options child holds the folder its PDF printer writes into.
                if (CDumbObject* options = printer->GetChild(QStringLiteral("PDF Output Options")))
                    options->SetStringProperty(zv::KeyIdOf("PDFExportPath"),
                                               Normalized(Normalized(path) + GetPdfReportsFolderName()), kNotifyAlways);
            }
            if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation()))
                information->AddInformation(tr("Current %1 Path").arg(GetMethodTerm()), path,
                                            QStringLiteral("Application"), QString());
        }
        break;
    case kMethodSortKey:
        if (isChanged)
            UpdateMainWindowTitle();
        break;
    default:
        break;
    }
}

bool CZV_MethodManager::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == APP_HAS_STARTED)
        OnApplicationStarted();
    return CSmartObject::OnNotify(sender, id, code, packet);
}

void CZV_MethodManager::CreateAllCommunications()
{
    if (GetParentObject())
        CSmartObject::CreateAllCommunications();
}

QPixmap CZV_MethodManager::GetClassIcon()
{
    return zv::ClassIcon<CZV_MethodManager>();
}

QString CZV_MethodManager::GetSourceFileName() { return QStringLiteral("ZV_MethodManager"); }
