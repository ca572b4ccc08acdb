#include "App/CrashReportingSetup.h"

#include "SmartSystem/CAppInfo.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "Platform/CrashReporting.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace zv {

QString CrashReportFolder(const CAppInfo* info)
{
    QString folder = info ? info->GetCrashReportPath() : QString();
    if (folder.isEmpty())
        folder = CFileUtils::GetUserDocumentsFolder(false) + QStringLiteral("CrashReports");
    return CFileUtils::NormalizeFolderPath(folder, true);
}

bool SetupCrashReporting(CAppInfo* info)
{
    const QString folder = CrashReportFolder(info);
    CFileUtils::CreateFolder(folder);
    QMap<QString, QString> build;
    if (info) {
        build.insert(QStringLiteral("AppBuildDate"), info->GetBuildDate());
        build.insert(QStringLiteral("AppBuildVersion"), info->GetAppBuildVersion());
    }
    return CCrashReporting::SetupCrashReporting(folder, build, [](const QString& reason) {
        CPromptService::Warning(CUtils::GetMainWindow(),
                                QCoreApplication::translate("CCrossPlatform", "Could Not Install Crash Reporting"),
                                QCoreApplication::translate("CCrossPlatform", "The crash reporting failed to install:  %1.  ")
                                    .arg(reason));
    });
}

void AddApplicationInfoToCrashReport(CSmartObject* root)
{
    if (!CCrashReporting::IsInstalled() || !root)
        return;
    auto* information = dynamic_cast<CAllInformation*>(root->GetChild(QStringLiteral("All Information")));
    CSmartObject* section = information ? information->FindSection(QStringLiteral("Application")) : nullptr;
    if (!section)
        return;
    QMap<QString, QString> properties;
    for (CDumbObject* child : section->GetChildren()) {
        if (auto* unit = dynamic_cast<CInformationUnit*>(child))
            properties.insert(unit->GetName(), unit->GetPropertyValue(CDumbObject::kValueKey).toString());
    }
    CCrashReporting::AddApplicationProperties(properties);
}

bool KeepCrashScreenshot(QWidget* window)
{
    const QString path = CCrashReporting::ScreenshotFile();
    if (!CCrashReporting::IsInstalled() || path.isEmpty() || !window || !window->isVisible() || window->isMinimized())
        return false;
    // The previous picture stays whole until the new one is complete.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && window->grab().toImage().save(&file, "JPG", 95)
                         && file.commit();
    // A failed write may have left the old picture in place: it is still a true picture.
    CCrashReporting::SetScreenshotKept(written || QFileInfo::exists(path));
    return written;
}

}  // namespace zv
