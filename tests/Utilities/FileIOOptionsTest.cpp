#include "filesystem/CFileIOOptions.h"

#include "SmartSystem/CEditPropertyItem.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

using Opt = CFileIOOptions;

class FileIOOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_base = m_tmp.path() + "/Methods/M1";
        ASSERT_TRUE(QDir().mkpath(m_base + "/Exports"));
        ASSERT_TRUE(QDir().mkpath(m_tmp.path() + "/Methods/M1-copy/Exports"));
        QFile file(m_base + "/Exports/result.csv");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        m_options.SetBoolProperty(Opt::kFileIORelativePathModeKey, true, CPropertyManager::kSilent);
        m_options.SetStringProperty(Opt::kFileIOBasePathKey, m_base, CPropertyManager::kSilent);
    }
    QString Str(qint32 key) const { return m_options.GetStringProperty(key); }

    QTemporaryDir m_tmp;
    QString m_base;
    Opt m_options{false, "Save Options", true, nullptr};
};

TEST_F(FileIOOptions, TargetPathRepairsAndClearsTheStoredFolder)
{
    m_options.SetStringProperty(Opt::kFileIOSubFolderKey, "Exports", CPropertyManager::kSilent);
    m_options.SetStringProperty(Opt::kFileIOPathKey, "", CPropertyManager::kSilent);
    EXPECT_EQ(m_options.GetTargetPath(), m_base + "/Exports");
    EXPECT_EQ(Str(Opt::kFileIOPathKey), "Exports");

    // An absolute folder under the base is stored in its relative form.
    m_options.SetStringProperty(Opt::kFileIOPathKey, m_base + "/Exports", CPropertyManager::kSilent);
    EXPECT_EQ(m_options.GetTargetPath(), m_base + "/Exports");
    EXPECT_EQ(Str(Opt::kFileIOPathKey), "Exports");

    // A folder outside the base, also one whose path only starts with the base's text, is cleared.
    for (const QString& outside : {m_tmp.path() + "/Methods/M1-copy/Exports", QString("Missing")}) {
        m_options.SetStringProperty(Opt::kFileIOPathKey, outside, CPropertyManager::kSilent);
        EXPECT_EQ(m_options.GetTargetPath(), "") << outside.toStdString();
        EXPECT_EQ(Str(Opt::kFileIOPathKey), "");
    }

    // Outside relative mode the stored folder is the target as it stands.
    m_options.SetBoolProperty(Opt::kFileIORelativePathModeKey, false, CPropertyManager::kSilent);
    m_options.SetStringProperty(Opt::kFileIOPathKey, "/anywhere/else", CPropertyManager::kSilent);
    EXPECT_EQ(m_options.GetTargetPath(), "/anywhere/else");
    m_options.SetIntProperty(Opt::kFileIOOptionsKey, Opt::CustomPath, CPropertyManager::kSilent);
    EXPECT_EQ(m_options.GetTargetPath(), "[FilePath]\\[FileName]");
}

TEST_F(FileIOOptions, TargetFileIsLookedForInTheBaseAndSubFolder)
{
    m_options.SetStringProperty(Opt::kFileIOSubFolderKey, "Exports", CPropertyManager::kSilent);
    m_options.SetStringProperty(Opt::kFileIOCompleteFileNameKey, "result.csv", CPropertyManager::kSilent);
    EXPECT_EQ(m_options.GetTargetFile(false), m_base + "/Exports/result.csv");

    // A stored path with folders keeps only its file name when that file is found.
    m_options.SetStringProperty(Opt::kFileIOCompleteFileNameKey, "/old/place/result.csv", CPropertyManager::kSilent);
    EXPECT_EQ(m_options.GetTargetFile(false), m_base + "/Exports/result.csv");
    EXPECT_EQ(Str(Opt::kFileIOCompleteFileNameKey), "result.csv");

    m_options.SetStringProperty(Opt::kFileIOCompleteFileNameKey, "new.csv", CPropertyManager::kSilent);
    EXPECT_EQ(m_options.GetTargetFile(true), m_base + "/Exports/new.csv");
    EXPECT_EQ(Str(Opt::kFileIOCompleteFileNameKey), "new.csv");
    EXPECT_EQ(m_options.GetTargetFile(false), "");
    EXPECT_EQ(Str(Opt::kFileIOCompleteFileNameKey), "");
}

TEST_F(FileIOOptions, EditingShowsAbsoluteAndStoresRelative)
{
    m_options.SetStringProperty(Opt::kFileIOPathKey, "Exports", CPropertyManager::kSilent);
    m_options.SetStringProperty(Opt::kFileIOCompleteFileNameKey, "result.csv", CPropertyManager::kSilent);
    m_options.PrepareForEdit();
    EXPECT_EQ(Str(Opt::kFileIOPathKey), m_base + "/Exports/");
    EXPECT_EQ(Str(Opt::kFileIOCompleteFileNameKey), m_base + "/Exports/result.csv");

    // A choice inside the base is kept in its relative form.
    m_options.SetStringProperty(Opt::kFileIOPathKey, m_base + "/Other", CPropertyManager::kSilent);
    m_options.SetStringProperty(Opt::kFileIOCompleteFileNameKey, m_base + "/Other/x.csv", CPropertyManager::kSilent);
    m_options.ReservedHook47(true);
    EXPECT_EQ(Str(Opt::kFileIOPathKey), "Other");
    EXPECT_EQ(Str(Opt::kFileIOCompleteFileNameKey), "x.csv");

    // A choice outside the base (a sibling sharing the base's text) is refused: the stored values
    // come back, also when the dialog was cancelled.
    for (const bool accepted : {true, false}) {
        m_options.SetStringProperty(Opt::kFileIOPathKey, "Exports", CPropertyManager::kSilent);
        m_options.SetStringProperty(Opt::kFileIOCompleteFileNameKey, "result.csv", CPropertyManager::kSilent);
        m_options.PrepareForEdit();
        const QString sibling = m_tmp.path() + "/Methods/M1-copy/Exports";
        m_options.SetStringProperty(Opt::kFileIOPathKey, sibling, CPropertyManager::kSilent);
        m_options.SetStringProperty(Opt::kFileIOCompleteFileNameKey, sibling + "/y.csv", CPropertyManager::kSilent);
        m_options.ReservedHook47(accepted);
        EXPECT_EQ(Str(Opt::kFileIOPathKey), "Exports") << accepted;
        EXPECT_EQ(Str(Opt::kFileIOCompleteFileNameKey), "result.csv") << accepted;
    }
}

TEST_F(FileIOOptions, CustomPathAndLockStates)
{
    m_options.SetIntProperty(Opt::kFileIOOptionsKey, Opt::CustomPath, CPropertyManager::kSilent);
    m_options.SetStringProperty(Opt::kFileIOCustomUserPathKey, "[FilePath]/out.pdf", CPropertyManager::kSilent);
    m_options.ReservedHook47(true);
    EXPECT_EQ(Str(Opt::kFileIOPathKey), "[FilePath]/out.pdf");
    EXPECT_EQ(Str(Opt::kFileIOCompleteFileNameKey), "[FilePath]/out.pdf");

    const bool expected[4][3] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (int option = 0; option < 4; ++option) {
        m_options.SetIntProperty(Opt::kFileIOOptionsKey, option, CPropertyManager::kSilent);
        m_options.PrepareForEdit();
        const qint32 keys[3] = {Opt::kFileIOPathKey, Opt::kFileIOCompleteFileNameKey, Opt::kFileIOCustomUserPathKey};
        for (int k = 0; k < 3; ++k) {
            const CEditPropertyItem* item = m_options.FindPropertyItem(keys[k]);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->enabled, expected[option][k]) << option << " " << k;
        }
    }
    // A save action lists the replace switch, an open action does not.
    EXPECT_NE(m_options.FindPropertyItem(Opt::kFileIOReplaceFileKey), nullptr);
    Opt open(true, "Open Options", false, nullptr);
    EXPECT_EQ(open.FindPropertyItem(Opt::kFileIOReplaceFileKey), nullptr);
    EXPECT_EQ(open.FindPropertyItem(Opt::kFileIOCompleteFileNameKey)->options.GetArg("Property_FilePathType")->toInt(), 1);
    EXPECT_EQ(open.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
}

}  // namespace
