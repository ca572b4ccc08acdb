// The canvas's files: one page with its objects ("cpd"), the selected objects, and the whole
// canvas.  Each is the object archive of a small tree, written and read with the object model's
// Save and Open, which show the dialog and report their own errors.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CPageData.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CUtils.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <memory>

ZV_REGISTER_ACTION(CCanvasWidget, "OpenSavedDragObjects", CRegisterAction::USER,
                   QStringLiteral("Open any saved drag objects.  OpenSavedObjects(\"c:\\temp\\storedObjects.drg\"); "),
                   ZV_ACTION_HANDLER(CCanvasWidget, DoOpenSavedDragObjects));

namespace {

const QString kTempObjectsName = QStringLiteral("AllCanvasTempDragWidgets");
const QString kLabelSuffix = QStringLiteral("_Label");

// The names the opened objects take: their own where it is free, else the first free one their
// name without trailing digits gives, as paste names objects.  A region's label (the region's
// name followed by "_Label") follows its region's new name, so the two still belong together.
QHash<QString, QString> NamesForOpenedObjects(const QList<CDumbObject*>& saved, const CSmartObject* objects)
{
    QSet<QString> savedNames;
    for (const CDumbObject* child : saved)
        savedNames.insert(child->GetName());
    QSet<QString> taken;
    for (const CDumbObject* child : objects->GetChildren())
        taken.insert(child->GetName());
    const auto unique = [&taken](const QString& wanted) {
        if (!taken.contains(wanted))
            return wanted;
        const QString stem = CUtils::RemoveTrailingDigits(wanted);
        for (qint64 n = 1;; ++n) {
            const QString candidate = stem + QString::number(n);
            if (!taken.contains(candidate))
                return candidate;
        }
    };
    const auto labelOf = [&savedNames](const QString& name) {
        return name.endsWith(kLabelSuffix) && savedNames.contains(name.chopped(kLabelSuffix.size()));
    };
    QHash<QString, QString> names;
    for (const CDumbObject* child : saved) {
        const QString name = child->GetName();
        if (labelOf(name))
            continue;
        names.insert(name, unique(name));
        taken.insert(names.value(name));
    }
    for (const CDumbObject* child : saved) {
        const QString name = child->GetName();
        if (!labelOf(name))
            continue;
        names.insert(name, unique(names.value(name.chopped(kLabelSuffix.size())) + kLabelSuffix));
        taken.insert(names.value(name));
    }
    return names;
}

}  // namespace

void CCanvasWidget::DoOpenSavedDragObjects(CDataTransfer* packet)
{
    const QVariant* path = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
    const bool opened = OpenSavedObjects(path ? path->toString() : QString());
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), opened);
}

void CCanvasWidget::ExportPage()
{
    const std::unique_ptr<CPageData> data(CreatePageData());
    data->Save(QString(), true, true, true);
}

void CCanvasWidget::ImportPage()
{
    const std::unique_ptr<CPageData> data(
        new CPageData(QStringLiteral("Page Import"), tr("This object contains a page and the related drag widgets.")));
    data->SetStringProperty(kBinaryExtensionKey, QStringLiteral("cpd"), kSilent);
    // Part of the canvas's tree without being its child, so that reading reaches the application.
    data->AttachToTree(GetRoot(), GetCommandProcessor());
    SetOwner(data.get());
    if (!data->Open(QString(), true, true))
        return;
    AppendPageFrom(data.get(), tr("_Import"), false);
}

void CCanvasWidget::SaveSelectedObjects()
{
    const QList<CDragWidget*> selection = GetSelection();
    if (selection.isEmpty())
        return;
    auto* holder = new CSmartObject(kTempObjectsName, QString());
    if (!AddChild(holder)) {
        delete holder;
        return;
    }
    for (CDragWidget* object : selection) {
        CDumbObject* copy = object->Clone(kAttached);
        if (!holder->AddChild(copy))
            delete copy;
    }
    holder->Save(QString(), false, true, true);
    DeleteChild(holder, true, false);
}

bool CCanvasWidget::OpenSavedObjects(const QString& filePath)
{
    auto* holder = new CSmartObject(kTempObjectsName, QString());
    if (!AddChild(holder)) {
        delete holder;
        return false;
    }
    const bool opened = holder->Open(filePath, false, true);
    if (CAllCanvasDragWidgets* objects = GetDragWidgetCollection()) {
        const QList<CDumbObject*> saved = holder->GetChildren();
        const QHash<QString, QString> names = NamesForOpenedObjects(saved, objects);
        for (CDumbObject* child : saved) {
            auto* copy = dynamic_cast<CDragWidget*>(child);
            copy = copy ? dynamic_cast<CDragWidget*>(copy->Clone(kAttached)) : nullptr;
            if (!copy)
                continue;
            copy->SetStringProperty(kNameKey, names.value(child->GetName(), child->GetName()), kSilent);
            if (!AddDragWidget(copy, false))
                delete copy;
        }
    }
    DeleteChild(holder, false, false);
    RebuildSelection();
    return opened;
}

void CCanvasWidget::SaveAllDragObjects()
{
    Save(QString(), false, true, true);
}

void CCanvasWidget::OpenAllDragObjects()
{
    Open(QString(), false, true);
    viewport()->update();
}
