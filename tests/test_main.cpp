// Test entry point: every test runs inside one QApplication on the offscreen platform, so widget
// code can be exercised on a machine without a display.  The program of the tests that need no
// widget (built with ZORVANE_TESTS_WITHOUT_WIDGETS) runs them inside one QGuiApplication, which
// fonts, pictures and colours need.
#ifdef ZORVANE_TESTS_WITHOUT_WIDGETS
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests must never read or write the real user's settings and documents: the test mode moves
    // the settings and data folders, and a home folder of its own for the run moves the documents,
    // desktop and every other folder found from the home folder.
    // A death test's child runs this again with the parent's environment: it keeps the parent's
    // home folder, which the parent removes.
    std::unique_ptr<QTemporaryDir> home;
    if (qEnvironmentVariableIsEmpty("ZORVANE_TESTS_HOME")) {
        home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zorvane-tests-home-XXXXXX"));
        if (home->isValid()) {
            qputenv("ZORVANE_TESTS_HOME", home->path().toLocal8Bit());
            qputenv("HOME", home->path().toLocal8Bit());
            qunsetenv("XDG_DOCUMENTS_DIR");
            qunsetenv("XDG_DESKTOP_DIR");
        }
    }
    QStandardPaths::setTestModeEnabled(true);
    // A test that builds its own application object runs in a child process of this binary
    // (tests/support/OwnProcessTest.h); there the test makes the one application object itself.
    if (!qEnvironmentVariableIsEmpty("ZORVANE_OWN_APPLICATION")) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
