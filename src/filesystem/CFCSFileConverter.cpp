#include "filesystem/CFCSFileConverter.h"

#include "ErrorHandling/CAllErrors.h"
#include "ErrorHandling/CErrorCodes.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCS1PData.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/CFCSSaveFile.h"
#include "filesystem/FCSVersion.h"
#include "filesystem/FcsDataSetAccess.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The characters of a number run of a data line.
bool IsNumberCharacter(char c)
{
    return IsDigit(c) || c == '.' || c == '-' || c == '|';
}

// White space as regular expressions know it (\s).
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The line without one trailing line feed, then one carriage return, then one delimiter.
QByteArrayView Stripped(const QByteArray& line, char delimiter)
{
    QByteArrayView view(line);
    if (view.endsWith('\n'))
        view.chop(1);
    if (view.endsWith('\r'))
        view.chop(1);
    if (view.endsWith(delimiter))
        view.chop(1);
    return view;
}

// The fields of a stripped line, split at every delimiter; an empty line is one empty field.
void Split(QByteArrayView line, char delimiter, std::vector<QByteArrayView>& fields)
{
    fields.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == delimiter) {
            fields.push_back(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    fields.push_back(line.sliced(start));
}

// A field as a 32-bit float; 0 for a field that is no number.
float FieldValue(QByteArrayView field)
{
    const char* first = field.data();
    const char* last = first + field.size();
    while (first < last && IsSpace(*first))
        ++first;
    while (last > first && IsSpace(last[-1]))
        --last;
    float value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last && first != last)
        return value;
    // The forms the fast parser leaves out (a leading '+', values beyond the float range).
    bool ok = false;
    const float slow = field.toByteArray().toFloat(&ok);
    return ok ? slow : 0.0f;
}

QString WithoutAll(QString text, const QString& part)
{
    if (!part.isEmpty())
        text.remove(part, Qt::CaseInsensitive);
    return text;
}

}  // namespace

CFCSFileConverter::CFCSFileConverter(CFCSFileManager* manager) : m_manager(manager) {}

CFCSFileConverter::~CFCSFileConverter() = default;

// --- Channel counts -------------------------------------------------------------------------------

bool CFCSFileConverter::ReadHistogram(const QString& path, int linesToSkip, bool skipFirstNumber)
{
    if (m_manager)
        m_manager->CloseFile();
    m_mode = NothingRead;
    m_counts.clear();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char block[kReadBlockSize];
    for (int line = 0; line < linesToSkip; ++line) {
        // A longer line is consumed in pieces, each counting as a line.
        if (file.readLine(block, kReadBlockSize) <= 0)
            return false;
    }

    bool skip = skipFirstNumber;
    bool pending = false;
    quint64 number = 0;
    const auto endNumber = [&] {
        if (!pending)
            return;
        pending = false;
        if (skip) {
            skip = false;
            return;
        }
        // A count beyond 32 bits cannot be stored; it counts as 0.
        m_counts.push_back(number <= std::numeric_limits<quint32>::max() ? quint32(number) : 0);
    };
    for (;;) {
        const qint64 read = file.read(block, kReadBlockSize);
        if (read <= 0)
            break;
        for (qint64 i = 0; i < read; ++i) {
            const uchar byte = uchar(block[i]);
            if (IsDigit(char(byte))) {
                if (!pending) {
                    pending = true;
                    number = 0;
                }
                // Saturates beyond 32 bits: such a number is stored as 0 all the same.
                if (number <= std::numeric_limits<quint32>::max())
                    number = number * 10 + (byte - '0');
                continue;
            }
            endNumber();
            if (skipFirstNumber && (byte == '\n' || byte == '\r'))
                skip = true;
            else if (!((byte >= 9 && byte <= 13) || (byte >= 21 && byte <= 126)))
                return false;
        }
    }
    endNumber();
    if (m_counts.empty())
        return false;
    m_mode = ChannelCounts;
    return true;
}

// --- Delimited tables -----------------------------------------------------------------------------

bool CFCSFileConverter::IsAcceptableLine(const QByteArray& line)
{
    for (const char c : line) {
        const uchar byte = uchar(c);
        if (!(byte == '\t' || byte == '\n' || byte == '\r' || (byte >= 0x20 && byte <= 0x7E)))
            return false;
    }
    return true;
}

bool CFCSFileConverter::IsDataLine(const char* line, qsizetype length, char delimiter)
{
    if (length < 1 || !IsNumberCharacter(line[0]))
        return false;
    qsizetype i = 1;
    // Number characters, each delimiter right after one.
    while (i < length && (IsNumberCharacter(line[i]) || (line[i] == delimiter && IsNumberCharacter(line[i - 1]))))
        ++i;
    while (i < length && IsSpace(line[i]))
        ++i;
    return i == length;
}

bool CFCSFileConverter::Convert(const QString& path, qint32 defaultRange)
{
    m_mode = NothingRead;
    if (m_manager)
        m_manager->CloseFile();
    m_keywordPairs.clear();
    m_columnNames.clear();
    m_ranges.clear();
    m_eventCount = 0;
    m_parameterCount = 0;

    CFCSDataSet* dataSet = GetFCSDataSetByIndex(m_manager, 0);
    dataSet->CreateChildren();
    const QString separator = dataSet->GetTextKeywords()->GetStringProperty(CFCSKeywords::kKeywordSeparatorKey);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    // The delimiter: tab when the first line holding a tab or a comma holds a tab.
    QByteArray line;
    char delimiter = 0;
    for (;;) {
        line = file.readLine();
        if (line.isEmpty() || !IsAcceptableLine(line))
            return false;
        if (line.contains('\t')) {
            delimiter = '\t';
            break;
        }
        if (line.contains(',')) {
            delimiter = ',';
            break;
        }
    }

    // Header lines: keyword pairs and column names.
    std::vector<QByteArrayView> fields;
    while (!line.isEmpty() && !IsDataLine(line.constData(), line.size(), delimiter)) {
        Split(Stripped(line, delimiter), delimiter, fields);
        if (fields.size() == 2) {
            const QString name =
                WithoutAll(WithoutAll(QString::fromLatin1(fields[0]), separator), QStringLiteral("/"));
            const QString value = WithoutAll(QString::fromLatin1(fields[1]), separator);
            if (!name.isEmpty() && !value.isEmpty())
                m_keywordPairs.insert(name, value);
        } else if (fields.size() > 2) {
            for (size_t i = 0; i < fields.size(); ++i) {
                const QString name = WithoutAll(QString::fromLatin1(fields[i]).remove(QLatin1Char('"')), separator);
                if (qsizetype(i) < m_columnNames.size())
                    m_columnNames[qsizetype(i)] = name;
                else
                    m_columnNames.append(name);
            }
        }
        line = file.readLine();
        if (!IsAcceptableLine(line))
            return false;
    }

    // The first data line gives the number of parameters.
    QByteArrayView stripped = Stripped(line, delimiter);
    Split(stripped, delimiter, fields);
    m_parameterCount = qint32(std::min<size_t>(fields.size(), std::numeric_limits<qint32>::max()));
    m_ranges = QList<qint32>(m_parameterCount, defaultRange);
    QList<bool> asking(m_parameterCount, true);

    CAllFCSParameters* parameters = dataSet->GetParameters();
    parameters->SetIntProperty(CAllFCSParameters::kDataModeKey, CAllFCSParameters::kModeList,
                               CPropertyManager::kNotifyWhenKeyNotifies);
    const qint64 rowsForWidth = std::max<qint64>(1, kMaxBufferValues / std::max(m_parameterCount, 1));
    const qint32 blockSize = qint32(std::clamp<qint64>(dataSet->GetIntProperty(CFCSDataSet::kEventsPerBufferKey), 1,
                                                       rowsForWidth));
    CFloatBuffer buffer(blockSize, m_parameterCount);
    for (qint32 j = 0; j < m_parameterCount; ++j) {
        CFCSParameter parameter;
        parameter.SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, CPropertyManager::kSilent);
        parameters->AddParameterCopy(&parameter);
    }
    auto* data = dynamic_cast<CFCSListData*>(dataSet->GetData());
    if (!data || !data->BeginFloatWrite(&buffer))
        CErrorCodes::Throw(CErrorCodes::CannotBeCreated);

    QWidget* window = CUtils::GetMainWindow();
    qint32 row = 0;
    while (!stripped.isEmpty()) {
        const qsizetype count = qsizetype(fields.size());
        // A line of another shape ends the data: a trailer of another field count, and a line of
        // fewer fields than parameters, which has no value for every column.
        if ((!IsDataLine(stripped.data(), stripped.size(), delimiter) && count != m_parameterCount) ||
            count < m_parameterCount)
            break;
        float* values = buffer.GetRow(row);
        for (qint32 j = 0; j < m_parameterCount; ++j) {
            const float value = FieldValue(fields[size_t(j)]);
            if (value > float(m_ranges[j]) && asking[j]) {
                if (defaultRange >= 1) {
                    const QString text =
                        tr("Parameter %1 has a value of %2 which is greater than the current range of %3.  "
                           "Would you like to specify a greater range?  ")
                            .arg(j + 1)
                            .arg(QString::number(double(value), 'g', 6))
                            .arg(m_ranges[j]);
                    const std::optional<int> answer = CPromptService::AskInteger(
                        window, tr("Parameter Range"), text, m_ranges[j], 0, std::numeric_limits<qint32>::max(), 1);
                    if (!answer)
                        asking[j] = false;
                    else if (*answer > m_ranges[j])
                        m_ranges[j] = *answer;
                } else if (value < 2147483648.0f) {
                    // The smallest power of two not below the value's integer part.
                    const quint32 power = CUtils::NextPowerOfTwo(quint32(value));
                    m_ranges[j] = power == 0 || power > quint32(std::numeric_limits<qint32>::max())
                                      ? std::numeric_limits<qint32>::max()
                                      : qint32(power);
                } else {
                    m_ranges[j] = std::numeric_limits<qint32>::max();
                }
            }
            values[j] = value;
        }
        ++m_eventCount;
        ++row;

        line = file.readLine();
        if (!IsAcceptableLine(line))
            return false;
        stripped = Stripped(line, delimiter);
        Split(stripped, delimiter, fields);
        if (row == blockSize) {
            buffer.SetUsedEvents(blockSize);
            data->WriteFloatBlock(&buffer, nullptr);
            row = 0;
        }
    }
    buffer.SetUsedEvents(row);
    data->WriteFloatBlock(&buffer, nullptr);
    file.close();
    m_mode = ListMode;
    return true;
}

// --- Building the data set ------------------------------------------------------------------------

void CFCSFileConverter::SetHistogramKeywords(CFCSDataSet* dataSet)
{
    CFCSConfig* config = dataSet->GetConfig();
    if (config->GetVersionIndex() > kFcsVersion31)
        config->SetStringProperty(CFCSConfig::kFCSVersionKey, QStringLiteral("FCS3.1"),
                                  CPropertyManager::kNotifyWhenKeyNotifies);
    // Counts beyond 16 bits are kept whole in 32-bit channels.
    const bool wide = std::any_of(m_counts.begin(), m_counts.end(), [](quint32 c) { return c > 65535; });
    const qint64 channels = qint64(m_counts.size());
    CFCSKeywords* text = dataSet->GetTextKeywords();
    const auto set = [text](const char* name, const QString& value) { text->SetKeyword(QLatin1String(name), value, true, true); };
    set("$DATATYPE", QStringLiteral("I"));
    set("$MODE", QStringLiteral("U"));
    set("$CYT", QStringLiteral("BranvikASCIIToFCS"));
    set("$PAR", QStringLiteral("1"));
    set("$P1B", wide ? QStringLiteral("32") : QStringLiteral("16"));
    set("$P1E", QStringLiteral("0,0.0"));
    set("$P1R", QString::number(channels));
    set("$P1N", QStringLiteral("Param1"));
    set("$P1S", QStringLiteral("Param1"));
    config->GetSection(CFCSConfig::DATA)->SetOffsets(0, (wide ? 4 : 2) * channels - 1);
}

void CFCSFileConverter::SetListModeKeywords(CFCSDataSet* dataSet, const QString& target)
{
    CFCSKeywords* text = dataSet->GetTextKeywords();
    const auto set = [text](const QString& name, const QString& value) { text->SetKeyword(name, value, true, true); };
    // A header pair may replace a common keyword, never those that describe the events.
    for (auto pair = m_keywordPairs.constBegin(); pair != m_keywordPairs.constEnd(); ++pair)
        set(pair.key(), pair.value());
    set(QStringLiteral("$DATATYPE"), QStringLiteral("F"));
    set(QStringLiteral("$MODE"), QStringLiteral("L"));
    set(QStringLiteral("$CYT"), QStringLiteral("BranvikTextToFCS"));
    set(QStringLiteral("$TOT"), QString::number(m_eventCount));
    set(QStringLiteral("$PAR"), QString::number(m_parameterCount));
    for (qint32 n = 1; n <= m_parameterCount; ++n) {
        const QString p = QStringLiteral("$P%1").arg(n);
        set(p + QLatin1Char('B'), QStringLiteral("32"));
        set(p + QLatin1Char('E'), QStringLiteral("0,0.0"));
        if (!text->FindKeyword(p + QLatin1Char('R')))
            set(p + QLatin1Char('R'), QString::number(m_ranges.value(n - 1)));
        if (!text->FindKeyword(p + QLatin1Char('S')))
            set(p + QLatin1Char('S'),
                n <= m_columnNames.size() ? m_columnNames.at(n - 1) : QStringLiteral("Param%1").arg(n));
        if (!text->FindKeyword(p + QLatin1Char('N')))
            set(p + QLatin1Char('N'), QStringLiteral("Param%1").arg(n));
    }
    const qint64 bytes = qint64(dataSet->GetParameters()->GetNumBytesForAllParameters()) * m_eventCount;
    dataSet->GetConfig()->GetSection(CFCSConfig::DATA)->SetOffsets(0, bytes - 1);

    CDictionaryKeywords* recognition = m_manager->GetDictionaryKeywords();
    CCytometerDictionary* dictionary = recognition ? recognition->IdentifyCytometer(QString(), QString(), dataSet) : nullptr;
    try {
        dataSet->ReadParameters(dictionary);
    } catch (int code) {
        if (CAllErrors* errors = m_manager->GetAllErrors())
            errors->ShowError(code, QFileInfo(target).fileName());
    }
}

bool CFCSFileConverter::BuildDataSet(const QString& target)
{
    if (!m_manager)
        return false;
    CFCSDataSet* dataSet = GetFCSDataSetByIndex(m_manager, 0);
    dataSet->CreateChildren();
    CFCSKeywords* text = dataSet->GetTextKeywords();
    for (const char* name : {"$BEGINANALYSIS", "$ENDANALYSIS", "$BEGINSTEXT", "$ENDSTEXT", "$NEXTDATA"})
        text->SetKeyword(QLatin1String(name), QStringLiteral("0"), true, true);
    text->SetKeyword(QStringLiteral("$BYTEORD"), QStringLiteral("1,2,3,4"), true, true);

    if (m_mode == ChannelCounts) {
        SetHistogramKeywords(dataSet);
        CDictionaryKeywords* recognition = m_manager->GetDictionaryKeywords();
        CCytometerDictionary* dictionary = recognition ? recognition->SelectDictionary(dataSet) : nullptr;
        dataSet->ReadParameters(dictionary);
        auto* histogram = dynamic_cast<CFCS1PData*>(dataSet->GetData());
        if (!histogram)
            CErrorCodes::Throw(CErrorCodes::IllegalModeValue);
        quint32* counts = histogram->GetCounts();
        if (!counts || histogram->GetChannels() < qint32(m_counts.size()))
            CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
        quint64 total = 0;
        for (size_t i = 0; i < m_counts.size(); ++i) {
            counts[i] = m_counts[i];
            total += m_counts[i];
        }
        text->SetKeyword(QStringLiteral("$TOT"), QString::number(total), true, true);
        dataSet->SetBoolProperty(CFCSDataSet::kDataCreatedKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
        dataSet->WriteDataSet(true, dictionary);
    } else if (m_mode == ListMode) {
        if (m_eventCount < 1 || m_parameterCount < 1) {
            m_manager->CloseFile();
            return false;
        }
        SetListModeKeywords(dataSet, target);
    }
    const bool saved = Save(target);
    m_manager->CloseFile();
    return saved;
}

bool CFCSFileConverter::Save(const QString& target)
{
    // The write road of the file manager's save: every data set marked for export prepared with
    // its dictionary, then written through a staging file that replaces the target only once it
    // is whole.
    CAllFCSDataSets* list = m_manager->GetAllDataSets();
    CAllErrors* errors = m_manager->GetAllErrors();
    const QString name = QFileInfo(target).fileName();
    if (!list)
        return false;
    for (qint32 i = 0; i < list->GetDataSetCount(); ++i) {
        CFCSKeywords* text = list->GetDataSet(i)->GetTextKeywords();
        if (const CKeyword* file = text->FindKeyword(QStringLiteral("$FIL")))
            text->SetKeyword(QStringLiteral("ORIGINAL_$FIL"), file->GetValue(), true, true);
        text->SetKeyword(QStringLiteral("$FIL"), name, true, true);
    }
    try {
        list->PrepareDataSetsForWrite();
    } catch (int code) {
        if (errors)
            errors->ShowError(code, QFileInfo(m_manager->GetStringProperty(CSmartObject::kFileNameKey)).fileName());
        return false;
    }
    try {
        CFCSSaveFile file(target);
        file.OpenStaging();
        list->WriteDataSets(&file);
        file.Commit();
    } catch (int code) {
        if (errors)
            errors->ShowError(code, name);
        return false;
    }
    return true;
}
