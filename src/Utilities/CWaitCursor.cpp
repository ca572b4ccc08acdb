#include "Utilities/CWaitCursor.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

CWaitCursor::CWaitCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_set = true;
    }
}

CWaitCursor::~CWaitCursor()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}
