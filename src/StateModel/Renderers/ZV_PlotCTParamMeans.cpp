// The means and peaks: keys, the line values written into the profile's per-state data, the
// drift trend of the unclassified events, and the paint of the line, the peaks and the trend.

#include "StateModel/Renderers/ZV_PlotCTParamMeans.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Profiles/PeakLogic.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/MeansLines.h"
#include "StateModel/Renderers/PeakInfoEditor.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "Analysis/CHotSpotGroup.h"
#include "mathematics/CSplinePeak.h"
#include "mathematics/CSplinesAndPolys.h"

#include <QtGui/QBitmap>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotCTParamMeans, CZV_ParamPlot);

using Means = CZV_PlotCTParamMeans;
ZV_REGISTER_PROPERTY_KEY(Means::kEnableMeansKey, "PlotEnableMeans", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Means::kDrawModeKey, "ParameterDrawMode", PropertyType::Choice, 3);
ZV_REGISTER_PROPERTY_KEY(Means::kLineWidthKey, "MeanLineWidth", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(Means::kLineStyleKey, "MeanLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Means::kShowPeaksKey, "PlotCTParamShowPeaks", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Means::kShowAllPeaksKey, "PlotCTParamShowAllPeaks", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Means::kShowTrendKey, "PlotCTParamShowTrend", PropertyType::Switch, false);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Means::kEnableMeansKey, QT_TRANSLATE_NOOP("QObject", "Enable"), QT_TRANSLATE_NOOP("QObject", "Check to display means.")},
    {Means::kDrawModeKey, QT_TRANSLATE_NOOP("QObject", "Data Source"),
     QT_TRANSLATE_NOOP("QObject", "Select the source of data to use for drawing the line. Peak or Mean does Peak if not "
                                  "matched and Mean if matched.")},
    {Means::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Choose line width for the means.")},
    {Means::kLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired line style.")},
    {Means::kShowPeaksKey, QT_TRANSLATE_NOOP("QObject", "Show Peaks"),
     QT_TRANSLATE_NOOP("QObject", "If checked show peaks on right side of plot.")},
    {Means::kShowAllPeaksKey, QT_TRANSLATE_NOOP("QObject", "Show All Peaks"),
     QT_TRANSLATE_NOOP("QObject", "If checked show all peaks, including filtered peaks, on right side of plot.")},
    {Means::kShowTrendKey, QT_TRANSLATE_NOOP("QObject", "Show Trend - INTERNAL"),
     QT_TRANSLATE_NOOP("QObject",
                       "If checked analyzes the unclassifieds and shows any trends.  Useful to quantify drift.")},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

constexpr qint32 kLineColumn = 14;

// The cursor over a peak marker: a black triangle pointing left beside a small pencil.
QCursor PeakCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    const QPointF triangle[] = {{4, 16}, {20, 6}, {20, 26}};
    painter.drawPolygon(triangle, 3);
    painter.drawLine(22, 28, 30, 20);
    painter.drawLine(23, 29, 31, 21);
    painter.end();
    return QCursor(picture, 16, 16);
}

// The state's statistics read from the cell type's table row and the profile's state rows.
zv::means::StateRow ReadRow(const quint8* meanRow, const quint8* sdRow, const quint8* integerRow,
                            const quint8* doubleRow, qint32 parameterIndex)
{
    zv::means::StateRow row;
    if (meanRow)
        row.mean = reinterpret_cast<const double*>(meanRow)[parameterIndex];
    if (sdRow)
        row.sd = reinterpret_cast<const double*>(sdRow)[parameterIndex];
    if (integerRow) {
        const auto* ints = reinterpret_cast<const qint32*>(integerRow);
        row.median = ints[2];
        row.peak = ints[3];
        row.peakCount = ints[6];
    }
    if (doubleRow) {
        const auto* d = reinterpret_cast<const double*>(doubleRow);
        row.modelMean = d[2];
        row.modelSD = d[4];
        row.peak1 = d[8];
        row.peak2 = d[9];
        row.peak1SD = d[10];
        row.peak2SD = d[11];
    }
    return row;
}

}  // namespace

CZV_PlotCTParamMeans::CZV_PlotCTParamMeans()
{
    InitMeansProperties();
}

CZV_PlotCTParamMeans::CZV_PlotCTParamMeans(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitMeansProperties();
}

CZV_PlotCTParamMeans::~CZV_PlotCTParamMeans() = default;

void CZV_PlotCTParamMeans::InitMeansProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kDrawModeKey, {QObject::tr("Mean Data"), QObject::tr("Median Data"),
                                                 QObject::tr("Peak Data"), QObject::tr("Peak or Mean")});
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
    });
    ClearProperties();
    for (const qint32 key : {kEnableMeansKey, kDrawModeKey, kLineWidthKey, kLineStyleKey, kShowPeaksKey, kShowAllPeaksKey})
        AddProperty(key, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

QString CZV_PlotCTParamMeans::TrendText(double slope, double intercept)
{
    return QStringLiteral("Slope: %1 Int: %2").arg(slope, 0, 'f', 4).arg(intercept, 0, 'f', 4);
}

bool CZV_PlotCTParamMeans::CanUseTables(Tables* found) const
{
    Tables t;
    t.cellType = GetCellType();
    t.profile = GetProfile();
    if (!t.cellType || !t.profile || !t.profile->GetBoolProperty(CZV_CellTypeParameter::kHasValidStatsKey))
        return false;
    t.parameter = t.profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
    t.table = t.cellType->GetTable();
    if (t.parameter < 0 || !t.table || t.table->IsBusy() || !GetPlotsWidget())
        return false;
    t.distributions = t.profile->GetParamDistributions();
    if (!t.distributions)
        return false;
    t.intGroup = t.profile->GetIntegerStateDataColumn();
    t.realGroup = t.intGroup >= 0 ? t.profile->GetDoubleStateDataColumn() : -1;
    if (t.realGroup < 0)
        return false;
    if (found)
        *found = t;
    return true;
}

// --- Data passes ----------------------------------------------------------------------------------

void CZV_PlotCTParamMeans::PrepareData()
{
    // The cell type is linked only when the tree makes the links.
    CZV_CellType* cellType = GetCellType();
    if (!GetBoolProperty(kShowTrendKey) || !cellType)
        return;
    const qint32 states = std::max(cellType->GetIntProperty(CZV_CellType::kStateResolutionKey), 0);
    m_trendSums.assign(size_t(states), 0.0);
    m_trendCounts.assign(size_t(states), 0);
    m_trendStates.resize(size_t(states));
    for (qint32 i = 0; i < states; ++i)
        m_trendStates[size_t(i)] = i + 0.5;
    m_trendSlope = 0;
    m_trendIntercept = 0;
}

void CZV_PlotCTParamMeans::AccumulateEvents()
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!GetBoolProperty(kShowTrendKey) || !cellType || !profile || m_trendSums.empty())
        return;
    CSmartListMode* packet = cellType->GetModelListModePacket();
    CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
    const qint32 column = profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    if (!transformed || packet->GetUsedRows() <= 0 || column < 0 ||
        !profile->GetBoolProperty(CZV_CellTypeParameter::kHasValidStatsKey))
        return;
    const qint32 stateColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex"));
    const qint32 idColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    if (stateColumn < 0 || idColumn < 0 || !packet->LockData())
        return;
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
    const qint32 rows = span.row0 ? std::min(packet->GetUsedRows(), span.rows) : 0;
    const qint32 last = qint32(m_trendSums.size()) - 1;
    for (qint32 r = 0; r < rows; ++r) {
        const auto* values = reinterpret_cast<const float*>(span.row0 + qsizetype(r) * span.stride);
        if (qint32(values[idColumn]) != 0)
            continue;
        const qint32 s = std::clamp(qint32(values[stateColumn]), 0, last);
        m_trendSums[size_t(s)] += values[column];
        ++m_trendCounts[size_t(s)];
    }
    packet->UnlockData();
}

void CZV_PlotCTParamMeans::FinishData()
{
    Tables t;
    if (!CanUseTables(&t))
        return;
    CZV_CellType* cellType = t.cellType;
    CZV_CellTypeParameter* profile = t.profile;
    CZV_CellTypeTable* table = t.table;
    CRowColumn* distributions = t.distributions;
    // The rows are walked through each group's first row and stride, without the row tables.
    if (!table->LockBlocks())
        return;
    if (!distributions->LockBlocks()) {
        table->UnlockData();
        return;
    }
    const qint32 intGroup = t.intGroup;
    const qint32 realGroup = t.realGroup;
    const qint32 parameter = t.parameter;
    const qint32 states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const double dynamicRange = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const qint32 n = std::min({table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey),
                               std::min(table->GetAllocatedRows(), table->GetCurrentRows()),
                               std::min(distributions->GetAllocatedRows(), distributions->GetCurrentRows())});
    const qint32 mode =
        zv::means::ResolveMode(GetIntProperty(kDrawModeKey), profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
    const bool branched = profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    // The branch point matters only to the rows after it.
    double branchState = 0, responders = 0;
    const double branchParam = branched ? profile->GetBranchPointValues(&branchState, nullptr, &responders) : 0.0;
    const qint32 b = branched ? zv::means::BranchState(states, branchState, dynamicRange) : n;
    // A row's values are read where its line values come from: before the branch state the
    // observed statistics for the mean and the state data for the median and the peak, after it
    // the state data alone; a source of no known kind keeps the previous row's values and reads
    // nothing.
    const CRowColumn::GroupSpan meanRows = table->GetGroupSpan(CZV_CellTypeTable::kParameterMeans);
    const CRowColumn::GroupSpan sdRows = table->GetGroupSpan(CZV_CellTypeTable::kParameterObservedSDs);
    const CRowColumn::GroupSpan integerRows = distributions->GetGroupSpan(intGroup);
    const CRowColumn::GroupSpan doubleRows = distributions->GetGroupSpan(realGroup);
    // Row i of a group, null past its block.
    const auto at = [](const CRowColumn::GroupSpan& span, qint32 i) -> quint8* {
        return span.row0 && i < span.rows ? span.row0 + qsizetype(i) * span.stride : nullptr;
    };
    const auto row = [&](qint32 i, bool observed, bool stateData) {
        return ReadRow(observed ? at(meanRows, i) : nullptr, observed ? at(sdRows, i) : nullptr,
                       stateData ? at(integerRows, i) : nullptr, stateData ? at(doubleRows, i) : nullptr, parameter);
    };
    const bool known = mode >= 0 && mode <= 2;
    const zv::means::StateRow branchRow = b >= 0 && b < n ? row(b, true, true) : zv::means::StateRow();
    zv::means::LineRow values;
    const auto write = [&](qint32 i) {
        if (auto* d = reinterpret_cast<double*>(at(doubleRows, i))) {
            d[kLineColumn] = values.line;
            d[kLineColumn + 1] = values.branchLine;
            d[kLineColumn + 2] = values.lineSD;
            d[kLineColumn + 3] = values.branchSD;
        }
    };
    for (qint32 i = 0; i < n; ++i) {
        const bool afterBranch = branched && i >= b;
        const bool observed = known && !afterBranch && mode == 0;
        const bool stateData = known && (afterBranch || mode != 0);
        values = zv::means::ComputeRow(mode, afterBranch, row(i, observed, stateData), branchRow, responders,
                                       branchParam, values);
        write(i);
    }
    // Row N, one past the last state, repeats the last state where the store holds it.
    if (n > 0 && n < distributions->GetAllocatedRows())
        write(n);
    distributions->UnlockData();
    table->UnlockData();

    if (GetBoolProperty(kShowTrendKey) && !m_trendSums.empty()) {
        for (size_t i = 0; i < m_trendSums.size(); ++i)
            if (m_trendCounts[i] > 0)
                m_trendSums[i] /= m_trendCounts[i];
        if (n > 2)
            zv::means::FitLine(m_trendStates.data(), m_trendSums.data(), qint32(m_trendSums.size()), m_trendSlope,
                               m_trendIntercept);
    }
}

// --- Paint ----------------------------------------------------------------------------------------

void CZV_PlotCTParamMeans::Paint(QPainter* painter)
{
    Tables t;
    if (!painter || !CanUseTables(&t))
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    CZV_CellType* cellType = t.cellType;
    CZV_CellTypeParameter* profile = t.profile;
    CRowColumn* distributions = t.distributions;
    quint8*** stateRows = distributions->LockData();
    if (!stateRows)
        return;
    painter->save();
    const qint32 realGroup = t.realGroup;
    const qint32 n = std::min(cellType->GetTable()->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey),
                              std::min(distributions->GetAllocatedRows(), distributions->GetCurrentRows()));
    const auto stateValue = [&](qint32 i) { return cellType->StateIndexToValue(i); };
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    const int width = PointsToUnits(GetClampedInt(kLineWidthKey));
    QPen pen(Qt::black, width, Qt::PenStyle(GetIntProperty(kLineStyleKey)), Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::SolidPattern);
    if (GetBoolProperty(kEnableMeansKey) && n > 0) {
        const bool branched = profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
        double x0 = 0, y10 = 0, y20 = 0;
        const qint32 last = n < distributions->GetAllocatedRows() ? n : n - 1;
        for (qint32 j = 0; j <= n; ++j) {
            const auto* d = reinterpret_cast<const double*>(stateRows[std::min(j, last)][realGroup]);
            const double line = d ? d[kLineColumn] : 0;
            const double branchLine = d ? d[kLineColumn + 1] : 0;
            const double xj = x->LinearToScale2(stateValue(j));
            const double y1 = y->TransformedToScale2(line);
            const double y2 = y->TransformedToScale2(branchLine);
            if (j > 0) {
                if (y10 != 0)
                    painter->drawLine(int(x0), int(y10), int(xj), int(y1));
                if (branched && branchLine != 0 && y20 != 0)
                    painter->drawLine(int(x0), int(y20), int(xj), int(y2));
            }
            x0 = xj;
            y10 = y1;
            y20 = y2;
        }
    }
    distributions->UnlockData();
    PaintPeaks(painter, transforms, false);
    PaintPeaks(painter, transforms, true);
    if (GetBoolProperty(kShowTrendKey) && !m_trendSums.empty()) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(166);
        painter->setFont(font);
        painter->setPen(QPen(QColor(0xFF0000FFu), int(width * 2.0)));
        const qint32 count = qint32(m_trendSums.size());
        for (qint32 i = 1; i < count; ++i)
            painter->drawLine(int(x->LinearToScale2(stateValue(i - 1))), int(y->TransformedToScale2(m_trendSums[size_t(i - 1)])),
                              int(x->LinearToScale2(stateValue(i))), int(y->TransformedToScale2(m_trendSums[size_t(i)])));
        painter->setPen(QPen(QColor(0xFF0000FFu), width, Qt::DashLine));
        painter->drawLine(QLineF(x->LinearToScale2(0), y->TransformedToScale2(m_trendIntercept), x->LinearToScale2(100),
                                 y->TransformedToScale2(m_trendSlope * 100 + m_trendIntercept)));
        painter->drawText(int(x->LinearToScale2(stateValue(count / 3))),
                          int(y->TransformedToScale2(m_trendSums[size_t(count / 2)]) - 277.778),
                          TrendText(m_trendSlope, m_trendIntercept));
    }
    painter->restore();
}

void CZV_PlotCTParamMeans::PaintPeaks(QPainter* painter, const CZV_AcquiredTransforms& transforms, bool allPeaks)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    const QString group = allPeaks ? QStringLiteral("All Peaks") : QStringLiteral("Peaks");
    if (!GetBoolProperty(allPeaks ? kShowAllPeaksKey : kShowPeaksKey)) {
        if (canvas->GetHotSpotGroup(group))
            canvas->DeleteHotSpotGroup(group);
        return;
    }
    const std::vector<const CSplinePeak*> peaks = PeakList(allPeaks);
    // The markers' cursor is drawn only for a group made anew.
    CHotSpotGroup* spots = canvas->GetHotSpotGroup(group);
    if (!spots)
        spots = canvas->GetOrCreateHotSpotGroup(group, this, PeakCursor());
    if (spots) {
        spots->Resize(int(peaks.size()));
        // Only the profile-editing graph reports clicks on the markers (it opens the peak editor).
        spots->enabled = CIdentificationSystem::IsKindOfName(GetGraphWidget(), QStringLiteral("CZV_CTParameterGraph"));
    }
    const double xr = transforms.x->TransformedToScale2(100.0);
    const double length = allPeaks ? kPeakLength / 2 : kPeakLength;
    const double half = allPeaks ? kPeakHalfHeight / 2 : kPeakHalfHeight;
    for (size_t k = 0; k < peaks.size(); ++k) {
        const bool filtered = allPeaks && peaks[k]->m_bFiltered;
        painter->setBrush(filtered ? QColor(0xFFFFFF00u) : QColor(Qt::black));
        painter->setPen(QPen(filtered ? QColor(Qt::black) : QColor(Qt::white), 0));
        const double yk = transforms.y->TransformedToScale2(peaks[k]->m_dLocation);
        const QPolygonF marker({QPointF(xr - length, yk), QPointF(xr, yk + half), QPointF(xr, yk - half)});
        painter->drawPolygon(marker, Qt::OddEvenFill);
        if (spots)
            canvas->SetHotSpotItem(group, int(k), marker.toPolygon(), true);
    }
    // An open editor of this list follows every repaint.
    if (m_peakEditor && m_peakEditor->Mode == (allPeaks ? 1 : 0)) {
        const bool shown = m_selectedPeak >= 0 && m_selectedPeak < qint32(peaks.size());
        m_peakEditor->UpdatePeak(shown ? peaks[size_t(m_selectedPeak)] : nullptr, GetProfile());
    }
}

std::vector<const CSplinePeak*> CZV_PlotCTParamMeans::PeakList(bool allPeaks) const
{
    std::vector<const CSplinePeak*> peaks;
    if (CZV_CellTypeParameter* profile = GetProfile())
        for (const auto& peak : profile->GetPeaks())
            if (peak && (allPeaks || !peak->m_bFiltered))
                peaks.push_back(peak.get());
    return peaks;
}

// --- Peak editor ----------------------------------------------------------------------------------

void CZV_PlotCTParamMeans::OpenPeaksEditor(qint32 peak)
{
    OpenPeakEditor(peak, false);
}

void CZV_PlotCTParamMeans::OpenAllPeaksEditor(qint32 peak)
{
    OpenPeakEditor(peak, true);
}

void CZV_PlotCTParamMeans::OpenPeakEditor(qint32 peak, bool allPeaks)
{
    CZV_CellTypeParameter* profile = GetProfile();
    if (!profile || m_peakEditor || (allPeaks && !profile->GetCellType()))
        return;
    auto* editor = new CPeakInfoEditor;
    editor->SetStringProperty(kNameKey, QStringLiteral("PeakInfoEditor"), kSilent);
    editor->Mode = allPeaks ? 1 : 0;
    editor->ShowDetectionSettings(profile);
    // The lists and each peak's reasons for being filtered out, current.
    CSplinesAndPolys* finders[] = {&profile->GetWholeHistogramFinder(), &profile->GetStateFinder()};
    for (CSplinesAndPolys* finder : finders)
        finder->m_bRecordFilterInfo = true;
    profile->AutoChooseProfileType();
    const std::vector<const CSplinePeak*> peaks = PeakList(allPeaks);
    if (peak >= 0 && peak < qint32(peaks.size())) {
        m_selectedPeak = peak;
        editor->ShowPeak(peaks[size_t(peak)]);
        m_peakEditor = editor;
        editor->EditProperties(true, nullptr);
    }
    // The dialog may have outlived the plot or the profile.
    if (IsLiveObject(this)) {
        if (CZV_CellTypeParameter* still = GetProfile(); still == profile)
            for (CSplinesAndPolys* finder : finders)
                finder->m_bRecordFilterInfo = false;
        m_peakEditor = nullptr;
        m_selectedPeak = -1;
    }
    delete editor;
}

bool CZV_PlotCTParamMeans::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id != CHotSpotGroup::HOT_SPOT_HIT || !packet)
        return CZV_ParamPlot::OnNotify(sender, id, code, packet);
    const QVariant* item = packet->GetArg(QStringLiteral("Hot Spot Item"));
    const QVariant* group = packet->GetArg(QStringLiteral("Hot Spot Group"));
    const qint32 index = item ? item->toInt() : -1;
    if (index >= 0 && group) {
        if (group->toString() == QLatin1String("Peaks"))
            OpenPeaksEditor(index);
        else if (group->toString() == QLatin1String("All Peaks"))
            OpenAllPeaksEditor(index);
    }
    return true;
}

// --- Object model -----------------------------------------------------------------------------------

void CZV_PlotCTParamMeans::OnPropertyChanged(CDataTransfer* packet)
{
    if (IsLoadedChange(packet))
        return;
    if (ChangedKey(packet) == kShowTrendKey) {
        PrepareData();
        AccumulateEvents();
        FinishData();
    }
    InvalidateGraph();
}

void CZV_PlotCTParamMeans::CreateAllCommunications()
{
    if (GetParentObject())
        CZV_ParamPlot::CreateAllCommunications();
}

QString CZV_PlotCTParamMeans::GetDescription()
{
    return QObject::tr("This tab is part of the Edit Graphic Options for Expression Profiles.            It "
                       "configures the display of means of the classified events.");
}

QString CZV_PlotCTParamMeans::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotCTParamMeans");
}
