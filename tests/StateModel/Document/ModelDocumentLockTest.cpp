// The model document's reactions to changes of its keys: the edit lock and its password, the
// one-shot performance table, statistics tracking and the specimen name; and the performance
// table window itself.

#include "DocumentTestTree.h"

#include "StateModel/Document/ModelPassword.h"
#include "support/CTestLogSink.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

using doctest::DocumentTree;
using Answer = CScriptedPromptService::Answer;
using PromptKind = CScriptedPromptService::Kind;
using Map = CZV_CellTypeMap;

const QString kLockLine = QStringLiteral("CZorvaneApp.LockSystem(\"Lock\");");
const QString kUnlockLine = QStringLiteral("CZorvaneApp.LockSystem(\"Unlock\");");
const QString kTemplateLine = QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\",\"Replace\",\"Reset\");");

bool Locked(DocumentTree& tree)
{
    return tree.document->GetBoolProperty(Map::kLockSystemKey);
}

void SetLock(DocumentTree& tree, bool locked)
{
    tree.document->SetBoolProperty(Map::kLockSystemKey, locked, CPropertyManager::kNotifyAlways);
}

QString Stored(DocumentTree& tree)
{
    return tree.document->GetStringProperty(Map::kModelAuthorPasswordKey);
}

bool ReturnOf(const CDataTransfer& transfer)
{
    const QVariant* result = DocumentTree::Result(transfer);
    return result && result->toBool();
}

// Two enabled cell types with one profile each, so that an analysis lists both.
void AddTwoCellTypes(DocumentTree& tree)
{
    for (const char* name : {"Lymphs", "Monos"}) {
        CZV_CellType* cellType = tree.AddCellType(QString::fromLatin1(name));
        cellType->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(name), CPropertyManager::kSilent);
        DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 1, {{40, 0, 3}, {40, 100, 3}});
    }
}

QList<QWidget*> PerformanceWindows(DocumentTree& tree)
{
    QList<QWidget*> windows;
    for (QWidget* window : tree.prompts->Windows())
        if (window->windowTitle() == QStringLiteral("Model Performance Table"))
            windows << window;
    return windows;
}

}  // namespace

TEST(ModelDocumentLock, LockAndUnlockWithThePassword)
{
    DocumentTree tree;
    CTestLogSink log;
    tree.document->SetStringProperty(Map::kModelAuthorPasswordKey, QStringLiteral("before"), CPropertyManager::kSilent);

    // Cancelled: not locked, the password as it was.
    tree.prompts->Expect(Answer::Cancel());
    SetLock(tree, true);
    EXPECT_FALSE(Locked(tree));
    EXPECT_EQ(Stored(tree), QStringLiteral("before"));
    EXPECT_TRUE(tree.processor->Pending().isEmpty());
    ASSERT_EQ(tree.prompts->Prompts().size(), 1);
    const CScriptedPromptService::Prompt& asked = tree.prompts->Prompts().front();
    EXPECT_EQ(asked.kind, PromptKind::Text);
    EXPECT_EQ(asked.title, QStringLiteral("Enter model password"));
    EXPECT_EQ(asked.label, QStringLiteral("Password: "));
    EXPECT_TRUE(asked.initialText.isEmpty());
    EXPECT_EQ(asked.echo, CPromptService::Echo::Password);

    // Locked with a password, which is kept only as a hash.
    tree.prompts->Expect(Answer::Text(QStringLiteral("Tulip-42")));
    SetLock(tree, true);
    EXPECT_TRUE(Locked(tree));
    EXPECT_TRUE(zv::modeldoc::IsModelPasswordHash(Stored(tree)));
    EXPECT_FALSE(Stored(tree).contains(QStringLiteral("Tulip")));
    EXPECT_EQ(tree.processor->Pending(), QStringList{kLockLine});

    // Another letter case does not unlock; the right text does.
    tree.prompts->Expect(Answer::Text(QStringLiteral("tulip-42")));
    SetLock(tree, false);
    EXPECT_TRUE(Locked(tree));
    EXPECT_EQ(tree.processor->Pending(), QStringList{kLockLine});
    tree.prompts->Expect(Answer::Cancel());
    SetLock(tree, false);
    EXPECT_TRUE(Locked(tree)) << "a cancelled unlock keeps the lock";
    tree.prompts->Expect(Answer::Text(QStringLiteral("Tulip-42")));
    SetLock(tree, false);
    EXPECT_FALSE(Locked(tree));
    EXPECT_EQ(tree.processor->Pending(), (QStringList{kLockLine, kUnlockLine}));

    // The empty password locks and unlocks like any other.
    tree.prompts->Expect(Answer::Text(QString()));
    SetLock(tree, true);
    EXPECT_TRUE(Locked(tree));
    tree.prompts->Expect(Answer::Text(QString()));
    SetLock(tree, false);
    EXPECT_FALSE(Locked(tree));

    for (const QString& line : log.Texts())
        EXPECT_FALSE(line.contains(QStringLiteral("ulip"), Qt::CaseInsensitive)) << line.toStdString();
    EXPECT_TRUE(tree.prompts->UnansweredReport().isEmpty()) << tree.prompts->UnansweredReport().toStdString();
}

TEST(ModelDocumentLock, DocumentSavedLockedOpensLocked)
{
    QTemporaryDir kept;
    const QString locked = kept.filePath("Locked.zv");
    const QString older = kept.filePath("Older.zv");
    {
        DocumentTree tree;
        tree.prompts->Expect(Answer::Text(QStringLiteral("Tulip-42")));
        SetLock(tree, true);
        ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {locked, "NoShow", "Replace"})));
        // A document of an older program kept the password as typed.
        tree.document->SetStringProperty(Map::kModelAuthorPasswordKey, QStringLiteral("Plain"), CPropertyManager::kSilent);
        ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {older, "NoShow", "Replace"})));
    }
    {
        DocumentTree tree;
        ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {locked, "NoShow", "NoUpdate"})));
        EXPECT_TRUE(Locked(tree));
        EXPECT_TRUE(tree.prompts->Prompts().isEmpty()) << "no password is asked for";
        EXPECT_TRUE(tree.processor->Texts().contains(kLockLine)) << "the delayed lock ran with the open";
        tree.prompts->Expect(Answer::Text(QStringLiteral("Tulip-42")));
        SetLock(tree, false);
        EXPECT_FALSE(Locked(tree)) << "the stored password unlocks it";
    }
    DocumentTree tree;
    ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {older, "NoShow", "NoUpdate"})));
    EXPECT_TRUE(Locked(tree));
    tree.prompts->Expect(Answer::Text(QStringLiteral("plain")));
    SetLock(tree, false);
    EXPECT_TRUE(Locked(tree));
    tree.prompts->Expect(Answer::Text(QStringLiteral("Plain")));
    SetLock(tree, false);
    EXPECT_FALSE(Locked(tree));
    // The next lock stores a hash in its place.
    tree.prompts->Expect(Answer::Text(QStringLiteral("Plain")));
    SetLock(tree, true);
    EXPECT_TRUE(zv::modeldoc::IsModelPasswordHash(Stored(tree)));
}

TEST(ModelDocumentLock, TrackingStatisticsByHandSavesTheTemplateOnce)
{
    QTemporaryDir kept;
    const QString path = kept.filePath("Tracking.zv");
    {
        DocumentTree tree;
        tree.document->SetBoolProperty(Map::kTrackStatisticsKey, true, CPropertyManager::kNotifyAlways);
        tree.document->SetBoolProperty(Map::kTrackStatisticsKey, true, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(tree.processor->Pending(), QStringList{kTemplateLine});
        const CInformationUnit* unit =
            tree.information->FindUnitInSection(QStringLiteral("General Analysis"), QStringLiteral("Track Statistics"));
        ASSERT_NE(unit, nullptr);
        EXPECT_TRUE(unit->GetPropertyValue(CDumbObject::kValueKey).toBool());
        tree.processor->GetDelayedCommands()->CancelCommands({kTemplateLine});
        ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {path, "NoShow", "Replace"})));
    }
    DocumentTree tree;
    ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"})));
    EXPECT_TRUE(tree.document->GetBoolProperty(Map::kTrackStatisticsKey));
    EXPECT_FALSE(tree.processor->Texts().contains(kTemplateLine));
    EXPECT_FALSE(tree.processor->Pending().contains(kTemplateLine));
}

TEST(ModelDocumentLock, SpecimenNameFollowsItsPattern)
{
    DocumentTree tree;
    tree.information->AddInformation(QStringLiteral("OpenedFileName"), QStringLiteral("Tube 7.fcs"),
                                     QStringLiteral("Application"), QString());
    tree.document->SetStringProperty(Map::kSpecimenKeywordKey, QStringLiteral("[OpenedFileName]"),
                                     CPropertyManager::kNotifyAlways);
    EXPECT_EQ(tree.document->GetStringProperty(Map::kSpecimenNameKey), QStringLiteral("Tube 7.fcs"));
    tree.document->SetStringProperty(Map::kSpecimenKeywordKey, QStringLiteral("File: [OpenedFileName] (A)"),
                                     CPropertyManager::kNotifyAlways);
    EXPECT_EQ(tree.document->GetStringProperty(Map::kSpecimenNameKey), QStringLiteral("File: Tube 7.fcs (A)"));
    // The names are published in "Application".
    tree.document->SetStringProperty(Map::kProtocolNameKey, QStringLiteral("Run.zv"), CPropertyManager::kNotifyAlways);
    CSmartObject* section = tree.information->FindSection(QStringLiteral("Application"));
    ASSERT_NE(section, nullptr);
    bool published = false;
    for (CDumbObject* unit : section->GetChildren())
        published = published || unit->GetStringProperty(CDumbObject::kValueKey) == QStringLiteral("Run.zv");
    EXPECT_TRUE(published);
}

TEST(ModelDocumentLock, ProbabilityTableOptionsShowsTheTableOnce)
{
    DocumentTree tree;
    AddTwoCellTypes(tree);
    tree.document->SetBoolProperty(Map::kDiagnosticModeKey, true, CPropertyManager::kSilent);
    qint32 analyses = 0;
    struct Counter : CCommonInterface
    {
        qint32* count;
        explicit Counter(CZV_CellTypeMap* document, qint32* c) : count(c)
        {
            CIRegisterNotify(document, CZV_CellTypeMap::MODEL_NOTIFICATION);
        }
        bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
        {
            if (id == CZV_CellTypeMap::MODEL_NOTIFICATION && code == CZV_CellTypeMap::kAnalysisInitialising)
                ++*count;
            return CCommonInterface::OnNotify(sender, id, code, packet);
        }
    } counter(tree.document, &analyses);

    tree.document->SetIntProperty(Map::kProbabilityTableOptionsKey, 1, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(analyses, 1);
    EXPECT_EQ(PerformanceWindows(tree).size(), 1);
    EXPECT_EQ(tree.document->GetIntProperty(Map::kProbabilityTableOptionsKey), 0);

    // Without the diagnostic mode the analysis runs and no table is shown.
    tree.document->SetBoolProperty(Map::kDiagnosticModeKey, false, CPropertyManager::kSilent);
    tree.document->SetIntProperty(Map::kProbabilityTableOptionsKey, 1, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(analyses, 2);
    EXPECT_EQ(PerformanceWindows(tree).size(), 1);
    EXPECT_EQ(tree.document->GetIntProperty(Map::kProbabilityTableOptionsKey), 0);
}

TEST(ModelDocumentLock, PerformanceTableNormalisesColumnsAndCopiesItsText)
{
    DocumentTree tree;
    AddTwoCellTypes(tree);
    tree.document->SetBoolProperty(Map::kDiagnosticModeKey, true, CPropertyManager::kSilent);
    ASSERT_EQ(tree.document->Analyze(), 0);
    CMatrix<double>* matrix = tree.document->ClassificationCellTypeMatrix();
    ASSERT_NE(matrix, nullptr);
    ASSERT_EQ(matrix->GetRows(), 2);
    (*matrix)[0][0] = 30;
    (*matrix)[1][0] = 10;
    (*matrix)[0][1] = 5;
    (*matrix)[1][1] = 15;
    tree.document->SetDoubleProperty(Map::kModelPerformanceKey, 0.75, CPropertyManager::kSilent);

    tree.document->ShowModelPerformanceTable();
    const QList<QWidget*> windows = PerformanceWindows(tree);
    ASSERT_EQ(windows.size(), 1);
    auto* table = windows[0]->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 2);
    const char* expected[2][2] = {{"0.7500", "0.2500"}, {"0.2500", "0.7500"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(table->item(r, c)->text(), QString::fromLatin1(expected[r][c])) << r << "," << c;
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Monos"));

    const QString text = QStringLiteral("Model Performance\r\n\tLymphs\tMonos\t\r\n"
                                        "Lymphs\t0.7500\t0.2500\t\r\nMonos\t0.2500\t0.7500\t\r\n"
                                        "Total Performance: 0.7500");
    EXPECT_EQ(tree.document->GetPerformanceText(), text);
    QPushButton* copy = nullptr;
    for (QPushButton* button : windows[0]->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Copy to Clipboard"))
            copy = button;
    ASSERT_NE(copy, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

    // A third listed cell type: the matrix no longer fits.
    CZV_CellType* third = tree.AddCellType(QStringLiteral("Grans"));
    DocumentTree::AddProfile(third, QStringLiteral("FL1"), 1, {{40, 0, 3}, {40, 100, 3}});
    tree.prompts->ClearPrompts();
    tree.document->ShowModelPerformanceTable();
    ASSERT_EQ(tree.prompts->Prompts().size(), 1);
    EXPECT_EQ(tree.prompts->Prompts().front().title, QStringLiteral("Oops"));
    EXPECT_EQ(tree.prompts->Prompts().front().text, QStringLiteral("The model performance table could not be computed."));
    for (QWidget* window : windows)
        delete window;
}
