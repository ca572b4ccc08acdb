// The road of a new user, pictured: the batch after its run, the cell-type page of a reopened
// document and the first page of the road's PDF report.  The road needs the application object
// of its own process, so the scenes run it through the test program beside this one (its test
// NewUserRoad) and take the pictures it leaves; one run serves all three scenes.

#include "scenes/SceneRegistry.h"

#include "support/FcsCorpus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <memory>

namespace {

// What the road's run said when it failed; empty after a run that passed.
QString& RoadOutput()
{
    static QString output;
    return output;
}

// The folder of the road's pictures, after one run of the road; the reason otherwise.
QString RoadPictures(QString* failure)
{
    static std::unique_ptr<QTemporaryDir> folder;
    if (folder)
        return folder->path();
    if (zvtest::FcsCorpusDir().isEmpty()) {
        *failure = QStringLiteral("the FCS corpus is absent: the road cannot be walked");
        return QString();
    }
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zorvane_tests");
    if (!QFileInfo(program).isExecutable()) {
        *failure = QStringLiteral("the test program %1 is not built").arg(program);
        return QString();
    }
    folder = std::make_unique<QTemporaryDir>();
    QProcess road;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZORVANE_ROAD_PICTURES"), folder->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    road.setProcessEnvironment(environment);
    road.setProcessChannelMode(QProcess::MergedChannels);
    road.start(program, {QStringLiteral("--gtest_filter=NewUserRoad.*"), QStringLiteral("--gtest_color=no")});
    if (!road.waitForFinished(600000) || road.exitCode() != 0)
        RoadOutput() = QString::fromLocal8Bit(road.readAll()).right(2000);
    return folder->path();
}

// The road's picture of that name drawn into the scene's size, scaled to fit on white.
QString SceneFromRoad(const zvscenes::SceneContext& scene)
{
    QString failure;
    const QString folder = RoadPictures(&failure);
    if (folder.isEmpty())
        return failure;
    const QImage picture(folder + QLatin1Char('/') + scene.name + QStringLiteral(".png"));
    if (picture.isNull())
        return QStringLiteral("the road left no picture %1: %2").arg(scene.name, RoadOutput());
    QImage sheet(scene.size, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = picture.size().scaled(scene.size, Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), fitted), picture);
    painter.end();
    return sheet.save(scene.PngPath()) ? QString() : QStringLiteral("the scene's picture could not be written");
}

}  // namespace

ZV_CORPUS_FILE_SCENE("Road", "batch-after-run", 900, 650) { return SceneFromRoad(scene); }

ZV_CORPUS_FILE_SCENE("Road", "celltype-page-reopened", 980, 790) { return SceneFromRoad(scene); }

ZV_CORPUS_FILE_SCENE("Road", "report-pdf-first-page", 680, 880) { return SceneFromRoad(scene); }
