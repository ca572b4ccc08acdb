// The canvas's action modes: the owned list indexed by CanvasMode, their tool buttons in the
// host's mode-button layout, and what a change of the current mode does.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "SmartSystem/CDataTransfer.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QToolButton>

CCanvasActionMode* CCanvasWidget::AddActionMode(CCanvasActionMode* mode, bool makeButton)
{
    if (!mode)
        return nullptr;
    m_actionModes.append(mode);
    if (!mode->parent() || !mode->GetCanvas())
        mode->SetCanvas(this);
    if (!makeButton || !m_modeButtonLayout)
        return mode;
    for (int i = m_modeButtonLayout->count() - 1; i >= 0; --i) {
        if (m_modeButtonLayout->itemAt(i)->spacerItem())
            delete m_modeButtonLayout->takeAt(i);
    }
    if (!m_actionGroup) {
        m_actionGroup = new QActionGroup(this);
        m_actionGroup->setExclusive(true);
    }
    auto* button = new QToolButton(m_modeButtonLayout->parentWidget());
    button->setAutoRaise(true);
    button->setObjectName(mode->objectName());
    m_modeButtonLayout->addWidget(button);
    button->setDefaultAction(mode);
    m_actionGroup->addAction(mode);
    m_modeButtonLayout->addStretch();
    return mode;
}

void CCanvasWidget::DeleteActionModes()
{
    const QList<CCanvasActionMode*> modes = std::exchange(m_actionModes, {});
    qDeleteAll(modes);
    if (!m_modeButtonLayout)
        return;
    while (QLayoutItem* item = m_modeButtonLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

CCanvasActionMode* CCanvasWidget::FindActionMode(const QString& name) const
{
    for (CCanvasActionMode* mode : m_actionModes) {
        if (mode->GetName() == name)
            return mode;
    }
    return nullptr;
}

QToolButton* CCanvasWidget::FindModeButton(const CCanvasActionMode* mode) const
{
    if (!mode || !m_modeButtonLayout)
        return nullptr;
    for (int i = 0; i < m_modeButtonLayout->count(); ++i) {
        QWidget* widget = m_modeButtonLayout->itemAt(i)->widget();
        if (widget && widget->objectName() == mode->objectName()) {
            if (auto* button = qobject_cast<QToolButton*>(widget))
                return button;
        }
    }
    return nullptr;
}

CCanvasActionMode* CCanvasWidget::GetCurrentMode() const
{
    const int index = GetIntProperty(kCanvasModeKey);
    return index >= 0 && index < m_actionModes.size() ? m_actionModes.at(index) : nullptr;
}

void CCanvasWidget::SetDoubleClickMode(CCanvasActionMode* mode)
{
    m_doubleClickMode = mode;
}

CCanvasActionMode* CCanvasWidget::GetDoubleClickMode() const
{
    return qobject_cast<CCanvasActionMode*>(m_doubleClickMode.data());
}

void CCanvasWidget::SetModeButtonLayout(QBoxLayout* layout)
{
    m_modeButtonLayout = layout;
}

QBoxLayout* CCanvasWidget::GetModeButtonLayout() const
{
    return m_modeButtonLayout;
}

void CCanvasWidget::EnableModeActions(bool enabled)
{
    for (CCanvasActionMode* mode : std::as_const(m_actionModes))
        mode->setEnabled(enabled);
}

void CCanvasWidget::OnCanvasModeChanged()
{
    const int index = GetIntProperty(kCanvasModeKey);
    if (index < 0 || index >= m_actionModes.size())
        return;
    CCanvasActionMode* mode = m_actionModes.at(index);
    // A mode without a button of its own shows the default mode as checked.
    bool hasButton = false;
    if (m_modeButtonLayout && m_modeButtonLayout->parentWidget()) {
        const QList<QToolButton*> buttons = m_modeButtonLayout->parentWidget()->findChildren<QToolButton*>();
        hasButton = std::any_of(buttons.begin(), buttons.end(),
                                [mode](const QToolButton* b) { return b->objectName() == mode->objectName(); });
    }
    if (hasButton)
        mode->setChecked(true);
    else if (m_defaultModeIndex >= 0 && m_defaultModeIndex < m_actionModes.size())
        m_actionModes.at(m_defaultModeIndex)->setChecked(true);
    if (m_modeChangeGuard)
        return;
    m_modeChangeGuard = true;
    if (mode->ActsAtOnce())
        mode->HandleMousePress(nullptr);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Canvas Widget"), ObjectAddress(this));
    packet.SetArg(QStringLiteral("CanvasMode"), mode->GetName());
    SendMessage(MODE_CHANGED, -1, &packet);
    m_modeChangeGuard = false;
}
