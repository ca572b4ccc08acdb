// Information units and sections: how values are stored, units found and updated, values
// cleared, units watched and removed, and what sections announce.

#include "Information/CInfoSection.h"

#include "Information/CAllInformation.h"

#include "InformationTestSupport.h"
#include "SmartSystem/CEditPropertyItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace infotest;

CInfoSection* AddSection(CInfoFixture& fixture, const QString& path)
{
    CInfoSection* section = fixture.info->FindOrCreateSection(path);
    EXPECT_NE(section, nullptr);
    return section;
}

TEST(InfoSection, WholeDoublesWithinTheIntRangeAreStoredAsIntegers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        QVariant given;
        QMetaType::Type storedType;
        QVariant stored;
    };
    const Case cases[] = {
        {12.0, QMetaType::Int, 12},
        {12.5, QMetaType::Double, 12.5},
        {3.0000001, QMetaType::Int, 3},
        {-2.0000001, QMetaType::Int, -2},
        {-0.0, QMetaType::Int, 0},
        // The fractional part 0.9999999 is not small: the value stays a double.
        {2.9999999, QMetaType::Double, 2.9999999},
        {2147483647.0, QMetaType::Int, 2147483647},
        {-2147483648.0, QMetaType::Int, std::numeric_limits<qint32>::min()},
        {2147483648.0, QMetaType::Double, 2147483648.0},
        {3000000000.0, QMetaType::Double, 3000000000.0},
        {-3000000000.0, QMetaType::Double, -3000000000.0},
        {inf, QMetaType::Double, inf},
        {QStringLiteral("12.0"), QMetaType::QString, QStringLiteral("12.0")},
        {qlonglong(5000000000LL), QMetaType::LongLong, qlonglong(5000000000LL)},
    };
    CInfoFixture fixture;
    CInfoSection* section = AddSection(fixture, QStringLiteral("Values"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toString().toStdString());
        CInformationUnit* unit = section->SetInformation(QStringLiteral("X"), c.given, section->GetName(), QString());
        ASSERT_NE(unit, nullptr);
        const QVariant& stored = unit->GetPropertyValue(CDumbObject::kValueKey);
        EXPECT_EQ(stored.typeId(), int(c.storedType));
        EXPECT_EQ(stored, c.stored);
    }
    CInformationUnit* unit = section->SetInformation(QStringLiteral("X"), nan, section->GetName(), QString());
    const QVariant& stored = unit->GetPropertyValue(CDumbObject::kValueKey);
    EXPECT_EQ(stored.typeId(), int(QMetaType::Double));
    EXPECT_TRUE(std::isnan(stored.toDouble()));
    EXPECT_EQ(section->GetChildCount(), 1);
}

TEST(InfoSection, UnitsAreFoundAndUpdatedByNameWithoutRegardToCaseAndKeepTheirPlace)
{
    CInfoFixture fixture;
    CInfoSection* section = AddSection(fixture, QStringLiteral("Stats"));
    CInformationUnit* mean = section->SetInformation(QStringLiteral("Mean"), 1.5, QStringLiteral("Stats"), QStringLiteral("first"));
    section->SetInformation(QStringLiteral("Count"), 7, QStringLiteral("Stats"), QString());

    CInformationUnit* again = section->SetInformation(QStringLiteral("MEAN"), 2.5, QStringLiteral("Other"), QStringLiteral("second"));
    EXPECT_EQ(again, mean);
    EXPECT_EQ(mean->GetName(), QStringLiteral("Mean"));
    EXPECT_EQ(mean->GetPropertyValue(CDumbObject::kValueKey), QVariant(2.5));
    EXPECT_EQ(mean->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("second"));
    // The section a unit was created for stays.
    EXPECT_EQ(mean->GetStringProperty(CInformationUnit::kSectionNameKey), QStringLiteral("Stats"));
    EXPECT_EQ(treetest::ChildNames(section), (QStringList{QStringLiteral("Mean"), QStringLiteral("Count")}));

    section->SetInformation(QStringLiteral("Median"), 3, QStringLiteral("Stats"), QString());
    EXPECT_EQ(treetest::ChildNames(section).last(), QStringLiteral("Median"));
    EXPECT_EQ(section->FindInformationUnit(QStringLiteral("count")), section->GetChildAt(1));
    EXPECT_EQ(section->FindInformationUnit(QStringLiteral("Missing")), nullptr);
}

TEST(InfoSection, NamesWithSlashesAreOneUnitWhicheverSeparatorIsGiven)
{
    CInfoFixture fixture;
    CInfoSection* section = AddSection(fixture, QStringLiteral("Ratios"));
    CInformationUnit* unit = section->SetInformation(QStringLiteral("CD4/CD8"), 1.25, section->GetName(), QString());
    EXPECT_EQ(section->SetInformation(QStringLiteral("CD4/CD8"), 1.5, section->GetName(), QString()), unit);
    EXPECT_EQ(section->FindInformationUnit(QStringLiteral("cd4\\cd8")), unit);
    EXPECT_EQ(section->GetChildCount(), 1);
}

TEST(InfoSection, MergingTakesValueAndDescriptionOrAppendsACopy)
{
    CInfoFixture fixture;
    CInfoSection* section = AddSection(fixture, QStringLiteral("Merge"));
    CInformationUnit* held = section->SetInformation(QStringLiteral("Events"), 10, section->GetName(), QStringLiteral("old"));

    CInformationUnit update(QStringLiteral("events"), 20, QStringLiteral("Elsewhere"), QStringLiteral("new"));
    EXPECT_EQ(section->MergeInformationUnit(&update), held);
    EXPECT_EQ(held->GetPropertyValue(CDumbObject::kValueKey), QVariant(20));
    EXPECT_EQ(held->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("new"));
    EXPECT_EQ(held->GetStringProperty(CInformationUnit::kSectionNameKey), QStringLiteral("Merge"));

    CInformationUnit fresh(QStringLiteral("Gates"), 3, QStringLiteral("Merge"), QStringLiteral("gate count"));
    CInformationUnit* copy = section->MergeInformationUnit(&fresh);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &fresh);
    EXPECT_EQ(copy->GetParent(), section);
    EXPECT_EQ(copy->GetName(), QStringLiteral("Gates"));
    EXPECT_EQ(copy->GetPropertyValue(CDumbObject::kValueKey), QVariant(3));
    EXPECT_EQ(copy->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("gate count"));
    EXPECT_EQ(section->GetChildCount(), 2);
}

TEST(InfoSection, ClearingMarksUnitsStaleAndEmptiesThemUnlessTheSectionIsKept)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        CInfoFixture fixture;
        CInfoSection* section = AddSection(fixture, QStringLiteral("File"));
        section->SetBoolProperty(CInfoSection::kKeepInfoSectionKey, keep, CPropertyManager::kSilent);
        CInformationUnit* a = section->SetInformation(QStringLiteral("A"), 1.5, section->GetName(), QString());
        CInformationUnit* b = section->SetInformation(QStringLiteral("B"), QStringLiteral("text"), section->GetName(), QString());
        ASSERT_TRUE(a->IsCurrent());

        section->ClearValues();
        for (CInformationUnit* unit : {a, b})
            EXPECT_FALSE(unit->IsCurrent());
        EXPECT_EQ(a->GetPropertyValue(CDumbObject::kValueKey), keep ? QVariant(1.5) : QVariant(QString()));
        EXPECT_EQ(b->GetPropertyValue(CDumbObject::kValueKey), keep ? QVariant(QStringLiteral("text")) : QVariant(QString()));

        section->SetInformation(QStringLiteral("A"), 2, section->GetName(), QString());
        EXPECT_TRUE(a->IsCurrent());
        EXPECT_FALSE(b->IsCurrent());
    }
}

TEST(InfoSection, OnlyUnitsMayBeAddedToASection)
{
    CInfoSection section(QStringLiteral("S"), QString());
    CInformationUnit unit;
    CDumbObject plain(QStringLiteral("P"), QString());
    CInfoSection other(QStringLiteral("T"), QString());
    EXPECT_TRUE(section.CanAddChild(&unit));
    EXPECT_FALSE(section.CanAddChild(&plain));
    EXPECT_FALSE(section.CanAddChild(&other));
    EXPECT_FALSE(section.CanAddChild(nullptr));
}

TEST(InfoSection, DeletingUserDeletableUnitsEmptiesWatchedValuesFirst)
{
    CInfoFixture fixture;
    CInfoSection* section = AddSection(fixture, QStringLiteral("Watch"));
    CInformationUnit* watched = section->SetInformation(QStringLiteral("Watched"), 5, section->GetName(), QString());
    CInformationUnit* plain = section->SetInformation(QStringLiteral("Plain"), 6, section->GetName(), QString());
    CInformationUnit* fixed = section->SetInformation(QStringLiteral("Fixed"), 7, section->GetName(), QString());
    fixed->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);

    CRecorder field;
    section->WatchInformationUnit(&field, QStringLiteral("watched"));
    EXPECT_TRUE(watched->IsWatched());
    EXPECT_FALSE(plain->IsWatched());

    // Value changes of the units reach whoever follows their properties.
    CRecorder watchedValues;
    CRecorder plainValues;
    watchedValues.CIRegisterNotify(watched, CPropertyManager::PROPERTY_CHANGED);
    plainValues.CIRegisterNotify(plain, CPropertyManager::PROPERTY_CHANGED);

    section->DeleteUserDeletableUnits();
    EXPECT_EQ(treetest::ChildNames(section), QStringList{QStringLiteral("Fixed")});
    ASSERT_EQ(watchedValues.Count(CPropertyManager::PROPERTY_CHANGED), 1);
    EXPECT_EQ(watchedValues.received.first().value, QVariant(QString()));
    EXPECT_EQ(plainValues.Count(CPropertyManager::PROPERTY_CHANGED), 0);
}

TEST(InfoSection, WatchingLinksTheObserverAndItsParentOnce)
{
    CInfoFixture fixture;
    CInfoSection* section = AddSection(fixture, QStringLiteral("Watch"));
    CInformationUnit* unit = section->SetInformation(QStringLiteral("N"), 5, section->GetName(), QString());

    auto* holder = new CSmartObject(QStringLiteral("Holder"), QString());
    fixture.root.AddChild(holder);
    auto* first = new CDumbObject(QStringLiteral("First"), QString());
    auto* second = new CDumbObject(QStringLiteral("Second"), QString());
    holder->AddChild(first);
    holder->AddChild(second);

    section->WatchInformationUnit(first, QStringLiteral("N"));
    section->WatchInformationUnit(second, QStringLiteral("no such unit"));
    EXPECT_TRUE(unit->HasNotify(first, INFO_UNIT_CHANGED));
    EXPECT_FALSE(unit->HasNotify(second, INFO_UNIT_CHANGED));
    const qsizetype parentLinks = std::count_if(section->GetNotifyItems().cbegin(), section->GetNotifyItems().cend(),
                                                [holder](const CNotifyItem* item) {
                                                    return !item->removed && item->partner == holder
                                                           && item->notifyId == INFO_UNIT_ADDED;
                                                });
    EXPECT_EQ(parentLinks, 1);
}

// The section's own values and its units' as a saved document holds them, in order.
QStringList SectionDump(const CSmartObject* section)
{
    QStringList lines;
    const auto describe = [](const CDumbObject* object) {
        const QVariant& value = object->GetPropertyValue(CDumbObject::kValueKey);
        return QStringLiteral("%1|%2|%3|%4:%5|%6|%7")
            .arg(object->GetName(), object->GetStringProperty(CDumbObject::kUserNameKey),
                 object->GetStringProperty(CDumbObject::kDescriptionKey), QString::number(value.typeId()),
                 value.toString(), object->GetStringProperty(CInformationUnit::kSectionNameKey),
                 QString::number(object->StoredValueCount()));
    };
    lines.append(describe(section));
    for (const CDumbObject* unit : section->GetChildren())
        lines.append(describe(unit));
    return lines;
}

using UnitList = std::vector<std::pair<QString, QVariant>>;

void FillSection(CAllInformation* information, const UnitList& units)
{
    for (const auto& [name, value] : units)
        information->AddInformation(name, value, QStringLiteral("Run"), name + QStringLiteral(" description"));
    if (CSmartObject* section = information->FindSection(QStringLiteral("Run")))
        section->SetStringProperty(CDumbObject::kValueKey, QStringLiteral("shown"), CPropertyManager::kSilent);
}

TEST(InfoSection, ASectionSetAsideIsFilledAgainAsANewSectionWouldBe)
{
    const UnitList first = {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2.5}, {QStringLiteral("C"), QStringLiteral("c")},
                            {QStringLiteral("D"), 4}};
    struct Case
    {
        const char* what;
        UnitList second;
    };
    const Case cases[] = {
        {"same units, values of other types", {{"A", 1.5}, {"B", 3}, {"C", 7}, {"D", QStringLiteral("d")}}},
        {"fewer units", {{"A", 1}, {"B", 2}}},
        {"more units", {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}}},
        {"another order", {{"A", 1}, {"C", 3}, {"B", 2}, {"D", 4}}},
        {"a name in another case", {{"A", 1}, {"b", 2}, {"C", 3}}},
        {"a name set twice", {{"A", 1}, {"A", 9}, {"B", 2}}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference deletes the section and makes it anew, behind the sections made since.
        CInfoFixture reference;
        FillSection(reference.info, first);
        reference.info->AddInformation(QStringLiteral("Last"), 0, QStringLiteral("After"), QString());
        reference.info->DeleteSection(QStringLiteral("Run"));
        FillSection(reference.info, c.second);

        CInfoFixture fixture;
        FillSection(fixture.info, first);
        fixture.info->AddInformation(QStringLiteral("Last"), 0, QStringLiteral("After"), QString());
        const CSmartObject* old = fixture.info->FindSection(QStringLiteral("Run"));
        fixture.info->SetSectionAside(QStringLiteral("Run"));
        EXPECT_EQ(fixture.info->FindSection(QStringLiteral("Run")), nullptr);
        EXPECT_EQ(fixture.info->FindUnit(QStringLiteral("A")), nullptr);
        FillSection(fixture.info, c.second);
        fixture.info->DropSectionsSetAside();

        ASSERT_EQ(fixture.info->GetChildCount(), reference.info->GetChildCount());
        for (qint32 i = 0; i < reference.info->GetChildCount(); ++i) {
            const auto* expected = dynamic_cast<const CSmartObject*>(reference.info->GetChildAt(i));
            const auto* actual = dynamic_cast<const CSmartObject*>(fixture.info->GetChildAt(i));
            ASSERT_NE(actual, nullptr);
            EXPECT_EQ(SectionDump(actual), SectionDump(expected));
        }
        if (!c.second.empty())
            EXPECT_EQ(fixture.info->FindSection(QStringLiteral("Run")), old) << "filled again, not made anew";
        // The collection's finders see the units filled again, not those of before.
        for (const auto& [name, value] : c.second) {
            const CInformationUnit* found = fixture.info->FindUnit(name);
            ASSERT_NE(found, nullptr) << name.toStdString();
            EXPECT_EQ(found, fixture.info->FindUnitInSection(QStringLiteral("Run"), name)) << name.toStdString();
        }
    }
}

// A section filled again after its units changed between two fills: a unit renamed or added so
// that two carry one name in different cases.  Each fill gives what a section made anew gives.
TEST(InfoSection, ASectionFilledAgainAfterItsUnitsChangedIsFilledAsANewSectionWouldBe)
{
    const UnitList first = {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 3}};
    struct Case
    {
        const char* what;
        std::function<void(CSmartObject& section)> change;
        UnitList second;
    };
    const Case cases[] = {
        {"a unit renamed to another's name in another case",
         [](CSmartObject& section) {
             section.GetChildAt(1)->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("a"),
                                                      CPropertyManager::kRename);
         },
         {{"A", 7}, {"a", 8}, {"C", 9}}},
        {"a unit given another's name in another case, as its name and its user name",
         [](CSmartObject& section) {
             CDumbObject* unit = section.GetChildAt(1);
             unit->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("a"), CPropertyManager::kRename);
             unit->SetUserName(QStringLiteral("a"), CPropertyManager::kSilent);
         },
         {{"A", 7}, {"a", 8}, {"C", 9}}},
        {"a unit added beside one of its name in another case",
         [](CSmartObject& section) {
             ASSERT_NE(AppendNewChild(&section, new CInformationUnit(QStringLiteral("a"), 5, QStringLiteral("Run"),
                                                                     QStringLiteral("a description"))),
                       nullptr);
         },
         {{"A", 7}, {"B", 8}, {"C", 9}, {"a", 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInfoFixture reference;
        FillSection(reference.info, first);
        reference.info->DeleteSection(QStringLiteral("Run"));
        FillSection(reference.info, c.second);

        CInfoFixture fixture;
        FillSection(fixture.info, first);
        // A first fill again, of the same units, before the change.
        fixture.info->SetSectionAside(QStringLiteral("Run"));
        FillSection(fixture.info, first);
        fixture.info->DropSectionsSetAside();
        auto* section = dynamic_cast<CSmartObject*>(fixture.info->FindSection(QStringLiteral("Run")));
        ASSERT_NE(section, nullptr);
        c.change(*section);
        fixture.info->SetSectionAside(QStringLiteral("Run"));
        FillSection(fixture.info, c.second);
        fixture.info->DropSectionsSetAside();

        const auto* filled = dynamic_cast<const CSmartObject*>(fixture.info->FindSection(QStringLiteral("Run")));
        const auto* expected = dynamic_cast<const CSmartObject*>(reference.info->FindSection(QStringLiteral("Run")));
        ASSERT_NE(filled, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(filled, section) << "filled again, not made anew";
        EXPECT_EQ(SectionDump(filled), SectionDump(expected));
    }
}

TEST(InfoSection, ASectionSomebodyHoldsOnToIsMadeAnew)
{
    CInfoFixture fixture;
    CInfoSection* section = AddSection(fixture, QStringLiteral("Run"));
    section->SetInformation(QStringLiteral("N"), 5, section->GetName(), QString());
    auto* observer = new CDumbObject(QStringLiteral("Observer"), QString());
    fixture.root.AddChild(observer);
    section->WatchInformationUnit(observer, QStringLiteral("N"));
    EXPECT_FALSE(section->CanStandInForNewSection());
    fixture.info->SetSectionAside(QStringLiteral("Run"));
    EXPECT_EQ(fixture.info->FindSection(QStringLiteral("Run")), nullptr);
    CInfoSection* made = fixture.info->FindOrCreateSection(QStringLiteral("Run"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetChildCount(), 0);
    EXPECT_FALSE(made->IsRefilling()) << "made anew";

    // A kept section never stands in.
    made->SetBoolProperty(CInfoSection::kKeepInfoSectionKey, true, CPropertyManager::kSilent);
    EXPECT_FALSE(made->CanStandInForNewSection());
}

// A unit stays watched after its observer leaves: whichever way the unit came to be watched, the
// section keeps it and is made anew, also when the section was asked before.
TEST(InfoSection, ASectionWithAWatchedUnitNeverStandsInForANewOne)
{
    // Watches the unit of that name in the section; the observer leaves at once and the unit's
    // links are cut.
    const auto watch = [](CInfoSection* section, const QString& name) {
        {
            CDumbObject observer(QStringLiteral("Observer"), QString());
            section->WatchInformationUnit(&observer, name);
        }
        CInformationUnit* unit = section->FindInformationUnit(name);
        ASSERT_NE(unit, nullptr);
        unit->DisconnectAll();
        EXPECT_TRUE(unit->IsWatched());
    };
    struct Case
    {
        const char* what;
        std::function<void(CInfoFixture&, CInfoSection*)> change;
        bool standsIn;
    };
    const Case cases[] = {
        {"no unit watched", [](CInfoFixture&, CInfoSection*) {}, true},
        {"a unit watched", [&](CInfoFixture&, CInfoSection* run) { watch(run, QStringLiteral("N")); }, false},
        {"asked first, then a unit watched",
         [&](CInfoFixture&, CInfoSection* run) {
             EXPECT_TRUE(run->CanStandInForNewSection());
             watch(run, QStringLiteral("M"));
         },
         false},
        {"a unit watched in another section moved in",
         [&](CInfoFixture& fixture, CInfoSection* run) {
             CInfoSection* other = AddSection(fixture, QStringLiteral("Elsewhere"));
             CInformationUnit* unit =
                 other->SetInformation(QStringLiteral("Moved"), 3, other->GetName(), QString());
             watch(other, QStringLiteral("Moved"));
             ASSERT_TRUE(other->DetachChild(unit));
             run->AddChild(unit);
         },
         false},
        {"the watched unit deleted",
         [&](CInfoFixture&, CInfoSection* run) {
             watch(run, QStringLiteral("N"));
             EXPECT_FALSE(run->CanStandInForNewSection());
             run->DeleteChild(run->GetChild(QStringLiteral("N")), false, false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInfoFixture fixture;
        CInfoSection* run = AddSection(fixture, QStringLiteral("Run"));
        run->SetInformation(QStringLiteral("N"), 5, run->GetName(), QString());
        run->SetInformation(QStringLiteral("M"), 6, run->GetName(), QString());
        c.change(fixture, run);
        for (CDumbObject* child : run->GetChildren())
            ASSERT_TRUE(child->GetNotifyItems().isEmpty()) << "nobody linked to " << child->GetName().toStdString();
        ASSERT_TRUE(run->GetNotifyItems().isEmpty());
        EXPECT_EQ(run->CanStandInForNewSection(), c.standsIn);
        EXPECT_EQ(run->CanStandInForNewSection(), c.standsIn) << "asked again";
        fixture.info->SetSectionAside(QStringLiteral("Run"));
        CInfoSection* made = fixture.info->FindOrCreateSection(QStringLiteral("Run"));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->IsRefilling(), c.standsIn);
        fixture.info->DropSectionsSetAside();
    }
}

TEST(InfoSection, AUnitOfASectionAnnouncesOnlyWhileItsSectionAnnounces)
{
    CInfoFixture fixture;
    CInfoSection* section = AddSection(fixture, QStringLiteral("Announce"));
    CInformationUnit* unit = section->SetInformation(QStringLiteral("N"), 5, section->GetName(), QString());
    ASSERT_EQ(unit->GetOwnerSection(), section);

    CRecorder observer;
    section->WatchInformationUnit(&observer, QStringLiteral("N"));
    EXPECT_EQ(observer.Count(INFO_UNIT_CHANGED), 0);

    section->SetAnnouncing(true);
    section->WatchInformationUnit(&observer, QStringLiteral("N"));
    ASSERT_EQ(observer.Count(INFO_UNIT_CHANGED), 1);
    EXPECT_EQ(observer.received.last().value, QVariant(5));
    EXPECT_EQ(observer.received.last().unit, ObjectAddress(unit));

    // A unit outside any section always announces to its observers.
    CInformationUnit loose(QStringLiteral("Loose"), QStringLiteral("v"), QStringLiteral("None"), QString());
    CRecorder looseObserver;
    looseObserver.CIRegisterNotify(&loose, INFO_UNIT_CHANGED);
    loose.AnnounceValue();
    ASSERT_EQ(looseObserver.Count(INFO_UNIT_CHANGED), 1);
    EXPECT_EQ(looseObserver.received.last().value, QVariant(QStringLiteral("v")));
}

TEST(InfoSection, AnAnnouncingSectionTellsItsObserversAndThoseOfTheCollection)
{
    CInfoFixture fixture;
    CInfoSection* section = AddSection(fixture, QStringLiteral("Live"));
    section->SetAnnouncing(true);
    CRecorder sectionObserver;
    CRecorder collectionObserver;
    sectionObserver.CIRegisterNotify(section, INFO_UNIT_CHANGED);
    sectionObserver.CIRegisterNotify(section, INFO_UNIT_ADDED);
    collectionObserver.CIRegisterNotify(fixture.info, INFO_UNIT_CHANGED);

    CInformationUnit* unit = section->SetInformation(QStringLiteral("N"), 4.0, section->GetName(), QString());
    section->SetInformation(QStringLiteral("N"), 8.25, section->GetName(), QString());

    ASSERT_EQ(sectionObserver.Count(INFO_UNIT_ADDED), 1);
    EXPECT_EQ(sectionObserver.received.first().id, INFO_UNIT_ADDED);
    EXPECT_EQ(sectionObserver.received.first().unit, ObjectAddress(unit));
    ASSERT_EQ(sectionObserver.Count(INFO_UNIT_CHANGED), 2);
    EXPECT_EQ(sectionObserver.received.last().value, QVariant(8.25));
    ASSERT_EQ(collectionObserver.Count(INFO_UNIT_CHANGED), 2);
    EXPECT_EQ(collectionObserver.received.first().value, QVariant(4));

    // Quiet sections, the default, send neither.
    CInfoSection* quiet = AddSection(fixture, QStringLiteral("Quiet"));
    CRecorder quietObserver;
    quietObserver.CIRegisterNotify(quiet, INFO_UNIT_ADDED);
    quietObserver.CIRegisterNotify(quiet, INFO_UNIT_CHANGED);
    quiet->SetInformation(QStringLiteral("N"), 1, quiet->GetName(), QString());
    EXPECT_TRUE(quietObserver.received.isEmpty());
}

TEST(InfoSection, UnitsAndSectionsListTheirPropertiesReadOnly)
{
    CInformationUnit unit(QStringLiteral("U"), 1, QStringLiteral("S"), QString());
    CInfoSection section(QStringLiteral("S"), QString());
    struct Case
    {
        const CPropertyManager* object;
        QList<qint32> keys;
    };
    const Case cases[] = {
        {&unit, {CLinkageSystem::kNameKey, CDumbObject::kValueKey, CInformationUnit::kSectionNameKey,
                 CDumbObject::kDescriptionKey}},
        {&section, {CLinkageSystem::kNameKey, CDumbObject::kDescriptionKey, CInfoSection::kKeepInfoSectionKey}},
    };
    for (const Case& c : cases) {
        QList<qint32> keys;
        for (const CEditPropertyItem* item : c.object->GetPropertyItems()) {
            keys.append(item->propertyId);
            EXPECT_EQ(item->lockState, CEditPropertyItem::Locked);
        }
        EXPECT_EQ(keys, c.keys);
    }
    EXPECT_FALSE(unit.GetBoolProperty(CDumbObject::kRegisterForFastFindKey));
    EXPECT_TRUE(section.GetBoolProperty(CSmartObject::kAddInsertOnChildrenKey));
    EXPECT_TRUE(section.GetBoolProperty(CInfoSection::kFileBasedInformationKey));
    EXPECT_FALSE(section.GetBoolProperty(CInfoSection::kKeepInfoSectionKey));
}

}  // namespace
