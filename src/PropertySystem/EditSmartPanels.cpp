#include "PropertySystem/EditSmartPanels.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "WidgetComponents/CSmartButton.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace zv::editsmart {

QWidget* CreateSidePanel(const CEditSmart& editor, QWidget* parent)
{
    const QString caption = editor.GetSidePanelCaption();
    const QStringList lines = editor.GetSidePanelLines();
    if (caption.isEmpty() && lines.isEmpty())
        return nullptr;
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("SidePanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, panel);
    layout->addWidget(label);
    auto* list = new QListWidget(panel);
    // The lines are a key to read, not a choice: nothing is selected or edited in them.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->addItems(lines);
    layout->addWidget(list);
    return panel;
}

QString PropertyPrompt(const CDumbObject* object, qint32 key)
{
    if (!object || key == 0)
        return QString();
    QString prompt;
    if (const CEditPropertyItem* item = object->FindPropertyItem(key))
        prompt = item->GetPromptWithRange(true);
    if (prompt.isEmpty()) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            prompt = descriptor->GetPromptWithRange(true);
    }
    return prompt;
}

QString CurrentCellPrompt(const CSmartPropertyListTable* sheet, const CDumbObject* object, CDataTransfer* packet)
{
    if (!sheet || !packet)
        return QString();
    const QVariant* entry = packet->GetArg(QStringLiteral("RowCol"));
    const qint64 rowCol = entry ? entry->toLongLong() : -1;
    if (rowCol < 0)
        return QString();
    const int row = int(rowCol % CSmartPropertyListTable::kColumnFactor);
    const CSmartTableItem* cell = CSmartTableItem::FromItem(sheet->item(row, 1));
    return cell ? PropertyPrompt(object, cell->GetPropertyId()) : QString();
}

int AddCommandButtons(CDumbObject* object, QBoxLayout* column, QWidget* parent, qint64 notification,
                      CCommonInterface* receiver, int spacingBefore)
{
    if (!object || !column)
        return 0;
    int made = 0;
    for (CEditPropertyItem* item : object->GetPropertyItems()) {
        if (!item->commandButton)
            continue;
        if (made == 0)
            column->addSpacing(spacingBefore);
        ++made;
        QString caption = item->name;
        if (caption.isEmpty()) {
            if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(item->propertyId))
                caption = descriptor->alias;
        }
        auto* button = new CSmartButton(parent, caption, QString(), false);
        button->setText(caption);
        button->setObjectName(caption);
        button->setToolTip(item->GetPromptWithRange(true));
        button->SetNotification(notification, QStringLiteral("Command"),
                                object->GetVariantProperty(item->propertyId).toString(), receiver);
        column->addWidget(button);
    }
    if (made > 0)
        column->addSpacing(3);
    return made;
}

}  // namespace zv::editsmart
