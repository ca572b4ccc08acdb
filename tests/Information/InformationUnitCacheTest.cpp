// Units read again and again by section and name: after every change of units, sections and links
// the cache answers what the collection's own look-up answers, and with nothing changed it looks
// nothing up again.

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "Information/CInformationUnitCache.h"

#include "InformationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace infotest;

struct Wanted
{
    const char* section;
    const char* unit;
};

constexpr Wanted kWanted[] = {
    {"General", "Count"}, {"general", "MEAN"}, {"Keywords", "Datasets"}, {"Keywords", "Missing"}, {"Nowhere", "Count"},
};

struct CacheStep
{
    const char* what;
    std::function<void()> change;
};

CSmartObject* Section(CAllInformation* info, const char* path)
{
    return dynamic_cast<CSmartObject*>(info->FindSection(QString::fromLatin1(path)));
}

TEST(InformationUnitCache, AnswersTheCollectionsLookUpAfterEveryChange)
{
    CInfoFixture fixture;
    CAllInformation* info = fixture.info;
    CSmartObject keywords(QStringLiteral("Keywords of file 1"), QString());
    CSmartObject otherKeywords(QStringLiteral("Keywords of file 2"), QString());
    otherKeywords.AddChild(new CInformationUnit(QStringLiteral("Datasets"), 3, QString(), QString()));
    CDumbObject* link = nullptr;

    CInformationUnitCache cache;
    std::vector<int> slotIds;
    for (const Wanted& wanted : kWanted)
        slotIds.push_back(cache.Add(QString::fromLatin1(wanted.section), QString::fromLatin1(wanted.unit)));
    EXPECT_EQ(cache.Add(QStringLiteral("General"), QStringLiteral("Count")), slotIds[0]) << "a pair keeps its slot";

    const CacheStep steps[] = {
        {"nothing published yet", [] {}},
        {"first units", [&] {
             info->AddInformation(QStringLiteral("Count"), 1, QStringLiteral("General"), QString());
             info->AddInformation(QStringLiteral("Mean"), 2.5, QStringLiteral("General"), QString());
         }},
        {"a value changes", [&] { info->AddInformation(QStringLiteral("Count"), 2, QStringLiteral("General"), QString()); }},
        {"a unit is replaced", [&] {
             CSmartObject* general = Section(info, "General");
             general->DeleteChild(general->GetChild(QStringLiteral("Count")), false, false);
             info->AddInformation(QStringLiteral("Count"), 7, QStringLiteral("General"), QString());
         }},
        {"a unit is detached and deleted", [&] {
             CSmartObject* general = Section(info, "General");
             CDumbObject* mean = general->GetChild(QStringLiteral("Mean"));
             general->DetachChild(mean);
             delete mean;
         }},
        {"a unit is renamed to the name", [&] {
             CSmartObject* general = Section(info, "General");
             info->AddInformation(QStringLiteral("Median"), 4, QStringLiteral("General"), QString());
             general->RenameChild(general->GetChild(QStringLiteral("Median")), QStringLiteral("Mean"));
         }},
        {"the keywords are linked", [&] { link = info->AddLinkedSection(&keywords, QStringLiteral("Keywords")); }},
        {"the linked keywords gain the unit", [&] {
             keywords.AddChild(new CInformationUnit(QStringLiteral("Datasets"), 1, QString(), QString()));
         }},
        {"the linked unit is replaced, the count of keywords kept", [&] {
             keywords.DeleteChild(keywords.GetChild(QStringLiteral("Datasets")), false, false);
             keywords.AddChild(new CInformationUnit(QStringLiteral("Datasets"), 2, QString(), QString()));
         }},
        {"the link is relinked to another file's keywords", [&] { link->SetLinkTarget(&otherKeywords); }},
        {"the linked unit is moved to another holder", [&] {
             CDumbObject* datasets = otherKeywords.GetChild(QStringLiteral("Datasets"));
             otherKeywords.DetachChild(datasets);
             keywords.AddChild(datasets);
             otherKeywords.AddChild(new CInformationUnit(QStringLiteral("Other"), 0, QString(), QString()));
         }},
        {"an earlier section of the name in other letter case", [&] {
             auto* earlier = new CInfoSection(QStringLiteral("GENERAL"), QString());
             info->AddChild(earlier, info->GetChildAt(0));
             earlier->SetInformation(QStringLiteral("count"), 11, earlier->GetName(), QString());
         }},
        {"that section is renamed", [&] {
             info->RenameChild(info->GetChild(QStringLiteral("GENERAL")), QStringLiteral("Earlier"));
         }},
        {"a section is deleted", [&] { info->DeleteSection(QStringLiteral("General")); }},
    };
    for (const CacheStep& step : steps) {
        step.change();
        for (std::size_t i = 0; i < slotIds.size(); ++i) {
            SCOPED_TRACE(std::string(step.what) + ": " + kWanted[i].section + "/" + kWanted[i].unit);
            const QString section = QString::fromLatin1(kWanted[i].section);
            const QString name = QString::fromLatin1(kWanted[i].unit);
            CInformationUnit* expected = info->FindUnitInSection(section, name);
            // Twice: the second read comes from what the first found.
            EXPECT_EQ(cache.Unit(info, slotIds[i]), expected);
            EXPECT_EQ(cache.Unit(info, slotIds[i]), expected);
            const QVariant* value = cache.Value(info, slotIds[i]);
            ASSERT_EQ(value != nullptr, expected != nullptr);
            if (expected) {
                EXPECT_EQ(*value, expected->GetPropertyValue(CDumbObject::kValueKey));
            }
        }
    }
    EXPECT_EQ(cache.Unit(nullptr, slotIds[0]), nullptr);
    EXPECT_EQ(cache.Unit(info, 99), nullptr);
    info->RemoveChildren(false);
}

TEST(InformationUnitCache, LooksNothingUpWhileNothingChanges)
{
    CInfoFixture fixture;
    CAllInformation* info = fixture.info;
    CSmartObject keywords(QStringLiteral("Keywords"), QString());
    keywords.AddChild(new CInformationUnit(QStringLiteral("Datasets"), 1, QString(), QString()));
    info->AddLinkedSection(&keywords, QStringLiteral("Keywords"));
    info->AddInformation(QStringLiteral("Count"), 1, QStringLiteral("General"), QString());

    CInformationUnitCache cache;
    const int count = cache.Add(QStringLiteral("General"), QStringLiteral("Count"));
    const int missing = cache.Add(QStringLiteral("General"), QStringLiteral("Missing"));
    const int datasets = cache.Add(QStringLiteral("Keywords"), QStringLiteral("Datasets"));
    const int linkedMissing = cache.Add(QStringLiteral("Keywords"), QStringLiteral("Missing"));
    const int noSection = cache.Add(QStringLiteral("Nowhere"), QStringLiteral("Count"));
    const auto readAll = [&] {
        for (const int slot : {count, missing, datasets, linkedMissing, noSection})
            cache.Value(info, slot);
    };
    readAll();
    const qint64 before = cache.LookUpCount();
    readAll();
    readAll();
    // A unit missing from a link's object is looked up at every read: that object gains units unseen.
    EXPECT_EQ(cache.LookUpCount() - before, 2);

    // A new value is read without a look-up.
    info->AddInformation(QStringLiteral("Count"), 5, QStringLiteral("General"), QString());
    const qint64 beforeValue = cache.LookUpCount();
    EXPECT_EQ(*cache.Value(info, count), QVariant(5));
    EXPECT_EQ(cache.LookUpCount(), beforeValue);
    info->RemoveChildren(false);
}

}  // namespace
