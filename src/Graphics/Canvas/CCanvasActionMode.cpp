#include "Graphics/Canvas/CCanvasActionMode.h"

#include "Graphics/Canvas/CCanvasWidget.h"

CCanvasActionMode::CCanvasActionMode(const QString& name) : m_name(name)
{
    setObjectName(name);
    SetUp();
}

CCanvasActionMode::CCanvasActionMode()
{
    SetUp();
}

void CCanvasActionMode::SetUp()
{
    setCheckable(true);
    connect(this, &QAction::triggered, this, &CCanvasActionMode::SetCanvasMode);
}

bool CCanvasActionMode::HandleMousePress(QMouseEvent* /*event*/)
{
    return false;
}

void CCanvasActionMode::OnModeActivated(int /*index*/) {}

void CCanvasActionMode::SetCanvas(CCanvasWidget* canvas)
{
    setParent(canvas);
    m_canvas = canvas;
}

void CCanvasActionMode::SetCanvasMode()
{
    const int index = m_canvas ? int(GetCanvas()->GetActionModes().indexOf(this)) : -1;
    setChecked(true);
    if (m_canvas)
        GetCanvas()->SetIntProperty(CCanvasWidget::kCanvasModeKey, index, CPropertyManager::kNotifyWhenKeyNotifies);
    OnModeActivated(index);
}

void CCanvasActionMode::ReturnToDefaultMode()
{
    if (m_canvas)
        GetCanvas()->SetIntProperty(CCanvasWidget::kCanvasModeKey, GetCanvas()->GetDefaultModeIndex(),
                                 CPropertyManager::kNotifyWhenKeyNotifies);
}

CCanvasWidget* CCanvasActionMode::GetCanvas() const
{
    return qobject_cast<CCanvasWidget*>(m_canvas.data());
}
