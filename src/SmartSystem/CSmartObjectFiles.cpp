// Saving a tree object with its children to a file and reading it back, and the script commands
// that do it and that name the program's special folders.
#include "SmartSystem/CSmartObject.h"

#include "SmartSystem/ArchiveRun.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CEventPump.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>


namespace {

constexpr int kStatusTimeout = 5000;
constexpr int kSavedTimeout = 3000;

void PumpEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1);
}

// The wait cursor for the lifetime of the guard.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

bool EndsWithExtension(const QString& path, const QString& extension, Qt::CaseSensitivity cs)
{
    return path.endsWith(QLatin1Char('.') + extension, cs);
}

}  // namespace

// --- Filters and start paths -------------------------------------------------------------------

QString CSmartObject::BinaryFilter() const
{
    return tr("%1 files (*.%2)").arg(GetStringProperty(kFileDescriptionKey), GetStringProperty(kBinaryExtensionKey));
}

QString CSmartObject::XmlFilter() const
{
    return tr("XML files (*.%1)").arg(GetStringProperty(kXMLExtensionKey));
}

QString CSmartObject::FileDialogFilters() const
{
    if (GetUIntProperty(kFileFormatChoiceKey) != 0)
        return BinaryFilter() + QStringLiteral(";;") + XmlFilter();
    return SelectedFileFilter();
}

QString CSmartObject::SelectedFileFilter() const
{
    const quint32 format = GetUIntProperty(kFileFormatKey);
    if (format == 1)
        return XmlFilter();
    if (format == 0)
        return BinaryFilter();
    return QString();
}

QString CSmartObject::OwnFileFolder() const
{
    QString folder = GetStringProperty(kFilePathKey).trimmed();
    if (folder.isEmpty())
        return CFileUtils::GetUserDocumentsFolder(true);
    return CFileUtils::NormalizeFolderPath(folder, true);
}

QString CSmartObject::FileDialogStartPath(const QString& path) const
{
    QString start;
    if (path.contains(QLatin1Char('/'))) {
        start = path;
    } else if (!path.isEmpty()) {
        QString folder = GetStringProperty(kFilePathKey).trimmed();
        if (!folder.isEmpty())
            CFileUtils::NormalizeFolderPath(folder, true);
        start = folder + path;
    } else {
        start = GetStringProperty(kFilePathKey).trimmed();
        if (start.isEmpty())
            start = CFileUtils::GetUserDocumentsFolder(true);
        const QString fileName = GetStringProperty(kFileNameKey);
        if (!fileName.isEmpty())
            start = fileName;
    }
    return CFileUtils::FindExistingFolder(start, false);
}

QString CSmartObject::DirectFilePath(const QString& path, Qt::CaseSensitivity extensionCase) const
{
    QString result = QDir::cleanPath(path);
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    if (!result.contains(QLatin1Char('/')))
        result = OwnFileFolder() + result;
    const QString extension =
        GetUIntProperty(kFileFormatKey) != 0 ? GetStringProperty(kXMLExtensionKey) : GetStringProperty(kBinaryExtensionKey);
    if (!EndsWithExtension(result, extension, extensionCase))
        result += QLatin1Char('.') + extension;
    return result;
}

void CSmartObject::TakeFormatFromFilter(const QString& selectedFilter)
{
    if (GetUIntProperty(kFileFormatChoiceKey) == 1)
        SetUIntProperty(kFileFormatKey, selectedFilter == XmlFilter() ? 1u : 0u, kNotifyWhenKeyNotifies);
}

QString CSmartObject::DialogTitleName() const
{
    const QString userName = GetStringProperty(kUserNameKey);
    return userName.isEmpty() ? GetName() : userName;
}

QString CSmartObject::AskForFile(bool save, const QString& caption, const QString& path)
{
    QString selected;
    CPromptService::FileRequest request;
    request.mode = save ? CPromptService::FileMode::Save : CPromptService::FileMode::Open;
    request.caption = caption;
    request.folder = FileDialogStartPath(path);
    request.filter = FileDialogFilters();
    request.selectedFilter = SelectedFileFilter();
    request.selectedFilterOut = &selected;
    request.parent = CUtils::GetMainWindow();
    const QStringList files = CPromptService::Instance().GetFiles(request);
    if (files.isEmpty() || files.first().isEmpty())
        return QString();
    TakeFormatFromFilter(selected);
    return files.first();
}

QString CSmartObject::ChooseFileToOpen(const QString& path, bool ask)
{
    if (path.isEmpty() || ask)
        return AskForFile(false, tr("Open ") + DialogTitleName(), path);
    const QString direct = DirectFilePath(path, Qt::CaseInsensitive);
    return QFileInfo(direct).isFile() ? direct : QString();
}

// --- Open --------------------------------------------------------------------------------------

bool CSmartObject::Open(const QString& requestedPath, bool ask, bool remember)
{
    if (CArchive::IsArchiveActive())
        return false;

    SendMessage(BUSY_STATE, 1, nullptr);
    CDataTransfer startPacket;
    SendMessage(OPEN_STARTING, -1, &startPacket);
    const QVariant* status = startPacket.GetArg(QStringLiteral("Multitasking Status"));
    const bool wasProcessing = !status || status->toBool();

    const QString path = ChooseFileToOpen(requestedPath, ask);
    QStatusBar* statusBar = GetStatusBar();
    bool result = false;
    if (m_rare)
        m_rare->lastOpenFailure.clear();

    if (!path.isEmpty()) {
        WaitCursor cursor;
        PumpEvents();
        CWidgetServices::ShowStatus(statusBar, QStringLiteral("Opening %1...").arg(QFileInfo(path).fileName()), kStatusTimeout);
        OnBeforeOpen(path);
        QString failure;
        bool silent = false;
        result = zv::RunArchive(
            [&] {
                CArchive* archive =
                    CArchive::BeginArchive(CArchive::kLoading, path, int(GetUIntProperty(kFileFormatKey)));
                archive->SetStatusBar(statusBar);
                archive->SerializeClassDefinition(nullptr);
                if (archive->GetClassId() != GetClassID()) {
                    const CClassEntry* entry = CIdentificationSystem::FindClassEntry(archive->GetClassId());
                    const QString held = entry ? entry->className : tr("an unknown class");
                    throw CSerializeError::Set(CSerializeError::kBadFileFormat,
                                               tr("The file holds \"%1\" of %2, not a %3.")
                                                   .arg(archive->GetObjectName(), held, GetClassName()));
                }
                Serialize(*archive);
                archive->EndClassDefinition();
                CArchive::EndArchive();
            },
            failure, silent);
        if (result && remember)
            RememberFile(path);
        if (!result)
            Rare().lastOpenFailure = failure;
        if (!result && !silent) {
            CPromptService::Warning(CUtils::GetMainWindow(), tr("Serialization Open Error"),
                                    tr("Could not read %1").arg(path) + QStringLiteral("\n\n") + failure);
        }
    }

    if (wasProcessing)
        SendMessage(OPEN_FINISHED, -1, nullptr);
    OnAfterOpen(path);
    SendMessage(BUSY_STATE, 0, nullptr);
    CWidgetServices::ShowStatus(statusBar, QStringLiteral("Finished reading"), kStatusTimeout);
    PumpEvents();
    return result;
}

// --- Save --------------------------------------------------------------------------------------

bool CSmartObject::Save(const QString& requestedPath, bool ask, bool overwrite, bool remember)
{
    if (m_rare)
        m_rare->lastSaveFailure.clear();
    if (CArchive::IsArchiveActive())
        return false;

    QString path;
    if (requestedPath.isEmpty() || ask) {
        path = AskForFile(true, tr("Save ") + DialogTitleName(), requestedPath);
        if (path.isEmpty()) {
            PumpEvents();
            return false;
        }
        const quint32 format = GetUIntProperty(kFileFormatKey);
        const QString extension = format == 1   ? GetStringProperty(kXMLExtensionKey)
                                  : format == 0 ? GetStringProperty(kBinaryExtensionKey)
                                                : QString();
        if (!extension.isEmpty() && !EndsWithExtension(path, extension, Qt::CaseInsensitive))
            path += QLatin1Char('.') + extension;
    } else {
        path = DirectFilePath(requestedPath, SaveExtensionCase());
    }

    OnBeforeSave(path);

    // Only painting: a command run now (a delayed one, a timer's) could delete the object.  The
    // window is painted at most once per pump interval: saves in quick succession (a script's, an
    // analysis's) do not each paint it twice.
    const auto paintIfDue = [] {
        if (CEventPump::TakeTurn())
            PaintPendingUpdates();
    };
    bool result = false;
    {
        WaitCursor cursor;
        paintIfDue();
        if (!overwrite)
            path = CFileUtils::MakeUniqueFileName(path);
        QStatusBar* statusBar = GetStatusBar();
        CWidgetServices::ShowStatus(statusBar, QStringLiteral("Saving %1...").arg(QFileInfo(path).fileName()), kStatusTimeout);
        QString failure;
        bool emptyFile = false;
        result = zv::RunArchive(
            [&] {
                CArchive* archive =
                    CArchive::BeginArchive(CArchive::kStoring, path, int(GetUIntProperty(kFileFormatKey)));
                archive->SerializeClassDefinition(this);
                Serialize(*archive);
                archive->EndClassDefinition();
                CArchive::EndArchive();
            },
            failure, emptyFile);
        if (result) {
            if (remember)
                RememberFile(path);
            CWidgetServices::ShowStatus(statusBar, tr("%1 saved.").arg(path), kSavedTimeout);
        } else {
            Rare().lastSaveFailure = failure;
            // The box says why; the status bar no longer says the file is being saved.
            CWidgetServices::ShowStatus(statusBar, tr("%1 was not saved.").arg(path), kSavedTimeout);
            CPromptService::Warning(CUtils::GetMainWindow(), tr("Serialization Write Error"),
                                    tr("Could not save %1").arg(path) + QStringLiteral("\n\n") + failure);
        }
    }
    paintIfDue();
    return result;
}

void CSmartObject::RememberFile(const QString& path)
{
    SetStringProperty(kFileNameKey, path, kNotifyWhenKeyNotifies);
    QString folder = QFileInfo(path).path();
    SetStringProperty(kFilePathKey, CFileUtils::NormalizeFolderPath(folder, true), kNotifyWhenKeyNotifies);
}

// --- Script commands ---------------------------------------------------------------------------

// Arg1 the form ("XML" or "BINARY", any case), Arg2 the complete path.  False when the form is
// missing or unknown.
bool CSmartObject::PrepareFileCommand(CDataTransfer* packet, QString& path)
{
    bool formOk = false;
    if (const QVariant* form = packet->GetArg(CDataTransfer::ArgName(1))) {
        const QString word = form->toString().toUpper();
        if (word == QLatin1String("XML") || word == QLatin1String("BINARY")) {
            formOk = true;
            SetUIntProperty(kFileFormatKey, word == QLatin1String("XML") ? 1u : 0u, kNotifyWhenKeyNotifies);
        } else {
            packet->m_errorCode = CDataTransfer::kCriticalError;
            packet->m_errorMessage = tr("Wrong type in argument (either \"XML\" or \"BINARY\" only).");
        }
    }
    if (const QVariant* given = packet->GetArg(CDataTransfer::ArgName(2))) {
        path = given->toString();
        if (path.isEmpty()) {
            packet->m_errorCode = CDataTransfer::kCriticalError;
            packet->m_errorMessage = tr("Empty path.  Second argument is the complete path to the file.");
        }
    }
    return formOk;
}

void CSmartObject::DoSave(CDataTransfer* packet)
{
    QString path;
    const bool result = PrepareFileCommand(packet, path) && Save(path, false, true, true);
    packet->SetArg(CDataTransfer::ReturnName(), result);
}

void CSmartObject::DoOpen(CDataTransfer* packet)
{
    QString path;
    const bool result = PrepareFileCommand(packet, path) && Open(path, false, true);
    packet->SetArg(CDataTransfer::ReturnName(), result);
}

void CSmartObject::DoGetFilePath(CDataTransfer* packet)
{
    QString folder;
    if (const QVariant* which = packet->GetArg(CDataTransfer::ArgName(1))) {
        const QString text = which->toString();
        const QString keyword = text.toUpper();
        if (keyword == QLatin1String("APPPATH"))
            folder = CFileUtils::GetApplicationFolder();
        else if (keyword == QLatin1String("USERDATAPATH"))
            folder = CFileUtils::GetUserDataPath(true);
        else if (keyword == QLatin1String("ALLUSERSDOCUMENTPATH"))
            folder = CFileUtils::GetAllUsersDocumentsPath(true);
        else if (keyword == QLatin1String("USERDOCUMENTPATH"))
            folder = CFileUtils::GetUserDocumentsFolder(true);
        else
            folder = text;
    } else {
        folder = GetStringProperty(kFilePathKey);
    }
    if (const QVariant* sub = packet->GetArg(CDataTransfer::ArgName(2))) {
        const QString name = sub->toString();
        if (!name.isEmpty()) {
            CFileUtils::NormalizeFolderPath(folder, true);
            folder += name;
        }
    }
    folder = QDir::cleanPath(folder);
    CFileUtils::NormalizeFolderPath(folder, true);
    CFileUtils::CreateFolder(folder);
    if (!CFileUtils::IsFolder(folder)) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage =
            tr("The path %1 could not be found or created. Legal examples: ").arg(folder) +
            QStringLiteral("GetFilePath(\"AppPath\"); GetFilePath(\"AllUsersDocumentPath\"); "
                           "GetFilePath(\"UserDataPath\"); GetFilePath(\"UserDocumentPath\"); ");
    }
    packet->SetArg(CDataTransfer::ReturnName(), folder);
}
