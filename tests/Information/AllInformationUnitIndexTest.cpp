// The collection's look-up of units by name: after every add, remove, rename, move and sort of
// units and sections it gives what the ordered search gives (the first section holding the name,
// letter case ignored), links searched in their places, both while it searches the sections after
// a change and once it has made its index again.

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"

#include "InformationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace infotest;

// The ordered search itself: every child in order, each searched directly.
CInformationUnit* OrderedSearch(const CAllInformation* info, const QString& name)
{
    for (CDumbObject* child : info->GetChildren())
        if (CInformationUnit* unit = CInfoSection::FindUnitIn(child, name))
            return unit;
    return nullptr;
}

struct Step
{
    const char* what;
    std::function<void(CInfoFixture&)> change;
    // A change the collection does not hear of (a unit detached, a linked holder's own): its index
    // stays, and its answers are checked against the tree.
    bool unheard = false;
};

TEST(AllInformationUnitIndex, GivesTheOrderedSearchsUnitAfterEveryChange)
{
    CInfoFixture fixture;
    CAllInformation* info = fixture.info;
    const QStringList names = {QStringLiteral("Mean"), QStringLiteral("MEAN"), QStringLiteral("Count"),
                               QStringLiteral("a/b"), QStringLiteral("Other"), QStringLiteral("Missing")};
    CSmartObject holder(QStringLiteral("Holder"), QString());
    const Step steps[] = {
        {"first units", [](CInfoFixture& f) {
             f.info->AddInformation(QStringLiteral("Count"), 1, QStringLiteral("B"), QString());
             f.info->AddInformation(QStringLiteral("mean"), 2.5, QStringLiteral("B"), QString());
         }},
        {"an earlier section gains the name", [](CInfoFixture& f) {
             CInfoSection* a = new CInfoSection(QStringLiteral("A"), QString());
             f.info->AddChild(a, f.info->GetChild(QStringLiteral("B")));
             a->SetInformation(QStringLiteral("MEAN"), 7, QStringLiteral("A"), QString());
         }},
        {"a unit with a slash", [](CInfoFixture& f) {
             f.info->AddInformation(QStringLiteral("a/b"), 3, QStringLiteral("B"), QString());
         }},
        {"the first holder's unit is renamed", [](CInfoFixture& f) {
             auto* a = dynamic_cast<CSmartObject*>(f.info->GetChild(QStringLiteral("A")));
             a->RenameChild(a->GetChildAt(0), QStringLiteral("Other"));
         }},
        {"a unit is deleted", [](CInfoFixture& f) {
             auto* b = dynamic_cast<CSmartObject*>(f.info->GetChild(QStringLiteral("B")));
             b->DeleteChild(b->FindChildIgnoringCase(QStringLiteral("count")), false, false);
         }},
        {"a unit is detached", [](CInfoFixture& f) {
             auto* b = dynamic_cast<CSmartObject*>(f.info->GetChild(QStringLiteral("B")));
             CDumbObject* unit = b->FindChildIgnoringCase(QStringLiteral("mean"));
             b->DetachChild(unit);
             delete unit;
         }, true},
        {"a link before the sections holds a name", [&holder](CInfoFixture& f) {
             holder.AddChild(new CInformationUnit(QStringLiteral("Other"), 9, QStringLiteral("Linked"), QString()));
             f.info->AddLinkedSection(&holder, QStringLiteral("Linked"));
             f.info->MoveChild(f.info->GetChild(QStringLiteral("Linked")), f.info->GetChildAt(0), false, false);
         }},
        {"the linked holder changes on its own", [&holder](CInfoFixture&) {
             holder.AddChild(new CInformationUnit(QStringLiteral("Count"), 4, QStringLiteral("Linked"), QString()));
         }, true},
        {"a section is deleted", [](CInfoFixture& f) { f.info->DeleteSection(QStringLiteral("A")); }},
        {"a section is inserted first with names differing in case", [](CInfoFixture& f) {
             auto* c = new CInfoSection(QStringLiteral("C"), QString());
             f.info->AddChild(c, f.info->GetChildAt(0));
             c->SetInformation(QStringLiteral("mean"), 11, QStringLiteral("C"), QString());
             // Set through the section the second name would reach the first unit.
             ASSERT_TRUE(c->AddChild(new CInformationUnit(QStringLiteral("Mean"), 12, QStringLiteral("C"), QString())));
             ASSERT_EQ(c->GetChildCount(), 2);
         }},
        {"units differing in case change places in their section", [](CInfoFixture& f) {
             auto* c = dynamic_cast<CSmartObject*>(f.info->GetChild(QStringLiteral("C")));
             c->MoveChild(c->GetChildAt(1), c->GetChildAt(0), false, false);
         }},
        {"units differing in case are sorted in their section", [](CInfoFixture& f) {
             auto* c = dynamic_cast<CSmartObject*>(f.info->GetChild(QStringLiteral("C")));
             const CDumbObject* first = c->GetChildAt(0);
             c->SortChildren(CDumbObject::kNameKey, false, Qt::CaseSensitive);
             if (c->GetChildAt(0) == first)
                 c->SortChildren(CDumbObject::kNameKey, true, Qt::CaseSensitive);
             ASSERT_NE(c->GetChildAt(0), first) << "the sort must change the first of the two";
         }},
        {"the sections are sorted", [](CInfoFixture& f) {
             const CDumbObject* first = f.info->GetChildAt(0);
             f.info->SortChildren(CDumbObject::kNameKey, false, Qt::CaseInsensitive);
             if (f.info->GetChildAt(0) == first)
                 f.info->SortChildren(CDumbObject::kNameKey, true, Qt::CaseInsensitive);
             ASSERT_NE(f.info->GetChildAt(0), first) << "the sort must change the first section";
         }},
        {"a unit moves to a later section", [](CInfoFixture& f) {
             auto* c = dynamic_cast<CSmartObject*>(f.info->GetChild(QStringLiteral("C")));
             auto* b = dynamic_cast<CSmartObject*>(f.info->GetChild(QStringLiteral("B")));
             CDumbObject* unit = c->GetChildAt(0);
             ASSERT_TRUE(c->DetachChild(unit));
             ASSERT_TRUE(b->AddChild(unit));
         }},
        {"a section is set aside and refilled with a renamed unit", [](CInfoFixture& f) {
             f.info->SetSectionAside(QStringLiteral("C"));
             CInfoSection* c = f.info->FindOrCreateSection(QStringLiteral("C"));
             ASSERT_NE(c, nullptr);
             c->SetInformation(QStringLiteral("COUNT"), 13, QStringLiteral("C"), QString());
             f.info->DropSectionsSetAside();
         }},
        {"a unit keeps its name but not its case", [](CInfoFixture& f) {
             auto* b = dynamic_cast<CSmartObject*>(f.info->GetChild(QStringLiteral("B")));
             b->RenameChild(b->FindChildIgnoringCase(QStringLiteral("a/b")), QStringLiteral("A/B"));
         }},
    };
    const auto everyNameAsOrdered = [&](const std::string& what) {
        for (const QString& name : names) {
            SCOPED_TRACE(what + ": " + name.toStdString());
            EXPECT_EQ(info->FindUnit(name), OrderedSearch(info, name));
        }
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // An index left current by the step before: the change must put it out of date.
        for (int pass = 0; pass < 10000 && !info->HasCurrentUnitIndex(); ++pass)
            info->FindUnit(QStringLiteral("Missing"));
        ASSERT_TRUE(info->HasCurrentUnitIndex()) << "look-ups never made the index again";
        step.change(fixture);
        EXPECT_EQ(info->HasCurrentUnitIndex(), step.unheard);
        // First the searches of the sections, then, once they have cost enough, the index.
        everyNameAsOrdered(std::string(step.what) + ", searched");
        for (int pass = 0; pass < 10000 && !info->HasCurrentUnitIndex(); ++pass)
            everyNameAsOrdered(std::string(step.what) + ", until the index is made");
        ASSERT_TRUE(info->HasCurrentUnitIndex());
        everyNameAsOrdered(std::string(step.what) + ", indexed");
    }
    EXPECT_NE(info->FindUnit(QStringLiteral("count")), nullptr) << "the linked holder's unit";
    EXPECT_EQ(info->FindUnit(QStringLiteral("a\\b")), info->FindUnit(QStringLiteral("A/B")));
    fixture.info->RemoveChildren(false);
}

}  // namespace
