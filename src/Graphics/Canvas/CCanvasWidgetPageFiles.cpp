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

#include <memory>

ZV_REGISTER_ACTION(CCanvasWidget, "OpenSavedDragObjects", CRegisterAction::USER,
                   QStringLiteral("Open any saved drag objects.  OpenSavedObjects(\"c:\\temp\\storedObjects.drg\"); "),
                   ZV_ACTION_HANDLER(CCanvasWidget, DoOpenSavedDragObjects));

namespace {

const QString kTempObjectsName = QStringLiteral("AllCanvasTempDragWidgets");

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
    CAllCanvasDragWidgets* objects = GetDragWidgetCollection();
    for (CDumbObject* child : holder->GetChildren()) {
        auto* saved = dynamic_cast<CDragWidget*>(child);
        if (!saved || !objects)
            continue;
        auto* copy = dynamic_cast<CDragWidget*>(saved->Clone(kAttached));
        if (!copy)
            continue;
        // Siblings never share a name: a taken one is made unique as paste makes it.
        const QString name = copy->GetName();
        if (!objects->IsChildNameFree(name))
            copy->SetStringProperty(kNameKey, objects->MakeUniqueChildName(nullptr, CUtils::RemoveTrailingDigits(name)),
                                    kSilent);
        if (!AddDragWidget(copy, false))
            delete copy;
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
