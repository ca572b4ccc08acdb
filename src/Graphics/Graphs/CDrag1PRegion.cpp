// The one-parameter region: keys, creation with a level rubber band, the range line and its ticks,
// the handle margin, the label and the preference items.

#include "Graphics/Graphs/CDrag1PRegion.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

using R1 = CDrag1PRegion;

// The same keys and defaults as the two-parameter region's; the first registration wins.
ZV_REGISTER_PROPERTY_KEY(R1::kEditLabelKey, "EditLabel", PropertyType::Text, QStringLiteral("Edit Label"));
ZV_REGISTER_PROPERTY_KEY(R1::kRegionPenColorKey, "RegionPenColor", PropertyType::Colour, 0xff000000u);
ZV_REGISTER_PROPERTY_KEY(R1::kRegionPenWidthKey, "RegionPenWidth", PropertyType::Integer, 3);

ZV_REGISTER_CLASS(CDrag1PRegion, CDragLine);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {R1::kEditLabelKey, QT_TRANSLATE_NOOP("CDrag1PRegion", "Click to edit the region label properties."),
     QT_TRANSLATE_NOOP("CDrag1PRegion", "Click to edit the region label properties"), false},
    {R1::kRegionPenColorKey, QT_TRANSLATE_NOOP("CDrag1PRegion", "Region Pen Color"),
     QT_TRANSLATE_NOOP("CDrag1PRegion", "Color of the region outline"), true},
    {R1::kRegionPenWidthKey, QT_TRANSLATE_NOOP("CDrag1PRegion", "Region Pen Width"),
     QT_TRANSLATE_NOOP("CDrag1PRegion", "Width of the region outline in pixels"), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CDrag1PRegion", kKeyTexts);
    if (CPropertyRegisterItem* edit = CPropertyManager::FindPropertyDescriptor(R1::kEditLabelKey)) {
        auto* button = new CPropertyActionEditor(R1::tr("Edit Label..."));
        button->m_bCallHandlers = true;
        edit->SetEditor(button);
    }
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CDrag1PRegion::CDrag1PRegion()
    : CDragLine(kNoHeads, QStringLiteral("Drag1PRegion"), QString())
{
    InitRegion();
}

CDrag1PRegion::CDrag1PRegion(const QString& name, const QString& description)
    : CDragLine(kNoHeads, name, description)
{
    InitRegion();
}

void CDrag1PRegion::InitRegion()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    const auto row = [this](qint32 key) { AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow); };
    AddNamedProperty(tr("Edit Label Properties"), QColor(), QColor());
    row(kEditLabelKey);
    AddNamedProperty(tr("Range Properties"), QColor(), QColor());
    for (const qint32 key : {kRegionPenColorKey, kRegionPenWidthKey, kArrowHeadSizeKey, kFillColorKey})
        row(key);
    ShowOnlyHandles({CControlHandle::kLeft, CControlHandle::kRight});
    SetBoolProperty(kEnableRotatingKey, false, kNotifyWhenKeyNotifies);
    SetIntProperty(kLineTypeKey, kNoHeads, kNotifyWhenKeyNotifies);
    SetIntProperty(kFillStyleKey, Qt::SolidPattern, kNotifyWhenKeyNotifies);
    SetUIntProperty(kFillColorKey, 0xff000000u, kNotifyWhenKeyNotifies);
    SetIntProperty(kPcntTransparencyKey, 0, kNotifyWhenKeyNotifies);
    SetIntProperty(kArrowHeadSizeKey, 18, kNotifyWhenKeyNotifies);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("R"), kNotifyWhenKeyNotifies);
}

QString CDrag1PRegion::LabelName() const
{
    return CDragRegionLabel::LabelNameOf(this);
}

// --- Creation and drawing --------------------------------------------------------------------------

bool CDrag1PRegion::CreateByMouse(QMouseEvent* event)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || !event)
        return false;
    const QPoint start(int(std::lround(event->position().x())), int(std::lround(event->position().y())));
    CShapeShifter shifter(canvas->viewport(), start);
    shifter.shapeKind = CShapeShifter::kLine;
    // The anchor's y follows the pointer's, so the range stays level.
    shifter.constraintKind = 2;
    shifter.guideLines = CShapeShifter::kVerticalGuides;
    const int control = GetIntProperty(kControlSizeKey);
    shifter.minimumSize = QSize(control, control);
    shifter.Exec();
    if (shifter.IsAborted() || shifter.GetPoints().isEmpty())
        return false;
    SetObjectPoints({QPointF(shifter.GetPoints().first()), QPointF(shifter.GetCurrentPoint())});
    return true;
}

void CDrag1PRegion::DrawObject(QPainter* painter)
{
    const QList<QPointF>& points = GetObjectPoints();
    if (points.size() < 2)
        return;
    painter->save();
    painter->setPen(MakePen(GetUIntProperty(kRegionPenColorKey), std::clamp(GetIntProperty(kRegionPenWidthKey), 0, 1000),
                            Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    const int h = GetIntProperty(kArrowHeadSizeKey);
    const int t = h / 2;
    const QPointF& p0 = points[0];
    const QPointF& p1 = points[1];
    painter->drawLine(QPointF(p0.x(), p0.y() - t), QPointF(p0.x(), p0.y() - t + h));
    painter->drawLine(p0, p1);
    painter->drawLine(QPointF(p1.x(), p1.y() - t), QPointF(p1.x(), p1.y() - t + h));
    painter->restore();
}

double CDrag1PRegion::GetHandleMargin()
{
    return std::max<double>(GetIntProperty(kControlSizeKey) + 1.0,
                            double(GetIntProperty(kArrowHeadSizeKey)) + GetIntProperty(kRegionPenWidthKey));
}

// --- Menu, label and tree --------------------------------------------------------------------------

void CDrag1PRegion::AddContextMenuActions()
{
    AddContextMenuAction(CDragRegionLabel::NewEditLabelAction(this));
}

void CDrag1PRegion::CreateCustomMenuActions() {}

void CDrag1PRegion::EditRegionLabel()
{
    CDragRegionLabel::EditLabelOf(this);
}

void CDrag1PRegion::ActionButtonClicked(const QString& text)
{
    if (text == QLatin1String("Edit Label"))
        CDragRegionLabel::EditLabelOf(this);
}

void CDrag1PRegion::OnSelectionChanged(bool selected)
{
    CDragRegionLabel::SelectLabelWith(this, selected);
    CDragLine::OnSelectionChanged(selected);
}

CDumbObject* CDrag1PRegion::CreateChild()
{
    auto* label = new CDragRegionLabel(GetName(), LabelName(), QString());
    label->SetStringProperty(CDragRegionLabel::kRegionNameKey, GetName(), kSilent);
    return label;
}

void CDrag1PRegion::CreateChildren()
{
    CDragRegionLabel::CreateLabelFor(this, [this](CDragRegionLabel* label) {
        return GetDisplayedOutline().first() + label->GetPointFProperty(CDragRegionLabel::kLabelOffsetKey);
    });
}

void CDrag1PRegion::OnAddedToParent()
{
    CDragRegionLabel::JoinLabel(this);
    CDragLine::OnAddedToParent();
}

QString CDrag1PRegion::MakeUniqueName(CSmartObject* parent)
{
    return parent ? parent->MakeUniqueChildName(nullptr, QStringLiteral("R")) : QString();
}

void CDrag1PRegion::CreateAllCommunications()
{
    CDragRegionLabel::AddRegionPreferences(this, kRegionPenWidthKey, kRegionPenColorKey);
    CDragLine::CreateAllCommunications();
}

void CDrag1PRegion::OnPropertyChanged(CDataTransfer* packet)
{
    if (const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet)) {
        if (change->key == kRegionPenColorKey) {
            DropPicture();
            CGraphUtils::UpdateWidget(this);
        } else if (change->key == kRegionPenWidthKey) {
            DropPicture();
            UpdateMask();
        }
    }
    CDragRectangle::OnPropertyChanged(packet);
}

quint16 CDrag1PRegion::GetClassVersion() const
{
    return 0;
}

QPixmap CDrag1PRegion::GetClassIcon()
{
    return zv::ClassIcon<CDrag1PRegion>([] { return QPixmap(); });
}

QString CDrag1PRegion::GetSourceFileName()
{
    return QStringLiteral("Drag1PRegion");
}
