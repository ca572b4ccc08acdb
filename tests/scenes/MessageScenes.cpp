// The self-closing popup over a window and the count-down dialog.  The injectable clock stands
// still and is moved on by hand, so the popup is pictured fully slid in.

#include "SceneRegistry.h"

#include "Utilities/CClock.h"
#include "WidgetComponents/CTimedMessage.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>

namespace {

std::unique_ptr<QMainWindow> MakeWindow(const QSize& size)
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Zorvane"));
    window->setCentralWidget(new QPlainTextEdit(QStringLiteral("List-mode data of run 12 loaded.\n")));
    window->resize(size);
    window->move(40, 40);
    window->show();
    zvscenes::SettleWindows();
    return window;
}

// The window with the message over it.  A real display shows both in the window's area; on the
// offscreen platform the message, a window of its own, is drawn over the window's picture where it
// stands.
QString ShootWindowWithMessage(QWidget* window, QWidget* message, const QString& path)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return zvscenes::ShootWindow(window, path);
    QPixmap picture = window->grab();
    {
        QPainter painter(&picture);
        painter.drawPixmap(message->frameGeometry().topLeft() - window->geometry().topLeft(), message->grab());
    }
    return picture.save(path) ? QString() : QStringLiteral("%1 could not be written").arg(path);
}

}  // namespace

ZV_FILE_SCENE("Messages", "timed-message-popup", 720, 480)
{
    CManualClockGuard clock;
    const auto window = MakeWindow(scene.size);
    QPointer<CTimedMessage> popup =
        new CTimedMessage(QString(), QStringLiteral("The method was saved."), 5, window.get(), true,
                          QStringLiteral("<a href=\"open\">Open the folder</a>"));
    clock.Advance(25 * 40);  // fully slid in
    zvscenes::SettleWindows();
    if (!popup || !popup->isVisible())
        return QStringLiteral("the popup is not shown");
    const QString error = ShootWindowWithMessage(window.get(), popup, scene.PngPath());
    delete popup;
    return error;
}

ZV_FILE_SCENE("Messages", "timed-message-dialog", 720, 480)
{
    CManualClockGuard clock;
    const auto window = MakeWindow(scene.size);
    QPointer<CTimedMessage> dialog = new CTimedMessage(
        QStringLiteral("Warning"), QStringLiteral("The measurement CD45 is missing from the file."), 10, window.get(), false);
    clock.Advance(3000);
    zvscenes::SettleWindows();
    if (!dialog || !dialog->isVisible())
        return QStringLiteral("the dialog is not shown");
    const QString error = ShootWindowWithMessage(window.get(), dialog, scene.PngPath());
    delete dialog;
    return error;
}
