// The region side of the region label's link, one body for both region kinds: the label's name,
// creating it beside a new region, joining it by name, selecting it with the region, opening its
// properties and the region's preference items.

#include "Graphics/Graphs/CDragRegionLabel.h"

#include "Configuration/CConfiguration.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "SmartSystem/CArchive.h"

#include <QtGui/QAction>

QString CDragRegionLabel::LabelNameOf(const CDragWidget* region)
{
    return region->GetName() + QStringLiteral("_Label");
}

QString CDragRegionLabel::RegionNameOf(const QString& labelName)
{
    const qsizetype underscore = labelName.indexOf(QLatin1Char('_'));
    return underscore < 0 ? labelName : labelName.left(underscore);
}

void CDragRegionLabel::CreateLabelFor(CDragWidget* region, const std::function<QPointF(CDragRegionLabel*)>& position)
{
    auto* list = dynamic_cast<CAllCanvasDragWidgets*>(region->GetParentObject());
    if (!list || CArchive::GetActiveArchive() || list->GetChild(LabelNameOf(region)))
        return;
    CCanvasWidget* canvas = region->GetCanvas();
    if (!canvas)
        return;
    auto* label = dynamic_cast<CDragRegionLabel*>(region->CreateChild());
    if (!label)
        return;
    label->SetIntProperty(kPageNumberKey, region->GetIntProperty(kPageNumberKey), kNotifyWhenKeyNotifies);
    if (!canvas->AddDragWidget(label, false)) {
        delete label;
        return;
    }
    label->UpdateText();
    if (!region->GetDisplayedOutline().isEmpty())
        label->MoveTo(position(label));
}

void CDragRegionLabel::JoinLabel(CDragWidget* region)
{
    region->SetStringProperty(kUserNameKey, region->GetName(), kNotifyWhenKeyNotifies);
    auto* list = dynamic_cast<CAllCanvasDragWidgets*>(region->GetParentObject());
    if (region->GetLinkedDragWidget() || !list)
        return;
    if (auto* label = dynamic_cast<CDragWidget*>(list->GetChild(LabelNameOf(region))))
        region->LinkTo(label);
}

void CDragRegionLabel::SelectLabelWith(CDragWidget* region, bool selected)
{
    if (!selected)
        return;
    CDragWidget* label = region->GetLinkedDragWidget();
    CCanvasWidget* canvas = region->GetCanvas();
    if (label && canvas && !label->GetBoolProperty(kSelectedKey))
        canvas->SelectDragWidget(label, true);
}

void CDragRegionLabel::EditLabelOf(CDragWidget* region)
{
    if (CDragWidget* label = region->GetLinkedDragWidget())
        label->EditProperties(true, nullptr);
}

QAction* CDragRegionLabel::NewEditLabelAction(CDragWidget* region)
{
    auto* action = new QAction(tr("Edit Region Label..."), region);
    action->setStatusTip(tr("Edit the region label..."));
    action->setToolTip(tr("Edit the region label..."));
    connect(action, &QAction::triggered, region, [region] { EditLabelOf(region); });
    return action;
}

bool CDragRegionLabel::TakesPreferences(const CDumbObject* object)
{
    // A drag widget outside a canvas's list (a prototype, a template) is marked as it joins the
    // canvas; it is taken as marked already.
    const CSmartObject* parent = object->GetParentObject();
    if (parent && !dynamic_cast<const CAllCanvasDragWidgets*>(parent))
        return false;
    return object->GetTopOwner() && !object->HasFlaggedAncestor();
}

void CDragRegionLabel::AddRegionPreferences(CDragWidget* region, qint32 penWidthKey, qint32 penColorKey)
{
    if (!TakesPreferences(region) || CArchive::GetActiveArchive())
        return;
    auto* configuration = dynamic_cast<CConfiguration*>(region->GetConfiguration());
    if (!configuration)
        return;
    const QString section = QStringLiteral("Regions");
    configuration->AddPreference(penWidthKey, region, section, 1, tr("Line Width"), tr("Line width in pixels"), false,
                                 QString());
    configuration->AddPreference(penColorKey, region, section, 1, tr("Line Color"), tr("Line color"), false, QString());
}
