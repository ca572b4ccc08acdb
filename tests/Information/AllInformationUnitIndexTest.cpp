// The collection's look-up of units by name: after every add, remove, rename and move of units
// and sections it gives what the ordered search gives (the first section holding the name, letter
// case ignored), links searched in their places.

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
         }},
        {"a link before the sections holds a name", [&holder](CInfoFixture& f) {
             holder.AddChild(new CInformationUnit(QStringLiteral("Other"), 9, QStringLiteral("Linked"), QString()));
             f.info->AddLinkedSection(&holder, QStringLiteral("Linked"));
             f.info->MoveChild(f.info->GetChild(QStringLiteral("Linked")), f.info->GetChildAt(0), false, false);
         }},
        {"the linked holder changes on its own", [&holder](CInfoFixture&) {
             holder.AddChild(new CInformationUnit(QStringLiteral("Count"), 4, QStringLiteral("Linked"), QString()));
         }},
        {"a section is deleted", [](CInfoFixture& f) { f.info->DeleteSection(QStringLiteral("A")); }},
    };
    for (const Step& step : steps) {
        step.change(fixture);
        for (const QString& name : names) {
            SCOPED_TRACE(std::string(step.what) + ": " + name.toStdString());
            // Twice: the second look-up comes from the index made by the first.
            EXPECT_EQ(info->FindUnit(name), OrderedSearch(info, name));
            EXPECT_EQ(info->FindUnit(name), OrderedSearch(info, name));
        }
    }
    EXPECT_NE(info->FindUnit(QStringLiteral("count")), nullptr) << "the linked holder's unit";
    EXPECT_EQ(info->FindUnit(QStringLiteral("a\\b")), info->FindUnit(QStringLiteral("A/B")));
    fixture.info->RemoveChildren(false);
}

}  // namespace
