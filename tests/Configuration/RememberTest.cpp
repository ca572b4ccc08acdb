// Remembered settings files and the preferences tree, in a temporary settings folder pair.

#include "SmartSystem/CAppInfo.h"
#include "Configuration/CConfiguration.h"
#include "Configuration/CRemember.h"
#include "Information/CAllDescriptiveInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/StandInEditors.h"

#include "../SmartSystem/SmartObjectTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using treetest::CTestRoot;

constexpr qint32 kNumberKey = zv::KeyIdOf("RememberTestNumber");
constexpr qint32 kSecretKey = zv::KeyIdOf("RememberTestSecret");
ZV_REGISTER_PROPERTY_KEY(kNumberKey, "RememberTestNumber", PropertyType::Integer, 7);
ZV_REGISTER_PROPERTY_KEY(kSecretKey, "RememberTestSecret", PropertyType::Password, QString());

// Two objects of different classes that register the same preference.
class CPrefUserA : public CSmartObject
{
public:
    using CSmartObject::CSmartObject;
    QString GetClassName() const override { return QStringLiteral("CPrefUserA"); }
};
class CPrefUserB : public CSmartObject
{
public:
    using CSmartObject::CSmartObject;
    QString GetClassName() const override { return QStringLiteral("CPrefUserB"); }
};

// A tree root that answers the application-information request with a CAppInfo whose settings
// folders lie in a temporary folder.
class RememberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        userFolder = temp.path() + QStringLiteral("/user/");
        sharedFolder = temp.path() + QStringLiteral("/shared/");
        info = std::make_unique<CAppInfo>();
        info->SetArg(CAppInfo::kAppSettingsPath, userFolder);
        info->SetArg(CAppInfo::kAppSharedSettingsPath, sharedFolder);
        root = std::make_unique<CTestRoot>();
        root->answers.insert(treetest::kApplicationRequestBase + 7,
                             qulonglong(reinterpret_cast<quintptr>(info.get())));
        CRemember::SetSettingsNotificationsEnabled(true);
    }
    void TearDown() override
    {
        root.reset();
        CRemember::SetSettingsNotificationsEnabled(true);
    }

    CRemember* AddRemember(const QString& name)
    {
        auto* object = new CRemember(name, QString());
        root->AddChild(object);
        return object;
    }

    QTemporaryDir temp;
    QString userFolder;
    QString sharedFolder;
    std::unique_ptr<CAppInfo> info;
    std::unique_ptr<CTestRoot> root;
};

TEST_F(RememberTest, SettingsFileIsNamedAfterObjectAndClassInTheChosenFolder)
{
    CRemember* object = AddRemember(QStringLiteral("Palette"));
    EXPECT_EQ(object->GetSettingsFilePath(), userFolder + QStringLiteral("Palette_CRemember"));
    object->SetBoolProperty(CRemember::kSharedSettingsKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(object->GetSettingsFilePath(), sharedFolder + QStringLiteral("Palette_CRemember"));

    auto* configuration = new CConfiguration;
    root->AddChild(configuration);
    EXPECT_EQ(configuration->GetSettingsFilePath(), sharedFolder + QStringLiteral("Configuration_CConfiguration"));
}

TEST_F(RememberTest, SavedValuesComeBackAndAMissingFileResetsToDefaults)
{
    CRemember* object = AddRemember(QStringLiteral("Keeper"));
    object->SetBoolProperty(CRemember::kPromptOnSaveOnlyKey, false, CPropertyManager::kSilent);
    object->SetIntProperty(kNumberKey, 42, CPropertyManager::kSilent);
    ASSERT_TRUE(object->SaveSettings(QString()));
    EXPECT_TRUE(QFile::exists(userFolder + QStringLiteral("Keeper_CRemember.xml")));

    object->SetIntProperty(kNumberKey, 5, CPropertyManager::kSilent);
    ASSERT_TRUE(object->LoadSettings(QString()));
    EXPECT_EQ(object->GetIntProperty(kNumberKey), 42);

    // Binary format: the binary extension.
    object->SetIntProperty(CSmartObject::kFileFormatKey, 0, CPropertyManager::kSilent);
    ASSERT_TRUE(object->SaveSettings(QString()));
    EXPECT_TRUE(QFile::exists(userFolder + QStringLiteral("Keeper_CRemember.rem")));

    object->DeleteSettingsFile();
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("Keeper_CRemember.rem")));
    object->SetIntProperty(CSmartObject::kFileFormatKey, 1, CPropertyManager::kSilent);
    QFile::remove(userFolder + QStringLiteral("Keeper_CRemember.xml"));
    object->AddProperty(kNumberKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    EXPECT_FALSE(object->LoadSettings(QString()));
    EXPECT_EQ(object->GetIntProperty(kNumberKey), 7);
}

TEST_F(RememberTest, ADamagedOrForeignFileLoadsNothing)
{
    CRemember* object = AddRemember(QStringLiteral("Victim"));
    QDir().mkpath(userFolder);
    struct Case { const char* what; QByteArray bytes; bool reported; };
    // A valid archive of another class, written by a CSmartObject under the same file name.
    CSmartObject other(QStringLiteral("Victim"), QString());
    other.SetIntProperty(kNumberKey, 99, CPropertyManager::kSilent);
    const QString path = userFolder + QStringLiteral("Victim_CRemember.xml");
    QByteArray foreign;
    {
        auto* fake = new CRemember(QStringLiteral("Other"), QString());
        root->AddChild(fake);
        fake->SetIntProperty(kNumberKey, 99, CPropertyManager::kSilent);
        ASSERT_TRUE(fake->SaveSettings(QString()));
        QFile file(userFolder + QStringLiteral("Other_CRemember.xml"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        foreign = file.readAll().replace("CRemember", "CSmartObject");
    }
    // The read error is reported by the object's Open (nothing for an empty file).
    const Case cases[] = {
        {"empty file", QByteArray(), false},
        {"garbage", QByteArray("<not an archive>\n\x01\x02"), true},
        {"another class", foreign, true},
    };
    CScriptedPromptGuard prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        object->SetIntProperty(kNumberKey, 3, CPropertyManager::kSilent);
        object->AddProperty(kNumberKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        prompts->ClearPrompts();
        EXPECT_FALSE(object->LoadSettings(QString()));
        EXPECT_EQ(object->GetIntProperty(kNumberKey), 7);
        ASSERT_EQ(prompts->Prompts().size(), c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_EQ(prompts->Prompts().at(0).title, QStringLiteral("Serialization Open Error"));
        }
    }
}

TEST_F(RememberTest, PromptsAskAsTheSwitchesSayAndNoMeansNothingIsRead)
{
    CRemember* object = AddRemember(QStringLiteral("Asker"));
    object->SetIntProperty(kNumberKey, 11, CPropertyManager::kSilent);
    ASSERT_TRUE(object->SaveSettings(QString()));
    object->AddProperty(kNumberKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);

    CScriptedPromptGuard prompts;
    object->SetBoolProperty(CRemember::kPromptOnSaveOnlyKey, true, CPropertyManager::kSilent);
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
    ASSERT_TRUE(object->SaveSettings(QString()));
    prompts->ClearPrompts();
    // Loading asks nothing (the file itself holds the switch).
    EXPECT_TRUE(object->LoadSettings(QString()));
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    ASSERT_TRUE(object->GetBoolProperty(CRemember::kPromptOnSaveOnlyKey));
    // Saving asks; No writes nothing.
    object->SetIntProperty(kNumberKey, 12, CPropertyManager::kSilent);
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::No));
    EXPECT_FALSE(object->SaveSettings(QString()));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_TRUE(prompts->Prompts().at(0).title.startsWith(QStringLiteral("Writing Configuration ")));

    // Asking on load, answered No: reset to the defaults, nothing read.
    object->SetBoolProperty(CRemember::kPromptOnSaveOnlyKey, false, CPropertyManager::kSilent);
    object->SetBoolProperty(CRemember::kPromptOnLoadOnlyKey, true, CPropertyManager::kSilent);
    object->SetIntProperty(kNumberKey, 12, CPropertyManager::kSilent);
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::No));
    EXPECT_FALSE(object->LoadSettings(QString()));
    EXPECT_EQ(object->GetIntProperty(kNumberKey), 7);
    EXPECT_EQ(prompts->Prompts().last().title, QStringLiteral("Reading Configuration"));
}

TEST_F(RememberTest, LoadingFromAnotherFolderWritesTheOwnFile)
{
    const QString old = temp.path() + QStringLiteral("/old");
    ASSERT_TRUE(QDir().mkpath(old));  // a folder argument is not created
    CRemember* object = AddRemember(QStringLiteral("Mover"));
    object->SetIntProperty(kNumberKey, 21, CPropertyManager::kSilent);
    ASSERT_TRUE(object->SaveSettings(old));  // no trailing '/'
    ASSERT_TRUE(QFile::exists(old + QStringLiteral("/Mover_CRemember.xml")));
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("Mover_CRemember.xml")));

    object->SetIntProperty(kNumberKey, 1, CPropertyManager::kSilent);
    EXPECT_TRUE(object->LoadSettings(old));
    EXPECT_EQ(object->GetIntProperty(kNumberKey), 21);
    EXPECT_TRUE(QFile::exists(userFolder + QStringLiteral("Mover_CRemember.xml")));
}

TEST_F(RememberTest, SaveNotificationsReachChildrenOnlyAsBroadcast)
{
    CRemember* parent = AddRemember(QStringLiteral("Parent"));
    auto* child = new CRemember(QStringLiteral("Child"), QString());
    parent->AddChild(child);
    const QString childFile = userFolder + QStringLiteral("Child_CRemember.xml");
    const QString parentFile = userFolder + QStringLiteral("Parent_CRemember.xml");

    struct Case { const char* what; qint32 type; bool enabled; bool parentWritten; bool childWritten; };
    const Case cases[] = {
        {"plain notification", 0, true, true, false},
        {"tree broadcast", CRemember::kTreeBroadcast, true, true, true},
        {"notifications disabled", CRemember::kTreeBroadcast, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(childFile);
        QFile::remove(parentFile);
        CRemember::SetSettingsNotificationsEnabled(c.enabled);
        if (c.type == CRemember::kTreeBroadcast)
            root->Notify(CRemember::SAVE_SETTINGS, c.type, nullptr);
        else
            parent->OnNotify(root.get(), CRemember::SAVE_SETTINGS, c.type, nullptr);
        EXPECT_EQ(QFile::exists(parentFile), c.parentWritten);
        EXPECT_EQ(QFile::exists(childFile), c.childWritten);
    }
}

TEST_F(RememberTest, SwitchesThatMakeSavingANoOp)
{
    CRemember* object = AddRemember(QStringLiteral("Quiet"));
    object->SetBoolProperty(CRemember::kSharedSettingsKey, true, CPropertyManager::kSilent);
    const QString file = sharedFolder + QStringLiteral("Quiet_CRemember.xml");
    struct Case { const char* what; bool compliance; int group; bool active; bool readOnly; bool written; };
    const Case cases[] = {
        {"compliance, group 2", true, 2, true, false, false},
        {"compliance, group 3", true, 3, true, false, true},
        {"inactive", false, 0, false, false, false},
        {"read-only settings", false, 0, true, true, false},
        {"normal", false, 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        info->SetArg(CAppInfo::kComplianceMode, c.compliance);
        info->SetArg(CAppInfo::kUserGroup, c.group);
        object->SetRememberActive(c.active);
        object->SetReadOnlySettings(c.readOnly);
        EXPECT_TRUE(object->SaveSettings(QString()));
        EXPECT_EQ(QFile::exists(file), c.written);
    }
    // Read-only settings also keep the file from being deleted.
    object->SetReadOnlySettings(true);
    object->DeleteSettingsFile();
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(RememberTest, SharedSettingsIsNeverTakenFromAFile)
{
    CRemember* object = AddRemember(QStringLiteral("Chooser"));
    object->SetBoolProperty(CRemember::kSharedSettingsKey, true, CPropertyManager::kSilent);
    ASSERT_TRUE(object->SaveSettings(QString()));
    // The same file, read by an object in the user folder that was copied there.
    QDir().mkpath(userFolder);
    ASSERT_TRUE(QFile::copy(sharedFolder + QStringLiteral("Chooser_CRemember.xml"),
                            userFolder + QStringLiteral("Chooser_CRemember.xml")));
    object->SetBoolProperty(CRemember::kSharedSettingsKey, false, CPropertyManager::kSilent);
    ASSERT_TRUE(object->LoadSettings(QString()));
    EXPECT_FALSE(object->GetBoolProperty(CRemember::kSharedSettingsKey));
}

// --- Preferences ----------------------------------------------------------------------------------

class ConfigurationTest : public RememberTest
{
protected:
    void SetUp() override
    {
        RememberTest::SetUp();
        configuration = new CConfiguration;
        root->AddChild(configuration);
        saved = CPropertyManager::FindPropertyDescriptor(kNumberKey)->defaultValue;
    }
    void TearDown() override
    {
        CPropertyManager::FindPropertyDescriptor(kNumberKey)->defaultValue = saved;
        CPropertyManager::FindPropertyDescriptor(kSecretKey)->defaultValue = QString();
        RememberTest::TearDown();
    }
    CConfiguration* configuration = nullptr;
    QVariant saved;
};

TEST_F(ConfigurationTest, OnePreferenceOfTwoClassesReachesBoth)
{
    auto* a = new CPrefUserA(QStringLiteral("A"), QString());
    auto* b = new CPrefUserB(QStringLiteral("B"), QString());
    root->AddChild(a);
    root->AddChild(b);
    a->SetIntProperty(kNumberKey, 3, CPropertyManager::kSilent);
    CConfigurationSection* section =
        configuration->AddSimplePreference(kNumberKey, a, QStringLiteral("General"), 1, false, QString());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(configuration->AddSimplePreference(kNumberKey, b, QStringLiteral("General"), 1, false, QString()), section);
    configuration->AddSimplePreference(kNumberKey, a, QStringLiteral("General"), 1, false, QString());
    CConfigurationItem* item = section->FindItem(kNumberKey);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetStringProperty(CConfigurationItem::kClassNamesKey), QStringLiteral("\tCPrefUserA\tCPrefUserB"));
    EXPECT_EQ(section->GetIntProperty(kNumberKey), 3);
    EXPECT_EQ(b->GetIntProperty(kNumberKey), 3);  // the preference governs b from registration on

    // A change in the section reaches every object of both classes, and later objects.
    section->SetIntProperty(kNumberKey, 55, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(a->GetIntProperty(kNumberKey), 55);
    EXPECT_EQ(b->GetIntProperty(kNumberKey), 55);
    EXPECT_EQ(item->GetIntProperty(CDumbObject::kValueKey), 55);
    CPrefUserA later(QStringLiteral("Later"), QString());
    EXPECT_EQ(later.GetIntProperty(kNumberKey), 55);
}

TEST_F(ConfigurationTest, EntryNameComesFromAliasOwnItemOrKey)
{
    auto* a = new CPrefUserA(QStringLiteral("A"), QString());
    root->AddChild(a);
    CEditPropertyItem* own = a->AddProperty(kNumberKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    own->name = QStringLiteral("Decimals");
    struct Case { const char* section; QString alias; QString expected; };
    const Case cases[] = {
        {"WithAlias", QStringLiteral("Places"), QStringLiteral("Places")},
        {"OwnName", QString(), QStringLiteral("Decimals")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        CConfigurationSection* section = configuration->AddPreference(
            kNumberKey, a, QString::fromLatin1(c.section), 1, c.alias, QString(), false, QString());
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->FindPropertyItem(kNumberKey)->name, c.expected);
        EXPECT_EQ(section->FindItem(kNumberKey)->GetStringProperty(CConfigurationItem::kPropertyAliasKey), c.expected);
    }
}

TEST_F(ConfigurationTest, PreferencesSurviveTheFileAndOldLayoutsVanish)
{
    auto* a = new CPrefUserA(QStringLiteral("A"), QString());
    root->AddChild(a);
    a->SetIntProperty(kNumberKey, 9, CPropertyManager::kSilent);
    a->SetStringProperty(kSecretKey, QStringLiteral("s3cret"), CPropertyManager::kSilent);
    configuration->AddSimplePreference(kNumberKey, a, QStringLiteral("General"), 1, false, QString());
    CConfigurationSection* secrets =
        configuration->AddSimplePreference(kSecretKey, a, QStringLiteral("Secrets"), 1, false, QString());
    EXPECT_TRUE(secrets->FindItem(kSecretKey)->GetStringProperty(CDumbObject::kValueKey).isEmpty());
    // A section of an older layout: written, but it does not survive loading.
    CConfigurationSection* old = configuration->GetSection(QStringLiteral("Old"));
    old->SetIntProperty(CConfigurationSection::kConfigVersionKey, 12, CPropertyManager::kSilent);
    ASSERT_TRUE(configuration->SaveSettings(QString()));
    const QString file = sharedFolder + QStringLiteral("Configuration_CConfiguration.xml");
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray text = in.readAll();
    in.close();
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_TRUE(text.contains(">Old<"));

    // A fresh start: a new tree loads the file.
    CPropertyManager::FindPropertyDescriptor(kNumberKey)->defaultValue = saved;
    CPropertyManager::FindPropertyDescriptor(kSecretKey)->defaultValue = QString();
    root.reset();
    root = std::make_unique<CTestRoot>();
    root->answers.insert(treetest::kApplicationRequestBase + 7, qulonglong(reinterpret_cast<quintptr>(info.get())));
    configuration = new CConfiguration;
    root->AddChild(configuration);
    configuration->LoadSettings(QString());
    CConfigurationSection* general = dynamic_cast<CConfigurationSection*>(configuration->GetChild(QStringLiteral("General")));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->GetIntProperty(kNumberKey), 9);
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(kNumberKey)->defaultValue.toInt(), 9);
    auto* again = new CPrefUserA(QStringLiteral("A"), QString());
    root->AddChild(again);
    EXPECT_EQ(again->GetIntProperty(kNumberKey), 9);
    auto* secretSection = dynamic_cast<CConfigurationSection*>(configuration->GetChild(QStringLiteral("Secrets")));
    ASSERT_NE(secretSection, nullptr);
    EXPECT_EQ(secretSection->GetStringProperty(kSecretKey), QStringLiteral("s3cret"));
    EXPECT_EQ(configuration->GetChild(QStringLiteral("Old")), nullptr);
}

TEST_F(ConfigurationTest, TheDialogShowsSortedSectionsAndAcceptingWritesTheFile)
{
    CStandInEditorsGuard editors;
    CScriptedPromptGuard prompts;
    for (const char* name : {"Graphs", "analysis", "General"})
        configuration->GetSection(QString::fromLatin1(name));
    const QString file = sharedFolder + QStringLiteral("Configuration_CConfiguration.xml");

    struct Case { const char* what; int dialogResult; int answer; bool written; };
    const Case cases[] = {
        {"cancelled", QDialog::Rejected, 0, false},
        {"accepted", QDialog::Accepted, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        g_editorLog.Reset();
        prompts->Expect(CScriptedPromptService::Answer::DialogResult(c.dialogResult));
        EXPECT_EQ(configuration->Edit(true, nullptr), c.answer);
        EXPECT_EQ(g_editorLog.made, 1);
        EXPECT_EQ(g_editorLog.object, configuration);
        EXPECT_EQ(QFile::exists(file), c.written);
        EXPECT_EQ(configuration->FindOpenEditor(CSmartObject::TREE_EDITOR, 0), nullptr);
    }
    QStringList order;
    for (CDumbObject* child : configuration->GetChildren())
        order << child->GetName();
    EXPECT_EQ(order, (QStringList{"analysis", "General", "Graphs"}));

    // A modeless dialog stays open; the next Edit accepts it first.
    EXPECT_EQ(configuration->Edit(false, nullptr), -1);
    EXPECT_EQ(configuration->Edit(false, nullptr), -1);
    EXPECT_EQ(g_editorLog.accepted, 1);
    int index = -1;
    ASSERT_NE(configuration->FindOpenEditor(CSmartObject::TREE_EDITOR, 0, &index), nullptr);
    EXPECT_EQ(configuration->FindOpenEditor(CSmartObject::TREE_EDITOR, index + 1), nullptr);
}

TEST_F(ConfigurationTest, LayoutVersionsAreChecked)
{
    CConfigurationSection* section = configuration->GetSection(QStringLiteral("General"));
    EXPECT_EQ(section->GetIntProperty(CConfigurationSection::kConfigVersionKey), kConfigLayoutVersion);
    auto* validator = dynamic_cast<CIntValidator*>(
        CPropertyManager::FindPropertyDescriptor(CConfigurationItem::kConfigVersionKey)->GetValidator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->bottom(), 0);
    EXPECT_EQ(validator->top(), 2147483647);
}

TEST_F(ConfigurationTest, TheApplicationRootMakesAndAnswersTheConfiguration)
{
    CBrilliantObject app;
    app.CreateChildren();
    CDumbObject* child = app.GetChild(QStringLiteral("Configuration"));
    ASSERT_NE(dynamic_cast<CConfiguration*>(child), nullptr);
    CDataTransfer packet;
    ASSERT_TRUE(app.ProcessRequest(&app, CBrilliantObject::CONFIGURATION_REQUEST, &packet));
    const QVariant* answer = packet.GetArg(CDataTransfer::ReturnName());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->toULongLong(), qulonglong(reinterpret_cast<quintptr>(child)));
}

}  // namespace

TEST_F(RememberTest, AcceptedDescriptiveFieldsAreKeptInTheirSettingsFile)
{
    auto* fields = new CAllDescriptiveInformation(QStringLiteral("Fields"), nullptr, QString());
    root->AddChild(fields);
    const QStringList pattern{QStringLiteral("Fields_CAllDescriptiveInformation*")};
    QDir(userFolder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(userFolder));

    fields->OnEditSmartAccepted(nullptr);
    EXPECT_EQ(QDir(userFolder).entryList(pattern, QDir::Files).size(), 1);

    // With remembering off for the collection, accepting the editor writes nothing.
    QDir(userFolder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(userFolder));
    fields->SetReadOnlySettings(true);
    fields->OnEditSmartAccepted(nullptr);
    EXPECT_TRUE(QDir(userFolder).entryList(pattern, QDir::Files).isEmpty());
}

TEST(RememberWithoutFolder, NothingIsReadWrittenOrDeletedOutsideASettingsFolder)
{
    // An object outside any application tree knows no settings folder.  Its bare file name would
    // otherwise be resolved against the current folder or the documents folder.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    CRemember loose(QStringLiteral("Loose"), QString());
    const QString bareName = loose.GetSettingsFileName() + QStringLiteral(".xml");
    {
        QFile bystander(bareName);
        ASSERT_TRUE(bystander.open(QIODevice::WriteOnly));
        bystander.write("not a settings file of ours");
    }
    EXPECT_FALSE(loose.SaveSettings(QString()));
    loose.DeleteSettingsFile();
    EXPECT_TRUE(QFile::exists(bareName));
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{bareName});
    EXPECT_FALSE(loose.LoadSettings(QString()));

    QDir::setCurrent(previous);
}
