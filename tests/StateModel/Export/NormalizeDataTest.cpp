// The normalisation object on a model document that analysed a file written for the test: the
// options over the engine's measurements, the targets, the best beta of the current file, the
// report, the export's transforms and the object's life (versions, the question on closing).

#include "StateModel/Export/MergeFixture.h"

#include "Analysis/CHistogramAnalyses.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/Export/ZV_NormalizeData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mergetest::MergeFixture;
using Normalize = CZV_NormalizeData;
using Answer = CScriptedPromptService::Answer;
constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr double kBeta = 8.0;

class NormalizeDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        normalizer = dynamic_cast<Normalize*>(f.tree.document->GetChild(QStringLiteral("NormalizeData")));
        ASSERT_NE(normalizer, nullptr);
        // Three measurements with a spread of intensities.
        const auto spread = [](qint64 e) { return float((e * 7919) % 40000) + 50.0f; };
        const QString path = f.Write(QStringLiteral("N.fcs"),
                                     mergetest::FloatFile(3000, {spread, spread, spread},
                                                          {QStringLiteral("FL1"), QStringLiteral("FL2"),
                                                           QStringLiteral("FL3")}));
        ASSERT_TRUE(f.Process(path));
        f.tree.document->SetCurrentPacket(f.tree.engine->GetOwnPacket());
        const QStringList live = f.tree.database->GetLiveParameterNames();
        ASSERT_EQ(live.size(), 3);
        // Display names CD10, CD4, cd8; the first two shown on VLog.
        const char* const names[] = {"CD10", "CD4", "cd8"};
        for (qint32 i = 0; i < 3; ++i) {
            CCommonParameter* entry = f.tree.database->FindParameterObject(live[i]);
            entries.append(entry);
            lookups.append(entry->GetStringProperty(CCommonParameter::kLookupParamNameKey));
            entry->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(names[i]), kSilent);
            entry->SetBoolProperty(CCommonParameter::kUsedKey, true, kSilent);
            CSmartTransform* display = entry->GetNewLinearTransform();
            if (i < 2) {
                display->SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::VLog,
                                        CPropertyManager::kNotifyAlways);
                display->SetDoubleProperty(CSmartTransform::kVLogBetaKey, kBeta, CPropertyManager::kNotifyAlways);
            }
        }
    }

    CQlxCBChoiceDlg* Dialog() const { return normalizer->GetChoiceDialog(); }
    CQlxOptionItem* Option(qint32 i) const { return dynamic_cast<CQlxOptionItem*>(Dialog()->GetChildAt(i)); }
    void InitialiseAndSetTargets()
    {
        normalizer->OnActionProperty(Normalize::kInitializeMeasurementsKey);
        normalizer->OnActionProperty(Normalize::kUpdateTargetsKey);
    }

    MergeFixture f;
    Normalize* normalizer = nullptr;
    QList<CCommonParameter*> entries;
    QStringList lookups;
};

TEST_F(NormalizeDataTest, OptionsStandInNaturalOrderTickedOnUsedVLogMeasurements)
{
    normalizer->OnActionProperty(Normalize::kInitializeMeasurementsKey);
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_EQ(Dialog()->GetChildCount(), 3);
    struct Expect
    {
        const char* shown;
        qint32 entry;
        bool ticked;
    };
    const Expect expected[] = {{"CD4", 1, true}, {"cd8", 2, false}, {"CD10", 0, true}};
    for (qint32 i = 0; i < 3; ++i) {
        const CQlxOptionItem* option = Option(i);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->GetStringProperty(CDumbObject::kUserNameKey), QString::fromLatin1(expected[i].shown));
        EXPECT_EQ(option->GetName(), lookups[expected[i].entry]);
        EXPECT_EQ(option->GetBoolProperty(CQlxOptionItem::kQlxCheckBoxKey), expected[i].ticked) << expected[i].shown;
        EXPECT_EQ(option->GetStringProperty(CQlxOptionItem::kQlxStrField1Key), QStringLiteral("0.000"));
        EXPECT_EQ(option->GetStringProperty(CQlxOptionItem::kQlxStrField2Key), QStringLiteral("0.000"));
    }
    EXPECT_TRUE(normalizer->IsChanged());
}

TEST_F(NormalizeDataTest, TargetsAreTheReferenceHistogramsOfTheTickedVLogMeasurements)
{
    normalizer->OnActionProperty(Normalize::kInitializeMeasurementsKey);
    // A ticked measurement that is not on VLog is unticked by the targets.
    Option(1)->SetBoolProperty(CQlxOptionItem::kQlxCheckBoxKey, true, kSilent);
    f.tree.document->SetStringProperty(CZV_CellTypeMap::kCurrentFCSFileNameKey, QStringLiteral("N.fcs"), kSilent);
    normalizer->OnActionProperty(Normalize::kUpdateTargetsKey);
    EXPECT_FALSE(Option(1)->GetBoolProperty(CQlxOptionItem::kQlxCheckBoxKey));
    ASSERT_EQ(normalizer->GetAnalyses()->GetChildCount(), 2);
    for (const qint32 entry : {0, 1}) {
        const CHistogramAnalyses* analysis = normalizer->FindAnalysis(lookups[entry]);
        ASSERT_NE(analysis, nullptr) << entry;
        EXPECT_DOUBLE_EQ(analysis->GetDoubleProperty(CHistogramAnalyses::kLowBndKey),
                         analysis->GetDoubleProperty(CHistogramAnalyses::kThresholdKey));
        EXPECT_DOUBLE_EQ(analysis->GetDoubleProperty(CHistogramAnalyses::kHighBndKey), 100.0);
        EXPECT_EQ(analysis->GetDoubleProperty(CHistogramAnalyses::kBestBetaKey), 0.0);
        const CSmartTransform* label = analysis->GetTransformLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetIntProperty(CSmartTransform::kTransformTypeKey), CTransformation::VLog);
        EXPECT_DOUBLE_EQ(label->GetDoubleProperty(CSmartTransform::kVLogBetaKey), kBeta);
        EXPECT_GT(analysis->GetHistogram().GetRows(), 0);
    }
    EXPECT_FALSE(normalizer->FindAnalysis(lookups[2]));
    for (const qint32 i : {0, 2}) {
        EXPECT_EQ(Option(i)->GetStringProperty(CQlxOptionItem::kQlxStrField1Key), QStringLiteral("8.000"));
        EXPECT_EQ(Option(i)->GetStringProperty(CQlxOptionItem::kQlxStrField2Key), QStringLiteral("8.000"));
    }
    EXPECT_EQ(normalizer->GetStringProperty(Normalize::kTargetFileKey), QStringLiteral("N.fcs"));
}

TEST_F(NormalizeDataTest, TwoMeasurementsOfOneDisplayNameKeepTheirOwnTargets)
{
    // The third measurement is shown as CD4 too, on VLog.
    entries[2]->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4"), kSilent);
    CSmartTransform* display = entries[2]->GetNewLinearTransform();
    display->SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::VLog, CPropertyManager::kNotifyAlways);
    display->SetDoubleProperty(CSmartTransform::kVLogBetaKey, 3.0, CPropertyManager::kNotifyAlways);
    InitialiseAndSetTargets();
    // One option for the name: the first measurement that has it.
    ASSERT_EQ(Dialog()->GetChildCount(), 2);
    EXPECT_EQ(Option(0)->GetName(), lookups[1]);
    EXPECT_EQ(Option(1)->GetName(), lookups[0]);
    EXPECT_EQ(Option(1)->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD10"));
    // CD10's target stands on CD10's own measurement, not on the candidate at its position.
    ASSERT_NE(normalizer->FindAnalysis(lookups[0]), nullptr);
    ASSERT_NE(normalizer->FindAnalysis(lookups[1]), nullptr);
    EXPECT_EQ(normalizer->FindAnalysis(lookups[2]), nullptr);
    EXPECT_EQ(Option(1)->GetStringProperty(CQlxOptionItem::kQlxStrField1Key), QStringLiteral("8.000"));
}

TEST_F(NormalizeDataTest, NoTickedMarkerIsToldAndNoEventsToo)
{
    normalizer->OnActionProperty(Normalize::kInitializeMeasurementsKey);
    for (qint32 i = 0; i < 3; ++i)
        Option(i)->SetBoolProperty(CQlxOptionItem::kQlxCheckBoxKey, false, kSilent);
    f.tree.prompts->ClearPrompts();
    normalizer->OnActionProperty(Normalize::kUpdateTargetsKey);
    ASSERT_FALSE(f.tree.prompts->Prompts().isEmpty());
    EXPECT_EQ(f.tree.prompts->Prompts().last().text,
              QStringLiteral("There are currently no selected markers for normalization.  Click on Choose... and choose "
                             "which markers to normalize."));

    Option(0)->SetBoolProperty(CQlxOptionItem::kQlxCheckBoxKey, true, kSilent);
    f.tree.engine->GetOwnPacket()->SetUsedRows(0);
    f.tree.prompts->ClearPrompts();
    normalizer->OnActionProperty(Normalize::kUpdateTargetsKey);
    ASSERT_FALSE(f.tree.prompts->Prompts().isEmpty());
    EXPECT_EQ(f.tree.prompts->Prompts().last().text,
              QStringLiteral("No events detected.  To set targets you need to have a fitted document."));
    EXPECT_EQ(f.tree.prompts->Prompts().last().seconds, 3);
    EXPECT_NE(normalizer->FindAnalysis(lookups[1]), nullptr);
}

TEST_F(NormalizeDataTest, TheCurrentFileFindsTheTargetsBetaAndIsReported)
{
    InitialiseAndSetTargets();
    // Off: the lists and texts are refreshed, no beta is searched.
    EXPECT_EQ(normalizer->NormalizeData(), 0);
    EXPECT_EQ(normalizer->FindAnalysis(lookups[1])->GetDoubleProperty(CHistogramAnalyses::kBestBetaKey), 0.0);

    normalizer->SetBoolProperty(Normalize::kOnKey, true, CPropertyManager::kNotifyAlways);
    CDataTransfer transfer;
    CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_NormalizeData"), QStringLiteral("NormalizeData"));
    ASSERT_NE(action, nullptr);
    action->handler(normalizer, &transfer);
    ASSERT_NE(transfer.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(transfer.GetArg(CDataTransfer::ReturnName())->toInt(), 0);
    for (const qint32 entry : {0, 1}) {
        const double best = normalizer->FindAnalysis(lookups[entry])->GetDoubleProperty(CHistogramAnalyses::kBestBetaKey);
        // The same file: the best of the 50 betas lies next to the target's.
        EXPECT_NEAR(best, kBeta, 19.0 / 49.0 + 1e-9) << entry;
    }
    const double best = normalizer->FindAnalysis(lookups[1])->GetDoubleProperty(CHistogramAnalyses::kBestBetaKey);
    EXPECT_EQ(Option(0)->GetStringProperty(CQlxOptionItem::kQlxStrField2Key), QString::number(best, 'f', 3));

    const CAllInformation* information = f.tree.information;
    for (const QString& unit : {QStringLiteral("CD4_TargetValue"), QStringLiteral("CD4_CurrentValue"),
                                QStringLiteral("CD10_TargetValue"), QStringLiteral("CD10_CurrentValue")})
        EXPECT_NE(information->FindUnitInSection(QStringLiteral("NormalizationSystem"), unit), nullptr)
            << unit.toStdString();
    EXPECT_EQ(information->FindUnitInSection(QStringLiteral("NormalizationSystem"), QStringLiteral("cd8_TargetValue")),
              nullptr);
}

TEST_F(NormalizeDataTest, ExportTransformsOnlyForMeasurementsWithABestBeta)
{
    InitialiseAndSetTargets();
    CHistogramAnalyses* cd4 = normalizer->FindAnalysis(lookups[1]);
    ASSERT_NE(cd4, nullptr);
    // No best beta yet, an index outside, a measurement without analysis: none.
    for (const qint32 index : {1, -1, 3, 2})
        EXPECT_EQ(normalizer->CreateTransforms(index), nullptr) << index;

    // The target's own beta maps every value onto itself.
    cd4->SetDoubleProperty(CHistogramAnalyses::kBestBetaKey, kBeta, kSilent);
    const NormalizationTransforms* same = normalizer->CreateTransforms(1);
    ASSERT_NE(same, nullptr);
    for (const double v : {10.0, 900.0, 25000.0})
        EXPECT_NEAR(ApplyNormalizationTransforms(same, v), v, 1e-12 * v);
    normalizer->ClearTransforms();

    // Another beta moves the values, keeping their display position.
    cd4->SetDoubleProperty(CHistogramAnalyses::kBestBetaKey, 12.0, kSilent);
    const NormalizationTransforms* other = normalizer->CreateTransforms(1);
    ASSERT_NE(other, nullptr);
    const double mapped = ApplyNormalizationTransforms(other, 900.0);
    EXPECT_GT(std::fabs(mapped - 900.0), 1e-3);
    EXPECT_NEAR(other->second->Transform(other->second->LinearToQuantitated(mapped)),
                other->first->Transform(other->first->LinearToQuantitated(900.0)), 1e-6);
    normalizer->ClearTransforms();
    EXPECT_EQ(ApplyNormalizationTransforms(nullptr, 900.0), 900.0);

    // Without its transform the analysis is not used.
    cd4->RemoveChildren(false);
    EXPECT_EQ(normalizer->CreateTransforms(1), nullptr);
}

TEST_F(NormalizeDataTest, StatusCodesOfTheCommand)
{
    // Outside a model document.
    Normalize alone(QStringLiteral("NormalizeData"), QString());
    EXPECT_EQ(alone.NormalizeData(), Normalize::kMissing);
    EXPECT_EQ(alone.UpdateReferenceCellTypeName(), Normalize::kMissing);
    // Without candidates there are no options to refresh.
    EXPECT_EQ(alone.UpdateMeasurementOptions(false), Normalize::kNoCandidates);
    // Set targets without options.
    EXPECT_EQ(normalizer->SetTargetValues(), Normalize::kMissing);
}

TEST_F(NormalizeDataTest, CellTypeNamesAndStoredVersions)
{
    f.tree.AddCellType(QStringLiteral("Lymphs"));
    struct Case
    {
        qint32 index;
        QString name;
    };
    for (const Case& c : {Case{0, QStringLiteral("All Cell Types")}, Case{99, QString()}}) {
        normalizer->SetIntProperty(Normalize::kReferenceCellTypeKey, c.index, kSilent);
        EXPECT_EQ(normalizer->UpdateReferenceCellTypeName(), 0);
        EXPECT_EQ(normalizer->GetStringProperty(Normalize::kReferenceCellTypeNameKey), c.name) << c.index;
    }

    normalizer->OnActionProperty(Normalize::kInitializeMeasurementsKey);
    ASSERT_GT(Dialog()->GetChildCount(), 0);
    normalizer->SetBoolProperty(Normalize::kOnKey, true, kSilent);
    normalizer->ConvertFromVersion(2);
    EXPECT_GT(Dialog()->GetChildCount(), 0);
    EXPECT_TRUE(normalizer->GetBoolProperty(Normalize::kOnKey));
    normalizer->ConvertFromVersion(1);
    EXPECT_EQ(Dialog()->GetChildCount(), 0);
    EXPECT_TRUE(normalizer->GetBoolProperty(Normalize::kOnKey));
    normalizer->ConvertFromVersion(0);
    EXPECT_FALSE(normalizer->GetBoolProperty(Normalize::kOnKey));
}

TEST_F(NormalizeDataTest, AChangeOffersToSaveTheTemplate)
{
    f.tree.document->SetStringProperty(CZV_CellTypeMap::kTemplateNameKey, QStringLiteral("Panel"), kSilent);
    normalizer->PrepareEditProperties(nullptr);
    EXPECT_FALSE(normalizer->IsChanged());
    normalizer->SetBoolProperty(Normalize::kOnKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(normalizer->IsChanged());
    f.tree.prompts->Expect(Answer::Button(CPromptService::Yes));
    f.tree.processor->lines.clear();
    normalizer->OnEditFinished();
    ASSERT_FALSE(f.tree.prompts->Prompts().isEmpty());
    EXPECT_EQ(f.tree.prompts->Prompts().last().title, QStringLiteral("Save Template"));
    EXPECT_EQ(f.tree.prompts->Prompts().last().text, QStringLiteral("Do you want to save the model template?"));
    EXPECT_TRUE(f.tree.processor->Texts().contains(QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\");")))
        << f.tree.processor->Texts().join('|').toStdString();
}

TEST_F(NormalizeDataTest, TheModelsExportMapsEachNormalisedColumnWithItsOwnMeasurement)
{
    InitialiseAndSetTargets();
    // CD4 (the file's second parameter) has a best beta, CD10 (the first) none.
    normalizer->FindAnalysis(lookups[1])->SetDoubleProperty(CHistogramAnalyses::kBestBetaKey, 12.0, kSilent);
    const auto exportTo = [this](const QString& name) {
        const QString path = f.output + name;
        const CDataTransfer result =
            f.tree.Run("ExportModelData", {QStringLiteral("FCS"), path, 0, QStringLiteral("NoShow"), -1, 1, 0, 0});
        const QVariant* written = result.GetArg(CDataTransfer::ReturnName());
        EXPECT_TRUE(written && written->toBool()) << name.toStdString();
        mergetest::ReadBack back(path);
        EXPECT_TRUE(back.opened);
        return back.Events().rows;
    };
    const std::vector<std::vector<double>> plain = exportTo(QStringLiteral("plain.fcs"));
    normalizer->SetBoolProperty(Normalize::kOnKey, true, kSilent);
    const std::vector<std::vector<double>> normalised = exportTo(QStringLiteral("normalised.fcs"));
    ASSERT_EQ(plain.size(), normalised.size());
    ASSERT_FALSE(plain.empty());

    const NormalizationTransforms* transforms = normalizer->CreateTransforms(1);
    ASSERT_NE(transforms, nullptr);
    qint32 moved = 0;
    for (std::size_t r = 0; r < plain.size(); ++r) {
        EXPECT_EQ(normalised[r][0], plain[r][0]) << r;
        EXPECT_EQ(normalised[r][2], plain[r][2]) << r;
        // The file holds the float of each value's own mapping, to the bit.
        const double expected = float(ApplyNormalizationTransforms(transforms, float(plain[r][1])));
        ASSERT_EQ(normalised[r][1], expected) << r;
        moved += std::fabs(normalised[r][1] - plain[r][1]) > 1e-3 ? 1 : 0;
    }
    normalizer->ClearTransforms();
    EXPECT_GT(moved, qint32(plain.size()) / 2);
}

}  // namespace
