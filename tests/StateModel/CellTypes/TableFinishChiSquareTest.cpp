// The correlation chi-square of a cell type over the events it took, in the four chi modes, and
// the table's text display through the prompt service.

#include "StateModel/CellTypes/ClassifyTestTree.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "Utilities/CScriptedPromptService.h"
#include "mathematics/CStatistics.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using classifytest::ClassifyTree;

namespace {

constexpr qint32 kChi = 2, kType = 3, kState = 4;

struct Event
{
    float m0, m1, chi, type, state;
};

// A cell type "CT" (ID 1) of 10 states with the classifying profile "CD4" (column 0) and the
// enabled but unmatched profile "CD8" (column 1); the packet's columns 2 .. 4 are "ChiSquare",
// "CellType IDs" and "StateIndex".
struct ChiCase
{
    ClassifyTree t;
    CZV_CellType* cellType;
    CZV_CellTypeParameter* cd4;
    CZV_CellTypeParameter* cd8;
    CZV_CellTypeTable* table;

    ChiCase(const std::vector<Event>& events, qint32 mode, double exclusion, bool matched = true)
        : t(qint32(events.size()), 5), cellType(t.AddCellType(QStringLiteral("CT"), 10)),
          cd4(ClassifyTree::AddProfile(cellType, QStringLiteral("CD4"), 0, {{0, 30, 5}, {100, 30, 5}})),
          cd8(ClassifyTree::AddProfile(cellType, QStringLiteral("CD8"), 1, {{0, 60, 5}, {100, 60, 5}})),
          table(cellType->GetTable())
    {
        cd8->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
        if (!matched)
            cd4->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, exclusion, CPropertyManager::kSilent);
        t.model->chiMode = mode;
        {
            t.packet.LockData();
            CRCGroup* transformed = t.packet.GetTransformed();
            transformed->RenameColumn(kChi, QStringLiteral("ChiSquare"));
            transformed->RenameColumn(kType, QStringLiteral("CellType IDs"));
            transformed->RenameColumn(kState, QStringLiteral("StateIndex"));
            t.packet.UnlockData();
        }
        t.Fill(5, [&events](qint32 r, qint32 c) {
            const Event& e = events[size_t(r)];
            const float v[5] = {e.m0, e.m1, e.chi, e.type, e.state};
            return v[c];
        });
        t.Prepare();
        // Observed means and SDs of both profiles in every state (state 3 with SD 0, read as 1).
        CRowColumn::RowTable rows = table->LockData();
        for (qint32 s = 0; s < 10; ++s) {
            auto* means = reinterpret_cast<double*>(rows[s][table->GroupIndex(CZV_CellTypeTable::kParameterMeans)]);
            auto* sds = reinterpret_cast<double*>(rows[s][table->GroupIndex(CZV_CellTypeTable::kParameterObservedSDs)]);
            means[0] = 30 + s;
            sds[0] = s == 3 ? 0.0 : 5.0;
            means[1] = 60;
            sds[1] = 10;
        }
        table->UnlockData();
    }
    ~ChiCase() { t.Finish(); }

    std::vector<float> Column(qint32 column)
    {
        std::vector<float> values;
        CRowColumn::RowTable rows = t.packet.LockData();
        const qint32 g = t.packet.GetTransformedIndex();
        for (qint32 r = 0; r < t.packet.GetUsedRows(); ++r)
            values.push_back(reinterpret_cast<const float*>(rows[r][g])[column]);
        t.packet.UnlockData();
        return values;
    }
};

// The expected figures from the events' root chi-squares, written out plainly.
struct PlainChi
{
    double scale = 0;
    int inUse = 0;
    std::vector<double> observed = std::vector<double>(101, 0.0);
    double figure = 0;
    bool hasFigure = false;

    PlainChi(const std::vector<double>& roots, double largest, double exclusion, double threshold, int d)
    {
        const double m = largest > 0 ? largest : 1;
        scale = (exclusion != 0 ? 25 : 90) / m;
        const double j = std::trunc(std::min(std::sqrt(threshold), std::sqrt(CStatistics::FindTailThreshold(0.01, d))) * scale);
        inUse = j < 1 ? 0 : int(std::min(j, 101.0));
        double total = 0, weighted = 0;
        for (double root : roots) {
            const float scaled = float(root) * float(scale);
            const int bin = scaled >= 100 ? 100 : std::max(0, int(scaled));
            observed[size_t(bin)] += 1;
            if (bin < inUse) {
                total += 1;
                weighted += bin;
            }
        }
        if (total > 0) {
            hasFigure = true;
            figure = (std::sqrt(double(d)) - (weighted / total + 0.5) / scale) * 100 / std::sqrt(double(d));
        }
    }
};

}  // namespace

TEST(TableFinishChiSquare, RecomputedOverMatchedProfilesWithoutExclusion)
{
    // Events of cell type 1 at state values 5, 35, 85 (states 0, 3, 8) and one of cell type 2.
    const std::vector<Event> events = {
        {40, 0, 0, 1, 5}, {33, 0, 0, 1, 35}, {38, 0, 0, 1, 85}, {50, 0, -4, 2, 5}, {15, 0, 0, 1, 5}};
    ChiCase k(events, 2, 0.0);
    // z: (40 - 30) / 5 = 2, (33 - 33) / 1 = 0, (38 - 38) / 5 = 0, (15 - 30) / 5 = -3: largest root 3.
    k.table->ComputeCorrelationChiSquare();
    EXPECT_DOUBLE_EQ(k.table->LargestRootChiSquare(), 3.0);
    EXPECT_DOUBLE_EQ(k.table->ChiHistogramScale(), 30.0);
    const PlainChi plain({2, 0, 0, 3}, 3, 0.0, k.table->GetExclusionThreshold(), 1);
    EXPECT_EQ(k.table->ChiHistogramBins(), plain.inUse);
    const std::vector<float> chi = k.Column(kChi);
    EXPECT_FLOAT_EQ(chi[0], 2 * 30);
    EXPECT_FLOAT_EQ(chi[1], 0);
    EXPECT_FLOAT_EQ(chi[4], 3 * 30);
    EXPECT_FLOAT_EQ(chi[3], -4);  // another cell type's event keeps its value
    for (int b = 0; b < 101; ++b)
        EXPECT_EQ(k.table->ObservedChiHistogram()[b], plain.observed[size_t(b)]) << b;
    ASSERT_TRUE(plain.hasFigure);
    EXPECT_NEAR(k.cellType->GetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey), plain.figure, 1e-12);
    // The expected histogram sums to 1 over the bins in use.
    double sum = 0;
    for (int b = 0; b < k.table->ChiHistogramBins(); ++b)
        sum += k.table->ExpectedChiHistogram()[b];
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST(TableFinishChiSquare, RecomputedOverEnabledProfilesAddsTheirDistances)
{
    // CD8 is enabled but not matched: mode 3 counts it, d = 2.
    const std::vector<Event> events = {{40, 70, 0, 1, 5}, {30, 40, 0, 1, 15}, {36, 60, 0, 1, 65}};
    ChiCase k(events, 3, 0.001);
    k.table->ComputeCorrelationChiSquare();
    // state 0: z = 2 and 1; state 1: z = -1/5 and -2; state 6: z = 0 and 0.
    const std::vector<double> roots = {std::sqrt(5.0), std::sqrt(0.04 + 4), 0.0};
    const double largest = roots[0];
    EXPECT_NEAR(k.table->LargestRootChiSquare(), largest, 1e-6);
    const PlainChi plain(roots, k.table->LargestRootChiSquare(), 0.001, k.table->GetExclusionThreshold(), 2);
    EXPECT_NEAR(k.table->ChiHistogramScale(), plain.scale, 1e-12);
    const std::vector<float> chi = k.Column(kChi);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(chi[size_t(r)], roots[size_t(r)] * plain.scale, 1e-4) << r;
    ASSERT_TRUE(plain.hasFigure);
    EXPECT_NEAR(k.cellType->GetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey), plain.figure, 1e-9);
}

TEST(TableFinishChiSquare, ClassificationRootsAreRescaledAndCountedEvenBeyondTheBinsInUse)
{
    // Mode 1 reads the roots written by the classification; the scale is 25 per unit.
    const std::vector<Event> events = {{0, 0, 9, 1, 5}, {0, 0, 7.5, 1, 45}, {0, 0, 1, 2, 5}};
    ChiCase k(events, 1, 0.001);
    k.cellType->SetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey, 77, CPropertyManager::kSilent);
    k.table->ComputeCorrelationChiSquare();
    EXPECT_DOUBLE_EQ(k.table->ChiHistogramScale(), 25.0);
    const std::vector<float> chi = k.Column(kChi);
    EXPECT_FLOAT_EQ(chi[0], 225);
    EXPECT_FLOAT_EQ(chi[1], 187.5);
    EXPECT_FLOAT_EQ(chi[2], 1);
    // Both events lie beyond the bins in use: counted in bin 100, no figure.
    EXPECT_EQ(k.table->ObservedChiHistogram()[100], 2.0);
    EXPECT_DOUBLE_EQ(k.table->ChiObservedTotal(), 0.0);
    EXPECT_DOUBLE_EQ(k.cellType->GetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey), 77.0);
}

TEST(TableFinishChiSquare, ModeZeroAndEmptyProfileListsChangeNothing)
{
    const std::vector<Event> events = {{40, 0, 2, 1, 5}};
    {
        ChiCase k(events, 0, 0.001);
        k.cellType->SetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey, 5, CPropertyManager::kSilent);
        k.table->ComputeCorrelationChiSquare();
        EXPECT_FLOAT_EQ(k.Column(kChi)[0], 2);
        EXPECT_DOUBLE_EQ(k.cellType->GetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey), 5.0);
    }
    // No matched profile in mode 2: d = 0, nothing recomputed, no bin in use.
    ChiCase k(events, 2, 0.001, false);
    k.table->ComputeCorrelationChiSquare();
    EXPECT_EQ(k.table->ChiHistogramBins(), 0);
    EXPECT_DOUBLE_EQ(k.table->LargestRootChiSquare(), 0.0);
    EXPECT_FLOAT_EQ(k.Column(kChi)[0], 2 * 25);
}

namespace {

struct ScriptedPrompts
{
    ScriptedPrompts() : previous(CPromptService::Install(std::make_unique<CScriptedPromptService>()))
    {
        service = dynamic_cast<CScriptedPromptService*>(&CPromptService::Instance());
    }
    ~ScriptedPrompts() { CPromptService::Install(std::move(previous)); }
    std::unique_ptr<CPromptService> previous;
    CScriptedPromptService* service = nullptr;
};

}  // namespace

TEST(TableFinishChiSquare, ShowTableWritesMeansAndSpreadsAsTabSeparatedText)
{
    const std::vector<Event> events = {{40, 0, 0, 1, 5}};
    ChiCase k(events, 1, 0.001);
    ScriptedPrompts prompts;
    QString shown;
    QString title;
    int margin = -1, spacing = -1;
    qint32 locksWhileShown = -1;
    prompts.service->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* editor = dialog->findChild<QPlainTextEdit*>())
            shown = editor->toPlainText();
        if (auto* layout = qobject_cast<QHBoxLayout*>(dialog->layout())) {
            margin = layout->contentsMargins().left();
            spacing = layout->spacing();
        }
        locksWhileShown = k.table->GetLockCount();
        return int(QDialog::Accepted);
    }));
    const qint32 locksBefore = k.table->GetLockCount();
    k.table->ShowTable(QStringLiteral("Cell Type Table: CT (CT)"));
    ASSERT_EQ(prompts.service->Prompts().size(), 1);
    EXPECT_EQ(k.table->GetLockCount(), locksBefore);
    EXPECT_GT(locksWhileShown, locksBefore);
    EXPECT_EQ(margin, 8);
    EXPECT_EQ(spacing, 5);
    EXPECT_EQ(title, QStringLiteral("Cell Type Table: CT (CT) Used Rows: %1 Current Rows: %2 Total Bytes: %3")
                         .arg(k.table->GetUsedRows())
                         .arg(k.table->GetCurrentRows())
                         .arg(k.table->GetTotalBytes()));

    QString expected = QStringLiteral("\r\nEvent\tMean:_CD4_Enable:_1_Classify:_1\tMean:_CD8_Enable:_1_Classify:_1\t"
                                      "SD:_CD4_Enable:_1_Classify:_1\tSD:_CD8_Enable:_1_Classify:_1\t\r\n");
    for (int s = 0; s < 10; ++s) {
        expected += QString::number(s) + QLatin1Char('\t');
        expected += QString::number(30 + s) + QStringLiteral("\t60\t");
        expected += (s == 3 ? QStringLiteral("0") : QStringLiteral("5")) + QStringLiteral("\t10\t\r\n");
    }
    // QPlainTextEdit turns "\r\n" into one line break; compare the text as the table gives it.
    QString text;
    ASSERT_TRUE(k.table->TableText(text));
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(shown.isEmpty());

    // Six significant digits, shortest form.
    CRowColumn::RowTable rows = k.table->LockData();
    reinterpret_cast<double*>(rows[0][k.table->GroupIndex(CZV_CellTypeTable::kParameterMeans)])[0] = 1234567.0;
    reinterpret_cast<double*>(rows[1][k.table->GroupIndex(CZV_CellTypeTable::kParameterMeans)])[0] = 0.000123456789;
    k.table->UnlockData();
    ASSERT_TRUE(k.table->TableText(text));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n0\t1.23457e+06\t"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n1\t0.000123457\t"))) << text.toStdString();
}

TEST(TableFinishChiSquare, ShowTableShowsNothingWhenTheColumnsDoNotMatchTheProfiles)
{
    const std::vector<Event> events = {{40, 0, 0, 1, 5}};
    ChiCase k(events, 1, 0.001);
    // A third profile without its column in the table.
    ClassifyTree::AddProfile(k.cellType, QStringLiteral("CD3"), 0, {{0, 1, 1}, {100, 1, 1}});
    ScriptedPrompts prompts;
    k.table->ShowTable(QStringLiteral("T"));
    EXPECT_TRUE(prompts.service->Prompts().isEmpty());
    CZV_CellTypeTable orphan(QStringLiteral("CT_Table"), QString());
    orphan.ShowTable(QStringLiteral("T"));
    EXPECT_TRUE(prompts.service->Prompts().isEmpty());
}
