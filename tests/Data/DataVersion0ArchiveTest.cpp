// Data matrices of class version 0 read from a binary archive: after the properties, a counted
// record of the values and then the records of the X, Y and Z transforms.

#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include "SmartSystem/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDataStream>

#include <vector>

namespace {

using K = CSmartTransform;
constexpr quint32 kSilent = CPropertyManager::kSilent;

// Writes itself the way version 0 did: class version 0, no DataBytes, no children block, and the
// counted record (a count that need not match the values that follow) and the transforms'
// records after the properties.
class COldStyleData : public CData
{
public:
    COldStyleData(quint64 count, std::vector<double> values) : m_count(count), m_values(std::move(values))
    {
        SetDimensions(3, 1, 1);
        SetBoolProperty(kSerializeChildrenKey, false, kSilent);
    }
    quint16 GetClassVersion() const override { return 0; }
    void PrepareSerialize(CArchive& archive) override { CSmartObject::PrepareSerialize(archive); }
    void SerializeExtraData(CArchive& archive) override
    {
        CData::SerializeExtraData(archive);
        if (!archive.IsStoring())
            return;
        QDataStream& out = *archive.GetDataStream();
        out << m_count;
        for (double v : m_values)
            out << v;
        for (int axis = 0; axis < 3; ++axis)
            GetAxisTransform(axis)->Serialize(archive);
    }

private:
    quint64 m_count;
    std::vector<double> m_values;
};

TEST(DataVersion0Archive, CountedRecordAndTransformRecordsAreRead)
{
    struct Case
    {
        const char* what;
        quint64 count;
        std::vector<double> stored;
        int error;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {"as many values as the block", 3, {1.5, 2.5, 3.5}, 0, {1.5, 2.5, 3.5}},
        {"fewer values than the block", 2, {1.5, 2.5}, 0, {1.5, 2.5, 0}},
        {"more values than the block: the surplus is skipped", 5, {1, 2, 3, 4, 5}, 0, {1, 2, 3}},
        {"a count beyond the bytes left", quint64(1) << 40, {1, 2, 3}, CSerializeError::kBadFileFormat, {0, 0, 0}},
        {"a count of 2^64 - 1", ~quint64(0), {1}, CSerializeError::kBadFileFormat, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COldStyleData old(c.count, c.stored);
        old.GetAxisTransform(0)->SetIntProperty(K::kTransformTypeKey, CTransformation::Log, kSilent);
        old.GetAxisTransform(1)->SetDoubleProperty(K::kMaxLinearRangeKey, 262144.0, kSilent);
        // A LogPlus transform of the old versions, which reads as VLog without alpha.
        old.GetAxisTransform(2)->SetIntProperty(K::kTransformTypeKey, 5, kSilent);
        old.GetAxisTransform(2)->SetDoubleProperty(K::kLogPlusBetaKey, 7.0, kSilent);
        const QByteArray bytes = archivetest::SaveBytes(&old);
        ASSERT_FALSE(bytes.isEmpty());

        CData loaded;
        EXPECT_EQ(archivetest::LoadBytes(&loaded, bytes), c.error);
        // The block is sized by the stored resolutions, never by the stored count.
        ASSERT_TRUE(loaded.HasData());
        ASSERT_EQ(loaded.GetElementCount(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(loaded.GetValues()[i], c.expected[std::size_t(i)]) << i;
        if (c.error != 0)
            continue;
        EXPECT_EQ(loaded.GetAxisTransform(0)->GetIntProperty(K::kTransformTypeKey), CTransformation::Log);
        EXPECT_DOUBLE_EQ(loaded.GetAxisTransform(1)->GetDoubleProperty(K::kMaxLinearRangeKey), 262144.0);
        const CSmartTransform* z = loaded.GetAxisTransform(2);
        EXPECT_EQ(z->GetIntProperty(K::kTransformTypeKey), CTransformation::VLog);
        EXPECT_DOUBLE_EQ(z->GetDoubleProperty(K::kVLogAlphaKey), 0.0);
        EXPECT_DOUBLE_EQ(z->GetDoubleProperty(K::kVLogBetaKey), 7.0);
        EXPECT_FALSE(z->IsAutoBPending());
    }
}

}  // namespace
