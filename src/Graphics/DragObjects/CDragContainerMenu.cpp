// The framed container's context menu ("Edit Frame...", "Flag to Save") and its output painting:
// the frame, the shown titles and the hosted content, each at its place.

#include "Graphics/DragObjects/CDragContainer.h"

#include <QtGui/QAction>
#include <QtGui/QPainter>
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

void CDragContainer::PaintForOutput(QPainter* painter)
{
    if (!painter || IsBeingRemoved())
        return;
    DrawObject(painter);
    if (!m_layout)
        return;
    painter->save();
    painter->translate(pos());
    if (GetBoolProperty(kShowTitleKey)) {
        for (QLabel* label : {m_leftLabel, m_centerLabel, m_rightLabel}) {
            if (label)
                PaintChildWidget(painter, label);
        }
    }
    if (m_layout->count() > 1) {
        if (QWidget* content = m_layout->itemAt(1)->widget()) {
            if (auto* object = dynamic_cast<CDragObject*>(content))
                object->PaintForOutput(painter);
            else
                PaintChildWidget(painter, content);
        }
    }
    painter->restore();
}
