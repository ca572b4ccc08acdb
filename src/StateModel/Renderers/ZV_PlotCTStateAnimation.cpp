// The animation layer of the state-frequency graph: its keys, the counts and the painting.

#include "StateModel/Renderers/ZV_PlotCTStateAnimation.h"

#include "Transforms/CTransformation.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

#include <QtGui/QPainter>

ZV_REGISTER_CLASS(CZV_PlotCTStateAnimation, CZV_ParamPlot);

using Animation = CZV_PlotCTStateAnimation;
// The overlay option set shares these four keys; whichever registers first gives the descriptor.
ZV_REGISTER_PROPERTY_KEY(Animation::kShowStateAnimationKey, "ShowStateAnimation", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Animation::kLineWidthKey, "PlotStateAnimationLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kLineStyleKey, "PlotStateAnimationLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kColorKey, "PlotStateAnimationColor", PropertyType::Colour, 0xFF000000u);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Animation::kShowStateAnimationKey, QT_TRANSLATE_NOOP("QObject", "Show Animation"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the animation.")},
    {Animation::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Choose line width for animation.")},
    {Animation::kLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired line style.")},
    {Animation::kColorKey, QT_TRANSLATE_NOOP("QObject", "Color"), QT_TRANSLATE_NOOP("QObject", "Choose the color.")},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotCTStateAnimation::CZV_PlotCTStateAnimation()
{
    Init();
}

CZV_PlotCTStateAnimation::CZV_PlotCTStateAnimation(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    Init();
}

CZV_PlotCTStateAnimation::~CZV_PlotCTStateAnimation() = default;

void CZV_PlotCTStateAnimation::Init()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
    });
    ClearProperties();
    zv::renderers::AddHeading(this, QObject::tr("Cell Type Animation"));
    for (const qint32 key : {kShowStateAnimationKey, kLineWidthKey, kLineStyleKey, kColorKey})
        AddProperty(key, 1, 0);
    SetBoolProperty(kAnimatePlotKey, true, kNotifyWhenKeyNotifies);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetUserName(QObject::tr("Animation"), kNotifyWhenKeyNotifies);
}

CSmartObject* CZV_PlotCTStateAnimation::YAxisArea() const
{
    auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    return graph ? graph->GetYAxisArea() : nullptr;
}

void CZV_PlotCTStateAnimation::InitCounts()
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    if (CSmartObject* axis = YAxisArea()) {
        axis->SetIntProperty(CAxisWidget::kAxisScalingModeKey, 2, kNotifyWhenKeyNotifies);
        axis->SetDoubleProperty(CAxisWidget::kAxisHighScaleKey, 10.0, kNotifyWhenKeyNotifies);
    }
    m_counts = QList<qint32>(std::max(0, cellType->GetIntProperty(CZV_CellType::kStateResolutionKey)), 0);
    m_largest = 0;
    m_counting = true;
}

void CZV_PlotCTStateAnimation::AddCount(int state)
{
    if (state < 0 || state >= m_counts.size())
        return;
    m_largest = std::max(m_largest, ++m_counts[state]);
}

void CZV_PlotCTStateAnimation::ClearCounts()
{
    m_counts.clear();
    m_largest = 0;
    m_counting = false;
    if (CSmartObject* axis = YAxisArea())
        axis->SetIntProperty(CAxisWidget::kAxisScalingModeKey, 1, kNotifyWhenKeyNotifies);
}

void CZV_PlotCTStateAnimation::Paint(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    if (!painter || !GetBoolProperty(kShowStateAnimationKey) || !cellType || !GetPlotsWidget())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const QPen oldPen = painter->pen();
    QPen pen;
    pen.setStyle(Qt::PenStyle(GetIntProperty(kLineStyleKey)));
    pen.setWidth(PointsToUnits(GetIntProperty(kLineWidthKey)));
    pen.setColor(QColor::fromRgba(GetUIntProperty(kColorKey)));
    painter->setPen(pen);
    const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    if (m_counting) {
        const double resolution = cellType->GetStateCount();
        QPoint previous;
        for (qint32 i = 0; i < m_counts.size(); ++i) {
            const QPoint point(int(transforms.x->LinearToScale2(CZV_CellType::StateIndexToValue(i, resolution, range))),
                               int(transforms.y->LinearToScale2(m_counts[i])));
            if (i > 0)
                painter->drawLine(previous, point);
            previous = point;
        }
    }
    const CZV_CellTypeMap* model = cellType->GetModelDocument();
    const qint32 low = cellType->GetLowMarkerPosition();
    const qint32 high = cellType->GetHighMarkerPosition();
    if (!(model && model->Flags().running) && low != 0
        && high != cellType->GetIntProperty(CZV_CellType::kStateResolutionKey)) {
        const int top = int(transforms.y->TransformedToScale2(transforms.y->maxTransform));
        const int bottom = int(transforms.y->TransformedToScale2(0.0));
        for (const qint32 position : {low, high}) {
            const int x = int(transforms.x->LinearToScale2(position));
            painter->drawLine(x, bottom, x, top);
        }
    }
    painter->setPen(oldPen);
}

QString CZV_PlotCTStateAnimation::GetDescription()
{
    return QObject::tr(
        "This tab is part of the Edit Graphic Options for Expression Profiles.            It configures the "
        "animation options for the Expression Profile.<br><br>            The Expression Profile Plot can display "
        "additional information when            animation is enabled in the Cell Type Properties panel. When Cell "
        "Type            animation is enabled, the plot will display two vertical cursors that            move "
        "along the progression axis.");
}

quint16 CZV_PlotCTStateAnimation::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_PlotCTStateAnimation::GetClassIcon()
{
    return zv::ClassIcon<CZV_PlotCTStateAnimation>();
}

QString CZV_PlotCTStateAnimation::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotCTStateAnimation");
}
