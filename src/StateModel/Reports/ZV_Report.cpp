#include "StateModel/Reports/ZV_Report.h"

#include "Configuration/CAppInfo.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_Report, CSmartObject);

CZV_Report::CZV_Report()
{
    SetUp();
}

CZV_Report::CZV_Report(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUp();
}

void CZV_Report::SetUp()
{
    static CFirstConstruction described;
    described.Run([] {
        const QString className = QString::fromLatin1(s_className);
        for (const char* command : {"OpenReport", "SaveReport", "PrintReport", "SaveReportPDF"})
            CActionManager::AddActionName(QString::fromLatin1(command), className);
    });
    ClearProperties();
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("zvr"), kSilent);
    const CAppInfo* info = GetAppInfo();
    const QVariant* shortName = info ? info->GetArg(CAppInfo::kAppShortName) : nullptr;
    SetStringProperty(kFileDescriptionKey, (shortName ? shortName->toString() : QString()) + tr(" Report"), kSilent);
    SetIntProperty(kFileFormatKey, 0, kSilent);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

QPixmap CZV_Report::GetClassIcon()
{
    return zv::ClassIcon<CZV_Report>();
}
