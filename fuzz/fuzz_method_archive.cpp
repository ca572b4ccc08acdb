// Fuzz target: a method archive and the archive catalogue it is found in, taken as the search
// dialog takes them: the catalogue ("ProjectArchives.db") opened by the method archive, searched
// through the catalogue's table model (every row, then each row's own method name, archive name
// and first tag word), one cell edited in place, and the zip unpacked by the method archive's
// extraction as a new method folder of the library, within the limits of a method archive on a
// volume that has 4 MiB to spare.
//
// The input is either
//   a zip archive (anything but the two forms below), found in the catalogue the seeds' archiving
//     wrote,
//   an SQLite catalogue (it starts with "SQLite format 3"), with the zip the seeds' archiving
//     wrote, or
//   both: "C", the catalogue's length in four bytes (little-endian), the catalogue, the zip,
// so that damaged archives and catalogues made elsewhere start a run as they are.
//
// Whatever they hold: nothing is written outside the new method folder (and the catalogue's own
// file), a failed extraction leaves that folder empty and says why, the unpacked bytes stay within
// the limit, a catalogue that opens gives a search by a row's own words that finds the row, and an
// edited cell reads back as written.  Everything else is a sanitizer or libFuzzer finding.
#include "FuzzSupport.h"

#include "StateModel/Methods/ArchiveCatalogue.h"
#include "StateModel/Methods/ArchiveCatalogueModel.h"
#include "StateModel/Methods/CArchiveMethod.h"
#include "StateModel/Methods/MethodLibraryRegistry.h"
#include "StateModel/Methods/MethodVersionFile.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/ZipExtractionLimits.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>
#include <QtSql/QSqlDatabase>

#include <cstring>
#include <memory>

namespace {

// The volume's free space as the extraction sees it: the reserve and 4 MiB.
constexpr qint64 kSpareBytes = qint64(4) << 20;
constexpr qint64 kFreeBytes = (qint64(256) << 20) + kSpareBytes;

const QByteArray kSqliteMagic("SQLite format 3\0", 16);

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// The folders of one input: the library, the archive folder with the catalogue, the folder the
// zip was archived to.
struct Folders
{
    QString base;
    QString library;
    QString archives;
    QString kept;
};

Folders MakeFolders()
{
    Folders folders;
    folders.base = zvfuzz::FreshFolder(QStringLiteral("method-archive"));
    folders.library = folders.base + QStringLiteral("/Project Library/");
    folders.archives = folders.base + QStringLiteral("/Archived Projects/");
    folders.kept = folders.base + QStringLiteral("/Kept/");
    for (const QString& folder : {folders.library, folders.archives, folders.kept})
        QDir().mkpath(folder);
    return folders;
}

std::unique_ptr<CZV_MethodManager> MakeManager(const Folders& folders)
{
    auto manager = std::make_unique<CZV_MethodManager>(QStringLiteral("Project Manager"),
                                                       QStringLiteral("Project management system"));
    manager->SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, folders.library, CPropertyManager::kSilent);
    manager->SetStringProperty(CZV_MethodManager::kArchivedMethodsPathwayKey, folders.archives,
                               CPropertyManager::kSilent);
    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("Assay"),
                               CPropertyManager::kSilent);
    return manager;
}

// A method archived by the method archive itself, twice (tags typed once), and its catalogue.
struct Archived
{
    QByteArray zip;
    QByteArray catalogue;
};

Archived ArchiveAMethod()
{
    // Seeds are written before the process has its prompt service: the boxes get their own.
    CScriptedPromptGuard prompts;
    const Folders folders = MakeFolders();
    const std::unique_ptr<CZV_MethodManager> manager = MakeManager(folders);
    const QString method = folders.library + QStringLiteral("Assay.zvm");
    QDir().mkpath(method);
    manager->CreateMethodFolders(method);
    zv::method::WriteVersionFile(method, 3, false);
    WriteFile(method + QStringLiteral("/FCS Files/Original/tube_1.fcs"), "FCS3.0    first tube");
    WriteFile(method + QStringLiteral("/FCS Files/Exported/tube 2%.fcs"), "FCS3.1    second tube");
    WriteFile(method + QStringLiteral("/Batch System/BatchSystem.zbv"), QByteArray(3000, 'b'));
    WriteFile(method + QStringLiteral("/Model Templates/TemplateModel.zv"), QByteArray(600, 'm'));
    WriteFile(method + QStringLiteral("/Settings/Assay_Settings.zvs"), "settings");
    QString zipPath;
    for (const char* tags : {"patient7 panel_B", ""}) {
        CMethodLibraryRegistry::RegisterDialog(
            QStringLiteral("CSaveArchiveDlg"),
            [&folders, tags](QWidget*, CZV_MethodManager*, MethodDialogFields& fields) {
                fields.methodName = QStringLiteral("Assay");
                fields.archiveName = QStringLiteral("Assay archive");
                fields.location = folders.kept;
                fields.tags = QString::fromLatin1(tags);
                return true;
            });
        CArchiveMethod archive(manager.get());
        archive.ArchiveMethod();
    }
    CMethodLibraryRegistry::RegisterDialog(QStringLiteral("CSaveArchiveDlg"), {});
    Archived archived;
    archived.zip = zvfuzz::ReadFileBytes(folders.kept + QStringLiteral("Assay archive.zip"));
    archived.catalogue = zvfuzz::ReadFileBytes(folders.archives + QStringLiteral("ProjectArchives.db"));
    return archived;
}

const Archived& Good()
{
    static const Archived good = ArchiveAMethod();
    return good;
}

QByteArray Combined(const QByteArray& catalogue, const QByteArray& zip)
{
    QByteArray bytes(5, 'C');
    qToLittleEndian<quint32>(quint32(catalogue.size()), bytes.data() + 1);
    return bytes + catalogue + zip;
}

void WriteSeeds(const QString& folder)
{
    const Archived& good = Good();
    if (good.zip.isEmpty() || good.catalogue.isEmpty()) {
        std::fprintf(stderr, "the method archive's seeds were not written\n");
        std::abort();
    }
    zvfuzz::WriteSeed(folder, QStringLiteral("archive.zip"), good.zip);
    zvfuzz::WriteSeed(folder, QStringLiteral("catalogue.db"), good.catalogue);
    zvfuzz::WriteSeed(folder, QStringLiteral("both"), Combined(good.catalogue, good.zip));
    zvfuzz::WriteSeed(folder, QStringLiteral("no-catalogue"), Combined(QByteArray(), good.zip));
}

// The input split into its catalogue (empty: none, the archive folder makes one) and its zip.
void Split(const QByteArray& input, QByteArray& catalogue, QByteArray& zip)
{
    if (input.startsWith(kSqliteMagic)) {
        catalogue = input;
        zip = Good().zip;
    } else if (input.size() >= 5 && input[0] == 'C') {
        const qsizetype length = qsizetype(std::min<quint32>(qFromLittleEndian<quint32>(input.constData() + 1),
                                                             quint32(input.size() - 5)));
        catalogue = input.mid(5, length);
        zip = input.mid(5 + length);
    } else {
        catalogue = Good().catalogue;
        zip = input;
    }
}

// Text that SQLite holds as it was bound: valid UTF-8 without a zero, short of the limit of a
// LIKE pattern.
bool Searchable(const QString& text)
{
    if (text.trimmed().isEmpty() || text.size() > 2000 || text.contains(QChar(0)) || text.contains(QChar(0xFFFD)))
        return false;
    return true;
}

// Whether the rows a search reads hold a row of these cells.  The rows are compared as they are
// read and not kept: a catalogue of a few hundred thousand rows, each found by the words of any
// row, would otherwise make millions of texts for every search.  A cell as the model shows it
// holds U+FFFD where the stored text is not UTF-8; only such a cell is compared as text.
bool SearchFinds(QSqlDatabase& database, const archivecatalogue::Search& search, const QStringList& cells,
                 bool& found)
{
    QList<QByteArray> wanted;
    QList<bool> asText;
    for (const QString& cell : cells) {
        wanted.append(cell.toUtf8());
        asText.append(cell.contains(QChar(0xFFFD)));
    }
    const int columns = int(cells.size());
    int column = 0;
    bool same = true;
    found = false;
    QString error;
    const bool read = archivecatalogue::ReadCells(
        database, search,
        [&](const char* text, qint32 bytes) {
            if (same) {
                const qint32 size = text ? bytes : 0;
                if (asText[column])
                    same = QString::fromUtf8(text, size) == cells[column];
                else
                    same = size == wanted[column].size()
                           && (size == 0 || std::memcmp(text, wanted[column].constData(), size_t(size)) == 0);
            }
            if (++column == columns) {
                found = found || same;
                column = 0;
                same = true;
            }
        },
        &error);
    return read;
}

void SearchAndEdit(CArchiveMethod& archive)
{
    CArchiveCatalogueModel model(archive.GetConnectionName());
    if (!model.Select(archivecatalogue::BuildSearch({}, {}, {})))
        return;
    // Each search reads the whole table: a catalogue of many thousand rows is searched by the words
    // of its first row alone.
    const int rows = std::min(model.rowCount(), model.rowCount() > 4096 ? 1 : 8);
    QList<QStringList> all;
    for (int row = 0; row < rows; ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(model.CellText(row, column));
        all.append(cells);
    }
    QSqlDatabase database = QSqlDatabase::database(archive.GetConnectionName(), false);
    for (const QStringList& cells : all) {
        const QString firstTag = cells[5].trimmed().section(QLatin1Char(' '), 0, 0);
        const struct
        {
            QString tags, project, archive;
        } searches[] = {{firstTag, {}, {}}, {{}, cells[1], {}}, {{}, {}, cells[2]}};
        for (const auto& words : searches) {
            if (!Searchable(words.tags + words.project + words.archive))
                continue;
            bool found = false;
            if (!SearchFinds(database, archivecatalogue::BuildSearch(words.tags, words.project, words.archive), cells,
                             found))
                continue;
            if (!found)
                zvfuzz::Finding("a search by a row's own words does not find the row",
                                cells.join(QLatin1Char('|')));
        }
    }
    // An edit of the first row's tags in place, as the table writes it.
    const QString edited = QStringLiteral("edited tag");
    if (rows > 0 && model.setData(model.index(0, 5), edited)) {
        if (model.CellText(0, 5) != edited)
            zvfuzz::Finding("an accepted edit does not show the text written", model.CellText(0, 5));
        // The row as its identifier finds it holds the edit (an identifier the catalogue cannot
        // match, a blob, finds none).
        QString stored;
        if (archivecatalogue::ReadCell(database, 5, model.CellText(0, 0), stored) && stored != edited)
            zvfuzz::Finding("an accepted edit was not written to the catalogue", stored);
    }
}

void Extract(CArchiveMethod& archive, const Folders& folders, const QString& zipPath)
{
    const QStringList before = zvfuzz::FolderTree(folders.base);
    // The name the extraction dialog proposes: the archive's name without its extension.
    const QString target =
        CFileUtils::MakeUniqueFileName(folders.library + CFileUtils::GetCompleteBaseName(zipPath) + QStringLiteral(".zvm"));
    if (!CFileUtils::CreateFolder(target))
        zvfuzz::Finding("the new method folder could not be made", target);
    QString message;
    const bool extracted = archive.ExtractArchive(zipPath, target, message);
    const QString made = QDir(folders.base).relativeFilePath(target);
    QStringList outside;
    for (const QString& entry : zvfuzz::FolderTree(folders.base)) {
        if (entry == made || entry.startsWith(made + QLatin1Char('/')) || before.contains(entry))
            continue;
        // SQLite's journal beside the catalogue comes and goes with its writes.
        if (entry.startsWith(QStringLiteral("Archived Projects/")))
            continue;
        outside.append(entry);
    }
    if (!outside.isEmpty())
        zvfuzz::Finding("an entry was written outside the new method folder", outside.join(QLatin1Char(',')));
    const QStringList inside = zvfuzz::FolderTree(target);
    if (!extracted && !inside.isEmpty())
        zvfuzz::Finding("a failed extraction left files behind", inside.join(QLatin1Char(',')));
    if (!extracted && message.trimmed().isEmpty())
        zvfuzz::Finding("a failed extraction gave no reason", zipPath);
    qint64 total = 0;
    for (const QString& entry : inside)
        total += QFileInfo(target + QLatin1Char('/') + entry).size();
    if (total > kSpareBytes)
        zvfuzz::Finding("the unpacked bytes passed the limit", QString::number(total));
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool probed = [] {
        ZipExtractionLimits::SetFreeSpaceProbe([](const QString&) { return kFreeBytes; });
        Good();
        return true;
    }();
    Q_UNUSED(probed);
    const zvfuzz::InputScope input;
    QByteArray catalogue;
    QByteArray zip;
    Split(zvfuzz::InputBytes(data, size), catalogue, zip);
    const Folders folders = MakeFolders();
    if (!catalogue.isEmpty())
        WriteFile(folders.archives + QStringLiteral("ProjectArchives.db"), catalogue);
    const QString zipPath = folders.kept + QStringLiteral("Assay archive.zip");
    WriteFile(zipPath, zip);
    // One manager for the run: each input's folders have the same names, and the manager keeps
    // nothing of an archive (its commands make and destroy one each time).
    // (Kept to the end of the process, past the application.)
    static CZV_MethodManager* const manager = MakeManager(folders).release();
    {
        CArchiveMethod archive(manager);
        if (archive.IsCatalogueOpen())
            SearchAndEdit(archive);
        Extract(archive, folders, zipPath);
    }
    return 0;
}
