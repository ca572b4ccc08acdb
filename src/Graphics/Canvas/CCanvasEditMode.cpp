#include "Graphics/Canvas/CCanvasEditMode.h"

#include "Graphics/Canvas/CanvasModeIcons.h"
#include "SmartSystem/CDumbObject.h"

CCanvasEditMode::CCanvasEditMode(const QString& name, CDumbObject* object, QWidget* parentWidget, bool modal)
    : CCanvasActionMode(name), m_object(object), m_parentWidget(parentWidget), m_modal(modal)
{
    m_actsAtOnce = true;
    setText(tr("Edit"));
    setToolTip(tr("Edit the object."));
    setIcon(zv::canvas::SelectionArrowIcon());
}

bool CCanvasEditMode::HandleMousePress(QMouseEvent* /*event*/)
{
    if (m_object)
        m_object->Edit(m_modal, m_parentWidget);
    ReturnToDefaultMode();
    return true;
}
