#include "filesystem/CXLCytometer.h"

#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/DictionaryIcon.h"

ZV_REGISTER_CLASS(CXLCytometer, CFixupCytometer);

CXLCytometer::CXLCytometer()
{
    SetUpXL();
}

CXLCytometer::CXLCytometer(const QString& name, const QString& description) : CFixupCytometer(name, description)
{
    SetUpXL();
}

CXLCytometer::~CXLCytometer() = default;

void CXLCytometer::SetUpXL()
{
    SetIntProperty(kCytometerTypeKey, XLCytometer, kNotifyWhenKeyNotifies);
}

void CXLCytometer::FixupKeywords()
{
    CFixupCytometer::FixupKeywords();
    if (!GetKeywords())
        return;

    const QString order = ValueOf(QStringLiteral("$BYTEORD"));
    if (order.trimmed().isEmpty() || order == QLatin1String("1,2") || order == QLatin1String("12"))
        Repair(QStringLiteral("$BYTEORD"), QStringLiteral("1,2,3,4"));

    const int count = RepairableCount(ReadInteger(ValueOf(QStringLiteral("$PAR"))));
    for (int number = 1; number <= count; ++number)
        FillAmplifier(number, true);
    for (int number = 1; number <= count; ++number) {
        const QString range = NumberedKeyword("$P", number, "R");
        if (ReadInteger(ValueOf(range)) <= 0)
            Repair(range, QStringLiteral("32"));
    }
    CompleteGains("GAIN");
}

quint16 CXLCytometer::GetClassVersion() const
{
    return 0;
}

QPixmap CXLCytometer::GetClassIcon()
{
    return zv::ClassIcon<CXLCytometer>([] { return QPixmap::fromImage(DrawDictionaryIcon(QColor(0, 128, 128))); });
}

QString CXLCytometer::GetSourceFileName()
{
    return QStringLiteral("filesystem\\XLCytometer");
}
