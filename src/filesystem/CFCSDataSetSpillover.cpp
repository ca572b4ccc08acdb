// The compensation (spillover) matrix that instruments store in a data set's TEXT keywords.
//
// Four dialects are known, tried in this order:
// - $SPILLOVER with parameter names: FCS 3.1 and later, and the FCS 3.0 writers known to use it
//   (Guava CytoSoft, NovoCyte, FlowJo's FCS 3 export, CytExpert on a CytoFLEX);
// - the FC 500 percentages "$DFCjTOk_FCS2" that its dictionary leaves in a data set other than the
//   first, one keyword per pair of detectors;
// - the FACSDiva keyword "Spill", stored transposed by DIVA versions before 4.1;
// - $SPILLOVER with parameter numbers in other FCS 3.0 files.
// A list keyword holds the count n, n parameter identifiers and the n x n coefficients row after
// row, separated by commas.  The list is walked in place, so a keyword of any length costs no
// more than the matrix it describes, and a count that the keyword or the data set cannot back is
// refused before anything is allocated.  Nothing here throws: a keyword that does not make a
// matrix only means that the data set carries no compensation.
#include "filesystem/CFCSDataSet.h"

#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/FCSVersion.h"
#include "mathematics/CMatrix.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringTokenizer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A keyword's value with the blanks around it removed; empty when the keyword is absent (a
// keyword never holds an empty value, one blank instead).
QString KeywordText(const CFCSKeywords* keywords, const QString& name)
{
    return keywords->GetKeywordValue(name).trimmed();
}

// The plain form nearly every coefficient takes, "0.040000000000000001", "-1.5" or "2.5E-3": an
// optional minus, digits, a point with digits after it, an exponent of one or two digits, 40
// digits at most before it.  Read without the locale's machinery: both readings round to the
// nearest double, and in this form the value can neither overflow nor underflow (it lies within
// 10^-140 and 10^140).  Nothing for any other text.
std::optional<double> PlainDecimal(QStringView text)
{
    constexpr qsizetype kDigits = 40;
    constexpr qsizetype kLongest = kDigits + 6;  // '-', the digits, '.', 'E', a sign and two digits
    if (text.isEmpty() || text.size() > kLongest)
        return std::nullopt;
    char ascii[kLongest];
    qsizetype length = 0;
    qsizetype i = 0;
    const auto isDigit = [&](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    // Copies the digits from i on; how many.
    const auto copyDigits = [&] {
        const qsizetype first = i;
        while (isDigit(i))
            ascii[length++] = char(text[i++].unicode());
        return i - first;
    };
    if (text[0] == u'-')
        ascii[length++] = char(text[i++].unicode());
    qsizetype digits = copyDigits();
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && text[i] == u'.') {
        ascii[length++] = '.';
        ++i;
        const qsizetype fraction = copyDigits();
        if (fraction == 0)
            return std::nullopt;
        digits += fraction;
    }
    if (digits > kDigits)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ascii[length++] = 'e';
        ++i;
        // from_chars reads no plus sign; the exponent's changes nothing.
        if (i < text.size() && text[i] == u'-')
            ascii[length++] = '-';
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        const qsizetype exponent = copyDigits();
        if (exponent == 0 || exponent > 2)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + length, value, std::chars_format::general);
    if (error != std::errc() || end != ascii + length)
        return std::nullopt;
    return value;
}

// A coefficient: a number in the C locale; text that is not a finite number counts as 0.
double Coefficient(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (const std::optional<double> plain = PlainDecimal(trimmed))
        return *plain;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// A decimal integer that fits in 32 bits, else nothing.
std::optional<int> DecimalInt32(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The parts of a spillover list: the coefficients in the keyword's row order and the n
// identifiers of the rows and columns as they stand.
struct SpilloverList
{
    CMatrix<double> values;
    QStringList identifiers;
};

// Reads the comma-separated list: the count n (outside 32 bits it counts as 0), n identifiers
// and n x n coefficients.  False when n is below 2, above the data set's number of parameters or
// above the largest matrix accepted, when the list holds fewer than n x (n + 1) + 1 parts, or when
// a coefficient is empty.  Parts after the last coefficient are ignored.
bool ParseSpilloverList(const QString& text, int parameterCount, SpilloverList& list)
{
    const qsizetype firstComma = text.indexOf(QLatin1Char(','));
    const QStringView count = firstComma < 0 ? QStringView(text) : QStringView(text).first(firstComma);
    const int n = DecimalInt32(count).value_or(0);
    if (n < 2 || n > parameterCount || n > CFCSDataSet::kMaxSpilloverSize)
        return false;
    const qint64 parts = text.count(QLatin1Char(',')) + 1;
    if (parts < qint64(n) * (n + 1) + 1)
        return false;

    auto tokens = qTokenize(QStringView(text), u',', Qt::KeepEmptyParts);
    auto token = tokens.begin();
    ++token;  // the count
    QStringList identifiers;
    identifiers.reserve(n);
    for (int i = 0; i < n; ++i, ++token)
        identifiers.append((*token).toString());
    CMatrix<double> values(n, n);
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col, ++token) {
            if ((*token).isEmpty())
                return false;
            values[row][col] = Coefficient(*token);
        }
    }
    list.values = values;
    list.identifiers = identifiers;
    return true;
}

bool AnyEmpty(const QStringList& texts)
{
    return std::any_of(texts.cbegin(), texts.cend(), [](const QString& text) { return text.isEmpty(); });
}

// FCS 3.0 writers that put parameter names into $SPILLOVER, as FCS 3.1 asks.
bool IsNamedSpilloverWriter(const CFCSKeywords* text)
{
    const QString cyt = KeywordText(text, QStringLiteral("$CYT")).toLower();
    if (cyt.contains(QLatin1String("cytosoft")) && cyt.contains(QLatin1String("guava")))
        return true;
    if (cyt.contains(QLatin1String("novocyte")))
        return true;
    if (KeywordText(text, QStringLiteral("FJ_FCS_VERSION")).toLower() == QLatin1String("3"))
        return true;
    return !KeywordText(text, QStringLiteral("CYTEXPERTFIL")).isEmpty() &&
           cyt.contains(QLatin1String("cytoflex"), Qt::CaseInsensitive);
}

// A FACSDiva creator before version 4.1, which stores "Spill" transposed.  The version is the
// number that starts at the creator's first digit ("6.1.3" reads as 6.1).
bool IsOldDivaCreator(const QString& creator)
{
    if (!creator.contains(QLatin1String("DIVA"), Qt::CaseInsensitive))
        return false;
    static const QRegularExpression digit(QStringLiteral("[0123456789]"));
    const qsizetype first = creator.indexOf(digit);
    if (first <= 0)
        return false;
    static const QRegularExpression leadingNumber(QStringLiteral("^[0-9]+(\\.[0-9]+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(creator.mid(first));
    return match.hasMatch() && match.captured(0).toDouble() < 4.1;
}

// Hands a reader's result to its caller.
bool Deliver(CMatrix<double>& found, QStringList& foundNames, CMatrix<double>& matrix, QStringList* names)
{
    matrix = found;
    if (names)
        *names = foundNames;
    return true;
}

void Empty(CMatrix<double>& matrix, QStringList* names)
{
    matrix.Free();
    if (names)
        names->clear();
}

}  // namespace

bool CFCSDataSet::ReadSpilloverMatrixAsWritten(CMatrix<double>& matrix, QStringList& names) const
{
    Empty(matrix, &names);
    return AutoCompensateFCSSpillover(matrix, &names) || AutoCompensateFC500(matrix, &names) ||
           AutoCompensateSpill(matrix, &names) || AutoCompensateOther(matrix, &names);
}

bool CFCSDataSet::ReadSpilloverMatrix(CMatrix<double>& matrix, QStringList* names) const
{
    Empty(matrix, names);
    CMatrix<double> found;
    QStringList foundNames;
    if (!ReadSpilloverMatrixAsWritten(found, foundNames))
        return false;

    // Each row of the keyword goes to the parameter of its name, in the data set's order.  A
    // position is given to one parameter only, so that two parameters of one short name never
    // share a row while another row finds no parameter.
    const int n = found.GetRows();
    const CAllFCSParameters* parameters = GetParameters();
    std::vector<int> order;
    order.reserve(n);
    std::vector<bool> taken(n, false);
    for (qint32 p = 0; parameters && p < parameters->GetParameterCount() && int(order.size()) < n; ++p) {
        const QString shortName = parameters->GetParameterAt(p)->GetShortName();
        for (int k = 0; k < n; ++k) {
            if (!taken[k] && foundNames.at(k) == shortName) {
                taken[k] = true;
                order.push_back(k);
                break;
            }
        }
    }
    if (int(order.size()) < n)
        return false;

    matrix.SetSize(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            matrix[i][j] = found[order[i]][order[j]];
    if (names) {
        for (const int k : order)
            names->append(foundNames.at(k));
    }
    return true;
}

bool CFCSDataSet::AutoCompensateFCSSpillover(CMatrix<double>& matrix, QStringList* names) const
{
    Empty(matrix, names);
    const CFCSKeywords* text = GetTextKeywords();
    const CFCSConfig* config = GetConfig();
    if (!text || !config || !GetParameters())
        return false;
    const QString spill = KeywordText(text, QStringLiteral("$SPILLOVER"));
    if (spill.isEmpty() || (config->GetVersionIndex() <= kFcsVersion30 && !IsNamedSpilloverWriter(text)))
        return false;
    SpilloverList list;
    if (!ParseSpilloverList(spill, GetParameters()->GetParameterCount(), list) || AnyEmpty(list.identifiers))
        return false;
    return Deliver(list.values, list.identifiers, matrix, names);
}

bool CFCSDataSet::AutoCompensateFC500(CMatrix<double>& matrix, QStringList* names) const
{
    Empty(matrix, names);
    const CFCSKeywords* text = GetTextKeywords();
    const CAllFCSParameters* parameters = GetParameters();
    // The FC 500 keeps its compensation with a data set other than the first.
    if (!text || !parameters || GetDataSetIndex() <= 0 || KeywordText(text, QStringLiteral("$DFC2TO1_FCS2")).isEmpty())
        return false;

    // Every parameter from the third on except the time; the keywords number the third one 1 and
    // count the time like any other parameter.
    const qint32 time = parameters->FindByShortName(QStringLiteral("TIME"));
    std::vector<qint32> covered;
    for (qint32 p = 2; p < parameters->GetParameterCount(); ++p) {
        if (p != time)
            covered.push_back(p);
    }
    const int n = int(covered.size());
    if (n < 2 || n > kMaxSpilloverSize)
        return false;

    CMatrix<double> found(n, n);
    QStringList foundNames;
    for (int i = 0; i < n; ++i) {
        foundNames.append(parameters->GetParameterAt(covered[i])->GetShortName());
        for (int j = 0; j < n; ++j) {
            if (i == j) {
                found[i][j] = 1.0;
                continue;
            }
            const QString name = QStringLiteral("$DFC%1TO%2_FCS2").arg(covered[i] - 1).arg(covered[j] - 1);
            found[i][j] = Coefficient(KeywordText(text, name)) / 100.0;
        }
    }
    return Deliver(found, foundNames, matrix, names);
}

bool CFCSDataSet::AutoCompensateSpill(CMatrix<double>& matrix, QStringList* names) const
{
    Empty(matrix, names);
    const CFCSKeywords* text = GetTextKeywords();
    if (!text || !GetParameters())
        return false;
    const QString spill = KeywordText(text, QStringLiteral("Spill"));
    if (spill.isEmpty())
        return false;
    SpilloverList list;
    if (!ParseSpilloverList(spill, GetParameters()->GetParameterCount(), list) || AnyEmpty(list.identifiers))
        return false;
    if (IsOldDivaCreator(text->GetKeywordValue(QStringLiteral("Creator")))) {
        const int n = list.values.GetRows();
        CMatrix<double> transposed(n, n);
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col)
                transposed[col][row] = list.values[row][col];
        list.values = transposed;
    }
    return Deliver(list.values, list.identifiers, matrix, names);
}

bool CFCSDataSet::AutoCompensateOther(CMatrix<double>& matrix, QStringList* names) const
{
    Empty(matrix, names);
    const CFCSKeywords* text = GetTextKeywords();
    const CFCSConfig* config = GetConfig();
    const CAllFCSParameters* parameters = GetParameters();
    if (!text || !config || !parameters || config->GetVersionIndex() != kFcsVersion30)
        return false;
    const QString spill = KeywordText(text, QStringLiteral("$SPILLOVER"));
    if (spill.isEmpty())
        return false;
    const int parameterCount = parameters->GetParameterCount();
    SpilloverList list;
    if (!ParseSpilloverList(spill, parameterCount, list))
        return false;
    // The identifiers are parameter numbers; the names are those the keywords give them.
    QStringList foundNames;
    for (const QString& identifier : std::as_const(list.identifiers)) {
        const std::optional<int> number = DecimalInt32(identifier);
        if (!number || *number < 1 || *number > parameterCount)
            return false;
        foundNames.append(KeywordText(text, QStringLiteral("$P%1N").arg(*number)));
    }
    return Deliver(list.values, foundNames, matrix, names);
}
