// Compensation refinement of the cell-type list on a packet the test writes itself: which events
// take part, the pairs offered in the check-box table with their statistics and first ticks, the
// accepted choice reaching the engine's compensated group, and the packets the command refuses.

#include "CompensationReference.h"

#include "../ModelAnalysisFixture.h"

#include "ListModeEngine/CCompensatedParamGroup.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "support/StandInEditors.h"

#include <gtest/gtest.h>

#include <random>

using analysistest::AnalysisFixture;
using Answer = CScriptedPromptService::Answer;

namespace {

// What one offered option showed.
struct OfferedChoice
{
    QString text;
    bool checked = false;
    QStringList fields;
    int primary = -1;
    int secondary = -1;
    double slope = 0;
};

// The measurements: B follows A with slope 0.08, FL3 follows FSC with 0.2, FL4 follows A with 0.1.
const QStringList kNames = {QStringLiteral("FL1-A"), QStringLiteral("FL2-A"), QStringLiteral("FSC-A"),
                            QStringLiteral("FL3-A"), QStringLiteral("FL4-A")};
constexpr int kC = 5;

struct RefinementFixture
{
    CStandInEditorsGuard editors;
    AnalysisFixture f{QStringList()};
    CZV_AllCellTypes* list = f.document->GetAllCellTypes();
    CZV_CellType* used = f.AddCellType(QStringLiteral("Lymphs"), 1);
    CZV_CellType* disabled = f.AddCellType(QStringLiteral("Off"), 1);
    CZV_CellType* fine = f.AddCellType(QStringLiteral("Fine"), 1);
    CSmartListMode* packet = nullptr;
    std::vector<comptest::ReferenceRow> usedRows;
    // What the last choice dialog showed.
    QString shownPrompt;
    QStringList columnTitles;

    RefinementFixture()
    {
        used->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Lymphocytes"), CPropertyManager::kSilent);
        disabled->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
        fine->SetIntProperty(CZV_CellType::kStateResolutionKey, 1000, CPropertyManager::kSilent);
    }

    // The 1-based ID the analysis writes for the cell type.
    float IdOf(const CZV_CellType* cellType) const
    {
        return float(list->GetChildren().indexOf(const_cast<CZV_CellType*>(cellType)) + 1);
    }

    // A packet of C compensated columns whose "Transformed" group carries the measurement names
    // first and then the two model columns (either can be left out).
    CSmartListMode* MakePacket(qint32 rows, bool withState = true, bool withIds = true)
    {
        const qint32 columns = kC + (withState ? 1 : 0) + (withIds ? 1 : 0);
        auto* made = new CSmartListMode(QStringLiteral("Synthetic"), rows, kC, 0, 0, 0);
        f.tree.root->AddChild(made);
        CRCGroup* transformed = made->GetTransformed();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, columns, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(columns);
        for (int j = 0; j < kC; ++j) {
            made->GetCompensated()->RenameColumn(j, kNames[j]);
            transformed->RenameColumn(j, kNames[j]);
        }
        qint32 next = kC;
        if (withState)
            transformed->RenameColumn(next++, QStringLiteral("StateIndex"));
        if (withIds)
            transformed->RenameColumn(next++, QStringLiteral("CellType IDs"));
        made->PerformMemoryAllocations();
        f.document->SetCurrentPacket(made);
        packet = made;
        return made;
    }

    // Used rows of the one enabled cell type at state index 50.5, and rows of every kind that must
    // not take part (values far off, so that any of them would show in the statistics).
    void Fill(qint32 usedCount, unsigned seed)
    {
        std::mt19937 generator(seed);
        std::normal_distribution<double> normal(0.0, 1.0);
        struct Row
        {
            std::vector<float> values;
            float id;
            float state;
        };
        std::vector<Row> rows;
        for (qint32 r = 0; r < usedCount; ++r) {
            const double a = 1000 + 100 * normal(generator);
            const double fsc = 500 + 80 * normal(generator);
            const std::vector<float> values = {float(a), float(300 + 0.08 * a + 4 * normal(generator)), float(fsc),
                                               float(50 + 0.2 * fsc + 5 * normal(generator)),
                                               float(20 + 0.1 * a + 4 * normal(generator))};
            rows.push_back({values, IdOf(used), 50.5f});
            if (r % 10 == 0) {
                const std::vector<float> wild = {float(5000 + r), float(-3000 - r), 9000.0f, float(-r), float(7 * r)};
                for (const float id : {IdOf(disabled), IdOf(fine), 0.0f, float(list->GetChildCount() + 1), -1.0f})
                    rows.push_back({wild, id, 50.0f});
            }
        }
        ASSERT_GE(packet->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), qint32(rows.size()));
        CRowColumn::RowTable data = packet->LockData();
        ASSERT_NE(data, nullptr);
        const qint32 compensated = packet->GetCompensatedIndex();
        const qint32 transformed = packet->GetTransformedIndex();
        const qint32 stateColumn = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("StateIndex"));
        const qint32 idColumn = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("CellType IDs"));
        usedRows.clear();
        for (size_t r = 0; r < rows.size(); ++r) {
            auto* values = reinterpret_cast<float*>(data[r][compensated]);
            auto* model = reinterpret_cast<float*>(data[r][transformed]);
            for (int j = 0; j < kC; ++j)
                values[j] = rows[r].values[size_t(j)];
            if (stateColumn >= 0)
                model[stateColumn] = rows[r].state;
            if (idColumn >= 0)
                model[idColumn] = rows[r].id;
            if (rows[r].id == IdOf(used))
                usedRows.push_back({std::vector<double>(rows[r].values.begin(), rows[r].values.end()),
                                    int(rows[r].id) - 1, 50});
        }
        packet->SetUsedRows(qint32(rows.size()));
        packet->UnlockData();
    }

    comptest::Reference Reference() const
    {
        return comptest::ComputeReference(usedRows, kC, list->GetChildCount(),
                                          list->GetDoubleProperty(CZV_AllCellTypes::kCompR2ThresholdKey),
                                          list->GetDoubleProperty(CZV_AllCellTypes::kCompPValueThresholdKey),
                                          list->GetDoubleProperty(CZV_AllCellTypes::kCompAbsoluteSlopeThresholdKey));
    }

    CCompensatedParamGroup* Group() const { return f.tree.engine->GetCompensatedParamGroup(); }

    // Answers the choice dialog: records its options, lets tick change them and closes it with
    // the result.
    void AnswerChoices(std::vector<OfferedChoice>& offered, int result, std::function<void(CQlxCBChoiceDlg*)> tick = nullptr)
    {
        f.prompts->Expect(Answer::Dialog([this, &offered, result, tick](QDialog*) {
                              auto* choices = dynamic_cast<CQlxCBChoiceDlg*>(g_editorLog.object);
                              if (!choices)
                                  return 0;
                              shownPrompt = choices->GetPrompt();
                              columnTitles = QStringList{choices->GetNamesColumnTitle()};
                              for (int column = 1; column <= choices->GetTextColumnCount(); ++column)
                                  columnTitles.append(choices->GetTextColumnTitle(column));
                              for (qint32 i = 0; i < choices->GetChildCount(); ++i) {
                                  const CQlxOptionItem* option = choices->GetOptionAt(i);
                                  OfferedChoice o;
                                  o.text = option->GetStringProperty(CDumbObject::kUserNameKey);
                                  o.checked = option->IsChecked();
                                  for (int field = 1; field <= 6; ++field)
                                      o.fields.append(option->GetText(field));
                                  o.primary = option->UserData().GetArg(QStringLiteral("Primary"))->toInt();
                                  o.secondary = option->UserData().GetArg(QStringLiteral("Secondary"))->toInt();
                                  o.slope = option->UserData().GetArg(QStringLiteral("Slope"))->toDouble();
                                  offered.push_back(o);
                              }
                              if (tick)
                                  tick(choices);
                              return result;
                          }).ForTitle(QStringLiteral("Compensation Refinement")));
    }
};

TEST(CompensationRefinement, OffersTheSignificantPairsWithTheirStatistics)
{
    RefinementFixture t;
    t.MakePacket(16000);
    t.Fill(10000, 5);
    std::vector<OfferedChoice> offered;
    t.AnswerChoices(offered, QDialog::Rejected);
    t.list->RunCompensationRefinement();
    ASSERT_TRUE(t.f.prompts->UnansweredReport().isEmpty()) << t.f.prompts->UnansweredReport().toStdString();

    const comptest::Reference reference = t.Reference();
    std::vector<std::pair<int, int>> expected;
    for (int j = 0; j < kC; ++j) {
        for (int k = 0; k < kC; ++k) {
            if (reference.Offered(j, k))
                expected.emplace_back(j, k);
        }
    }
    ASSERT_EQ(offered.size(), expected.size());
    // Sorted by their text, "(j vs. k)": the order of j, then k, for single digits.
    for (size_t i = 0; i < offered.size(); ++i) {
        const OfferedChoice& o = offered[i];
        const auto [j, k] = expected[i];
        SCOPED_TRACE(o.text.toStdString());
        EXPECT_EQ(o.text, QStringLiteral("(%1 vs. %2)").arg(j).arg(k));
        EXPECT_EQ(o.primary, j);
        EXPECT_EQ(o.secondary, k);
        const comptest::ReferencePair& pair = reference.At(j, k);
        EXPECT_NEAR(o.slope, pair.slope, 1e-9 * std::fabs(pair.slope));
        EXPECT_EQ(o.fields[0], kNames[j]);
        EXPECT_EQ(o.fields[1], kNames[k]);
        EXPECT_NEAR(o.fields[2].toDouble(), pair.slope, 1e-5 * std::fabs(pair.slope));
        EXPECT_NEAR(o.fields[3].toDouble(), pair.r2, 1e-5 * pair.r2);
        EXPECT_NEAR(o.fields[4].toDouble(), pair.p, 1e-6 + 1e-4 * pair.p);
        EXPECT_EQ(o.fields[5], QStringLiteral("Lymphocytes"));
        EXPECT_EQ(o.checked, CZV_AllCellTypes::IsCompensationCandidate(kNames[j], kNames[k], o.slope,
                                                                       o.fields[3].toDouble()));
    }
    const auto find = [&offered](int j, int k) -> const OfferedChoice* {
        for (const OfferedChoice& o : offered) {
            if (o.primary == j && o.secondary == k)
                return &o;
        }
        return nullptr;
    };
    // B = b0 + 0.08 A + noise, seen from A; not from B (its slope on A is beyond the bound).
    const OfferedChoice* ab = find(0, 1);
    ASSERT_NE(ab, nullptr);
    EXPECT_NEAR(ab->slope, 0.08, 0.005);
    EXPECT_TRUE(ab->checked);
    EXPECT_EQ(find(1, 0), nullptr);
    // FL3 follows FSC strongly, but a scatter measurement is never ticked at the start.
    const OfferedChoice* scatter = find(2, 3);
    ASSERT_NE(scatter, nullptr);
    EXPECT_NEAR(scatter->slope, 0.2, 0.01);
    EXPECT_FALSE(scatter->checked);

    // The dialog's texts.
    EXPECT_EQ(t.f.prompts->Prompts().back().title, QStringLiteral("Compensation Refinement"));
    EXPECT_EQ(t.shownPrompt,
              QStringLiteral("Choose the correlation pairs that are to be compensated. If data is already compensated, "
                             "the slopes will be appropriately added. The Cell Type column indicates what cell type "
                             "had the most positive events for the measurement. Choose Cancel to abort compensation "
                             "refinement. "));
    EXPECT_EQ(t.columnTitles, (QStringList{"Comp", "Primary", "Secondary", "Slope", "R^2", "p Value", "Cell Type"}));
    // Cancel changes nothing.
    EXPECT_TRUE(t.list->GetRefinementTable().isEmpty());
    EXPECT_TRUE(t.list->GetRefinementIndices().isEmpty());
    EXPECT_FALSE(t.Group()->GetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey));
}

TEST(CompensationRefinement, TheAcceptedChoiceReachesTheCompensatedGroup)
{
    RefinementFixture t;
    t.MakePacket(16000);
    t.Fill(10000, 9);

    // Accepted with nothing ticked: nothing changes.
    std::vector<OfferedChoice> offered;
    t.AnswerChoices(offered, QDialog::Accepted, [](CQlxCBChoiceDlg* choices) { choices->DeSelectAll(); });
    t.list->RunCompensationRefinement();
    ASSERT_FALSE(offered.empty());
    EXPECT_TRUE(t.list->GetRefinementTable().isEmpty());
    EXPECT_FALSE(t.Group()->GetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey));

    // (A, B) and (A, FL4) ticked: A is involved once.
    offered.clear();
    t.AnswerChoices(offered, QDialog::Accepted, [](CQlxCBChoiceDlg* choices) {
        for (qint32 i = 0; i < choices->GetChildCount(); ++i) {
            CQlxOptionItem* option = choices->GetOptionAt(i);
            const QString text = option->GetStringProperty(CDumbObject::kUserNameKey);
            option->SetChecked(text == QLatin1String("(0 vs. 1)") || text == QLatin1String("(0 vs. 4)"));
        }
    });
    t.list->RunCompensationRefinement();
    ASSERT_TRUE(t.f.prompts->UnansweredReport().isEmpty()) << t.f.prompts->UnansweredReport().toStdString();
    double slopeAB = 0;
    double slopeAD = 0;
    for (const OfferedChoice& o : offered) {
        if (o.text == QLatin1String("(0 vs. 1)"))
            slopeAB = o.slope;
        if (o.text == QLatin1String("(0 vs. 4)"))
            slopeAD = o.slope;
    }
    ASSERT_NE(slopeAB, 0.0);
    ASSERT_NE(slopeAD, 0.0);
    EXPECT_NEAR(slopeAD, 0.1, 0.005);
    const QList<QList<double>> table = {{0, 1, slopeAB}, {0, 4, slopeAD}};
    EXPECT_EQ(t.list->GetRefinementTable(), table);
    EXPECT_EQ(t.list->GetRefinementIndices(), (QList<qint32>{0, 1, 4}));
    EXPECT_EQ(t.list->GetRefinementNames(), (QStringList{kNames[0], kNames[1], kNames[4]}));
    EXPECT_TRUE(t.Group()->GetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey));
}

TEST(CompensationRefinement, NoUsedRowOffersNothing)
{
    RefinementFixture t;
    t.MakePacket(100);
    t.used->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    t.Fill(50, 3);
    std::vector<OfferedChoice> offered;
    t.AnswerChoices(offered, QDialog::Accepted);
    t.list->RunCompensationRefinement();
    EXPECT_TRUE(t.f.prompts->UnansweredReport().isEmpty());
    EXPECT_TRUE(offered.empty());
    EXPECT_FALSE(t.Group()->GetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey));
}

TEST(CompensationRefinement, PacketsItCannotReadAreReportedAndChangeNothing)
{
    struct Case
    {
        const char* what;
        bool packet, compensated, state, ids;
    } cases[] = {
        {"no packet", false, true, true, true},
        {"no compensated group", true, false, true, true},
        {"no StateIndex", true, true, false, true},
        {"no CellType IDs", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefinementFixture t;
        if (c.packet) {
            CSmartListMode* packet = t.MakePacket(100, c.state, c.ids);
            if (!c.compensated)
                packet->RemoveChild(packet->GetCompensated());
        } else {
            t.f.document->SetCurrentPacket(nullptr);
        }
        t.list->RunCompensationRefinement();
        ASSERT_EQ(t.f.prompts->Prompts().size(), 1);
        const auto& prompt = t.f.prompts->Prompts().front();
        EXPECT_EQ(prompt.kind, CScriptedPromptService::Kind::Message);
        EXPECT_EQ(prompt.title, QStringLiteral("Compensation Refinement"));
        EXPECT_FALSE(prompt.text.isEmpty());
        EXPECT_EQ(g_editorLog.made, 0);
        EXPECT_FALSE(t.Group()->GetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey));
    }
}

TEST(CompensationRefinement, CandidateRule)
{
    struct Case
    {
        const char* primary;
        const char* secondary;
        double slope, r2;
        bool ticked;
    } cases[] = {
        {"FL1-A", "FL2-A", 0.08, 0.5, true},
        {"FL1-A", "FL2-A", 0.3, 0.3, true},      // both bounds inclusive
        {"FL1-A", "FL2-A", 0.3001, 0.5, false},
        {"FL1-A", "FL2-A", 0.1, 0.2999, false},
        {"PE-A", "APC-A", -2.0, 0.5, true},      // no lower bound on the slope
        {"FSC-A", "FL2-A", 0.1, 0.5, false},
        {"FL1-A", "ssc-h", 0.1, 0.5, false},     // upper-cased before the test
        {"Time", "FL2-A", 0.1, 0.5, false},
        {"FL1-A", "Event_length", 0.1, 0.5, false},
        {"Center", "FL2-A", 0.1, 0.5, false},
        {"PerCP-F", "SA", 0.1, 0.5, false},      // the joined names hold "FS"
        {"PE-F", "ITC", 0.1, 0.5, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CZV_AllCellTypes::IsCompensationCandidate(QString::fromLatin1(c.primary),
                                                            QString::fromLatin1(c.secondary), c.slope, c.r2),
                  c.ticked)
            << c.primary << " / " << c.secondary << " " << c.slope << " " << c.r2;
    }
}

}  // namespace
