// The dockable tab widget on a dark and on a light palette.

#include "SceneRegistry.h"

#include "WidgetComponents/CTabWidget.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

namespace {

std::unique_ptr<QWidget> TabsOnPalette(const QColor& window, const QColor& text)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, window.lighter(110));
    palette.setColor(QPalette::Text, text);
    QApplication::setPalette(palette);
    auto tabs = std::make_unique<CTabWidget>();
    for (const char* label : {"Gates", "Cell Types", "Statistics"})
        tabs->AddTab(new QPlainTextEdit(QStringLiteral("Page %1").arg(QLatin1String(label))),
                     QString::fromLatin1(label));
    tabs->setCurrentIndex(1);
    return tabs;
}

}  // namespace

ZV_WIDGET_SCENE("Shell", "tabwidget-dark", 560, 320)
{
    return TabsOnPalette(QColor(45, 45, 48), QColor(230, 230, 230));
}

ZV_WIDGET_SCENE("Shell", "tabwidget-light", 560, 320)
{
    return TabsOnPalette(QColor(240, 240, 240), QColor(20, 20, 20));
}
