#include "PropertySystem/CPropertyDialogFrame.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>

CPropertyDialogFrame::CPropertyDialogFrame(QWidget* parent, bool onObject)
    : QDialog(parent, onObject ? kWindowFlags : Qt::WindowFlags())
{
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
