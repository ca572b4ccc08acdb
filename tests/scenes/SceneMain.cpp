// zorvane_scenes: renders named scenes to PNG for a look by eye.
//
//   zorvane_scenes [--out FOLDER] [--list] SCENE... | all
//
// Without the FCS corpus, "all" leaves out the scenes that read it and names them on one line of
// the error output (--list names them the same way); named on their own they fail.
//
// Under a real display (scripts/screenshot.sh runs it under Xvfb) a widget scene is taken from the
// screen with its frame; on the offscreen platform it is grabbed from the widget itself.  An
// unknown scene is reported with the list of scenes; the others still run, and the exit status is
// then non-zero, as it is when any scene fails.

#include "SceneRegistry.h"

#include "support/FcsCorpus.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

namespace {

QString RenderWidgetScene(const zvscenes::SceneEntry& entry, const zvscenes::SceneContext& context)
{
    std::unique_ptr<QWidget> widget = entry.widget(context);
    if (!widget)
        return QStringLiteral("the scene made no widget");
    widget->resize(entry.size);
    widget->move(40, 40);
    widget->show();
    zvscenes::SettleWindows();
    return zvscenes::ShootWindow(widget.get(), context.PngPath());
}

// The scenes "all" leaves out: those that read the FCS corpus, when it is absent.
QStringList LeftOutScenes(const std::vector<zvscenes::SceneEntry>& scenes)
{
    QStringList names;
    if (!zvtest::FcsCorpusDir().isEmpty())
        return names;
    for (const zvscenes::SceneEntry& entry : scenes) {
        if (entry.needsCorpus)
            names.append(entry.name);
    }
    return names;
}

// The one line that names them, on the error output; nothing when none is left out.
void PrintLeftOut(const QStringList& names)
{
    if (!names.isEmpty())
        std::fprintf(stderr, "zorvane_scenes: left out for want of the FCS corpus (%s): %s\n",
                     qPrintable(zvtest::FcsCorpusLocation()), qPrintable(names.join(QStringLiteral(", "))));
}

void PrintList(FILE* to)
{
    for (const zvscenes::SceneEntry& entry : zvscenes::AllScenes())
        std::fprintf(to, "  %-32s %s, %dx%d%s%s\n", qPrintable(entry.name), qPrintable(entry.group),
                     entry.size.width(), entry.size.height(), entry.writesPdf ? ", PDF" : "",
                     entry.needsCorpus ? ", FCS corpus" : "");
}

}  // namespace

int main(int argc, char** argv)
{
    // Scenes must never read or write the real user's settings and documents.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zorvane-scenes-home-XXXXXX"));
    if (home.isValid()) {
        qputenv("HOME", home.path().toLocal8Bit());
        qunsetenv("XDG_DOCUMENTS_DIR");
        qunsetenv("XDG_DESKTOP_DIR");
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);

    QString folder = QStringLiteral("screenshots");
    QStringList wanted;
    bool list = false;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            folder = args[++i];
        else if (args[i] == QLatin1String("--list"))
            list = true;
        else if (args[i] == QLatin1String("--offscreen"))
            continue;  // the platform is chosen by QT_QPA_PLATFORM; accepted for the script's sake
        else
            wanted.append(args[i]);
    }
    int status = 0;
    for (const QString& name : zvscenes::DuplicateSceneNames()) {
        std::fprintf(stderr, "zorvane_scenes: the scene \"%s\" is entered twice\n", qPrintable(name));
        status = 1;
    }
    const std::vector<zvscenes::SceneEntry> scenes = zvscenes::AllScenes();
    const QStringList leftOut = LeftOutScenes(scenes);
    if (list || wanted.isEmpty()) {
        std::printf("Scenes:\n");
        PrintList(stdout);
        // What "all" would leave out here.
        if (list)
            PrintLeftOut(leftOut);
        return wanted.isEmpty() && !list ? 2 : status;
    }

    std::vector<const zvscenes::SceneEntry*> chosen;
    for (const QString& name : wanted) {
        if (name == QLatin1String("all")) {
            for (const auto& entry : scenes) {
                if (!leftOut.contains(entry.name))
                    chosen.push_back(&entry);
            }
            PrintLeftOut(leftOut);
            continue;
        }
        const auto found = std::find_if(scenes.begin(), scenes.end(),
                                        [&](const zvscenes::SceneEntry& e) { return e.name == name; });
        if (found == scenes.end()) {
            std::fprintf(stderr, "zorvane_scenes: no scene \"%s\"; the scenes are:\n", qPrintable(name));
            PrintList(stderr);
            status = 1;
            continue;
        }
        chosen.push_back(&*found);
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "zorvane_scenes: the folder %s cannot be made\n", qPrintable(folder));
        return 1;
    }
    folder = QDir(folder).absolutePath();

    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    for (const zvscenes::SceneEntry* entry : chosen) {
        const zvscenes::SceneContext context{folder, entry->name, entry->size};
        const QString error = entry->widget ? RenderWidgetScene(*entry, context) : entry->file(context);
        QApplication::setPalette(palette);
        QApplication::setFont(font);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "zorvane_scenes: %s: %s\n", qPrintable(entry->name), qPrintable(error));
            status = 1;
            continue;
        }
        std::printf("%s\n", qPrintable(entry->writesPdf ? context.PdfPath() : context.PngPath()));
        std::fflush(stdout);
    }
    return status;
}
