#include "filesystem/CFACSCANCytometer.h"

#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/DictionaryIcon.h"

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CFACSCANCytometer, CFixupCytometer);

namespace {

bool SystemContains(const QString& system, const char* part)
{
    return system.contains(QLatin1String(part), Qt::CaseInsensitive);
}

// "4,0" (logarithmic, 4 decades) when the gain keyword says LOG, else "0,0" (linear).
QString AmplifierOf(const std::optional<QString>& gain, Qt::CaseSensitivity sensitivity)
{
    const bool log = gain && gain->compare(QLatin1String("LOG"), sensitivity) == 0;
    return log ? QStringLiteral("4,0") : QStringLiteral("0,0");
}

// 2 to the power of the bit count, in decimal.  Counts below 1 give 1; counts above 64 give
// 2^64, as no stored value is wider than that.
QString RangeOfBits(int bits)
{
    return QString::number(std::ldexp(1.0, std::clamp(bits, 0, 64)), 'f', 0);
}

}  // namespace

CFACSCANCytometer::CFACSCANCytometer()
{
    SetUpFACSCAN();
}

CFACSCANCytometer::CFACSCANCytometer(const QString& name, const QString& description)
    : CFixupCytometer(name, description)
{
    SetUpFACSCAN();
}

CFACSCANCytometer::~CFACSCANCytometer() = default;

void CFACSCANCytometer::SetUpFACSCAN()
{
    SetIntProperty(kCytometerTypeKey, FACSCanCytometer, kNotifyWhenKeyNotifies);
}

// --- Repairs --------------------------------------------------------------------------------------

void CFACSCANCytometer::FixupKeywords()
{
    CFixupCytometer::FixupKeywords();
    if (!GetKeywords())
        return;
    // The systems are told apart by $SYS; the first repair that serves the data set is the only one.
    if (!FixupConsort30Keywords() && !FixupLysysKeywords() && !FixupPascal3Keywords())
        FixupFacscanKeywords();
    CompleteGains("AMP");
}

std::optional<QString> CFACSCANCytometer::GainKeywordNamedBy(const QString& name, bool needsValue) const
{
    if (!Has(name))
        return std::nullopt;
    const QString named = ValueOf(name);
    const QString gain = named + QLatin1String(" GAIN");
    if ((needsValue && named.isEmpty()) || !Has(gain))
        return std::nullopt;
    return ValueOf(gain);
}

bool CFACSCANCytometer::FixupConsort30Keywords()
{
    if (!SystemContains(ValueOf(QStringLiteral("$SYS")), "CONSORT 30"))
        return false;
    // $GnN names the detector of parameter n, and "<detector> GAIN" says LOG or LIN.
    int amplified = 0;
    for (int number = 1;; ++number) {
        const std::optional<QString> gain = GainKeywordNamedBy(NumberedKeyword("$G", number, "N"), false);
        if (!gain)
            break;
        Repair(NumberedKeyword("$P", number, "E"), AmplifierOf(gain, Qt::CaseSensitive));
        amplified = number;
    }
    FillRanges(amplified);
    return true;
}

bool CFACSCANCytometer::FixupLysysKeywords()
{
    if (!SystemContains(ValueOf(QStringLiteral("$SYS")), "LYSYS"))
        return false;
    for (int number = 1;; ++number) {
        const QString decades = NumberedKeyword("$P", number, "M");
        if (!Has(decades))
            break;
        Repair(NumberedKeyword("$P", number, "E"), ValueOf(decades) + QLatin1String(",0"));
    }
    return true;
}

bool CFACSCANCytometer::FixupPascal3Keywords()
{
    if (!SystemContains(ValueOf(QStringLiteral("$SYS")), "Pascal Version 3."))
        return false;
    if (Has(QStringLiteral("$PAR")))
        FillAmplifiers(ReadInteger(ValueOf(QStringLiteral("$PAR"))), false);
    return true;
}

bool CFACSCANCytometer::FixupFacscanKeywords()
{
    if (!Has(QStringLiteral("$PAR")))
        return true;
    const int count = ReadInteger(ValueOf(QStringLiteral("$PAR")));
    FillAmplifiers(count, true);
    FillRanges(count);
    return true;
}

void CFACSCANCytometer::FillAmplifiers(int count, bool nextGroupGain)
{
    // A damaged $PAR beyond the keywords the list holds makes no keywords.
    const int last = RepairableCount(count);
    for (int number = 1; number <= last; ++number) {
        const QString amplifier = NumberedKeyword("$P", number, "E");
        if (Has(amplifier))
            return;
        const QString decades = NumberedKeyword("$P", number, "M");
        if (Has(decades)) {
            Repair(amplifier, ValueOf(decades) + QLatin1String(",0"));
            continue;
        }
        std::optional<QString> gain = GainKeywordNamedBy(NumberedKeyword("$P", number, "N"), true);
        // The group keywords of these systems are numbered one ahead of the parameters.
        if (!gain && nextGroupGain)
            gain = GainKeywordNamedBy(NumberedKeyword("$G", number + 1, "N"), false);
        Repair(amplifier, AmplifierOf(gain, Qt::CaseInsensitive));
    }
}

void CFACSCANCytometer::FillRanges(int count)
{
    // Stops at the first parameter without a bit count, so a damaged count costs nothing.
    for (int number = 1; number <= std::max(count, 1); ++number) {
        const QString range = NumberedKeyword("$P", number, "R");
        if (Has(range))
            continue;
        const QString bits = ValueOf(NumberedKeyword("$P", number, "B"));
        if (bits.isEmpty())
            return;
        Repair(range, RangeOfBits(ReadInteger(bits)));
    }
}

// --- Byte order -----------------------------------------------------------------------------------

void CFACSCANCytometer::WriteByteOrder()
{
    Set(QStringLiteral("$BYTEORD"), QStringLiteral("4,3,2,1"));
}

QString CFACSCANCytometer::ReadByteOrder()
{
    // These systems write most significant byte first when they leave the order out.
    if (!Has(QStringLiteral("$BYTEORD")))
        return BigEndianList();
    const QString order = WidenedByteOrder();
    if (order == QLatin1String("4,3,2,1"))
        return BigEndianList();
    if (order == QLatin1String("2,1,4,3"))
        return WordSwappedList();
    return LittleEndianList();
}

// --- Object overrides -----------------------------------------------------------------------------

quint16 CFACSCANCytometer::GetClassVersion() const
{
    return 0;
}

QPixmap CFACSCANCytometer::GetClassIcon()
{
    return zv::ClassIcon<CFACSCANCytometer>([] { return QPixmap::fromImage(DrawDictionaryIcon(QColor(0, 0, 128))); });
}

QString CFACSCANCytometer::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FACSCANCytometer");
}
