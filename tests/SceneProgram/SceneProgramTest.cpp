// The scene program (zorvane_scenes) run offscreen: every scene it lists is written, has the size
// it was entered with and shows more than one colour; an unknown scene is reported and the others
// still run.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

namespace {

struct ListedScene
{
    QString name;
    QSize size;
    bool pdf = false;
};

struct SceneRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

QString SceneProgram()
{
    return QStringLiteral(ZORVANE_SCENE_PROGRAM);
}

SceneRun RunScenes(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(SceneProgram(), arguments);
    SceneRun run;
    // Every scene runs in the one process (the map scenes each build a map), which can take minutes
    // on a slow or instrumented build: it may take the test's own limit but for a margin to report.
    if (!process.waitForFinished((ZORVANE_TEST_TIMEOUT_SECONDS - 20) * 1000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

std::vector<ListedScene> ListScenes()
{
    const SceneRun run = RunScenes({QStringLiteral("--list")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    std::vector<ListedScene> scenes;
    static const QRegularExpression line(QStringLiteral("^\\s+(\\S+)\\s+.*, (\\d+)x(\\d+)(, PDF)?$"));
    for (const QString& text : run.out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            scenes.push_back({match.captured(1), QSize(match.captured(2).toInt(), match.captured(3).toInt()),
                              !match.captured(4).isEmpty()});
    }
    return scenes;
}

// More than one colour anywhere in the picture.
bool HasSeveralColours(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

void ExpectPicture(const QString& path, const QSize& size)
{
    SCOPED_TRACE(path.toStdString());
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), size);
    EXPECT_TRUE(HasSeveralColours(image));
}

}  // namespace

TEST(SceneProgram, EverySceneIsWrittenAtItsSize)
{
    ASSERT_TRUE(QFileInfo(SceneProgram()).isExecutable()) << "build the zorvane_scenes target";
    const std::vector<ListedScene> scenes = ListScenes();
    ASSERT_FALSE(scenes.empty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SceneRun run = RunScenes({QStringLiteral("--out"), folder.path(), QStringLiteral("all")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    for (const ListedScene& scene : scenes) {
        const QString stem = folder.filePath(scene.name);
        if (!scene.pdf) {
            ExpectPicture(stem + QStringLiteral(".png"), scene.size);
            continue;
        }
        ASSERT_TRUE(QFileInfo::exists(stem + QStringLiteral(".pdf"))) << scene.name.toStdString();
        if (pdftoppm.isEmpty()) {
            ADD_FAILURE() << "pdftoppm is missing (scripts/install-deps.sh installs it): " << scene.name.toStdString();
            continue;
        }
        ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                                               stem + QStringLiteral(".pdf"), stem}),
                  0);
        const QStringList pages =
            QDir(folder.path()).entryList({scene.name + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
        ASSERT_FALSE(pages.isEmpty()) << scene.name.toStdString();
        for (const QString& page : pages)
            ExpectPicture(folder.filePath(page), scene.size);
    }
}

TEST(SceneProgram, AnUnknownSceneIsNamedAndTheOthersStillRun)
{
    const std::vector<ListedScene> scenes = ListScenes();
    const auto known = std::find_if(scenes.begin(), scenes.end(), [](const ListedScene& s) { return !s.pdf; });
    ASSERT_NE(known, scenes.end());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SceneRun run = RunScenes({QStringLiteral("--out"), folder.path(), QStringLiteral("no-such-scene"), known->name});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no scene \"no-such-scene\""))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(known->name)) << "the list of scenes is shown";
    ExpectPicture(folder.filePath(known->name + QStringLiteral(".png")), known->size);
}
