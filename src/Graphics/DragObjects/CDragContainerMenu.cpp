// The framed container's context menu ("Edit Frame...", "Flag to Save") and the save box kept out
// of captured pictures.

#include "Graphics/DragObjects/CDragContainer.h"

#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

void CDragContainer::CreateContextMenuActions()
{
    CDragWidget::CreateContextMenuActions();
    for (QAction* action : GetContextMenuActions()) {
        if (action->text() == tr("Edit...")) {
            action->setText(tr("Edit Frame..."));
            action->setStatusTip(tr("Edit the frame"));
            break;
        }
    }
    if (m_flagToSaveAction && GetContextMenuActions().contains(m_flagToSaveAction.data()))
        return;
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    AddContextMenuAction(separator);
    auto* flag = new QAction(tr("Flag to Save"), this);
    flag->setCheckable(true);
    flag->setChecked(GetBoolProperty(kFlagForSavingImageKey));
    flag->setStatusTip(tr("Enable to save an image of this object"));
    connect(flag, &QAction::toggled, this, &CDragContainer::OnChangeSaveImageFlag);
    AddContextMenuAction(flag);
    m_flagToSaveAction = flag;
}

void CDragContainer::UpdateContextMenuActions()
{
    if (m_flagToSaveAction)
        m_flagToSaveAction->setChecked(GetBoolProperty(kFlagForSavingImageKey));
    CDragWidget::UpdateContextMenuActions();
}

void CDragContainer::BeginImageCapture()
{
    if (m_showSaveBox && m_saveBox)
        m_saveBox->hide();
}

void CDragContainer::EndImageCapture()
{
    if (m_showSaveBox && m_saveBox)
        m_saveBox->show();
}
