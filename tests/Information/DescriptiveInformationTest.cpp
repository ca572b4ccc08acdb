// Descriptive fields: the built-in fields, unique names, refusing duplicates and foreign objects,
// linking fields to their units, following unit values, finding a field's unit and reading old
// versions.

#include "Information/CAllDescriptiveInformation.h"

#include "Information/CAllInformation.h"
#include "InformationTestSupport.h"
#include "SmartSystem/CEditPropertyItem.h"

#include <gtest/gtest.h>

#include <QtWidgets/QStatusBar>

namespace {

using namespace infotest;

const QString kFileAttribs = QStringLiteral("File Attribs");

class DescriptiveInformation : public ::testing::Test
{
protected:
    DescriptiveInformation()
    {
        fixture.root.answers.insert(treetest::kApplicationRequestBase + 0,
                                    qulonglong(reinterpret_cast<quintptr>(&statusBar)));
        fields = new CAllDescriptiveInformation(QStringLiteral("All Descriptive Information"), fixture.info,
                                                QStringLiteral("Controls what information is displayed."));
        fixture.root.AddChild(fields);
    }

    CDescriptiveInformation* Field(const QString& name) const
    {
        return dynamic_cast<CDescriptiveInformation*>(fields->GetChild(name));
    }

    // A field as the children editor makes it from a unit: a new child copied from the unit.
    CDescriptiveInformation* AddFieldFor(CInformationUnit* unit)
    {
        auto* field = static_cast<CDescriptiveInformation*>(fields->CreateChild());
        field->CopyFrom(unit);
        if (!fields->CanAddChild(field)) {
            delete field;
            return nullptr;
        }
        return static_cast<CDescriptiveInformation*>(fields->AddChild(field));
    }

    QStatusBar statusBar;
    CInfoFixture fixture;
    CAllDescriptiveInformation* fields = nullptr;
};

TEST_F(DescriptiveInformation, TheTwoBuiltInFieldsComeFirst)
{
    EXPECT_EQ(treetest::ChildNames(fields),
              (QStringList{QStringLiteral("CompleteFileName:File Attribs"), QStringLiteral("FileName:File Attribs")}));
    EXPECT_EQ(fields->GetCompleteFileNameField(), QStringLiteral("CompleteFileName:File Attribs"));
    EXPECT_EQ(fields->GetFileNameField(), QStringLiteral("FileName:File Attribs"));
    struct Case
    {
        QString name;
        bool displayed;
        QString description;
        bool shownAsPath;
    };
    const Case cases[] = {
        {QStringLiteral("CompleteFileName:File Attribs"), false, QStringLiteral("Complete path of the file"), true},
        {QStringLiteral("FileName:File Attribs"), true, QStringLiteral("Name of the file"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        CDescriptiveInformation* field = Field(c.name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
        EXPECT_EQ(field->GetBoolProperty(CDescriptiveInformation::kDisplayInfoKey), c.displayed);
        EXPECT_EQ(field->GetStringProperty(CInformationUnit::kSectionNameKey), kFileAttribs);
        EXPECT_EQ(field->GetStringProperty(CDumbObject::kDescriptionKey), c.description);
        EXPECT_EQ(field->GetOwnerCollection(), fields);
        const QVariant* pathType = field->GetEffectiveOption(CDumbObject::kValueKey, CPropertyManager::FilePathTypeOptionName());
        EXPECT_EQ(pathType != nullptr && pathType->toInt() == 1, c.shownAsPath);
    }
    // Making the fixed children again adds nothing.
    fields->CreateChildren();
    EXPECT_EQ(fields->GetChildCount(), 2);
}

TEST_F(DescriptiveInformation, DuplicatesAndForeignObjectsAreRefusedWithAStatusMessage)
{
    CInformationUnit* fileName = fixture.info->AddInformation(QStringLiteral("FileName"), QStringLiteral("a.fcs"), kFileAttribs, QString());
    EXPECT_EQ(AddFieldFor(fileName), nullptr);
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("Same information already added"));
    EXPECT_EQ(treetest::ChildNames(fields).count(QStringLiteral("FileName:File Attribs")), 1);
    EXPECT_EQ(fields->GetChildCount(), 2);

    statusBar.clearMessage();
    CSmartObject foreign(QStringLiteral("Gate"), QString());
    EXPECT_FALSE(fields->CanAddChild(&foreign));
    EXPECT_EQ(statusBar.currentMessage(), QStringLiteral("Wrong object type"));

    // The same unit name in another section is another field.
    CInformationUnit* other = fixture.info->AddInformation(QStringLiteral("FileName"), QStringLiteral("b.fcs"), QStringLiteral("Export"), QString());
    CDescriptiveInformation* field = AddFieldFor(other);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), QStringLiteral("FileName:Export"));
}

TEST_F(DescriptiveInformation, AddedFieldsGetTheSectionInTheirNameOnce)
{
    struct Case
    {
        const char* name;
        const char* section;
        const char* expected;
    };
    const Case cases[] = {
        {"Mean", "Stats", "Mean:Stats"},
        {"Median:Stats", "Stats", "Median:Stats"},
        {"Mode:Other", "Stats", "Mode:Other:Stats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* field = new CDescriptiveInformation;
        field->SetStringProperty(CLinkageSystem::kNameKey, QString::fromLatin1(c.name), CPropertyManager::kSilent);
        field->SetStringProperty(CInformationUnit::kSectionNameKey, QString::fromLatin1(c.section), CPropertyManager::kSilent);
        ASSERT_EQ(fields->AddChild(field), field);
        EXPECT_EQ(field->GetName(), QString::fromLatin1(c.expected));
    }
}

TEST_F(DescriptiveInformation, GetOrCreateInformationMakesEachFieldOnce)
{
    CInformationUnit* mean = fixture.info->AddInformation(QStringLiteral("Mean"), 2.5, QStringLiteral("Stats"), QStringLiteral("the mean"));
    bool created = false;
    CDescriptiveInformation* field = fields->GetOrCreateInformation(mean, QStringLiteral("Stats"), &created);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(field->GetName(), QStringLiteral("Mean:Stats"));
    EXPECT_EQ(field->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Mean"));
    EXPECT_EQ(field->GetStringProperty(CDescriptiveInformation::kInfoUnitNameKey), QStringLiteral("Mean"));
    EXPECT_EQ(field->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kDeletable);
    EXPECT_TRUE(field->GetBoolProperty(CDescriptiveInformation::kDisplayInfoKey));
    EXPECT_EQ(fields->GetChildAt(fields->GetChildCount() - 1), field);

    created = true;
    EXPECT_EQ(fields->GetOrCreateInformation(mean, QStringLiteral("Stats"), &created), field);
    EXPECT_FALSE(created);
    EXPECT_EQ(fields->GetChildCount(), 3);
}

TEST_F(DescriptiveInformation, AddingAFieldLinksItToItsUnitAndTheCollectionToTheSection)
{
    CInformationUnit* mean = fixture.info->AddInformation(QStringLiteral("Mean"), 2.5, QStringLiteral("Stats"), QString());
    CInfoSection* stats = fixture.info->FindOrCreateSection(QStringLiteral("Stats"));
    CDescriptiveInformation* field = AddFieldFor(mean);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(mean->IsWatched());
    EXPECT_TRUE(mean->HasNotify(field, INFO_UNIT_CHANGED));
    EXPECT_TRUE(stats->HasNotify(fields, INFO_UNIT_ADDED));
    // The copied value is dropped until the unit announces it.
    EXPECT_FALSE(field->HasProperty(CDumbObject::kValueKey));

    mean->SetVariantProperty(CDumbObject::kValueKey, 3.5, CPropertyManager::kSilent);
    mean->AnnounceValue();  // quiet: the unit's section does not announce
    EXPECT_FALSE(field->HasProperty(CDumbObject::kValueKey));
    stats->SetAnnouncing(true);
    mean->AnnounceValue();
    EXPECT_EQ(field->GetPropertyValue(CDumbObject::kValueKey), QVariant(3.5));

    // A field whose section does not exist yet stays unlinked and finds no unit.
    CInformationUnit later(QStringLiteral("Later"), 1, QStringLiteral("Not Yet"), QString());
    CDescriptiveInformation* orphan = AddFieldFor(&later);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->FindSourceUnit(), nullptr);
}

TEST_F(DescriptiveInformation, OnlyEnabledFieldsFollowAddedAndChangedUnits)
{
    CInformationUnit placeholder(QStringLiteral("Events"), 0, QStringLiteral("Counts"), QString());
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        CInformationUnit template_(enabled ? QStringLiteral("On") : QStringLiteral("Off"), 0, QStringLiteral("Counts"), QString());
        CDescriptiveInformation* field = AddFieldFor(&template_);
        ASSERT_NE(field, nullptr);
        field->SetBoolProperty(CDescriptiveInformation::kEnableKey, enabled, CPropertyManager::kSilent);

        CInformationUnit* unit = fixture.info->AddInformation(template_.GetName(), 5, QStringLiteral("Counts"), QString());
        CDataTransfer added;
        added.SetArg(QStringLiteral("Info Unit"), ObjectAddress(unit));
        EXPECT_TRUE(fields->OnNotify(fixture.info, INFO_UNIT_ADDED, CCommonInterface::kNotifyPlain, &added));
        EXPECT_EQ(unit->HasNotify(field, INFO_UNIT_CHANGED), enabled);

        unit->SetVariantProperty(CDumbObject::kValueKey, 9, CPropertyManager::kSilent);
        CDataTransfer changed;
        unit->FillChangePacket(changed);
        fields->OnNotify(fixture.info, INFO_UNIT_CHANGED, CCommonInterface::kNotifyPlain, &changed);
        EXPECT_EQ(field->HasProperty(CDumbObject::kValueKey), enabled);
        if (enabled) {
            EXPECT_EQ(field->GetPropertyValue(CDumbObject::kValueKey), QVariant(9));
        }

        // What a unit announces to a field that watches it arrives whatever the switch says.
        field->OnNotify(unit, INFO_UNIT_CHANGED, CCommonInterface::kNotifyPlain, &changed);
        EXPECT_EQ(field->GetPropertyValue(CDumbObject::kValueKey), QVariant(9));
    }
    // Notifications about units without a field, or with a stale address, change nothing.
    CDataTransfer stray;
    stray.SetArg(QStringLiteral("Info Unit"), ObjectAddress(&placeholder));
    EXPECT_TRUE(fields->OnNotify(fixture.info, INFO_UNIT_ADDED, CCommonInterface::kNotifyPlain, &stray));
    stray.SetArg(QStringLiteral("Info Unit"), qulonglong(0xdead0000ULL));
    fields->OnNotify(fixture.info, INFO_UNIT_CHANGED, CCommonInterface::kNotifyPlain, &stray);
    EXPECT_EQ(fields->GetChildCount(), 4);
}

TEST_F(DescriptiveInformation, FindSourceUnitUsesTheUnitNameBeforeTheFieldName)
{
    CInformationUnit* events = fixture.info->AddInformation(QStringLiteral("Events"), 100, QStringLiteral("Counts"), QString());
    CInformationUnit* cells = fixture.info->AddInformation(QStringLiteral("Cells"), 50, QStringLiteral("Counts"), QString());
    CDescriptiveInformation* field = fields->GetOrCreateInformation(events, QStringLiteral("Counts"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->FindSourceUnit(), events);

    field->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Cells"), CPropertyManager::kSilent);
    EXPECT_EQ(field->FindSourceUnit(), events);
    field->SetStringProperty(CDescriptiveInformation::kInfoUnitNameKey, QString(), CPropertyManager::kSilent);
    EXPECT_EQ(field->FindSourceUnit(), cells);
    field->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Renamed"), CPropertyManager::kSilent);
    EXPECT_EQ(field->FindSourceUnit(), nullptr);

    // Outside a collection a field has no source.
    CDescriptiveInformation loose;
    loose.CopyFrom(events);
    EXPECT_EQ(loose.FindSourceUnit(), nullptr);
}

TEST_F(DescriptiveInformation, ChangesOfTheListAndAcceptedEditsAreAnnounced)
{
    CRecorder table;
    table.CIRegisterNotify(fields, CAllDescriptiveInformation::DESCRIPTIVE_FIELDS_CHANGED);
    table.CIRegisterNotify(fields, REFRESH);
    fields->NotifyChildrenChanged();
    fields->OnEditSmartAccepted(nullptr);
    ASSERT_EQ(table.received.size(), 3);
    EXPECT_EQ(table.received.at(0).id, CAllDescriptiveInformation::DESCRIPTIVE_FIELDS_CHANGED);
    EXPECT_EQ(table.received.at(0).code, CAllDescriptiveInformation::kFieldsChangedCode);
    EXPECT_EQ(table.received.at(1).id, REFRESH);
    EXPECT_EQ(table.received.at(2).id, CAllDescriptiveInformation::DESCRIPTIVE_FIELDS_CHANGED);
}

TEST_F(DescriptiveInformation, TheEditorIsPointedAtTheInformationTree)
{
    fields->SetupEditor(nullptr);
    EXPECT_FALSE(fields->GetBoolProperty(CDumbObject::kSearchModeKey));
    EXPECT_EQ(fields->GetStringProperty(CSmartObject::kTreeFolderKey), CLinkageSystem::BuildObjectPath(fixture.info));
}

TEST(DescriptiveInformationVersions, OldFieldsOfTheFittedModelBecomeDeletable)
{
    struct Case
    {
        const char* name;
        quint16 storedVersion;
        qint32 deletable;
        qint32 expected;
    };
    const Case cases[] = {
        {"FittedDocument:General Analysis", 3, CDumbObject::kNotDeletable, CDumbObject::kDeletable},
        {"FittedModel:General Analysis", 0, CDumbObject::kNotDeletable, CDumbObject::kDeletable},
        {"FittedModel:General Analysis", 4, CDumbObject::kNotDeletable, CDumbObject::kNotDeletable},
        {"FittedModel:General Analysis", 2, CDumbObject::kDeletableWithConfirmation, CDumbObject::kDeletableWithConfirmation},
        {"FileName:File Attribs", 1, CDumbObject::kNotDeletable, CDumbObject::kNotDeletable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDescriptiveInformation field;
        field.SetStringProperty(CLinkageSystem::kNameKey, QString::fromLatin1(c.name), CPropertyManager::kSilent);
        field.SetIntProperty(CDumbObject::kUserDeletableKey, c.deletable, CPropertyManager::kSilent);
        field.FinishPropertiesRead(field.GetName(), c.storedVersion);
        EXPECT_EQ(field.GetIntProperty(CDumbObject::kUserDeletableKey), c.expected);
    }
}

TEST(DescriptiveInformationVersions, TheFirstVersionsPlaceholderIsMarkedForRemoval)
{
    CAllDescriptiveInformation fields;
    auto* placeholder = new CDescriptiveInformation;
    placeholder->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Child1"), CPropertyManager::kSilent);
    placeholder->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
    auto* userChild = new CDescriptiveInformation;
    userChild->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Child1"), CPropertyManager::kSilent);
    fields.AddChild(placeholder);
    fields.AddChild(userChild);

    fields.ConvertFromVersion(1);
    EXPECT_FALSE(placeholder->IsObsolete());
    fields.ConvertFromVersion(0);
    EXPECT_TRUE(placeholder->IsObsolete());
    EXPECT_FALSE(userChild->IsObsolete());
    fields.DeleteMarkedChildren();
    EXPECT_EQ(fields.GetChildCount(), 1);
}

}  // namespace
