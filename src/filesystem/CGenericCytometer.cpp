#include "filesystem/CGenericCytometer.h"

#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/DictionaryIcon.h"

ZV_REGISTER_CLASS(CGenericCytometer, CFixupCytometer);

CGenericCytometer::CGenericCytometer()
{
    SetUpGeneric();
}

CGenericCytometer::CGenericCytometer(const QString& name, const QString& description)
    : CFixupCytometer(name, description)
{
    SetUpGeneric();
}

CGenericCytometer::~CGenericCytometer() = default;

void CGenericCytometer::SetUpGeneric()
{
    SetIntProperty(kCytometerTypeKey, GenericCytometer, kNotifyWhenKeyNotifies);
}

void CGenericCytometer::FixupKeywords()
{
    CFixupCytometer::FixupKeywords();
    if (!GetKeywords())
        return;
    // The common repairs leave a $PAR in place.
    const int count = ReadInteger(ValueOf(QStringLiteral("$PAR")));
    if (!FixFACStarAmplifiers())
        FillMissingAmplifiers(count);

    if (Has(QStringLiteral("$BYTEORD"))) {
        // 1,2 and 1,2,3 are the little-endian orders of narrower words.
        const QString value = ValueOf(QStringLiteral("$BYTEORD"));
        if (value.left(3) == QLatin1String("1,2") && value.size() != 7)
            GetKeywords()->ChangeKeywordValue(QStringLiteral("$BYTEORD"), QStringLiteral("1,2,3,4"), true);
    } else {
        Repair(QStringLiteral("$BYTEORD"), QStringLiteral("1,2,3,4"));
        RaiseReadWarning(tr("$BYTEORD not found assuming Intel byte order.  "));
    }

    if (Has(QStringLiteral("DGEN_TOTAL")))
        Repair(QStringLiteral("$TOT"), ValueOf(QStringLiteral("DGEN_TOTAL")));
}

bool CGenericCytometer::FixFACStarAmplifiers()
{
    if (!ValueOf(QStringLiteral("$CYT")).contains(QLatin1String("FACSTAR"), Qt::CaseInsensitive))
        return false;
    int number = 1;
    for (; Has(NumberedKeyword("_P", number, "G")); ++number) {
        const bool log = ValueOf(NumberedKeyword("_P", number, "G")) == QLatin1String("LOG");
        Repair(NumberedKeyword("$P", number, "E"), log ? QStringLiteral("4,0") : QStringLiteral("0,0"));
    }
    return number > 1;
}

void CGenericCytometer::FillMissingAmplifiers(int count)
{
    const int last = RepairableCount(count);
    for (int number = 1; number <= last; ++number)
        FillAmplifier(number, false);
}

quint16 CGenericCytometer::GetClassVersion() const
{
    return 0;
}

QPixmap CGenericCytometer::GetClassIcon()
{
    return zv::ClassIcon<CGenericCytometer>([] { return QPixmap::fromImage(DrawDictionaryIcon(QColor(128, 0, 0))); });
}

QString CGenericCytometer::GetSourceFileName()
{
    return QStringLiteral("filesystem\\GenericCytometer");
}
