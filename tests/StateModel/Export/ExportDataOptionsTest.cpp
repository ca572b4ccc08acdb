// The per-file FCS export options of a batch level: the export statements, the export folder in
// relative path mode, the folder shown while editing, the suffix and replace rule, and the keys
// that belong to the running program.

#include "StateModel/Export/ZV_ExportDataOptions.h"

#include "ActionSystem/ScriptParser.h"
#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CFileUtils.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

namespace {

using ExportOptions = CZV_ExportDataOptions;

// The statements of a script, in order.
QList<CScriptStatement> Statements(const QString& script)
{
    QList<CScriptStatement> statements;
    qsizetype pos = 0;
    while (ScriptSyntax::SkipBlanks(script, pos) < script.size())
        statements.append(ScriptSyntax::ParseStatement(script, pos));
    return statements;
}

struct ExportFolders : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path() + QStringLiteral("/M/");
        ASSERT_TRUE(QDir().mkpath(base));
        options.SetBoolProperty(ExportOptions::kExportRelativePathModeKey, true, CPropertyManager::kSilent);
        options.SetStringProperty(ExportOptions::kExportBasePathKey, base, CPropertyManager::kSilent);
        options.SetStringProperty(ExportOptions::kExportSubFolderKey, QStringLiteral("FCS Files/Exported"),
                                  CPropertyManager::kSilent);
    }
    QString Stored() const { return options.GetStringProperty(ExportOptions::kExportFCSPathKey); }

    QTemporaryDir dir;
    QString base;
    ExportOptions options{QStringLiteral("Export FCS Options"), QString()};
};

}  // namespace

TEST(ExportDataOptions, DefaultsExportIntoTheDocumentsFolderWithTheDefaultChoices)
{
    ExportOptions options(QStringLiteral("Export FCS Options"), QString());
    const QString documents = CFileUtils::GetUserDocumentsFolder(false);
    ASSERT_FALSE(documents.contains(QLatin1Char('"')) || documents.contains(QLatin1Char('[')));
    EXPECT_EQ(options.GetScript(), QStringLiteral("fileName = GetCurrentFile();newFilePath = CreateFilePath(\"")
                                       + documents
                                       + QStringLiteral("\", fileName, \"fcs\", \"_export\");"
                                                        "ExportModelData(\"FCS\",newFilePath,-1,\"NoShow\",1,1,0,1,-1);"));
    EXPECT_EQ(options.GetIntProperty(ExportOptions::kUserDeletableKey), ExportOptions::kNotDeletable);
    QList<qint32> shown;
    for (const CEditPropertyItem* item : options.GetPropertyItems())
        shown.append(item->propertyId);
    EXPECT_EQ(shown, (QList<qint32>{ExportOptions::kExportFCSPathKey, ExportOptions::kExportFCSReplaceFileKey,
                                    ExportOptions::kExportFCSReplaceConfirmKey, ExportOptions::kExportFCSSuffixKey,
                                    ExportOptions::kExportFCSAddToLevelKey, ExportOptions::kExportCellTypeIDFilterKey}));
}

TEST(ExportDataOptions, ChoicesAreWrittenAsNumbersAndNamesStayOneArgument)
{
    ExportOptions options(QStringLiteral("Export FCS Options"), QString());
    options.SetStringProperty(ExportOptions::kExportFCSPathKey, QStringLiteral("C:/out\"); DeleteChild(\"x\"); ]] [["),
                              CPropertyManager::kSilent);
    options.SetStringProperty(ExportOptions::kExportFCSSuffixKey, QStringLiteral("_\"x"), CPropertyManager::kSilent);
    options.SetBoolProperty(ExportOptions::kExportFCSReplaceFileKey, true, CPropertyManager::kSilent);
    options.SetBoolProperty(ExportOptions::kExportFCSReplaceConfirmKey, false, CPropertyManager::kSilent);
    options.SetIntProperty(ExportOptions::kExportFCSAddToLevelKey, -1, CPropertyManager::kSilent);
    options.SetIntProperty(ExportOptions::kExportCellTypeIDFilterKey, 3, CPropertyManager::kSilent);

    const QList<CScriptStatement> statements = Statements(options.GetScript());
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[1].command, QStringLiteral("CreateFilePath"));
    ASSERT_EQ(statements[1].arguments.size(), 4);
    EXPECT_EQ(statements[1].arguments[0].text, QStringLiteral("C:/out\"); DeleteChild(\"x\"); ]] [["));
    EXPECT_EQ(statements[1].arguments[3].text, QStringLiteral("_\"x"));
    EXPECT_EQ(statements[2].command, QStringLiteral("ExportModelData"));
    QStringList numbers;
    for (const CScriptArgument& argument : statements[2].arguments.mid(4))
        numbers.append(argument.value.toString());
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                                    QStringLiteral("3")}));
}

TEST_F(ExportFolders, AnEmptyPathTakesTheSubFolderWhenItExists)
{
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("FCS Files/Exported")));
    options.SetStringProperty(ExportOptions::kExportFCSPathKey, QString(), CPropertyManager::kSilent);
    EXPECT_EQ(options.ResolveExportFolder(), base + QStringLiteral("FCS Files/Exported"));
    EXPECT_EQ(Stored(), QStringLiteral("FCS Files/Exported"));
}

TEST_F(ExportFolders, ACompletePathUnderTheBaseBecomesRelative)
{
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("Out")));
    options.SetStringProperty(ExportOptions::kExportFCSPathKey, base + QStringLiteral("Out"), CPropertyManager::kSilent);
    EXPECT_EQ(options.ResolveExportFolder(), base + QStringLiteral("Out"));
    EXPECT_EQ(Stored(), QStringLiteral("Out"));
}

TEST_F(ExportFolders, AFolderThatExistsNowhereIsClearedAndTheFileGoesBesideTheDataFile)
{
    options.SetStringProperty(ExportOptions::kExportFCSPathKey, QStringLiteral("Gone"), CPropertyManager::kSilent);
    const QList<CScriptStatement> statements = Statements(options.GetScript());
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[1].arguments[0].text, QString());
    EXPECT_EQ(Stored(), QString());
}

TEST_F(ExportFolders, AStaleFolderGivesWayToTheSubFolderAtOnce)
{
    // A fresh object holds the documents folder; under a method every file, the first included,
    // goes to the method's sub-folder.
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("FCS Files/Exported")));
    options.SetStringProperty(ExportOptions::kExportFCSPathKey, dir.path() + QStringLiteral("/Documents/Zorvane"),
                              CPropertyManager::kSilent);
    EXPECT_EQ(options.ResolveExportFolder(), base + QStringLiteral("FCS Files/Exported"));
    EXPECT_EQ(Stored(), QStringLiteral("FCS Files/Exported"));
    EXPECT_EQ(options.ResolveExportFolder(), base + QStringLiteral("FCS Files/Exported"));
}

TEST_F(ExportFolders, WithoutABaseTheStoredPathIsUsedAsItIs)
{
    options.SetStringProperty(ExportOptions::kExportBasePathKey, QString(), CPropertyManager::kSilent);
    options.SetStringProperty(ExportOptions::kExportFCSPathKey, QStringLiteral("Gone"), CPropertyManager::kSilent);
    EXPECT_EQ(options.ResolveExportFolder(), QStringLiteral("Gone"));
    EXPECT_EQ(Stored(), QStringLiteral("Gone"));
    options.SetStringProperty(ExportOptions::kExportBasePathKey, base, CPropertyManager::kSilent);
    options.SetBoolProperty(ExportOptions::kExportRelativePathModeKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(options.ResolveExportFolder(), QStringLiteral("Gone"));
}

TEST_F(ExportFolders, TheDialogShowsTheCompleteFolderAndStoresItRelativeAfter)
{
    options.SetStringProperty(ExportOptions::kExportFCSPathKey, QStringLiteral("Out"), CPropertyManager::kSilent);
    options.PrepareForEdit();
    EXPECT_EQ(Stored(), base + QStringLiteral("Out"));
    options.SetStringProperty(ExportOptions::kExportFCSPathKey, base + QStringLiteral("Other/Sub"), CPropertyManager::kSilent);
    options.ReservedHook47(true);
    EXPECT_EQ(Stored(), QStringLiteral("Other/Sub"));
    // A folder chosen outside the base is dropped; the sub-folder takes its place later.
    options.PrepareForEdit();
    options.SetStringProperty(ExportOptions::kExportFCSPathKey, dir.path() + QStringLiteral("/Elsewhere"),
                              CPropertyManager::kSilent);
    options.ReservedHook47(false);
    EXPECT_EQ(Stored(), QString());
}

TEST(ExportDataOptions, ReplaceModeAndAnEmptySuffixNeverHoldTogetherAfterAnEdit)
{
    struct Case
    {
        const char* name;
        bool replaceBefore;
        QString suffixBefore;
        qint32 editedKey;
        QVariant edited;
        quint32 mode;
        bool replaceAfter;
        QString suffixAfter;
    };
    const QString none;
    const Case cases[] = {
        {"replace on with no suffix restores the suffix", false, none, ExportOptions::kExportFCSReplaceFileKey, true,
         CPropertyManager::kNotifyWhenKeyNotifies, true, QStringLiteral("_export")},
        {"clearing the suffix switches replace off", true, QStringLiteral("_x"), ExportOptions::kExportFCSSuffixKey, none,
         CPropertyManager::kNotifyWhenKeyNotifies, false, none},
        {"clearing the suffix without replace is allowed", false, QStringLiteral("_x"), ExportOptions::kExportFCSSuffixKey,
         none, CPropertyManager::kNotifyWhenKeyNotifies, false, none},
        {"a value read from an archive changes nothing", false, none, ExportOptions::kExportFCSReplaceFileKey, true,
         CPropertyManager::kNotifyLoaded, true, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportOptions options(QStringLiteral("Export FCS Options"), QString());
        options.SetBoolProperty(ExportOptions::kExportFCSReplaceFileKey, c.replaceBefore, CPropertyManager::kSilent);
        options.SetStringProperty(ExportOptions::kExportFCSSuffixKey, c.suffixBefore, CPropertyManager::kSilent);
        if (c.editedKey == ExportOptions::kExportFCSReplaceFileKey)
            options.SetBoolProperty(c.editedKey, c.edited.toBool(), c.mode);
        else
            options.SetStringProperty(c.editedKey, c.edited.toString(), c.mode);
        EXPECT_EQ(options.GetBoolProperty(ExportOptions::kExportFCSReplaceFileKey), c.replaceAfter);
        EXPECT_EQ(options.GetStringProperty(ExportOptions::kExportFCSSuffixKey), c.suffixAfter);
    }
}

TEST(ExportDataOptions, ARestoredObjectKeepsTheRunningProgramsFolderKeys)
{
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        ExportOptions stored(QStringLiteral("Export FCS Options"), QString());
        stored.SetBoolProperty(ExportOptions::kExportRelativePathModeKey, false, CPropertyManager::kSilent);
        stored.SetStringProperty(ExportOptions::kExportBasePathKey, QStringLiteral("/old/method/"), CPropertyManager::kSilent);
        stored.SetStringProperty(ExportOptions::kExportSubFolderKey, QStringLiteral("Old"), CPropertyManager::kSilent);
        stored.SetStringProperty(ExportOptions::kExportFCSSuffixKey, QStringLiteral("_kept"), CPropertyManager::kSilent);

        ExportOptions running(QStringLiteral("Export FCS Options"), QString());
        running.SetBoolProperty(ExportOptions::kExportRelativePathModeKey, true, CPropertyManager::kSilent);
        running.SetStringProperty(ExportOptions::kExportBasePathKey, QStringLiteral("/new/method/"), CPropertyManager::kSilent);
        running.SetStringProperty(ExportOptions::kExportSubFolderKey, QStringLiteral("FCS Files/Exported"),
                                  CPropertyManager::kSilent);
        ASSERT_EQ(archivetest::RoundTrip(&stored, &running, format), 0);
        EXPECT_EQ(running.GetStringProperty(ExportOptions::kExportFCSSuffixKey), QStringLiteral("_kept"));
        EXPECT_TRUE(running.GetBoolProperty(ExportOptions::kExportRelativePathModeKey));
        EXPECT_EQ(running.GetStringProperty(ExportOptions::kExportBasePathKey), QStringLiteral("/new/method/"));
        EXPECT_EQ(running.GetStringProperty(ExportOptions::kExportSubFolderKey), QStringLiteral("FCS Files/Exported"));
    }
}
