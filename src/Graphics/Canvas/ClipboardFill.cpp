#include "Graphics/Canvas/ClipboardFill.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

bool zv::canvas::FillClipboard(const std::function<void(QMimeData*)>& fill)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    auto* data = new QMimeData();
    fill(data);
    clipboard->setMimeData(data);
    return true;
}
