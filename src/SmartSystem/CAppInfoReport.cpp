// The system report and the build facts of CAppInfo.

#include "SmartSystem/CAppInfo.h"

#include "Platform/CCrossPlatform.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"

#include <QtCore/QLocale>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <utility>

namespace {

CAppInfo::BuildDateSource& buildDateSource()
{
    static CAppInfo::BuildDateSource source;
    return source;
}

CAppInfo::ApplicationSectionReader& applicationSectionReader()
{
    static CAppInfo::ApplicationSectionReader reader = nullptr;
    return reader;
}

// The class of the information object, known here by its registered name only.
constexpr qint32 kInformationClassId = zv::ClassIdOf("CAllInformation");

CSmartObject* AsInformation(CSmartObject* object)
{
    return object && CIdentificationSystem::IsKindOf(object, kInformationClassId) ? object : nullptr;
}

// The information object found by the first report that could ask for it, by address, so that an
// object that has gone is never used.
qulonglong& informationAddress()
{
    static qulonglong address = 0;
    return address;
}

CSmartObject* FindInformation(CDumbObject* asker)
{
    if (auto* known = AsInformation(::FindLiveObject<CSmartObject>(informationAddress())))
        return known;
    informationAddress() = 0;
    if (!asker)
        return nullptr;
    CSmartObject* found = AsInformation(asker->GetAllInformation());
    if (found)
        informationAddress() = ObjectAddress(found);
    return found;
}

QString Line(const QString& label, const QString& value) { return label + value + QLatin1Char('\n'); }

}  // namespace

void CAppInfo::SetBuildDateSource(BuildDateSource source) { buildDateSource() = std::move(source); }

CAppInfo::ApplicationSectionReader CAppInfo::SetApplicationSectionReader(ApplicationSectionReader reader)
{
    return std::exchange(applicationSectionReader(), reader);
}

QString CAppInfo::GetBuildDate()
{
    if (!buildDateAsked) {
        buildDateAsked = true;
        const BuildDateSource& source = buildDateSource();
        SetArg(kBuildDate, source ? source() : QString::fromLatin1(__DATE__));
    }
    return TextValue(kBuildDate);
}

QString CAppInfo::GetBuildArchitecture() const { return QStringLiteral("64 bit"); }

QString CAppInfo::BuildSystemInformationReport(CDumbObject* asker)
{
    const QDateTime now = CClock::Instance().Now();
    QString report = Line(QStringLiteral("Date:\t"), QLocale::c().toString(now.date(), QStringLiteral("dd/MMM/yyyy")));
    report += Line(QStringLiteral("Time:\t"), QLocale::c().toString(now.time(), QStringLiteral("hh:mm:ss")));

    const ApplicationSectionReader reader = applicationSectionReader();
    if (CSmartObject* information = reader ? FindInformation(asker) : nullptr) {
        if (const std::optional<QString> lines = reader(information))
            return report + *lines;
    }

    const QVariant* build = GetArg(kAppBuildVersion);
    const QVariant* group = GetArg(kUserGroup);
    QString dpiX;
    QString dpiY;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpiX = QString::number(screen->logicalDotsPerInchX(), 'g', 6);
        dpiY = QString::number(screen->logicalDotsPerInchY(), 'g', 6);
    }
    report += Line(QStringLiteral("Program Name:\t"), GetAppName());
    report += Line(QStringLiteral("Program Version:\t"),
                   GetAppVersion() + QLatin1Char('.') + (build ? build->toString() : QStringLiteral("0")));
    report += Line(QStringLiteral("Program Extra Version:\t"), GetAppExtraVersionInfo());
    report += Line(QStringLiteral("Application build date:\t"), GetBuildDate());
    report += Line(QStringLiteral("User document path:\t"), CFileUtils::GetUserDocumentsFolder(false));
    report += Line(QStringLiteral("Settings Path:\t"), GetAppSettingsPath());
    report += Line(QStringLiteral("Shared Settings Path:\t"), GetAppSharedSettingsPath());
    report += Line(QStringLiteral("Common document path:\t"), CFileUtils::GetAllUsersDocumentsPath(false));
    report += Line(QStringLiteral("Common app data path:\t"), CFileUtils::GetCommonAppDataPath(false));
    report += Line(QStringLiteral("Root Volume Name:\t"), CFileUtils::GetSystemDrive());
    report += Line(QStringLiteral("Application Path:\t"), CFileUtils::GetApplicationFolder());
    report += Line(QStringLiteral("Operating System:\t"), CCrossPlatform::GetOperatingSystemDescription());
    report += Line(QStringLiteral("Free Disk Space(MB):\t"), CCrossPlatform::GetFreeDiskSpaceMB());
    report += Line(QStringLiteral("Processor:\t"), CCrossPlatform::GetProcessorDescription());
    report += Line(QStringLiteral("Number of Processors:\t"), QString::number(QThread::idealThreadCount()));
    report += Line(QStringLiteral("Build Architecture:\t"), GetBuildArchitecture());
    report += Line(QStringLiteral("OS (Network) Computer Name:\t"), CCrossPlatform::GetHostName());
    report += Line(QStringLiteral("User Login:\t"), CCrossPlatform::GetUserName());
    report += Line(kComplianceMode + QStringLiteral(":\t"), IsComplianceMode() ? QStringLiteral("1") : QStringLiteral("0"));
    report += Line(kUserGroup + QStringLiteral(":\t"), QString::number(group ? group->toInt() : 0));
    report += Line(QStringLiteral("X DPI:\t"), dpiX);
    report += Line(QStringLiteral("Y DPI:\t"), dpiY);
    return report;
}
