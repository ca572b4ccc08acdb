// The model's enrichment, of its buffer alone and of a real list-mode file read again packet by
// packet, and the model's handling of the engine's reading: a replay classifies every packet, an
// ordinary read marks the packet changed.  The file cases read the 83 411-event Diva file of the
// shared corpus and are skipped without it.

#include "AutoModelFixture.h"

#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "support/FcsCorpus.h"
#include "WidgetComponents/CTimedMessage.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using autotest::AutoModel;
using autotest::DocumentTree;
using Map = CZV_CellTypeMap;
namespace layouts = zv::layouts;

// --- The buffer alone ---------------------------------------------------------------------------

// Three groups of events along FL1 (at 20, 50 and 80, FL2 constant): "Low" takes the first,
// "High" the last; the middle ones are nobody's.
struct BufferModel
{
    AutoModel m;
    CZV_CellType* low = nullptr;
    CZV_CellType* high = nullptr;

    BufferModel()
    {
        std::vector<std::vector<float>> rows;
        for (qint32 i = 0; i < 900; ++i)
            rows.push_back({float(20 + 30 * (i % 3) + (i % 5) - 2), 50.0f});
        m.Fill(rows);
        low = m.AddCellType(QStringLiteral("Low"));
        AutoModel::AddProfile(low, QStringLiteral("FL1"), layouts::kConstant, {{20, 0, 2}, {20, 100, 2}});
        high = m.AddCellType(QStringLiteral("High"));
        AutoModel::AddProfile(high, QStringLiteral("FL1"), layouts::kConstant, {{80, 0, 2}, {80, 100, 2}});
        EXPECT_EQ(m.document->Analyze(), 0);
    }
    std::vector<float> Fl1() const
    {
        CSmartListMode* buffer = m.document->GetListModeBuffer();
        std::vector<float> values;
        CRowColumn::RowTable data = buffer->LockData();
        for (qint32 r = 0; r < buffer->GetUsedRows(); ++r)
            values.push_back(reinterpret_cast<const float*>(data[r][buffer->GetTransformedIndex()])[m.firstColumn]);
        buffer->UnlockData();
        return values;
    }
};

TEST(ModelEnrichment, TheBufferKeepsItsClassifiedEventsInOrder)
{
    BufferModel b;
    // Packet-only enrichment asks nothing of a cell type's enrichment switch.
    b.high->SetBoolProperty(CZV_CellType::kEnableCellTypeEnrichingKey, false, CPropertyManager::kSilent);
    std::vector<float> expected;
    for (const float v : b.Fl1())
        if (v < 35.0f || v > 65.0f)
            expected.push_back(v);
    ASSERT_EQ(expected.size(), 600u);
    b.m.document->EnrichBuffer();
    EXPECT_EQ(b.Fl1(), expected);
    ASSERT_EQ(b.m.document->Analyze(), 0);
    EXPECT_EQ(b.m.document->GetIntProperty(Map::kTotalUnclassifiedEventsKey), 0);
    EXPECT_EQ(b.high->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey), 300);
}

TEST(ModelEnrichment, WithoutAFileOnlyTheBufferIsEnriched)
{
    BufferModel b;
    const CDataTransfer result = b.m.Run("EnrichData");
    ASSERT_NE(DocumentTree::Result(result), nullptr);
    EXPECT_EQ(DocumentTree::Result(result)->toULongLong(),
              ObjectAddress(static_cast<CCommonInterface*>(b.m.document->GetListModeBuffer())));
    const QList<QWidget*> windows = b.m.tree.prompts->Windows();
    ASSERT_EQ(windows.size(), 1);
    auto* message = qobject_cast<CTimedMessage*>(windows.front());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->windowTitle(), QStringLiteral("Enriching Warning"));
    EXPECT_EQ(message->SecondsLeft(), 10);
    EXPECT_EQ(b.m.document->GetListModeBuffer()->GetUsedRows(), 600);
    // The model was analysed on what is left.
    EXPECT_EQ(b.m.document->GetIntProperty(Map::kTotalAnalyzedEventsKey), 600);
}

TEST(ModelEnrichment, AnEmptyBufferStaysEmpty)
{
    BufferModel b;
    b.m.document->GetListModeBuffer()->SetUsedRows(0);
    b.m.document->EnrichBuffer();
    EXPECT_EQ(b.m.document->GetListModeBuffer()->GetUsedRows(), 0);
}

// --- A file read again ----------------------------------------------------------------------------

constexpr qint32 kPacketEvents = 20000;

QString DivaFile()
{
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (row.Value(QStringLiteral("$TOT")) == QLatin1String("83411") &&
            row.Value(QStringLiteral("file")).contains(QLatin1String("FACS_Diva")))
            return row.Value(QStringLiteral("file"));
    }
    return QString();
}

// Records, for every packet the engine reads, the rows of the model's buffer once the model has
// handled the packet and whether the model asked the engine to stop.
class CEngineListener : public CCommonInterface
{
public:
    CEngineListener(CListModeEngine* engine, CZV_CellTypeMap* document) : m_document(document)
    {
        CIRegisterNotify(engine, CListModeEngine::s_commandBase, kAliasSameAsId, 100);
    }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CListModeEngine::s_commandBase)
            return CCommonInterface::OnNotify(sender, id, code, packet);
        if (code == CListModeEngine::kPacketDone) {
            bufferRows.push_back(m_document->GetListModeBuffer()->GetUsedRows());
            const QVariant* stop = packet ? packet->GetArg(QStringLiteral("StopListModeEngine")) : nullptr;
            stops.push_back(stop && stop->toBool());
        }
        return true;
    }
    std::vector<qint32> bufferRows;
    std::vector<bool> stops;

private:
    CZV_CellTypeMap* m_document;
};

// The Diva file open in the engine, read once in packets of 20 000 events; the model works on
// the first packet.  Its values are the file's own, so the profiles' bins (0 .. 100) split a
// fluorescence at 100: "Bright" takes FITC-A above 100, "Dim" below 0.
struct FileModel
{
    DocumentTree tree;
    QFile file;
    std::unique_ptr<CFCSDataSet> dataSet;
    CCytometerDictionary dictionary;
    CZV_CellType* bright = nullptr;
    CZV_CellType* dim = nullptr;

    // Empty when the file is open and the model analysed it; otherwise what failed.
    std::string Open(const QString& path)
    {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return "cannot open " + path.toStdString();
        dataSet = std::make_unique<CFCSDataSet>(0);
        if (!dataSet->Read(&file, &dictionary, 0))
            return "cannot read the data set";
        tree.engine->SetHoldReprocessing(false);
        tree.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, kPacketEvents, CPropertyManager::kSilent);
        tree.engine->SetDataSetObject(dataSet.get());
        CDataTransfer processed;
        CActionManager::FindAction(QStringLiteral("CListModeEngine"), QStringLiteral("ProcessFile"))
            ->handler(tree.engine, &processed);
        const QVariant* address = processed.GetArg(CDataTransfer::ReturnName());
        CSmartListMode* packet = address ? ::FindLiveObject<CSmartListMode>(*address) : nullptr;
        if (processed.m_errorCode != 0 || !packet)
            return "the engine did not process the file";
        if (tree.Run("SetListModePacket", {*address}).m_errorCode != 0)
            return "the model did not take the engine's packet";
        // The column is named by the measurement and its stain.
        qint32 column = -1;
        for (qint32 c = 0; c < packet->GetTransformed()->GetChildCount() && column < 0; ++c)
            if (packet->GetTransformed()->GetChildAt(c)->GetName().startsWith(QLatin1String("FITC-A")))
                column = c;
        if (column < 0) {
            QStringList names;
            for (qint32 c = 0; c < packet->GetTransformed()->GetChildCount(); ++c)
                names << packet->GetTransformed()->GetChildAt(c)->GetName();
            return "no FITC-A column among " + names.join(QLatin1Char(',')).toStdString();
        }
        const QString measurement = packet->GetTransformed()->GetChildAt(column)->GetName();
        CCommonParameter* entry = tree.database->FindOrCreateParameter(measurement, measurement);
        entry->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
        entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
        entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, column, CPropertyManager::kSilent);
        bright = tree.AddCellType(QStringLiteral("Bright"));
        DocumentTree::AddProfile(bright, measurement, layouts::kConstant, {{100, 0, 2}, {100, 100, 2}});
        dim = tree.AddCellType(QStringLiteral("Dim"));
        DocumentTree::AddProfile(dim, measurement, layouts::kConstant, {{0, 0, 2}, {0, 100, 2}});
        return tree.document->Analyze() == 0 ? std::string() : std::string("the analysis failed");
    }
    qint32 Total(const CZV_CellType* cellType) const
    {
        return cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
    }
};

TEST(ModelEnrichmentCorpus, TheFileFillsTheBufferAndTheEngineStopsAtTheNextPacket)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString name = DivaFile();
    ASSERT_FALSE(name.isEmpty());
    FileModel f;
    ASSERT_EQ(f.Open(zvtest::FcsCorpusPath(name)), "");
    // The Dim events are classified but not gathered.
    f.dim->SetBoolProperty(CZV_CellType::kEnableCellTypeEnrichingKey, false, CPropertyManager::kSilent);
    ASSERT_GT(f.Total(f.dim), 0) << "the file has events the Dim cell type takes";
    CEngineListener listener(f.tree.engine, f.tree.document);

    ASSERT_NE(DocumentTree::Result(f.tree.Run("EnrichData")), nullptr);
    CSmartListMode* buffer = f.tree.document->GetListModeBuffer();
    EXPECT_EQ(f.tree.document->GetCurrentPacket(), buffer);
    EXPECT_FALSE(f.tree.document->Flags().enriching);
    EXPECT_EQ(buffer->GetUsedRows(), kPacketEvents);
    // Packets were read until one came after the buffer had filled; that one stopped the engine
    // before the file's last packet.
    const std::vector<qint32>& rows = listener.bufferRows;
    ASSERT_GE(rows.size(), 2u);
    EXPECT_LT(rows.size(), 5u) << "the file has five packets";
    EXPECT_EQ(rows[rows.size() - 2], kPacketEvents);
    if (rows.size() > 2) {
        EXPECT_LT(rows[rows.size() - 3], kPacketEvents);
    }
    std::vector<bool> stops(rows.size(), false);
    stops.back() = true;
    EXPECT_EQ(listener.stops, stops);
    // The buffer holds Bright events only: no unclassified one, no Dim one.
    EXPECT_EQ(f.tree.document->GetIntProperty(Map::kTotalAnalyzedEventsKey), kPacketEvents);
    EXPECT_EQ(f.tree.document->GetIntProperty(Map::kTotalUnclassifiedEventsKey), 0);
    EXPECT_EQ(f.Total(f.dim), 0);
    EXPECT_EQ(f.Total(f.bright), kPacketEvents);
    f.tree.engine->SetDataSetObject(nullptr);
}

TEST(ModelEnrichmentCorpus, AReplayClassifiesEveryPacketOfTheFile)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString name = DivaFile();
    ASSERT_FALSE(name.isEmpty());
    FileModel f;
    ASSERT_EQ(f.Open(zvtest::FcsCorpusPath(name)), "");
    CEngineListener listener(f.tree.engine, f.tree.document);
    f.tree.document->ReplayFile();
    EXPECT_EQ(listener.bufferRows.size(), 5u);
    EXPECT_FALSE(f.tree.document->Flags().replaying);
    EXPECT_EQ(f.tree.document->GetIntProperty(Map::kTotalAnalyzedEventsKey), 83411);
    EXPECT_GT(f.Total(f.bright), kPacketEvents) << "more than one packet's worth";
    EXPECT_EQ(f.Total(f.bright) + f.Total(f.dim) + f.tree.document->GetIntProperty(Map::kTotalUnclassifiedEventsKey),
              83411);
    f.tree.engine->SetDataSetObject(nullptr);
}

TEST(ModelEnrichmentCorpus, AnOrdinaryReadMarksThePacketChangedAndCopiesTheDataSetChoice)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString name = DivaFile();
    ASSERT_FALSE(name.isEmpty());
    FileModel f;
    ASSERT_EQ(f.Open(zvtest::FcsCorpusPath(name)), "");
    f.tree.files->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 3, CPropertyManager::kSilent);
    f.tree.files->SetIntProperty(CFCSFileManager::kLastNumberDataSetsKey, 4, CPropertyManager::kSilent);
    f.tree.document->Flags().packetChanged = false;
    const qint32 analysed = f.tree.document->GetIntProperty(Map::kTotalAnalyzedEventsKey);
    CDataTransfer processed;
    CActionManager::FindAction(QStringLiteral("CListModeEngine"), QStringLiteral("ProcessFile"))
        ->handler(f.tree.engine, &processed);
    EXPECT_TRUE(f.tree.document->Flags().packetChanged);
    EXPECT_EQ(f.tree.document->GetIntProperty(CFCSFileManager::kDesiredDataSetKey), 3);
    EXPECT_EQ(f.tree.document->GetIntProperty(CFCSFileManager::kLastNumberDataSetsKey), 4);
    // Nothing was classified on the way.
    EXPECT_EQ(f.tree.document->GetIntProperty(Map::kTotalAnalyzedEventsKey), analysed);
    f.tree.engine->SetDataSetObject(nullptr);
}

}  // namespace
