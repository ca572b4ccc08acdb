// Entry point of the tests that link only the headless library: one QGuiApplication on the
// offscreen platform (fonts, pictures and colours need one), and no widget anywhere.
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As in the tests with widgets: never the real user's settings, documents or home folder.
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
    if (!qEnvironmentVariableIsEmpty("ZORVANE_OWN_APPLICATION")) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
