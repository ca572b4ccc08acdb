// The route of a teaching-animation ball: six stations, their legs, the counts and the buffer.

#include "StateModel/CanvasObjects/ZV_DragPSMAnimation.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CanvasObjects/ZV_AllCTParameterGraphs.h"
#include "StateModel/CanvasObjects/ZV_Drag1PGraph.h"
#include "StateModel/CanvasObjects/ZV_PSMAnimator.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotCTStateAnimation.h"
#include "StateModel/Renderers/ZV_PlotGraph1PAnimation.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include <QtCore/QPropertyAnimation>
#include <QtWidgets/QLabel>

#include <cmath>

namespace {

using LegKeys = QList<QPair<double, QRect>>;

int Round(double v)
{
    return int(std::lround(v));
}

// The X and Y transformations of a plots widget, held for the scope.
struct PlotTransforms
{
    explicit PlotTransforms(CPlotsWidget* plots) : m_plots(plots)
    {
        if (!plots)
            return;
        x = plots->GetXTransform().AcquireTransformation();
        y = plots->GetYTransform().AcquireTransformation();
    }
    ~PlotTransforms()
    {
        if (!m_plots)
            return;
        m_plots->GetXTransform().ReleaseTransformation();
        m_plots->GetYTransform().ReleaseTransformation();
    }
    PlotTransforms(const PlotTransforms&) = delete;
    PlotTransforms& operator=(const PlotTransforms&) = delete;
    explicit operator bool() const { return x && y; }
    CTransformation* x = nullptr;
    CTransformation* y = nullptr;

private:
    CPlotsWidget* m_plots;
};

CDumbObject* GraphLayer(CGraphWidget* graph)
{
    CPlotsWidget* plots = graph ? graph->GetPlotsWidget() : nullptr;
    CAllPlots* all = plots ? plots->GetAllPlots() : nullptr;
    return all ? all->GetChild(QStringLiteral("Animation")) : nullptr;
}

QRect Square(QPoint topLeft, int s)
{
    return QRect(topLeft, QSize(s, s));
}

}  // namespace

// --- Places ---------------------------------------------------------------------------------------

int CZV_DragPSMAnimation::Size() const
{
    return BallSize(GetIntProperty(kSizeTypeKey));
}

int CZV_DragPSMAnimation::Duration() const
{
    return std::max(0, GetIntProperty(kDurationKey));
}

QPoint CZV_DragPSMAnimation::Map(const QWidget* from, QPoint p) const
{
    QWidget* host = GetBallHost();
    if (!from || !host || from == host)
        return p;
    if (host->isAncestorOf(from))
        return from->mapTo(host, p);
    return host->mapFromGlobal(from->mapToGlobal(p));
}

bool CZV_DragPSMAnimation::StatePlotCorners(QPoint& t, QPoint& b) const
{
    if (!m_statePlot)
        return false;
    t = Map(m_statePlot, QPoint(0, 0));
    b = Map(m_statePlot, QPoint(m_statePlot->width(), m_statePlot->height()));
    return true;
}

int CZV_DragPSMAnimation::StateX(int k, int s) const
{
    QPoint t, b;
    StatePlotCorners(t, b);
    const int states = std::max(1, m_stateCount);
    return Round(t.x() + double(b.x() - t.x()) * k / states - s / 2.0);
}

int CZV_DragPSMAnimation::StatePlotMiddle(int s) const
{
    QPoint t, b;
    StatePlotCorners(t, b);
    return Round(b.y() - (b.y() - t.y()) * 0.5 - s / 2.0);
}

CPlotsWidget* CZV_DragPSMAnimation::ProfilePlots(int m) const
{
    if (!m_profileGraphs || m < 0 || m >= m_profileGraphs->GetChildCount())
        return nullptr;
    auto* graph = dynamic_cast<CGraphWidget*>(m_profileGraphs->GetChildAt(m));
    return graph ? graph->GetPlotsWidget() : nullptr;
}

bool CZV_DragPSMAnimation::ProfilePoint(int m, double xState, double yValue, QPointF& out) const
{
    CPlotsWidget* plots = ProfilePlots(m);
    PlotTransforms transforms(plots);
    if (!transforms)
        return false;
    const QPointF local(transforms.x->LinearToScale(xState), transforms.y->TransformedToScale(yValue));
    out = QPointF(Map(plots, QPoint(0, 0))) + local;
    return true;
}

bool CZV_DragPSMAnimation::ProfileStateMean(int m, int k, double& mean, double& sd) const
{
    CZV_CellTypeParameter* profile = ProfileOf(m);
    CRowColumn* table = profile ? profile->GetParamDistributions() : nullptr;
    const qint32 column = profile ? profile->GetDoubleStateDataColumn() : -1;
    if (!table || column < 0 || k < 0)
        return false;
    quint8*** rows = profile->LockDistributions();
    if (!rows)
        return false;
    bool found = false;
    if (k < table->GetAllocatedRows()) {
        if (const auto* d = reinterpret_cast<const double*>(rows[k][column])) {
            mean = d[2];
            sd = d[4];
            found = true;
        }
    }
    profile->UnlockDistributions();
    return found;
}

QPoint CZV_DragPSMAnimation::FrameCorner() const
{
    return Map(this, QPoint(0, height()));
}

QPoint CZV_DragPSMAnimation::BufferCell(int c, int r, int s) const
{
    // The grid stands below the frame; rows that would leave the page continue in a further block
    // of columns to the right, so every ball stays on the page.
    const QPoint f = FrameCorner();
    const QWidget* host = GetBallHost();
    const int fit = host ? std::max(1, (host->height() - f.y()) / std::max(1, s)) : std::max(1, r + 1);
    const qint32 columns = (m_profileGraphs ? m_profileGraphs->GetChildCount() : 1) + 1;
    return QPoint(f.x() + (c + (r / fit) * columns) * s, f.y() + (r % fit) * s);
}

CZV_Drag1PGraph* CZV_DragPSMAnimation::FindHistogramFrame(int m) const
{
    CZV_CellTypeParameter* profile = ProfileOf(m);
    if (!profile)
        return nullptr;
    const QString name = profile->GetName();
    for (CZV_Drag1PGraph* frame : HistogramFrames()) {
        CGraphWidget* graph = frame->GetHostedGraphWidget();
        if (graph && graph->GetStringProperty(CGraphWidget::kXAxisNameKey) == name)
            return frame;
    }
    return nullptr;
}

QList<QPropertyAnimation*> CZV_DragPSMAnimation::GetFlashAnimations() const
{
    QList<QPropertyAnimation*> flashes;
    for (const QPointer<QPropertyAnimation>& flash : m_flashes)
        if (flash)
            flashes << flash.data();
    return flashes;
}

// --- Leg helpers ----------------------------------------------------------------------------------

void CZV_DragPSMAnimation::RunLeg(CZV_PSMAnimator* a, const LegKeys& keys)
{
    a->setKeyValues({});
    for (const auto& [at, rect] : keys)
        a->setKeyValueAt(at, rect);
}

void CZV_DragPSMAnimation::HideIfInstant(CZV_PSMAnimator* a)
{
    if (Duration() == 0 && a->GetBall())
        a->GetBall()->hide();
}

void CZV_DragPSMAnimation::Flash(CZV_PSMAnimator* a, const QRect& from, const QRect& to)
{
    QLabel* flash = a->GetFlash();
    if (!flash)
        return;
    flash->setGeometry(from.normalized());
    flash->show();
    flash->raise();
    auto* shrink = new QPropertyAnimation(flash, QByteArrayLiteral("geometry"), flash);
    shrink->setDuration(Duration() / 5);
    shrink->setStartValue(from.normalized());
    shrink->setEndValue(to.normalized());
    m_flashes.removeAll(nullptr);
    m_flashes << shrink;
    shrink->start(QAbstractAnimation::DeleteWhenStopped);
}

void CZV_DragPSMAnimation::CountState(int k)
{
    if (!m_stateCounts || !m_statePlot || !::IsLiveObject(m_stateCounts))
        return;
    m_stateCounts->AddCount(k);
    if (m_stateAxis &&
        m_stateCounts->GetLargestCount() > std::trunc(m_stateAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)))
        m_stateAxis->SetDoubleProperty(CAxisWidget::kAxisHighScaleKey, m_stateCounts->GetLargestCount() + 10,
                                       kNotifyWhenKeyNotifies);
    m_statePlot->update();
}

void CZV_DragPSMAnimation::CountValue(CZV_Drag1PGraph* frame, double v)
{
    CGraphWidget* graph = frame ? frame->GetHostedGraphWidget() : nullptr;
    auto* layer = dynamic_cast<CZV_PlotGraph1PAnimation*>(GraphLayer(graph));
    if (!layer)
        return;
    layer->AddCount(Round(v));
    if (CAxisWidget* axis = graph->GetYAxisArea())
        if (layer->GetLargestCount() > Round(axis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)))
            axis->SetDoubleProperty(CAxisWidget::kAxisHighScaleKey, layer->GetLargestCount() + 10,
                                    kNotifyWhenKeyNotifies);
    if (graph->GetPlotsWidget())
        graph->GetPlotsWidget()->update();
}

double CZV_DragPSMAnimation::ReadStored(int group, int row, int column) const
{
    CSmartListMode* buffer = m_bufferGuard ? m_buffer : nullptr;
    if (!buffer || group < 0 || row < 0 || column < 0 || row >= buffer->GetAllocatedRows())
        return 0.0;
    CRCGroup* info = buffer->GetGroup(group);
    if (!info || column >= info->GetAllocatedColumns())
        return 0.0;
    quint8*** rows = buffer->LockData();
    if (!rows)
        return 0.0;
    const auto* values = reinterpret_cast<const float*>(rows[row][group]);
    const double v = values ? values[column] : 0.0;
    buffer->UnlockData();
    return v;
}

// --- Stations -------------------------------------------------------------------------------------

void CZV_DragPSMAnimation::ContinueAnimator(CZV_PSMAnimator* a)
{
    if (!a || a->IsRetired())
        return;
    switch (a->station) {
    case 0:
        OnStationStatePlot(a);
        break;
    case 1:
        OnStationStatePlotTop(a);
        break;
    case 2:
        OnStationProfile(a);
        break;
    case 3:
        OnStationProfileEdge(a);
        break;
    case 4:
        OnStationHistogram(a);
        break;
    case 5:
        OnStationBuffer(a);
        break;
    default:
        break;
    }
}

void CZV_DragPSMAnimation::OnStationStatePlot(CZV_PSMAnimator* a)
{
    if (!GetCellType())
        return;
    const int s = Size();
    const int D = Duration();
    a->setDuration(D);
    if (GetIntProperty(kDirectionKey) == Analysis) {
        if (a->measurementIndex == 0)
            CountState(a->stateIndex);
        a->station = 5;
        a->StopAtStation(D, false);
        return;
    }
    for (CZV_PSMAnimator* companion : a->GetCompanions())
        DeleteAnimator(companion);
    const int states = std::max(1, m_stateCount);
    int k = GetIntProperty(kStateSelectionKey) == Single ? GetIntProperty(kStateKey)
                                                         : int(std::trunc(CNRPlus::UniformRandom() * states));
    k = std::clamp(k, 0, states - 1);
    if (D > 0)
        a->SetState(k);
    else
        a->stateIndex = k;
    QPoint t, b;
    StatePlotCorners(t, b);
    const int x = StateX(k, s);
    RunLeg(a, {{0.0, Square(QPoint(x, StatePlotMiddle(s)), s)}, {1.0, Square(QPoint(x, t.y()), s)}});
    a->NextStation();
    HideIfInstant(a);
    a->start();
}

void CZV_DragPSMAnimation::OnStationStatePlotTop(CZV_PSMAnimator* a)
{
    if (!GetCellType())
        return;
    const int s = Size();
    const int D = Duration();
    a->setDuration(D);
    const int k = a->stateIndex;
    const int m = a->measurementIndex;
    if (GetIntProperty(kDirectionKey) == Analysis) {
        if (m > 0)
            return;
        for (CZV_PSMAnimator* companion : a->GetCompanions())
            DeleteAnimator(companion);
        if (a->GetFlash())
            a->GetFlash()->hide();
        QPoint t, b;
        StatePlotCorners(t, b);
        const int x = StateX(k, s);
        RunLeg(a, {{0.0, Square(QPoint(x, t.y()), s)}, {1.0, Square(QPoint(x, StatePlotMiddle(s)), s)}});
        a->station = 0;
        HideIfInstant(a);
        a->start();
        return;
    }
    if (m == 0)
        CountState(k);
    const int n = m_profileGraphs ? m_profileGraphs->GetChildCount() : 0;
    const QRect previous = a->endValue().toRect();
    if (m == 0 && n > 1) {
        for (int i = 1; i < n; ++i) {
            CZV_PSMAnimator* companion = a->AddAnimator(i);
            if (!companion)
                continue;
            companion->SetState(k);
            companion->sequence = a->sequence;
            companion->station = 1;
            // With D = 0 the companion's legs end at once too, so its value is drawn before this
            // ball stores the event; otherwise it follows 1 ms behind.
            companion->setDuration(D == 0 ? 0 : 1);
            companion->setKeyValues({});
            companion->setStartValue(previous);
            companion->setEndValue(previous);
            companion->start();
        }
    }
    QRect end = previous;
    double mean = 0, sd = 0;
    if (m < n && ProfileStateMean(m, k, mean, sd)) {
        const double range = GetCellType()->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
        const double xs = std::clamp(double(k) * range / std::max(1, m_stateCount), 0.0, range);
        QPointF p;
        if (ProfilePoint(m, xs, mean, p))
            end = Square(QPoint(Round(p.x() - s / 2.0), Round(p.y() - s / 2.0)), s);
    }
    RunLeg(a, {{0.0, Square(previous.topLeft(), s)}, {1.0, end}});
    a->NextStation();
    HideIfInstant(a);
    a->start();
}

void CZV_DragPSMAnimation::OnStationProfile(CZV_PSMAnimator* a)
{
    if (!GetCellType())
        return;
    const int s = Size();
    const int D = Duration();
    a->setDuration(D);
    const int k = a->stateIndex;
    const int m = a->measurementIndex;
    const int n = m_profileGraphs ? m_profileGraphs->GetChildCount() : 0;
    if (m >= n)
        return;
    const double range = GetCellType()->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const double step = range / std::max(1, m_stateCount);
    const double xk = k * step;
    double mean = 0, sd = 0;
    ProfileStateMean(m, k, mean, sd);
    const QRect start = a->endValue().toRect();
    if (GetIntProperty(kDirectionKey) == Analysis) {
        if (D > 0)
            a->SetState(k);
        QPointF p1, p2;
        if (!ProfilePoint(m, xk, mean, p1) || !ProfilePoint(m, xk, 0.0, p2))
            return;
        QPoint t, b;
        StatePlotCorners(t, b);
        const int half = Round(s / 2.0);
        const QPoint a1(Round(p1.x()) - half, Round(p1.y()));
        const QPoint a2(Round(p2.x()) - half, Round(p2.y()));
        RunLeg(a, {{0.0, Square(a1, s)}, {0.8, Square(a2, s)}, {1.0, Square(QPoint(a2.x(), t.y()), s)}});
        a->station = 1;
        HideIfInstant(a);
        a->start();
        return;
    }
    const double v = CNRPlus::GaussianRandom(mean, sd);
    if (D > 0)
        a->SetParameterValue(v);
    else
        a->value = v;
    QPointF c1, c2, c3, c4;
    if (D > 1000 && ProfilePoint(m, xk - step, 100.0, c1) && ProfilePoint(m, xk + step, 0.0, c2) &&
        ProfilePoint(m, xk - step, v + 1.0, c3) && ProfilePoint(m, xk + step, v - 1.0, c4))
        Flash(a, QRectF(c1, c2).toRect(), QRectF(c3, c4).toRect());
    QPointF r;
    if (!ProfilePoint(m, range, v, r))
        return;
    const QPoint edge(Round(r.x() - s / 2.0), Round(r.y() - s / 2.0));
    const double middle = D > 0 ? 1.5 * (D / 5) / D : 0.3;
    RunLeg(a, {{0.0, Square(QPoint(start.x(), edge.y()), s)},
               {middle, Square(QPoint(start.x(), edge.y()), s)},
               {1.0, Square(edge, s)}});
    a->NextStation();
    HideIfInstant(a);
    a->start();
}

void CZV_DragPSMAnimation::OnStationProfileEdge(CZV_PSMAnimator* a)
{
    if (!GetCellType())
        return;
    const int s = Size();
    const int D = Duration();
    a->setDuration(D);
    const int m = a->measurementIndex;
    const int n = m_profileGraphs ? m_profileGraphs->GetChildCount() : 0;
    const double v = a->value;
    if (GetIntProperty(kDirectionKey) == Analysis) {
        const int d = D / 5;
        const double range = GetCellType()->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
        const double step = range / std::max(1, m_stateCount);
        const double xk = a->stateIndex * step;
        QPointF c1, c2, c3, c4;
        if (D > 1000 && m < n && ProfilePoint(m, 0.0, v + 1.0, c1) && ProfilePoint(m, range, v - 1.0, c2) &&
            ProfilePoint(m, xk - step, v + 1.0, c3) && ProfilePoint(m, xk + step, v - 1.0, c4))
            Flash(a, QRectF(c1, c2).toRect(), QRectF(c3, c4).toRect());
        a->station = 2;
        a->StopAtStation(d, false);
        return;
    }
    CZV_Drag1PGraph* frame = m < n ? FindHistogramFrame(m) : nullptr;
    CGraphWidget* graph = frame ? frame->GetHostedGraphWidget() : nullptr;
    CPlotsWidget* plots = graph ? graph->GetPlotsWidget() : nullptr;
    PlotTransforms transforms(plots);
    if (transforms) {
        const QRect start = a->endValue().toRect();
        const QPoint c = Map(frame, QPoint(0, frame->height()));
        const QPoint origin = Map(plots, QPoint(0, 0));
        const QPoint at(origin.x() + Round(transforms.x->TransformedToScale(v)) - Round(s / 2.0), c.y());
        const QPoint zero(at.x(), origin.y() + Round(transforms.y->LinearToScale(0.0)));
        RunLeg(a, {{0.0, start}, {0.3, Square(c, s)}, {0.7, Square(at, s)}, {1.0, Square(zero, s)}});
    }
    a->NextStation();
    HideIfInstant(a);
    a->start();
}

void CZV_DragPSMAnimation::OnStationHistogram(CZV_PSMAnimator* a)
{
    if (!GetCellType())
        return;
    const int s = Size();
    const int D = Duration();
    a->setDuration(D);
    const int m = a->measurementIndex;
    CZV_Drag1PGraph* frame = FindHistogramFrame(m);
    if (!frame)
        return;
    CountValue(frame, a->value);
    const QRect start = a->endValue().toRect();
    const QPoint g = Map(frame, QPoint(0, frame->height()));
    if (GetIntProperty(kDirectionKey) == Analysis) {
        QPointF r;
        if (!ProfilePoint(m, GetCellType()->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey), a->value, r))
            return;
        const int half = Round(s / 2.0);
        RunLeg(a, {{0.0, start}, {0.5, Square(g, s)}, {1.0, Square(QPoint(Round(r.x()) - half, Round(r.y()) - half), s)}});
        a->station = 3;
        HideIfInstant(a);
        a->start();
        return;
    }
    const QPoint f = FrameCorner();
    RunLeg(a, {{0.0, start},
               {0.1, Square(QPoint(start.x(), g.y()), s)},
               {0.8, Square(QPoint(f.x() - s, f.y()), s)},
               {1.0, Square(BufferCell(m, a->sequence, s), s)}});
    a->NextStation();
    HideIfInstant(a);
    a->start();
}

void CZV_DragPSMAnimation::OnStationBuffer(CZV_PSMAnimator* a)
{
    if (!GetCellType())
        return;
    const int s = Size();
    const int D = Duration();
    a->setDuration(D);
    CSmartListMode* buffer = m_bufferGuard ? m_buffer : nullptr;
    const int n = m_profileGraphs ? m_profileGraphs->GetChildCount() : 0;
    if (GetIntProperty(kDirectionKey) == Analysis) {
        if (a->measurementIndex > 0)
            return;
        int r = GetIntProperty(kBufferLocationKey) - 1;
        if (r < 0)
            r = m_highestRow;
        SetIntProperty(kBufferLocationKey, r, kNotifyAlways);
        for (int i = 1; i < n; ++i)
            if (CZV_PSMAnimator* companion = a->AddAnimator(i)) {
                companion->sequence = a->sequence;
                companion->station = a->station;
                companion->setDuration(D);
            }
        const int k = PickStateForStoredEvent(r);
        const qint32 transformed = buffer ? buffer->GetTransformedIndex() : -1;
        for (int i = 0; i < n; ++i) {
            CZV_PSMAnimator* each = a->GetAnimator(i);
            if (!each)
                continue;
            const double v = ReadStored(transformed, r, each->measurementIndex);
            if (D > 0)
                each->SetParameterValue(v);
            else
                each->value = v;
            each->stateIndex = k;
            const QRect cell = Square(BufferCell(each->measurementIndex + 1, each->sequence, s), s);
            if (D > 0 && each->GetBall()) {
                each->GetBall()->setGeometry(cell);
                each->GetBall()->show();
                each->GetBall()->raise();
            }
            CZV_Drag1PGraph* frame = FindHistogramFrame(each->measurementIndex);
            CGraphWidget* graph = frame ? frame->GetHostedGraphWidget() : nullptr;
            CPlotsWidget* plots = graph ? graph->GetPlotsWidget() : nullptr;
            PlotTransforms transforms(plots);
            if (!transforms)
                continue;
            const QPoint e1 = Map(frame, QPoint(frame->width(), frame->height()));
            const QPoint z = Map(plots, QPoint(int(transforms.x->TransformedToScale(v)),
                                               int(transforms.y->LinearToScale(0.0)))) -
                             QPoint(Round(s / 2.0), 0);
            RunLeg(each, {{0.0, cell}, {0.8, Square(e1, s)}, {1.0, Square(z, s)}});
            each->station = 4;
            each->StopAtStation(GetIntProperty(kStartDelayKey), true);
        }
        return;
    }
    if (a->measurementIndex > 0)
        return;
    const int location = GetIntProperty(kBufferLocationKey);
    if (location > m_highestRow)
        m_highestRow = location;
    m_eventsStored = true;
    if (buffer && buffer->LockData()) {
        const qint32 groups[] = {buffer->GetLinParamsIndex(), buffer->GetCompensatedIndex(),
                                 buffer->GetTransformedIndex()};
        quint8*** rows = buffer->LockData();
        bool written = true;
        for (int i = 0; i < 1 + int(a->GetCompanions().size()); ++i) {
            CZV_PSMAnimator* each = a->GetAnimator(i);
            if (!each)
                continue;
            CZV_CellTypeParameter* profile = ProfileOf(each->measurementIndex);
            CSmartTransform* transform = profile ? profile->GetTransform() : nullptr;
            CTransformation* inverse = transform ? transform->AcquireTransformation() : nullptr;
            if (!inverse) {
                written = false;
                break;
            }
            const float t = float(each->value);
            const float lin = float(inverse->InverseTransform(t));
            transform->ReleaseTransformation();
            const int column = each->measurementIndex;
            if (rows && location >= 0 && location < buffer->GetAllocatedRows()) {
                for (int g = 0; g < 3; ++g) {
                    CRCGroup* info = groups[g] >= 0 ? buffer->GetGroup(groups[g]) : nullptr;
                    if (!info || column >= info->GetAllocatedColumns() || info->GetElementType() != CRCGroup::kFloat)
                        continue;
                    if (auto* values = reinterpret_cast<float*>(rows[location][groups[g]]))
                        values[column] = g == 2 ? t : lin;
                }
            }
            if (D == 0 && each->GetBall())
                each->GetBall()->hide();
        }
        buffer->UnlockData();
        buffer->UnlockData();
        if (!written)
            return;
    }
    const int requested = buffer ? buffer->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey) : 0;
    SetIntProperty(kBufferLocationKey, location + 1 >= requested ? 0 : location + 1, kNotifyAlways);
    a->station = 0;
    a->StopAtStation(GetIntProperty(kFinishDelayKey), false);
}

int CZV_DragPSMAnimation::PickStateForStoredEvent(int row)
{
    const int count = int(m_weights.size());
    if (count <= 0)
        return 0;
    CSmartListMode* buffer = m_bufferGuard ? m_buffer : nullptr;
    const qint32 transformed = buffer ? buffer->GetTransformedIndex() : -1;
    const int n = m_profileGraphs ? m_profileGraphs->GetChildCount() : 0;
    bool first = true;
    for (int i = 0; i < n; ++i) {
        CZV_CellTypeParameter* profile = ProfileOf(i);
        if (!profile || !profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey) ||
            profile->GetTableBins() <= 0 || profile->GetTableStates() < count)
            continue;
        const int offset = std::abs(profile->GetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey));
        int bin = int(std::trunc(ReadStored(transformed, row, i))) + offset;
        bin = std::clamp(bin, 0, std::min(99, profile->GetTableBins() - 1));
        const double* p = profile->ProbabilityRow(bin);
        for (int j = 0; j < count; ++j)
            m_weights[size_t(j)] = first ? p[j] : m_weights[size_t(j)] * p[j];
        first = false;
    }
    int k = m_random.RandomIndexFromWeights(m_weights.data(), count, nullptr);
    if (k < 0 || k >= count)
        k = std::clamp(int(std::trunc(CNRPlus::UniformRandom() * count)), 0, count - 1);
    return k;
}
