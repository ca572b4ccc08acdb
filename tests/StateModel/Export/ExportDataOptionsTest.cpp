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

using Export = CZV_ExportDataOptions;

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
        options.SetBoolProperty(Export::kExportRelativePathModeKey, true, CPropertyManager::kSilent);
        options.SetStringProperty(Export::kExportBasePathKey, base, CPropertyManager::kSilent);
        options.SetStringProperty(Export::kExportSubFolderKey, QStringLiteral("FCS Files/Exported"),
                                  CPropertyManager::kSilent);
    }
    QString Stored() const { return options.GetStringProperty(Export::kExportFCSPathKey); }

    QTemporaryDir dir;
    QString base;
    Export options{QStringLiteral("Export FCS Options"), QString()};
};

}  // namespace

TEST(ExportDataOptions, DefaultsExportIntoTheDocumentsFolderWithTheDefaultChoices)
{
    Export options(QStringLiteral("Export FCS Options"), QString());
    const QString documents = CFileUtils::GetUserDocumentsFolder(false);
    ASSERT_FALSE(documents.contains(QLatin1Char('"')) || documents.contains(QLatin1Char('[')));
    EXPECT_EQ(options.GetScript(), QStringLiteral("fileName = GetCurrentFile();newFilePath = CreateFilePath(\"")
                                       + documents
                                       + QStringLiteral("\", fileName, \"fcs\", \"_export\");"
                                                        "ExportModelData(\"FCS\",newFilePath,-1,\"NoShow\",1,1,0,1,-1);"));
    EXPECT_EQ(options.GetIntProperty(Export::kUserDeletableKey), Export::kNotDeletable);
    QList<qint32> shown;
    for (const CEditPropertyItem* item : options.GetPropertyItems())
        shown.append(item->propertyId);
    EXPECT_EQ(shown, (QList<qint32>{Export::kExportFCSPathKey, Export::kExportFCSReplaceFileKey,
                                    Export::kExportFCSReplaceConfirmKey, Export::kExportFCSSuffixKey,
                                    Export::kExportFCSAddToLevelKey, Export::kExportCellTypeIDFilterKey}));
}

TEST(ExportDataOptions, ChoicesAreWrittenAsNumbersAndNamesStayOneArgument)
{
    Export options(QStringLiteral("Export FCS Options"), QString());
    options.SetStringProperty(Export::kExportFCSPathKey, QStringLiteral("C:/out\"); DeleteChild(\"x\"); ]] [["),
                              CPropertyManager::kSilent);
    options.SetStringProperty(Export::kExportFCSSuffixKey, QStringLiteral("_\"x"), CPropertyManager::kSilent);
    options.SetBoolProperty(Export::kExportFCSReplaceFileKey, true, CPropertyManager::kSilent);
    options.SetBoolProperty(Export::kExportFCSReplaceConfirmKey, false, CPropertyManager::kSilent);
    options.SetIntProperty(Export::kExportFCSAddToLevelKey, -1, CPropertyManager::kSilent);
    options.SetIntProperty(Export::kExportCellTypeIDFilterKey, 3, CPropertyManager::kSilent);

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
    options.SetStringProperty(Export::kExportFCSPathKey, QString(), CPropertyManager::kSilent);
    EXPECT_EQ(options.ResolveExportFolder(), base + QStringLiteral("FCS Files/Exported"));
    EXPECT_EQ(Stored(), QStringLiteral("FCS Files/Exported"));
}

TEST_F(ExportFolders, ACompletePathUnderTheBaseBecomesRelative)
{
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("Out")));
    options.SetStringProperty(Export::kExportFCSPathKey, base + QStringLiteral("Out"), CPropertyManager::kSilent);
    EXPECT_EQ(options.ResolveExportFolder(), base + QStringLiteral("Out"));
    EXPECT_EQ(Stored(), QStringLiteral("Out"));
}

TEST_F(ExportFolders, AFolderThatExistsNowhereIsClearedAndTheFileGoesBesideTheDataFile)
{
    options.SetStringProperty(Export::kExportFCSPathKey, QStringLiteral("Gone"), CPropertyManager::kSilent);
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
    options.SetStringProperty(Export::kExportFCSPathKey, dir.path() + QStringLiteral("/Documents/Zorvane"),
                              CPropertyManager::kSilent);
    EXPECT_EQ(options.ResolveExportFolder(), base + QStringLiteral("FCS Files/Exported"));
    EXPECT_EQ(Stored(), QStringLiteral("FCS Files/Exported"));
    EXPECT_EQ(options.ResolveExportFolder(), base + QStringLiteral("FCS Files/Exported"));
}

TEST_F(ExportFolders, WithoutABaseTheStoredPathIsUsedAsItIs)
{
    options.SetStringProperty(Export::kExportBasePathKey, QString(), CPropertyManager::kSilent);
    options.SetStringProperty(Export::kExportFCSPathKey, QStringLiteral("Gone"), CPropertyManager::kSilent);
    EXPECT_EQ(options.ResolveExportFolder(), QStringLiteral("Gone"));
    EXPECT_EQ(Stored(), QStringLiteral("Gone"));
    options.SetStringProperty(Export::kExportBasePathKey, base, CPropertyManager::kSilent);
    options.SetBoolProperty(Export::kExportRelativePathModeKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(options.ResolveExportFolder(), QStringLiteral("Gone"));
}

TEST_F(ExportFolders, TheDialogShowsTheCompleteFolderAndStoresItRelativeAfter)
{
    options.SetStringProperty(Export::kExportFCSPathKey, QStringLiteral("Out"), CPropertyManager::kSilent);
    options.PrepareForEdit();
    EXPECT_EQ(Stored(), base + QStringLiteral("Out"));
    options.SetStringProperty(Export::kExportFCSPathKey, base + QStringLiteral("Other/Sub"), CPropertyManager::kSilent);
    options.ReservedHook47(true);
    EXPECT_EQ(Stored(), QStringLiteral("Other/Sub"));
    // A folder chosen outside the base is dropped; the sub-folder takes its place later.
    options.PrepareForEdit();
    options.SetStringProperty(Export::kExportFCSPathKey, dir.path() + QStringLiteral("/Elsewhere"),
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
        {"replace on with no suffix restores the suffix", false, none, Export::kExportFCSReplaceFileKey, true,
         CPropertyManager::kNotifyWhenKeyNotifies, true, QStringLiteral("_export")},
        {"clearing the suffix switches replace off", true, QStringLiteral("_x"), Export::kExportFCSSuffixKey, none,
         CPropertyManager::kNotifyWhenKeyNotifies, false, none},
        {"clearing the suffix without replace is allowed", false, QStringLiteral("_x"), Export::kExportFCSSuffixKey,
         none, CPropertyManager::kNotifyWhenKeyNotifies, false, none},
        {"a value read from an archive changes nothing", false, none, Export::kExportFCSReplaceFileKey, true,
         CPropertyManager::kNotifyLoaded, true, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Export options(QStringLiteral("Export FCS Options"), QString());
        options.SetBoolProperty(Export::kExportFCSReplaceFileKey, c.replaceBefore, CPropertyManager::kSilent);
        options.SetStringProperty(Export::kExportFCSSuffixKey, c.suffixBefore, CPropertyManager::kSilent);
        if (c.editedKey == Export::kExportFCSReplaceFileKey)
            options.SetBoolProperty(c.editedKey, c.edited.toBool(), c.mode);
        else
            options.SetStringProperty(c.editedKey, c.edited.toString(), c.mode);
        EXPECT_EQ(options.GetBoolProperty(Export::kExportFCSReplaceFileKey), c.replaceAfter);
        EXPECT_EQ(options.GetStringProperty(Export::kExportFCSSuffixKey), c.suffixAfter);
    }
}

TEST(ExportDataOptions, ARestoredObjectKeepsTheRunningProgramsFolderKeys)
{
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        Export stored(QStringLiteral("Export FCS Options"), QString());
        stored.SetBoolProperty(Export::kExportRelativePathModeKey, false, CPropertyManager::kSilent);
        stored.SetStringProperty(Export::kExportBasePathKey, QStringLiteral("/old/method/"), CPropertyManager::kSilent);
        stored.SetStringProperty(Export::kExportSubFolderKey, QStringLiteral("Old"), CPropertyManager::kSilent);
        stored.SetStringProperty(Export::kExportFCSSuffixKey, QStringLiteral("_kept"), CPropertyManager::kSilent);

        Export running(QStringLiteral("Export FCS Options"), QString());
        running.SetBoolProperty(Export::kExportRelativePathModeKey, true, CPropertyManager::kSilent);
        running.SetStringProperty(Export::kExportBasePathKey, QStringLiteral("/new/method/"), CPropertyManager::kSilent);
        running.SetStringProperty(Export::kExportSubFolderKey, QStringLiteral("FCS Files/Exported"),
                                  CPropertyManager::kSilent);
        ASSERT_EQ(archivetest::RoundTrip(&stored, &running, format), 0);
        EXPECT_EQ(running.GetStringProperty(Export::kExportFCSSuffixKey), QStringLiteral("_kept"));
        EXPECT_TRUE(running.GetBoolProperty(Export::kExportRelativePathModeKey));
        EXPECT_EQ(running.GetStringProperty(Export::kExportBasePathKey), QStringLiteral("/new/method/"));
        EXPECT_EQ(running.GetStringProperty(Export::kExportSubFolderKey), QStringLiteral("FCS Files/Exported"));
    }
}
