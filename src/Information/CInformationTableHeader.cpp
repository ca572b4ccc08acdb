#include "Information/CInformationTableHeader.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_PROPERTY_KEY(CInformationTableHeader::kColumnWidthKey, "ColumnWidth", PropertyType::Real, 1.0);

ZV_REGISTER_CLASS(CInformationTableHeader, CSmartObject);

CInformationTableHeader::CInformationTableHeader()
{
    SetUpHeader();
}

CInformationTableHeader::CInformationTableHeader(const QString& name) : CSmartObject(name, QString())
{
    SetUpHeader();
}

void CInformationTableHeader::SetUpHeader()
{
    ClearProperties();
}

quint16 CInformationTableHeader::GetClassVersion() const
{
    return 0;
}

QPixmap CInformationTableHeader::GetClassIcon()
{
    return zv::ClassIcon<CInformationTableHeader>();
}

QString CInformationTableHeader::GetSourceFileName()
{
    return QStringLiteral("InformationTableHeader");
}
