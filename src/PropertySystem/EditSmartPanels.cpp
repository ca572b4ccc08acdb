#include "PropertySystem/EditSmartPanels.h"

#include "PropertySystem/CObjectEditors.h"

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

}  // namespace zv::editsmart
