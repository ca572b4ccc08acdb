// Pictures of the splash screen and of the auto-recovery question as a user sees them, for a
// look by eye.  Runs only when ZORVANE_SCREENSHOT_DIR names a folder and a real display is there
// (for example under xvfb-run with QT_QPA_PLATFORM=xcb); the boxes are the real Qt ones.

#include "App/TestApplication.h"

#include "Platform/FakeSpecialFolders.h"
#include "Utilities/CFileUtils.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSplashScreen>

TEST(Screenshot, SplashAndAutoRecoverBox)
{
    const QString folder = qEnvironmentVariable("ZORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set ZORVANE_SCREENSHOT_DIR (and a display) to take the pictures";
    if (!zv::test::InOwnProcess()) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        QProcessEnvironment environment;
        environment.insert("QT_QPA_PLATFORM", qEnvironmentVariable("ZORVANE_SCREENSHOT_PLATFORM", "xcb"));
        const zv::test::OwnProcessResult result =
            zv::test::RunOwnProcess("Screenshot.SplashAndAutoRecoverBox", root.path(), environment);
        EXPECT_TRUE(result.exitCode == 0) << result.output.toStdString();
        return;
    }
    QDir().mkpath(folder);
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT")));
    QFile copy(CFileUtils::GetAutoRecoverFolder(true) + "Model_Auto_10-20-30.zv");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();

    CTestArguments arguments;
    CTestApplication app(arguments);
    QPixmap picture(480, 280);
    picture.fill(QColor(30, 60, 110));
    {
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("Sans"), 28, QFont::Bold));
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Zorvane"));
    }
    app.splash = picture;
    app.onLayout = [&] {
        if (QSplashScreen* splash = app.GetSplashScreen())
            splash->grab().save(folder + "/splash.png");
    };
    // The question is modal: take its picture once it is up, then answer "Ask Later".
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        box->grab().save(folder + "/auto-recover.png");
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == "Ask Later")
                button->click();
        }
    });
    poll.start(300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(folder + "/splash.png"));
    EXPECT_TRUE(QFile::exists(folder + "/auto-recover.png"));
}
