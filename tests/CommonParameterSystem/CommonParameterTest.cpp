// A measurement of the parameter database: colour from the fluorochrome, name conditions,
// abbreviation, the duplicate-name check, what is announced, saving, conversion of old versions
// and the copy into the other database.

#include "DatabaseFixture.h"

#include "CommonParameterSystem/FluorochromeColors.h"
#include "Transforms/CLinearTransformParam.h"
#include "SmartSystem/CArchive.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "../SmartSystem/ArchiveTestSupport.h"

namespace {

using dbtest::DatabaseTest;
using Answer = CScriptedPromptService::Answer;

constexpr quint32 kSilent = CPropertyManager::kSilent;

TEST_F(DatabaseTest, FluorochromeSetsTheSpectralColour)
{
    CCommonParameter* entry = AddEntry(local, QStringLiteral("CD4"), QStringLiteral("FL1-A"), QString());
    const struct
    {
        const char* text;
        quint32 colour;
    } cases[] = {
        {"520   Fluorescein, FITC", 0xFF36FF00u}, {"575   PE", 0xFFF0FF00u}, {"488", 0xFF00F7FFu},
        {"380", 0xFF610061u},  {"645", 0xFFFF0000u},  {"700", 0xFFFF0000u}, {"701", 0xFFFD0000u},
        {"000   Unknown", 0xFF000000u}, {"781", 0xFF000000u}, {"PE 575", 0xFF000000u},
        {"  440   leading blanks", 0xFF0000FFu}, {"99999999999 too big", 0xFF000000u},
    };
    for (const auto& c : cases) {
        entry->SetUIntProperty(CCommonParameter::kCPColorKey, 0x12345678u, kSilent);
        entry->SetStringProperty(CCommonParameter::kFluorochromeKey, QString::fromLatin1(c.text),
                                 CPropertyManager::kNotifyEdited);
        EXPECT_EQ(entry->GetUIntProperty(CCommonParameter::kCPColorKey), c.colour) << c.text;
    }
    // The same text again, and any write with control 4, leave the colour alone.
    entry->SetUIntProperty(CCommonParameter::kCPColorKey, 0x12345678u, kSilent);
    entry->SetStringProperty(CCommonParameter::kFluorochromeKey, QStringLiteral("99999999999 too big"),
                             CPropertyManager::kNotifyEdited);
    entry->SetStringProperty(CCommonParameter::kFluorochromeKey, QStringLiteral("575   PE"), CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(entry->GetUIntProperty(CCommonParameter::kCPColorKey), 0x12345678u);

    EXPECT_EQ(CCommonParameter::GetFluorochromeNames().size(), 167);
    EXPECT_EQ(CCommonParameter::GetFluorochromeNames().first(), QStringLiteral("000   Unknown"));
    EXPECT_TRUE(CCommonParameter::GetFluorochromeNames().contains(QStringLiteral("555   JOE ")));
}

TEST_F(DatabaseTest, ConditionsAreEscapedAndPlaceholdersRefused)
{
    CCommonParameter* entry = AddEntry(local, QStringLiteral("M"), QStringLiteral("Start"), QString());
    const struct
    {
        const char* shortName;
        const char* longName;
        bool added;
    } cases[] = {
        {"", "", false}, {"Child 1", "Child 2", false}, {"FSC-A", "Child", true}, {"CD4/FITC", "", true},
        {"child 1", "Child 2", true},
    };
    for (const auto& c : cases) {
        const qint32 before = entry->GetConditions()->GetChildCount();
        entry->AddCondition(QString::fromLatin1(c.shortName), QString::fromLatin1(c.longName));
        EXPECT_EQ(entry->GetConditions()->GetChildCount(), before + (c.added ? 1 : 0)) << c.shortName;
    }
    CParameterCondition* escaped = entry->FindCondition(QStringLiteral("CD4/FITC"), QString());
    ASSERT_NE(escaped, nullptr);
    EXPECT_EQ(escaped->GetShortName(), QStringLiteral("CD4|FITC"));
    EXPECT_EQ(entry->FindCondition(QStringLiteral("CD4|FITC"), QString()), escaped);
    EXPECT_EQ(local->FindParameter(QStringLiteral("CD4|FITC")), entry);

    // One pair twice gives two conditions; the lookup keeps the first.
    entry->AddCondition(QStringLiteral("FL1-A"), QStringLiteral("CD4"));
    entry->AddCondition(QStringLiteral("FL1-A"), QStringLiteral("CD4"));
    qint32 equal = 0;
    for (qint32 i = 0; i < entry->GetConditions()->GetChildCount(); ++i)
        equal += entry->GetConditions()->GetCondition(i)->GetShortName() == QStringLiteral("FL1-A");
    EXPECT_EQ(equal, 2);
    EXPECT_EQ(entry->FindCondition(QStringLiteral("FL1-A"), QStringLiteral("CD4")),
              entry->GetConditions()->GetCondition(entry->GetConditions()->GetChildCount() - 2));
}

TEST_F(DatabaseTest, RemovingTheOnlyConditionMarksTheEntryUntilTheEditorIsAccepted)
{
    CCommonParameter* entry = AddEntry(local, QStringLiteral("M"), QStringLiteral("FL1-A"), QString());
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL1-A")), entry);
    entry->RemoveCondition(QStringLiteral("FL2-A"), QString());
    EXPECT_FALSE(entry->IsObsolete());
    entry->RemoveCondition(QStringLiteral("FL1-A"), QString());
    EXPECT_TRUE(entry->IsObsolete());
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL1-A")), nullptr);
    EXPECT_EQ(local->GetChildCount(), 1);
    local->OnEditSmartAccepted(nullptr);
    EXPECT_EQ(local->GetChildCount(), 0);
}

TEST_F(DatabaseTest, AbbreviationComesFromTheUserNameAndShrinksWithIt)
{
    CCommonParameter* entry = AddEntry(local, QStringLiteral("M"), QStringLiteral("FL1-A"), QString());
    entry->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD45/PerCP"), kSilent);
    entry->SetStringProperty(CCommonParameter::kAbbreviationKey, QString(), kSilent);
    entry->MakeAbbreviation();
    EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("CD45"));
    entry->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Other"), kSilent);
    entry->MakeAbbreviation();
    EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("CD45"));

    entry->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD45RA"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("CD45"));
    entry->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("CD"));
}

TEST_F(DatabaseTest, RenameOntoAnotherUserNameAsksToMerge)
{
    for (const auto button : {CPromptService::Yes, CPromptService::No}) {
        local->RemoveChildren(false);
        CCommonParameter* other = AddEntry(local, QStringLiteral("A"), QStringLiteral("FL1-A"), QString());
        other->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4"), kSilent);
        CCommonParameter* entry = AddEntry(local, QStringLiteral("B"), QStringLiteral("FL2-A"), QString());
        prompts->Expect(Answer::Button(button).ForTitle(QStringLiteral("Merge Measurements")));
        entry->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4"), CPropertyManager::kNotifyAlways);
        EXPECT_EQ(prompts->PendingAnswers(), 0);
        ASSERT_FALSE(prompts->Prompts().isEmpty());
        EXPECT_TRUE(prompts->Prompts().first().text.startsWith(
            QStringLiteral("There is already a <b>CD4</b> measurement.  Do you want to merge this entry with the "
                           "existing <b>CD4</b> measurement?  <br><br>If Yes")));
        prompts->ClearPrompts();
        if (button == CPromptService::Yes) {
            EXPECT_TRUE(entry->IsObsolete());
            EXPECT_EQ(entry->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("<To be deleted> CD4"));
            EXPECT_NE(other->FindCondition(QStringLiteral("FL2-A"), QString()), nullptr);
            EXPECT_EQ(local->FindParameter(QStringLiteral("FL2-A")), other);
        } else {
            EXPECT_FALSE(entry->IsObsolete());
            EXPECT_EQ(entry->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD4"));
            EXPECT_EQ(local->FindParameter(QStringLiteral("FL2-A")), entry);
        }
    }
}

TEST_F(DatabaseTest, WithoutMergeARenameOntoAnotherUserNameIsUndoneOnce)
{
    local->SetMergeEnabled(false);
    CCommonParameter* cd8 = AddEntry(local, QStringLiteral("X"), QStringLiteral("FL1-A"), QString());
    cd8->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD8"), kSilent);
    // Another entry's user name equals this entry's Name: restoring the Name must not start the
    // check over and over.
    CCommonParameter* holder = AddEntry(local, QStringLiteral("Y"), QStringLiteral("FL2-A"), QString());
    holder->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Meas1"), kSilent);
    CCommonParameter* entry = AddEntry(local, QStringLiteral("Meas1"), QStringLiteral("FL3-A"), QString());
    listener.heard_.clear();

    entry->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD8"), CPropertyManager::kNotifyAlways);

    EXPECT_EQ(entry->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Meas1"));
    EXPECT_EQ(TakeTimedMessages(prompts.Service()),
              QStringList{QStringLiteral("There is already a <b>CD8</b> measurement.  <br>Please choose a different "
                                         "name or go Back and match the measurements.  ")});
    EXPECT_FALSE(entry->IsObsolete());
    QList<dbtest::Heard> renames;
    for (const dbtest::Heard& heard : listener.heard_) {
        if (heard.type == CCommonParameter::kRenamed)
            renames.append(heard);
    }
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames.first().values.value(QStringLiteral("UserName")).toString(), QStringLiteral("CD8"));
}

TEST_F(DatabaseTest, WhichWritesAreAnnouncedToTheDatabasePartners)
{
    CCommonParameter* entry = AddEntry(local, QStringLiteral("M"), QStringLiteral("FL1-A"), QString());
    const struct
    {
        const char* what;
        qint32 key;
        quint32 type;
        QVariant value;
        bool announced;
    } cases[] = {
        {"colour silent", CCommonParameter::kCPColorKey, CPropertyManager::kSilent, QVariant(quint32(0xFF010203u)), false},
        {"colour flagged", CCommonParameter::kCPColorKey, CPropertyManager::kNotifyWhenKeyNotifies, QVariant(quint32(0xFF010204u)), true},
        {"colour edited", CCommonParameter::kCPColorKey, CPropertyManager::kNotifyEdited, QVariant(quint32(0xFF010205u)), true},
        {"colour loaded", CCommonParameter::kCPColorKey, CPropertyManager::kNotifyLoaded, QVariant(quint32(0xFF010206u)), false},
        {"abbreviation always", CCommonParameter::kAbbreviationKey, CPropertyManager::kNotifyAlways, QVariant(QStringLiteral("A")), true},
        {"abbreviation partners only", CCommonParameter::kAbbreviationKey, CPropertyManager::kNotifyPartnersOnly, QVariant(QStringLiteral("B")), false},
        {"background flagged", CCommonParameter::kBackgroundAdjustValueKey, CPropertyManager::kNotifyWhenKeyNotifies, QVariant(2.5), true},
        {"description flagged", CDumbObject::kDescriptionKey, CPropertyManager::kNotifyWhenKeyNotifies, QVariant(QStringLiteral("d")), false},
        {"used flagged", CCommonParameter::kUsedKey, CPropertyManager::kNotifyWhenKeyNotifies, QVariant(true), false},
    };
    for (const auto& c : cases) {
        listener.heard_.clear();
        entry->SetVariantProperty(c.key, c.value, c.type);
        EXPECT_EQ(listener.heard_.size(), c.announced ? 1 : 0) << c.what;
        if (c.announced && !listener.heard_.isEmpty()) {
            const dbtest::Heard& heard = listener.heard_.first();
            EXPECT_EQ(heard.type, CCommonParameter::kPropertyValue) << c.what;
            EXPECT_EQ(heard.values.value(QStringLiteral("PropertyID")).toInt(), c.key) << c.what;
            EXPECT_EQ(heard.values.value(QStringLiteral("PropertyValue")), c.value) << c.what;
            EXPECT_EQ(heard.values.value(QStringLiteral("Lookup Name")).toString(), QStringLiteral("FL1-A")) << c.what;
            EXPECT_EQ(heard.values.value(QStringLiteral("Name")).toString(), QStringLiteral("M")) << c.what;
        }
    }
    // A changed display transform makes the graphs redraw.
    listener.heard_.clear();
    entry->GetNewLinearTransform()->SendMessage(CSmartTransform::TRANSFORM_CHANGED, 0, nullptr);
    ASSERT_EQ(listener.heard_.size(), 1);
    EXPECT_EQ(listener.heard_.first().type, CCommonParameter::kUpdateGraphics);
    EXPECT_TRUE(listener.heard_.first().values.value(QStringLiteral("Update Graphics")).toBool());
}

TEST_F(DatabaseTest, SavingDropsTheEditMarkAndReadingClearsTheFileStatus)
{
    CCommonParameter* entry = AddEntry(local, QStringLiteral("M"), QStringLiteral("FL1-A"), QString());
    entry->SetBoolProperty(CCommonParameter::kSelectedForEditKey, true, kSilent);
    entry->SetBoolProperty(CCommonParameter::kLiveKey, true, kSilent);
    entry->SetBoolProperty(CCommonParameter::kUsedKey, true, kSilent);
    const QByteArray bytes = archivetest::SaveBytes(local);
    EXPECT_FALSE(entry->HasProperty(CCommonParameter::kSelectedForEditKey));

    auto* copy = MakeDatabase(QStringLiteral("Copy"), CAllCommonParameters::kLocal);
    model->AddChild(copy);
    ASSERT_EQ(archivetest::LoadBytes(copy, bytes), 0);
    CCommonParameter* read = copy->FindParameterObject(QStringLiteral("M"));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->GetBoolProperty(CCommonParameter::kSelectedForEditKey));
    EXPECT_FALSE(read->GetBoolProperty(CCommonParameter::kLiveKey));
    EXPECT_FALSE(read->GetBoolProperty(CCommonParameter::kUsedKey));
    EXPECT_EQ(read->GetNewLinearTransform()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("M"));
    EXPECT_EQ(copy->FindParameter(QStringLiteral("FL1-A")), read);
}

TEST_F(DatabaseTest, OldVersionsConvertTheirDisplaySettings)
{
    CCommonParameter* entry = AddEntry(local, QStringLiteral("M"), QStringLiteral("FL1-A"), QString());
    auto* old = dynamic_cast<CLinearTransformParam*>(entry->GetChild(QStringLiteral("Linear Transform")));
    ASSERT_NE(old, nullptr);
    old->SetIntProperty(CSmartTransform::kTransformTypeKey, 1, kSilent);
    old->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 1024.0, kSilent);
    entry->ConvertFromVersion(0);
    EXPECT_EQ(entry->GetNewLinearTransform()->GetIntProperty(CSmartTransform::kTransformTypeKey), 1);
    EXPECT_DOUBLE_EQ(entry->GetNewLinearTransform()->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 1024.0);

    CCommonParameter* second = AddEntry(local, QStringLiteral("N"), QStringLiteral("FL2-A"), QString());
    CSmartTransform* transform = second->GetNewLinearTransform();
    transform->SetBoolProperty(CSmartTransform::kAutoBKey, false, kSilent);
    transform->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("stale"), kSilent);
    second->SetIntProperty(CCommonParameter::kFindBCoefModeKey, 1, kSilent);
    second->ConvertFromVersion(2);
    EXPECT_TRUE(transform->GetBoolProperty(CSmartTransform::kAutoBKey));
    EXPECT_EQ(transform->GetIntProperty(CSmartTransform::kMinLinearOptionKey), 0);
    EXPECT_EQ(transform->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("N"));

    // The current version changes nothing.
    transform->SetBoolProperty(CSmartTransform::kAutoBKey, false, kSilent);
    second->ConvertFromVersion(3);
    EXPECT_FALSE(transform->GetBoolProperty(CSmartTransform::kAutoBKey));
}

TEST_F(DatabaseTest, UpdateOtherDatabaseCopiesTheEntryInBothDirections)
{
    // A global entry without local counterpart: nothing, and no message.
    CCommonParameter* lonely = AddEntry(global, QStringLiteral("G"), QStringLiteral("FL7-A"), QString());
    lonely->OnActionProperty(CCommonParameter::kUpdateOtherDBKey);
    EXPECT_EQ(local->GetChildCount(), 0);
    EXPECT_TRUE(TakeTimedMessages(prompts.Service()).isEmpty());

    // A local entry creates its global entry.
    CCommonParameter* entry = AddEntry(local, QStringLiteral("CD4"), QStringLiteral("FL1-A"), QStringLiteral("CD4"));
    entry->AddCondition(QStringLiteral("FL1-H"), QStringLiteral("CD4"));
    entry->SetStringProperty(CCommonParameter::kAbbreviationKey, QStringLiteral("4"), kSilent);
    entry->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 2, kSilent);
    entry->OnActionProperty(CCommonParameter::kUpdateOtherDBKey);
    CCommonParameter* created = global->FindParameter(QStringLiteral("FL1-A_CD4"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("4"));
    EXPECT_NE(created->FindCondition(QStringLiteral("FL1-H"), QStringLiteral("CD4")), nullptr);
    EXPECT_EQ(created->GetNewLinearTransform()->GetIntProperty(CSmartTransform::kTransformTypeKey), 2);
    EXPECT_EQ(global->FindParameter(QStringLiteral("FL1-H_CD4")), created);

    // Back from the global entry into the local one, with the message.
    created->SetStringProperty(CCommonParameter::kAbbreviationKey, QStringLiteral("G"), kSilent);
    created->AddCondition(QStringLiteral("FL1-W"), QString());
    created->OnActionProperty(CCommonParameter::kUpdateOtherDBKey);
    EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("G"));
    EXPECT_EQ(entry->GetName(), QStringLiteral("CD4"));
    EXPECT_NE(entry->FindCondition(QStringLiteral("FL1-W"), QString()), nullptr);
    EXPECT_EQ(local->GetChildCount(), 1);
    EXPECT_EQ(TakeTimedMessages(prompts.Service()),
              QStringList{QStringLiteral("Updating the local common parameter from the global common parameter.")});
}

TEST(WavelengthToColor, EdgesOfTheBands)
{
    const struct
    {
        int w;
        int r, g, b;
    } cases[] = {
        {379, 0, 0, 0}, {380, 97, 0, 97}, {440, 0, 0, 255}, {510, 0, 255, 0}, {645, 255, 0, 0}, {780, 97, 0, 0},
        {781, 0, 0, 0}, {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const SpectralRgb rgb = WavelengthToColor(c.w);
        EXPECT_EQ(rgb.red, c.r) << c.w;
        EXPECT_EQ(rgb.green, c.g) << c.w;
        EXPECT_EQ(rgb.blue, c.b) << c.w;
    }
}

}  // namespace

namespace {

TEST_F(DatabaseTest, AdoptedConditionsMoveToTheEntryAndTellWhichWereNew)
{
    CCommonParameter* owner = AddEntry(local, QStringLiteral("Owner"), QStringLiteral("FL2-A"), QString());
    owner->AddCondition(QStringLiteral("FL3-A"), QString());
    CCommonParameter* entry = AddEntry(local, QStringLiteral("Entry"), QStringLiteral("FL1-A"), QString());
    // A model measurement's list: usable, placeholder, empty, repeated, owned elsewhere, own.
    auto* measurement = treetest::NewNode(QStringLiteral("Measurement"));
    model->AddChild(measurement);
    auto* list = new CAllParameterConditions(QStringLiteral("All Parameter Conditions"), QString());
    measurement->AddChild(list);
    list->SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("From the model"), kSilent);
    const char* names[][2] = {{"FL4-A", "CD4"}, {"FL5-A", "my child"}, {"", ""}, {"FL4-A", "CD4"}, {"FL2-A", ""},
                              {"FL1-A", ""}};
    for (const auto& pair : names) {
        auto* condition = static_cast<CParameterCondition*>(list->CreateChild());
        condition->SetStringProperty(CParameterCondition::kShortNameConditionKey, QString::fromLatin1(pair[0]), kSilent);
        condition->SetStringProperty(CParameterCondition::kLongNameConditionKey, QString::fromLatin1(pair[1]), kSilent);
        list->AddChild(condition);
    }

    entry->AdoptConditions(list);

    EXPECT_EQ(entry->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("From the model"));
    ASSERT_EQ(list->GetChildCount(), 3);
    const bool newFlags[] = {true, true, false};
    for (qint32 i = 0; i < 3; ++i)
        EXPECT_EQ(list->GetCondition(i)->GetBoolProperty(CParameterCondition::kNewConditionToAddKey), newFlags[i]) << i;
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL4-A_CD4")), entry);
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL2-A")), entry);
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL1-A")), entry);
    EXPECT_EQ(owner->FindCondition(QStringLiteral("FL2-A"), QString()), nullptr);
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL3-A")), owner);
    EXPECT_FALSE(owner->IsObsolete());
    EXPECT_EQ(entry->GetConditions()->GetChildCount(), 3);
}

TEST_F(DatabaseTest, EditorButtonsDependOnTheKindOfDatabase)
{
    const auto buttonTexts = [](CAllCommonParameters* database) {
        QWidget box;
        new QHBoxLayout(&box);
        database->AddEditorButtons(nullptr, &box, nullptr);
        QStringList texts;
        for (const QPushButton* button : box.findChildren<QPushButton*>())
            texts.append(button->text());
        EXPECT_EQ(box.layout()->count(), texts.size());
        return texts;
    };
    EXPECT_EQ(buttonTexts(global), QStringList{QStringLiteral("Update All\nLocal DBs")});
    EXPECT_EQ(buttonTexts(local), (QStringList{QStringLiteral("Update All\nGlobal DBs"), QStringLiteral("Export Info")}));
    CAllCommonParameters unset(QStringLiteral("Unset"), QString());
    EXPECT_TRUE(buttonTexts(&unset).isEmpty());
}

}  // namespace
