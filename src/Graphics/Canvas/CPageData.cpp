#include "Graphics/Canvas/CPageData.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CPageData, CSmartObject);

QString CPageData::ObjectGroupName()
{
    return QStringLiteral("Page Export Drag Objects");
}

CPageData::CPageData() = default;

CPageData::CPageData(const QString& name, const QString& description) : CSmartObject(name, description) {}

CDumbObject* CPageData::GetPage() const
{
    return GetChildAt(0);
}

CSmartObject* CPageData::GetObjectGroup() const
{
    return AsTree(GetChildAt(1));
}

quint16 CPageData::GetClassVersion() const
{
    return 0;
}

QPixmap CPageData::GetClassIcon()
{
    return zv::ClassIcon<CPageData>();
}

QString CPageData::GetSourceFileName()
{
    return QStringLiteral("Graphics/");
}
