// Data synthesis of the model document: events drawn from the cell types' profiles into the
// buffer, the truth the model publishes with them, events drawn from the stages of an analysis,
// the warnings, the user abort and the number dialog.

#include "StateModel/Document/SynthesisFixture.h"
#include "StateModel/Document/BatchListStandIn.h"

#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "Utilities/UserAbort.h"

#include <QtWidgets/QProgressBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using synthesistest::SynthesisFixture;
using Answer = CScriptedPromptService::Answer;

constexpr double kRange = 100.0;

double Share(qint64 part, qint64 whole)
{
    return whole > 0 ? double(part) / double(whole) : 0.0;
}

// Four standard deviations of a share p over n draws.
double ShareBound(double p, qint64 n)
{
    return 4.0 * std::sqrt(p * (1.0 - p) / double(n));
}

// Two cell types 3 : 1; A rises on FL1 and stays on FL2, B the other way round, apart on FL1.
struct TwoCellTypes : SynthesisFixture
{
    CZV_CellType* a = AddCellType(QStringLiteral("A"), 3, {{20, 0, 3}, {80, kRange, 3}}, {{30, 0, 2}, {30, kRange, 2}});
    CZV_CellType* b = AddCellType(QStringLiteral("B"), 1, {{90, 0, 2}, {90, kRange, 2}}, {{10, 0, 3}, {60, kRange, 3}});

    // The mean of the cell type's profile on the measurement at the state value.
    double Mean(const CZV_CellType* cellType, qint32 m, double h) const
    {
        if (cellType == a)
            return m == 0 ? 20.0 + 0.6 * h : 30.0;
        return m == 0 ? 90.0 : 10.0 + 0.5 * h;
    }
    double Spread(const CZV_CellType* cellType, qint32 m) const
    {
        return (cellType == a) == (m == 0) ? 3.0 : 2.0;
    }
};

TEST(ModelSynthesis, EveryEventComesFromOneCellTypeAtItsOwnState)
{
    TwoCellTypes t;
    constexpr qint32 n = 10000;
    t.f.document->SynthesizeFromModel(n);

    CSmartListMode* buffer = t.Buffer();
    ASSERT_EQ(t.f.document->GetCurrentPacket(), buffer);
    ASSERT_EQ(buffer->GetUsedRows(), n);
    EXPECT_EQ(t.f.document->GetIntProperty(CZV_CellTypeMap::kTotalEventsInFileKey), n);
    EXPECT_EQ(t.f.document->GetSynthesizedEvents(), n);
    // The measurements are the first columns of every measurement group.
    EXPECT_EQ(t.Column(QStringLiteral("FL1")), 0);
    EXPECT_EQ(t.Column(QStringLiteral("FL2")), 1);
    ASSERT_GE(t.Column(QStringLiteral("Original StateIndex")), 0);

    const qint64 drawnA = t.a->GetIntProperty(CZV_CellType::kRelativeEventsSynthesizedKey);
    const qint64 drawnB = t.b->GetIntProperty(CZV_CellType::kRelativeEventsSynthesizedKey);
    EXPECT_EQ(drawnA + drawnB, n);
    EXPECT_NEAR(Share(drawnA, n), 0.75, ShareBound(0.75, n));

    // Each event carries its cell type's ID and true state, and its values scatter about that
    // cell type's curves at that state; the linear groups hold the values on the linear scale.
    const std::vector<float> ids = t.Transformed(QStringLiteral("CellType IDs"));
    const std::vector<float> states = t.Transformed(QStringLiteral("Original StateIndex"));
    const std::vector<float> zones = t.Transformed(QStringLiteral("Zone IDs"));
    qint64 ofA = 0;
    for (qint32 m = 0; m < 2; ++m) {
        const std::vector<float> values = t.Transformed(SynthesisFixture::Measurement(m));
        const std::vector<float> compensated = t.Values(buffer->GetCompensatedIndex(), m);
        const std::vector<float> linear = t.Values(buffer->GetLinParamsIndex(), m);
        const CTransformation* transform = t.AcquireTransform(m);
        double residualA = 0.0;
        double residualB = 0.0;
        ofA = 0;
        for (qint32 r = 0; r < n; ++r) {
            const CZV_CellType* cellType = qint32(ids[size_t(r)]) == t.a->GetID() ? t.a : t.b;
            ASSERT_TRUE(cellType == t.a || qint32(ids[size_t(r)]) == t.b->GetID()) << r;
            ASSERT_GE(states[size_t(r)], 0.0f);
            ASSERT_LT(states[size_t(r)], float(kRange));
            const double residual = values[size_t(r)] - t.Mean(cellType, m, states[size_t(r)]);
            ASSERT_LT(std::fabs(residual), 6.0 * t.Spread(cellType, m)) << r;
            (cellType == t.a ? residualA : residualB) += residual;
            ofA += cellType == t.a;
            const float expected = float(transform->QuantitatedToLinear(transform->InverseTransform(values[size_t(r)])));
            ASSERT_NEAR(compensated[size_t(r)], expected, 1e-5f * std::fabs(expected)) << r;
            ASSERT_EQ(linear[size_t(r)], compensated[size_t(r)]) << r;
            ASSERT_EQ(zones[size_t(r)], 0.0f) << r;
        }
        t.ReleaseTransform(m);
        EXPECT_NEAR(residualA / double(ofA), 0.0, 4.0 * t.Spread(t.a, m) / std::sqrt(double(ofA)));
        EXPECT_NEAR(residualB / double(n - ofA), 0.0, 4.0 * t.Spread(t.b, m) / std::sqrt(double(n - ofA)));
    }
    EXPECT_EQ(ofA, drawnA);
    // The only stage, "Total", holds every state.
    EXPECT_EQ(t.a->GetAllCellTypeZones()->GetZoneAt(0)->GetIntProperty(CZV_CellTypeZone::kZoneSynthesizedEventsKey),
              drawnA);
    // An analysis was finished over the new events.
    ASSERT_FALSE(t.listener.codes.empty());
    EXPECT_EQ(t.listener.codes.back(), CZV_CellTypeMap::kAnalysisFinished);
    EXPECT_FALSE(t.f.document->Flags().busy);
    EXPECT_TRUE(t.f.prompts->Prompts().isEmpty());
}

TEST(ModelSynthesis, EveryControlPointOfAClassifyingProfilePublishesItsTruth)
{
    TwoCellTypes t;
    t.f.document->SynthesizeFromModel(1000);
    struct Case
    {
        const char* unit;
        double value;
    };
    const Case cases[] = {
        {"A_FL1_P0_TruthState", 0.0},    {"A_FL1_P0_TruthIntensity", 20.0}, {"A_FL1_P0_TruthSD", 3.0},
        {"A_FL1_P1_TruthState", kRange}, {"A_FL1_P1_TruthIntensity", 80.0}, {"B_FL2_P1_TruthIntensity", 60.0},
        {"B_FL2_P0_TruthSD", 3.0},       {"B_FL1_P1_TruthSD", 2.0},
    };
    for (const Case& c : cases) {
        const QVariant value = t.Unit(QString::fromLatin1(c.unit));
        ASSERT_TRUE(value.isValid()) << c.unit;
        EXPECT_DOUBLE_EQ(value.toDouble(), c.value) << c.unit;
    }
    const CInformationUnit* unit = t.f.tree.information->FindUnitInSection(
        QStringLiteral("All Synthesized Truth Values"), QStringLiteral("A_FL1_P0_TruthIntensity"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("Truth intensity"));

    // A profile that does not classify publishes nothing.
    SynthesisFixture s;
    CZV_CellType* c = s.AddCellType(QStringLiteral("C"), 1, {{20, 0, 3}, {80, kRange, 3}}, {{40, 0, 3}, {40, kRange, 3}});
    auto* fl2 = dynamic_cast<CZV_CellTypeParameter*>(c->GetAllCellTypeParameters()->GetChild(QStringLiteral("FL2")));
    fl2->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, false, CPropertyManager::kSilent);
    s.f.document->SynthesizeFromModel(1000);
    EXPECT_TRUE(s.Unit(QStringLiteral("C_FL1_P0_TruthState")).isValid());
    EXPECT_FALSE(s.Unit(QStringLiteral("C_FL2_P0_TruthState")).isValid());
}

TEST(ModelSynthesis, AWeightBelowOneIsRaisedToOne)
{
    SynthesisFixture s;
    CZV_CellType* light = s.AddCellType(QStringLiteral("Light"), 0, {{20, 0, 3}, {20, kRange, 3}}, {});
    CZV_CellType* heavy = s.AddCellType(QStringLiteral("Heavy"), 3, {{60, 0, 3}, {60, kRange, 3}}, {});
    constexpr qint32 n = 8000;
    s.f.document->SynthesizeFromModel(n);
    EXPECT_EQ(light->GetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey), 1);
    EXPECT_EQ(heavy->GetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey), 3);
    const qint64 drawn = light->GetIntProperty(CZV_CellType::kRelativeEventsSynthesizedKey);
    EXPECT_NEAR(Share(drawn, n), 0.25, ShareBound(0.25, n));
}

TEST(ModelSynthesis, IntensitiesOfOneHundredAndMoreAreStoredJustBelowIt)
{
    struct Case
    {
        double intensity;
        float stored;
    };
    for (const Case c : {Case{100.5, 99.9999f}, Case{100.0, 99.9999f}, Case{250.0, 99.9999f}, Case{99.5, 99.5f}}) {
        SynthesisFixture s;
        s.AddCellType(QStringLiteral("Bright"), 1, {{c.intensity, 0, 0}, {c.intensity, kRange, 0}}, {});
        s.f.document->SynthesizeFromModel(1000);
        const std::vector<float> values = s.Transformed(QStringLiteral("FL1"));
        ASSERT_EQ(values.size(), 1000u) << c.intensity;
        EXPECT_TRUE(std::all_of(values.begin(), values.end(), [&](float v) { return v == c.stored; }))
            << c.intensity << " gave " << values.front();
    }
}

TEST(ModelSynthesis, StagesOfTheTableCountTheirEvents)
{
    SynthesisFixture s;
    CZV_CellType* cellType = s.AddCellType(QStringLiteral("A"), 1, {{20, 0, 3}, {80, kRange, 3}}, {});
    auto* late = new CZV_CellTypeZone(QStringLiteral("Late"), QString());
    cellType->GetAllCellTypeZones()->AddChild(late);
    late->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, 60, CPropertyManager::kSilent);
    late->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, kRange, CPropertyManager::kSilent);
    constexpr qint32 n = 10000;
    s.f.document->SynthesizeFromModel(n);

    // An event's stage is the one its state row falls in.
    const std::vector<float> states = s.Transformed(QStringLiteral("Original StateIndex"));
    const std::vector<float> zones = s.Transformed(QStringLiteral("Zone IDs"));
    ASSERT_EQ(zones.size(), size_t(n));
    qint64 inLate = 0;
    for (qint32 r = 0; r < n; ++r) {
        const bool late = states[size_t(r)] >= 60.0f;
        ASSERT_EQ(zones[size_t(r)], late ? 1.0f : 0.0f) << states[size_t(r)];
        inLate += late;
    }
    EXPECT_NEAR(Share(inLate, n), 0.4, ShareBound(0.4, n));
    EXPECT_EQ(late->GetIntProperty(CZV_CellTypeZone::kZoneSynthesizedEventsKey), inLate);
    EXPECT_EQ(cellType->GetAllCellTypeZones()->GetZoneAt(0)->GetIntProperty(CZV_CellTypeZone::kZoneSynthesizedEventsKey),
              n - inLate);
}

// --- Warnings ---------------------------------------------------------------------------------------

TEST(ModelSynthesis, WarningsTellWhyNothingWasDrawn)
{
    struct Case
    {
        const char* what;
        bool fromModel;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"no enabled cell type", true, "Warning", "Cannot prepare for analyze data"},
        {"no classifying profile", true, "Synthesize Data Warning", "No matching parameters in the model."},
        {"no parameter database", true, "Synthesize Data Warning", "No matching parameters in the model."},
        {"nothing analysed", false, "Synthesize Data Warning", "No cell type events detected."},
        {"no stage statistics", false, "Synthesize Data Warning", "No parameters detected in the local database."},
    };
    for (const Case& c : cases) {
        SynthesisFixture s;
        const QString what = QString::fromLatin1(c.what);
        if (what != QLatin1String("no enabled cell type")) {
            CZV_CellType* cellType = s.AddCellType(QStringLiteral("A"), 1, {{20, 0, 3}, {80, kRange, 3}}, {});
            if (what == QLatin1String("no classifying profile"))
                dynamic_cast<CZV_CellTypeParameter*>(cellType->GetAllCellTypeParameters()->GetChildAt(0))
                    ->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, false, CPropertyManager::kSilent);
        }
        if (what == QLatin1String("no parameter database"))
            s.f.tree.root->database = nullptr;
        if (what == QLatin1String("no stage statistics")) {
            // Events to imitate, but no stage gathered anything from them: nothing records the
            // stage statistics of the analysis without the registry of maps.
            s.f.document->DeleteChild(s.f.document->GetTreeManager(), false, false);
            s.f.document->SynthesizeFromModel(2000);
            s.f.prompts->ClearPrompts();
            s.f.document->SynthesizeFromAnalysis(2000, 1.0, 1.0);
        } else if (c.fromModel) {
            s.f.document->SynthesizeFromModel(2000);
        } else {
            s.f.document->SetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey, 0, CPropertyManager::kSilent);
            s.f.document->SynthesizeFromAnalysis(0, 1.0, 1.0);
        }
        const QList<CScriptedPromptService::Prompt>& prompts = s.f.prompts->Prompts();
        ASSERT_EQ(prompts.size(), 1) << c.what;
        EXPECT_EQ(prompts[0].title, QString::fromLatin1(c.title)) << c.what;
        EXPECT_EQ(prompts[0].text, QString::fromLatin1(c.text)) << c.what;
        EXPECT_FALSE(s.f.document->Flags().busy) << c.what;
    }
}

// --- User abort -------------------------------------------------------------------------------------

TEST(ModelSynthesis, AnAbortInTheEventLoopKeepsTheLastSynthesisCountsAndFinishesTheAnalysis)
{
    TwoCellTypes t;
    t.f.document->SynthesizeFromModel(10000);
    const qint32 drawnA = t.a->GetIntProperty(CZV_CellType::kRelativeEventsSynthesizedKey);
    CZV_CellTypeZone* total = t.a->GetAllCellTypeZones()->GetZoneAt(0);
    const qint32 totalA = total->GetIntProperty(CZV_CellTypeZone::kZoneSynthesizedEventsKey);

    // An abort set before the start leaves everything alone.
    t.listener.codes.clear();
    SetUserAbort();
    t.f.document->SynthesizeFromModel(3000);
    t.f.document->SynthesizeFromAnalysis(3000, 1.0, 1.0);
    ResetUserAbort();
    EXPECT_TRUE(t.listener.codes.empty());
    EXPECT_EQ(t.Buffer()->GetUsedRows(), 10000);
    EXPECT_EQ(t.f.document->GetIntProperty(CZV_CellTypeMap::kTotalEventsInFileKey), 10000);

    // The user stops once the progress bar shows the second step.
    QProgressBar bar;
    t.f.tree.root->answers.insert(modeltest::kApplicationBase + 1, modeltest::AddressOf(&bar));
    std::vector<qint32> shown;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int value) {
        shown.push_back(value);
        if (value >= 5000)
            SetUserAbort();
    });
    t.listener.codes.clear();
    t.f.document->SynthesizeFromModel(20000);
    const bool aborted = IsUserAbortSet();
    ResetUserAbort();
    ASSERT_TRUE(aborted);
    EXPECT_EQ(bar.maximum(), 20000);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 5000);
    EXPECT_FALSE(bar.isVisible());

    // The buffer gave up its old events when it was prepared and holds none of the stopped draw.
    EXPECT_EQ(t.Buffer()->GetUsedRows(), 0);
    EXPECT_EQ(t.a->GetIntProperty(CZV_CellType::kRelativeEventsSynthesizedKey), drawnA);
    EXPECT_EQ(total->GetIntProperty(CZV_CellTypeZone::kZoneSynthesizedEventsKey), totalA);
    EXPECT_EQ(t.f.document->GetSynthesizedEvents(), 10000);
    ASSERT_FALSE(t.listener.codes.empty());
    EXPECT_EQ(t.listener.codes.back(), CZV_CellTypeMap::kAnalysisFinished);
    EXPECT_FALSE(t.f.document->Flags().busy);
    EXPECT_EQ(t.Buffer()->GetLockCount(), 0);
}

// --- From an analysis -------------------------------------------------------------------------------

TEST(ModelSynthesis, TheAnalysisSourceImitatesTheStagesWithTheIntensityFactors)
{
    struct Case
    {
        double low;
        double high;
        const char* range;
    };
    for (const Case c : {Case{1.0, 1.0, "1, 1"}, Case{0.5, 0.5, "0.5, 0.5"}, Case{0.25, 1.0, "0.25, 1"}}) {
        TwoCellTypes t;
        synthesistest::StageStatisticsDriver driver(t.f.document);
        t.f.document->SynthesizeFromModel(20000);
        // The display range of the measurements, as the engine's processing of the packet sets it.
        CTransformedParamGroup* display = t.f.tree.engine->GetTransformedParamGroup();
        for (qint32 m = 0; m < 2; ++m) {
            display->GetColumn(m)->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, 0.0, CPropertyManager::kSilent);
            display->GetColumn(m)->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, 100.0, CPropertyManager::kSilent);
        }
        // What the analysis of these events will see, per cell type and measurement.
        const std::vector<float> ids = t.Transformed(QStringLiteral("CellType IDs"));
        const std::vector<float> fl1 = t.Transformed(QStringLiteral("FL1"));
        double sourceMean = 0.0;
        qint64 sourceCount = 0;
        for (size_t r = 0; r < ids.size(); ++r)
            if (qint32(ids[r]) == t.a->GetID()) {
                sourceMean += fl1[r];
                ++sourceCount;
            }
        sourceMean /= double(sourceCount);

        constexpr qint32 n = 12000;
        t.f.document->SynthesizeFromAnalysis(n, c.low, c.high);
        ASSERT_GT(driver.builds, 0) << c.range;
        ASSERT_TRUE(t.f.prompts->Prompts().isEmpty()) << t.f.prompts->Prompts().front().Describe().toStdString();
        ASSERT_EQ(t.Buffer()->GetUsedRows(), n);
        EXPECT_EQ(t.f.document->GetIntProperty(CZV_CellTypeMap::kTotalEventsInFileKey), n);
        EXPECT_EQ(t.Unit(QStringLiteral("Synthesis Intensity Range")).toString(), QString::fromLatin1(c.range));
        EXPECT_EQ(t.Unit(QStringLiteral("Total__NumSynCellTypeEvents")).toString(), QString::number(n));

        // The weights are the analysed events of each cell type.
        const qint32 weightA = t.a->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
        const qint32 weightB = t.b->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
        EXPECT_EQ(t.a->GetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey), weightA);
        const qint32 drawnA = t.a->GetIntProperty(CZV_CellType::kRelativeEventsSynthesizedKey);
        const qint32 drawnB = t.b->GetIntProperty(CZV_CellType::kRelativeEventsSynthesizedKey);
        EXPECT_EQ(drawnA + drawnB, n);
        const double p = double(weightA) / double(weightA + weightB);
        EXPECT_NEAR(Share(drawnA, n), p, ShareBound(p, n));
        EXPECT_EQ(t.Unit(QStringLiteral("A_NumSynCellTypeEvents")).toString(), QString::number(drawnA));
        EXPECT_EQ(t.a->GetAllCellTypeZones()->GetZoneAt(0)->GetIntProperty(CZV_CellTypeZone::kZoneSynthesizedEventsKey),
                  drawnA);

        // Each measurement's factor lies in the range and scales its linear values.
        for (qint32 m = 0; m < 2; ++m) {
            const QVariant factorText = t.Unit(SynthesisFixture::Measurement(m) + QStringLiteral("_SynthFactor"));
            ASSERT_TRUE(factorText.isValid()) << m;
            const double factor = factorText.toString().toDouble();
            EXPECT_GE(factor, c.low);
            EXPECT_LE(factor, c.high);
            if (c.low == 1.0 && c.high == 1.0) {
                EXPECT_EQ(factorText.toString(), QStringLiteral("1"));
            }
        }
        const double factor = t.Unit(QStringLiteral("FL1_SynthFactor")).toString().toDouble();
        const std::vector<float> drawn = t.Transformed(QStringLiteral("FL1"));
        const std::vector<float> compensated = t.Values(t.Buffer()->GetCompensatedIndex(), 0);
        const CTransformation* transform = t.AcquireTransform(0);
        double synthMean = 0.0;
        for (size_t r = 0; r < drawn.size(); ++r) {
            const float linear = float(transform->QuantitatedToLinear(transform->InverseTransform(drawn[r])));
            ASSERT_NEAR(compensated[r], linear, 1e-3f * std::max(1.0f, std::fabs(linear))) << r;
        }
        for (float v : drawn)
            synthMean += v;
        synthMean /= double(drawn.size());
        t.ReleaseTransform(0);
        // The mixture of A (mean sourceMean) and B (mean 90) in the drawn shares, scaled.
        const double expected = factor * (Share(drawnA, n) * sourceMean + Share(drawnB, n) * 90.0);
        EXPECT_NEAR(synthMean, expected, 0.03 * expected) << c.range;
    }
}

TEST(ModelSynthesis, TheBatchsCurrentFileTakesTheValuesOfASynthesisFromAnAnalysis)
{
    TwoCellTypes t;
    auto* batch = dynamic_cast<CSmartObject*>(t.f.tree.root->GetChild(QStringLiteral("Batch System")));
    ASSERT_NE(batch, nullptr);
    auto* list = new doctest::CBatchListStandIn;
    batch->AddChild(list);
    synthesistest::StageStatisticsDriver driver(t.f.document);
    // The batch has no current file, so the analyses themselves tell it nothing.
    t.f.document->SynthesizeFromModel(4000);
    EXPECT_EQ(list->refreshes, 0);
    t.f.document->SynthesizeFromAnalysis(4000, 1.0, 1.0);
    ASSERT_EQ(t.Buffer()->GetUsedRows(), 4000);
    EXPECT_EQ(list->refreshes, 1);
}

// --- The command and its dialog -----------------------------------------------------------------------

TEST(ModelSynthesis, TheNumberDialogOffersOneThousandToOneMillionEvents)
{
    SynthesisFixture s;
    s.Buffer()->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 25000, CPropertyManager::kSilent);
    s.f.document->SetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey, 4321, CPropertyManager::kSilent);
    struct Case
    {
        bool fromModel;
        double answer;
        std::optional<qint32> result;
    };
    const Case cases[] = {
        {true, 999, std::nullopt}, {true, 1000001, std::nullopt}, {true, 1000, 1000},
        {false, 1000000, 1000000}, {false, 54321, 54321},
    };
    for (const Case& c : cases) {
        s.f.prompts->ClearPrompts();
        s.f.prompts->Expect(Answer::Number(c.answer));
        EXPECT_EQ(s.f.document->AskSynthesisEventCount(c.fromModel), c.result) << c.answer;
        s.f.prompts->ClearAnswers();
        const QList<CScriptedPromptService::Prompt>& prompts = s.f.prompts->Prompts();
        ASSERT_EQ(prompts.size(), 1);
        EXPECT_EQ(prompts[0].title, QStringLiteral("User Input"));
        EXPECT_EQ(prompts[0].label, QStringLiteral("Enter number of events"));
        EXPECT_EQ(prompts[0].value, c.fromModel ? 25000 : 4321);
        EXPECT_EQ(prompts[0].minimum, 1000);
        EXPECT_EQ(prompts[0].maximum, 1000000);
    }
    s.f.prompts->Expect(Answer::Cancel());
    EXPECT_EQ(s.f.document->AskSynthesisEventCount(true), std::nullopt);
}

TEST(ModelSynthesis, TheCommandNeedsTheMainWindowWithItsBatchToolBar)
{
    TwoCellTypes t;
    const CDataTransfer result = t.f.Run("SynthesizeData", {QStringLiteral("5000"), QStringLiteral("MODEL")});
    EXPECT_EQ(result.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(t.Buffer()->GetUsedRows(), 0);
    EXPECT_TRUE(t.listener.codes.empty());
    EXPECT_TRUE(t.f.prompts->Prompts().isEmpty());
}

}  // namespace
