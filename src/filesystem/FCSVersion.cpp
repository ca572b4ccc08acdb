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
    static const QRegularExpression pattern(QStringLiteral("^(FCS)?\\s?(\\d\\.\\d)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return kFcsVersionUnknown;
    const QString number = match.captured(2);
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
