// Saves that replace a user's file, against writes that fail: an object archive saved as XML and
// as BINARY, a remembered object's settings file and the preferences file.  Each failure must be
// reported and must leave the old file as it was, with no temporary file beside it.
#include "Configuration/CRemember.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/FailingWrites.h"
#include "support/PreferencesFixture.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zvtest::ExpectFailedSavesKeepTheFile;

constexpr qint32 kFailedSaveNumberKey = zv::KeyIdOf("FailedSaveNumber");
ZV_REGISTER_PROPERTY_KEY(kFailedSaveNumberKey, "FailedSaveNumber", PropertyType::Integer, 0);

// A small tree: an object with a value and two children.
void Populate(CSmartObject& object, int value)
{
    object.SetIntProperty(kFailedSaveNumberKey, value, CPropertyManager::kSilent);
    for (const char* name : {"First", "Second"}) {
        auto* child = new CSmartObject(QString::fromLatin1(name), QStringLiteral("a child"));
        child->SetIntProperty(kFailedSaveNumberKey, value + 1, CPropertyManager::kSilent);
        object.AddChild(child);
    }
}

void WriteOld(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's old file\n");
}

// The warning of a failed save was shown (and only one prompt per run).
std::function<void(const QString&)> WarningShown(CScriptedPromptGuard& prompts)
{
    return [&prompts](const QString&) {
        ASSERT_EQ(prompts->Prompts().size(), 1);
        EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Serialization Write Error"));
        prompts->ClearPrompts();
    };
}

TEST(FailedSaves, AnObjectArchiveKeepsTheOldFileInBothForms)
{
    for (const quint32 format : {1u, 0u}) {
        SCOPED_TRACE(format == 1 ? "XML" : "BINARY");
        QTemporaryDir folder;
        CScriptedPromptGuard prompts;
        CSmartObject object(QStringLiteral("Saved"), QStringLiteral("saved object"));
        Populate(object, 41);
        object.SetUIntProperty(CSmartObject::kFileFormatKey, format, CPropertyManager::kSilent);
        const QString path = folder.filePath(format == 1 ? "saved.xml" : "saved.bin");
        WriteOld(path);
        ExpectFailedSavesKeepTheFile(
            path, [&] { return object.Save(path, false, true, false); }, WarningShown(prompts));
    }
}

TEST(FailedSaves, ARememberedSettingsFileAndThePreferencesKeepTheirOldFiles)
{
    preftest::CPreferencesFixture fixture({});
    CScriptedPromptGuard prompts;
    auto* remembered = new CRemember(QStringLiteral("Keeper"), QString());
    fixture.root->AddChild(remembered);
    Populate(*remembered, 7);
    for (CRemember* object : {remembered, static_cast<CRemember*>(fixture.configuration)}) {
        for (const quint32 format : {1u, 0u}) {
            SCOPED_TRACE((object->GetName() + (format == 1 ? " XML" : " BINARY")).toStdString());
            object->SetBoolProperty(CRemember::kPromptOnSaveOnlyKey, false, CPropertyManager::kSilent);
            object->SetBoolProperty(CRemember::kRememberPromptUserKey, false, CPropertyManager::kSilent);
            object->SetUIntProperty(CSmartObject::kFileFormatKey, format, CPropertyManager::kSilent);
            const QString path = object->GetSettingsFilePath() + object->GetSettingsExtension();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            WriteOld(path);
            ExpectFailedSavesKeepTheFile(
                path, [&] { return object->SaveSettings(QString()); }, WarningShown(prompts));
        }
    }
}

}  // namespace
