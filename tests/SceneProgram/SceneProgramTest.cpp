// The scene program (zorvane_scenes) run offscreen: every scene it lists is written, has the size
// it was entered with and shows more than one colour; an unknown scene is reported and the others
// still run; without the FCS corpus the scenes that read it are left out of "all", named on one
// line, and fail when named on their own.

#include "support/FcsCorpus.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <optional>
#include <vector>

namespace {

struct ListedScene
{
    QString name;
    QString group;
    QSize size;
    bool pdf = false;
    bool needsCorpus = false;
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

// corpus, when given, is where the program looks for the FCS corpus (an empty text: nowhere).
SceneRun RunScenes(const QStringList& arguments, const std::optional<QString>& corpus = std::nullopt)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (corpus)
        environment.insert(QStringLiteral("ZORVANE_FCS_CORPUS"), *corpus);
    process.setProcessEnvironment(environment);
    process.start(SceneProgram(), arguments);
    SceneRun run;
    // The scenes can take minutes on a slow, busy or instrumented machine (the map scenes each
    // build a map, the road runs a whole batch): the program may take the test's own limit but
    // for a margin to report.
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
    static const QRegularExpression line(
        QStringLiteral("^\\s+(\\S+)\\s+(.*), (\\d+)x(\\d+)(, PDF)?(, FCS corpus)?$"));
    for (const QString& text : run.out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            scenes.push_back({match.captured(1), match.captured(2),
                              QSize(match.captured(3).toInt(), match.captured(4).toInt()), !match.captured(5).isEmpty(),
                              !match.captured(6).isEmpty()});
    }
    return scenes;
}

// The one line that names the scenes "all" left out for want of the corpus; empty when none.
QString LeftOutLine(const SceneRun& run)
{
    for (const QString& line : run.err.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("left out for want of the FCS corpus")))
            return line;
    }
    return QString();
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

// The scenes are shared out by group among several tests, each with the time limit of one test,
// which the test runner runs side by side: every scene in one program takes minutes on a busy or
// small machine (the map scenes each build a map, the road runs a whole batch).
constexpr int kSceneShares = 8;

class SceneProgramShare : public ::testing::TestWithParam<int>
{
};

TEST_P(SceneProgramShare, EverySceneOfTheShareIsWrittenAtItsSize)
{
    ASSERT_TRUE(QFileInfo(SceneProgram()).isExecutable()) << "build the zorvane_scenes target";
    const std::vector<ListedScene> listed = ListScenes();
    ASSERT_FALSE(listed.empty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This share's groups (every group in exactly one share, in the order they are listed), but
    // the scenes a bare checkout leaves out for want of the corpus.
    const bool corpusAbsent = zvtest::FcsCorpusDir().isEmpty();
    QStringList groups;
    std::vector<ListedScene> scenes;
    QStringList arguments{QStringLiteral("--out"), folder.path()};
    for (const ListedScene& scene : listed) {
        if (!groups.contains(scene.group))
            groups.append(scene.group);
        if (groups.indexOf(scene.group) % kSceneShares != GetParam() || (scene.needsCorpus && corpusAbsent))
            continue;
        scenes.push_back(scene);
        arguments.append(scene.name);
    }
    if (scenes.empty())
        GTEST_SKIP() << "no scene falls to this share";
    const SceneRun run = RunScenes(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    for (const ListedScene& scene : scenes) {
        const QString stem = folder.filePath(scene.name);
        if (scene.needsCorpus && corpusAbsent)
            continue;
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

INSTANTIATE_TEST_SUITE_P(Shares, SceneProgramShare, ::testing::Range(0, kSceneShares));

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

// A checkout without the shared data: "all" leaves out exactly the scenes that read the corpus,
// named on one line (which --list gives too, without drawing a scene); named on its own such a
// scene fails and says why.
TEST(SceneProgram, WithoutTheCorpusItsScenesAreLeftOutOfAllInOneLine)
{
    const std::vector<ListedScene> scenes = ListScenes();
    QStringList corpusScenes;
    for (const ListedScene& scene : scenes) {
        if (scene.needsCorpus)
            corpusScenes << scene.name;
    }
    ASSERT_FALSE(corpusScenes.isEmpty()) << "the road's scenes read the corpus";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QTemporaryDir noCorpus;
    ASSERT_TRUE(noCorpus.isValid());

    const SceneRun listed = RunScenes({QStringLiteral("--list")}, noCorpus.path());
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.err.count(QStringLiteral("left out for want of the FCS corpus")), 1) << listed.err.toStdString();
    const QString leftOut = LeftOutLine(listed);
    ASSERT_FALSE(leftOut.isEmpty()) << listed.err.toStdString();
    EXPECT_TRUE(leftOut.contains(noCorpus.path())) << leftOut.toStdString();
    EXPECT_EQ(leftOut.mid(leftOut.lastIndexOf(QStringLiteral("): ")) + 3).split(QStringLiteral(", ")), corpusScenes);
    // An empty location is no corpus either; with the corpus nothing is left out.
    EXPECT_FALSE(LeftOutLine(RunScenes({QStringLiteral("--list")}, QString())).isEmpty());
    if (!zvtest::FcsCorpusDir().isEmpty())
        EXPECT_TRUE(LeftOutLine(RunScenes({QStringLiteral("--list")})).isEmpty());

    const SceneRun named = RunScenes({QStringLiteral("--out"), folder.path(), corpusScenes.first()}, noCorpus.path());
    EXPECT_NE(named.exitCode, 0);
    EXPECT_TRUE(named.err.contains(corpusScenes.first() + QStringLiteral(": the FCS corpus is absent")))
        << named.err.toStdString();
    EXPECT_TRUE(LeftOutLine(named).isEmpty());
}
