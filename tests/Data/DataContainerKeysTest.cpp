// The class names, bases and key vocabularies of the data containers are persisted in every
// archive that holds such an object, so they are checked here against the fixed tables.

#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CPropertyManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Key
{
    const char* name;
    qint32 typeCode;
    QVariant defaultValue;
};

struct ClassKeys
{
    const char* className;
    const char* baseName;
    std::vector<Key> keys;
};

const std::vector<ClassKeys>& Vocabulary()
{
    static const std::vector<ClassKeys> vocabulary = {
        {"CRegionDefinition", "CDumbObject", {{"ParameterDynamicRange", 5, 0.0}}},
        {"CData",
         "CSmartObject",
         {
             {"NumDimensions", 1, 1},
             {"CompleteFCSFileName", 0, QString()},
             {"FCSFileName", 0, QString()},
             {"DataUsed", 2, true},
             {"XParameter", 1, 0},
             {"YParameter", 1, -1},
             {"ZParameter", 1, -1},
             {"XOverrideLinearRange", 2, false},
             {"YOverrideLinearRange", 2, false},
             {"ZOverrideLinearRange", 2, false},
             {"XDataResolution", 1, 1},
             {"YDataResolution", 1, 1},
             {"ZDataResolution", 1, 1},
             {"UpdateFlag", 2, false},
             {"GateMode", 1, 0},
             {"RegionGateIndex", 1, 0},
             {"ClusterEventOn", 2, false},
             {"GateColor", 10, 0xFF000000u},
             {"AccumulateEvents", 2, false},
             {"NumberToAccumulate", 1, -1},
             {"DataBytes", 19, QByteArray()},
             {"SerializeData", 2, true},
         }},
        {"CSmartData",
         "CSmartObject",
         {
             {"ProjectionType", 1, 0},
             {"SumValue", 5, 0.0},
             {"LowScale", 1, 0},
             {"HighScale", 1, 0},
             {"SumValueOffEdge", 5, 0.0},
             {"HighScaleOffEdge", 1, 0},
             {"XMedian", 5, 0.0},
             {"YMedian", 5, 0.0},
             {"ZMedian", 5, 0.0},
             {"SmoothSumValue", 5, 0.0},
             {"SmoothLowScale", 1, 0},
             {"SmoothHighScale", 1, 0},
             {"SmoothSumValueOffEdge", 5, 0.0},
             {"SmoothHighScaleOffEdge", 1, 0},
             {"SmoothSpan", 1, 0},
             {"SmoothM", 1, 1},
         }},
        {"CHotSpotGroup", "CIdentificationSystem", {}},
        {"CRandomArray", "CDumbObject", {{"DistributionType", 1, 0}, {"Seed", 1, -4321}, {"NumElements", 1, 0}}},
    };
    return vocabulary;
}

TEST(DataContainerKeys, ClassesAreRegisteredWithTheirBases)
{
    for (const ClassKeys& entry : Vocabulary()) {
        SCOPED_TRACE(entry.className);
        const qint32 id = zv::ClassIdOf(entry.className);
        const CClassEntry* registered = CIdentificationSystem::FindClassEntry(id);
        ASSERT_NE(registered, nullptr);
        EXPECT_EQ(registered->className, QString::fromLatin1(entry.className));
        EXPECT_EQ(registered->baseClassId, zv::ClassIdOf(entry.baseName));
        ASSERT_NE(registered->factory, nullptr);
        std::unique_ptr<CIdentificationSystem> made(registered->factory());
        EXPECT_TRUE(CIdentificationSystem::IsKindOf(made.get(), zv::ClassIdOf(entry.baseName)));
    }
}

TEST(DataContainerKeys, KeysCarryTheirTypeCodesAndDefaults)
{
    for (const ClassKeys& entry : Vocabulary()) {
        for (const Key& key : entry.keys) {
            SCOPED_TRACE(std::string(entry.className) + "::" + key.name);
            const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(zv::KeyIdOf(key.name));
            ASSERT_NE(descriptor, nullptr);
            EXPECT_EQ(descriptor->keyName, QString::fromLatin1(key.name));
            EXPECT_EQ(descriptor->typeCode, key.typeCode);
            EXPECT_EQ(descriptor->defaultValue, key.defaultValue)
                << descriptor->defaultValue.toString().toStdString();
        }
    }
}

}  // namespace
