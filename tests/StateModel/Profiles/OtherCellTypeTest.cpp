// The unclassified-events object "Waste": its keys, its cluster state and colour preference, the
// preparation of a run and the histograms of the unclassified events.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CClusterState.h"
#include "ListModeEngine/CClusterStateGroup.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using modeltest::ModelTestTree;

// A model (a plain container standing for the document) under the application, holding the
// Waste, and a packet whose "Transformed" group has the columns P0, P1 and "CellType IDs".
struct WasteFixture
{
    ModelTestTree tree{{CZV_OtherCellType::kWasteColorKey}};
    CSmartObject* model = nullptr;
    CZV_OtherCellType* waste = nullptr;
    CSmartListMode packet{QStringLiteral("Packet"), 16, 3, 1, 1, 1};

    WasteFixture()
    {
        model = new CSmartObject(QStringLiteral("CT_Map"), QString());
        tree.root->AddChild(model);
        waste = new CZV_OtherCellType(QStringLiteral("Waste"), QString());
        model->AddChild(waste);
        packet.CreateChildren();
        if (packet.LockData()) {
            CRCGroup* transformed = packet.GetTransformed();
            transformed->RenameColumn(0, QStringLiteral("P0"));
            transformed->RenameColumn(1, QStringLiteral("P1"));
            transformed->RenameColumn(2, QStringLiteral("CellType IDs"));
            packet.UnlockData();
        }
    }

    // Rows of (P0, P1, class).
    void Fill(const std::vector<std::array<float, 3>>& rows)
    {
        CRowColumn::RowTable data = packet.LockData();
        ASSERT_NE(data, nullptr);
        const qint32 t = packet.GetTransformedIndex();
        for (size_t r = 0; r < rows.size(); ++r) {
            auto* values = reinterpret_cast<float*>(data[r][t]);
            for (int c = 0; c < 3; ++c)
                values[c] = rows[r][size_t(c)];
        }
        packet.SetUsedRows(qint32(rows.size()));
        packet.UnlockData();
    }

    CClusterStateGroup* Group() const
    {
        return dynamic_cast<CClusterStateGroup*>(tree.engine->GetClusterStateGroup());
    }
};

}  // namespace

TEST(OtherCellType, KeysDefaultsAndIdentity)
{
    const CZV_OtherCellType waste(QStringLiteral("Waste"), QString());
    const CPropertyRegisterItem* count = CPropertyManager::FindPropertyDescriptor(CZV_OtherCellType::kUnclassifiedNumEventsKey);
    const CPropertyRegisterItem* colour = CPropertyManager::FindPropertyDescriptor(CZV_OtherCellType::kWasteColorKey);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(count->typeCode, 1);
    EXPECT_EQ(count->defaultValue.toInt(), 0);
    EXPECT_EQ(colour->typeCode, 10);
    EXPECT_EQ(colour->defaultValue.toUInt(), 0xFFC0C0C0u);
    EXPECT_EQ(count->alias, QStringLiteral("Unclassified Events"));
    EXPECT_EQ(colour->alias, QStringLiteral("Unclassified Color"));
    EXPECT_EQ(colour->prompt, QStringLiteral("Color for the unclassified events."));
    EXPECT_EQ(waste.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(waste.GetClassVersion(), 0);
    EXPECT_EQ(waste.GetClassName(), QStringLiteral("CZV_OtherCellType"));
    EXPECT_EQ(waste.GetClusterStateColumn(), -1);
    EXPECT_EQ(waste.GetModel(), nullptr);
    std::unique_ptr<CIdentificationSystem> made(
        CIdentificationSystem::CreateObject(CIdentificationSystem::ClassNameToId(QStringLiteral("CZV_OtherCellType"))));
    EXPECT_NE(dynamic_cast<CZV_OtherCellType*>(made.get()), nullptr);
}

TEST(OtherCellType, JoiningTheModelAddsClusterStateAndColourPreferenceOnce)
{
    WasteFixture f;
    EXPECT_EQ(f.waste->GetModel(), f.model);
    CClusterStateGroup* group = f.Group();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetChild(QStringLiteral("Waste")), nullptr);
    const qint32 states = group->GetChildCount();
    f.waste->RegisterClusterState();
    f.waste->CreateAllCommunications();
    EXPECT_EQ(group->GetChildCount(), states);

    auto* graphics = dynamic_cast<CConfigurationSection*>(f.tree.configuration->GetChild(QStringLiteral("Graphics")));
    ASSERT_NE(graphics, nullptr);
    EXPECT_NE(graphics->FindItem(CZV_OtherCellType::kWasteColorKey), nullptr);
}

TEST(OtherCellType, ReadingAModelDoesNotAddTheColourPreferenceAgain)
{
    WasteFixture f;
    const QByteArray bytes = archivetest::SaveBytes(f.model);
    ASSERT_FALSE(bytes.isEmpty());
    f.tree.configuration->DeleteChildByName(QStringLiteral("Graphics"), false, false);

    auto* read = new CSmartObject(QStringLiteral("CT_Map2"), QString());
    f.tree.root->AddChild(read);
    ASSERT_EQ(archivetest::LoadBytes(read, bytes), 0);
    auto* readWaste = dynamic_cast<CZV_OtherCellType*>(read->GetChild(QStringLiteral("Waste")));
    ASSERT_NE(readWaste, nullptr);
    // The read object did join its model ...
    EXPECT_EQ(readWaste->GetModel(), read);
    // ... without registering its colour as a preference.
    auto* graphics = dynamic_cast<CConfigurationSection*>(f.tree.configuration->GetChild(QStringLiteral("Graphics")));
    EXPECT_TRUE(!graphics || !graphics->FindItem(CZV_OtherCellType::kWasteColorKey));
}

TEST(OtherCellType, PreparationEnablesTheStateAndZeroesHistogramsOfUsedMeasurements)
{
    WasteFixture f;
    f.tree.AddUsedParameter(QStringLiteral("CD3"), 0, 8, 0);
    f.tree.AddUsedParameter(QStringLiteral("CD4"), 1, 5, 2);
    CCommonParameter* unused = f.tree.database->FindOrCreateParameter(QStringLiteral("CD8"), QStringLiteral("CD8"));
    unused->SetBoolProperty(CCommonParameter::kUsedKey, false, CPropertyManager::kSilent);

    CClusterStateGroup* group = f.Group();
    auto* state = dynamic_cast<CClusterState*>(group->GetChild(QStringLiteral("Waste")));
    ASSERT_NE(state, nullptr);
    state->SetBoolProperty(CClusterState::kEnableKey, false, CPropertyManager::kSilent);
    state->SetBoolProperty(CClusterState::kUpdateFlagKey, true, CPropertyManager::kSilent);
    f.waste->AddUnclassified(7);

    f.waste->PrepareForClassification(&f.packet);
    EXPECT_EQ(f.waste->GetUnclassifiedCount(), 0u);
    EXPECT_TRUE(state->GetBoolProperty(CClusterState::kEnableKey));
    EXPECT_FALSE(state->GetBoolProperty(CClusterState::kUpdateFlagKey));
    EXPECT_EQ(f.waste->GetClusterStateColumn(), group->IndexOfChild(state));
    EXPECT_EQ(f.waste->GetUsedParameterCount(), 2);
    ASSERT_EQ(f.waste->GetHistograms().size(), 2);
    EXPECT_EQ(*f.waste->FindHistogram(QStringLiteral("CD3")), QList<double>(8, 0.0));
    EXPECT_EQ(*f.waste->FindHistogram(QStringLiteral("CD4")), QList<double>(5, 0.0));
    EXPECT_EQ(f.waste->FindHistogram(QStringLiteral("CD8")), nullptr);
}

TEST(OtherCellType, UnclassifiedRowsFillTheirBinsClampedAtBothEnds)
{
    WasteFixture f;
    f.tree.AddUsedParameter(QStringLiteral("CD3"), 0, 8, 2);
    CCommonParameter* absent = f.tree.AddUsedParameter(QStringLiteral("CD4"), -1, 4, 0);
    ASSERT_NE(absent, nullptr);
    f.waste->PrepareForClassification(&f.packet);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    f.Fill({
        {0.4f, 1.0f, 0.0f},     // offset 2 + 0 -> bin 2
        {3.9f, 1.0f, 0.0f},     // 2 + 3 -> 5
        {-7.0f, 1.0f, 0.0f},    // below the offset range -> bin 0
        {50.0f, 1.0f, 0.0f},    // beyond the resolution -> last bin
        {1e30f, 1.0f, 0.0f},    // far beyond -> last bin
        {nan, 1.0f, 0.0f},      // not a number -> bin 0
        {3.0f, 1.0f, 1.0f},     // classified: not counted
        {3.0f, 1.0f, 2.0f},     // classified: not counted
        {-1.5f, 1.0f, 0.0f},    // 2 + trunc(-1.5) = 1
    });
    f.waste->UpdateAfterClassification(&f.packet);
    EXPECT_EQ(*f.waste->FindHistogram(QStringLiteral("CD3")), (QList<double>{2, 1, 1, 0, 0, 1, 0, 2}));
    // A measurement without a column keeps an all-zero histogram.
    EXPECT_EQ(*f.waste->FindHistogram(QStringLiteral("CD4")), QList<double>(4, 0.0));

    // A second packet adds to the same histograms; the next preparation zeroes them.
    f.waste->UpdateAfterClassification(&f.packet);
    EXPECT_EQ(f.waste->FindHistogram(QStringLiteral("CD3"))->at(7), 4.0);
    f.waste->PrepareForClassification(&f.packet);
    EXPECT_EQ(*f.waste->FindHistogram(QStringLiteral("CD3")), QList<double>(8, 0.0));
}

TEST(OtherCellType, NoUnclassifiedEventLeavesZerosAndCountZero)
{
    WasteFixture f;
    f.tree.AddUsedParameter(QStringLiteral("CD3"), 1, 6, 0);
    f.waste->PrepareForClassification(&f.packet);
    f.Fill({{1.0f, 2.0f, 1.0f}, {2.0f, 3.0f, 2.0f}});
    f.waste->UpdateAfterClassification(&f.packet);
    EXPECT_EQ(*f.waste->FindHistogram(QStringLiteral("CD3")), QList<double>(6, 0.0));
    f.waste->StoreEventCount();
    EXPECT_EQ(f.waste->GetIntProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey), 0);
}

TEST(OtherCellType, ChangedResolutionResizesAndNewMeasurementSetRebuilds)
{
    WasteFixture f;
    CCommonParameter* cd3 = f.tree.AddUsedParameter(QStringLiteral("CD3"), 0, 4, 0);
    f.waste->PrepareForClassification(&f.packet);
    cd3->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, 10, CPropertyManager::kSilent);
    f.waste->PrepareForClassification(&f.packet);
    EXPECT_EQ(f.waste->FindHistogram(QStringLiteral("CD3"))->size(), 10);

    // The used set changes size: the histogram of the measurement no longer used goes.
    cd3->SetBoolProperty(CCommonParameter::kUsedKey, false, CPropertyManager::kSilent);
    f.tree.AddUsedParameter(QStringLiteral("CD4"), 1, 3, 0);
    f.tree.AddUsedParameter(QStringLiteral("CD5"), 2, 3, 0);
    f.waste->PrepareForClassification(&f.packet);
    EXPECT_EQ(f.waste->FindHistogram(QStringLiteral("CD3")), nullptr);
    EXPECT_NE(f.waste->FindHistogram(QStringLiteral("CD5")), nullptr);
}

TEST(OtherCellType, MissingClusterStateLeavesColumnAndHistogramsAlone)
{
    WasteFixture f;
    f.tree.AddUsedParameter(QStringLiteral("CD3"), 0, 4, 0);
    f.waste->PrepareForClassification(&f.packet);
    const qint32 column = f.waste->GetClusterStateColumn();
    ASSERT_GE(column, 0);
    f.Fill({{1.0f, 0.0f, 0.0f}});
    f.waste->UpdateAfterClassification(&f.packet);
    ASSERT_EQ(f.waste->FindHistogram(QStringLiteral("CD3"))->at(1), 1.0);

    ASSERT_TRUE(f.Group()->RemoveClusterState(QStringLiteral("Waste")));
    f.waste->AddUnclassified(3);
    f.waste->PrepareForClassification(&f.packet);
    EXPECT_EQ(f.waste->GetUnclassifiedCount(), 0u);
    EXPECT_EQ(f.waste->GetClusterStateColumn(), column);
    EXPECT_EQ(f.waste->FindHistogram(QStringLiteral("CD3"))->at(1), 1.0);
}

TEST(OtherCellType, PacketWithoutClassColumnSkipsTheHistograms)
{
    WasteFixture f;
    f.tree.AddUsedParameter(QStringLiteral("CD3"), 0, 4, 0);
    f.waste->PrepareForClassification(&f.packet);
    f.Fill({{1.0f, 0.0f, 0.0f}});
    ASSERT_EQ(f.packet.GetTransformed()->RenameColumn(2, QStringLiteral("Other")), 0);
    f.waste->UpdateAfterClassification(&f.packet);
    EXPECT_EQ(*f.waste->FindHistogram(QStringLiteral("CD3")), QList<double>(4, 0.0));
    f.waste->UpdateAfterClassification(nullptr);
}

TEST(OtherCellType, StoredCountIsPublishedUnderTheObjectName)
{
    WasteFixture f;
    f.waste->AddUnclassified(40);
    f.waste->AddUnclassified(2);
    f.waste->StoreEventCount();
    EXPECT_EQ(f.waste->GetIntProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey), 42);
    CSmartObject* section = f.tree.information->FindSection(QStringLiteral("Waste"));
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->GetChildCount(), 1);
    const CDumbObject* unit = section->GetChildAt(0);
    EXPECT_EQ(unit->GetVariantProperty(CDumbObject::kValueKey).toInt(), 42);
}

TEST(OtherCellTypeKernel, BinsAreOffsetTruncatedAndClamped)
{
    struct Case { float value; int offset; int bins; int bin; };
    const Case cases[] = {
        {0.0f, 0, 10, 0}, {9.99f, 0, 10, 9}, {10.0f, 0, 10, 9}, {-0.5f, 0, 10, 0}, {-0.5f, 1, 10, 1},
        {-3.2f, 5, 10, 2}, {4.7f, 3, 10, 7}, {3e9f, 2000000000, 10, 9}, {-3e9f, 5, 10, 0},
        {std::numeric_limits<float>::infinity(), 0, 10, 9}, {2.0f, 0, 1, 0},
        // Not a number, minus infinity and minus zero count in bin 0 whatever the offset's room.
        {std::numeric_limits<float>::quiet_NaN(), 5, 10, 0}, {-std::numeric_limits<float>::infinity(), 5, 10, 0},
        {-0.0f, 0, 10, 0}, {-0.0f, 3, 10, 3}, {0.99f, -1, 10, 0}, {12.5f, -3, 10, 9}, {8.0f, 0, 10, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv::IntensityBin(c.value, c.offset, c.bins), c.bin) << c.value << " +" << c.offset << " /" << c.bins;
}

TEST(OtherCellTypeKernel, OneWalkFillsEveryMeasurementsHistogramOfTheUnclassifiedRows)
{
    // Rows of {class, a, b}: only rows of class 0 count, each measurement in its own bins.
    const float rows[][3] = {
        {0.0f, 1.0f, 7.0f}, {2.0f, 1.0f, 1.0f}, {0.0f, 3.5f, -4.0f}, {0.0f, 1.2f, 2.0f}, {1.0f, 0.0f, 0.0f},
    };
    const zv::FloatColumn classes{reinterpret_cast<const unsigned char*>(rows), sizeof rows[0], 0};
    double a[4] = {};
    double b[3] = {};
    double untouched[2] = {5.0, 5.0};
    const zv::UnclassifiedHistogram histograms[] = {
        {1, 0, 4, a},
        {2, 1, 3, b},
        {1, 0, 0, untouched},   // no bins: left alone
        {-1, 0, 2, untouched},  // no column: left alone
    };
    zv::AccumulateUnclassified(classes, histograms, 4, 5);
    EXPECT_EQ(std::vector<double>(a, a + 4), (std::vector<double>{0, 2, 0, 1}));  // bins 1, 3, 1
    EXPECT_EQ(std::vector<double>(b, b + 3), (std::vector<double>{1, 0, 2}));     // 1+7, 1-4, 1+2 clamped
    EXPECT_EQ(untouched[0], 5.0);
    EXPECT_EQ(untouched[1], 5.0);
    // Fewer rows than the table holds: only those are walked.
    zv::AccumulateUnclassified(classes, histograms, 2, 1);
    EXPECT_EQ(a[1], 3.0);
    EXPECT_EQ(b[2], 3.0);
}

TEST(OtherCellTypeKernel, TheWorkersCountTheSameHistogramsAsOneWalk)
{
    // Rows enough for several parts, of {class, a, b, c}: about a third unclassified, values
    // spread over and beyond the bins, some not a number.
    constexpr int kRows = 200003;
    constexpr int kColumns = 4;
    std::vector<float> rows(size_t(kRows) * kColumns);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-20.0f, 300.0f);
    for (int r = 0; r < kRows; ++r) {
        float* row = rows.data() + size_t(r) * kColumns;
        row[0] = float(random() % 3);
        for (int c = 1; c < kColumns; ++c)
            row[c] = random() % 97 == 0 ? std::numeric_limits<float>::quiet_NaN() : spread(random);
    }
    const zv::FloatColumn classes{reinterpret_cast<const unsigned char*>(rows.data()),
                                  std::ptrdiff_t(kColumns * sizeof(float)), 0};
    struct Layout { int column, offset, bins; };
    const Layout layouts[] = {{1, 0, 256}, {2, 20, 64}, {3, 5, 1}, {-1, 0, 8}};
    const auto count = [&](int usedRows, qint32 workers) {
        std::vector<std::vector<double>> counts;
        std::vector<zv::UnclassifiedHistogram> histograms;
        for (const Layout& layout : layouts)
            counts.emplace_back(size_t(layout.bins), 1.0);  // added to, not replaced
        for (size_t i = 0; i < std::size(layouts); ++i)
            histograms.push_back({layouts[i].column, layouts[i].offset, layouts[i].bins, counts[i].data()});
        zv::AccumulateUnclassified(classes, histograms.data(), int(histograms.size()), usedRows, workers);
        return counts;
    };
    for (const int usedRows : {kRows, kRows - 70001, 40000}) {
        const auto single = count(usedRows, 1);
        double counted = 0;
        for (const double bin : single[0])
            counted += bin - 1.0;
        EXPECT_GT(counted, usedRows / 4) << usedRows;
        EXPECT_EQ(single[3], std::vector<double>(8, 1.0)) << "a histogram without a column is left alone";
        for (const qint32 workers : {2, 3, 8, 16})
            EXPECT_EQ(count(usedRows, workers), single) << usedRows << " rows, " << workers << " workers";
    }
}
