#include "PropertySystem/CPropertyDialogFrame.h"

#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/RunEditorDialog.h"
#include "SmartSystem/CDumbObject.h"
#include "Utilities/CUtils.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

CPropertyDialogFrame::CPropertyDialogFrame(QWidget* parent, bool onObject)
    : QDialog(parent, onObject ? kWindowFlags : Qt::WindowFlags())
{
}

int CPropertyDialogFrame::RunOnMainWindow(bool modal)
{
    if (!parentWidget()) {
        if (QWidget* main = CUtils::GetMainWindow(this))
            setParent(main, windowFlags());
    }
    return RunEditorDialog(this, modal);
}

QPushButton* CPropertyDialogFrame::AddColumnButton(QBoxLayout* column, const QString& caption, const QString& tip)
{
    auto* button = new QPushButton(caption, this);
    button->setToolTip(tip);
    column->addWidget(button);
    return button;
}

CDumbObject* CPropertyDialogFrame::MakeWorkingCopy(CDumbObject* object)
{
    auto* copy = object ? dynamic_cast<CDumbObject*>(object->CreateNew()) : nullptr;
    if (copy)
        copy->CopyPropertiesFrom(object);
    return copy;
}

void CPropertyDialogFrame::closeEvent(QCloseEvent* event)
{
    if (!m_done && HasEditedObject()) {
        if (m_showCancel)
            reject();
        else
            accept();
    }
    QDialog::closeEvent(event);
}

void CPropertyDialogFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !m_showCancel) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPropertyDialogFrame::moveEvent(QMoveEvent* event)
{
    if (event->spontaneous())
        m_geometryMoved = true;
    QDialog::moveEvent(event);
}

void CPropertyDialogFrame::resizeEvent(QResizeEvent* event)
{
    if (event->spontaneous())
        m_geometryMoved = true;
    QDialog::resizeEvent(event);
}
