// The region label: key descriptors, the text from the information units, size fitting, the move
// handle, naming and linking, selection with the region and the preference items.

#include "Graphics/Graphs/CDragRegionLabel.h"

#include "Configuration/CConfiguration.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "Graphics/Graphs/CDrag2PRegion.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CUtils.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

ZV_REGISTER_PROPERTY_KEY(CDragRegionLabel::kRegionNameKey, "RegionName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDragRegionLabel::kRegionAliasKey, "RegionAlias", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDragRegionLabel::kShowRegionNameKey, "ShowRegionName", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragRegionLabel::kShowRegionAliasKey, "ShowRegionAlias", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDragRegionLabel::kShowRegionCountsKey, "ShowRegionCounts", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragRegionLabel::kShowRegionPercentKey, "ShowRegionPercent", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragRegionLabel::kShowRegionPercentTotalKey, "ShowRegionPercentTotal", PropertyType::Switch,
                         true);
ZV_REGISTER_PROPERTY_KEY(CDragRegionLabel::kShowRegionPercentUnclassifiedsKey, "ShowRegionPercentUnclassifieds",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDragRegionLabel::kRegionDecimalDigitsKey, "RegionDecimalDigits", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(CDragRegionLabel::kLabelOffsetKey, "LabelOffset", PropertyType::RealPoint, QPointF(10, -25));

ZV_REGISTER_CLASS(CDragRegionLabel, CDragLabel);

namespace {

using L = CDragRegionLabel;

const zv::KeyCaption kKeyTexts[] = {
    {L::kRegionNameKey, QT_TRANSLATE_NOOP("CDragRegionLabel", "Region Name"),
     QT_TRANSLATE_NOOP("CDragRegionLabel", "Name of the region"), true},
    {L::kRegionAliasKey, QT_TRANSLATE_NOOP("CDragRegionLabel", "Region Alias"),
     QT_TRANSLATE_NOOP("CDragRegionLabel", "Alias for the region"), true},
    {L::kShowRegionNameKey, QT_TRANSLATE_NOOP("CDragRegionLabel", "Show Name"),
     QT_TRANSLATE_NOOP("CDragRegionLabel", "Show/hide region name"), true},
    {L::kShowRegionAliasKey, QT_TRANSLATE_NOOP("CDragRegionLabel", "Show Alias"),
     QT_TRANSLATE_NOOP("CDragRegionLabel", "Show/hide region alias"), true},
    {L::kShowRegionCountsKey, QT_TRANSLATE_NOOP("CDragRegionLabel", "Show Count"),
     QT_TRANSLATE_NOOP("CDragRegionLabel", "Show/hide region count"), true},
    {L::kShowRegionPercentKey, QT_TRANSLATE_NOOP("CDragRegionLabel", "Show Percent"),
     QT_TRANSLATE_NOOP("CDragRegionLabel", "Show/hide region percent"), true},
    {L::kShowRegionPercentTotalKey, QT_TRANSLATE_NOOP("CDragRegionLabel", "Show Percent Total"),
     QT_TRANSLATE_NOOP("CDragRegionLabel", "Show/hide region percent total"), true},
    {L::kShowRegionPercentUnclassifiedsKey, QT_TRANSLATE_NOOP("CDragRegionLabel", "Show Percent Unclassified"),
     QT_TRANSLATE_NOOP("CDragRegionLabel", "Show/hide region percent unclassified"), true},
    {L::kRegionDecimalDigitsKey, QT_TRANSLATE_NOOP("CDragRegionLabel", "Decimal Digits"),
     QT_TRANSLATE_NOOP("CDragRegionLabel", "Enter the number of decimal digits to display."), true},
};

constexpr qint32 kShowKeys[] = {L::kShowRegionNameKey,         L::kShowRegionAliasKey,
                                L::kShowRegionCountsKey,       L::kShowRegionPercentKey,
                                L::kShowRegionPercentTotalKey, L::kShowRegionPercentUnclassifiedsKey};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CDragRegionLabel", kKeyTexts);
    for (const qint32 key : kShowKeys)
        if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(key))
            item->SetTextConversion(new CPropertyTextConversion(key, L::tr("Hidden"), L::tr("Shown")));
    if (CPropertyRegisterItem* digits = CPropertyManager::FindPropertyDescriptor(L::kRegionDecimalDigitsKey))
        digits->SetValidator(new CIntValidator(0, 6));
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

QPixmap MoveHandlePicture()
{
    static const QPixmap picture(QStringLiteral(":/RIDizuvi/MoveRegion16.png"));
    return picture;
}

}  // namespace

CDragRegionLabel::CDragRegionLabel()
    : CDragLabel(QStringLiteral("Label Text"), QStringLiteral("DragRegionLabel"), QString())
{
    SetUpRegionLabel();
}

CDragRegionLabel::CDragRegionLabel(const QString& text, const QString& name, const QString& description)
    : CDragLabel(text, name, description)
{
    SetStringProperty(kRegionNameKey, text, kSilent);
    SetUpRegionLabel();
}

void CDragRegionLabel::SetUpRegionLabel()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    const auto row = [this](qint32 key, qint32 lock = CEditPropertyItem::Unlocked) {
        AddProperty(key, lock, CEditPropertyItem::PropertyRow);
    };
    AddNamedProperty(tr("Name and Alias"), QColor(), QColor());
    row(kShowRegionNameKey);
    row(kRegionNameKey, CEditPropertyItem::Locked);
    row(kShowRegionAliasKey);
    row(kRegionAliasKey);
    AddNamedProperty(tr("Statistics"), QColor(), QColor());
    for (const qint32 key : {kShowRegionCountsKey, kShowRegionPercentKey, kShowRegionPercentTotalKey,
                             kShowRegionPercentUnclassifiedsKey, kRegionDecimalDigitsKey})
        row(key);
    AddNamedProperty(tr("Color and Font"), QColor(), QColor());
    row(kLabelColorKey);
    // The font's row announces its changes: a new font refits the label.
    AddProperty(kLabelFontKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->notifyChanges = true;
    AddNamedProperty(tr("Background Properties"), QColor(), QColor());
    for (const qint32 key : {kFillColorKey, kFillStyleKey, kPcntTransparencyKey, kPenColorKey, kPenStyleKey, kPenWidthKey})
        row(key);

    for (int type = 0; type < CControlHandle::kDragHandleCount; ++type)
        GetControlHandle(type)->visible = false;
    const double size = GetIntProperty(kControlSizeKey);
    AddControlHandle(kMoveHandle, size, MoveHandlePicture(), MoveHandlePicture());

    SetBoolProperty(kShowStatusPositionKey, false, kNotifyWhenKeyNotifies);
    SetUIntProperty(kLabelColorKey, 0xff000000u, kNotifyWhenKeyNotifies);
    SetBoolProperty(kLabelCenterKey, true, kNotifyWhenKeyNotifies);
    SetIntProperty(kFillStyleKey, Qt::SolidPattern, kNotifyWhenKeyNotifies);
    SetUIntProperty(kFillColorKey, 0xffffffffu, kNotifyWhenKeyNotifies);
    SetIntProperty(kPenWidthKey, 0, kNotifyWhenKeyNotifies);
    SetIntProperty(kPenStyleKey, Qt::NoPen, kNotifyWhenKeyNotifies);
    SetIntProperty(kPcntTransparencyKey, 50, kNotifyWhenKeyNotifies);
    SetFontProperty(kLabelFontKey, QFont(QStringLiteral("Arial"), 10), kSilent);
    SetBoolProperty(kLabelWordWrapKey, false, kSilent);
    SetIntProperty(kLabelMarginKey, 0, kNotifyWhenKeyNotifies);
    for (const qint32 key : {kEnableRotatingKey, kEnableSizingKey, kEnableMultiplySelectingKey})
        SetBoolProperty(key, false, kNotifyWhenKeyNotifies);
    SetIntProperty(kControlSizeKey, 16, kNotifyWhenKeyNotifies);
    SetMinimumVisiblePercentage(100);
    // The label travels with its region; it puts no object of its own on the clipboard.
    SetCopyable(false);
    PlaceHandles();
}

QFont CDragRegionLabel::MeasuredFont() const
{
    return GetDrawnFont(logicalDpiY());
}

// --- The text --------------------------------------------------------------------------------------

void CDragRegionLabel::UpdateText()
{
    bool allOff = true;
    for (const qint32 key : kShowKeys)
        allOff = allOff && !GetBoolProperty(key);
    QString text;
    if (GetBoolProperty(kShowRegionNameKey) || allOff)
        text = GetStringProperty(kRegionNameKey);
    if (GetBoolProperty(kShowRegionAliasKey)) {
        const QString alias = GetStringProperty(kRegionAliasKey);
        text = text.isEmpty() ? alias : text + QStringLiteral(": ") + alias;
    }
    if (GetOwner() || GetParentObject()) {
        CInfoSection* section = nullptr;
        if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation()))
            section = dynamic_cast<CInfoSection*>(information->FindSection(GetStringProperty(kRegionNameKey)));
        const auto unit = [section](const QString& name) -> CInformationUnit* {
            return section && !name.isEmpty() ? section->FindInformationUnit(name) : nullptr;
        };
        const int digits = std::clamp(GetIntProperty(kRegionDecimalDigitsKey), 0, 6);
        if (GetBoolProperty(kShowRegionCountsKey))
            if (CInformationUnit* u = unit(EventsUnitName))
                text += QStringLiteral(" %1").arg(u->GetIntProperty(kValueKey), 0, 10);
        const struct
        {
            qint32 show;
            const QString* name;
            QString format;
        } percents[] = {{kShowRegionPercentKey, &PercentUnitName, QStringLiteral(" %1%")},
                        {kShowRegionPercentTotalKey, &PercentTotalUnitName, QStringLiteral(" %1%T")},
                        {kShowRegionPercentUnclassifiedsKey, &PercentUnclassifiedUnitName, QStringLiteral(" %1%UnClass")}};
        for (const auto& p : percents) {
            if (!GetBoolProperty(p.show))
                continue;
            if (CInformationUnit* u = unit(*p.name))
                text += p.format.arg(u->GetDoubleProperty(kValueKey), 0, 'f', digits);
        }
    }
    SetStringProperty(kLabelTextKey, text, kSilent);
    DropPicture();
    FitTextRect();
    RecomputeGeometry(false);
    UpdateMask();
}

void CDragRegionLabel::FitTextRect()
{
    const QFontMetricsF metrics(MeasuredFont());
    const QRectF r = metrics.boundingRect(GetStringProperty(kLabelTextKey));
    const double pen = double(GetPenWidth());
    const double margin = std::max(0, GetIntProperty(kLabelMarginKey));
    const double w = r.width() + GetIntProperty(kControlSizeKey) + 1 + 2 * pen + 2 * margin;
    const double h = r.height() + 2 * pen + 2 * margin;
    SetObjectPoints(CGraphUtils::RectToPoints(QRectF(GetObjectRect().topLeft(), QSizeF(w, h))));
}

void CDragRegionLabel::FitSizeToText()
{
    if (m_fitting || IsRecomputingGeometry())
        return;
    m_fitting = true;
    const QFontMetricsF metrics(MeasuredFont());
    const double frame = 2.0 * (std::max(0, GetIntProperty(kLabelMarginKey)) + double(GetPenWidth()));
    SetSize(frame + metrics.horizontalAdvance(GetStringProperty(kLabelTextKey)) + GetIntProperty(kControlSizeKey),
            frame + metrics.height());
    m_fitting = false;
}

void CDragRegionLabel::MoveToTransformedPosition(double x)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || GetDisplayedOutline().isEmpty())
        return;
    CTransformation* transformation = canvas->GetXTransform().AcquireTransformation();
    const double scaled = transformation ? transformation->TransformedToScale(x) : x;
    canvas->GetXTransform().ReleaseTransformation();
    QList<QPointF> outline = GetDisplayedOutline();
    const double dx = scaled - outline.first().x();
    for (QPointF& p : outline)
        p.rx() += dx;
    // The displayed outline is taken as it is: no grid, no conform test.
    const QList<QPointF> turned = RotatePoints(outline, GetRotationCenter(), -GetDoubleProperty(kRotationAngleKey));
    SetObjectPoints(turned);
}

// --- The move handle -------------------------------------------------------------------------------

void CDragRegionLabel::PlaceHandle(CControlHandle& handle)
{
    if (handle.type < kMoveHandle) {
        CDragLabel::PlaceHandle(handle);
        return;
    }
    if (handle.type != kMoveHandle)
        return;
    const QRectF r = GetObjectRect();
    const double s = GetIntProperty(kControlSizeKey);
    const QPointF at(std::trunc(r.x()), std::trunc(r.y() + r.height() / 2));
    handle.rect = QRectF(at.x() - s / 2, at.y() - s / 2, s, s);
}

void CDragRegionLabel::ResizeWithHandle(int type, const QPointF& offset)
{
    if (type < kMoveHandle) {
        CDragLabel::ResizeWithHandle(type, offset);
        return;
    }
    if (type != kMoveHandle)
        return;
    const CControlHandle* handle = GetControlHandle(kMoveHandle);
    if (!handle)
        return;
    CCanvasWidget* canvas = GetCanvas();
    const QPointF hc = handle->rect.center();
    QPointF p = hc + offset;
    if (canvas)
        p = canvas->SnapToGrid(p);
    const QRectF r = GetObjectRect();
    const QPointF topLeft = ConstrainPosition(r.topLeft() + (p - hc));
    const QRectF moved(topLeft, r.size());
    if (canvas && !canvas->OverlapsConformRegion(moved))
        return;
    SetObjectPoints(CGraphUtils::RectToPoints(moved));
    if (const CDragWidget* region = GetLinkedDragWidget(); region && !region->GetDisplayedOutline().isEmpty())
        SetPointFProperty(kLabelOffsetKey, GetDisplayedOutline().first() - region->GetDisplayedOutline().first(),
                          kNotifyWhenKeyNotifies);
}

void CDragRegionLabel::ApplyPositionFromInches()
{
    CDragLabel::ApplyPositionFromInches();
    FitSizeToText();
}

void CDragRegionLabel::UpdateWidgetGeometry()
{
    CDragLabel::UpdateWidgetGeometry();
    FitSizeToText();
}

// --- Selection, release and painting --------------------------------------------------------------

void CDragRegionLabel::OnSelectionChanged(bool selected)
{
    CDragWidget* region = GetLinkedDragWidget();
    if (!selected || !region || region->GetBoolProperty(kSelectedKey))
        return;
    if (dynamic_cast<CDrag2PRegion*>(region)) {
        region->SetBoolProperty(kCanShowControlsKey, true, kNotifyWhenKeyNotifies);
        region->SetBoolProperty(CDrag2PRegion::kDisplayEditVerticesKey, false, kNotifyWhenKeyNotifies);
    }
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->SelectDragWidget(region, true);
}

void CDragRegionLabel::HandleMouseRelease(QMouseEvent* event)
{
    if (GetCurrentHandle())
        return;
    if (CDragWidget* region = GetLinkedDragWidget())
        region->HandleMouseRelease(event);
}

void CDragRegionLabel::DrawObject(QPainter* painter)
{
    if (!GetBoolProperty(kSelectedKey)) {
        CDragLabel::DrawObject(painter);
        return;
    }
    // A stronger frame while selected; the stored keys are put back afterwards.
    const qint32 style = GetIntProperty(kPenStyleKey);
    const qint32 width = GetIntProperty(kPenWidthKey);
    if (style != Qt::NoPen)
        SetIntProperty(kPenWidthKey, width + 2, kSilent);
    else
        SetIntProperty(kPenStyleKey, Qt::SolidLine, kSilent);
    CDragLabel::DrawObject(painter);
    SetIntProperty(kPenStyleKey, style, kSilent);
    SetIntProperty(kPenWidthKey, width, kSilent);
}

// --- Object model ---------------------------------------------------------------------------------

void CDragRegionLabel::OnPropertyChanged(CDataTransfer* packet)
{
    CDragLabel::OnPropertyChanged(packet);
    const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet);
    if (!change)
        return;
    switch (change->key) {
    case kRegionNameKey:
    case kShowRegionNameKey:
    case kLabelFontKey:
    case kShowRegionAliasKey:
    case kRegionAliasKey:
    case kShowRegionCountsKey:
    case kShowRegionPercentKey:
    case kShowRegionPercentTotalKey:
    case kShowRegionPercentUnclassifiedsKey:
    case kRegionDecimalDigitsKey:
        UpdateText();
        break;
    default:
        break;
    }
}

void CDragRegionLabel::CreateAllCommunications()
{
    if (TakesPreferences(this) && !CArchive::GetActiveArchive()) {
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration())) {
            const QString section = QStringLiteral("Regions");
            const struct
            {
                qint32 key;
                const char* alias;
                const char* prompt;
            } items[] = {
                {kShowRegionNameKey, QT_TR_NOOP("Show Name"), QT_TR_NOOP("Show or hide the region name")},
                {kShowRegionAliasKey, QT_TR_NOOP("Show Alias"), QT_TR_NOOP("Show or hide the region alias")},
                {kShowRegionCountsKey, QT_TR_NOOP("Show Count"), QT_TR_NOOP("Show or hide the region count")},
                {kShowRegionPercentKey, QT_TR_NOOP("Show Percent"), QT_TR_NOOP("Show or hide the region percent")},
                {kShowRegionPercentTotalKey, QT_TR_NOOP("Show Percent Total"),
                 QT_TR_NOOP("Show or hide the region percent of total")},
                {kShowRegionPercentUnclassifiedsKey, QT_TR_NOOP("Show Percent Unclassified"),
                 QT_TR_NOOP("Show or hide the region percent unclassified")},
                {kRegionDecimalDigitsKey, QT_TR_NOOP("Decimal Digits"),
                 QT_TR_NOOP("Number of decimal digits to display for the percents")},
                {kLabelColorKey, QT_TR_NOOP("Label Color"), QT_TR_NOOP("Color of the region label")},
                {kLabelFontKey, QT_TR_NOOP("Label Font"), QT_TR_NOOP("Font of the region label")},
                {kPcntTransparencyKey, QT_TR_NOOP("Label Transparency"),
                 QT_TR_NOOP("Percent transparency for the region label")},
            };
            for (const auto& item : items)
                configuration->AddPreference(item.key, this, section, 1, tr(item.alias), tr(item.prompt), false,
                                             QString());
        }
    }
    CDragLabel::CreateAllCommunications();
}

QString CDragRegionLabel::MakeUniqueName(CSmartObject* parent)
{
    if (!parent)
        return QString();
    for (qint64 n = 1;; ++n) {
        const QString name = QStringLiteral("R%1_Label").arg(n);
        if (parent->IsChildNameFree(name))
            return name;
    }
}

void CDragRegionLabel::OnAddedToParent()
{
    const QString region = RegionNameOf(GetName());
    SetStringProperty(kUserNameKey, region + QStringLiteral(" Label"), kNotifyWhenKeyNotifies);
    SetStringProperty(kRegionNameKey, region, kNotifyWhenKeyNotifies);
    auto* list = dynamic_cast<CAllCanvasDragWidgets*>(GetParentObject());
    if (GetLinkedDragWidget() || !list)
        return;
    if (auto* partner = dynamic_cast<CDragWidget*>(list->GetChild(region))) {
        LinkTo(partner);
    } else if (!CArchive::GetActiveArchive()) {
        // A label whose region is gone is no longer painted.
        SetIntProperty(kPageNumberKey, -1, kNotifyWhenKeyNotifies);
        SetBeingRemoved(true);
    }
}

void CDragRegionLabel::OnChildrenSerialized(CArchive& archive)
{
    if (!archive.IsStoring()) {
        SetBoolProperty(kLabelCenterKey, false, kSilent);
        SetCopyable(false);
    }
    CDragLabel::OnChildrenSerialized(archive);
}

quint16 CDragRegionLabel::GetClassVersion() const
{
    return 0;
}

QPixmap CDragRegionLabel::GetClassIcon()
{
    return zv::ClassIcon<CDragRegionLabel>();
}

QString CDragRegionLabel::GetSourceFileName()
{
    return QStringLiteral("DragRegionLabel");
}
