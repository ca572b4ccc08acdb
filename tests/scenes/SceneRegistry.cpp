#include "SceneRegistry.h"

#include <QtCore/QElapsedTimer>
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
