#include "Graphics/Canvas/CCanvasCreationMode.h"

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CAllCanvasTemplates.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CanvasModeIcons.h"

#include <QtGui/QMouseEvent>

#include <utility>

CCanvasCreationMode::CCanvasCreationMode(const QString& name, CCanvasWidget* canvas, CDragWidget* prototype)
    : CCanvasActionMode(name), m_owner(canvas)
{
    setIcon(zv::canvas::CreationModeIcon());
    AdoptPrototype(prototype);
}

CCanvasCreationMode::CCanvasCreationMode(const QString& name, CCanvasWidget* canvas, PrototypeMaker makePrototype)
    : CCanvasActionMode(name), m_owner(canvas), m_makePrototype(std::move(makePrototype))
{
    setIcon(zv::canvas::CreationModeIcon());
}

void CCanvasCreationMode::AdoptPrototype(CDragWidget* prototype) const
{
    m_prototype = prototype;
    if (!prototype)
        return;
    if (m_owner) {
        if (CAllCanvasTemplates* templates = m_owner->GetAllCanvasTemplates())
            templates->AddChild(prototype);
    }
    prototype->hide();
}

CDragWidget* CCanvasCreationMode::GetPrototype() const
{
    if (!m_prototype && m_makePrototype)
        AdoptPrototype(std::exchange(m_makePrototype, PrototypeMaker())());
    return m_prototype;
}

CCanvasCreationMode::~CCanvasCreationMode()
{
    if (!m_prototype || !m_owner)
        return;
    if (CAllCanvasTemplates* templates = m_owner->GetAllCanvasTemplates())
        templates->DeleteChild(m_prototype, true, false);
}

bool CCanvasCreationMode::HandleMousePress(QMouseEvent* event)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || !event || !GetPrototype())
        return false;
    canvas->DeselectAll();
    if (m_prototype->GetBoolProperty(CDragWidget::kOnlyOneAllowedKey)
        && !canvas->GetDragWidgetsOfClass(m_prototype->GetClassName()).isEmpty())
        return false;
    // The drawn object is an ordinary one, not a passive copy: what it holds joins the live tree.
    auto* clone = dynamic_cast<CDragWidget*>(m_prototype->Clone(CDumbObject::kAttached));
    if (!clone)
        return false;
    clone->SetCanvasWidget(canvas);
    if (!clone->CreateByMouse(event)) {
        delete clone;
        if (CAllCanvasTemplates* templates = canvas->GetAllCanvasTemplates())
            templates->DeleteMarkedChildren();
        canvas->DeleteMarkedChildren();
        return false;
    }
    QString name = m_prototype->GetName();
    CAllCanvasDragWidgets* objects = canvas->GetDragWidgetCollection();
    if (objects && objects->GetChild(name))
        name = objects->MakeUniqueChildName(nullptr, name);
    clone->SetStringProperty(CLinkageSystem::kNameKey, name, CPropertyManager::kNotifyWhenKeyNotifies);
    clone->SetIntProperty(CDragWidget::kPageNumberKey, canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey),
                          CPropertyManager::kNotifyWhenKeyNotifies);
    canvas->AddDragWidget(clone, false);
    canvas->SelectDragWidget(clone, false);
    clone->RefreshContents();
    clone->show();
    return true;
}
