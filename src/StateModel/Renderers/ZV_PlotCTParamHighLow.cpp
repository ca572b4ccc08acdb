// The high-low layer: keys, the branch lines and the stage shading of the overlay layer.

#include "StateModel/Renderers/ZV_PlotCTParamHighLow.h"

#include "CompactListModeSystem/CRowColumn.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "PropertySystem/CPropertySliderEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotCTParamHighLow, CZV_ParamPlot);

using HighLow = CZV_PlotCTParamHighLow;
ZV_REGISTER_PROPERTY_KEY(HighLow::kEnableHighLowKey, "PlotEnableHighLow", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(HighLow::kDrawingModeKey, "HighLowDrawingMode", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(HighLow::kLineWidthKey, "HighLowLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(HighLow::kLineStyleKey, "HighLowLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(HighLow::kColorKey, "HighLowColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(HighLow::kFillStyleKey, "HighLowFillStyle", PropertyType::FillStyle, 1);
ZV_REGISTER_PROPERTY_KEY(HighLow::kTransparencyKey, "HighLowTransparency", PropertyType::Real, 30.0);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {HighLow::kEnableHighLowKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Enables the drawing of the Hi-Lo graphics."), true},
    {HighLow::kDrawingModeKey, QT_TRANSLATE_NOOP("QObject", "Mode"),
     QT_TRANSLATE_NOOP("QObject", "Choose a drawing mode for the Hi-Lo system.  "), true},
    {HighLow::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Width of the Hi-Lo lines."), true},
    {HighLow::kLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Choose the line style for the Hi-Lo graphics."), true},
    {HighLow::kColorKey, QT_TRANSLATE_NOOP("QObject", "Color"), QT_TRANSLATE_NOOP("QObject", "Color of the Hi-Lo lines."),
     true},
    {HighLow::kFillStyleKey, QT_TRANSLATE_NOOP("QObject", "Fill style"), QT_TRANSLATE_NOOP("QObject", "Style of the fill"),
     true},
    {HighLow::kTransparencyKey, QT_TRANSLATE_NOOP("QObject", "Transparency"),
     QT_TRANSLATE_NOOP("QObject", "Transparency of the Hi-Lo shading."), true},
};

constexpr qint32 kKeys[] = {HighLow::kEnableHighLowKey, HighLow::kDrawingModeKey, HighLow::kLineWidthKey,
                            HighLow::kLineStyleKey,     HighLow::kColorKey,       HighLow::kFillStyleKey,
                            HighLow::kTransparencyKey};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotCTParamHighLow::CZV_PlotCTParamHighLow()
{
    Init();
}

CZV_PlotCTParamHighLow::CZV_PlotCTParamHighLow(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    Init();
}

CZV_PlotCTParamHighLow::~CZV_PlotCTParamHighLow() = default;

void CZV_PlotCTParamHighLow::Init()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kDrawingModeKey, {QObject::tr("Show Branch Lines"), QObject::tr("Show Hi-Lo Shading")});
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
        zv::renderers::SetRealLimits(kTransparencyKey, 0, 100, 2, false);
        if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(kTransparencyKey))
            d->SetEditor(new CPropertySliderEditor(101, 2));
    });
    ClearProperties();
    for (const qint32 key : kKeys)
        AddProperty(key, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetUserName(QStringLiteral("Hi-Lo"), kNotifyWhenKeyNotifies);
}

int CZV_PlotCTParamHighLow::FillAlpha(double transparency)
{
    return std::clamp(int((100.0 - transparency) * 255.0 / 100.0), 0, 255);
}

void CZV_PlotCTParamHighLow::PaintDynamicOverlay(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!painter || !GetBoolProperty(kEnableHighLowKey) || !cellType || !profile || !GetPlotsWidget())
        return;
    CZV_CellTypeTable* table = cellType->GetTable();
    const qint32 mode = GetIntProperty(kDrawingModeKey);
    CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
    if (!table || table->IsBusy() || (mode == kShading && !stages))
        return;
    CRowColumn* distributions = profile->GetParamDistributions();
    const qint32 group = profile->GetDoubleStateDataColumn();
    if (!distributions || group < 0)
        return;
    quint8*** rows = distributions->LockData();
    if (!rows)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms) {
        distributions->UnlockData();
        return;
    }
    painter->save();
    QPen pen(OpaqueColor(GetUIntProperty(kColorKey)), PointsToUnits(GetClampedInt(kLineWidthKey)),
             Qt::PenStyle(GetIntProperty(kLineStyleKey)), Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    const double states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const qint32 n = std::min(table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey),
                              std::min(distributions->GetAllocatedRows(), distributions->GetCurrentRows()));
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    const auto map = [&](double s) { return x->LinearToScale2(CZV_CellType::StateIndexToValue(s, states, range)); };
    const auto entry = [&](int k, int item) {
        if (n <= 0)
            return 0.0;
        const auto* d = reinterpret_cast<const double*>(rows[std::clamp(k, 0, n - 1)][group]);
        return d ? y->TransformedToScale2(d[item]) : 0.0;
    };
    const auto low = [&](int k) { return entry(k, 0); };
    const auto high = [&](int k) { return entry(k, 1); };
    if (mode == kBranchLines) {
        double px = 0, pl = 0, ph = 0;
        for (qint32 j = 0; j <= n && n > 0; ++j) {
            const double xj = map(j);
            const double l = low(std::min(j, n - 1));
            const double h = high(std::min(j, n - 1));
            if (j > 0) {
                painter->drawLine(int(px), int(pl), int(xj), int(l));
                painter->drawLine(int(px), int(ph), int(xj), int(h));
            }
            px = xj;
            pl = l;
            ph = h;
        }
    } else if (n > 0) {
        const qint32 count = stages->GetChildCount();
        const int alpha = FillAlpha(GetClampedDouble(kTransparencyKey));
        for (qint32 c = 0; c < count; ++c) {
            const CZV_CellTypeZone* stage = stages->GetZoneAt(c);
            if (!stage)
                continue;
            const bool shaded = count == 1 || (stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey) &&
                                               stage->GetBoolProperty(CZV_CellTypeZone::kZoneShowKey) &&
                                               stage->GetStringProperty(kNameKey) != QStringLiteral("Total"));
            if (!shaded)
                continue;
            const QPolygonF polygon =
                StagePolygon(stage->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey),
                             stage->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey), states, range, map, low, high);
            if (polygon.isEmpty())
                continue;
            QColor fill = OpaqueColor(stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey));
            fill.setAlpha(alpha);
            QBrush brush(fill, Qt::SolidPattern);
            brush.setStyle(Qt::BrushStyle(GetIntProperty(kFillStyleKey)));
            painter->setBrush(brush);
            painter->drawPolygon(polygon, Qt::OddEvenFill);
        }
    }
    painter->restore();
    distributions->UnlockData();
}

void CZV_PlotCTParamHighLow::OnPropertyChanged(CDataTransfer* packet)
{
    const qint32 id = ChangedKey(packet);
    if (!id || IsLoadedChange(packet) || !GetGraphWidget())
        return;
    if (std::find(std::begin(kKeys), std::end(kKeys), id) == std::end(kKeys))
        return;
    if (CPlotsWidget* canvas = GetPlotsWidget())
        CGraphUtils::UpdateWidget(canvas);
}

QString CZV_PlotCTParamHighLow::GetDescription()
{
    return QObject::tr("This tab is part of the Edit Graphic Options for Expression Profiles.            It is "
                       "responsible for the high-low graphics system.");
}

QString CZV_PlotCTParamHighLow::GetSourceFileName()
{
    return QStringLiteral("ZV_plotCTParamHighLow");
}
