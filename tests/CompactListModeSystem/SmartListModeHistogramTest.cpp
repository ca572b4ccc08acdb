// The packet's one-parameter histogram and its status view.

#include "CompactListModeSystem/CSmartListMode.h"

#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Utilities/CScriptedPromptService.h"

#include "SmartSystem/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QLoggingCategory>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QTableWidget>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

using RowTable = CRowColumn::RowTable;
constexpr quint64 kOff = CSmartListMode::kTestOff;
constexpr qint32 kBins = 256;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Scale positions of the rows (NaN: a NaN value), the two condition columns and the cluster
// identifiers of column 0.
const double kPositions[] = {-3.5, -0.5, 0.5, 5.5, 255.5, 256.5, 300.5, std::nan("")};
const float kCondition1[] = {1, 2, 1, 2, 1, 2, 1, 2};
const float kCondition2[] = {4, 4, 4, 3, 3, 3, 4, 4};
const quint64 kClusters[] = {7, 7, 8, 7, 8, 7, 7, 8};
constexpr qint32 kRows = 8;

struct HistogramFixture
{
    CSmartListMode packet{QStringLiteral("Packet"), 20, 3, 2, 2, 2};
    CData data{QStringLiteral("Hist"), QString()};
    CTransformation mapping;

    HistogramFixture()
    {
        packet.CreateChildren();
        data.SetDimensions(kBins, 1, 1);
        data.SetIntProperty(CData::kXParameterKey, 0, CPropertyManager::kNotifyAlways);
        data.SetIntProperty(CData::kXDataResolutionKey, kBins, CPropertyManager::kNotifyAlways);
        data.SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Hist"), CPropertyManager::kSilent);
        // The mapping the count uses: the X transform fitted to 0 .. bins.
        CSmartTransform* transform = data.GetAxisTransform(0);
        transform->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0.0, CPropertyManager::kNotifyAlways);
        transform->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, kBins, CPropertyManager::kNotifyAlways);
        mapping = *transform->AcquireTransformation();
        transform->ReleaseTransformation();

        RowTable rows = packet.LockData();
        const qint32 t = packet.GetTransformedIndex();
        const qint32 c = packet.GetCompensatedIndex();
        const qint32 ids = packet.GetClusterIDsIndex();
        for (qint32 r = 0; r < kRows; ++r) {
            auto* transformed = reinterpret_cast<float*>(rows[r][t]);
            const double position = kPositions[r];
            transformed[0] = std::isnan(position) ? kNaN : float(mapping.ScaleToTransformed(position));
            transformed[1] = kCondition1[r];
            transformed[2] = kCondition2[r];
            // The same positions reached from compensated values through quantitation (positive
            // positions only, so that every transform type can invert them).
            const double compensatedPosition = std::isnan(position) ? 1.5 : std::max(position, 0.25);
            reinterpret_cast<float*>(rows[r][c])[0] =
                float(mapping.QuantitatedToLinear(mapping.ScaleToLinear(compensatedPosition)));
            reinterpret_cast<quint64*>(rows[r][ids])[0] = kClusters[r];
        }
        packet.SetUsedRows(kRows);
        packet.UnlockData();
    }

    std::map<int, double> Counts() const
    {
        std::map<int, double> counts;
        for (int i = 0; i < kBins; ++i) {
            if (data.GetValues()[i] != 0.0)
                counts[i] = data.GetValues()[i];
        }
        return counts;
    }
};

struct HistogramCase
{
    const char* name;
    qint32 column1;
    quint64 value1;
    qint32 column2;
    quint64 value2;
    bool clamp;
    bool useTransformed;
    qint32 clusterColumn;
    quint64 clusterId;
    std::map<int, double> expected;
};

void PrintTo(const HistogramCase& c, std::ostream* os)
{
    *os << c.name;
}

class SmartListModeHistogram : public testing::TestWithParam<HistogramCase>
{
};

TEST_P(SmartListModeHistogram, CountsTheRowsThatPassTheTests)
{
    const HistogramCase& c = GetParam();
    HistogramFixture f;
    f.packet.Compute1PHistogram(&f.data, c.column1, c.value1, c.column2, c.value2, true, c.clamp, c.useTransformed,
                                c.clusterColumn, c.clusterId);
    EXPECT_EQ(f.Counts(), c.expected);
    EXPECT_EQ(f.packet.GetLockCount(), 0);
    EXPECT_EQ(f.data.GetAxisTransform(0)->GetUseCount(), 0);
    EXPECT_EQ(f.data.GetAxisTransform(0)->GetDoubleProperty(CSmartTransform::kHighScaleRangeKey), double(kBins));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmartListModeHistogram,
    testing::Values(
        HistogramCase{"ClampCountsOutsidePositionsInTheEdgeBins", -1, kOff, -1, kOff, true, true, -1, kOff,
                      {{0, 3}, {5, 1}, {255, 3}}},
        HistogramCase{"WithoutClampOutsidePositionsAreDropped", -1, kOff, -1, kOff, false, true, -1, kOff,
                      {{0, 1}, {5, 1}, {255, 1}}},
        HistogramCase{"FirstCondition", 1, 1, -1, kOff, true, true, -1, kOff, {{0, 2}, {255, 2}}},
        HistogramCase{"BothConditions", 1, 1, 2, 4, true, true, -1, kOff, {{0, 2}, {255, 1}}},
        HistogramCase{"SecondConditionAlone", -1, kOff, 2, 3, false, true, -1, kOff, {{5, 1}, {255, 1}}},
        HistogramCase{"ConditionValueMinusOneIsOff", 1, kOff, 2, kOff, true, true, -1, kOff,
                      {{0, 3}, {5, 1}, {255, 3}}},
        HistogramCase{"ConditionColumnOutsideTransformedIsOff", 3, 1, 40, 4, true, true, -1, kOff,
                      {{0, 3}, {5, 1}, {255, 3}}},
        HistogramCase{"ClusterTest", -1, kOff, -1, kOff, true, true, 0, 7, {{0, 2}, {5, 1}, {255, 2}}},
        HistogramCase{"ClusterTestWithCondition", 1, 2, -1, kOff, false, true, 0, 7, {{5, 1}}},
        HistogramCase{"ClusterIdentifierMinusOneIsOff", -1, kOff, -1, kOff, true, true, 0, kOff,
                      {{0, 3}, {5, 1}, {255, 3}}},
        HistogramCase{"ClusterColumnOutsideIsOff", -1, kOff, -1, kOff, true, true, 10, 7, {{0, 3}, {5, 1}, {255, 3}}},
        HistogramCase{"CompensatedRoad", -1, kOff, -1, kOff, false, false, -1, kOff,
                      {{0, 3}, {1, 1}, {5, 1}, {255, 1}}},
        HistogramCase{"CompensatedRoadWithClamp", 1, 1, -1, kOff, true, false, -1, kOff, {{0, 2}, {255, 2}}}),
    [](const testing::TestParamInfo<HistogramCase>& info) { return std::string(info.param.name); });

// Histograms counted together hold what each one's own count gives: the same tests, the
// same clamping, a histogram of other bins or another column counted on its own, the packet
// unlocked and every mapping released afterwards.
TEST(SmartListModeHistogramRules, CountingTogetherMatchesCountingEachAlone)
{
    HistogramFixture f;
    struct Request
    {
        qint32 bins;
        qint32 column;
        zv::listmode::HistogramTests tests;
    };
    const std::vector<Request> requests = {
        {kBins, 0, {1, 1, -1, kOff, -1, kOff}},
        {kBins, 0, {1, 2, 2, 3, -1, kOff}},
        {kBins, 0, {-1, kOff, -1, kOff, 0, 7}},
        {kBins / 2, 0, {1, 1, -1, kOff, -1, kOff}},  // other bins: counted alone
        {kBins, 1, {-1, kOff, -1, kOff, -1, kOff}},  // another column: counted alone
        {kBins, 0, {-1, kOff, 2, 4, -1, kOff}},
    };
    for (const bool clamp : {false, true}) {
        for (const bool useTransformed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "clamp " << clamp << " transformed " << useTransformed);
            std::vector<std::unique_ptr<CData>> together;
            std::vector<std::unique_ptr<CData>> alone;
            std::vector<CSmartListMode::Histogram1PRequest> batch;
            for (const Request& r : requests) {
                for (auto* list : {&together, &alone}) {
                    auto data = std::make_unique<CData>(QStringLiteral("Hist"), QString());
                    data->SetDimensions(r.bins, 1, 1);
                    data->SetIntProperty(CData::kXParameterKey, r.column, CPropertyManager::kNotifyAlways);
                    data->SetIntProperty(CData::kXDataResolutionKey, r.bins, CPropertyManager::kNotifyAlways);
                    list->push_back(std::move(data));
                }
                batch.push_back({together.back().get(), r.tests});
            }
            f.packet.Compute1PHistograms(batch.data(), qsizetype(batch.size()), clamp, useTransformed);
            double sum = 0;
            for (std::size_t k = 0; k < requests.size(); ++k) {
                const zv::listmode::HistogramTests& t = requests[k].tests;
                f.packet.Compute1PHistogram(alone[k].get(), t.conditionColumn1, t.conditionValue1, t.conditionColumn2,
                                            t.conditionValue2, false, clamp, useTransformed, t.clusterColumn,
                                            t.clusterId);
                const int bins = requests[k].bins;
                const std::vector<double> a(together[k]->GetValues(), together[k]->GetValues() + bins);
                const std::vector<double> b(alone[k]->GetValues(), alone[k]->GetValues() + bins);
                EXPECT_EQ(a, b) << "histogram " << k;
                for (double c : a)
                    sum += c;
                EXPECT_EQ(together[k]->GetAxisTransform(0)->GetUseCount(), 0) << "histogram " << k;
                EXPECT_EQ(together[k]->GetAxisTransform(0)->GetDoubleProperty(CSmartTransform::kHighScaleRangeKey),
                          double(bins))
                    << "histogram " << k;
            }
            EXPECT_GT(sum, 0.0);
            EXPECT_EQ(f.packet.GetLockCount(), 0);
        }
    }
}

TEST(SmartListModeHistogramRules, ClearFirstOrAccumulate)
{
    HistogramFixture f;
    const int counter = f.data.GetChangeCounter();
    f.packet.Compute1PHistogram(&f.data, -1, kOff, -1, kOff, false, false, true, -1, kOff);
    EXPECT_EQ(f.data.GetChangeCounter(), counter);
    f.packet.Compute1PHistogram(&f.data, -1, kOff, -1, kOff, false, false, true, -1, kOff);
    EXPECT_EQ(f.Counts(), (std::map<int, double>{{0, 2}, {5, 2}, {255, 2}}));
    f.packet.Compute1PHistogram(&f.data, -1, kOff, -1, kOff, true, false, true, -1, kOff);
    EXPECT_EQ(f.Counts(), (std::map<int, double>{{0, 1}, {5, 1}, {255, 1}}));
    EXPECT_EQ(f.data.GetChangeCounter(), counter + 1);
}

TEST(SmartListModeHistogramRules, NothingIsCountedWhenTheArgumentsDoNotFit)
{
    {
        HistogramFixture f;
        f.data.SetIntProperty(CData::kXParameterKey, 3, CPropertyManager::kNotifyAlways);  // not below 3 columns
        f.data.GetValues()[9] = 4.0;
        f.packet.Compute1PHistogram(&f.data, -1, kOff, -1, kOff, false, true, true, -1, kOff);
        EXPECT_EQ(f.Counts(), (std::map<int, double>{{9, 4}}));
        // Clearing happens before the checks.
        f.packet.Compute1PHistogram(&f.data, -1, kOff, -1, kOff, true, true, true, -1, kOff);
        EXPECT_TRUE(f.Counts().empty());
    }
    {
        HistogramFixture f;
        f.data.SetIntProperty(CData::kXParameterKey, -1, CPropertyManager::kNotifyAlways);
        f.packet.Compute1PHistogram(&f.data, -1, kOff, -1, kOff, true, true, true, -1, kOff);
        EXPECT_TRUE(f.Counts().empty());
    }
    {
        HistogramFixture f;
        f.packet.SetUsedRows(0);
        f.packet.Compute1PHistogram(&f.data, -1, kOff, -1, kOff, true, true, true, -1, kOff);
        EXPECT_TRUE(f.Counts().empty());
    }
    {
        // Locked with a rebuild pending: the rows cannot be read.
        HistogramFixture f;
        ASSERT_NE(f.packet.LockData(), nullptr);
        f.packet.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 50000, CPropertyManager::kNotifyAlways);
        f.packet.SetUsedRows(kRows);
        f.packet.Compute1PHistogram(&f.data, -1, kOff, -1, kOff, true, true, true, -1, kOff);
        EXPECT_TRUE(f.Counts().empty());
        EXPECT_EQ(f.packet.GetLockCount(), 1);
        f.packet.UnlockData();
    }
}

QStringList* g_debugLines = nullptr;
void CaptureDebugOutput(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (g_debugLines && context.category && QByteArray(context.category) == "zorvane.debugoutput")
        g_debugLines->append(text);
}

TEST(SmartListModeHistogramRules, TraceLinesWithTheSwitchOn)
{
    HistogramFixture f;
    QStringList lines;
    g_debugLines = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("zorvane.debugoutput.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(CaptureDebugOutput);
    f.packet.Compute1PHistogram(&f.data, 1, 1, -1, kOff, true, true, true, -1, kOff);
    f.packet.SetHistogramTrace(true);
    f.packet.Compute1PHistogram(&f.data, 1, 1, -1, kOff, true, true, true, -1, kOff);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    g_debugLines = nullptr;

    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.first(), QStringLiteral("\nname: Hist xParam: 0"));
    const float transformedOfRow2 = float(f.mapping.ScaleToTransformed(0.5));
    EXPECT_EQ(lines.at(2), QString::asprintf("\nvalue: %0.5f", double(transformedOfRow2)));
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(lines.at(i).startsWith(QStringLiteral("\nvalue: "))) << lines.at(i).toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("\nFinished"));
}

// --- The status view ------------------------------------------------------------------------------

struct DialogView
{
    QString title;
    QStringList headers;
    QStringList rowLabels;
    QList<QStringList> cells;
    qint32 lockCount = -1;
    QString windowName;
    QSize size;
    bool closeButton = false;
};

DialogView ShowStatus(CSmartListMode& packet, qint32 first, qint32 last)
{
    DialogView view;
    CScriptedPromptGuard prompts;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        view.title = dialog->windowTitle();
        view.lockCount = packet.GetLockCount();
        view.windowName = dialog->objectName();
        view.size = dialog->size();
        for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
            view.closeButton = view.closeButton || box->button(QDialogButtonBox::Close);
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("StatusTable"));
        if (!table)
            return int(QDialog::Rejected);
        for (int c = 0; c < table->columnCount(); ++c)
            view.headers.append(table->horizontalHeaderItem(c)->text());
        for (int r = 0; r < table->rowCount(); ++r) {
            view.rowLabels.append(table->verticalHeaderItem(r)->text());
            QStringList row;
            for (int c = 0; c < table->columnCount(); ++c)
                row.append(table->item(r, c)->text());
            view.cells.append(row);
        }
        return int(QDialog::Accepted);
    }));
    packet.DumpStatus(QStringLiteral("Packet"), first, last);
    EXPECT_EQ(prompts->PendingAnswers(), 0);
    return view;
}

TEST(SmartListModeStatus, HeadersCellsAndRows)
{
    CSmartListMode packet(QStringLiteral("Packet"), 100, 2, 2, 1, 1);
    packet.CreateChildren();
    packet.GetRegionStates()->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, 1,
                                             CPropertyManager::kNotifyAlways);
    packet.GetLinCalculated()->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, 1,
                                              CPropertyManager::kNotifyAlways);
    RowTable rows = packet.LockData();
    ASSERT_NE(rows, nullptr);
    packet.GetRegionStates()->RenameColumn(0, QStringLiteral("R1"));
    packet.GetRegionStates()->GetChildAt(1)->SetBoolProperty(zv::KeyIdOf("Enable"), false, CPropertyManager::kSilent);
    for (qint32 r = 0; r < 60; ++r) {
        reinterpret_cast<float*>(rows[r][0])[0] = r + 0.25f;
        reinterpret_cast<float*>(rows[r][0])[1] = 1.0f / 3.0f;
        reinterpret_cast<float*>(rows[r][3])[1] = -r * 1000000.0f;
        CRowColumn::SetBit(&packet, rows, r, 4, 1, r % 2 == 1);
        reinterpret_cast<quint64*>(rows[r][7])[9] = ~quint64(0) - quint64(r);
    }
    packet.SetUsedRows(60);
    packet.UnlockData();

    const DialogView view = ShowStatus(packet, 0, 0);
    const QStringList expectedHeaders = {
        QStringLiteral("Lin_Child 0"),     QStringLiteral("Lin_Child 1"),    QStringLiteral("*Calc_Child 0"),
        QStringLiteral("Comp_Child 0"),    QStringLiteral("Comp_Child 1"),   QStringLiteral("Transf_Child 0"),
        QStringLiteral("Transf_Child 1"),  QStringLiteral("Region_R1 +"),    QStringLiteral("Region_Child 1 -"),
        QStringLiteral("Gate_Child 0 +"),  QStringLiteral("ClusterState_Child 0"),
    };
    ASSERT_GE(view.headers.size(), expectedHeaders.size() + 10);
    EXPECT_EQ(view.headers.mid(0, expectedHeaders.size()), expectedHeaders);
    EXPECT_EQ(view.headers.at(expectedHeaders.size()), QStringLiteral("Cluster_Child 0"));
    EXPECT_EQ(view.headers.last(), QStringLiteral("Cluster_Child 9"));
    EXPECT_EQ(view.headers, packet.StatusHeaders());
    // Rows 0 to 50.
    ASSERT_EQ(view.cells.size(), 51);
    EXPECT_EQ(view.rowLabels.first(), QStringLiteral("0"));
    EXPECT_EQ(view.rowLabels.last(), QStringLiteral("50"));
    EXPECT_EQ(view.cells.at(3).at(0), QStringLiteral("3.25"));
    EXPECT_EQ(view.cells.at(3).at(1), QStringLiteral("0.333333"));
    EXPECT_EQ(view.cells.at(7).at(6), QStringLiteral("-7e+06"));
    EXPECT_EQ(view.cells.at(3).at(8), QStringLiteral("1"));
    EXPECT_EQ(view.cells.at(4).at(8), QStringLiteral("0"));
    EXPECT_EQ(view.cells.at(2).last(), QStringLiteral("18446744073709551613"));
    // The packet is locked while the dialog is open.
    EXPECT_EQ(view.lockCount, 1);
    EXPECT_EQ(packet.GetLockCount(), 0);
    // The window of its own name and size, closed by its Close button.
    EXPECT_EQ(view.windowName, QStringLiteral("ListModeStatus"));
    EXPECT_EQ(view.size, QSize(900, 600));
    EXPECT_TRUE(view.closeButton);

    const QString status = QStringLiteral(
                               " Used Rows:60 Current Rows:100 Total Bytes:%1 Signature:%2 Lock: 0 Raw CRC:%3 "
                               "Transf CRC:%4")
                               .arg((8 + 0 + 8 + 8 + 1 + 1 + 1 + 80) * 100)
                               .arg(packet.GetSignature())
                               .arg(QString::number(double(qint32(packet.GetLinParams()->GetDataCrc())), 'g', 6),
                                    QString::number(double(qint32(packet.GetTransformed()->GetDataCrc())), 'g', 6));
    EXPECT_EQ(view.title, QStringLiteral("Packet") + status);
    EXPECT_EQ(packet.StatusText(), status);

    // A range of rows, cut at the last used row.
    const DialogView tail = ShowStatus(packet, 55, 80);
    ASSERT_EQ(tail.cells.size(), 5);
    EXPECT_EQ(tail.rowLabels.first(), QStringLiteral("55"));
    EXPECT_EQ(tail.cells.first().at(0), QStringLiteral("55.25"));
}

TEST(SmartListModeStatus, WithoutUsedRowsOrLockOnlyTheHeaders)
{
    CSmartListMode packet(QStringLiteral("Packet"), 100, 2, 1, 1, 1);
    packet.CreateChildren();
    DialogView view = ShowStatus(packet, 0, 0);
    EXPECT_TRUE(view.cells.isEmpty());
    EXPECT_FALSE(view.headers.isEmpty());
    EXPECT_TRUE(view.title.startsWith(QStringLiteral("Packet Used Rows:0 ")));

    ASSERT_NE(packet.LockData(), nullptr);
    packet.SetUsedRows(10);
    packet.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 20000, CPropertyManager::kNotifyAlways);
    view = ShowStatus(packet, 0, 0);
    EXPECT_TRUE(view.cells.isEmpty());
    EXPECT_EQ(view.lockCount, 1);
    EXPECT_EQ(packet.GetLockCount(), 1);
    packet.UnlockData();
}

// A packet read back as a child keeps its sizes and rows; its groups are not made twice.
TEST(SmartListModeArchive, PacketInATreeKeepsItsRows)
{
    CSmartObject parent(QStringLiteral("Parent"), QString());
    auto* packet = new CSmartListMode(QStringLiteral("Packet"), 300, 4, 3, 2, 1);
    ASSERT_NE(parent.AddChild(packet), nullptr);
    ASSERT_EQ(packet->GetChildCount(), 8);
    RowTable rows = packet->LockData();
    ASSERT_NE(rows, nullptr);
    for (qint32 r = 0; r < 250; ++r) {
        reinterpret_cast<float*>(rows[r][3])[2] = float(r) * 0.5f;
        reinterpret_cast<quint64*>(rows[r][7])[4] = quint64(r) << 33;
        CRowColumn::SetBit(packet, rows, r, 5, 1, r % 3 == 0);
    }
    packet->SetUsedRows(250);
    packet->UnlockData();
    const QByteArray bytes = archivetest::SaveBytes(&parent);

    CSmartObject loadedParent(QStringLiteral("Parent"), QString());
    ASSERT_EQ(archivetest::LoadBytes(&loadedParent, bytes), 0);
    auto* loaded = dynamic_cast<CSmartListMode*>(loadedParent.GetChild(QStringLiteral("Packet")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetChildCount(), 8);
    EXPECT_EQ(loaded->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), 300);
    EXPECT_EQ(loaded->GetUsedRows(), 250);
    rows = loaded->LockData();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(loaded->GetTransformed()->GetRequestedColumns(), 4);
    for (qint32 r = 0; r < 250; ++r) {
        ASSERT_EQ(reinterpret_cast<float*>(rows[r][3])[2], float(r) * 0.5f) << r;
        ASSERT_EQ(reinterpret_cast<quint64*>(rows[r][7])[4], quint64(r) << 33) << r;
        ASSERT_EQ(CRowColumn::GetBit(loaded, rows, r, 5, 1), r % 3 == 0) << r;
    }
    EXPECT_EQ(loaded->GetTransformed()->GetDataCrc(), packet->GetTransformed()->GetDataCrc());
    loaded->UnlockData();
}

}  // namespace
