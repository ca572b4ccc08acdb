// The last touch of a data set's TEXT keywords before the data set is written: the keywords any
// FCS reader needs are supplied when missing, keywords the data set's version no longer allows are
// dropped, parameter ranges and names are normalised, and the file is stamped with the program
// that wrote it.  Keywords made here are appended with both flags set; values corrected on an
// existing keyword keep that keyword's place and flags.
#include "filesystem/CCytometerDictionary.h"

#include "SmartSystem/CAppInfo.h"
#include "Utilities/CClock.h"
#include "Utilities/CUtils.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/FCSVersion.h"

#include <QtCore/QSet>

#include <cmath>

namespace {

// "dd-MMM-yyyy" with the English month abbreviation, whatever the user's locale.
QString FcsDate(const QDate& date)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// A range as a whole number of channels: the integer part, one more when the fraction is a half or
// more (a negative value is cut toward zero), written without decimals.  A value that is no
// finite number becomes 0.
QString WholeRange(const QString& text)
{
    bool ok = false;
    double value = CUtils::StringToDoubleC(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        value = 0.0;
    const double whole = std::trunc(value);
    const double rounded = value - whole >= 0.5 ? whole + 1.0 : whole;
    return QString::number(rounded + 0.0, 'f', 0);  // + 0.0 turns -0 into 0
}

}  // namespace

void CCytometerDictionary::WriteKeywords()
{
    CFCSKeywords* keywords = GetKeywords();
    if (!keywords)
        return;
    const int versionIndex = VersionIndex();
    const auto setWhenAbsent = [this](const QString& name, const QString& value) {
        if (!Has(name))
            Set(name, value);
    };

    setWhenAbsent(QStringLiteral("$BYTEORD"), QStringLiteral("1,2,3,4"));
    setWhenAbsent(QStringLiteral("$DATATYPE"), QStringLiteral("I"));
    if (versionIndex <= kFcsVersion31)
        setWhenAbsent(QStringLiteral("$MODE"), QStringLiteral("L"));
    else
        Remove(QStringLiteral("$MODE"));
    setWhenAbsent(QStringLiteral("$NEXTDATA"), QStringLiteral("0"));
    setWhenAbsent(QStringLiteral("$PAR"), QStringLiteral("0"));
    const int parameters = CUtils::StringToInt(Value(QStringLiteral("$PAR")).trimmed());

    QSet<QString> namesUsed;
    for (int index = 0; index < parameters; ++index) {
        if (CKeyword* range = keywords->FindKeyword(ParameterKeyword("$P", index, "R")))
            range->SetValue(WholeRange(range->GetValue()));

        const QString nameKey = ParameterKeyword("$P", index, "N");
        CKeyword* name = keywords->FindKeyword(nameKey);
        if (!name || name->GetValue().trimmed().isEmpty()) {
            name = keywords->SetKeyword(nameKey, QStringLiteral("P%1").arg(index + 1), true, true);
        } else if (name->GetValue().contains(QLatin1Char(','))) {
            QString value = name->GetValue();
            name = keywords->SetKeyword(nameKey, value.replace(QLatin1Char(','), QLatin1Char(';')), true, true);
        }
        if (!name)
            continue;
        // Each attempt starts again from the stored name, so a third equal name becomes name_2,
        // never name_1_1.
        const QString stored = name->GetValue();
        QString unique = stored;
        for (int k = 1; namesUsed.contains(unique); ++k)
            unique = stored + QLatin1Char('_') + QString::number(k);
        if (unique != stored)
            name->SetValue(unique);
        namesUsed.insert(unique);
    }

    // No supplemental TEXT is ever written: its offsets carried over from the source file would
    // point at unrelated bytes of the new one, so they are 0 whatever they held.
    for (const char* offset : {"$BEGINANALYSIS", "$BEGINDATA", "$BEGINSTEXT", "$ENDANALYSIS", "$ENDDATA", "$ENDSTEXT"}) {
        const QString name = QLatin1String(offset);
        if (name.endsWith(QLatin1String("STEXT")))
            Set(name, QStringLiteral("0"));
        else
            setWhenAbsent(name, QStringLiteral("0"));
    }
    if (versionIndex > kFcsVersion30) {
        Remove(QStringLiteral("$COMP"));
        Remove(QStringLiteral("$UNICODE"));
    }
    setWhenAbsent(QStringLiteral("$DATE"), FcsDate(CClock::Instance().Now().date()));

    const CAppInfo* info = GetAppInfo();
    const QString shortName = info ? info->GetAppShortName() : QString();
    Set(QStringLiteral("QLX_APP"), shortName);
    setWhenAbsent(QStringLiteral("$CYT"), shortName);
    const QString build = info ? info->GetAppBuildVersion() : QString();
    QString programVersion = (info ? info->GetAppVersion() : QString()) + QLatin1Char('.') +
                             (build.isEmpty() ? QStringLiteral("0") : build);
    const QString extra = info ? info->GetAppExtraVersionInfo() : QString();
    if (!extra.isEmpty())
        programVersion += QLatin1Char(' ') + extra;
    Set(QStringLiteral("QLX_APP_VERSION"), programVersion);
}
