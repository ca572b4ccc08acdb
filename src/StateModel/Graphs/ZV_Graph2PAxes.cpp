// The two-parameter graph's measurements and axes: attaching the axes to the cell type's
// profiles, choosing and switching measurements, and the user name built from them.

#include "StateModel/Graphs/ZV_Graph2P.h"

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtWidgets/QLabel>

namespace {

constexpr qint32 kScaleToAllPlots = 1;
constexpr qint32 kFixedScale = 2;

// Suspends the plots canvas's painting for the scope, or until resumed.
class PaintingSuspension
{
public:
    explicit PaintingSuspension(CPlotsWidget* canvas) : m_canvas(canvas)
    {
        if (m_canvas)
            m_canvas->setUpdatesEnabled(false);
    }
    ~PaintingSuspension() { Resume(); }
    PaintingSuspension(const PaintingSuspension&) = delete;
    PaintingSuspension& operator=(const PaintingSuspension&) = delete;
    void Resume()
    {
        if (m_canvas)
            m_canvas->setUpdatesEnabled(true);
        m_canvas = nullptr;
    }

private:
    CPlotsWidget* m_canvas;
};

double QuantitatedToLinear(CSmartTransform& transform, double value)
{
    CTransformation* t = transform.AcquireTransformation();
    const double linear = t->QuantitatedToLinear(value);
    transform.ReleaseTransformation();
    return linear;
}

// The axis area takes over the canvas transform: a fixed-scale axis imposes its own range on it,
// any other mode lets the transform show its whole range.
void AdoptAxisTransform(CAxisWidget* axis, CSmartTransform& transform)
{
    if (!axis)
        return;
    axis->AdoptTransformRange(&transform);
    if (axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == kFixedScale) {
        transform.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, CPropertyManager::kSilent);
        transform.SetDoubleProperty(
            CSmartTransform::kLowLinearRangeKey,
            QuantitatedToLinear(transform, axis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)),
            CPropertyManager::kSilent);
        transform.SetDoubleProperty(
            CSmartTransform::kHighLinearRangeKey,
            QuantitatedToLinear(transform, axis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)),
            CPropertyManager::kSilent);
    } else {
        transform.SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, CPropertyManager::kSilent);
    }
    transform.UpdateTransformation();
}

}  // namespace

CAxisWidget* CZV_Graph2P::AxisOf(int type) const
{
    return type == 0 ? GetXAxisArea() : type == 1 ? GetYAxisArea() : nullptr;
}

void CZV_Graph2P::TakeMeasurement(int type, CZV_CellTypeParameter* profile)
{
    const QString name = profile->GetStringProperty(kNameKey);
    if (type == 0)
        SetXAxisName(name, kNotifyWhenKeyNotifies);
    else
        SetYAxisName(name, kNotifyWhenKeyNotifies);
    if (CAxisWidget* axis = AxisOf(type))
        axis->SetIntProperty(CAxisWidget::kAxisScalingModeKey, kScaleToAllPlots, kNotifyWhenKeyNotifies);
}

void CZV_Graph2P::RescaleAxes()
{
    if (QLabel* title = GetTitleLabel())
        title->hide();
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    const QList<CZV_CellTypeParameter*> profiles = cellType->GetProfiles();
    CZV_AllCellTypeParameters* list = cellType->GetAllCellTypeParameters();
    QStringList names;
    for (CZV_CellTypeParameter* profile : profiles)
        names << profile->GetStringProperty(kUserNameKey);
    QWidget* mainWindow = GetMainWindow();
    for (CAxisWidget* axis : {GetXAxisArea(), GetYAxisArea()}) {
        if (!axis)
            continue;
        axis->ParameterNames = names;
        axis->LabelMenuEnabled = true;
        if (mainWindow)
            axis->TransformMenuEnabled = mainWindow->property("developMode").toBool();
    }
    if (!list || profiles.size() < 2)
        return;
    // Each axis: the measurement its name names, or the default one when it has no name yet.
    CZV_CellTypeParameter* shown[2] = {nullptr, nullptr};
    for (int type = 0; type < 2; ++type) {
        CAxisWidget* axis = AxisOf(type);
        const qint32 key = type == 0 ? kXAxisNameKey : kYAxisNameKey;
        const QString name = GetStringProperty(key);
        if (!name.isEmpty()) {
            const qint32 index = list->IndexOfParameter(name);
            if (index < 0)
                return;
            SetAxisParameter(this, axis, index);
            shown[type] = index < profiles.size() ? profiles[index] : nullptr;
        } else {
            SetAxisParameter(this, axis, type);
            shown[type] = profiles[type];
            const QString first = shown[type]->GetStringProperty(kNameKey);
            if (type == 0)
                SetXAxisName(first, kNotifyWhenKeyNotifies);
            else
                SetYAxisName(first, kNotifyWhenKeyNotifies);
        }
    }
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas || !shown[0] || !shown[1])
        return;
    PaintingSuspension suspended(canvas);
    if (CSmartTransform* x = shown[0]->GetTransform())
        canvas->SetXTransform(x);
    if (CSmartTransform* y = shown[1]->GetTransform())
        canvas->SetYTransform(y);
    AdoptAxisTransform(GetXAxisArea(), canvas->GetXTransform());
    AdoptAxisTransform(GetYAxisArea(), canvas->GetYTransform());
    if (CAllPlots* plots = GetAllPlots())
        plots->SetPlotAxisTransforms(&canvas->GetXTransform(), &canvas->GetYTransform());
    ApplyAxesScaling();
    UpdateAxes();
    suspended.Resume();
    ForwardToCanvasObjects(this, CAxisWidget::SCALING_CHANGED, 0);
    canvas->SetCacheStale();
}

void CZV_Graph2P::ChangeParameter(int type, int paramIndex)
{
    PaintingSuspension suspended(GetPlotsWidget());
    CAxisWidget* axis = AxisOf(type);
    if (!axis || !GetCellType())
        return;
    SetAxisParameter(this, axis, paramIndex);
    CZV_CellTypeParameter* profile = ProfileAt(paramIndex);
    if (!profile)
        return;
    TakeMeasurement(type, profile);
    suspended.Resume();
    RunDataPasses();
}

void CZV_Graph2P::SwitchAxes()
{
    CAxisWidget* xAxis = GetXAxisArea();
    CAxisWidget* yAxis = GetYAxisArea();
    if (!xAxis || !yAxis)
        return;
    const qint32 a = xAxis->GetIntProperty(CAxisWidget::kAxisParameterKey);
    const qint32 b = yAxis->GetIntProperty(CAxisWidget::kAxisParameterKey);
    const QString xName = GetStringProperty(kXAxisNameKey);
    const QString yName = GetStringProperty(kYAxisNameKey);
    SetAxisParameter(this, xAxis, b);
    SetAxisParameter(this, yAxis, a);
    SetXAxisName(yName, kNotifyWhenKeyNotifies);
    SetYAxisName(xName, kNotifyWhenKeyNotifies);
    RunDataPasses();
    ForwardToCanvasObjects(xAxis, CAxisWidget::X_PARAMETER_CHOSEN, b);
    ForwardToCanvasObjects(yAxis, CAxisWidget::Y_PARAMETER_CHOSEN, a);
    RescaleAxes();
}

void CZV_Graph2P::UpdateUserName()
{
    if (!CanNameItself())
        return;
    // One substitution for all four, so a name holding "%2" is taken as it is.
    ApplyUserName(QStringLiteral("%1_ID%2_%3-v-%4")
                      .arg(CellTypeUserName(), QString::number(FramePosition()),
                           GetStringProperty(kXAxisAbbreviationKey), GetStringProperty(kYAxisAbbreviationKey)));
}

void CZV_Graph2P::CleanUpWidget()
{
    CZV_CellTypeGraph::CleanUpWidget();
}

void CZV_Graph2P::RestoreCleanUpWidget()
{
    CZV_CellTypeGraph::RestoreCleanUpWidget();
}
