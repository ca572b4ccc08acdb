// "View in Dialog": a copy of a frame's graph in a dialog of its own.

#include "Graphics/DragObjects/CCanvasDragToDialogMode.h"

#include "Graphics/Canvas/CDialogContainer.h"
#include "Graphics/Canvas/CDragObject.h"
#include "SmartSystem/CLiveObjects.h"

#include <QtWidgets/QWidget>

CCanvasDragToDialogMode::CCanvasDragToDialogMode(const QString& name, QWidget* graphWidget, CDragObject* graphObject,
                                                 CDragObject* ownerFrame)
    : CCanvasActionMode(name)
    , m_graphWidget(graphWidget)
    , m_graphObject(graphObject)
    , m_ownerFrame(ownerFrame)
{
    m_actsAtOnce = true;
    setText(name);
}

CCanvasDragToDialogMode::~CCanvasDragToDialogMode() = default;

CDialogContainer* CCanvasDragToDialogMode::GetLastDialog() const
{
    return m_lastDialog.data();
}

bool CCanvasDragToDialogMode::HandleMousePress(QMouseEvent* /*event*/)
{
    ReturnToDefaultMode();
    // The graph or its frame may be gone while the tool is still listed.
    if (!m_graphWidget || !IsLiveObject(m_graphObject) || !IsLiveObject(m_ownerFrame))
        return false;
    auto* frame = CSmartObject::AsTree(m_ownerFrame);
    if (!frame)
        return false;
    const QString caption = QStringLiteral("DialogContainer");
    // Sibling names are unique: the second dialog of a frame is "DialogContainer1", and so on.
    const QString name = frame->IsChildNameFree(caption) ? caption : frame->MakeUniqueChildName(nullptr, caption);
    auto* dialog = new CDialogContainer(m_ownerFrame->GetMainWindow(), name, QString());
    dialog->SetStringProperty(CDumbObject::kUserNameKey, caption, CPropertyManager::kSilent);
    frame->AddChild(dialog);

    const QRect area = m_graphWidget->geometry();
    const QWidget* parent = m_graphWidget->parentWidget();
    const QPoint topLeft = parent ? parent->mapToGlobal(area.topLeft()) : area.topLeft();
    dialog->setGeometry(QRect(topLeft, area.size()));

    CDumbObject* copy = m_graphObject->Clone(CDumbObject::kAttached);
    dialog->AddChild(copy);
    dialog->SetHostedWidget(copy->GetAssociatedWidget());
    copy->SetStringProperty(CDumbObject::kUserNameKey, copy->GetStringProperty(CDumbObject::kUserNameKey),
                            CPropertyManager::kNotifyWhenKeyNotifies);
    dialog->show();
    m_lastDialog = dialog;
    return true;
}
