#include "Platform/CLinuxSpecialFolders.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

QString CLinuxSpecialFolders::ApplicationFilePath() const
{
    // Without an application object Qt cannot tell and warns; the caller treats empty as unknown.
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::applicationFilePath();
}

QString CLinuxSpecialFolders::UserDocuments() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString CLinuxSpecialFolders::UserData() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString CLinuxSpecialFolders::UserProgramData() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString CLinuxSpecialFolders::Desktop() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString CLinuxSpecialFolders::SharedData() const
{
    const QString chosen = qEnvironmentVariable(kSharedDataVariable);
    if (!chosen.isEmpty())
        return QFileInfo(chosen).absoluteFilePath();

    // The system-wide data folders are the standard data locations after the user's own one.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& folder : all) {
        if (folder != own)
            return folder;
    }
    return {};
}
