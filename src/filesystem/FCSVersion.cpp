#include "filesystem/FCSVersion.h"

#include <QtCore/QRegularExpression>

const QStringList& FCSVersionList()
{
    static const QStringList versions = {QStringLiteral("1.0"), QStringLiteral("2.0"), QStringLiteral("3.0"),
                                         QStringLiteral("3.1"), QStringLiteral("4.0")};
    return versions;
}

int FCSVersionIndex(const QString& text)
{
    const QString trimmed = text.trimmed();
    QString number;
    // The texts every file has, "FCS3.1" and "3.0", are read as the pattern reads them without
    // it; the others (a blank after "FCS", digits of other scripts) go through the pattern.
    const qsizetype at = trimmed.startsWith(QLatin1String("FCS")) ? 3 : 0;
    const auto asciiDigit = [&](qsizetype i) { return i < trimmed.size() && trimmed[i] >= u'0' && trimmed[i] <= u'9'; };
    if (asciiDigit(at) && at + 1 < trimmed.size() && trimmed[at + 1] == u'.' && asciiDigit(at + 2)) {
        number = trimmed.mid(at, 3);
    } else {
        static const QRegularExpression pattern(QStringLiteral("^(FCS)?\\s?(\\d\\.\\d)"));
        const QRegularExpressionMatch match = pattern.match(trimmed);
        if (!match.hasMatch())
            return kFcsVersionUnknown;
        number = match.captured(2);
    }
    const int listed = int(FCSVersionList().indexOf(number));
    if (listed >= 0)
        return listed;
    bool ok = false;
    const float value = number.toFloat(&ok);
    return ok && double(value) > 3.1 ? kFcsVersionLater : kFcsVersionUnknown;
}

QString FCSVersionString(int index)
{
    const QStringList& versions = FCSVersionList();
    return index >= 0 && index < versions.size() ? versions.at(index) : QString();
}
