#include "filesystem/CGalliosNaviosDictionary.h"

#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CFCSKeywords.h"

#include <QtCore/QHash>

#include <algorithm>

ZV_REGISTER_CLASS(CGalliosNaviosDictionary, CBeckmanCoulterDictionary);

namespace {

bool NamesInstrument(const QString& cytometer)
{
    return cytometer.contains(QLatin1String("Gallios"), Qt::CaseInsensitive) ||
           cytometer.contains(QLatin1String("Navios"), Qt::CaseInsensitive);
}

}  // namespace

CGalliosNaviosDictionary::CGalliosNaviosDictionary()
{
    SetUpGalliosNavios();
}

CGalliosNaviosDictionary::CGalliosNaviosDictionary(const QString& name, const QString& description)
    : CBeckmanCoulterDictionary(name, description)
{
    SetUpGalliosNavios();
}

CGalliosNaviosDictionary::~CGalliosNaviosDictionary() = default;

void CGalliosNaviosDictionary::SetUpGalliosNavios()
{
    SetIntProperty(kCytometerTypeKey, GalliosNaviosCytometer, kNotifyWhenKeyNotifies);
}

int CGalliosNaviosDictionary::GetKeywordSourceIndex()
{
    return NamesInstrument(Value(QStringLiteral("$CYT"))) ? -1 : 0;
}

void CGalliosNaviosDictionary::MergeKeywordsFrom(CFCSKeywords* source)
{
    if (!source || !GetKeywords())
        return;
    if (!NamesInstrument(SourceValue(source, QStringLiteral("$CYT"))))
        return;
    // A count beyond the list's keywords is damaged and is not walked.
    const int count =
        std::clamp(ReadInteger(SourceValue(source, QStringLiteral("$PAR"))), 0, int(source->GetKeywordCount()));
    const int own = ReadNumberOfParameters();

    // The detector address of each source parameter; a later parameter of the same address wins.
    QHash<QString, int> addresses;
    for (int j = 1; j <= count; ++j) {
        const QString address = SourceValue(source, NumberedKeyword("@P", j, "ADDRESS"));
        if (!address.isEmpty())
            addresses.insert(address, j);
    }
    for (int i = 1; i <= own && !addresses.isEmpty(); ++i) {
        const auto found = addresses.constFind(Value(NumberedKeyword("@P", i, "ADDRESS")));
        if (found == addresses.constEnd())
            continue;
        const int u = found.value();
        SetMerged(NumberedKeyword("$P", i, "N"), SourceValue(source, NumberedKeyword("$P", u, "N")));
        CopyParameterSettings(source, u, i);
    }
    CBeckmanCoulterDictionary::MergeKeywordsFrom(source);
}

quint16 CGalliosNaviosDictionary::GetClassVersion() const
{
    return 0;
}

QPixmap CGalliosNaviosDictionary::GetClassIcon()
{
    return zv::ClassIcon<CGalliosNaviosDictionary>();
}

QString CGalliosNaviosDictionary::GetSourceFileName()
{
    return QStringLiteral("filesystem\\GalliosNaviosDictionary");
}
