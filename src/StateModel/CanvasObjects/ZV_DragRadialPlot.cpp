// The radial plot: keys and property sheet, the drawing primitives, the build of the section tree
// from the model, creation, the press on the plot and the paint.

#include "StateModel/CanvasObjects/ZV_DragRadialPlot.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CanvasObjects/ModelCanvasLinks.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_ZoneStat.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/RadialGeometry.h"
#include "StateModel/Halvex/ZV_RadialCellTypeSection.h"
#include "StateModel/Halvex/ZV_RadialEP.h"
#include "StateModel/Halvex/ZV_RadialRootSection.h"
#include "StateModel/Halvex/ZV_RadialZoneSection.h"
#include "StateModel/Halvex/ZV_RadialZoneStatSection.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>
#include <functional>

ZV_REGISTER_CLASS(CZV_DragRadialPlot, CDragRectangle);

ZV_REGISTER_PROPERTY_KEY(CZV_DragRadialPlot::kRadialProportionalModeKey, "RadialProportionalMode", PropertyType::Switch,
                         true);
ZV_REGISTER_PROPERTY_KEY(CZV_DragRadialPlot::kRadialColorModeKey, "RadialColorMode", PropertyType::Switch, false);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CZV_DragRadialPlot::kRadialProportionalModeKey, QT_TRANSLATE_NOOP("CZV_DragRadialPlot", "Proportional Mode"),
     QT_TRANSLATE_NOOP("CZV_DragRadialPlot",
                       "If true, make the segments proportional to # events; otherwise, make segments equal."),
     true},
    {CZV_DragRadialPlot::kRadialColorModeKey, QT_TRANSLATE_NOOP("CZV_DragRadialPlot", "Color Mode"),
     QT_TRANSLATE_NOOP("CZV_DragRadialPlot", "If true, show all segments in their matching colors to the model."),
     true},
};

constexpr int kCentredText = Qt::AlignHCenter | Qt::AlignVCenter;

// A cell type gets a segment when it is enabled and Competitive (0) or NonCompetitive (2).
bool IsShown(const CZV_CellType* cellType)
{
    const qint32 kind = cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey);
    return cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey) && (kind == 0 || kind == 2);
}

}  // namespace

CZV_DragRadialPlot::CZV_DragRadialPlot()
{
    SetUpPlot();
}

void CZV_DragRadialPlot::SetUpPlot()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CZV_DragRadialPlot", kKeyTexts); });
    ClearProperties();
    AddProperty(kRadialProportionalModeKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kRadialColorModeKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetUIntProperty(kFillColorKey, 0xFFFFFFFFu, kSilent);
    // A filled card: the whole rectangle takes the mouse, so that a click in the empty centre disc
    // reaches the plot.
    SetIntProperty(kFillStyleKey, Qt::SolidPattern, kSilent);
}

QPixmap CZV_DragRadialPlot::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragRadialPlot>();
}

CZV_CellTypeMap* CZV_DragRadialPlot::GetModel() const
{
    return m_modelGuard.Get() ? m_model : nullptr;
}

bool CZV_DragRadialPlot::IsProportionalMode() const
{
    return GetBoolProperty(kRadialProportionalModeKey);
}

bool CZV_DragRadialPlot::IsColorMode() const
{
    return GetBoolProperty(kRadialColorModeKey);
}

CZV_RadialRootSection* CZV_DragRadialPlot::GetRootSection() const
{
    return dynamic_cast<CZV_RadialRootSection*>(GetChild(RootSectionName()));
}

CZV_RadialBaseSection* CZV_DragRadialPlot::GetLastHitSection() const
{
    return dynamic_cast<CZV_RadialBaseSection*>(m_lastHit.Get());
}

void CZV_DragRadialPlot::Repaint()
{
    DropPicture();
    CGraphUtils::UpdateWidget(this);
}

// --- Drawing primitives ---------------------------------------------------------------------------

void CZV_DragRadialPlot::DrawArc(QPainter* painter, double startPercent, double endPercent, const QPointF& centre,
                                 double radius)
{
    const zv::radial::ArcAngles arc = zv::radial::ArcSixteenths(startPercent, endPercent);
    painter->drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius), arc.start,
                     arc.span);
}

QPointF CZV_DragRadialPlot::PointAt(double percent, const QPointF& centre, double radius)
{
    return zv::radial::PointAt(percent, centre, radius);
}

void CZV_DragRadialPlot::DrawRadialLine(QPainter* painter, double percent, const QPointF& centre, double radius1,
                                        double radius2)
{
    painter->drawLine(PointAt(percent, centre, radius1), PointAt(percent, centre, radius2));
}

void CZV_DragRadialPlot::DrawScaleArc(QPainter* painter, double startPercent, double endPercent, const QPointF& centre,
                                      double radius, double lo, double hi)
{
    if (!zv::radial::ScaleIsDrawn(startPercent, endPercent, lo, hi))
        return;
    DrawArc(painter, startPercent, endPercent, centre, radius);
    const QFont font(QStringLiteral("Arial"), 8, QFont::Normal, false);
    painter->setFont(font);
    const QFontMetrics metrics(painter->font(), painter->device());
    const int height = metrics.height();
    const double labelRadius = zv::radial::ScaleLabelRadius(radius, height);
    for (const zv::radial::ScaleTick& tick : zv::radial::ScaleTicks(startPercent, endPercent, lo, hi)) {
        DrawRadialLine(painter, tick.percent, centre, radius, radius - tick.length);
        if (!tick.labelled)
            continue;
        const QString text = QString::number(tick.value);
        const QRect bounds = metrics.boundingRect(text);
        const double w = bounds.right() - bounds.left();
        const double h = bounds.bottom() - bounds.top();
        const QPointF corner = zv::radial::CentredBoxCorner(PointAt(tick.percent, centre, labelRadius), w, h);
        painter->drawText(QRectF(corner, QSizeF(bounds.width(), bounds.height())), kCentredText, text);
    }
}

void CZV_DragRadialPlot::DrawRotatedText(QPainter* painter, double percent, const QPointF& centre, double radius,
                                         const QFont& font, const QString& text, int flags)
{
    const QPointF at = PointAt(percent, centre, radius);
    const QFontMetrics metrics(font, painter->device());
    const QRect bounds = metrics.boundingRect(text);
    const double w = bounds.right() - bounds.left() + 1 + 40;
    const double h = bounds.bottom() - bounds.top() + 1 + 40;
    const double degrees = zv::radial::LabelRotation(percent);
    painter->translate(at);
    painter->rotate(degrees);
    painter->setFont(font);
    painter->drawText(QRectF(-w * 0.5, -h * 0.5, w, h), flags, text);
    painter->rotate(-degrees);
    painter->translate(-at);
}

QPolygonF CZV_DragRadialPlot::MakeBandPolygon(double startPercent, double endPercent, double midRadius,
                                             double halfWidthStart, double halfWidthEnd)
{
    return zv::radial::MakeBandPolygon(startPercent, endPercent, midRadius, halfWidthStart, halfWidthEnd);
}

// --- The tree -------------------------------------------------------------------------------------

int CZV_DragRadialPlot::BuildSections()
{
    CZV_CellTypeMap* model = GetModel();
    if (!model)
        return kNoModel;
    if (!model->GetListModeEngine())
        return kNoEngine;
    CZV_RadialRootSection* root = GetRootSection();
    if (!root)
        return kNoRootSection;
    m_lastHit.Set(nullptr);
    root->ClearChildren();
    Repaint();
    const qint32 total = model->GetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey);
    if (total == 0)
        return kNoEvents;
    root->SetIntProperty(CZV_RadialBaseSection::kRadialNumEventsKey, total, kNotifyWhenKeyNotifies);
    const auto* all = dynamic_cast<CZV_AllCellTypes*>(model->GetChild(QStringLiteral("AllCellTypes")));
    if (!all)
        return kNoCellTypeList;
    const qint32 maxProfiles = all->GetMaxClassifyingEPCount();
    QList<CZV_CellType*> cellTypes;
    for (CDumbObject* child : all->GetChildren()) {
        if (auto* cellType = dynamic_cast<CZV_CellType*>(child))
            cellTypes.append(cellType);
    }
    if (cellTypes.isEmpty())
        return kNoCellTypes;
    for (CZV_CellType* cellType : cellTypes) {
        if (!IsShown(cellType))
            continue;
        auto* section = dynamic_cast<CZV_RadialCellTypeSection*>(
            root->AddRingChild(cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey)));
        if (!section)
            continue;
        section->BindCellType(cellType);
        section->SetMaxProfiles(maxProfiles);

        const auto* profiles = dynamic_cast<CSmartObject*>(cellType->GetChild(QStringLiteral("All_CT_Params")));
        if (!profiles)
            return kNoProfileList;
        const QList<CDumbObject*>& list = profiles->GetChildren();
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(list[i]);
            if (!profile || !CZV_AllCellTypeParameters::IsClassifyingParameter(profile))
                continue;
            auto* band = dynamic_cast<CZV_RadialEP*>(section->AddInternalChild());
            if (!band)
                continue;
            band->BindProfile(profile);
            if (const CZV_AllDefinitionPoints* points = profile->GetAllDefinitionPoints()) {
                for (CDumbObject* child : points->GetChildren()) {
                    const auto* point = dynamic_cast<CZV_ParameterDefinitionPoint*>(child);
                    if (!point)
                        continue;
                    if (CZV_RadialBaseSection* pointSection = band->AddInternalChild())
                        pointSection->BindDefinitionPoint(point);
                }
            }
        }

        const auto* stages = dynamic_cast<CSmartObject*>(cellType->GetChild(QStringLiteral("All_CT_Zones")));
        if (!stages)
            continue;
        const QList<CDumbObject*>& zones = stages->GetChildren();
        for (qsizetype i = 0; i < zones.size(); ++i) {
            auto* stage = dynamic_cast<CZV_CellTypeZone*>(zones[i]);
            if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey) || (zones.size() > 1 && i == 0))
                continue;
            auto* stageSection = dynamic_cast<CZV_RadialZoneSection*>(
                section->AddRingChild(stage->GetIntProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey)));
            if (!stageSection)
                return kStageFailed;
            stageSection->BindStage(stage);
            AddStatisticSections(stageSection, stage->GetStatisticsRoot(), true);
        }
    }
    root->Layout(0.0, 0.0);
    Repaint();
    return kBuilt;
}

void CZV_DragRadialPlot::AddStatisticSections(CZV_RadialBaseSection* section, const CZV_ZoneStat& record,
                                             bool skipOwn)
{
    if (!section)
        return;
    CZV_RadialBaseSection* target = section;
    if (!skipOwn) {
        target = section->AddRingChild(record.GetAnalyzedCount());
        auto* statistic = dynamic_cast<CZV_RadialZoneStatSection*>(target);
        if (!statistic)
            return;
        statistic->BindStatistic(record);
    }
    const auto& children = record.GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (it->second)
            AddStatisticSections(target, *it->second, false);
    }
}

// --- Object model ---------------------------------------------------------------------------------

bool CZV_DragRadialPlot::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == s_commandBase && packet) {
        packet->SetArg(QStringLiteral("Radial Plot"), ObjectAddress(static_cast<CCommonInterface*>(this)));
        return true;
    }
    return CDragRectangle::ProcessRequest(sender, id, packet);
}

void CZV_DragRadialPlot::CreateAllCommunications()
{
    if (CZV_CellTypeMap* model = zv::modelcanvas::RequestModel(*this)) {
        m_model = model;
        m_modelGuard.Set(static_cast<CSmartObject*>(model));
    }
    CDragRectangle::CreateAllCommunications();
    if (CZV_RadialRootSection* root = GetRootSection())
        root->LinkSubtreeToPlot();
}

void CZV_DragRadialPlot::CreateChildren()
{
    CDragRectangle::CreateChildren();
    if (!GetRoot() || HasFlaggedAncestor() || !GetTopOwner() || GetRootSection())
        return;
    auto* root = new CZV_RadialRootSection(RootSectionName());
    if (!AddChild(root))
        delete root;
}

void CZV_DragRadialPlot::OnFinishAdd()
{
    CDragRectangle::OnFinishAdd();
    if (!HasFlaggedAncestor() && zv::modelcanvas::LiesOnCanvas(*this) && GetTopOwner() && !CArchive::IsArchiveActive()) {
        BuildSections();
        if (m_placedByMouse)
            FitFrameToRings();
    }
    m_placedByMouse = false;
}

double CZV_DragRadialPlot::OuterRadius() const
{
    double outer = 0.0;
    std::function<void(const CZV_RadialBaseSection*)> walk = [&](const CZV_RadialBaseSection* section) {
        outer = std::max(outer, section->StartRadius() + section->RadiusSize());
        for (const CZV_RadialBaseSection* ring : section->RingSections())
            walk(ring);
    };
    if (const CZV_RadialRootSection* root = GetRootSection())
        walk(root);
    return outer;
}

void CZV_DragRadialPlot::FitFrameToRings()
{
    // The rings' diameter, the outline's pen and a few pixels of air.
    constexpr double kMargin = 6.0;
    const double side = std::ceil(2.0 * (OuterRadius() + kMargin));
    const QRectF rect = GetObjectRect();
    if (side <= 0.0 || (rect.width() >= side && rect.height() >= side))
        return;
    const QRectF frame = GetFrameRect();
    SetSize(std::max(frame.width(), frame.width() - rect.width() + side),
            std::max(frame.height(), frame.height() - rect.height() + side));
}

// --- Input ----------------------------------------------------------------------------------------

bool CZV_DragRadialPlot::CreateByMouse(QMouseEvent* event)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || !event)
        return false;
    CShapeShifter shifter(canvas->viewport(), event->position().toPoint());
    shifter.shapeKind = GetIntProperty(kShapeTypeKey) == kEllipse ? CShapeShifter::kEllipse : CShapeShifter::kRectangle;
    const int control = GetIntProperty(kControlSizeKey);
    shifter.minimumSize = QSize(control, control);
    shifter.Exec();
    if (shifter.IsAborted())
        return false;
    const QRect band = shifter.GetRect();
    MoveTo(QPointF(band.topLeft()));
    SetSize(band.right() - band.left() + 1, band.bottom() - band.top() + 1);
    m_placedByMouse = true;
    return true;
}

void CZV_DragRadialPlot::HandleMousePress(QMouseEvent* event)
{
    CZV_RadialRootSection* root = GetRootSection();
    if (!event || !root)
        return;
    const QPoint press(qRound(event->position().x()), qRound(event->position().y()));
    const QPointF centre = GetObjectRect().center() - QPointF(geometry().topLeft());
    const double dx = press.x() - centre.x();
    const double dy = press.y() - centre.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d <= root->RadiusSize()) {
        SetBoolProperty(kRadialProportionalModeKey, !IsProportionalMode(), kNotifyWhenKeyNotifies);
        BuildSections();
        return;
    }
    m_lastHit.Set(CZV_RadialBaseSection::FindSectionAt(root, zv::radial::PercentOfOffset(dx, dy), d));
}

// --- Painting -------------------------------------------------------------------------------------

void CZV_DragRadialPlot::DrawObject(QPainter* painter)
{
    CDragRectangle::DrawObject(painter);
    const QRectF rect = GetObjectRect();
    m_centre = QPointF(rect.x() + rect.width() * 0.5, rect.y() + rect.height() * 0.5);
    if (CZV_RadialRootSection* root = GetRootSection())
        root->Paint(painter);
}

void CZV_DragRadialPlot::PrepareEditProperties(CEditProperties* dialog)
{
    SetRectFProperty(kRectangleCoordsKey, GetFrameRect(), kNotifyWhenKeyNotifies);
    CDragWidget::PrepareEditProperties(dialog);
}

void CZV_DragRadialPlot::OnPropertyChanged(CDataTransfer* packet)
{
    if (const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet)) {
        if (change->key == kRadialProportionalModeKey || change->key == kRadialColorModeKey)
            Repaint();
    }
    CDragRectangle::OnPropertyChanged(packet);
}
