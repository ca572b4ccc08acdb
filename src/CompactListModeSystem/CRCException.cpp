#include "CompactListModeSystem/CRCException.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CRCException, CDumbObject);

CRCException::CRCException() = default;

CRCException::CRCException(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
}

QString CRCException::GetErrorText(qint32 code)
{
    switch (code) {
    case kNoError: return QStringLiteral("No Error");
    case kMemoryAllocation: return QStringLiteral("Memory Allocation Error");
    case kRowExceeded: return QStringLiteral("Row Exceeded");
    case kGroupExceeded: return QStringLiteral("Group Exceeded");
    case kColumnExceeded: return QStringLiteral("Column Exceeded");
    case kDataInUse: return QStringLiteral("Data is being used");
    case kNoData: return QStringLiteral("No data present");
    case kTypeMismatch: return QStringLiteral("Type mismatch");
    case kCannotRename: return QStringLiteral("Cannot rename column");
    case kNotFound: return QStringLiteral("Not Found");
    default: return QStringLiteral("Unknown Error");
    }
}

QPixmap CRCException::GetClassIcon()
{
    return zv::ClassIcon<CRCException>();
}

QString CRCException::GetSourceFileName()
{
    return QStringLiteral("RCException");
}
