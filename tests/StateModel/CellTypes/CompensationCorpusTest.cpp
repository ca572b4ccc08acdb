// Compensation refinement on a real file of the shared corpus (the FACSDiva file of 83 411 events):
// the engine reads it, the model analyses it with one cell type, and every pair the refinement
// offers carries the statistics this test computes itself from the same rows.  Skipped when the
// corpus is absent.

#include "CompensationReference.h"

#include "../ModelAnalysisFixture.h"

#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "support/FcsCorpus.h"
#include "support/StandInEditors.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using analysistest::AnalysisFixture;
using Answer = CScriptedPromptService::Answer;

namespace {

QString DivaFile()
{
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (row.Value(QStringLiteral("$TOT")) == QLatin1String("83411") &&
            row.Value(QStringLiteral("software")).contains(QLatin1String("FACSDiva")))
            return row.Value(QStringLiteral("file"));
    }
    return QString();
}

struct Offered
{
    int primary = -1;
    int secondary = -1;
    double slope = 0;
    double r2 = 0;
    double p = 0;
    QString cellType;
};

TEST(CompensationCorpus, OfferedPairsMatchAnIndependentComputationOnTheDivaFile)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString name = DivaFile();
    if (name.isEmpty())
        GTEST_SKIP() << "the FACSDiva file of 83 411 events is not in the corpus manifest";
    QFile file(zvtest::FcsCorpusPath(name));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "cannot open " << name.toStdString();

    CStandInEditorsGuard editors;
    AnalysisFixture f{{}};
    CCytometerDictionary dictionary;
    auto dataSet = std::make_unique<CFCSDataSet>(0);
    ASSERT_TRUE(dataSet->Read(&file, &dictionary, 0));
    f.tree.engine->SetHoldReprocessing(false);
    f.tree.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 1'000'000, CPropertyManager::kSilent);
    f.tree.engine->SetDataSetObject(dataSet.get());
    CDataTransfer processed;
    CActionManager::FindAction(QStringLiteral("CListModeEngine"), QStringLiteral("ProcessFile"))
        ->handler(f.tree.engine, &processed);
    ASSERT_EQ(processed.m_errorCode, 0);
    const QVariant* address = processed.GetArg(CDataTransfer::ReturnName());
    ASSERT_NE(address, nullptr);
    CSmartListMode* packet = ::FindLiveObject<CSmartListMode>(*address);
    ASSERT_NE(packet, nullptr);
    ASSERT_EQ(f.Run("SetListModePacket", {*address}).m_errorCode, 0);
    ASSERT_EQ(packet->GetUsedRows(), 83411);

    // Two measurements scaled onto the profiles' axis 0 .. 100 (the compensated values are left
    // as they are) carry one cell type centred on their medians.
    CRCGroup* transformed = packet->GetTransformed();
    const qint32 c = packet->GetCompensated()->GetChildCount();
    ASSERT_GE(c, 4);
    QStringList names;
    for (qint32 j = 0; j < c; ++j)
        names.append(transformed->GetChildAt(j)->GetName());
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("Cells"), 0);
    {
        CRowColumn::RowTable data = packet->LockData();
        const qint32 t = packet->GetTransformedIndex();
        for (const qint32 column : {c - 2, c - 1}) {
            std::vector<float> values;
            float high = 0.0f;
            for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
                high = std::max(high, reinterpret_cast<const float*>(data[r][t])[column]);
            for (qint32 r = 0; high > 0.0f && r < packet->GetUsedRows(); ++r) {
                float& v = reinterpret_cast<float*>(data[r][t])[column];
                v = 100.0f * std::max(0.0f, v) / high;
                values.push_back(v);
            }
            std::sort(values.begin(), values.end());
            const double median = values.empty() ? 50.0 : values[values.size() / 2];
            f.tree.AddUsedParameter(names[column], column, 101, 0);
            AnalysisFixture::AddProfile(cellType, names[column], 1, {{median, 0.0, 15.0}, {median, 100.0, 15.0}});
        }
        packet->UnlockData();
    }
    f.tree.engine->SetHoldReprocessing(true);
    ASSERT_TRUE(f.Run("AnalyzeData").GetArg(CDataTransfer::ReturnName())->toBool());

    // The rows as the test reads them: the cell type's position from "CellType IDs", the state
    // from "StateIndex" scaled by the cell type's dynamic range.
    CZV_AllCellTypes* list = f.document->GetAllCellTypes();
    const qint32 n = list->GetChildCount();
    std::vector<comptest::ReferenceRow> rows;
    {
        const qint32 stateColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex"));
        const qint32 idColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
        ASSERT_GE(stateColumn, 0);
        ASSERT_GE(idColumn, 0);
        CRowColumn::RowTable data = packet->LockData();
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r) {
            const auto* model = reinterpret_cast<const float*>(data[r][packet->GetTransformedIndex()]);
            const auto* values = reinterpret_cast<const float*>(data[r][packet->GetCompensatedIndex()]);
            const int id = int(model[idColumn]);
            if (id < 1 || id > n)
                continue;
            const CZV_CellType* member = list->GetCellTypeAt(id - 1);
            if (!member->GetBoolProperty(CZV_CellType::kCellTypeEnableKey) ||
                member->GetIntProperty(CZV_CellType::kStateResolutionKey) > 100)
                continue;
            const double range = std::max(1.0, member->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey));
            const double scaled = double(model[stateColumn]) * 100.0 / range;
            comptest::ReferenceRow row;
            row.values.assign(values, values + c);
            row.cellType = id - 1;
            row.state = scaled > 0 ? std::min(99, int(scaled)) : 0;
            rows.push_back(std::move(row));
        }
        packet->UnlockData();
    }
    ASSERT_GT(rows.size(), 1000u) << "the cell type should classify a good share of the events";
    const double r2Threshold = list->GetDoubleProperty(CZV_AllCellTypes::kCompR2ThresholdKey);
    const double pThreshold = list->GetDoubleProperty(CZV_AllCellTypes::kCompPValueThresholdKey);
    const double slopeThreshold = list->GetDoubleProperty(CZV_AllCellTypes::kCompAbsoluteSlopeThresholdKey);
    const comptest::Reference reference = comptest::ComputeReference(rows, c, n, r2Threshold, pThreshold, slopeThreshold);

    std::vector<Offered> offered;
    f.prompts->Expect(Answer::Dialog([&offered](QDialog*) {
        auto* choices = dynamic_cast<CQlxCBChoiceDlg*>(g_editorLog.object);
        for (qint32 i = 0; choices && i < choices->GetChildCount(); ++i) {
            const CQlxOptionItem* option = choices->GetOptionAt(i);
            Offered o;
            o.primary = option->UserData().GetArg(QStringLiteral("Primary"))->toInt();
            o.secondary = option->UserData().GetArg(QStringLiteral("Secondary"))->toInt();
            o.slope = option->UserData().GetArg(QStringLiteral("Slope"))->toDouble();
            o.r2 = option->GetText(4).toDouble();
            o.p = option->GetText(5).toDouble();
            o.cellType = option->GetText(6);
            offered.push_back(o);
        }
        return int(QDialog::Rejected);
    }));
    list->RunCompensationRefinement();
    ASSERT_TRUE(f.prompts->UnansweredReport().isEmpty()) << f.prompts->UnansweredReport().toStdString();

    // The file has residual correlations to offer (the comparison below would otherwise be empty).
    ASSERT_FALSE(offered.empty());
    for (const Offered& o : offered) {
        SCOPED_TRACE(QStringLiteral("(%1 vs. %2)").arg(o.primary).arg(o.secondary).toStdString());
        ASSERT_TRUE(o.primary >= 0 && o.primary < c && o.secondary >= 0 && o.secondary < c);
        const comptest::ReferencePair& pair = reference.At(o.primary, o.secondary);
        EXPECT_NEAR(o.slope, pair.slope, 1e-7 * std::max(1.0, std::fabs(pair.slope)));
        EXPECT_NEAR(o.r2, pair.r2, 1e-5 * std::max(1e-3, pair.r2));
        EXPECT_NEAR(o.p, pair.p, 1e-6);
        const int strongest = reference.strongest[size_t(o.primary)];
        EXPECT_EQ(o.cellType, strongest >= 0 ? list->GetCellTypeAt(strongest)->GetStringProperty(CDumbObject::kUserNameKey)
                                             : QString());
    }
    // The offered pairs are the reference's, leaving aside any pair whose R^2 or p sits so close to
    // its threshold that rounding could decide it.
    const auto borderline = [&](int j, int k) {
        for (const auto& [a, b] : {std::pair{j, k}, std::pair{k, j}}) {
            const comptest::ReferencePair& pair = reference.At(a, b);
            if (std::fabs(pair.r2 - r2Threshold) < 1e-9 || std::fabs(pair.p - pThreshold) < 1e-9)
                return true;
        }
        return false;
    };
    for (int j = 0; j < c; ++j) {
        for (int k = 0; k < c; ++k) {
            if (borderline(j, k))
                continue;
            const bool shown = std::any_of(offered.begin(), offered.end(),
                                           [j, k](const Offered& o) { return o.primary == j && o.secondary == k; });
            EXPECT_EQ(shown, reference.Offered(j, k)) << j << " vs. " << k;
        }
    }
}

}  // namespace
