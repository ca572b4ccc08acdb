#include "SceneRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtCore/QStringList>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace zvscenes {
namespace {

// Function-local so that the registrars of every scene file may run before or after this file's
// own statics.
std::vector<SceneEntry>& Entries()
{
    static std::vector<SceneEntry> entries;
    return entries;
}

QStringList& Duplicates()
{
    static QStringList names;
    return names;
}

}  // namespace

void SettleWindows()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

QString ShootWindow(QWidget* window, const QString& path)
{
    QPixmap shot;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        shot = window->grab();
    } else {
        const QRect area = window->frameGeometry();
        shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    }
    if (shot.isNull())
        return QStringLiteral("the window could not be grabbed");
    if (!shot.save(path))
        return QStringLiteral("%1 could not be written").arg(path);
    return {};
}

QString ShootModalBoxOnSheet(const SceneContext& scene, const std::function<void()>& ask, const QString& close)
{
    QString error = QStringLiteral("the box was not shown");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        SettleWindows();
        const QString shot = scene.folder + QStringLiteral("/.") + scene.name + QStringLiteral("-box.png");
        error = ShootWindow(box, shot);
        if (error.isEmpty()) {
            const QImage picture(shot);
            QFile::remove(shot);
            QImage sheet(scene.size, QImage::Format_ARGB32);
            sheet.fill(QApplication::palette().color(QPalette::Window).darker(115));
            QPainter painter(&sheet);
            painter.drawImage((sheet.width() - picture.width()) / 2, (sheet.height() - picture.height()) / 2, picture);
            painter.end();
            if (picture.width() > sheet.width() || picture.height() > sheet.height())
                error = QStringLiteral("the box does not fit the scene");
            else if (!sheet.save(scene.PngPath()))
                error = QStringLiteral("%1 could not be written").arg(scene.PngPath());
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == close)
                button->click();
        }
    });
    poll.start(100);
    ask();
    return error;
}

bool RegisterScene(SceneEntry entry)
{
    auto& entries = Entries();
    const bool taken = std::any_of(entries.begin(), entries.end(),
                                   [&](const SceneEntry& e) { return e.name == entry.name; });
    if (taken) {
        Duplicates().append(entry.name);
        return false;
    }
    entries.push_back(std::move(entry));
    return true;
}

std::vector<SceneEntry> AllScenes()
{
    std::vector<SceneEntry> sorted = Entries();
    std::sort(sorted.begin(), sorted.end(),
              [](const SceneEntry& a, const SceneEntry& b) { return a.name < b.name; });
    return sorted;
}

QStringList DuplicateSceneNames()
{
    return Duplicates();
}

}  // namespace zvscenes
