#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include "Data/CParamInfo.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Fills a one-dimensional data object with the values given.
void Fill1D(CData& data, const std::vector<double>& values)
{
    data.SetDimensions(int(values.size()), 1, 1);
    for (std::size_t i = 0; i < values.size(); ++i)
        data.GetValues()[i] = values[i];
}

TEST(Data, LayoutOfOneTwoAndThreeDimensions)
{
    {
        CData data(200, 1, 1);
        ASSERT_TRUE(data.HasData());
        EXPECT_EQ(data.GetAllocatedDimensions(), 1);
        EXPECT_EQ(data.GetIntProperty(CData::kNumDimensionsKey), 1);
        EXPECT_EQ(data.GetElementCount(), 200u);
        EXPECT_EQ(data.GetRows(), nullptr);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(data.GetValues()[i], 0.0) << i;
    }
    {
        CData data(4, 3, 1);
        ASSERT_TRUE(data.HasData());
        EXPECT_EQ(data.GetIntProperty(CData::kNumDimensionsKey), 2);
        EXPECT_EQ(data.GetRowCount(), 4);
        EXPECT_EQ(&data.GetRows()[2][1] - data.GetValues(), 7);
        EXPECT_EQ(data.IndexOf(2, 1, 0), 7);
    }
    {
        CData data(2, 3, 4);
        ASSERT_TRUE(data.HasData());
        EXPECT_EQ(data.GetIntProperty(CData::kNumDimensionsKey), 3);
        EXPECT_EQ(data.GetRowCount(), 6);
        EXPECT_EQ(data.GetPlaneCount(), 2);
        EXPECT_EQ(&data.GetPlanes()[1][2][3] - data.GetValues(), 23);
        EXPECT_EQ(&data.GetRows()[1 * 3 + 2][3] - data.GetValues(), 23);
    }
}

TEST(Data, ChildrenAndFixedSettingsOfANewObject)
{
    CData data;
    EXPECT_EQ(data.GetName(), QStringLiteral("Data"));
    EXPECT_FALSE(data.HasData());
    EXPECT_TRUE(data.GetBoolProperty(CData::kUpdateFlagKey));
    EXPECT_EQ(data.GetStringProperty(CSmartObject::kFileDescriptionKey), QStringLiteral("Binary Histogram Data"));
    EXPECT_EQ(data.GetClassVersion(), 1);
    for (const char* name : {"X", "Y", "Z"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(dynamic_cast<CParamInfo*>(data.GetChild(QString::fromLatin1(name))), nullptr);
    }
    const char* transformNames[3] = {"X Transform", "Y Transform", "Z Transform"};
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(transformNames[axis]);
        auto* transform = dynamic_cast<CSmartTransform*>(data.GetChild(QString::fromLatin1(transformNames[axis])));
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(data.GetAxisTransform(axis), transform);
        EXPECT_EQ(transform->GetDoubleProperty(CSmartTransform::kMinLinearRangeKey), 0.0);
        EXPECT_EQ(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 10000.0);
        EXPECT_EQ(transform->GetDoubleProperty(CSmartTransform::kMaxTransformRangeKey), 100.0);
        EXPECT_EQ(transform->GetDoubleProperty(CSmartTransform::kLowScaleRangeKey), 0.0);
        EXPECT_EQ(transform->GetDoubleProperty(CSmartTransform::kHighScaleRangeKey), 100.0);
        EXPECT_EQ(transform->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    }
    // Joining a parent runs CreateChildren again; it must not add a second set.
    CSmartObject parent(QStringLiteral("Parent"), QString());
    auto* child = new CData;
    parent.AddChild(child);
    EXPECT_EQ(child->GetChildCount(), 6);
}

TEST(Data, ResolutionFitsTheAxisTransformOntoTheBins)
{
    CData data;
    data.SetDimensions(64, 32, 1);
    EXPECT_EQ(data.GetAxisTransform(0)->GetDoubleProperty(CSmartTransform::kHighScaleRangeKey), 64.0);
    EXPECT_EQ(data.GetAxisTransform(1)->GetDoubleProperty(CSmartTransform::kHighScaleRangeKey), 32.0);

    // The axis's computed transformation maps its whole linear range onto the 64 bins, and the
    // bin mapping taken from it agrees with it everywhere.
    CSmartTransform* transform = data.GetAxisTransform(0);
    CTransformation* transformation = transform->AcquireTransformation();
    ASSERT_NE(transformation, nullptr);
    data.SetAxisScale(0, *transformation);
    const CData::AxisScale& scale = data.GetAxisScale(0);
    EXPECT_NEAR(transformation->LinearToScale(10000.0), 64.0, 1e-9);
    for (const double q : {1.0, 50.0, 5000.0, 10000.0}) {
        const double t = transformation->Transform(q);
        EXPECT_DOUBLE_EQ(scale.ToScale(t), transformation->TransformedToScale(t)) << q;
    }
    transform->ReleaseTransformation();
}

TEST(Data, UnchangedSizesKeepTheValuesAndSendNothing)
{
    CData data(5, 2, 1);
    data.GetRows()[3][1] = 42.0;
    const int counter = data.GetChangeCounter();
    data.SetDimensions(5, 2, 1);
    EXPECT_EQ(data.GetChangeCounter(), counter);
    EXPECT_EQ(data.GetRows()[3][1], 42.0);

    data.SetDimensions(5, 3, 1);
    EXPECT_GT(data.GetChangeCounter(), counter);
    EXPECT_EQ(data.GetRows()[3][1], 0.0);
}

TEST(Data, FreeDataAndRefusedShapesLeaveNoBlockAndResolutionsOfOne)
{
    struct Case
    {
        const char* what;
        int x, y, z;
    };
    const std::vector<Case> cases = {
        {"freed", 0, 0, 0},
        {"zero size", 10, 0, 1},
        {"negative size", -4, 2, 1},
        {"beyond the largest block", 1 << 14, 1 << 14, 1 << 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CData data(30, 20, 1);
        if (c.x == 0 && c.y == 0)
            data.FreeData();
        else
            data.SetDimensions(c.x, c.y, c.z);
        EXPECT_FALSE(data.HasData());
        EXPECT_EQ(data.GetElementCount(), 0u);
        EXPECT_EQ(data.GetAllocatedDimensions(), 0);
        for (qint32 key : {CData::kXDataResolutionKey, CData::kYDataResolutionKey, CData::kZDataResolutionKey})
            EXPECT_EQ(data.GetIntProperty(key), 1);
        EXPECT_EQ(data.GetXSize(), 1);
        // Counting without block is harmless.
        const float event[] = {0.5f};
        data.AccumulateEvent(event, nullptr);
    }
}

TEST(Data, PercentilePosition)
{
    struct Case
    {
        std::vector<double> bins;
        double percent;
        double expected;
    };
    const std::vector<Case> cases = {
        {{0, 2, 2, 0}, 50, 2.0},
        {{0, 4, 0, 0}, 50, 1.5},
        {{0, 4, 0, 0}, 100, 2.0},
        {{0, 0, 3, 1}, 0, 2.0},    // the first bin above 0
        {{0, 0, 3, 1}, -5, 2.0},
        {{1, 1, 1, 1}, 25, 1.0},
        {{0, 0, 0, 0}, 50, 0.0},   // no total
        {{2, 0, 0, 0}, 150, 3.0},  // no bin reaches the target: the last position
        {{0, 0, 0, 0, 2}, 0, 4.0},
    };
    for (const Case& c : cases) {
        CData data;
        Fill1D(data, c.bins);
        EXPECT_DOUBLE_EQ(data.GetPercentilePosition(c.percent), c.expected)
            << "percent " << c.percent << " of " << testing::PrintToString(c.bins);
    }
}

TEST(Data, RangeStatisticsOverABox)
{
    CData ten;
    Fill1D(ten, {50, 1, 2, 3, 4, 5, 6, 7, 8, -50});
    auto s = ten.GetRangeStatistics(true, 0, 9);
    EXPECT_EQ(s.maximum, 8.0);
    EXPECT_EQ(s.minimum, 1.0);
    EXPECT_EQ(s.sum, 36.0);
    EXPECT_EQ(ten.GetLastRangeStatistics().sum, 36.0);

    s = ten.GetRangeStatistics(false, 0, 0);  // a last index of 0 means the whole axis
    EXPECT_EQ(s.maximum, 50.0);
    EXPECT_EQ(s.minimum, -50.0);
    EXPECT_EQ(s.sum, 36.0);

    s = ten.GetRangeStatistics(false, 2, 4);
    EXPECT_EQ(s.sum, 2.0 + 3.0 + 4.0);

    // A box without elements gives zeros instead of reading outside it.
    s = ten.GetRangeStatistics(false, 7, 3);
    EXPECT_EQ(s.sum, 0.0);
    EXPECT_EQ(s.maximum, 0.0);

    CData grid(4, 4, 1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            grid.GetRows()[i][j] = 10 * i + j;
    s = grid.GetRangeStatistics(true, 0, 0, 0, 0);
    EXPECT_EQ(s.sum, 11.0 + 12.0 + 21.0 + 22.0);
    EXPECT_EQ(s.minimum, 11.0);
    EXPECT_EQ(s.maximum, 22.0);
}

TEST(Data, CheckParametersLooksAtTheUsedAxesOnly)
{
    struct Case
    {
        int dimensions;
        int x, y, z;
        int width;
        bool valid;
    };
    const std::vector<Case> cases = {
        {1, 3, -1, -1, 4, true}, {1, 4, -1, -1, 4, false}, {1, -1, 0, 0, 4, false},
        {2, 0, 3, -1, 4, true},  {2, 0, 4, -1, 4, false},  {3, 0, 1, 2, 3, true},
        {3, 0, 1, 3, 3, false},  {3, 0, -1, 1, 3, false},
    };
    for (const Case& c : cases) {
        CData data;
        data.SetIntProperty(CData::kNumDimensionsKey, c.dimensions, CPropertyManager::kNotifyWhenKeyNotifies);
        data.SetIntProperty(CData::kXParameterKey, c.x, CPropertyManager::kNotifyWhenKeyNotifies);
        data.SetIntProperty(CData::kYParameterKey, c.y, CPropertyManager::kNotifyWhenKeyNotifies);
        data.SetIntProperty(CData::kZParameterKey, c.z, CPropertyManager::kNotifyWhenKeyNotifies);
        EXPECT_EQ(data.CheckParameters(c.width), c.valid)
            << c.dimensions << " dimensions, parameters " << c.x << " " << c.y << " " << c.z << ", width " << c.width;
        EXPECT_EQ(data.AreParametersValid(), c.valid);
    }
}

// A histogram with kept events: parameters 1 and 2 of a row of three, ten bins per axis mapped
// from transformed values 0 .. 100.
class DataAccumulation : public ::testing::Test
{
protected:
    void SetUpData(int x, int y, int z)
    {
        data.SetDimensions(x, y, z);
        data.SetIntProperty(CData::kXParameterKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
        data.SetIntProperty(CData::kYParameterKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);
        data.SetIntProperty(CData::kZParameterKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
        for (int axis = 0; axis < 3; ++axis)
            data.SetAxisScale(axis, CData::AxisScale{0.0, 0.1, 0.0});
        data.SetBoolProperty(CData::kAccumulateEventsKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    }

    CData data;
};

TEST_F(DataAccumulation, OneDimensionCountsInsideBinsAndKeepsEveryCountedEvent)
{
    SetUpData(10, 1, 1);
    data.SetIntProperty(CData::kNumberToAccumulateKey, 3, CPropertyManager::kSilent);
    data.PrepareEventAccumulation(1000, 10);
    ASSERT_EQ(data.GetEventMatrix().GetRows(), 3);
    ASSERT_EQ(data.GetEventMatrix().GetCols(), 4);

    const CData::ClusterRecord cluster{7, 0xFF00FF00u, 12.5};
    const float events[][3] = {
        {0, 5.0f, 0},     // bin 0
        {0, -0.5f, 0},    // below the axis
        {0, 99.9f, 0},    // bin 9
        {0, 100.0f, 0},   // past the last bin
        {0, std::numeric_limits<float>::quiet_NaN(), 0},
        {0, 55.0f, 0},    // bin 5, the fourth event offered: no row left
    };
    data.AccumulateEvent(events[0], &cluster);
    for (int e = 1; e < 6; ++e)
        data.AccumulateEvent(events[e], nullptr);

    const double* v = data.GetValues();
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[9], 1.0);
    EXPECT_EQ(v[5], 1.0);
    double total = 0;
    for (int i = 0; i < 10; ++i)
        total += v[i];
    EXPECT_EQ(total, 3.0);
    EXPECT_EQ(data.GetEventIndex(), 6);

    const CMatrix<double>& kept = data.GetEventMatrix();
    EXPECT_EQ(kept[0][0], 5.0);
    EXPECT_EQ(kept[0][1], 7.0);
    EXPECT_EQ(kept[0][2], double(0xFF00FF00u));
    EXPECT_EQ(kept[0][3], 12.5);
    // Row 1 belongs to the event below the axis, which was not counted and left it empty.
    EXPECT_EQ(kept[1][0], 0.0);
    EXPECT_FLOAT_EQ(float(kept[2][0]), 99.9f);
    EXPECT_EQ(kept[2][1], 0.0);
}

TEST_F(DataAccumulation, TwoAndThreeDimensionsNeedEveryAxisInside)
{
    SetUpData(10, 10, 1);
    data.PrepareEventAccumulation(10, 10);
    const float inside[] = {0, 15.0f, 95.0f};
    const float outside[] = {0, 15.0f, 101.0f};
    const CData::ClusterRecord cluster{3, 4, 5.0};
    data.AccumulateEvent(inside, &cluster);
    data.AccumulateEvent(outside, &cluster);
    EXPECT_EQ(data.GetRows()[1][9], 1.0);
    EXPECT_EQ(data.GetEventIndex(), 2);
    const CMatrix<double>& kept = data.GetEventMatrix();
    ASSERT_EQ(kept.GetCols(), 5);
    EXPECT_EQ(kept[0][0], 15.0);
    EXPECT_EQ(kept[0][1], 95.0);
    EXPECT_EQ(kept[0][2], 3.0);
    EXPECT_EQ(kept[0][4], 5.0);

    CData cube;
    cube.SetDimensions(10, 10, 10);
    cube.SetIntProperty(CData::kXParameterKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    cube.SetIntProperty(CData::kYParameterKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    cube.SetIntProperty(CData::kZParameterKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);
    const float event[] = {1.5f, 2.5f, 9.5f};
    const float off[] = {1.5f, -2.5f, 9.5f};
    cube.AccumulateEvent(event, nullptr);
    cube.AccumulateEvent(off, nullptr);
    EXPECT_EQ(cube.GetPlanes()[1][2][9], 1.0);
    EXPECT_EQ(cube.GetValues()[cube.IndexOf(1, 2, 9)], 1.0);
    // Without kept events the index stays.
    EXPECT_EQ(cube.GetEventIndex(), 0);
}

TEST_F(DataAccumulation, AResolutionKeyEditedPastTheBlockNeverCountsOutsideIt)
{
    SetUpData(10, 1, 1);
    data.SetIntProperty(CData::kXDataResolutionKey, 1000, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(data.GetXSize(), 1000);
    const float event[] = {0, 500.0f, 0};  // bin 50, beyond the ten bins in place
    data.AccumulateEvent(event, nullptr);
    double total = 0;
    for (int i = 0; i < 10; ++i)
        total += data.GetValues()[i];
    EXPECT_EQ(total, 0.0);
}

TEST_F(DataAccumulation, EventMatrixRows)
{
    struct Case
    {
        const char* what;
        int numberToAccumulate;
        int firstRows;
        int fallbackRows;
        int rows;  // -1: accumulation switched off
    };
    const std::vector<Case> cases = {
        {"the proposed row count", -1, 50, 7, 50},
        {"NumberToAccumulate wins", 12, 50, 7, 12},
        {"fallback when the first count fails", -1, 0, 7, 7},
        {"both fail", -1, 0, 0, -1},
        {"NumberToAccumulate 0 fails both times", 0, 50, 7, -1},
        {"a count too large to allocate", -1, std::numeric_limits<int>::max(), 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpData(10, 1, 1);
        data.SetIntProperty(CData::kNumberToAccumulateKey, c.numberToAccumulate, CPropertyManager::kSilent);
        data.PrepareEventAccumulation(c.firstRows, c.fallbackRows);
        if (c.rows < 0) {
            EXPECT_FALSE(data.GetBoolProperty(CData::kAccumulateEventsKey));
            const float event[] = {0, 5.0f, 0};
            data.AccumulateEvent(event, nullptr);
            EXPECT_EQ(data.GetEventIndex(), 0);
        } else {
            EXPECT_TRUE(data.GetBoolProperty(CData::kAccumulateEventsKey));
            EXPECT_EQ(data.GetEventMatrix().GetRows(), c.rows);
            EXPECT_EQ(data.GetEventMatrix().GetCols(), 4);
        }
    }
}

TEST(Data, LinkedPartnerCopiesOnEveryChange)
{
    CData source;
    CData copy;
    // Linked both ways, as two views of one histogram are.
    ASSERT_TRUE(copy.CIRegisterNotify(&source, CData::DATA_CHANGED));
    ASSERT_TRUE(source.CIRegisterNotify(&copy, CData::DATA_CHANGED));
    source.SetDimensions(3, 2, 1);
    source.GetRows()[2][1] = 9.0;
    source.SetStringProperty(CData::kFCSFileNameKey, QStringLiteral("a.fcs"), CPropertyManager::kSilent);
    const int sourceCounter = source.GetChangeCounter();
    source.NotifyDataChanged();

    ASSERT_TRUE(copy.HasData());
    EXPECT_EQ(copy.GetAllocatedX(), 3);
    EXPECT_EQ(copy.GetAllocatedY(), 2);
    EXPECT_EQ(copy.GetRows()[2][1], 9.0);
    EXPECT_EQ(copy.GetStringProperty(CData::kFCSFileNameKey), QStringLiteral("a.fcs"));
    // The copy's own announcement does not make the source copy back.
    EXPECT_EQ(source.GetChangeCounter(), sourceCounter + 1);
    EXPECT_EQ(source.GetRows()[2][1], 9.0);
}

TEST(Data, CopyFromTakesSizesValuesAndProperties)
{
    CData source(2, 2, 2);
    source.GetPlanes()[1][1][1] = 3.5;
    source.SetIntProperty(CData::kGateModeKey, 2, CPropertyManager::kSilent);
    CData target(7, 1, 1);
    target.CopyFrom(&source);
    EXPECT_EQ(target.GetAllocatedDimensions(), 3);
    EXPECT_EQ(target.GetDimensions(), 3);
    EXPECT_EQ(target.GetPlanes()[1][1][1], 3.5);
    EXPECT_EQ(target.GetIntProperty(CData::kGateModeKey), 2);
}

TEST(Data, ValuesTravelAsBigEndianDoublesWithoutCount)
{
    CData data;
    Fill1D(data, {1.0, -2.5, 3.0});
    const QByteArray bytes = data.ValuesToBytes();
    ASSERT_EQ(bytes.size(), 24);
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("3ff0000000000000"));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray::fromHex("c004000000000000"));

    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {"all values", bytes, {1.0, -2.5, 3.0, 0.0}},
        {"fewer bytes than values", bytes.left(16), {1.0, -2.5, 0.0, 0.0}},
        {"a torn last value", bytes.left(20), {1.0, -2.5, 0.0, 0.0}},
        {"more bytes than values", bytes + bytes, {1.0, -2.5, 3.0, 1.0}},
        {"nothing", QByteArray(), {0.0, 0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CData target(4, 1, 1);
        target.ValuesFromBytes(c.bytes, QDataStream::Qt_6_4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(target.GetValues()[i], c.expected[std::size_t(i)]) << i;
    }
}

TEST(Data, SavingAndLoadingTheValuesThroughDataBytes)
{
    for (bool serializeData : {true, false}) {
        SCOPED_TRACE(serializeData ? "values saved" : "values not saved");
        CData saved(3, 4, 1);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                saved.GetRows()[i][j] = i * 4 + j + 0.25;
        saved.SetBoolProperty(CData::kSerializeDataKey, serializeData, CPropertyManager::kSilent);
        saved.PrepareValuesForSaving();
        const QByteArray stored = saved.GetByteArrayProperty(CData::kDataBytesKey);
        EXPECT_EQ(stored.size(), serializeData ? 96 : 0);
        saved.FinishValuesSaved();
        EXPECT_TRUE(saved.GetByteArrayProperty(CData::kDataBytesKey).isEmpty());

        // What reading the archive leaves: the stored keys (announced as loaded), then the fix-up.
        CData loaded;
        for (qint32 key : {CData::kXDataResolutionKey, CData::kYDataResolutionKey, CData::kZDataResolutionKey,
                           CData::kNumDimensionsKey})
            loaded.SetIntProperty(key, saved.GetIntProperty(key), CPropertyManager::kNotifyLoaded);
        loaded.SetBoolProperty(CData::kSerializeDataKey, serializeData, CPropertyManager::kNotifyLoaded);
        loaded.SetByteArrayProperty(CData::kDataBytesKey, stored, CPropertyManager::kNotifyLoaded);
        loaded.RestoreValuesAfterLoading(1, QDataStream::Qt_4_2);

        ASSERT_TRUE(loaded.HasData());
        EXPECT_EQ(loaded.GetAllocatedX(), 3);
        EXPECT_EQ(loaded.GetAllocatedY(), 4);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(loaded.GetRows()[i][j], serializeData ? saved.GetRows()[i][j] : 0.0);
        EXPECT_TRUE(loaded.GetByteArrayProperty(CData::kDataBytesKey).isEmpty());
    }
}

// The counted record of old documents: a 64-bit count, that many doubles, then whatever follows
// (here a 32-bit marker).
QByteArray CountedRecord(quint64 count, const std::vector<double>& values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << count;
    for (double v : values)
        out << v;
    out << qint32(0x5A5A);
    return bytes;
}

TEST(Data, CountedRecordOfOldDocumentsIsBoundedByBlockAndBytes)
{
    struct Case
    {
        const char* what;
        QByteArray record;
        bool ok;
        std::vector<double> expected;  // the block of three after reading
    };
    const std::vector<Case> cases = {
        {"as many as the block", CountedRecord(3, {1, 2, 3}), true, {1, 2, 3}},
        {"fewer than the block", CountedRecord(2, {1, 2}), true, {1, 2, -1}},
        {"more than the block: the surplus is skipped", CountedRecord(5, {1, 2, 3, 4, 5}), true, {1, 2, 3}},
        {"a count beyond the bytes left", CountedRecord(4, {1, 2}), false, {-1, -1, -1}},
        {"a count of 2^60", CountedRecord(quint64(1) << 60, {1, 2}), false, {-1, -1, -1}},
        {"a count of 2^64 - 1", CountedRecord(~quint64(0), {1}), false, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CData data;
        Fill1D(data, {-1, -1, -1});
        QBuffer buffer;
        buffer.setData(c.record);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        QDataStream in(&buffer);
        EXPECT_EQ(data.ReadCountedValues(in), c.ok);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(data.GetValues()[i], c.expected[std::size_t(i)]) << i;
        if (c.ok) {
            // The stream stands right after the record.
            qint32 marker = 0;
            in >> marker;
            EXPECT_EQ(marker, 0x5A5A);
        } else {
            EXPECT_NE(in.status(), QDataStream::Ok);
        }
    }
}

TEST(Data, LoadedKeysRefreshTheMirrors)
{
    CData data;
    data.SetIntProperty(CData::kXParameterKey, 5, CPropertyManager::kNotifyLoaded);
    data.SetIntProperty(CData::kNumDimensionsKey, 2, CPropertyManager::kNotifyLoaded);
    data.SetIntProperty(CData::kYParameterKey, 6, CPropertyManager::kNotifyLoaded);
    data.SetIntProperty(CData::kXDataResolutionKey, 64, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(data.GetDimensions(), 2);
    EXPECT_EQ(data.GetXSize(), 64);
    EXPECT_FALSE(data.CheckParameters(6));
    EXPECT_TRUE(data.CheckParameters(7));
}

}  // namespace
