// The model document's command that makes random models with their synthetic files: its help,
// its prompts, the lines it submits per file and the names of what it writes.

#include "ProxyManagerTree.h"

#include "StateModel/Export/ProxyModelRandom.h"
#include "Utilities/ScriptQuoting.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Answer = CScriptedPromptService::Answer;
using Kind = CScriptedPromptService::Kind;

constexpr qint64 kProxyManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_ProxyModelManager")) + 0;

// The manager tree with the application's answer for the manager, an export folder and a fixed
// clock and seed for the random models.
struct RandomModelTree : proxytest::ManagerTree
{
    explicit RandomModelTree(const QString& exportName = QStringLiteral("export"))
    {
        Answer(kProxyManagerRequest, CDataTransfer::ReturnName(), ObjectAddress(manager));
        exportFolder = Path(exportName);
        QDir().mkpath(exportFolder);
        document->SetStringProperty(CZV_CellTypeMap::kExportModelPathKey, exportFolder, CPropertyManager::kSilent);
        saved = zv::proxy::RandomModelSeedSourceInstance();
        zv::proxy::RandomModelSeedSourceInstance() = {
            [] { return QDateTime(QDate(2026, 12, 28), QTime(14, 5, 3, 7)); }, [] { return 11; }};
    }
    ~RandomModelTree() { zv::proxy::RandomModelSeedSourceInstance() = saved; }

    QStringList Files(const char* suffix) const
    {
        return QDir(exportFolder).entryList({QStringLiteral("*") + QLatin1String(suffix)}, QDir::Files, QDir::Name);
    }

    // The command's own lines: each file's four, from its synthesis on (rebuilding the document
    // submits lines of its own before them).  Each must have been submitted at once.
    QStringList ForcedLines() const
    {
        QStringList texts;
        const std::vector<doctest::CRecordingProcessor::Line>& lines = processor->lines;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].text.startsWith(QStringLiteral("SynthesizeData(")))
                continue;
            for (size_t k = i; k < std::min(i + 4, lines.size()); ++k) {
                EXPECT_TRUE(lines[k].forced) << lines[k].text.toStdString();
                texts << lines[k].text;
            }
        }
        return texts;
    }

    QString exportFolder;
    zv::proxy::RandomModelSeedSource saved;
};

// The four lines of one file for the protocol name, the export folder and the show text.
QStringList LinesOf(const QString& protocol, const QString& folder, const QString& show, qint32 events)
{
    return {QStringLiteral("SynthesizeData(\"%1\");").arg(events), QStringLiteral("AnalyzeData();"),
            QStringLiteral("ExportModelData(\"FCS\",%1,0,\"%2\");").arg(ScriptQuote(protocol + ".fcs"), show),
            QStringLiteral("SaveDocument(%1,\"%2\");").arg(ScriptQuote(folder + '/' + protocol), show)};
}

}  // namespace

TEST(RandomModelData, HelpInAnyCaseAnswersTheTextAndMakesNothing)
{
    for (const char* word : {"help", "HELP", "Help"}) {
        SCOPED_TRACE(word);
        RandomModelTree tree;
        const CDataTransfer result = tree.Run("CreateRandomModelData", {QString::fromLatin1(word)});
        const QVariant* text = RandomModelTree::Result(result);
        ASSERT_NE(text, nullptr);
        const QStringList lines = text->toString().split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 16);  // 15 lines, each ended
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Syntax:\t[<identifier> = ]")));
        EXPECT_EQ(lines[7], QStringLiteral("<showDlg>         ::= if \"Show\" show a dialog; otherwise, don't.  Defaults "
                                           "to Show."));
        EXPECT_EQ(lines[8], QString());
        EXPECT_EQ(lines[9], QStringLiteral("Example:      CreateRandomModelData(1,1,4,10,30000,\"Show\");"));
        EXPECT_EQ(lines[15], QString());
        EXPECT_TRUE(tree.prompts->Prompts().isEmpty());
        EXPECT_TRUE(tree.processor->lines.empty());
        EXPECT_TRUE(tree.Files(".pzv").isEmpty());
        EXPECT_EQ(tree.Group(0)->GetChildCount(), 0);
    }
}

TEST(RandomModelData, ThreeFilesWithoutDialogsEachUnderItsOwnName)
{
    RandomModelTree tree;
    const CDataTransfer result = tree.Run("CreateRandomModelData", {3, 2, 3, 8, 20000, QStringLiteral("NoShow")});
    ASSERT_NE(RandomModelTree::Result(result), nullptr) << result.m_errorMessage.toStdString();
    EXPECT_EQ(RandomModelTree::Result(result)->toInt(), 1);
    EXPECT_TRUE(tree.prompts->Prompts().isEmpty()) << tree.prompts->UnansweredReport().toStdString();

    // One clock reading for all three: the later models take the first free numbers.
    const QStringList names = {"ZV_2_8_20261228537", "ZV_2_8_20261228537_1", "ZV_2_8_20261228537_2"};
    EXPECT_EQ(tree.Files(".pzv"), (QStringList{names[0] + ".pzv", names[1] + ".pzv", names[2] + ".pzv"}));
    EXPECT_EQ(tree.Files(".txt"), (QStringList{names[0] + ".txt", names[1] + ".txt", names[2] + ".txt"}));
    QStringList expected;
    for (const QString& name : names)
        expected << LinesOf(name, tree.exportFolder, QStringLiteral("NoShow"), 20000);
    EXPECT_EQ(tree.ForcedLines(), expected);

    ASSERT_EQ(tree.Group(0)->GetChildCount(), 1);
    const auto* last = dynamic_cast<CZV_ProxyModel*>(tree.Group(0)->GetChildAt(0));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetStringProperty(CZV_ProxyModel::kProxyModelNameKey), names[2]);
    EXPECT_EQ(last->GetChildCount(), 2);
    EXPECT_EQ(tree.document->GetStringProperty(CZV_CellTypeMap::kProtocolNameKey), names[2]);
}

TEST(RandomModelData, OnlyTheFirstFileShows)
{
    RandomModelTree tree;
    tree.prompts->SetDefaults({CPromptService::NoButton, 0, false});
    const CDataTransfer result = tree.Run("CreateRandomModelData", {2, 1, 1, 1, 10000, QStringLiteral("show")});
    ASSERT_NE(RandomModelTree::Result(result), nullptr);
    const QStringList texts = tree.ForcedLines();
    ASSERT_EQ(texts.size(), 8);
    EXPECT_TRUE(texts[2].endsWith(QStringLiteral(",0,\"Show\");"))) << texts[2].toStdString();
    EXPECT_TRUE(texts[3].endsWith(QStringLiteral(",\"Show\");"))) << texts[3].toStdString();
    EXPECT_TRUE(texts[6].endsWith(QStringLiteral(",0,\"NoShow\");"))) << texts[6].toStdString();
    EXPECT_TRUE(texts[7].endsWith(QStringLiteral(",\"NoShow\");"))) << texts[7].toStdString();
}

TEST(RandomModelData, PromptsAskEveryMissingCount)
{
    struct Expected
    {
        const char* label;
        double value, minimum, maximum;
    };
    const Expected expected[] = {
        {"Enter number of files to generate.", 1, 1, 100},
        {"Enter number of cell types", 1, 1, 5},
        {"Enter number of transitions", 4, 1, 5},
        {"Enter number of expression profiles per cell type", 4, 1, 128},
        {"Enter number events", 50000, 10000, 1000000},
    };
    RandomModelTree tree;
    for (double answer : {1.0, 2.0, 1.0, 3.0, 10000.0})
        tree.prompts->Expect(Answer::Number(answer));
    const CDataTransfer result = tree.Run("CreateRandomModelData");
    ASSERT_NE(RandomModelTree::Result(result), nullptr);
    const QList<CScriptedPromptService::Prompt>& prompts = tree.prompts->Prompts();
    ASSERT_GE(prompts.size(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(prompts[i].kind, Kind::Number);
        EXPECT_EQ(prompts[i].title, QStringLiteral("User Input"));
        EXPECT_EQ(prompts[i].label, QString::fromLatin1(expected[i].label));
        EXPECT_EQ(prompts[i].value, expected[i].value);
        EXPECT_EQ(prompts[i].minimum, expected[i].minimum);
        EXPECT_EQ(prompts[i].maximum, expected[i].maximum);
    }
    // The answers made the model: two cell types of three profiles, 10000 events.
    const auto* model = dynamic_cast<CZV_ProxyModel*>(tree.Group(0)->GetChildAt(0));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetChildCount(), 2);
    EXPECT_EQ(model->GetIntProperty(CZV_ProxyModel::kProxyModelEventsKey), 10000);
    EXPECT_EQ(tree.ForcedLines().value(0), QStringLiteral("SynthesizeData(\"10000\");"));
}

TEST(RandomModelData, CancelledAndFailedRunsGiveNoResult)
{
    {
        RandomModelTree tree;
        tree.prompts->Expect(Answer::Cancel());
        const CDataTransfer result = tree.Run("CreateRandomModelData");
        EXPECT_EQ(RandomModelTree::Result(result), nullptr);
        EXPECT_EQ(result.m_errorCode, 0);
        EXPECT_EQ(tree.prompts->Prompts().size(), 1);
        EXPECT_TRUE(tree.processor->lines.empty());
        EXPECT_EQ(tree.Group(0)->GetChildCount(), 0);
    }
    {
        RandomModelTree tree;
        const CDataTransfer result = tree.Run("CreateRandomModelData", {1, 0, 3, 8, 20000, QStringLiteral("NoShow")});
        EXPECT_EQ(RandomModelTree::Result(result), nullptr);
        EXPECT_EQ(result.m_errorCode, 2);
        EXPECT_EQ(result.m_errorMessage,
                  QStringLiteral("There was some kind of problem creating the random model.  Check to make sure that "
                                 "number of cell types, transitions, parameters, and events are all legal."));
        EXPECT_TRUE(tree.processor->lines.empty());
        EXPECT_TRUE(tree.Files(".pzv").isEmpty());
    }
}

TEST(RandomModelData, AUserAbortStopsAfterTheRandomModel)
{
    RandomModelTree tree;
    SetUserAbort();
    const CDataTransfer result = tree.Run("CreateRandomModelData", {3, 1, 2, 2, 10000, QStringLiteral("NoShow")});
    ResetUserAbort();
    ASSERT_NE(RandomModelTree::Result(result), nullptr);
    EXPECT_EQ(RandomModelTree::Result(result)->toInt(), 1);
    ASSERT_EQ(tree.Group(0)->GetChildCount(), 1);
    const auto* model = dynamic_cast<CZV_ProxyModel*>(tree.Group(0)->GetChildAt(0));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetChildCount(), 1) << "the random model was made";
    EXPECT_TRUE(tree.processor->lines.empty());
    EXPECT_TRUE(tree.Files(".pzv").isEmpty());
}

TEST(RandomModelData, AFolderWithQuotesAndBracketsStaysOneArgument)
{
    RandomModelTree tree(QStringLiteral("out \"x\"]; Beep();"));
    const CDataTransfer result = tree.Run("CreateRandomModelData", {1, 1, 1, 1, 10000, QStringLiteral("NoShow")});
    ASSERT_NE(RandomModelTree::Result(result), nullptr);
    const QStringList texts = tree.ForcedLines();
    ASSERT_EQ(texts.size(), 4);
    const QString protocol = tree.document->GetStringProperty(CZV_CellTypeMap::kProtocolNameKey);
    const QString literal = texts[3].mid(QStringLiteral("SaveDocument(").size());
    // Quotes doubled and brackets written twice: the literal ends only where the argument does.
    EXPECT_TRUE(literal.startsWith(QStringLiteral("\"") + tree.Path(QStringLiteral("out \"\"x\"\"]]; Beep();/")) +
                                   protocol + QStringLiteral("\",\"NoShow\");")))
        << texts[3].toStdString();
    EXPECT_EQ(tree.Files(".pzv"), QStringList{protocol + ".pzv"});
}

TEST(RandomModelData, TheSubmittedLinesSaveEachDocumentBesideItsModel)
{
    RandomModelTree tree;
    const QStringList names = {"ZV_1_2_20261228537", "ZV_1_2_20261228537_1"};
    for (const QString& name : names)
        tree.processor->runs << LinesOf(name, tree.exportFolder, QStringLiteral("NoShow"), 10000);
    const CDataTransfer result = tree.Run("CreateRandomModelData", {2, 1, 2, 2, 10000, QStringLiteral("NoShow")});
    ASSERT_NE(RandomModelTree::Result(result), nullptr) << result.m_errorMessage.toStdString();
    EXPECT_EQ(tree.Files(".zv"), (QStringList{names[0] + ".zv", names[1] + ".zv"}));
    EXPECT_EQ(tree.Files(".pzv"), (QStringList{names[0] + ".pzv", names[1] + ".pzv"}));
    // This tree's synthesis leaves the packet without events: each export line writes no file
    // and fails, where the other lines go on.
    EXPECT_TRUE(tree.Files(".fcs").isEmpty());
    qint32 exports = 0;
    for (const doctest::CRecordingProcessor::Line& line : tree.processor->lines) {
        if (!line.text.startsWith(QStringLiteral("ExportModelData(")))
            continue;
        ++exports;
        EXPECT_EQ(line.errorCode, 2) << line.text.toStdString();
    }
    EXPECT_EQ(exports, 2);
}

TEST(RandomModelData, TheWidestTransitionIsThePreferenceWhenThereIsOne)
{
    const qint32 key = CZV_CellTypeParameter::kMaximumTransitionKey;
    const double registered = CPropertyManager::FindPropertyDescriptor(key)->defaultValue.toDouble();
    struct Case
    {
        bool preference;
        double expected;
    };
    const Case cases[] = {{false, registered}, {true, registered + 7.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preference);
        RandomModelTree tree;
        if (c.preference) {
            CConfigurationSection* profiles =
                tree.configuration->GetSection(QStringLiteral("Graphics"))->GetSubsection(QStringLiteral("Expression Profile"));
            auto* item = new CConfigurationItem(CConfigurationItem::ItemName(key), QString());
            profiles->AddChild(item);
            item->SetVariantProperty(CDumbObject::kValueKey, registered + 7.5, CPropertyManager::kSilent);
        }
        tree.Run("CreateRandomModelData", {1, 1, 1, 1, 10000, QStringLiteral("NoShow")});
        const auto* model = dynamic_cast<CZV_ProxyModel*>(tree.Group(0)->GetChildAt(0));
        ASSERT_NE(model, nullptr);
        EXPECT_DOUBLE_EQ(model->m_widestTransition, c.expected);
    }
}
