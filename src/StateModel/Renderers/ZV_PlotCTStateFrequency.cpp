// The state-frequency layer: its option keys and pages, the five state lines and the stages.

#include "StateModel/Renderers/ZV_PlotCTStateFrequency.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "Transforms/CTransformation.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/StateAxisLines.h"

#include <QtGui/QPainter>

ZV_REGISTER_CLASS(CZV_PlotCTStateFrequency, CZV_ParamPlot);

using Frequency = CZV_PlotCTStateFrequency;
ZV_REGISTER_PROPERTY_KEY(Frequency::kPlotEnableFrequencyKey, "PlotEnableFrequency", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Frequency::kFrequencyLineWidthKey, "FrequencyLineWidth", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Frequency::kFrequencyLineStyleKey, "FrequencyLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Frequency::kPlotEnableSmoothFrequencyKey, "PlotEnableSmoothFrequency", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Frequency::kSmoothFrequencyLineWidthKey, "SmoothFrequencyLineWidth", PropertyType::Integer, 3);
ZV_REGISTER_PROPERTY_KEY(Frequency::kSmoothFrequencyLineStyleKey, "SmoothFrequencyLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Frequency::kPlotEnableAverageFrequencyKey, "PlotEnableAverageFrequency", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Frequency::kAverageFrequencyLineWidthKey, "AverageFrequencyLineWidth", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(Frequency::kAverageFrequencyLineStyleKey, "AverageFrequencyLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Frequency::kPlotEnableFidelityKey, "PlotEnableFidelity", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Frequency::kFidelityLineWidthKey, "FidelityLineWidth", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(Frequency::kFidelityLineStyleKey, "FidelityLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Frequency::kFidelityScaleFactorKey, "FidelityScaleFactor", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Frequency::kFidelityColorKey, "FidelityColor", PropertyType::Colour, 0xFF0000FFu);
ZV_REGISTER_PROPERTY_KEY(Frequency::kPlotEnableUniquenessKey, "PlotEnableUniqueness", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Frequency::kModelUniquenessKey, "ModelUniqueness", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Frequency::kUniquenessLineWidthKey, "UniquenessLineWidth", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(Frequency::kUniquenessLineStyleKey, "UniquenessLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Frequency::kUniquenessScaleFactorKey, "UniquenessScaleFactor", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Frequency::kUniquenessColorKey, "UniquenessColor", PropertyType::Colour, 0xFF00FF00u);
ZV_REGISTER_PROPERTY_KEY(Frequency::kPlotEnableZonesKey, "PlotEnableZones", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Frequency::kEditAllZonesKey, "EditAllZones", PropertyType::Text, QString());

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Frequency::kPlotEnableFrequencyKey, QT_TRANSLATE_NOOP("QObject", "Show"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable showing the frequency plot.")},
    {Frequency::kFrequencyLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Width of the frequency lines in points.")},
    {Frequency::kFrequencyLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Line style of the frequency lines.")},
    {Frequency::kPlotEnableSmoothFrequencyKey, QT_TRANSLATE_NOOP("QObject", "Show Smoothed Frequency"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable showing the smooth frequency plot.")},
    {Frequency::kSmoothFrequencyLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Width of the smooth frequency lines in points.")},
    {Frequency::kSmoothFrequencyLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Line style of the smooth frequency lines.")},
    {Frequency::kPlotEnableAverageFrequencyKey, QT_TRANSLATE_NOOP("QObject", "Show Average Frequency"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable showing the average frequency plot.")},
    {Frequency::kAverageFrequencyLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Width of the average frequency lines in points.")},
    {Frequency::kAverageFrequencyLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Line style of the average frequency lines.")},
    {Frequency::kPlotEnableFidelityKey, QT_TRANSLATE_NOOP("QObject", "Show Fidelity Plot"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable showing the state index fidelity plot.")},
    {Frequency::kFidelityLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Width of the fidelity plot in points.")},
    {Frequency::kFidelityLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Line style of the fidelity plot lines.")},
    {Frequency::kFidelityScaleFactorKey, QT_TRANSLATE_NOOP("QObject", "Scale Factor"),
     QT_TRANSLATE_NOOP("QObject", "Scale factor for the state index fidelity plot.")},
    {Frequency::kFidelityColorKey, QT_TRANSLATE_NOOP("QObject", "Fidelity Color"),
     QT_TRANSLATE_NOOP("QObject", "Color for the fidelity plot.")},
    {Frequency::kPlotEnableUniquenessKey, QT_TRANSLATE_NOOP("QObject", "Show Uniqueness Plot"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable showing the state index uniqueness plot (>1 cell type).")},
    {Frequency::kModelUniquenessKey, QT_TRANSLATE_NOOP("QObject", "Model View"),
     QT_TRANSLATE_NOOP("QObject",
                       "Check to enable showing the model view, uncheck to see the data view (>1 cell type).")},
    {Frequency::kUniquenessLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Uniqueness Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Width of the uniqueness plot in points.")},
    {Frequency::kUniquenessLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Uniqueness Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Line style of the uniqueness plot lines.")},
    {Frequency::kUniquenessScaleFactorKey, QT_TRANSLATE_NOOP("QObject", "Uniqueness Scale Factor"),
     QT_TRANSLATE_NOOP("QObject", "Scale factor for the state index uniqueness plot.")},
    {Frequency::kUniquenessColorKey, QT_TRANSLATE_NOOP("QObject", "Uniqueness Color"),
     QT_TRANSLATE_NOOP("QObject", "Color for the uniqueness plot.")},
    {Frequency::kPlotEnableZonesKey, QT_TRANSLATE_NOOP("QObject", "Show Stages"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable showing the stages.")},
    {Frequency::kEditAllZonesKey, QT_TRANSLATE_NOOP("QObject", "Edit Stages"),
     QT_TRANSLATE_NOOP("QObject", "Click to edit all the cell type stages.")},
};

struct Page
{
    const char* heading;
    std::initializer_list<qint32> keys;
};

const Page kPages[] = {
    {QT_TRANSLATE_NOOP("QObject", "Frequency"),
     {Frequency::kPlotEnableFrequencyKey, Frequency::kFrequencyLineWidthKey, Frequency::kFrequencyLineStyleKey}},
    {QT_TRANSLATE_NOOP("QObject", "Smooth Frequency"),
     {Frequency::kPlotEnableSmoothFrequencyKey, Frequency::kSmoothFrequencyLineWidthKey,
      Frequency::kSmoothFrequencyLineStyleKey}},
    {QT_TRANSLATE_NOOP("QObject", "Average Frequency"),
     {Frequency::kPlotEnableAverageFrequencyKey, Frequency::kAverageFrequencyLineWidthKey,
      Frequency::kAverageFrequencyLineStyleKey}},
    {QT_TRANSLATE_NOOP("QObject", "State Index Fidelity"),
     {Frequency::kPlotEnableFidelityKey, Frequency::kFidelityLineWidthKey, Frequency::kFidelityLineStyleKey,
      Frequency::kFidelityScaleFactorKey, Frequency::kFidelityColorKey}},
    {QT_TRANSLATE_NOOP("QObject", "State Index Uniqueness"),
     {Frequency::kPlotEnableUniquenessKey, Frequency::kModelUniquenessKey, Frequency::kUniquenessLineWidthKey,
      Frequency::kUniquenessLineStyleKey, Frequency::kUniquenessScaleFactorKey, Frequency::kUniquenessColorKey}},
    {QT_TRANSLATE_NOOP("QObject", "Edit Stages"), {Frequency::kPlotEnableZonesKey, Frequency::kEditAllZonesKey}},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

QPen LinePen(const CPropertyManager& object, qint32 styleKey, qint32 widthKey, const QColor& colour)
{
    QPen pen;
    pen.setStyle(Qt::PenStyle(object.GetIntProperty(styleKey)));
    pen.setWidth(CZV_ParamPlot::PointsToUnits(object.GetIntProperty(widthKey)));
    pen.setColor(colour);
    return pen;
}

}  // namespace

CZV_PlotCTStateFrequency::CZV_PlotCTStateFrequency()
{
    InitPlotProperties();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_PlotCTStateFrequency::CZV_PlotCTStateFrequency(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitPlotProperties();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_PlotCTStateFrequency::~CZV_PlotCTStateFrequency() = default;

void CZV_PlotCTStateFrequency::InitPlotProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        for (const qint32 key : {kFrequencyLineWidthKey, kSmoothFrequencyLineWidthKey, kAverageFrequencyLineWidthKey,
                                 kFidelityLineWidthKey, kUniquenessLineWidthKey})
            zv::renderers::SetIntLimits(key, 0, 10);
        for (const qint32 key : {kFidelityScaleFactorKey, kUniquenessScaleFactorKey})
            zv::renderers::SetRealLimits(key, 0, 5, 2, false);
        if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(kEditAllZonesKey))
            d->SetEditor(new CPropertyActionEditor(QObject::tr("Edit...")));
    });
    ClearProperties();
    for (const Page& page : kPages) {
        zv::renderers::AddHeading(this, QObject::tr(page.heading));
        for (const qint32 key : page.keys)
            AddProperty(key, 1, 0);
    }
}

// --- Painting -------------------------------------------------------------------------------------

void CZV_PlotCTStateFrequency::Paint(QPainter* painter)
{
    if (!painter)
        return;
    if (GetBoolProperty(kPlotEnableFrequencyKey))
        PaintFrequency(painter);
    if (GetBoolProperty(kPlotEnableSmoothFrequencyKey))
        PaintSmoothFrequency(painter);
    if (GetBoolProperty(kPlotEnableAverageFrequencyKey))
        PaintAverageFrequency(painter);
    if (GetBoolProperty(kPlotEnableFidelityKey))
        PaintFidelity(painter);
    if (GetBoolProperty(kPlotEnableUniquenessKey))
        PaintUniqueness(painter);
    if (GetBoolProperty(kPlotEnableZonesKey))
        PaintStages(painter);
}

void CZV_PlotCTStateFrequency::PaintFrequency(QPainter* painter)
{
    PaintStateLine(painter, Source::Frequency, kFrequencyLineWidthKey, kFrequencyLineStyleKey, Qt::black);
}

void CZV_PlotCTStateFrequency::PaintSmoothFrequency(QPainter* painter)
{
    PaintStateLine(painter, Source::Smooth, kSmoothFrequencyLineWidthKey, kSmoothFrequencyLineStyleKey, Qt::black);
}

void CZV_PlotCTStateFrequency::PaintAverageFrequency(QPainter* painter)
{
    PaintStateLine(painter, Source::Average, kAverageFrequencyLineWidthKey, kAverageFrequencyLineStyleKey,
                   QColor(255, 0, 0));
}

void CZV_PlotCTStateFrequency::PaintFidelity(QPainter* painter)
{
    PaintStateLine(painter, Source::Fidelity, kFidelityLineWidthKey, kFidelityLineStyleKey,
                   QColor::fromRgba(GetUIntProperty(kFidelityColorKey)));
}

void CZV_PlotCTStateFrequency::PaintUniqueness(QPainter* painter)
{
    PaintStateLine(painter, Source::Uniqueness, kUniquenessLineWidthKey, kUniquenessLineStyleKey,
                   QColor::fromRgba(GetUIntProperty(kUniquenessColorKey)));
}

void CZV_PlotCTStateFrequency::PaintStateLine(QPainter* painter, Source source, qint32 widthKey, qint32 styleKey,
                                              const QColor& colour)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!painter || !cellType || !table || !GetPlotsWidget())
        return;
    const qint32 rows = table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey);
    if (rows <= 0)
        return;
    const bool readsRows = source == Source::Frequency || source == Source::Smooth || source == Source::Fidelity;

    // A table that the analysis holds, or that cannot be locked, is left for the next paint.
    CRowColumn::RowTable data = nullptr;
    qint32 group = -1;
    if (readsRows) {
        if (table->IsBusy())
            return;
        data = table->LockData();
        if (!data)
            return;
        group = CRCGroup::FindChildIndex(table, source == Source::Frequency ? QStringLiteral("Frequency")
                                                                            : QStringLiteral("Probability Weights"));
        if (group < 0) {
            table->UnlockData();
            return;
        }
    }
    CZV_AcquiredTransforms transforms(this);
    if (!transforms) {
        if (data)
            table->UnlockData();
        return;
    }
    const double average = double(cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey)) / rows;
    const double fidelityTop = transforms.y->InverseTransform(100.0) * GetDoubleProperty(kFidelityScaleFactorKey);
    const auto value = [&](qint32 row) -> double {
        switch (source) {
        case Source::Frequency:
            return *reinterpret_cast<const qint32*>(data[row][group]);
        case Source::Smooth:
            return reinterpret_cast<const double*>(data[row][group])[1];
        case Source::Fidelity:
            return fidelityTop * reinterpret_cast<const double*>(data[row][group])[2];
        case Source::Average:
            return average;
        case Source::Uniqueness:
            break;
        }
        return 0.0;
    };
    const QPen oldPen = painter->pen();
    painter->setPen(LinePen(*this, styleKey, widthKey, colour));
    QPoint previous;
    for (qint32 i = 0; i <= rows; ++i) {
        const double state = cellType->StateIndexToValue(i);
        const double v = value(i < rows ? i : rows - 1);
        const QPoint point(int(transforms.x->LinearToScale2(state)), int(transforms.y->LinearToScale2(v)));
        if (i > 0)
            painter->drawLine(previous, point);
        previous = point;
    }
    painter->setPen(oldPen);
    if (data)
        table->UnlockData();
}

void CZV_PlotCTStateFrequency::PaintStages(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    if (!painter || !stages || !GetPlotsWidget())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const int band[4] = {int(transforms.y->TransformedToScale2(0.0)), int(transforms.y->TransformedToScale2(20.0)),
                         int(transforms.y->TransformedToScale2(40.0)), int(transforms.y->TransformedToScale2(60.0))};
    const QPen oldPen = painter->pen();
    const QFont oldFont = painter->font();
    for (qint32 i = 0; i < stages->GetChildCount(); ++i) {
        const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
        if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey)
            || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneShowKey))
            continue;
        painter->setPen(LinePen(*this, kAverageFrequencyLineStyleKey, kAverageFrequencyLineWidthKey,
                                QColor::fromRgba(stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey))));
        const int x1 = int(transforms.x->LinearToScale2(stage->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey)));
        const int x2 =
            int(transforms.x->LinearToScale2(stage->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey) - 1.0));
        const qint32 position = stage->GetIntProperty(CZV_CellTypeZone::kZoneLabelPositionKey);
        const int lower = position == 0 ? 0 : position == 1 ? 1 : 2;
        QFont font = stage->GetFontProperty(CZV_CellTypeZone::kZoneLabelFontKey);
        font.setPixelSize(std::max(1, int(font.pointSizeF() * 1000.0 / 72.0)));
        painter->setFont(font);
        const QRect area = QRect(QPoint(x1, band[lower + 1]), QPoint(x2, band[lower])).normalized();
        QRect used;
        painter->drawText(area, Qt::AlignCenter, stage->GetStringProperty(kUserNameKey), &used);
        for (const QLine& line : zv::stateaxis::StageArrows(x1, x2, used))
            painter->drawLine(line);
    }
    painter->setFont(oldFont);
    painter->setPen(oldPen);
}

// --- Options --------------------------------------------------------------------------------------

void CZV_PlotCTStateFrequency::OnActionProperty(qint32 propertyId)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    if (propertyId == kEditAllZonesKey)
        if (CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones())
            stages->Edit(true, nullptr);
    if (cellType->GetBoolProperty(CZV_CellType::kImmediateAnalysisModeKey))
        DelayedSubmit(QStringLiteral("AnalyzeData();"));
}

QString CZV_PlotCTStateFrequency::GetDescription()
{
    return QObject::tr("This dialog is displayed to edit the graphics for the Frequency Plot.");
}

quint16 CZV_PlotCTStateFrequency::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_PlotCTStateFrequency::GetClassIcon()
{
    return zv::ClassIcon<CZV_PlotCTStateFrequency>();
}

QString CZV_PlotCTStateFrequency::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotCTStateFrequency");
}
