// The fidelity analysis: its rows and file free of the tree, then on a model with up to three
// progression candidates (the table shown, the file written, the folder proposed, the guards
// against too many candidates and the user's abort).

#include "StateModel/CellTypes/FidelityTable.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using CT = CZV_CellType;
using EP = CZV_CellTypeParameter;
using Answer = CScriptedPromptService::Answer;
using analysistest::AnalysisFixture;
namespace F = zv::fidelity;
namespace L = zv::layouts;

}  // namespace

TEST(FidelityTable, MarkersFollowTheBitsOfTheCombination)
{
    const QStringList abbreviations{"CD4", "CD8", "CD45"};
    struct Case { quint32 combination; const char* text; qint32 count; };
    for (const Case& c : {Case{0, "", 0}, Case{1, "CD4 ", 1}, Case{2, "CD8 ", 1}, Case{5, "CD4 CD45 ", 2},
                          Case{7, "CD4 CD8 CD45 ", 3}}) {
        qint32 count = -1;
        EXPECT_EQ(F::MarkersText(abbreviations, c.combination, &count), QString::fromLatin1(c.text)) << c.combination;
        EXPECT_EQ(count, c.count) << c.combination;
    }
}

TEST(FidelityTable, RowsSortByValueAndTheFileHasOneMoreTabInItsHeader)
{
    QList<F::Row> rows{{1, "CD4 ", 100.0, 1.5}, {0, "", 25.5, 3.25}, {1, "CD8 ", 9.8, 0.123456789},
                       {2, "CD4 CD8 ", 25.5, 2.0}};
    F::SortByFidelity(rows);
    QStringList order;
    for (const F::Row& row : rows)
        order << row.names;
    // By value, ties in their first order.
    EXPECT_EQ(order, (QStringList{"CD8 ", "", "CD4 CD8 ", "CD4 "}));
    EXPECT_EQ(F::CellTexts(rows[0]), (QStringList{"1", "CD8 ", "9.8", "0.123457"}));

    const QByteArray text = F::FileText(rows);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], QByteArray("Num Markers\tMarkers\t%Fidelity Index\tRCS\t\r"));
    EXPECT_EQ(lines[1], QByteArray("1\tCD8 \t9.8\t0.123457\r"));
    EXPECT_EQ(lines[2], QByteArray("0\t\t25.5\t3.25\r"));
    EXPECT_EQ(lines[4], QByteArray("1\tCD4 \t100\t1.5\r"));
    for (qsizetype i = 1; i < 5; ++i)
        EXPECT_EQ(lines[i].count('\t'), lines[0].count('\t') - 1) << i;
}

TEST(FidelityTable, ProposedFolderIsTheNearestExistingOne)
{
    QTemporaryDir folder;
    const QString root = QDir(folder.path()).absolutePath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("kept")));
    struct Case { QString path; QString folder; };
    for (const Case& c : {Case{root + "/kept", root + "/kept/"}, Case{root + "/kept/gone/deeper", root + "/kept/"},
                          Case{root + "/gone", root + "/"}, Case{QString(), "/fallback/"}, Case{"  ", "/fallback/"}}) {
        EXPECT_EQ(F::NearestExistingFolder(c.path, QStringLiteral("/fallback")), c.folder) << c.path.toStdString();
    }
}

// --- On a model -----------------------------------------------------------------------------------

namespace {

// Events along a progression: FL1 steps up at 40 %, FL2 at 60 %, FL3 steps down at 50 %, FL4 is
// constant.  The profiles of FL1 .. FL3 are the candidates (the first `candidates` of them are
// matched, the others not); FL4 is Constant and matched, so every combination classifies.
struct FidelityModel
{
    AnalysisFixture f{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3"), QStringLiteral("FL4")}};
    CT* cellType = nullptr;
    std::vector<EP*> progressions;
    EP* constant = nullptr;
    QTemporaryDir folder;

    explicit FidelityModel(qint32 candidates)
    {
        ResetUserAbort();
        std::mt19937 random(4711);
        std::uniform_real_distribution<double> state(0.0, 100.0);
        std::normal_distribution<double> noise(0.0, 3.0);
        std::vector<std::vector<float>> rows;
        for (qint32 i = 0; i < 1500; ++i) {
            const double s = state(random);
            rows.push_back({float(std::round((s < 40 ? 30 : 70) + noise(random))),
                            float(std::round((s < 60 ? 20 : 60) + noise(random))),
                            float(std::round((s < 50 ? 75 : 25) + noise(random))), float(std::round(50 + noise(random)))});
        }
        f.Fill(rows);
        cellType = f.AddCellType(QStringLiteral("CD4"), 0);
        cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4 cells"), CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CT::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
        const struct { const char* measurement; const char* abbreviation; qint32 type; } setups[] = {
            {"FL1", "CD4", L::kStepUp}, {"FL2", "CD8", L::kStepUp}, {"FL3", "CD45", L::kStepDown}};
        for (const auto& setup : setups) {
            EP* profile = AnalysisFixture::AddProfile(cellType, QString::fromLatin1(setup.measurement), L::kNone, {});
            profile->UpdateDragPointsForType(setup.type);
            profile->SetStringProperty(EP::kParameterAbbreviationKey, QString::fromLatin1(setup.abbreviation),
                                       CPropertyManager::kSilent);
            profile->SetBoolProperty(EP::kMatchStatusKey, qint32(progressions.size()) < candidates,
                                     CPropertyManager::kSilent);
            progressions.push_back(profile);
        }
        constant = AnalysisFixture::AddProfile(cellType, QStringLiteral("FL4"), L::kNone, {});
        constant->UpdateDragPointsForType(L::kConstant);
        constant->SetBoolProperty(EP::kMatchStatusKey, true, CPropertyManager::kSilent);
        EXPECT_EQ(f.document->Analyze(), 0);
    }
    ~FidelityModel() { ResetUserAbort(); }

    // Answers the result dialog, keeping the rows it showed.
    void ExpectTable(std::vector<QStringList>& shown)
    {
        f.prompts->Expect(Answer::Dialog([&shown](QDialog* dialog) {
                              const auto* table = dialog->findChild<QTableWidget*>();
                              for (qint32 r = 0; table && r < table->rowCount(); ++r) {
                                  QStringList cells;
                                  for (qint32 c = 0; c < table->columnCount(); ++c)
                                      cells << table->item(r, c)->text();
                                  shown.push_back(cells);
                              }
                              return 0;
                          }).ForTitle(QStringLiteral("Fidelity Analysis")));
    }
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

QList<QByteArray> FileLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_TRUE(!lines.isEmpty() && lines.last().isEmpty());
    lines.removeLast();
    return lines;
}

// The texts the status bar showed.
struct FidelityStatusRecorder
{
    explicit FidelityStatusRecorder(QStatusBar& bar)
    {
        connection = QObject::connect(&bar, &QStatusBar::messageChanged, [this](const QString& text) {
            if (text.startsWith(QStringLiteral("Fidelity analysis")))
                messages << text;
        });
    }
    ~FidelityStatusRecorder() { QObject::disconnect(connection); }
    QStringList messages;
    QMetaObject::Connection connection;
};

}  // namespace

TEST(FidelityAnalysis, WithoutCandidatesOneRowIsAnalysed)
{
    FidelityModel m(0);
    std::vector<QStringList> shown;
    m.ExpectTable(shown);
    m.f.prompts->Expect(Answer::Files({m.Path("none.txt")}));
    EXPECT_TRUE(m.cellType->FidelityAnalysis());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0][0], QStringLiteral("0"));
    EXPECT_EQ(shown[0][1], QString());
    const QList<QByteArray> lines = FileLines(m.Path("none.txt"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("0\t\t"));
    // Profiles that were no candidates keep their state.
    for (EP* profile : m.progressions)
        EXPECT_FALSE(profile->GetBoolProperty(EP::kMatchStatusKey));
}

TEST(FidelityAnalysis, ThreeCandidatesGiveEightSortedRowsAndTheirFile)
{
    FidelityModel m(3);
    FidelityStatusRecorder status(m.f.tree.statusBar);
    std::vector<QStringList> shown;
    m.ExpectTable(shown);
    const QString path = m.Path("CD4.txt");
    m.f.prompts->Expect(Answer::Files({path}));
    m.f.prompts->Expect(Answer::Button(CPromptService::Ok));
    EXPECT_TRUE(m.cellType->FidelityAnalysis());
    EXPECT_EQ(m.f.prompts->UnansweredReport(), QString());

    ASSERT_EQ(shown.size(), 8u);
    qint32 allOn = 0;
    std::vector<qint32> perCount(4, 0);
    for (size_t r = 0; r < shown.size(); ++r) {
        ++perCount[size_t(shown[r][0].toInt())];
        if (shown[r][0] == QStringLiteral("3")) {
            ++allOn;
            EXPECT_EQ(shown[r][1], QStringLiteral("CD4 CD8 CD45 "));
        }
        if (r > 0) {
            EXPECT_LE(shown[r - 1][2].toDouble(), shown[r][2].toDouble()) << r;
        }
    }
    EXPECT_EQ(allOn, 1);
    EXPECT_EQ(perCount, (std::vector<qint32>{1, 3, 3, 1}));
    QStringList expectedStatus;
    for (qint32 i = 1; i <= 8; ++i)
        expectedStatus << QStringLiteral("Fidelity analysis %1 of 8...").arg(i);
    EXPECT_EQ(status.messages, expectedStatus);

    const QList<QByteArray> lines = FileLines(path);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QByteArray("Num Markers\tMarkers\t%Fidelity Index\tRCS\t\r"));
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], (shown[size_t(i - 1)].join(QLatin1Char('\t')) + QStringLiteral("\r")).toUtf8()) << i;

    EXPECT_EQ(m.cellType->GetStringProperty(CT::kExportFidelityPathKey), QDir(m.folder.path()).absolutePath());
    const auto& prompts = m.f.prompts->Prompts();
    ASSERT_EQ(prompts.size(), 3);
    EXPECT_EQ(prompts[1].title, QStringLiteral("Save Fidelity Analysis"));
    EXPECT_EQ(prompts[1].filter, QStringLiteral("Text files (*.txt)"));
    EXPECT_EQ(prompts[2].title, QStringLiteral("Data Saved"));
    EXPECT_EQ(prompts[2].text, QStringLiteral("The tab deliminated data were saved to the file: ") + path);
    for (EP* profile : m.progressions)
        EXPECT_TRUE(profile->GetBoolProperty(EP::kMatchStatusKey));
    EXPECT_TRUE(m.constant->GetBoolProperty(EP::kMatchStatusKey));
}

TEST(FidelityAnalysis, FolderOfTheLastExportAndWhatBecomesOfTheFile)
{
    struct Case { const char* chosen; const char* box; };
    for (const Case& c : {Case{nullptr, nullptr}, Case{"missing/out.txt", "Data Not Saved"}}) {
        SCOPED_TRACE(c.box ? c.box : "cancelled");
        FidelityModel m(1);
        ASSERT_TRUE(QDir(m.folder.path()).mkpath(QStringLiteral("exports")));
        m.cellType->SetStringProperty(CT::kExportFidelityPathKey, m.Path("exports/gone/deeper"),
                                      CPropertyManager::kSilent);
        std::vector<QStringList> shown;
        m.ExpectTable(shown);
        m.f.prompts->Expect(c.chosen ? Answer::Files({m.Path(c.chosen)}) : Answer::Cancel());
        EXPECT_TRUE(m.cellType->FidelityAnalysis());
        EXPECT_EQ(shown.size(), 2u);
        const auto& prompts = m.f.prompts->Prompts();
        ASSERT_GE(prompts.size(), 2);
        EXPECT_EQ(prompts[1].folder, QDir(m.Path("exports")).absolutePath() + QStringLiteral("/CD4 cells.txt"));
        ASSERT_EQ(prompts.size(), c.box ? 3 : 2);
        if (c.box) {
            EXPECT_EQ(prompts[2].title, QString::fromLatin1(c.box));
            EXPECT_EQ(prompts[2].icon, CPromptService::Icon::Warning);
        }
        EXPECT_TRUE(m.progressions[0]->GetBoolProperty(EP::kMatchStatusKey));
        EXPECT_FALSE(m.progressions[1]->GetBoolProperty(EP::kMatchStatusKey));
    }
}

TEST(FidelityAnalysis, AnAbortStopsBetweenAnalysesWithEveryCandidateOn)
{
    FidelityModel m(3);
    FidelityStatusRecorder status(m.f.tree.statusBar);
    analysistest::CModelListener listener(m.f.document);
    QObject::connect(m.f.tree.statusBar.get(), &QStatusBar::messageChanged, [](const QString& text) {
        if (text == QStringLiteral("Fidelity analysis 2 of 8..."))
            SetUserAbort();
    });
    EXPECT_TRUE(m.cellType->FidelityAnalysis());
    EXPECT_EQ(status.messages, (QStringList{"Fidelity analysis 1 of 8...", "Fidelity analysis 2 of 8...",
                                            "Fidelity analysis stopped."}));
    // No table, no file.
    EXPECT_TRUE(m.f.prompts->Prompts().isEmpty());
    for (EP* profile : m.progressions)
        EXPECT_TRUE(profile->GetBoolProperty(EP::kMatchStatusKey));
}

TEST(FidelityAnalysis, ManyCandidatesAskFirstAndTooManyAreRefused)
{
    struct Case { qint32 candidates; CPromptService::Icon icon; };
    for (const Case& c : {Case{9, CPromptService::Icon::Question}, Case{17, CPromptService::Icon::Warning}}) {
        SCOPED_TRACE(c.candidates);
        QStringList names;
        for (qint32 i = 0; i < c.candidates; ++i)
            names << QStringLiteral("M%1").arg(i + 1);
        AnalysisFixture f(names);
        CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
        for (const QString& name : names)
            AnalysisFixture::AddProfile(ct, name, L::kStepUp, {});
        FidelityStatusRecorder status(f.tree.statusBar);
        f.prompts->Expect(Answer::Button(CPromptService::No));
        EXPECT_FALSE(ct->FidelityAnalysis());
        ASSERT_EQ(f.prompts->Prompts().size(), 1);
        EXPECT_EQ(f.prompts->Prompts()[0].icon, c.icon);
        EXPECT_EQ(f.prompts->Prompts()[0].title, QStringLiteral("Fidelity Analysis"));
        EXPECT_TRUE(status.messages.isEmpty());
        for (const CDumbObject* profile : ct->GetAllCellTypeParameters()->GetChildren())
            EXPECT_TRUE(profile->GetBoolProperty(EP::kMatchStatusKey));
    }
}
