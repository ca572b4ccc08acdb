// The engine's road over the real files of the shared corpus.

#include "ListModeEngine/EngineTestSupport.h"

#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/ListModeKernels.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CGroupChild.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"
#include "support/FcsCorpus.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zvtest;

namespace {

struct EngineCorpusRun
{
    explicit EngineCorpusRun(const QString& file, qint32 packet = 300000, bool dither = false)
    {
        engine = owner.engine;
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, dither,
                                                       CPropertyManager::kSilent);
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, packet, CPropertyManager::kSilent);
        try {
            opened = data.OpenPath(FcsCorpusPath(file));
        } catch (int) {
            opened = false;  // a file the reader refuses is the reader's tests' business
        }
        if (opened)
            engine->SetDataSetObject(data.dataSet.get());
    }
    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = nullptr;
    TestFile data;
    bool opened = false;
};

const QString kSaeys = QStringLiteral("cytoflow__cytoflow/docs/examples-basic/data/Saeys_11.fcs");
const QString kComp = QStringLiteral("whitews__FlowKit/data/test_comp_example.fcs");

}  // namespace

TEST(ListModeEngineCorpus, EveryListModeFileRunsThroughProcessFile)
{
    ZV_REQUIRE_FCS_CORPUS();
    int runs = 0;
    for (const FcsCorpusRow& row : FcsCorpusManifest()) {
        if (row.Value("$MODE") != QLatin1String("L") || row.Value("dataset") != QLatin1String("1"))
            continue;
        EngineCorpusRun run(row.Value("file"));
        if (!run.opened)
            continue;
        CDataTransfer packet;
        CActionManager::ExecuteAction(run.engine, QStringLiteral("CListModeEngine"), QStringLiteral("ProcessFile"),
                                      &packet);
        auto* list = dynamic_cast<CFCSListData*>(run.data.dataSet->GetData());
        if (packet.m_errorCode == CDataTransfer::kSuccess) {
            ASSERT_NE(list, nullptr) << row.Value("file").toStdString();
            EXPECT_EQ(run.engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey), list->GetEventsRead())
                << row.Value("file").toStdString();
            EXPECT_EQ(run.engine->GetStore()->GetUsedRows(), std::min<qint64>(list->GetEventsRead(), 300000));
        } else {
            EXPECT_FALSE(packet.m_errorMessage.isEmpty());
            EXPECT_EQ(run.engine->GetStore()->GetUsedRows(), 0);
        }
        ++runs;
    }
    EXPECT_GT(runs, 0);
}

TEST(ListModeEngineCorpus, LogChannelsOfACalibur)
{
    ZV_REQUIRE_FCS_CORPUS();
    EngineCorpusRun run(QStringLiteral("RGLab__flowCore/inst/extdata/0877408774.B08"));
    ASSERT_TRUE(run.opened);
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    auto* list = dynamic_cast<CFCSListData*>(run.data.dataSet->GetData());
    ASSERT_TRUE(list && list->ResetUIntRead(CFCSData::kFileDevice));
    list->ReadNextUIntBuffer();
    CUIntBuffer* raw = list->EnsureUIntBuffer();
    const CAllFCSParameters* parameters = run.data.dataSet->GetParameters();
    const qint32 fsc = parameters->FindByShortName(QStringLiteral("FSC-H"));
    const qint32 fl1 = parameters->FindByShortName(QStringLiteral("FL1-H"));
    ASSERT_GE(fsc, 0);
    ASSERT_GE(fl1, 0);
    const std::vector<float> fscValues = StoreColumn(run.engine->GetStore(), "LinParams", fsc);
    const std::vector<float> fl1Values = StoreColumn(run.engine->GetStore(), "LinParams", fl1);
    ASSERT_EQ(qint64(fscValues.size()), 10000);
    for (qint32 e = 0; e < 10000; e += 37) {
        EXPECT_EQ(fscValues[std::size_t(e)], float(raw->GetRow(e)[fsc])) << e;
        EXPECT_FLOAT_EQ(fl1Values[std::size_t(e)], float(std::pow(10.0, 4.0 * raw->GetRow(e)[fl1] / 1024.0))) << e;
    }
}

TEST(ListModeEngineCorpus, CompensatedRowsAreTheScaledInverseProduct)
{
    ZV_REQUIRE_FCS_CORPUS();
    for (const QString& file : {kSaeys, kComp}) {
        EngineCorpusRun run(file);
        ASSERT_TRUE(run.opened) << file.toStdString();
        ASSERT_TRUE(run.engine->ProcessAllPackets());
        CCompensatedParamGroup* group = run.engine->GetCompensatedParamGroup();
        CMatrix<double> spill;
        QStringList names;
        ASSERT_TRUE(run.data.dataSet->ReadSpilloverMatrix(spill, &names));
        // test_comp_example.fcs carries the identity as its spill matrix: nothing to compensate.
        const bool identity = zv::lm::IsIdentityAtPrecision(spill, 8);
        EXPECT_EQ(group->GetBoolProperty(CCompensatedParamGroup::kCompOnKey), !identity) << file.toStdString();
        const CInformationUnit* status = run.owner.information->FindUnit(QStringLiteral("AutoComp"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->GetPropertyValue(CDumbObject::kValueKey).toString(), identity ? "Comp Off" : "Comp On");

        // The test's own product: S inverted, each column scaled by its diagonal, placed at the
        // columns of the spill names.
        CMatrix<double> inverse;
        ASSERT_TRUE(zv::lm::InvertSpillMatrix(spill, false, inverse));
        const int n = inverse.GetRows();
        for (int c = 0; c < n; ++c) {
            const double d = inverse[c][c];
            for (int r = 0; r < n; ++r)
                inverse[r][c] /= d;
        }
        const CAllFCSParameters* parameters = run.data.dataSet->GetParameters();
        const qint32 L = parameters->GetParameterCount();
        std::vector<std::vector<float>> linear, compensated;
        for (qint32 c = 0; c < L; ++c) {
            linear.push_back(StoreColumn(run.engine->GetStore(), "LinParams", c));
            compensated.push_back(StoreColumn(run.engine->GetStore(), "Compensated", c));
        }
        std::vector<qint32> at;
        for (const QString& name : names)
            at.push_back(parameters->FindByShortName(name));
        const std::size_t rows = linear[0].size();
        for (std::size_t r = 0; r < rows; r += 97) {
            for (qint32 l = 0; l < L; ++l) {
                double x = linear[std::size_t(l)][r];
                const auto place = std::find(at.begin(), at.end(), l);
                if (place != at.end()) {
                    const int b = int(place - at.begin());
                    x = 0;
                    for (int a = 0; a < n; ++a)
                        x += double(linear[std::size_t(at[std::size_t(a)])][r]) * inverse[a][b];
                }
                const CDumbObject* column = group->GetChildAt(l);
                x = std::clamp(x, column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey),
                               column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey));
                ASSERT_NEAR(compensated[std::size_t(l)][r], x, 1e-6 * std::max(1.0, std::abs(x)))
                    << file.toStdString() << " row " << r << " column " << l;
            }
        }
    }
}

TEST(ListModeEngineCorpus, ASmallPacketHoldsEveryFiftiethEvent)
{
    ZV_REQUIRE_FCS_CORPUS();
    EngineCorpusRun full(kSaeys);
    ASSERT_TRUE(full.opened);
    ASSERT_TRUE(full.engine->ProcessAllPackets());
    EngineCorpusRun sampled(kSaeys, 1000);
    ASSERT_TRUE(sampled.engine->ProcessAllPackets());
    for (qint32 c : {0, 7, 19}) {
        const std::vector<float> all = StoreColumn(full.engine->GetStore(), "LinParams", c);
        const std::vector<float> some = StoreColumn(sampled.engine->GetStore(), "LinParams", c);
        ASSERT_EQ(all.size(), 50000u);
        ASSERT_EQ(some.size(), 1000u);
        for (std::size_t k = 0; k < some.size(); ++k)
            ASSERT_EQ(some[k], all[k * 50]) << "column " << c << " sample " << k;
    }
}
