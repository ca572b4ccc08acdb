#include "filesystem/CFixupCytometer.h"

#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CUtils.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/DictionaryIcon.h"
#include "filesystem/FCSVersion.h"

#include <cmath>

ZV_REGISTER_CLASS(CFixupCytometer, CCytometerDictionary);

CFixupCytometer::CFixupCytometer()
{
    SetUpFixup();
}

CFixupCytometer::CFixupCytometer(const QString& name, const QString& description)
    : CCytometerDictionary(name, description)
{
    SetUpFixup();
}

CFixupCytometer::~CFixupCytometer() = default;

void CFixupCytometer::SetUpFixup()
{
    SetIntProperty(kCytometerTypeKey, FixupCytometer, kNotifyWhenKeyNotifies);
}

// --- Keyword helpers ------------------------------------------------------------------------------

QString CFixupCytometer::NumberedKeyword(const char* prefix, int number, const char* suffix)
{
    return QLatin1String(prefix) + QString::number(number) + QLatin1String(suffix);
}

int CFixupCytometer::ReadInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

int CFixupCytometer::RepairableCount(int count) const
{
    return GetKeywords() && count <= GetKeywords()->GetKeywordCount() ? count : 0;
}

QString CFixupCytometer::ValueOf(const QString& name) const
{
    return GetKeywords() ? GetKeywords()->GetKeywordValue(name) : QString();
}

void CFixupCytometer::Repair(const QString& name, const QString& value)
{
    if (GetKeywords())
        GetKeywords()->SetKeywordValue(name, value, false, true);
}

void CFixupCytometer::RaiseReadWarning(const QString& message)
{
    if (CFCSDataSet* dataSet = GetDataSet())
        dataSet->SetReadWarning(message);
}

void CFixupCytometer::FillAmplifier(int number, bool blankIsMissing)
{
    const QString amplifier = NumberedKeyword("$P", number, "E");
    if (Has(amplifier) && !(blankIsMissing && ValueOf(amplifier).trimmed().isEmpty()))
        return;
    const QString shortName = NumberedKeyword("$P", number, "N");
    if (Has(shortName)) {
        const bool log = ValueOf(shortName).contains(QLatin1String("LOG"), Qt::CaseInsensitive);
        Repair(amplifier, log ? QStringLiteral("4,0") : QStringLiteral("0,0"));
        return;
    }
    Repair(shortName, QStringLiteral("Parameter%1").arg(number));
    Repair(amplifier, QStringLiteral("0,0"));
}

void CFixupCytometer::CompleteGains(const char* statedSuffix)
{
    const int count = RepairableCount(ReadInteger(ValueOf(QStringLiteral("$PAR"))));
    for (int number = 1; number <= count; ++number) {
        const QString gain = NumberedKeyword("$P", number, "G");
        if (Has(gain))
            continue;
        const QString stated = ValueOf(NumberedKeyword("P", number, statedSuffix)).trimmed();
        bool ok = false;
        const double value = CUtils::StringToDoubleC(stated, &ok);
        Repair(gain, ok && std::isfinite(value) ? stated : QStringLiteral("1.0"));
    }
}

// --- Repairs --------------------------------------------------------------------------------------

void CFixupCytometer::FixupKeywords()
{
    if (!GetKeywords())
        return;

    // Data type: integer unless the data set says otherwise.
    QString dataType = ValueOf(QStringLiteral("$DATATYPE"));
    if (!Has(QStringLiteral("$DATATYPE"))) {
        Repair(QStringLiteral("$DATATYPE"), QStringLiteral("I"));
        dataType = QStringLiteral("I");
        RaiseReadWarning(tr("$DATATYPE not found assuming int data type.  "));
    }

    // Widths of float and double parameters, and a missing parameter count.
    if (Has(QStringLiteral("$PAR"))) {
        const bool isFloat = dataType.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
        const bool isDouble = dataType.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
        if (isFloat || isDouble) {
            const int count = RepairableCount(ReadInteger(ValueOf(QStringLiteral("$PAR"))));
            for (int number = 1; number <= count; ++number) {
                const QString width = NumberedKeyword("$P", number, "B");
                if (!Has(width))
                    Repair(width, isFloat ? QStringLiteral("32") : QStringLiteral("64"));
            }
        }
    } else {
        int count = 0;
        while (Has(NumberedKeyword("$P", count + 1, "B")))
            ++count;
        Repair(QStringLiteral("$PAR"), QString::number(count));
    }

    // Event count of list-mode data: no more events than the DATA section holds.
    const bool listMode = VersionIndex() > kFcsVersion31 || ValueOf(QStringLiteral("$MODE")) == QLatin1String("L");
    if (!listMode)
        return;
    const CFCSConfig* config = GetDataSet() ? GetDataSet()->GetConfig() : nullptr;
    const qint64 dataLength = config ? config->GetSection(CFCSConfig::DATA)->GetLength() : 0;
    const int parameters = ReadNumberOfParameters();
    const QString type = ReadDataType();
    qint64 bytesPerEvent = 0;
    if (type == TypeInt()) {
        for (int index = 0; index < parameters; ++index)
            bytesPerEvent += ReadNumberOfBytes(index);
    } else {
        bytesPerEvent = qint64(parameters) * (type == TypeFloat() ? 4 : 8);
    }
    const qint64 events = bytesPerEvent < 1 ? 0 : dataLength / bytesPerEvent;
    if (Has(QStringLiteral("$TOT"))) {
        bool ok = false;
        qint64 stated = ValueOf(QStringLiteral("$TOT")).trimmed().toLongLong(&ok, 10);
        if (!ok)
            stated = 0;
        if (stated > events) {
            RaiseReadWarning(tr("Data segment smaller than expected, $TOT reduced by %1 events").arg(stated - events));
            // The keyword keeps its flags, and a list of plain values stays one.
            GetKeywords()->ChangeKeywordValue(QStringLiteral("$TOT"), QString::number(events));
        }
    } else {
        Repair(QStringLiteral("$TOT"), QString::number(events));
    }
}

// --- Object overrides -----------------------------------------------------------------------------

quint16 CFixupCytometer::GetClassVersion() const
{
    return 0;
}

QPixmap CFixupCytometer::GetClassIcon()
{
    return zv::ClassIcon<CFixupCytometer>([] { return QPixmap::fromImage(DrawDictionaryIcon(QColor(0, 128, 0))); });
}

QString CFixupCytometer::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FixupCytometer");
}
