// Entries appended by the find-or-create operations join the lookup on their own: after thousands
// of them the lookup answers every key as a rebuild from the conditions does, a key an earlier
// entry holds stays with it, and a condition an entry gains outside the append still reaches the
// lookup.

#include "DatabaseFixture.h"

namespace {

using dbtest::DatabaseTest;

// Large enough to show a rebuild per entry; the user-name check of a new entry named by its long
// name scans the entries, so the count stays moderate.
constexpr int kEntries = 4000;

QString ShortName(int i) { return QStringLiteral("P%1").arg(i); }
// Every fourth entry comes by its lookup name (the short name alone), the others by their FCS
// names, a third of those without a long name.
bool ByLookupName(int i) { return i % 4 == 1; }
QString LongName(int i) { return i % 3 == 0 || ByLookupName(i) ? QString() : QStringLiteral("CD%1").arg(i); }

// The entry of every key, as the lookup answers it now.
QHash<QString, CCommonParameter*> Answers(const CAllCommonParameters* database, const QStringList& keys)
{
    QHash<QString, CCommonParameter*> answers;
    for (const QString& key : keys)
        answers.insert(key, database->FindParameter(key));
    return answers;
}

TEST_F(DatabaseTest, AppendedEntriesAnswerAsARebuildDoes)
{
    // An earlier entry holds the key of parameter 5 besides its own: the appended parameter 5
    // does not take it over.
    CCommonParameter* earlier = AddEntry(local, QStringLiteral("Earlier"), QStringLiteral("FSC-A"), QString());
    earlier->AddCondition(ShortName(5), LongName(5));
    local->RebuildLookup(false);

    QStringList keys{MakeShortLongParameterName(QStringLiteral("FSC-A"), QString(), QString())};
    QList<CCommonParameter*> made;
    for (int i = 0; i < kEntries; ++i) {
        const QString key = MakeShortLongParameterName(ShortName(i), LongName(i), QString());
        keys << key;
        CCommonParameter* entry = ByLookupName(i) ? local->FindOrCreateParameter(ShortName(i), key)
                                                  : local->FindOrCreateFromFCSNames(ShortName(i), LongName(i));
        ASSERT_NE(entry, nullptr) << i;
        made << entry;
    }
    // A second pass finds every one and makes none.
    for (int i = 0; i < kEntries; i += 997)
        EXPECT_EQ(local->FindOrCreateFromFCSNames(ShortName(i), LongName(i)), made.at(i)) << i;
    // Parameter 5 found the earlier entry.
    EXPECT_EQ(local->GetChildCount(), kEntries);
    EXPECT_EQ(made.at(5), earlier);
    EXPECT_EQ(local->FindParameter(keys.at(6)), earlier);
    EXPECT_EQ(local->FindParameter(keys.at(4)), made.at(3));

    const QHash<QString, CCommonParameter*> appended = Answers(local, keys);
    local->RebuildLookup(false);
    EXPECT_EQ(Answers(local, keys), appended);
        for (const QString& key : keys)
        ASSERT_NE(appended.value(key), nullptr) << key.toStdString();
}

TEST_F(DatabaseTest, AConditionAddedAfterAnAppendReachesTheLookup)
{
    CCommonParameter* first = local->FindOrCreateFromFCSNames(QStringLiteral("FL1-A"), QStringLiteral("CD3"));
    ASSERT_NE(first, nullptr);
    first->AddCondition(QStringLiteral("FL9-A"), QString());
    EXPECT_EQ(local->FindParameter(MakeShortLongParameterName(QStringLiteral("FL9-A"), QString(), QString())), first);
    // The key is taken: the next find gives the entry that holds it.
    EXPECT_EQ(local->FindOrCreateFromFCSNames(QStringLiteral("FL9-A"), QString()), first);
    CCommonParameter* second = local->FindOrCreateFromFCSNames(QStringLiteral("FL2-A"), QStringLiteral("CD4"));
    first->RemoveCondition(QStringLiteral("FL9-A"), QString());
    EXPECT_EQ(local->FindParameter(MakeShortLongParameterName(QStringLiteral("FL9-A"), QString(), QString())), nullptr);
    EXPECT_EQ(local->FindParameter(MakeShortLongParameterName(QStringLiteral("FL2-A"), QStringLiteral("CD4"), QString())),
              second);
}

}  // namespace
