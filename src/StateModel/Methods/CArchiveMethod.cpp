#include "StateModel/Methods/CArchiveMethod.h"

#include "SmartSystem/CCommonInterface.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/Methods/ArchiveCatalogue.h"
#include "StateModel/Methods/MethodLibraryRegistry.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CQLXZipUtils.h"
#include "Utilities/ZipExtractionLimits.h"
#include "Platform/ParallelProcessing.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtSql/QSqlDatabase>

#include <algorithm>

namespace {

QString Normalized(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

QString WithoutApostrophes(QString text) { return text.remove(QLatin1Char('\'')); }

// Each object's own connection: a second one never replaces the handle under a model that uses it.
QString NextConnectionName()
{
    static quint64 next = 0;
    return QStringLiteral("ProjectArchives-%1").arg(++next);
}

// Enters a busy section with the wait cursor and leaves it on every way out.
class CBusyArchive
{
public:
    explicit CBusyArchive(CZV_MethodManager* manager) : m_manager(manager)
    {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_manager->SendMessage(BUSY_STATE, 1, nullptr);
        m_manager->ProcessAppEvents(QEventLoop::AllEvents, 1);
    }
    ~CBusyArchive()
    {
        QGuiApplication::restoreOverrideCursor();
        m_manager->SendMessage(BUSY_STATE, 0, nullptr);
        m_manager->ProcessAppEvents(QEventLoop::AllEvents, 1);
    }
    CBusyArchive(const CBusyArchive&) = delete;
    CBusyArchive& operator=(const CBusyArchive&) = delete;

private:
    CZV_MethodManager* m_manager;
};

}  // namespace

CArchiveMethod::CArchiveMethod(CZV_MethodManager* manager) : m_manager(manager), m_connection(NextConnectionName())
{
    OpenCatalogue();
}

CArchiveMethod::~CArchiveMethod()
{
    // Every query and model on the connection is gone by now.
    if (QSqlDatabase::contains(m_connection))
        archivecatalogue::Close(m_connection);
}

QString CArchiveMethod::GetCatalogueFile() const
{
    const QString folder = m_manager->GetStringProperty(CZV_MethodManager::kArchivedMethodsPathwayKey);
    return Normalized(folder) + QStringLiteral("%1Archives.db").arg(GetMethodTerm());
}

bool CArchiveMethod::IsCatalogueOpen() const
{
    if (!m_open)
        return false;
    const QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    return database.isValid() && database.isOpen();
}

void CArchiveMethod::ShowDatabaseError(const QString& text)
{
    CPromptService::Critical(nullptr, tr("Archive Database Error"), text);
}

bool CArchiveMethod::OpenCatalogue()
{
    m_open = false;
    const QString folder = m_manager->GetStringProperty(CZV_MethodManager::kArchivedMethodsPathwayKey);
    if (folder.isEmpty() || (!QFileInfo(folder).isDir() && !CFileUtils::CreateFolder(folder))
        || !QFileInfo(folder).isDir()) {
        ShowDatabaseError(tr("Sorry, the program could not create the database folder:\n\n") + folder);
        return false;
    }
    const QString file = GetCatalogueFile();
    QString error;
    if (QSqlDatabase::contains(m_connection))
        archivecatalogue::Close(m_connection);
    if (!archivecatalogue::Open(m_connection, file, &error)) {
        ShowDatabaseError(tr("Sorry, the program was unable to connect to the database:\n\n") + file
                          + QStringLiteral("\n\n") + error);
        return false;
    }
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!archivecatalogue::EnsureTable(database, &error)) {
        ShowDatabaseError(tr("Sorry, the program could not use the database:\n\n") + file + QStringLiteral("\n\n")
                          + error);
        database.close();
        return false;
    }
    m_open = true;
    return true;
}

bool CArchiveMethod::AddCatalogueRecord(const QString& methodName, const QString& archiveName, const QString& location,
                                        const QString& tags, const QStringList& fcsFileNames, QString* error)
{
    if (!IsCatalogueOpen()) {
        if (error)
            *error = tr("The catalogue is not open.");
        return false;
    }
    archivecatalogue::Record record;
    record.projectName = WithoutApostrophes(methodName);
    record.archiveName = WithoutApostrophes(archiveName);
    record.location = location;
    record.date = QLocale(QLocale::English).toString(CClock::Instance().Now().date(), QStringLiteral("yyyy-MMM-dd"));
    record.tags = WithoutApostrophes(tags);
    for (const QString& name : fcsFileNames)
        record.tags += QLatin1Char(' ') + name;
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    return archivecatalogue::Insert(database, record, error);
}

bool CArchiveMethod::ArchiveMethod()
{
    MethodDialogFields fields;
    if (!CMethodLibraryRegistry::RunDialog(QStringLiteral("CSaveArchiveDlg"), m_manager->GetMainWindow(), m_manager,
                                           fields))
        return false;
    QString archiveName = WithoutApostrophes(fields.archiveName);
    if (QFileInfo(archiveName).suffix().isEmpty())
        archiveName += QStringLiteral(".zip");
    QString target = CFileUtils::MakeUniqueFileName(Normalized(fields.location) + archiveName);
    const QString zipName = QFileInfo(target).fileName();

    // The method's real folder, as the library lists it; a name the library does not list names
    // the folder of that name.
    QString method = m_manager->FindLibraryMethodFolder(fields.methodName);
    if (method.isEmpty()) {
        method = Normalized(m_manager->GetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey))
                 + fields.methodName;
        if (!method.endsWith(QStringLiteral(".zvm")))
            method += QStringLiteral(".zvm");
    }

    QString message;
    bool written = false;
    {
        CBusyArchive busy(m_manager);
        QStatusBar* bar = m_manager->GetStatusBar();
        written = CQLXZipUtils::CreateArchive(
            method, target, true, &message,
            [bar](const QString& text) { CWidgetServices::ShowStatus(bar, text, 0); }, true,
            std::max(1, zv::ApplicationThreadCount()), ZipExtractionLimits::MethodArchiveContents());
    }
    if (written) {
        const QString lower = GetMethodTerm().toLower();
        message = tr("The %2 was successfully archived to:\n%1").arg(QDir::toNativeSeparators(target), lower);
        // The tags name the FCS files the zip holds: a link among them was left out of it.
        QStringList names;
        for (const CZV_MethodManager::MethodFile& file : m_manager->ListMethodFCSFiles(method)) {
            if (!QFileInfo(file.path).isSymLink())
                names.append(file.name);
        }
        QString error;
        if (!AddCatalogueRecord(fields.methodName, zipName, fields.location, fields.tags, names, &error)) {
            message = tr("The %1 was archived to:\n%2\n\nbut it was not recorded in the catalogue:\n%3")
                          .arg(lower, QDir::toNativeSeparators(target), QDir::toNativeSeparators(GetCatalogueFile()));
            if (!error.isEmpty())
                message += QStringLiteral("\n\n") + error;
        }
    }
    CPromptService::Information(m_manager->GetMainWindow(), tr("Archive %1").arg(GetMethodTerm()), message);
    return written;
}

void CArchiveMethod::SearchArchives()
{
    if (!IsCatalogueOpen())
        return;
    CMethodLibraryRegistry::RunArchiveSearch(m_manager->GetMainWindow(), this);
}

bool CArchiveMethod::ExtractArchive(const QString& zipPath, const QString& target, QString& message)
{
    bool extracted = false;
    {
        CBusyArchive busy(m_manager);
        extracted = CQLXZipUtils::ExtractArchive(zipPath, target, &message, ZipExtractionLimits::MethodArchive(target));
    }
    if (extracted) {
        message = tr("The archive extracted successfully.");
        m_manager->UpdateMainWindowTitle();
    }
    return extracted;
}

// --- The manager's commands ------------------------------------------------------------------------

void CZV_MethodManager::DoArchiveMethod(CDataTransfer* packet)
{
    CArchiveMethod archive(this);
    packet->SetArg(CDataTransfer::ReturnName(), archive.ArchiveMethod());
}

void CZV_MethodManager::DoSearchArchives(CDataTransfer* packet)
{
    CArchiveMethod archive(this);
    archive.SearchArchives();
    packet->SetArg(CDataTransfer::ReturnName(), true);
}
