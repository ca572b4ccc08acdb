#include "filesystem/CCytometerDictionary.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Transforms/CSmartTransform.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/DictionaryIcon.h"
#include "filesystem/FCSVersion.h"

#include <QtGui/QImage>

#include <cmath>

ZV_REGISTER_PROPERTY_KEY(CCytometerDictionary::kCytometerTypeKey, "CytometerType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CCytometerDictionary::kDefaultByteOrderKey, "DefaultByteOrder", PropertyType::Text,
                         QStringLiteral("1,2,3,4"));

ZV_REGISTER_CLASS(CCytometerDictionary, CDumbObject);

namespace {

bool& dictionaryFirstConstruction()
{
    static bool first = true;
    return first;
}

QString FormatReal(double value)
{
    return QString::asprintf("%g", value);
}

// A decimal integer that fits in 32 bits, else 0.
int ParseInt32(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

double ParseReal(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

QString BeforeFirstComma(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    return comma < 0 ? text : text.left(comma);
}

QString AfterFirstComma(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    return comma < 0 ? text : text.mid(comma + 1);
}

// The registered default of the display transform key; 0 when the key is not registered.
int RegisteredPreferredTransform()
{
    const CPropertyRegisterItem* descriptor =
        CPropertyManager::FindPropertyDescriptor(CSmartTransform::kPreferredTransformKey);
    return descriptor ? descriptor->defaultValue.toInt() : 0;
}

}  // namespace

CCytometerDictionary::CCytometerDictionary() : CDumbObject(QString(), QString())
{
    SetUpDictionary();
}

// Dictionaries are found by their names in upper case.
CCytometerDictionary::CCytometerDictionary(const QString& name, const QString& description)
    : CDumbObject(name.toUpper(), description)
{
    SetUpDictionary();
}

CCytometerDictionary::~CCytometerDictionary()
{
    m_dataSet = nullptr;
    m_keywords = nullptr;
}

void CCytometerDictionary::SetUpDictionary()
{
    if (dictionaryFirstConstruction()) {
        // The kind belongs to the class: an archive never changes it.
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kCytometerTypeKey))
            descriptor->systemMark = true;
        dictionaryFirstConstruction() = false;
    }
    m_dataSet = nullptr;
    m_keywords = nullptr;
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetIntProperty(kCytometerTypeKey, StandardCytometer, kNotifyWhenKeyNotifies);
}

void CCytometerDictionary::SetDataSet(CFCSDataSet* dataSet)
{
    m_dataSet = dataSet;
    m_keywords = dataSet ? dataSet->GetTextKeywords() : nullptr;
    FixupKeywords();
}

// --- Keyword access -------------------------------------------------------------------------------

QString CCytometerDictionary::ParameterKeyword(const char* prefix, int index, const char* suffix)
{
    return QLatin1String(prefix) + QString::number(index + 1) + QLatin1String(suffix);
}

QString CCytometerDictionary::Value(const QString& name, const QString& defaultValue) const
{
    return m_keywords ? m_keywords->GetKeywordValue(name, defaultValue) : defaultValue;
}

bool CCytometerDictionary::Has(const QString& name) const
{
    return m_keywords && m_keywords->HasKeyword(name);
}

void CCytometerDictionary::Set(const QString& name, const QString& value)
{
    if (m_keywords)
        m_keywords->SetKeywordValue(name, value, true, true);
}

void CCytometerDictionary::Remove(const QString& name)
{
    if (m_keywords)
        m_keywords->RemoveKeyword(name);
}

int CCytometerDictionary::VersionIndex() const
{
    const CFCSConfig* config = m_dataSet ? m_dataSet->GetConfig() : nullptr;
    return config ? config->GetVersionIndex() : kFcsVersionUnknown;
}

int CCytometerDictionary::LogarithmicTransformCode()
{
    const int preferred = RegisteredPreferredTransform();
    return preferred == 0 ? 2 : preferred;
}

// --- Hooks ----------------------------------------------------------------------------------------

void CCytometerDictionary::FixupKeywords() {}

int CCytometerDictionary::GetKeywordSourceIndex()
{
    return -1;
}

void CCytometerDictionary::MergeKeywordsFrom(CFCSKeywords* /*source*/) {}

void CCytometerDictionary::PrepareKeywordsForWrite() {}

// --- Layout keywords ------------------------------------------------------------------------------

QString CCytometerDictionary::ReadMode()
{
    if (VersionIndex() > kFcsVersion31)
        return ModeList();
    if (!Has(QStringLiteral("$MODE")))
        CErrorCodes::Throw(CErrorCodes::MODEKeywordMissing);
    const QString value = Value(QStringLiteral("$MODE"));
    if (value == QLatin1String("U"))
        return Mode1P();
    if (value == QLatin1String("C"))
        return Mode2P();
    if (value == QLatin1String("L"))
        return ModeList();
    CErrorCodes::Throw(CErrorCodes::IllegalModeValue);
}

void CCytometerDictionary::WriteMode(const QString& mode)
{
    if (VersionIndex() > kFcsVersion31) {
        Remove(QStringLiteral("$MODE"));
        return;
    }
    QString value;
    if (mode == Mode1P())
        value = QStringLiteral("U");
    else if (mode == Mode2P())
        value = QStringLiteral("C");
    else if (mode == ModeList())
        value = QStringLiteral("L");
    Set(QStringLiteral("$MODE"), value);
}

QString CCytometerDictionary::ReadDataType()
{
    if (!Has(QStringLiteral("$DATATYPE")))
        CErrorCodes::Throw(CErrorCodes::DATATYPEKeywordMissing);
    const QString value = Value(QStringLiteral("$DATATYPE"));
    if (value == QLatin1String("F"))
        return TypeFloat();
    if (value == QLatin1String("I"))
        return TypeInt();
    if (value == QLatin1String("D"))
        return TypeDouble();
    CErrorCodes::Throw(CErrorCodes::DATATYPEUnimplementedValue);
}

void CCytometerDictionary::WriteDataType(const QString& type)
{
    QString value;
    if (type == TypeFloat())
        value = QStringLiteral("F");
    else if (type == TypeInt())
        value = QStringLiteral("I");
    else if (type == TypeDouble())
        value = QStringLiteral("D");
    Set(QStringLiteral("$DATATYPE"), value);
}

void CCytometerDictionary::WriteByteOrder()
{
    Set(QStringLiteral("$BYTEORD"), GetStringProperty(kDefaultByteOrderKey));
}

QString CCytometerDictionary::WidenedByteOrder() const
{
    const QString order = Value(QStringLiteral("$BYTEORD"), GetStringProperty(kDefaultByteOrderKey));
    if (order == QLatin1String("1,2"))
        return QStringLiteral("1,2,3,4");
    if (order == QLatin1String("2,1"))
        return QStringLiteral("4,3,2,1");
    return order;
}

namespace {

// The per-width list of a four-byte order; empty for an order that is not known.
QString ByteOrderList(const QString& order)
{
    if (order == QLatin1String("1,2,3,4"))
        return CCytometerDictionary::LittleEndianList();
    if (order == QLatin1String("4,3,2,1"))
        return CCytometerDictionary::BigEndianList();
    if (order == QLatin1String("2,1,4,3"))
        return CCytometerDictionary::WordSwappedList();
    return QString();
}

}  // namespace

QString CCytometerDictionary::ReadByteOrder()
{
    const QString order = WidenedByteOrder();
    SetStringProperty(kDefaultByteOrderKey, order, kNotifyWhenKeyNotifies);
    const QString list = ByteOrderList(order);
    return list.isEmpty() ? LittleEndianList() : list;
}

QString CCytometerDictionary::ReadByteOrderStrict()
{
    const QString list = ByteOrderList(WidenedByteOrder());
    if (list.isEmpty())
        CErrorCodes::Throw(CErrorCodes::UnknownByteOrder);
    return list;
}

int CCytometerDictionary::ReadNumberOfParameters()
{
    if (ReadMode() == Mode2P())
        return 2;
    if (!Has(QStringLiteral("$PAR")))
        CErrorCodes::Throw(CErrorCodes::PARKeywordMissing);
    const int count = ParseInt32(Value(QStringLiteral("$PAR")));
    if (count <= 0)
        CErrorCodes::Throw(CErrorCodes::IllegalNumberOfParameters);
    return count;
}

void CCytometerDictionary::WriteNumberOfParameters(int count)
{
    Set(QStringLiteral("$PAR"), QString::number(count));
}

int CCytometerDictionary::ReadNextData()
{
    const QString value = Value(QStringLiteral("$NEXTDATA"));
    if (value.isEmpty())
        return 0;
    const int offset = ParseInt32(value);
    if (offset < 0)
        CErrorCodes::Throw(CErrorCodes::IllegalNextdataValue);
    return offset;
}

void CCytometerDictionary::WriteNextData(int offset)
{
    Set(QStringLiteral("$NEXTDATA"), QString::number(offset));
}

int CCytometerDictionary::GetTotalEvents() const
{
    const QString value = Value(QStringLiteral("$TOT"), QStringLiteral("0")).trimmed();
    bool ok = false;
    const int total = value.toInt(&ok, 10);
    if (ok)
        return total;
    const double real = value.toDouble(&ok);
    // Values beyond the int range are not event counts this reader can hold.
    if (!ok || !std::isfinite(real) || real >= 2147483648.0 || real <= -2147483649.0)
        return 0;
    return static_cast<int>(real);
}

void CCytometerDictionary::SetTotalEvents(int total)
{
    Set(QStringLiteral("$TOT"), QString::number(total));
}

// --- Parameter keywords ---------------------------------------------------------------------------

QString CCytometerDictionary::ReadShortName(int index)
{
    const QString name = Value(ParameterKeyword("$P", index, "N")).trimmed();
    return name.isEmpty() ? QStringLiteral("Param_%1").arg(index + 1) : name;
}

void CCytometerDictionary::WriteShortName(int index, const QString& name)
{
    Set(ParameterKeyword("$P", index, "N"), name);
}

QString CCytometerDictionary::ReadLongName(int index)
{
    return Value(ParameterKeyword("$P", index, "S"));
}

void CCytometerDictionary::WriteLongName(int index, const QString& name)
{
    Set(ParameterKeyword("$P", index, "S"), name);
}

double CCytometerDictionary::ReadResolution(int index)
{
    const QString value = Value(ParameterKeyword("$P", index, "R"));
    if (value.isEmpty())
        CErrorCodes::Throw(CErrorCodes::ResolutionKeywordMissing);
    bool ok = false;
    if (ReadDataType() == TypeInt()) {
        const uint small = value.toUInt(&ok, 10);
        if (ok)
            return double(small);
        const qulonglong large = value.toULongLong(&ok, 10);
        if (ok)
            return double(large);
        CErrorCodes::Throw(CErrorCodes::IllegalValueOfKeyword);
    }
    const double real = value.toDouble(&ok);
    if (!ok)
        CErrorCodes::Throw(CErrorCodes::IllegalValueOfKeyword);
    return real;
}

void CCytometerDictionary::WriteResolution(int index, double resolution)
{
    // A range is a count of channels: a whole number is written with every digit (six significant
    // digits would turn 4194304 into 4194300, and with it the decode mask of the reread events).
    if (std::isfinite(resolution) && resolution == std::trunc(resolution) && std::abs(resolution) < 9.0e15)
        Set(ParameterKeyword("$P", index, "R"), QString::number(qint64(resolution)));
    else
        Set(ParameterKeyword("$P", index, "R"), FormatReal(resolution));
}

double CCytometerDictionary::ReadPMTVoltage(int index)
{
    return ParseReal(Value(ParameterKeyword("$P", index, "V")));
}

void CCytometerDictionary::WritePMTVoltage(int index, double voltage)
{
    Set(ParameterKeyword("$P", index, "V"), FormatReal(voltage));
}

double CCytometerDictionary::ReadAmpGain(int index)
{
    return ParseReal(Value(ParameterKeyword("$P", index, "G")));
}

void CCytometerDictionary::WriteAmpGain(int index, double gain)
{
    Set(ParameterKeyword("$P", index, "G"), FormatReal(gain));
}

bool CCytometerDictionary::ReadDisplay(int index, int& transform, double& minimum, double& range)
{
    const QString display = Value(ParameterKeyword("$P", index, "D"));
    if (!display.trimmed().isEmpty()) {
        const QStringList parts = display.split(QLatin1Char(','), Qt::KeepEmptyParts);
        bool secondOk = false;
        bool thirdOk = false;
        const double second = parts.size() == 3 ? parts.at(1).toDouble(&secondOk) : 0.0;
        const double third = parts.size() == 3 ? parts.at(2).toDouble(&thirdOk) : 0.0;
        if (parts.at(0).startsWith(QLatin1String("LIN"), Qt::CaseInsensitive)) {
            transform = 0;
            if (secondOk && thirdOk) {
                minimum = second;
                range = third - second;
            } else {
                minimum = 0;
                range = ReadResolution(index);
            }
        } else {
            transform = LogarithmicTransformCode();
            if (secondOk && thirdOk && third > 0) {
                range = second;
                minimum = third;
            } else {
                minimum = 1;
                range = std::log10(ReadResolution(index));
            }
        }
        return true;
    }
    const QString old = ParameterKeyword("P", index, "DISPLAY");
    if (Has(old)) {
        if (Value(old).contains(QLatin1String("lin"), Qt::CaseInsensitive)) {
            transform = 0;
            minimum = 0;
            range = ReadResolution(index);
        } else {
            transform = LogarithmicTransformCode();
            minimum = 1;
            range = std::log10(ReadResolution(index));
        }
        return true;
    }
    minimum = 0;
    range = ReadResolution(index);
    transform = RegisteredPreferredTransform();
    return false;
}

void CCytometerDictionary::WriteDisplay(int index, int transform, double minimum, double range)
{
    const QString value = transform != 0
        ? QStringLiteral("LOGARITHMIC,%1,%2").arg(FormatReal(range), FormatReal(minimum))
        : QStringLiteral("LINEAR,%1,%2").arg(FormatReal(minimum), FormatReal(minimum + range));
    Set(ParameterKeyword("$P", index, "D"), value);
}

double CCytometerDictionary::ReadLogDecades(int index)
{
    const QString value = Value(ParameterKeyword("$P", index, "E"));
    if (value.isEmpty())
        CErrorCodes::Throw(CErrorCodes::PnEKeywordMissing);
    const double decades = ParseReal(BeforeFirstComma(value));
    if (decades < 0)
        CErrorCodes::Throw(CErrorCodes::IllegalLogDecades);
    return decades;
}

void CCytometerDictionary::WriteLogDecades(int index, double decades)
{
    const QString offset = decades != 0 ? QStringLiteral("1.0") : QStringLiteral("0.0");
    Set(ParameterKeyword("$P", index, "E"), FormatReal(decades) + QLatin1Char(',') + offset);
}

int CCytometerDictionary::ReadNumberOfBytes(int index)
{
    const QString value = Value(ParameterKeyword("$P", index, "B"));
    if (value.isEmpty())
        CErrorCodes::Throw(CErrorCodes::PnBKeywordMissing);
    const int bits = ParseInt32(value);
    const QString type = ReadDataType();
    bool accepted = false;
    if (type == TypeInt())
        accepted = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    else if (type == TypeFloat())
        accepted = bits == 32;
    else if (type == TypeDouble())
        accepted = bits == 64;
    if (!accepted)
        CErrorCodes::Throw(CErrorCodes::PnBUnimplementedValue);
    return bits / 8;
}

void CCytometerDictionary::WriteNumberOfBytes(int index, int bytes)
{
    Set(ParameterKeyword("$P", index, "B"), QString::number(qint64(bytes) * 8));
}

double CCytometerDictionary::ReadQuantSlope(int index)
{
    for (const QString& name : {ParameterKeyword("$Q", index, "S"), ParameterKeyword("Q", index, "S")}) {
        if (Has(name))
            return ParseReal(Value(name));
    }
    const QString calibration = ParameterKeyword("$P", index, "CALIBRATION");
    if (Has(calibration))
        return ParseReal(BeforeFirstComma(Value(calibration)));
    return 1.0;
}

void CCytometerDictionary::WriteQuantSlope(int index, double slope)
{
    Set(ParameterKeyword("Q", index, "S"), FormatReal(slope));
}

double CCytometerDictionary::ReadQuantIntercept(int index)
{
    for (const QString& name : {ParameterKeyword("$Q", index, "I"), ParameterKeyword("Q", index, "I")}) {
        if (Has(name))
            return ParseReal(Value(name));
    }
    return 0.0;
}

void CCytometerDictionary::WriteQuantIntercept(int index, double intercept)
{
    Set(ParameterKeyword("Q", index, "I"), FormatReal(intercept));
}

QString CCytometerDictionary::ReadQuantUnit(int index)
{
    for (const QString& name : {ParameterKeyword("$Q", index, "U"), ParameterKeyword("Q", index, "U")}) {
        if (Has(name))
            return Value(name);
    }
    const QString calibration = ParameterKeyword("$P", index, "CALIBRATION");
    if (Has(calibration))
        return AfterFirstComma(Value(calibration));
    return QStringLiteral("Molecules");
}

void CCytometerDictionary::WriteQuantUnit(int index, const QString& unit)
{
    Set(ParameterKeyword("Q", index, "U"), unit);
}

bool CCytometerDictionary::ReadContainsClusterIDs(int index)
{
    return Value(ParameterKeyword("P", index, "ClusterIDs"), QStringLiteral("No"))
        .contains(QLatin1String("Yes"), Qt::CaseInsensitive);
}

void CCytometerDictionary::WriteContainsClusterIDs(int index, bool contains)
{
    Set(ParameterKeyword("P", index, "ClusterIDs"), contains ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// --- Object overrides -----------------------------------------------------------------------------

quint16 CCytometerDictionary::GetClassVersion() const
{
    return 0;
}

QPixmap CCytometerDictionary::GetClassIcon()
{
    return zv::ClassIcon<CCytometerDictionary>([] { return QPixmap::fromImage(DrawDictionaryIcon(QColor(0, 0, 128))); });
}

QString CCytometerDictionary::GetSourceFileName()
{
    return QStringLiteral("filesystem\\CytometerDictionary");
}
