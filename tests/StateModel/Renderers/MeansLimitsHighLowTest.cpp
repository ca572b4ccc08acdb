// The means line written into the profile's state data and drawn, its peak markers, the
// confidence limits read from it, and the high-low layer.

#include "StateModel/Renderers/RendererFixture.h"
#include "StateModel/Renderers/ZV_PlotCTParamConfLimits.h"
#include "StateModel/Renderers/ZV_PlotCTParamHighLow.h"
#include "StateModel/Renderers/ZV_PlotCTParamMeans.h"

#include "CompactListModeSystem/CRowColumn.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Renderers/MeansLines.h"
#include "StateModel/Renderers/PeakInfoEditor.h"
#include "Analysis/CHotSpotGroup.h"
#include "mathematics/CSplinePeak.h"
#include "mathematics/CSplinesAndPolys.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QDialog>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

using renderertest::ProfileGraph;
using Means = CZV_PlotCTParamMeans;
using Limits = CZV_PlotCTParamConfLimits;
using HighLow = CZV_PlotCTParamHighLow;

// Item k of the state row of the profile's "Double-based State Data".
double StateItem(CZV_CellTypeParameter* profile, qint32 row, int item)
{
    CRowColumn* table = profile->GetParamDistributions();
    quint8*** rows = table->LockData();
    const double value = reinterpret_cast<const double*>(rows[row][profile->GetDoubleStateDataColumn()])[item];
    table->UnlockData();
    return value;
}

TEST(Means, LineValuesAreWrittenAndRowNRepeatsTheLastState)
{
    ProfileGraph t(3000);
    auto* means = t.PlotNamed<Means>(QStringLiteral("Means"));
    ASSERT_NE(means, nullptr);
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    ASSERT_TRUE(profile->GetBoolProperty(CZV_CellTypeParameter::kHasValidStatsKey));
    means->SetIntProperty(Means::kDrawModeKey, 0, CPropertyManager::kSilent);  // the observed mean
    means->FinishData();
    // Not branched: line and branch line agree; the mean follows the rising profile.
    EXPECT_EQ(StateItem(profile, 10, 14), StateItem(profile, 10, 15));
    EXPECT_NEAR(StateItem(profile, 50, 14), modelgraphtest::ModelGraphFixture::ProfileValue(0, 50), 6.0);
    EXPECT_EQ(StateItem(profile, 100, 14), StateItem(profile, 99, 14));
    const CPaintRecord record = t.Record([&](QPainter* p) { means->Paint(p); });
    size_t lines = 0;
    for (const auto& line : record.lines)
        lines += line.pen.width() == 27 ? 1 : 0;  // 2 points
    EXPECT_EQ(lines, 100u);
}

// The line values every source and a branched profile give, against each state's whole row of
// statistics worked through the plain per-row arithmetic.
TEST(Means, EveryRowsLineValuesFollowItsStatisticsWhateverTheSource)
{
    struct Case
    {
        const char* name;
        qint32 mode;
        bool matched;
        bool branched;
    };
    const Case cases[] = {
        {"mean", 0, false, false},
        {"median", 1, false, false},
        {"peak", 2, false, false},
        {"peak or mean of a matched profile", 3, true, false},
        {"peak or mean of a profile not matched", 3, false, false},
        {"mean beyond the branch", 0, false, true},
        {"median beyond the branch", 1, false, true},
        {"peak beyond the branch", 2, true, true},
    };
    ProfileGraph t(3000);
    auto* means = t.PlotNamed<Means>(QStringLiteral("Means"));
    ASSERT_NE(means, nullptr);
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    CZV_CellType* cellType = means->GetCellType();
    ASSERT_NE(cellType, nullptr);
    CZV_CellTypeTable* table = cellType->GetTable();
    CRowColumn* distributions = profile->GetParamDistributions();
    ASSERT_TRUE(table && distributions);
    const qint32 parameter = profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
    const qint32 intGroup = profile->GetIntegerStateDataColumn();
    const qint32 realGroup = profile->GetDoubleStateDataColumn();
    const qint32 n = std::min({table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), table->GetCurrentRows(),
                               distributions->GetCurrentRows()});
    ASSERT_GT(n, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        means->SetIntProperty(Means::kDrawModeKey, c.mode, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, c.matched, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kBranchedKey, c.branched, CPropertyManager::kSilent);
        quint8*** tableRows = table->LockData();
        quint8*** stateRows = distributions->LockData();
        ASSERT_TRUE(tableRows && stateRows);
        // Every row's line values are left marked, so a row not written shows.
        for (qint32 i = 0; i < n; ++i)
            std::fill_n(reinterpret_cast<double*>(stateRows[i][realGroup]) + 14, 4, -1e300);
        const auto whole = [&](qint32 i) {
            zv::means::StateRow row;
            row.mean = reinterpret_cast<const double*>(tableRows[i][CZV_CellTypeTable::kParameterMeans])[parameter];
            row.sd = reinterpret_cast<const double*>(tableRows[i][CZV_CellTypeTable::kParameterObservedSDs])[parameter];
            const auto* ints = reinterpret_cast<const qint32*>(stateRows[i][intGroup]);
            row.median = ints[2];
            row.peak = ints[3];
            row.peakCount = ints[6];
            const auto* d = reinterpret_cast<const double*>(stateRows[i][realGroup]);
            row.modelMean = d[2];
            row.modelSD = d[4];
            row.peak1 = d[8];
            row.peak2 = d[9];
            row.peak1SD = d[10];
            row.peak2SD = d[11];
            return row;
        };
        double branchState = 0, responders = 0;
        const double branchParam = c.branched ? profile->GetBranchPointValues(&branchState, nullptr, &responders) : 0;
        const qint32 b = c.branched ? zv::means::BranchState(cellType->GetIntProperty(CZV_CellType::kStateResolutionKey),
                                                             branchState,
                                                             cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey))
                                    : n;
        const zv::means::StateRow branchRow = b < n ? whole(b) : zv::means::StateRow();
        const qint32 mode = zv::means::ResolveMode(c.mode, c.matched);
        std::vector<zv::means::LineRow> expected;
        zv::means::LineRow values;
        for (qint32 i = 0; i < n; ++i) {
            values = zv::means::ComputeRow(mode, c.branched && i >= b, whole(i), branchRow, responders, branchParam, values);
            expected.push_back(values);
        }
        distributions->UnlockData();
        table->UnlockData();
        means->FinishData();
        bool differs = false;
        for (qint32 i = 0; i < n; ++i) {
            const double got[] = {StateItem(profile, i, 14), StateItem(profile, i, 15), StateItem(profile, i, 16),
                                  StateItem(profile, i, 17)};
            const double want[] = {expected[size_t(i)].line, expected[size_t(i)].branchLine, expected[size_t(i)].lineSD,
                                   expected[size_t(i)].branchSD};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(got[k], want[k]) << "row " << i << " item " << 14 + k;
                differs = differs || got[k] != want[k];
            }
            if (differs)
                break;
        }
    }
}

// The properties dialog the editor factory makes while a guard lives: it runs the test's step in
// place of the user and records what it was opened on.
struct PeakDialogs
{
    int opened = 0;
    bool modal = false;
    QString object;
    std::function<void(CDumbObject*)> during;
};
PeakDialogs g_peakDialogs;

// A dialog as the program's are, so that closing its editor deletes it.
class CPeakDialog : public QDialog, public CEditProperties
{
public:
    CPeakDialog(CDumbObject* object, bool modal) : m_object(object)
    {
        ++g_peakDialogs.opened;
        g_peakDialogs.modal = modal;
        g_peakDialogs.object = object->GetName();
    }
    int Execute() override
    {
        if (g_peakDialogs.during)
            g_peakDialogs.during(m_object);
        return 1;
    }
    void OnOK() override {}

private:
    CDumbObject* m_object;
};

class CPeakDialogGuard
{
public:
    CPeakDialogGuard()
        : m_previous(CObjectEditorFactory::SetPropertiesDialogCreator(
              [](CDumbObject* object, bool modal, QWidget*) -> CEditProperties* { return new CPeakDialog(object, modal); }))
    {
        g_peakDialogs = PeakDialogs();
    }
    ~CPeakDialogGuard()
    {
        CObjectEditorFactory::SetPropertiesDialogCreator(m_previous);
        // A closed editor's dialog goes with the next event-loop turn; the test has none after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CPeakDialogGuard(const CPeakDialogGuard&) = delete;
    CPeakDialogGuard& operator=(const CPeakDialogGuard&) = delete;

private:
    CObjectEditorFactory::ObjectCreator<CEditProperties> m_previous;
};

TEST(Means, APeakClickOpensTheEditorOnThatPeakWhileItsDialogRuns)
{
    ProfileGraph t(3000);
    auto* means = t.PlotNamed<Means>(QStringLiteral("Means"));
    ASSERT_NE(means, nullptr);
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    profile->AutoChooseProfileType();
    means->SetBoolProperty(Means::kShowAllPeaksKey, true, CPropertyManager::kSilent);
    t.Record([&](QPainter* p) { means->Paint(p); });
    qint32 found = 0;
    for (const auto& peak : profile->GetPeaks())
        found += peak && !peak->m_bFiltered ? 1 : 0;
    const qint32 all = qint32(profile->GetPeaks().size());
    ASSERT_GT(found, 0);
    // On this graph the markers report no clicks.
    CHotSpotGroup* peaks = t.canvas->GetHotSpotGroup(QStringLiteral("Peaks"));
    ASSERT_NE(peaks, nullptr);
    CPeakDialogGuard guard;
    EXPECT_FALSE(peaks->NotifyOwner(0));
    EXPECT_EQ(g_peakDialogs.opened, 0);
    // As the profile-editing graph reports them:
    peaks->enabled = true;
    t.canvas->GetHotSpotGroup(QStringLiteral("All Peaks"))->enabled = true;

    struct Case
    {
        const char* group;
        qint32 item;
        bool opens;
        qint32 mode;
    };
    const Case cases[] = {
        {"Peaks", 0, true, 0},
        {"All Peaks", all - 1, true, 1},
        {"Peaks", found, false, 0},   // past the found peaks
        {"peaks", 0, false, 0},       // names compared with case
        {"Peaks", -1, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.group << " " << k.item);
        g_peakDialogs = PeakDialogs();
        qint32 shownDuring = -2, modeDuring = -2, selectedDuring = -2, shownAfterRepaint = -2;
        bool recording = false;
        g_peakDialogs.during = [&](CDumbObject* object) {
            auto* editor = dynamic_cast<CPeakInfoEditor*>(object);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(means->GetPeakEditor(), editor);
            modeDuring = editor->Mode;
            selectedDuring = means->GetSelectedPeak();
            shownDuring = editor->GetIntProperty(CPeakInfoEditor::kPIIDKey);
            recording = profile->GetWholeHistogramFinder().m_bRecordFilterInfo &&
                        profile->GetStateFinder().m_bRecordFilterInfo;
            // A repaint refreshes the shown peak.
            editor->SetIntProperty(CPeakInfoEditor::kPIIDKey, -7, CPropertyManager::kSilent);
            t.Record([&](QPainter* p) { means->Paint(p); });
            shownAfterRepaint = editor->GetIntProperty(CPeakInfoEditor::kPIIDKey);
        };
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Hot Spot Group"), QString::fromLatin1(k.group));
        packet.SetArg(QStringLiteral("Hot Spot Item"), k.item);
        EXPECT_TRUE(means->OnNotify(nullptr, CHotSpotGroup::HOT_SPOT_HIT, -1, &packet));
        EXPECT_EQ(g_peakDialogs.opened, k.opens ? 1 : 0);
        if (k.opens) {
            EXPECT_TRUE(g_peakDialogs.modal);
            EXPECT_EQ(g_peakDialogs.object, QStringLiteral("PeakInfoEditor"));
            EXPECT_EQ(modeDuring, k.mode);
            EXPECT_EQ(selectedDuring, k.item);
            std::vector<const CSplinePeak*> list;
            for (const auto& peak : profile->GetPeaks())
                if (peak && (k.mode == 1 || !peak->m_bFiltered))
                    list.push_back(peak.get());
            ASSERT_LT(size_t(k.item), list.size());
            EXPECT_EQ(shownDuring, list[size_t(k.item)]->m_nIndex);
            EXPECT_EQ(shownAfterRepaint, list[size_t(k.item)]->m_nIndex);
            EXPECT_TRUE(recording);
        }
        // The editor lives only while its dialog runs.
        EXPECT_EQ(means->GetPeakEditor(), nullptr);
        EXPECT_EQ(means->GetSelectedPeak(), -1);
        EXPECT_FALSE(profile->GetWholeHistogramFinder().m_bRecordFilterInfo);
        EXPECT_FALSE(profile->GetStateFinder().m_bRecordFilterInfo);
    }
    // The click of a real marker reaches the editor the same way (the repaints above switched the
    // group's reports off again, as this graph wants).
    g_peakDialogs = PeakDialogs();
    peaks->enabled = true;
    EXPECT_TRUE(peaks->NotifyOwner(0));
    EXPECT_EQ(g_peakDialogs.opened, 1);
}

TEST(Means, PeakMarkersAndTheirHotSpotsComeAndGo)
{
    ProfileGraph t(3000);
    auto* means = t.PlotNamed<Means>(QStringLiteral("Means"));
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    profile->AutoChooseProfileType();
    const size_t peaks = profile->GetPeaks().size();
    CPaintRecord record = t.Record([&](QPainter* p) { means->Paint(p); });
    size_t found = 0;
    for (const auto& peak : profile->GetPeaks())
        found += peak && !peak->m_bFiltered ? 1 : 0;
    ASSERT_EQ(record.polygons.size(), found);
    if (found > 0) {
        const QPolygonF& marker = record.polygons.front().points;
        EXPECT_NEAR(marker[0].x(), t.X(100) - Means::kPeakLength, 1e-6);
        EXPECT_NEAR(marker[1].y() - marker[2].y(), 2 * Means::kPeakHalfHeight, 1e-6);
        ASSERT_NE(t.canvas->GetHotSpotGroup(QStringLiteral("Peaks")), nullptr);
        EXPECT_FALSE(t.canvas->GetHotSpotGroup(QStringLiteral("Peaks"))->enabled);
    }
    means->SetBoolProperty(Means::kShowPeaksKey, false, CPropertyManager::kSilent);
    means->SetBoolProperty(Means::kShowAllPeaksKey, true, CPropertyManager::kSilent);
    record = t.Record([&](QPainter* p) { means->Paint(p); });
    EXPECT_EQ(t.canvas->GetHotSpotGroup(QStringLiteral("Peaks")), nullptr);
    EXPECT_EQ(record.polygons.size(), peaks);
    means->SetBoolProperty(Means::kShowAllPeaksKey, false, CPropertyManager::kSilent);
    t.Record([&](QPainter* p) { means->Paint(p); });
    EXPECT_EQ(t.canvas->GetHotSpotGroup(QStringLiteral("All Peaks")), nullptr);
}

TEST(Means, TrendOfTheUnclassifiedEvents)
{
    ProfileGraph t(3000);
    auto* means = t.PlotNamed<Means>(QStringLiteral("Means"));
    means->SetBoolProperty(Means::kShowTrendKey, true, CPropertyManager::kSilent);
    means->PrepareData();
    means->AccumulateEvents();
    means->FinishData();
    EXPECT_EQ(means->GetTrendAverages().size(), 100u);
    EXPECT_EQ(Means::TrendText(0.123456, -2.5), QStringLiteral("Slope: 0.1235 Int: -2.5000"));
    const CPaintRecord record = t.Record([&](QPainter* p) { means->Paint(p); });
    EXPECT_TRUE(record.TextList().join(QString()).startsWith(QStringLiteral("Slope: ")));
}

TEST(ConfLimits, DefaultsAndTheObservedEnvelope)
{
    ProfileGraph t(3000);
    auto* limits = t.PlotNamed<Limits>(QStringLiteral("Conf Limits"));
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->GetIntProperty(Limits::kSpreadModeKey), Limits::kBarsAndObserved);
    EXPECT_EQ(limits->GetDoubleProperty(Limits::kNumberOfSDsKey), 1.96);
    t.PlotNamed<Means>(QStringLiteral("Means"))->FinishData();
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    ASSERT_TRUE(profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
    const CPaintRecord main = t.Record([&](QPainter* p) { limits->Paint(p); });
    // Two limit lines per step from the first state with a line value on.
    EXPECT_GE(main.lines.size(), 150u);
    EXPECT_EQ(main.lines.front().pen.style(), Qt::DashLine);
    // Bars at every definition point in the overlay, with no arrows for a "Normal" profile.
    const CPaintRecord overlay = t.Record([&](QPainter* p) { limits->PaintDynamicOverlay(p); });
    EXPECT_EQ(overlay.lines.size(), 3u * 3u);
    EXPECT_TRUE(overlay.polygons.empty());
    profile->SetIntProperty(CZV_CellTypeParameter::kInverseProfileKey, 4, CPropertyManager::kSilent);
    EXPECT_EQ(t.Record([&](QPainter* p) { limits->PaintDynamicOverlay(p); }).polygons.size(), 3u);
    // An unmatched profile: bars only, no envelope.
    profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
    EXPECT_TRUE(t.Record([&](QPainter* p) { limits->Paint(p); }).lines.empty());
}

TEST(ConfLimits, EnvelopeStartsAtTheFirstRowWithALineValue)
{
    ProfileGraph t(3000);
    auto* limits = t.PlotNamed<Limits>(QStringLiteral("Conf Limits"));
    t.PlotNamed<Means>(QStringLiteral("Means"))->FinishData();
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    CRowColumn* table = profile->GetParamDistributions();
    quint8*** rows = table->LockData();
    for (qint32 r = 0; r < 10; ++r)
        reinterpret_cast<double*>(rows[r][profile->GetDoubleStateDataColumn()])[14] = 0;
    table->UnlockData();
    const CPaintRecord record = t.Record([&](QPainter* p) { limits->Paint(p); });
    ASSERT_FALSE(record.lines.empty());
    EXPECT_EQ(record.lines.front().line.x1(), int(t.X(10)));
}

TEST(HighLow, ShadingAndLinesInTheOverlayLayer)
{
    ProfileGraph t(3000);
    auto* highLow = t.PlotNamed<HighLow>(QStringLiteral("High Low"));
    ASSERT_NE(highLow, nullptr);
    EXPECT_EQ(highLow->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Hi-Lo"));
    EXPECT_TRUE(t.Record([&](QPainter* p) { highLow->PaintDynamicOverlay(p); }).polygons.empty());  // off by default
    highLow->SetBoolProperty(HighLow::kEnableHighLowKey, true, CPropertyManager::kSilent);
    CPaintRecord record = t.Record([&](QPainter* p) { highLow->PaintDynamicOverlay(p); });
    // The three shown stages ("Total" is skipped beside them), in their colours at alpha 178.
    ASSERT_EQ(record.polygons.size(), 3u);
    EXPECT_EQ(record.polygons[0].brush.color(), QColor(0xE0, 0x40, 0x40, 178));
    EXPECT_EQ(record.polygons[0].pen.width(), 13);
    EXPECT_TRUE(t.Record([&](QPainter* p) { highLow->Paint(p); }).polygons.empty());
    highLow->SetIntProperty(HighLow::kDrawingModeKey, HighLow::kBranchLines, CPropertyManager::kSilent);
    record = t.Record([&](QPainter* p) { highLow->PaintDynamicOverlay(p); });
    EXPECT_EQ(record.lines.size(), 200u);
    EXPECT_EQ(record.lines.back().line.y1(), record.lines.back().line.y2());
    EXPECT_EQ(HighLow::FillAlpha(0), 255);
    EXPECT_EQ(HighLow::FillAlpha(100), 0);
}

TEST(HighLow, StagePolygonCoversWholeStateRows)
{
    const auto identity = [](double s) { return s; };
    const auto low = [](int k) { return -double(k); };
    const auto high = [](int k) { return double(k); };
    const QPolygonF polygon = HighLow::StagePolygon(10.5, 20.5, 100, 100, identity, low, high);
    ASSERT_EQ(polygon.size(), 24);
    EXPECT_EQ(polygon.front().x(), 10.5);
    EXPECT_EQ(polygon.back().x(), 10.5);
    EXPECT_EQ(polygon[11].x(), 20.5);
    EXPECT_EQ(polygon[12].x(), 20.5);
    EXPECT_TRUE(HighLow::StagePolygon(40, 40.5, 100, 100, identity, low, high).isEmpty());
    // 20 states over 100: a stage from 50 to 100 spans rows 10 to 20.
    const QPolygonF late = HighLow::StagePolygon(50, 100, 20, 100, identity, low, high);
    EXPECT_EQ(late.size(), 2 * 10 + 6);
    EXPECT_EQ(late.front().x(), 10.0);
}

}  // namespace

namespace {

// Writes the line values of every state row of the profile.
void SetLines(CZV_CellTypeParameter* profile, double line, double branchLine, double firstSD, double otherSD)
{
    CRowColumn* table = profile->GetParamDistributions();
    quint8*** rows = table->LockData();
    for (qint32 r = 0; r < 100; ++r) {
        auto* d = reinterpret_cast<double*>(rows[r][profile->GetDoubleStateDataColumn()]);
        d[4] = r == 0 ? firstSD : otherSD;
        d[14] = line;
        d[15] = branchLine;
    }
    table->UnlockData();
}

TEST(ConfLimits, BranchedModelEnvelopeTakesTheFirstRowsSD)
{
    ProfileGraph t(3000);
    auto* limits = t.PlotNamed<Limits>(QStringLiteral("Conf Limits"));
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    profile->SetBoolProperty(CZV_CellTypeParameter::kBranchedKey, true, CPropertyManager::kSilent);
    limits->SetIntProperty(Limits::kSpreadModeKey, Limits::kModelSDEnvelope, CPropertyManager::kSilent);
    limits->SetDoubleProperty(Limits::kNumberOfSDsKey, 1.0, CPropertyManager::kSilent);
    SetLines(profile, 40, 60, 5, 1);
    const CPaintRecord record = t.Record([&](QPainter* p) { limits->Paint(p); });
    ASSERT_EQ(record.lines.size(), 4u * 100u);
    // A step in the middle: the first line's limits at its own SD, the branch's at row 0's.
    const size_t step = 50 * 4;
    EXPECT_EQ(record.lines[step + 0].line.y2(), int(t.Y(40 + 1)));
    EXPECT_EQ(record.lines[step + 1].line.y2(), int(t.Y(40 - 1)));
    EXPECT_EQ(record.lines[step + 2].line.y2(), int(t.Y(60 + 5)));
    EXPECT_EQ(record.lines[step + 3].line.y2(), int(t.Y(60 - 5)));
}

TEST(ConfLimits, PeakTracksOnlyBesideAnEnvelopeOrTheNormalRange)
{
    ProfileGraph t(3000);
    auto* limits = t.PlotNamed<Limits>(QStringLiteral("Conf Limits"));
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    profile->AutoChooseProfileType();
    const size_t tracks = profile->GetPeaks().size();
    ASSERT_GT(tracks, 0u);
    limits->SetIntProperty(Limits::kSpreadModeKey, Limits::kModelSDBars, CPropertyManager::kSilent);
    limits->SetBoolProperty(Limits::kShowPeakTracksKey, true, CPropertyManager::kSilent);
    EXPECT_TRUE(t.Record([&](QPainter* p) { limits->Paint(p); }).fills.empty());
    limits->SetBoolProperty(Limits::kShowLowNormalHighKey, true, CPropertyManager::kSilent);
    const CPaintRecord record = t.Record([&](QPainter* p) { limits->Paint(p); });
    EXPECT_EQ(record.fills.size(), tracks);
    EXPECT_EQ(record.fills.front().brush.color().alpha(), 128);
    EXPECT_TRUE(record.TextList().contains(QStringLiteral("P0")));
    // The normal range's lines in the 55-unit black pen.
    bool normalRange = false;
    for (const auto& line : record.lines)
        normalRange = normalRange || line.pen.width() == 55;
    EXPECT_TRUE(normalRange);
}

}  // namespace
