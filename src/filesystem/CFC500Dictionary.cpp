#include "filesystem/CFC500Dictionary.h"

#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CUtils.h"
#include "filesystem/CFCSKeywords.h"

#include <QtCore/QHash>
#include <QtCore/QMap>

#include <algorithm>
#include <vector>

ZV_REGISTER_CLASS(CFC500Dictionary, CBeckmanCoulterDictionary);

namespace {

const QString kInstrument = QStringLiteral("Cytomics FC 500");

// The compensation keywords "$DFCjTOk" of a keyword list, by j and then k.
QHash<int, QMap<int, QString>> CompensationKeywords(const CFCSKeywords* source)
{
    QHash<int, QMap<int, QString>> found;
    for (const CDumbObject* child : source->GetChildren()) {
        const auto* keyword = dynamic_cast<const CKeyword*>(child);
        if (!keyword)
            continue;
        const QString name = keyword->GetKeywordName();
        if (!name.startsWith(QLatin1String("$DFC")))
            continue;
        const qsizetype to = name.indexOf(QLatin1String("TO"), 4);
        if (to < 0)
            continue;
        bool fromOk = false;
        bool toOk = false;
        const int from = name.mid(4, to - 4).toInt(&fromOk, 10);
        const int into = name.mid(to + 2).toInt(&toOk, 10);
        // Only the names "$DFC" + j + "TO" + k as the numbers write them.
        if (!fromOk || !toOk || name != QStringLiteral("$DFC%1TO%2").arg(from).arg(into))
            continue;
        found[from].insert(into, keyword->GetValue());
    }
    return found;
}

}  // namespace

CFC500Dictionary::CFC500Dictionary()
{
    SetUpFC500();
}

CFC500Dictionary::CFC500Dictionary(const QString& name, const QString& description)
    : CBeckmanCoulterDictionary(name, description)
{
    SetUpFC500();
}

CFC500Dictionary::~CFC500Dictionary() = default;

void CFC500Dictionary::SetUpFC500()
{
    SetIntProperty(kCytometerTypeKey, FC500Cytometer, kNotifyWhenKeyNotifies);
}

int CFC500Dictionary::GetKeywordSourceIndex()
{
    return Value(QStringLiteral("$CYT")).contains(kInstrument, Qt::CaseInsensitive) ? -1 : 0;
}

int CFC500Dictionary::TargetOf(const QString& name, bool& seenFS, bool& seenSS)
{
    if (name.contains(QLatin1String("FS"))) {
        const bool first = !seenFS;
        seenFS = true;
        return first ? 1 : -1;
    }
    if (name.contains(QLatin1String("SS"))) {
        const bool first = !seenSS;
        seenSS = true;
        return first ? 2 : -1;
    }
    if (name.contains(QLatin1String("FL")))
        return CUtils::ExtractFirstNumber(name) + 2;
    return -1;
}

void CFC500Dictionary::MergeKeywordsFrom(CFCSKeywords* source)
{
    if (!source || !GetKeywords())
        return;
    if (!SourceValue(source, QStringLiteral("$CYT")).contains(kInstrument, Qt::CaseInsensitive))
        return;
    // Every real parameter has keywords of its own, so a count beyond the list's keywords is
    // damaged and is not walked.
    int count = ReadInteger(SourceValue(source, QStringLiteral("$PAR")));
    count = std::clamp(count, 0, int(source->GetKeywordCount()));

    std::vector<int> targets(size_t(count) + 1, -1);
    bool seenFS = false;
    bool seenSS = false;
    QHash<int, int> used;
    bool ambiguous = false;
    for (int j = 1; j <= count; ++j) {
        targets[size_t(j)] = TargetOf(SourceValue(source, NumberedKeyword("$P", j, "N")), seenFS, seenSS);
        if (targets[size_t(j)] >= 1 && used[targets[size_t(j)]]++ > 0)
            ambiguous = true;
    }
    // Two source parameters for one receiving parameter: nothing is matched.
    if (!ambiguous) {
        const QHash<int, QMap<int, QString>> compensation = CompensationKeywords(source);
        for (int j = 1; j <= count; ++j) {
            const int t = targets[size_t(j)];
            if (t == -1)
                continue;
            const QString sourceName = SourceValue(source, NumberedKeyword("$P", j, "N"));
            const QString ownName = Value(NumberedKeyword("$P", j, "N"));
            // The parameters of the two data sets stop agreeing here.
            if (!sourceName.contains(ownName, Qt::CaseInsensitive))
                break;
            SetMerged(NumberedKeyword("$P", t, "N"), sourceName);
            CopyParameterSettings(source, j, t);
            // The compensation towards every parameter but the last.
            const auto row = compensation.constFind(j);
            if (row == compensation.constEnd())
                continue;
            for (auto k = row->constBegin(); k != row->constEnd(); ++k) {
                if (k.key() >= 1 && k.key() <= count - 1 && !k.value().isEmpty())
                    SetMerged(QStringLiteral("$DFC%1TO%2_FCS2").arg(j).arg(k.key()), k.value());
            }
        }
    }
    CBeckmanCoulterDictionary::MergeKeywordsFrom(source);
}

quint16 CFC500Dictionary::GetClassVersion() const
{
    return 0;
}

QPixmap CFC500Dictionary::GetClassIcon()
{
    return zv::ClassIcon<CFC500Dictionary>();
}

QString CFC500Dictionary::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FC500Dictionary");
}
