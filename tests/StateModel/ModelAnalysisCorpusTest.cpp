// The model's analysis road on real list-mode files of the shared corpus: the engine reads the
// file (ProcessFile), the model takes the engine's packet (SetListModePacket) and analyses it
// (AnalyzeData).  Skipped when the corpus is absent.

#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "support/FcsCorpus.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <algorithm>
#include <cmath>

namespace {

using analysistest::AnalysisFixture;

// The corpus file with the most list-mode events.
QString LargestListModeFile()
{
    QString best;
    qint64 most = -1;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (row.Value(QStringLiteral("$MODE")) != QLatin1String("L"))
            continue;
        const qint64 events = row.Value(QStringLiteral("$TOT")).toLongLong();
        if (events > most) {
            most = events;
            best = row.Value(QStringLiteral("file"));
        }
    }
    return best;
}

struct CorpusRun
{
    AnalysisFixture f{{}};
    QFile file;
    CCytometerDictionary dictionary;
    std::unique_ptr<CFCSDataSet> dataSet;
    CSmartListMode* packet = nullptr;
    QStringList measurements;

    bool Read(const QString& name)
    {
        file.setFileName(zvtest::FcsCorpusPath(name));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        dataSet = std::make_unique<CFCSDataSet>(0);
        if (!dataSet->Read(&file, &dictionary, 0))
            return false;
        f.tree.engine->SetHoldReprocessing(false);
        f.tree.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 1'000'000, CPropertyManager::kSilent);
        f.tree.engine->SetDataSetObject(dataSet.get());
        CDataTransfer processed;
        CActionManager::FindAction(QStringLiteral("CListModeEngine"), QStringLiteral("ProcessFile"))
            ->handler(f.tree.engine, &processed);
        if (processed.m_errorCode != 0)
            return false;
        const QVariant* address = processed.GetArg(CDataTransfer::ReturnName());
        packet = address ? ::FindLiveObject<CSmartListMode>(*address) : nullptr;
        if (!packet)
            return false;
        const CDataTransfer attached = f.Run("SetListModePacket", {*address});
        if (attached.m_errorCode != 0)
            return false;
        // Every measurement column of the file becomes a live entry of the database.
        CRCGroup* transformed = packet->GetTransformed();
        for (qint32 c = 0; c < transformed->GetChildCount(); ++c) {
            const QString column = transformed->GetChildAt(c)->GetName();
            if (CZV_CellTypeMap::ResultColumnNames().contains(column))
                continue;
            measurements << column;
            // Bins cover every transformed value of the column.
            ScaleToDisplayRange(c);
            f.tree.AddUsedParameter(column, c, 101, 0);
        }
        // The file is read; the analyses work on these values and these bins, so the engine
        // keeps the packet as it is.
        f.tree.engine->SetHoldReprocessing(true);
        return !measurements.isEmpty();
    }

    // The profiles' display axis is 0 .. 100: the column is scaled onto it (the engine of this
    // build has no display transforms of the measurements).
    void ScaleToDisplayRange(qint32 column)
    {
        CRowColumn::RowTable data = packet->LockData();
        const qint32 t = packet->GetTransformedIndex();
        float high = 0.0f;
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
            high = std::max(high, reinterpret_cast<const float*>(data[r][t])[column]);
        for (qint32 r = 0; high > 0.0f && r < packet->GetUsedRows(); ++r) {
            float& v = reinterpret_cast<float*>(data[r][t])[column];
            v = 100.0f * std::max(0.0f, v) / high;
        }
        packet->UnlockData();
    }

    // A Competitive cell type of Constant profiles on the measurements, centred on the
    // measurement's median.
    CZV_CellType* AddCellType(const QString& name, const QStringList& on, double quantile)
    {
        CZV_CellType* cellType = f.AddCellType(name, 0);
        for (const QString& m : on) {
            const double centre = Quantile(m, quantile);
            const double spread = std::max(1.0, (Quantile(m, 0.75) - Quantile(m, 0.25)) / 2.0);
            AnalysisFixture::AddProfile(cellType, m, 1, {{centre, 0.0, spread}, {centre, 100.0, spread}});
        }
        return cellType;
    }

    double Quantile(const QString& measurement, double q)
    {
        const qint32 column = CRCGroup::FindChildIndex(packet->GetTransformed(), measurement);
        std::vector<float> values;
        CRowColumn::RowTable data = packet->LockData();
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
            values.push_back(reinterpret_cast<const float*>(data[r][packet->GetTransformedIndex()])[column]);
        packet->UnlockData();
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        return values[size_t(q * double(values.size() - 1))];
    }

    QByteArray ResultColumns()
    {
        QByteArray bytes;
        CRowColumn::RowTable data = packet->LockData();
        const qint32 t = packet->GetTransformedIndex();
        for (const QString& name : CZV_CellTypeMap::ResultColumnNames()) {
            const qint32 c = CRCGroup::FindChildIndex(packet->GetTransformed(), name);
            for (qint32 r = 0; c >= 0 && r < packet->GetUsedRows(); ++r)
                bytes.append(reinterpret_cast<const char*>(data[r][t]) + c * qsizetype(sizeof(float)), sizeof(float));
        }
        const qint32 clusters = packet->GetClusterStatesIndex();
        const qint32 bytesPerRow = packet->GetGroup(clusters)->GetBytesPerRow();
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
            bytes.append(reinterpret_cast<const char*>(data[r][clusters]), bytesPerRow);
        packet->UnlockData();
        return bytes;
    }
};

TEST(ModelAnalysisCorpus, TwoCompetitiveCellTypesAccountForEveryEvent)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString name = LargestListModeFile();
    ASSERT_FALSE(name.isEmpty());
    CorpusRun run;
    ASSERT_TRUE(run.Read(name)) << name.toStdString();
    const QStringList two = run.measurements.mid(0, 2);
    CZV_CellType* low = run.AddCellType(QStringLiteral("Low"), two, 0.25);
    CZV_CellType* high = run.AddCellType(QStringLiteral("High"), two, 0.75);
    const qint32 events = run.packet->GetUsedRows();
    ASSERT_GT(events, 0);

    run.f.document->SetClassificationWorkers(1);
    const CDataTransfer first = run.f.Run("AnalyzeData");
    ASSERT_NE(first.GetArg(CDataTransfer::ReturnName()), nullptr);
    ASSERT_TRUE(first.GetArg(CDataTransfer::ReturnName())->toBool());
    CZV_CellTypeMap* document = run.f.document;
    const qint32 total = document->GetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey);
    EXPECT_EQ(total, events);
    const qint32 cellTypeEvents = low->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey) +
                                  high->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
    EXPECT_EQ(cellTypeEvents + document->GetIntProperty(CZV_CellTypeMap::kTotalUnclassifiedEventsKey), total);
    EXPECT_GT(cellTypeEvents, 0);
    const QByteArray one = run.ResultColumns();

    run.f.document->SetClassificationWorkers(4);
    ASSERT_TRUE(run.f.Run("AnalyzeData").GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_TRUE(run.ResultColumns() == one) << "four workers changed the result columns";
    EXPECT_EQ(low->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey) +
                  high->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey),
              cellTypeEvents);
}

TEST(ModelAnalysisCorpus, LargestFileGivesEqualColumnsForEveryWorkerCount)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString name = LargestListModeFile();
    CorpusRun run;
    ASSERT_TRUE(run.Read(name)) << name.toStdString();
    run.AddCellType(QStringLiteral("Middle"), run.measurements.mid(0, 2), 0.5);
    QByteArray reference;
    quint32 unclassified = 0;
    for (const qint32 workers : {1, 2, 4, 8, 16}) {
        run.f.document->SetClassificationWorkers(workers);
        ASSERT_EQ(run.f.document->Analyze(), 0);
        const QByteArray columns = run.ResultColumns();
        if (workers == 1) {
            reference = columns;
            unclassified = run.f.document->GetWaste()->GetUnclassifiedCount();
            EXPECT_LT(unclassified, quint32(run.packet->GetUsedRows())) << "the cell type takes events";
            EXPECT_GT(unclassified, 0u) << "and leaves some";
            continue;
        }
        EXPECT_TRUE(columns == reference) << workers << " workers";
        EXPECT_EQ(run.f.document->GetWaste()->GetUnclassifiedCount(), unclassified) << workers;
    }
}

}  // namespace
