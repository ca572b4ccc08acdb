// Listing a folder in the file selection dialog.
//
// A temporary folder of 1000 FCS files (20 parameters, 1000 events each, written by the project's
// writer) is listed by the dialog's RefreshFileList, in interleaved rounds (BenchRounds.h, wall
// clock: the work is file-system work), against the plain loop each mode cannot beat:
// - details off: a QDir listing with each entry's QFileInfo (name, size, times);
// - details on: opening each file, reading its HEADER and TEXT and splitting the keywords.
// Aims: 0.2 s for the listing without details, 1 s with them.  The folder tree lists the unchanged
// folder once, when the dialog opens; "tree_relistings" counts the listings of all rounds after
// that (0: the folder was not listed again).

#include "BenchFcsFile.h"
#include "BenchRounds.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/FileTreeControl.h"
#include "batchsystem/SelectFileDlg.h"
#include "filesystem/CFCSFileManager.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CScriptedPromptService.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>

#include <memory>

namespace {

constexpr int kFiles = 1000;
constexpr qint64 kAllInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

class CBenchRoot : public CBrilliantObject
{
public:
    CBenchRoot() : CBrilliantObject(QStringLiteral("AppRoot"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == kAllInformationRequest && packet && information) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        return CBrilliantObject::ProcessRequest(sender, id, packet);
    }
    CAllInformation* information = nullptr;
};

// The folder of files, written on the first call.
const QString& Folder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        zvbench::FcsListFile layout;
        layout.events = 1000;
        for (int p = 1; p <= 20; ++p)
            layout.shortNames << QStringLiteral("P%1").arg(p);
        QByteArray block;
        std::vector<float> values(std::size_t(20 * 1000));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = float(i % 977);
        block = zvbench::BigEndianFloats(values.data(), qsizetype(values.size()));
        for (int i = 0; i < kFiles; ++i)
            zvbench::WriteFcsListFile(dir.filePath(QStringLiteral("Tube_%1.fcs").arg(i, 4, 10, QLatin1Char('0'))),
                                      layout, block);
        return dir.path();
    }();
    return path;
}

// A file manager, its selection list and the dialog on the folder, as the program builds them.
struct SelectionBench
{
    explicit SelectionBench(bool details)
    {
        CDumbObject::ResetWellKnownObjects();
        root = std::make_unique<CBenchRoot>();
        root->CreateChildren();
        root->information = new CAllInformation(QStringLiteral("All Information"), QString());
        root->AddChild(root->information);
        manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QString());
        root->AddChild(manager);
        selection = dynamic_cast<CAllFileSelectedInformation*>(manager->GetChild(QStringLiteral("FCS Selected Information")));
        selection->SetStringProperty(CAllFileSelectedInformation::kCurrentPathKey, Folder(), CPropertyManager::kSilent);
        dialog = std::make_unique<CSelectFileDlg>(selection, nullptr, QStringLiteral("EditSelFiles"), QString());
        if (details)
            dialog->DetailsBox()->click();
    }
    ~SelectionBench()
    {
        dialog.reset();
        root.reset();
        CDumbObject::ResetWellKnownObjects();
    }
    CScriptedPromptGuard prompts;
    std::unique_ptr<CBenchRoot> root;
    CFCSFileManager* manager = nullptr;
    CAllFileSelectedInformation* selection = nullptr;
    std::unique_ptr<CSelectFileDlg> dialog;
};

// The plain listing: names with their attributes.
qint64 PlainListing(const QString& folder)
{
    qint64 sum = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries)
        sum += entry.size() + entry.lastModified().toSecsSinceEpoch() % 7 + entry.fileName().size();
    return sum;
}

// The plain read of every file's HEADER and TEXT, split into keyword names and values.
qint64 PlainKeywords(const QString& folder)
{
    qint64 pairs = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray header = file.read(58);
        if (header.size() < 26)
            continue;
        const qint64 start = header.mid(10, 8).trimmed().toLongLong();
        const qint64 end = header.mid(18, 8).trimmed().toLongLong();
        if (start <= 0 || end <= start || !file.seek(start))
            continue;
        const QByteArray text = file.read(end - start + 1);
        if (text.isEmpty())
            continue;
        pairs += text.mid(1).split(text.at(0)).size() / 2;
    }
    return pairs;
}

void BM_SelectionListing(benchmark::State& state)
{
    const bool details = state.range(0) != 0;
    const QString folder = Folder();
    SelectionBench bench(details);
    const qint64 listingsBefore = bench.dialog->Tree()->GetFolderListingCount();
    auto ours = [&] { bench.dialog->RefreshFileList(); };
    qint64 sink = 0;
    auto reference = [&] { sink += details ? PlainKeywords(folder) : PlainListing(folder); };
    const zvbench::InterleavedRounds rounds = zvbench::RunWallRounds(state, ours, reference, 0.2);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    benchmark::DoNotOptimize(sink);
    state.counters["aim_ms"] = details ? 1000 : 200;
    state.counters["rows"] = bench.selection->GetChildCount();
    state.counters["tree_relistings"] = double(bench.dialog->Tree()->GetFolderListingCount() - listingsBefore);
}
BENCHMARK(BM_SelectionListing)->ArgName("details")->Arg(0)->Arg(1)->Apply(zvbench::Rounds<7>);

}  // namespace
