#include "StateModel/CanvasObjects/CanvasTableView.h"

#include "Graphics/DragObjects/CDragContainer.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "PropertySystem/CSmartChildListTable.h"

#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtWidgets/QBoxLayout>

namespace zv::modelcanvas {

QString TableViewStyleSheet()
{
    return QStringLiteral("QTableView {background: white; gridline-color: gray; color: black; border: 0; } \n")
           + QStringLiteral("QHeaderView {background-color: white; border: 0; }")
           + QStringLiteral("QHeaderView::section {background-color: white; border: 1px solid gray; }");
}

CEditSmartWidget* FindOrCreateTableView(CDragContainer& frame, const QString& name)
{
    auto* view = dynamic_cast<CEditSmartWidget*>(frame.GetChild(name));
    if (!view) {
        view = new CEditSmartWidget(&frame, name, Qt::WindowFlags());
        if (!frame.AddChild(view)) {
            delete view;
            return nullptr;
        }
    }
    for (const qint32 key : {CEditSmartWidget::kNavigationEnableKey, CEditSmartWidget::kPropertyListEnableKey,
                             CEditSmartWidget::kActionListEnableKey})
        view->SetBoolProperty(key, false, CPropertyManager::kNotifyWhenKeyNotifies);
    view->SetShowHeader(false);
    return view;
}

void ShowInFrame(CDragContainer& frame, CEditSmartWidget& view, CDumbObject* shown, int pointSize)
{
    view.SetObject(shown);
    if (CSmartChildListTable* table = view.GetChildList()) {
        table->setFont(QFont(QStringLiteral("Arial"), pointSize));
        table->setStyleSheet(TableViewStyleSheet());
    }
    if (QVBoxLayout* layout = frame.GetVerticalLayout()) {
        if (layout->indexOf(&view) < 0)
            layout->addWidget(&view, 0);
    }
}

CSmartObject* FindOrAddRowList(CDragContainer& frame, const QString& name, const std::function<CSmartObject*()>& make)
{
    CSmartObject* list = CSmartObject::AsTree(frame.GetChild(name));
    if (!list) {
        list = make();
        if (!frame.AddChild(list)) {
            delete list;
            return nullptr;
        }
    }
    list->SetBoolProperty(CSmartObject::kShowChildrenIndicesKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    return list;
}

QAction* AppendMenuEntry(CDragContainer& frame, QPointer<QAction>& kept, const QString& text, const QString& tip)
{
    if (kept && frame.GetContextMenuActions().contains(kept.data()))
        return nullptr;
    auto* separator = new QAction(&frame);
    separator->setSeparator(true);
    frame.AddContextMenuAction(separator);
    auto* entry = new QAction(text, &frame);
    entry->setStatusTip(tip);
    frame.AddContextMenuAction(entry);
    kept = entry;
    return entry;
}

}  // namespace zv::modelcanvas
