// The model line: its keys, the line and the CDP markers with their labels, and the stage band.

#include "StateModel/Renderers/ZV_PlotCTParamModel.h"

#include "CompactListModeSystem/CRowColumn.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "Utilities/CUtils.h"
#include "mathematics/CNoOverlap.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <vector>

ZV_REGISTER_CLASS(CZV_PlotCTParamModel, CZV_ParamPlot);

using Model = CZV_PlotCTParamModel;
ZV_REGISTER_PROPERTY_KEY(Model::kEnableParameterDefinitionKey, "PlotEnableParameterDefinition", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Model::kModelColorKey, "PlotModelColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(Model::kShowCDPsKey, "PlotModelShowCDPs", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Model::kEnableZoneDefinitionsKey, "PlotEnableZoneDefinitions", PropertyType::Switch, false);
ZV_REGISTER_FONT_PROPERTY_KEY(Model::kZoneLabelFontKey, "PlotZoneLabelFont", "QFont(\"Arial Black\",14,QFont::Bold)");
ZV_REGISTER_PROPERTY_KEY(Model::kLineWidthKey, "ParameterDefinitionLineWidth", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(Model::kLineStyleKey, "ParameterDefinitionLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Model::kShowCDPLabelsKey, "PlotModelShowCDPlabels", PropertyType::Switch, false);

namespace {

constexpr qint32 kShowPeaksKey = zv::KeyIdOf("PlotCTParamShowPeaks");
constexpr qint32 kModelMeanColumn = 2;

const zv::KeyCaption kKeyTexts[] = {
    {Model::kEnableParameterDefinitionKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable drawing the model parameter values."), true},
    {Model::kModelColorKey, QT_TRANSLATE_NOOP("QObject", "Color"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired color for the model."), true},
    {Model::kShowCDPsKey, QT_TRANSLATE_NOOP("QObject", "CDPs"), QT_TRANSLATE_NOOP("QObject", "Check to show the CDPs."),
     true},
    {Model::kEnableZoneDefinitionsKey, QT_TRANSLATE_NOOP("QObject", "Stage Labels"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable drawing the stage labels."), true},
    {Model::kZoneLabelFontKey, QT_TRANSLATE_NOOP("QObject", "Stage Label Font"),
     QT_TRANSLATE_NOOP("QObject", "Choose the font to use for the stage labels."), true},
    {Model::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Choose line width for the model values."), true},
    {Model::kLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired line style."), true},
    {Model::kShowCDPLabelsKey, QT_TRANSLATE_NOOP("QObject", "Show Model CDP labels"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the CDP labels."), false},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// A closed triangle, drawn with the odd-even rule.
void Triangle(QPainter* painter, QPointF a, QPointF b, QPointF c)
{
    const QPointF points[] = {a, b, c};
    painter->drawPolygon(points, 3, Qt::OddEvenFill);
}

}  // namespace

CZV_PlotCTParamModel::CZV_PlotCTParamModel()
{
    InitModelProperties();
}

CZV_PlotCTParamModel::CZV_PlotCTParamModel(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitModelProperties();
}

CZV_PlotCTParamModel::~CZV_PlotCTParamModel() = default;

void CZV_PlotCTParamModel::InitModelProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
    });
    ClearProperties();
    for (const qint32 key : {kEnableParameterDefinitionKey, kModelColorKey, kShowCDPsKey, kEnableZoneDefinitionsKey,
                             kZoneLabelFontKey, kLineWidthKey, kLineStyleKey})
        AddProperty(key, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

QString CZV_PlotCTParamModel::LabelLine(const QString& name, double value, const QString& estimateText, bool fitted)
{
    QString line = QStringLiteral("%1:\t%2").arg(name, QString::number(CUtils::TruncateToDecimals(value, 2), 'g'));
    if (!estimateText.isEmpty()) {
        QString estimate = estimateText;
        line += QStringLiteral(", ") + estimate.remove(QStringLiteral(" Peak"));
    }
    if (fitted)
        line += QStringLiteral(", Fit");
    return line;
}

// --- Main layer -----------------------------------------------------------------------------------

void CZV_PlotCTParamModel::Paint(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!painter || !GetBoolProperty(kEnableParameterDefinitionKey) || !cellType || !profile ||
        profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == 0 || !cellType->GetTable() ||
        !profile->GetAllDefinitionPoints() || !GetPlotsWidget())
        return;
    CRowColumn* distributions = profile->GetParamDistributions();
    const qint32 group = profile->GetDoubleStateDataColumn();
    if (!distributions || group < 0)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    quint8*** rows = distributions->LockData();
    if (!rows)
        return;
    const QPen oldPen = painter->pen();
    QPen pen(OpaqueColor(GetUIntProperty(kModelColorKey)));
    pen.setStyle(Qt::PenStyle(GetIntProperty(kLineStyleKey)));
    pen.setWidth(PointsToUnits(GetClampedInt(kLineWidthKey)));
    painter->setPen(pen);

    const qint32 stateRows = cellType->GetTable()->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey);
    const qint32 tableRows = std::min(distributions->GetAllocatedRows(), distributions->GetCurrentRows());
    const qint32 n = std::min(stateRows, tableRows);
    double value = 0;
    QPointF previous;
    for (qint32 j = 0; j <= n && n > 0; ++j) {
        const double s = cellType->StateIndexToValue(j);
        if (j < n)
            if (const quint8* row = rows[j][group])
                value = reinterpret_cast<const double*>(row)[kModelMeanColumn];
        const QPointF point(int(transforms.x->LinearToScale2(s)), int(transforms.y->TransformedToScale2(value)));
        if (j > 0)
            painter->drawLine(previous, point);
        previous = point;
    }

    CZV_AllDefinitionPoints* points = profile->GetAllDefinitionPoints();
    if (profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey)) {
        const int end = int(transforms.x->LinearToScale2(100.0));
        for (qint32 k = 0; k < points->GetChildCount(); ++k) {
            auto* point = dynamic_cast<CZV_ParameterDefinitionPoint*>(points->GetChildAt(k));
            if (!point || !point->GetResponderFraction() || !point->GetState() || !point->GetParam())
                continue;
            const int y = int(transforms.y->TransformedToScale2(point->GetParam()->GetCurrentValue()));
            painter->drawLine(int(transforms.x->LinearToScale2(point->GetState()->GetCurrentValue())), y, end, y);
        }
    }
    if (GetBoolProperty(kShowCDPsKey))
        PaintMarkers(painter, transforms);
    painter->setPen(oldPen);
    distributions->UnlockData();
}

void CZV_PlotCTParamModel::PaintMarkers(QPainter* painter, const CZV_AcquiredTransforms& transforms)
{
    CZV_CellTypeParameter* profile = GetProfile();
    CZV_AllDefinitionPoints* list = profile->GetAllDefinitionPoints();
    const double r = kMarkerRadius;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(83);
    CNoOverlap placer;
    placer.Initialize(QRectF(QPointF(0, 0), QPointF(transforms.x->highScale2, transforms.y->lowScale2)),
                      CArray2D<double>());
    const bool labels = GetBoolProperty(kShowCDPLabelsKey);
    QPen markerPen = painter->pen();
    markerPen.setColor(Qt::black);
    painter->setPen(markerPen);

    // The last point is left to the means renderer's peak markers, unless it shows none.
    qint32 count = list->GetChildCount();
    CAllPlots* plots = GetPlotContainer();
    CDumbObject* means = plots ? plots->GetChild(QStringLiteral("Means")) : nullptr;
    if (!(means && !means->GetBoolProperty(kShowPeaksKey)))
        count = std::max(count - 1, 0);

    std::vector<QString> texts(static_cast<size_t>(count));
    QFont oldFont = painter->font();
    painter->setFont(font);
    for (qint32 k = 0; k < count; ++k) {
        auto* point = dynamic_cast<CZV_ParameterDefinitionPoint*>(list->GetChildAt(k));
        CZV_Value* state = point ? point->GetState() : nullptr;
        CZV_Value* param = point ? point->GetParam() : nullptr;
        if (!state || !param)
            continue;
        const double cx = transforms.x->LinearToScale2(state->GetCurrentValue());
        const double cy = transforms.y->TransformedToScale2(param->GetCurrentValue());
        painter->drawEllipse(QRectF(QPointF(cx - r, cy + r), QPointF(cx + r, cy - r)).normalized());
        painter->drawLine(QLineF(cx - r, cy, cx + r, cy));
        painter->drawLine(QLineF(cx, cy + r, cx, cy - r));
        if (state->GetBoolProperty(CZV_Value::kFitStatusKey)) {
            Triangle(painter, {cx - 2 * r, cy}, {cx - r, cy - r / 2}, {cx - r, cy + r / 2});
            Triangle(painter, {cx + 2 * r, cy}, {cx + r, cy - r / 2}, {cx + r, cy + r / 2});
        }
        if (param->GetBoolProperty(CZV_Value::kFitStatusKey)) {
            Triangle(painter, {cx, cy + 2 * r}, {cx - r / 2, cy + r}, {cx + r / 2, cy + r});
            Triangle(painter, {cx, cy - 2 * r}, {cx - r / 2, cy - r}, {cx + r / 2, cy - r});
        }
        if (!labels)
            continue;
        QStringList lines;
        for (qint32 c = 0; c < point->GetChildCount(); ++c) {
            auto* value = dynamic_cast<CZV_Value*>(point->GetChildAt(c));
            if (!value)
                continue;
            const QString estimate = value->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) != 0
                                         ? value->GetEstimateText()
                                         : QString();
            lines << LabelLine(value->GetStringProperty(kUserNameKey), value->GetCurrentValue(), estimate,
                               value->GetBoolProperty(CZV_Value::kFitStatusKey));
        }
        texts[size_t(k)] = lines.join(QStringLiteral("\r\n"));
        const QRectF b = painter->boundingRect(QRectF(), Qt::AlignVCenter, texts[size_t(k)]);
        placer.AddItem(k, QRectF(b.left() + cx + 2 * r, b.top() + cy - 2 * r, b.width() + 1, b.height() + 1),
                       QPointF(cx, cy));
    }
    if (labels && count > 0) {
        placer.Arrange();
        const QPen leader(QColor(0xA0, 0xA0, 0xA4), 0);
        const QPen text(Qt::black, 0);
        painter->setBrush(Qt::SolidPattern);
        for (qint32 k = 0; k < count; ++k) {
            QRectF placed;
            QPointF attach;
            bool inside = false;
            QPointF anchor;
            if (texts[size_t(k)].isEmpty() || placer.GetPlacement(k, placed, attach, inside) != CNoOverlap::Done ||
                placer.GetAnchor(k, anchor) != CNoOverlap::Done)
                continue;
            painter->setPen(leader);
            painter->drawLine(attach, anchor);
            painter->setPen(text);
            painter->drawText(placed, Qt::AlignVCenter, texts[size_t(k)]);
        }
    }
    painter->setFont(oldFont);
}

// --- Overlay layer --------------------------------------------------------------------------------

void CZV_PlotCTParamModel::PaintOverlay(QPainter* painter)
{
    if (!painter || !GetBoolProperty(kEnableZoneDefinitionsKey))
        return;
    PaintStageBand(painter);
    PaintStageBoundaries(painter);
}

void CZV_PlotCTParamModel::PaintStageBand(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CAllPlots* plots = GetPlotContainer();
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    if (!stages || !plots)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    painter->save();
    const QPen outline(Qt::black, 13);
    QFont font = GetFontProperty(kZoneLabelFontKey);
    font.setPixelSize(std::max(PointsToUnits(font.pointSizeF()), 1));
    painter->setFont(font);
    const quint32 background = plots->GetUIntProperty(CAllPlots::kPlotsBackgroundColorKey) | 0xFF000000u;
    const auto* palette = dynamic_cast<CColorPalette*>(m_palette.Get());
    // The top of the visible range, as the computed transformation keeps it.
    const double top = transforms.y->TransformedToScale2(transforms.y->transformedHigh);
    for (qint32 i = 0; i < stages->GetChildCount(); ++i) {
        const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
        if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
            continue;
        const QString name = stage->GetStringProperty(kUserNameKey);
        const QRectF text = painter->boundingRect(QRectF(), Qt::AlignCenter, name);
        const double x1 = transforms.x->LinearToScale2(stage->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey));
        const double x2 = transforms.x->LinearToScale2(stage->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey));
        const QRectF band(x1, top, x2 - x1, text.height() + 1);
        const quint32 colour = stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey) | 0xFF000000u;
        painter->setPen(outline);
        painter->setBrush(QColor::fromRgba(colour));
        painter->drawRect(band);
        const quint32 textColour = palette ? palette->ContrastingColor(colour, background) : background;
        painter->setPen(QColor::fromRgba(textColour | 0xFF000000u));
        painter->setBrush(Qt::NoBrush);
        painter->drawText(band, Qt::AlignCenter, name);
    }
    painter->restore();
}

// --- Object model -----------------------------------------------------------------------------------

void CZV_PlotCTParamModel::OnPropertyChanged(CDataTransfer* packet)
{
    if (!IsLoadedChange(packet))
        InvalidateGraph();
}

void CZV_PlotCTParamModel::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    m_palette.Set(dynamic_cast<CColorPalette*>(GetColorPalette()));
    CZV_ParamPlot::CreateAllCommunications();
}

QString CZV_PlotCTParamModel::GetDescription()
{
    return QObject::tr("This tab is part of the Edit Graphic Options for Expression Profiles.            It "
                       "configures the display of a line that connects each Control Point            in the selected "
                       "Expression Profile.");
}

QString CZV_PlotCTParamModel::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotCTParamModel");
}
