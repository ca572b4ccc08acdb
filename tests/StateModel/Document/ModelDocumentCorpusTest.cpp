// A model fitted to a real list-mode file of the shared corpus, saved as a model document and
// opened again: the document carries the events it was analysed on, and the analysis of that
// stored packet gives the same totals.  Skipped when the corpus is absent.

#include "DocumentTestTree.h"

#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "support/FcsCorpus.h"
#include "Utilities/ParallelBlocks.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using doctest::DocumentTree;
using Map = CZV_CellTypeMap;

// The list-mode file of the corpus with the fewest events above 5000 (quick, and still a
// population).
QString SmallListModeFile()
{
    QString best;
    qint64 fewest = -1;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (row.Value(QStringLiteral("$MODE")) != QLatin1String("L"))
            continue;
        const qint64 events = row.Value(QStringLiteral("$TOT")).toLongLong();
        if (events > 5000 && (fewest < 0 || events < fewest)) {
            fewest = events;
            best = row.Value(QStringLiteral("file"));
        }
    }
    return best;
}

struct Totals
{
    qint32 analysed = 0;
    qint32 unclassified = 0;
    std::vector<qint32> perCellType;
    bool operator==(const Totals&) const = default;
};

Totals TotalsOf(CZV_CellTypeMap* document, const QStringList& cellTypes)
{
    Totals totals;
    totals.analysed = document->GetIntProperty(Map::kTotalAnalyzedEventsKey);
    totals.unclassified = document->GetIntProperty(Map::kTotalUnclassifiedEventsKey);
    for (const QString& name : cellTypes) {
        const CZV_CellType* cellType = document->FindCellTypeByName(name, false);
        totals.perCellType.push_back(cellType ? cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey) : -1);
    }
    return totals;
}

// Reads the file through the engine and lets the model analyse the engine's packet, with the
// measurements as live entries of the database and their values scaled onto the profiles'
// axis 0 .. 100.
bool ReadIntoModel(DocumentTree& tree, const QString& path, QStringList& measurements, QFile& file,
                   std::unique_ptr<CFCSDataSet>& dataSet, CCytometerDictionary& dictionary)
{
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    dataSet = std::make_unique<CFCSDataSet>(0);
    if (!dataSet->Read(&file, &dictionary, 0))
        return false;
    tree.engine->SetHoldReprocessing(false);
    tree.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 1'000'000, CPropertyManager::kSilent);
    tree.engine->SetDataSetObject(dataSet.get());
    CDataTransfer processed;
    CActionManager::FindAction(QStringLiteral("CListModeEngine"), QStringLiteral("ProcessFile"))->handler(tree.engine, &processed);
    const QVariant* address = processed.GetArg(CDataTransfer::ReturnName());
    CSmartListMode* packet = address ? ::FindLiveObject<CSmartListMode>(*address) : nullptr;
    if (processed.m_errorCode != 0 || !packet || tree.Run("SetListModePacket", {*address}).m_errorCode != 0)
        return false;
    tree.engine->SetHoldReprocessing(true);
    CRCGroup* transformed = packet->GetTransformed();
    CRowColumn::RowTable data = packet->LockData();
    const qint32 t = packet->GetTransformedIndex();
    for (qint32 c = 0; c < transformed->GetChildCount() && measurements.size() < 2; ++c) {
        const QString column = transformed->GetChildAt(c)->GetName();
        if (Map::ResultColumnNames().contains(column))
            continue;
        float high = 0.0f;
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
            high = std::max(high, reinterpret_cast<const float*>(data[r][t])[c]);
        if (high <= 0.0f)
            continue;
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r) {
            float& v = reinterpret_cast<float*>(data[r][t])[c];
            v = 100.0f * std::max(0.0f, v) / high;
        }
        CCommonParameter* entry = tree.database->FindOrCreateParameter(column, column);
        entry->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
        entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
        entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, c, CPropertyManager::kSilent);
        entry->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, 101, CPropertyManager::kSilent);
        entry->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, 0, CPropertyManager::kSilent);
        measurements << column;
    }
    packet->UnlockData();
    return measurements.size() == 2;
}

// A model of two cell types fitted to the corpus file in a fresh tree: the file is read, the
// model analyses it and the document is saved to path.
struct FittedModel
{
    DocumentTree tree;
    QFile file;
    std::unique_ptr<CFCSDataSet> dataSet;
    CCytometerDictionary dictionary;
    QStringList measurements;
    const QStringList cellTypes{QStringLiteral("Low"), QStringLiteral("High")};
    Totals analysed;

    ~FittedModel() { tree.engine->SetDataSetObject(nullptr); }

    void FitAndSave(const QString& path)
    {
        const QString name = SmallListModeFile();
        ASSERT_FALSE(name.isEmpty());
        ASSERT_TRUE(ReadIntoModel(tree, zvtest::FcsCorpusPath(name), measurements, file, dataSet, dictionary))
            << name.toStdString();
        const double centres[] = {25.0, 60.0};
        for (qint32 i = 0; i < 2; ++i) {
            CZV_CellType* cellType = tree.AddCellType(cellTypes[i]);
            for (const QString& m : measurements)
                DocumentTree::AddProfile(cellType, m, 1, {{centres[i], 0, 12}, {centres[i], 100, 12}});
        }
        // The engine's end of a run marks a new file: its first analysis spreads the state index.
        tree.document->Flags().packetChanged = true;
        ASSERT_EQ(tree.document->Analyze(), 0);
        analysed = TotalsOf(tree.document, cellTypes);
        ASSERT_GT(analysed.analysed, 0);
        ASSERT_GT(analysed.unclassified, 0) << "some events stay unclassified";
        ASSERT_GT(analysed.perCellType[0] + analysed.perCellType[1], 0) << "the cell types take events";
        ASSERT_TRUE(tree.Run("SaveDocument", {path, "NoShow", "Replace"}).GetArg(CDataTransfer::ReturnName())->toBool());
    }
};

// The cells of the model's result columns, as bits, by column name.
QHash<QString, std::vector<quint32>> ResultColumns(CSmartListMode* packet)
{
    QHash<QString, std::vector<quint32>> columns;
    const qint32 t = packet->GetTransformedIndex();
    CRowColumn::RowTable data = packet->LockData();
    if (!data)
        return columns;
    for (const QString& name : Map::ResultColumnNames()) {
        const qint32 c = CRCGroup::FindChildIndex(packet->GetTransformed(), name);
        if (c < 0)
            continue;
        std::vector<quint32>& cells = columns[name];
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
            cells.push_back(reinterpret_cast<const quint32*>(data[r][t])[c]);
    }
    packet->UnlockData();
    return columns;
}

}  // namespace

TEST(ModelDocumentCorpus, ReopenedDocumentAnalysesItsStoredEventsAlike)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString name = SmallListModeFile();
    ASSERT_FALSE(name.isEmpty());
    const QStringList cellTypes{QStringLiteral("Low"), QStringLiteral("High")};
    QTemporaryDir kept;
    const QString path = kept.filePath("Fitted.zv");
    Totals before;
    {
        DocumentTree tree;
        QFile file;
        std::unique_ptr<CFCSDataSet> dataSet;
        CCytometerDictionary dictionary;
        QStringList measurements;
        ASSERT_TRUE(ReadIntoModel(tree, zvtest::FcsCorpusPath(name), measurements, file, dataSet, dictionary))
            << name.toStdString();
        const double centres[] = {25.0, 60.0};
        for (qint32 i = 0; i < 2; ++i) {
            CZV_CellType* cellType = tree.AddCellType(cellTypes[i]);
            for (const QString& m : measurements)
                DocumentTree::AddProfile(cellType, m, 1, {{centres[i], 0, 12}, {centres[i], 100, 12}});
        }
        ASSERT_EQ(tree.document->Analyze(), 0);
        before = TotalsOf(tree.document, cellTypes);
        ASSERT_GT(before.analysed, 0);
        ASSERT_GT(before.perCellType[0] + before.perCellType[1], 0) << "the cell types take events";
        ASSERT_TRUE(tree.Run("SaveDocument", {path, "NoShow", "Replace"}).GetArg(CDataTransfer::ReturnName())->toBool());
        tree.engine->SetDataSetObject(nullptr);
    }
    DocumentTree tree;
    const CDataTransfer opened = tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"});
    ASSERT_TRUE(DocumentTree::Result(opened) && DocumentTree::Result(opened)->toBool());
    EXPECT_EQ(tree.document->GetCurrentPacket(), tree.document->GetListModeBuffer());
    EXPECT_EQ(tree.document->GetListModeBuffer()->GetUsedRows(), before.analysed);
    // The open ends with an analysis of the stored packet; so does every later one.
    EXPECT_EQ(TotalsOf(tree.document, cellTypes), before);
    ASSERT_EQ(tree.document->Analyze(), 0);
    EXPECT_EQ(TotalsOf(tree.document, cellTypes), before);
}

// After a save the document's own packet holds the saved file's events.  The next file of the
// panel, attached as the engine's packet, gives that packet its layout but not its events: taken
// up again as the model's packet, it holds and counts the events that were saved, and analyses
// them as the saved document does.
TEST(ModelDocumentCorpus, NextFileAfterASaveLeavesTheSavedEventsWithTheDocument)
{
    ZV_REQUIRE_FCS_CORPUS();
    QTemporaryDir kept;
    FittedModel fitted;
    fitted.FitAndSave(kept.filePath("Fitted.zv"));
    ASSERT_FALSE(HasFatalFailure());
    DocumentTree& tree = fitted.tree;
    CSmartListMode* engines = tree.document->GetCurrentPacket();
    CSmartListMode* buffer = tree.document->GetListModeBuffer();
    ASSERT_NE(engines, buffer);
    ASSERT_EQ(buffer->GetUsedRows(), fitted.analysed.analysed);

    // The next file has fewer events than the saved one, and others.
    const qint32 nextEvents = fitted.analysed.analysed / 3;
    engines->SetUsedRows(nextEvents);
    ASSERT_EQ(tree.Run("SetListModePacket", {ObjectAddress(engines)}).m_errorCode, 0);
    EXPECT_EQ(tree.document->GetCurrentPacket(), engines);
    EXPECT_EQ(buffer->GetUsedRows(), fitted.analysed.analysed);

    ASSERT_EQ(tree.Run("SynchronizeListModePackets", {"Model"}).m_errorCode, 0);
    ASSERT_EQ(tree.document->GetCurrentPacket(), buffer);
    ASSERT_EQ(tree.document->Analyze(), 0);
    EXPECT_EQ(TotalsOf(tree.document, fitted.cellTypes), fitted.analysed);
}

// The events the model leaves unclassified keep the state index and chi-square of their file; a
// reopened document brings back every result column as it was saved, and its analysis (the open
// runs one) leaves them so.
TEST(ModelDocumentCorpus, ReopenedDocumentKeepsItsStoredResultColumns)
{
    ZV_REQUIRE_FCS_CORPUS();
    QTemporaryDir kept;
    const QString path = kept.filePath("Fitted.zv");
    QHash<QString, std::vector<quint32>> saved;
    {
        FittedModel fitted;
        fitted.FitAndSave(path);
        ASSERT_FALSE(HasFatalFailure());
        saved = ResultColumns(fitted.tree.document->GetListModeBuffer());
    }
    // The profiles here are constant: the chi-square is 0 throughout, the state index is not.
    const std::vector<quint32>& states = saved.value(QStringLiteral("StateIndex"));
    ASSERT_FALSE(states.empty());
    ASSERT_FALSE(saved.value(QStringLiteral("ChiSquare")).empty());
    EXPECT_GT(states.size() - size_t(std::count(states.begin(), states.end(), 0u)), size_t(states.size() / 2));
    DocumentTree tree;
    const CDataTransfer opened = tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"});
    ASSERT_TRUE(DocumentTree::Result(opened) && DocumentTree::Result(opened)->toBool());
    const QHash<QString, std::vector<quint32>> reopened = ResultColumns(tree.document->GetListModeBuffer());
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const std::vector<quint32>& now = reopened.value(it.key());
        ASSERT_EQ(now.size(), it.value().size());
        qint64 differing = 0;
        for (size_t r = 0; r < now.size(); ++r)
            differing += now[r] != it.value()[r] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "rows differ from the saved document";
    }
}

// The save deflates the stored events' blocks over the machine's threads and writes each as it is
// ready: the document's bytes are those of a save on one thread, whatever the count.
TEST(ModelDocumentCorpus, SavedBytesAreTheSameAtAnyThreadCount)
{
    ZV_REQUIRE_FCS_CORPUS();
    QTemporaryDir kept;
    FittedModel fitted;
    fitted.FitAndSave(kept.filePath("Fitted.zv"));
    ASSERT_FALSE(HasFatalFailure());
    const auto savedAt = [&](qint32 threads) {
        const qint32 previous = zv::LimitMachineThreads(threads);
        const QString path = kept.filePath(QStringLiteral("Threads%1.zv").arg(threads));
        const QVariant* saved = DocumentTree::Result(fitted.tree.Run("SaveDocument", {path, "NoShow", "Replace"}));
        zv::LimitMachineThreads(previous);
        QFile file(path);
        return saved && saved->toBool() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray one = savedAt(1);
    ASSERT_GT(one.size(), qint64(fitted.analysed.analysed) * 4) << "the events are in the document";
    for (const qint32 threads : {1, 3, 16})
        EXPECT_TRUE(savedAt(threads) == one) << threads << " threads";
}
