// The expression-profile graph's measurement and axes: changing the measurement, rescaling the
// axes from the profile's display transform and the cell type's state axis, and the user name.

#include "StateModel/Graphs/ZV_ParameterGraph.h"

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

#include <cmath>

namespace {

constexpr qint32 kFixedScale = 2;

// Quantitated axis values of the transform as linear values, and back.
double QuantitatedToLinear(CSmartTransform& transform, double value)
{
    CTransformation* t = transform.AcquireTransformation();
    const double linear = t->QuantitatedToLinear(value);
    transform.ReleaseTransformation();
    return linear;
}

double LinearToQuantitated(CSmartTransform& transform, double value)
{
    CTransformation* t = transform.AcquireTransformation();
    const double quantitated = t->LinearToQuantitated(value);
    transform.ReleaseTransformation();
    return quantitated;
}

}  // namespace

void CZV_ParameterGraph::ChangeParameter(int paramIndex)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (canvas)
        canvas->setUpdatesEnabled(false);
    SetAxisParameter(this, GetYAxisArea(), paramIndex);
    CZV_CellType* cellType = GetCellType();
    const QList<CZV_CellTypeParameter*> profiles = cellType ? cellType->GetProfiles() : QList<CZV_CellTypeParameter*>();
    CZV_CellTypeParameter* profile = paramIndex >= 0 && paramIndex < profiles.size() ? profiles[paramIndex] : nullptr;
    LinkProfile(profile);
    if (profile) {
        SetYAxisName(profile->GetStringProperty(kNameKey), kNotifyWhenKeyNotifies);
        SetStringProperty(kYAxisAbbreviationKey, AbbreviationOf(profile), kNotifyWhenKeyNotifies);
    }
    if (canvas)
        canvas->setUpdatesEnabled(true);
    RefreshPlotData();
    ProcessPlotEvents();
    FinishPlotData();
}

void CZV_ParameterGraph::RescaleAxes()
{
    if (QLabel* title = GetTitleLabel())
        title->hide();
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    CZV_AllCellTypeParameters* list = cellType->GetAllCellTypeParameters();
    const QList<CZV_CellTypeParameter*> profiles = cellType->GetProfiles();
    if (!list || profiles.isEmpty())
        return;
    CAxisWidget* yAxis = GetYAxisArea();
    if (yAxis) {
        QStringList names;
        for (CZV_CellTypeParameter* profile : profiles)
            names << profile->GetStringProperty(kUserNameKey);
        yAxis->ParameterNames = names;
        QWidget* mainWindow = GetMainWindow();
        yAxis->TransformMenuEnabled = mainWindow && mainWindow->property("developMode").toBool();
    }
    QString name = GetStringProperty(kYAxisNameKey);
    if (!name.isEmpty()) {
        const qint32 index = list->IndexOfParameter(name);
        if (index < 0)
            return;
        SetAxisParameter(this, yAxis, index);
    } else {
        SetAxisParameter(this, yAxis, 0);
        name = profiles.first()->GetStringProperty(kNameKey);
        SetYAxisName(name, kNotifyWhenKeyNotifies);
    }
    auto* profile = dynamic_cast<CZV_CellTypeParameter*>(list->FindParameter(name));
    if (!profile)
        return;
    LinkProfile(profile);
    SetStringProperty(kYAxisAbbreviationKey, AbbreviationOf(profile), kNotifyWhenKeyNotifies);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;

    // The state axis: linear over the cell type's dynamic range, or the axis's fixed range.
    CAxisWidget* xAxis = GetXAxisArea();
    CSmartTransform& x = canvas->GetXTransform();
    if (xAxis) {
        xAxis->SetAxisLabel(cellType->GetStringProperty(CZV_CellType::kStateIndexLabelKey), kNotifyWhenKeyNotifies);
        SetXAxisName(QStringLiteral("StateIndex"), kNotifyWhenKeyNotifies);
        xAxis->AdoptTransformRange(&x);
        if (xAxis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == kFixedScale) {
            x.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, kSilent);
            x.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey,
                                QuantitatedToLinear(x, xAxis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)), kSilent);
            x.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey,
                                QuantitatedToLinear(x, xAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)), kSilent);
        } else {
            x.SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, kSilent);
            x.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey,
                                cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey), kSilent);
            x.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0.0, kSilent);
            x.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, kSilent);
        }
        x.UpdateTransformation();
    }

    // The measurement axis follows the profile's display transform.
    CSmartTransform* profileTransform = profile->GetTransform();
    bool yChanged = false;
    if (profileTransform && yAxis) {
        const double maxLinear = profileTransform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
        const double highLinear = profileTransform->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey);
        if (std::fabs(maxLinear - highLinear) > 1e-6) {
            yAxis->SetIntProperty(CAxisWidget::kAxisScalingModeKey, kFixedScale, kSilent);
            profileTransform->SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, kSilent);
            yAxis->SetDoubleProperty(
                CAxisWidget::kAxisMinScaleKey,
                LinearToQuantitated(*profileTransform,
                                    profileTransform->GetDoubleProperty(CSmartTransform::kLowLinearRangeKey)),
                kSilent);
            yAxis->SetDoubleProperty(CAxisWidget::kAxisMaxScaleKey, LinearToQuantitated(*profileTransform, highLinear),
                                     kSilent);
        }
        CSmartTransform& y = canvas->GetYTransform();
        if (!y.SameSettingsAs(profileTransform, false)) {
            yChanged = true;
            canvas->SetYTransform(profileTransform);
            yAxis->AdoptTransformRange(profileTransform);
            if (yAxis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == kFixedScale) {
                y.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, kSilent);
                y.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey,
                                    QuantitatedToLinear(y, yAxis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)),
                                    kSilent);
                y.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey,
                                    QuantitatedToLinear(y, yAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)),
                                    kSilent);
                y.UpdateTransformation();
            }
        }
    }
    if (CAllPlots* plots = GetAllPlots()) {
        for (qint32 i = 0; i < plots->GetChildCount(); ++i) {
            if (auto* plot = dynamic_cast<CPlot*>(plots->GetChildAt(i))) {
                plot->CopyAxisTransform(true, &canvas->GetXTransform());
                plot->CopyAxisTransform(false, &canvas->GetYTransform());
            }
        }
    }
    ApplyAxesScaling();
    UpdateAxes();
    if (yChanged) {
        CDataTransfer packet;
        canvas->ApplyPageOperation(CCanvasWidget::kForwardNotify, 0, this, CAxisWidget::SCALING_CHANGED, &packet);
    }
    canvas->SetCacheStale();
}

void CZV_ParameterGraph::FinishPlotData()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    RescaleAxes();
    canvas->FinishPlotData();
}

void CZV_ParameterGraph::UpdateUserName()
{
    if (!CanNameItself())
        return;
    const QString name = QStringLiteral("%1_ID%2_%3_Profile")
                             .arg(CellTypeUserName())
                             .arg(FramePosition())
                             .arg(GetStringProperty(kYAxisAbbreviationKey));
    ApplyUserName(name);
}
