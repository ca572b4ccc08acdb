// The data containers saved and read back through the object archive.

#include "Data/CData.h"
#include "Data/CRandomArray.h"
#include "Data/CSmartData.h"
#include "Analysis/CRegionDefinition.h"

#include "SmartSystem/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

namespace {

using archivetest::LoadBytes;
using archivetest::LoadFile;
using archivetest::SaveBytes;
using archivetest::SaveFile;

TEST(DataArchive, ValuesTravelInBothFormsAndDataBytesIsEmptyAfterwards)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (bool serializeData : {true, false}) {
        for (int format : {int(CArchive::kBinary), int(CArchive::kXml)}) {
            SCOPED_TRACE(QStringLiteral("format %1, values %2").arg(format).arg(serializeData).toStdString());
            CData saved(QStringLiteral("Histogram"), QString());
            saved.SetDimensions(6, 5, 1);
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 5; ++j)
                    saved.GetRows()[i][j] = i * 10 + j + 0.125;
            saved.SetBoolProperty(CData::kSerializeDataKey, serializeData, CPropertyManager::kSilent);
            const QString path = folder.filePath(QStringLiteral("data%1%2").arg(format).arg(serializeData));
            ASSERT_EQ(SaveFile(&saved, path, format), 0);
            EXPECT_TRUE(saved.GetByteArrayProperty(CData::kDataBytesKey).isEmpty());

            CData loaded;
            ASSERT_EQ(LoadFile(&loaded, path, format), 0);
            ASSERT_TRUE(loaded.HasData());
            EXPECT_EQ(loaded.GetAllocatedDimensions(), 2);
            EXPECT_EQ(loaded.GetAllocatedX(), 6);
            EXPECT_EQ(loaded.GetAllocatedY(), 5);
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 5; ++j)
                    EXPECT_EQ(loaded.GetRows()[i][j], serializeData ? saved.GetRows()[i][j] : 0.0) << i << ", " << j;
            EXPECT_TRUE(loaded.GetByteArrayProperty(CData::kDataBytesKey).isEmpty());
            EXPECT_EQ(loaded.GetChildCount(), 6);
        }
    }
}

TEST(DataArchive, SmartDataKeepsItsTwoDataObjects)
{
    CSmartData saved;
    saved.MatchDimensions(4, 4, 1);
    saved.GetRawRows()[1][2] = 6.0;
    saved.Smooth();
    const QByteArray bytes = SaveBytes(&saved);
    ASSERT_FALSE(bytes.isEmpty());

    CSmartData loaded;
    CData* raw = loaded.GetRawData();
    ASSERT_EQ(LoadBytes(&loaded, bytes), 0);
    EXPECT_EQ(loaded.GetRawData(), raw);
    EXPECT_EQ(loaded.GetChildCount(), 2);
    ASSERT_TRUE(loaded.GetRawData()->HasData());
    EXPECT_EQ(loaded.GetRawRows()[1][2], 6.0);
    EXPECT_EQ(loaded.GetSmoothData()->GetRows()[1][2], saved.GetSmoothData()->GetRows()[1][2]);
}

TEST(DataArchive, RandomArraySurvivesSaveAndLoad)
{
    for (qint32 type : {CRandomArray::kUniform, CRandomArray::kNormal}) {
        SCOPED_TRACE(type);
        CRandomArray saved(QStringLiteral("Random Numbers"), type, 1000, -4321);
        const QByteArray bytes = SaveBytes(&saved);
        CRandomArray loaded;
        ASSERT_EQ(LoadBytes(&loaded, bytes), 0);
        EXPECT_EQ(loaded.values(), saved.values());
    }
}

TEST(DataArchive, RegionGeometryTravelsInTheBinaryForm)
{
    CRegionDefinition saved;
    CMatrix<double> vertices(3, 2);
    vertices[0][0] = 1;
    vertices[1][1] = 2.5;
    vertices[2][0] = -3;
    saved.SetVertices(vertices);
    saved.SetParameters({2, 6});
    saved.SetFirstInteger(4);
    saved.SetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey, 262144.0, CPropertyManager::kSilent);
    const QByteArray bytes = SaveBytes(&saved);

    CRegionDefinition loaded;
    ASSERT_EQ(LoadBytes(&loaded, bytes), 0);
    EXPECT_EQ(loaded.GetParameters(), QList<int>({2, 6}));
    EXPECT_EQ(loaded.GetFirstInteger(), 4);
    ASSERT_EQ(loaded.GetVertices().GetRows(), 3);
    EXPECT_EQ(loaded.GetVertices()[1][1], 2.5);
    EXPECT_EQ(loaded.GetVertices()[2][0], -3.0);
    EXPECT_EQ(loaded.GetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey), 262144.0);

    // A record cut short is a numbered error, not a crash.
    CRegionDefinition damaged;
    EXPECT_NE(LoadBytes(&damaged, bytes.left(bytes.size() - 6)), 0);
}

}  // namespace
