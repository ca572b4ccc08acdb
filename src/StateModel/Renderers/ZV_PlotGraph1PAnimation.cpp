// The one-parameter graph's animation layer: registration and options.

#include "StateModel/Renderers/ZV_PlotGraph1PAnimation.h"

#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/AnimationGroupLayer.h"
#include "Transforms/CTransformation.h"

#include <QtGui/QPainter>

ZV_REGISTER_CLASS(CZV_PlotGraph1PAnimation, CZV_ParamPlot);

ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PAnimation::kEnableKey, "EnablePlot1PAnimation", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PAnimation::kColorKey1P, "AnimationPlot1PColor", PropertyType::Colour,
                         0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PAnimation::kLineWidthKey, "AnimationPlot1PLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PAnimation::kDataSourceKey, "AnimationPlot1PDataSource", PropertyType::Choice, 1);

namespace {

const zv::KeyCaption kAnimationTexts[] = {
    {CZV_PlotGraph1PAnimation::kEnableKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Enables the drawing of the animation.")},
    {CZV_PlotGraph1PAnimation::kColorKey1P, QT_TRANSLATE_NOOP("QObject", "Color"),
     QT_TRANSLATE_NOOP("QObject", "Enter the color for the interior of the animation.")},
    {CZV_PlotGraph1PAnimation::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Modify the line width of the animation line segments.")},
    {CZV_PlotGraph1PAnimation::kDataSourceKey, QT_TRANSLATE_NOOP("QObject", "Animation Source"),
     QT_TRANSLATE_NOOP("QObject", "Select the source of data to use for positioning the animation.")},
};

CFirstConstruction& AnimationFirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotGraph1PAnimation::CZV_PlotGraph1PAnimation()
{
    InitProperties();
}

CZV_PlotGraph1PAnimation::CZV_PlotGraph1PAnimation(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitProperties();
}

CZV_PlotGraph1PAnimation::~CZV_PlotGraph1PAnimation() = default;

void CZV_PlotGraph1PAnimation::InitProperties()
{
    AnimationFirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kAnimationTexts);
        if (CPropertyRegisterItem* width = CPropertyManager::FindPropertyDescriptor(kLineWidthKey))
            width->SetValidator(new CIntValidator(0, 10));
        if (CPropertyRegisterItem* source = CPropertyManager::FindPropertyDescriptor(kDataSourceKey))
            source->SetEditor(new CPropertyStringComboBoxEditor(
                {QObject::tr("Model Data"), QObject::tr("Mean Data")}, false, true));
    });
    ClearProperties();
    AddNamedProperty(QObject::tr("Animation"), QColor(), QColor(0xFFA0A0A4u));
    for (qint32 key : {kEnableKey, kColorKey1P, kLineWidthKey, kDataSourceKey})
        AddProperty(key, 1, 0);
    SetBoolProperty(kAnimatePlotKey, true, kNotifyWhenKeyNotifies);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetUserName(QObject::tr("Animation"), kNotifyWhenKeyNotifies);
}

CSmartObject* CZV_PlotGraph1PAnimation::YAxisArea() const
{
    auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    return graph ? graph->GetYAxisArea() : nullptr;
}

void CZV_PlotGraph1PAnimation::InitCounts()
{
    CZV_CellTypeParameter* profile = GetProfile();
    if (!GetCellType() || !profile)
        return;
    if (CSmartObject* axis = YAxisArea()) {
        axis->SetIntProperty(CAxisWidget::kAxisScalingModeKey, 2, kNotifyWhenKeyNotifies);
        axis->SetDoubleProperty(CAxisWidget::kAxisHighScaleKey, 10.0, kNotifyWhenKeyNotifies);
    }
    m_counts = QList<qint32>(std::max(0, profile->GetIntProperty(CZV_CellTypeParameter::kMaxParamResolutionKey)), 0);
    m_valid = true;
}

void CZV_PlotGraph1PAnimation::AddCount(int channel)
{
    if (m_counts.isEmpty()) {
        m_largest = 0;
        return;
    }
    const qsizetype i = std::clamp<qsizetype>(channel, 0, m_counts.size() - 1);
    m_largest = std::max(m_largest, ++m_counts[i]);
}

void CZV_PlotGraph1PAnimation::ClearCounts()
{
    m_counts.clear();
    m_valid = false;
    m_largest = 0;
    if (CSmartObject* axis = YAxisArea())
        axis->SetIntProperty(CAxisWidget::kAxisScalingModeKey, 1, kNotifyWhenKeyNotifies);
}

bool CZV_PlotGraph1PAnimation::WindowMeans(double& low, double& high) const
{
    CZV_CellType* cellType = GetCellType();
    CZV_AllCellTypeParameters* all = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!all || all->GetChildCount() < 1 || !table || table->IsBusy())
        return false;
    const CSmartObject* graph = GetGraphWidget();
    const QString name = graph ? graph->GetStringProperty(CGraphWidget::kXAxisNameKey) : QString();
    auto* profile = dynamic_cast<CZV_CellTypeParameter*>(all->FindParameter(name));
    if (!profile)
        return false;
    qint32 s1 = 0, s2 = 0;
    if (!zv::animationlayers::WindowStates(cellType->GetLowMarkerPosition(), cellType->GetHighMarkerPosition(),
                                           table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), s1, s2))
        return false;
    const bool meanData = GetIntProperty(kDataSourceKey) != 0;
    double second = 0;
    return zv::animationlayers::StateMean(cellType, profile, s1, meanData, low, second) &&
           zv::animationlayers::StateMean(cellType, profile, s2, meanData, high, second);
}

void CZV_PlotGraph1PAnimation::Paint(QPainter* painter)
{
    if (!painter || !GetBoolProperty(kEnableKey))
        return;
    CZV_CellType* cellType = GetCellType();
    if (!cellType || !GetPlotsWidget())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const QPen oldPen = painter->pen();
    QPen pen(QColor::fromRgba(GetUIntProperty(kColorKey1P)));
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(PointsToUnits(GetClampedInt(kLineWidthKey)));
    painter->setPen(pen);
    if (m_valid) {
        QPoint previous;
        for (qint32 j = 0; j < m_counts.size(); ++j) {
            const QPoint point(int(transforms.x->TransformedToScale2(j)), int(transforms.y->LinearToScale2(m_counts[j])));
            if (j > 0)
                painter->drawLine(previous, point);
            previous = point;
        }
    }
    const CZV_CellTypeMap* model = cellType->GetModelDocument();
    double low = 0, high = 0;
    if (!(model && model->Flags().running) && WindowMeans(low, high)) {
        const int bottom = int(transforms.y->TransformedToScale2(0.0));
        const int top = int(transforms.y->TransformedToScale2(transforms.y->maxTransform));
        for (const double mean : {low, high}) {
            const int x = int(transforms.x->TransformedToScale2(mean));
            painter->drawLine(x, bottom, x, top);
        }
    }
    painter->setPen(oldPen);
}

void CZV_PlotGraph1PAnimation::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (control && control->toInt() == kNotifyLoaded)
        return;
    if (auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget()))
        CGraphWidget::InvalidatePlots(graph);
}

QString CZV_PlotGraph1PAnimation::GetDescription()
{
    return QObject::tr("This set of properties is displayed on the Animation tab of the 1P "
                       "Histogram's            Edit Graphics dialog. It contains properties that relate to "
                       "animation features            of Zorvane.");
}

QString CZV_PlotGraph1PAnimation::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotGraph1PAnimation");
}
