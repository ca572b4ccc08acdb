// What a read data set holds in memory: a large TEXT segment must cost well under a kilobyte per
// keyword (its name, value and flags; no editor rows, no per-keyword copies of what every keyword
// shares), and a parameter about a kilobyte and a half at most.  The editor rows a keyword or a parameter
// leaves out are made by every road that needs them.

#include "SmartSystem/CEditPropertyItem.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/FCSVersion.h"
#include "support/HeapBytes.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using zvtest::AllocatorCountsBytes;
using zvtest::BytesInUse;

TEST(FcsReadMemory, AHundredThousandKeywordsCostUnderAKilobyteEach)
{
    if (!AllocatorCountsBytes())
        GTEST_SKIP() << "the allocator does not report its bytes in use";
    constexpr int kKeywords = 100000;
    QByteArray text("/$PAR/1/$P1N/FSC/");
    for (int k = 0; k < kKeywords; ++k)
        text += "KEYWORD" + QByteArray::number(k) + "/value of keyword " + QByteArray::number(k) + "/";
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));

    const size_t before = BytesInUse();
    auto list = std::make_unique<CFCSKeywords>();
    ASSERT_TRUE(list->Read(&buffer, 0, text.size(), QString(), kFcsVersion31));
    const size_t after = BytesInUse();

    ASSERT_GE(list->GetKeywordCount(), kKeywords);
    const CKeyword* last = list->FindKeyword(QStringLiteral("KEYWORD%1").arg(kKeywords - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetValue(), QStringLiteral("value of keyword %1").arg(kKeywords - 1));
    const double perKeyword = double(after - before) / kKeywords;
    EXPECT_LT(perKeyword, 1024.0) << "bytes per keyword";
}

// The values the parameter reader gives every parameter of a list-mode data set.
void SetAsRead(CFCSParameter* parameter, int number)
{
    parameter->SetStringProperty(CFCSParameter::kShortNameKey, QStringLiteral("FL%1-A").arg(number), CPropertyManager::kSilent);
    parameter->SetStringProperty(CFCSParameter::kLongNameKey, QStringLiteral("CD%1").arg(number), CPropertyManager::kSilent);
    parameter->SetDoubleProperty(CFCSParameter::kResolutionKey, 262144.0, CPropertyManager::kSilent);
    parameter->SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, CPropertyManager::kSilent);
    parameter->SetDoubleProperty(CFCSParameter::kPMTVoltageKey, 300.0 + number % 400, CPropertyManager::kSilent);
    parameter->SetDoubleProperty(CFCSParameter::kAmpGainKey, 1.0, CPropertyManager::kSilent);
    parameter->SetDoubleProperty(CFCSParameter::kLogDecadesKey, 0.0, CPropertyManager::kSilent);
}

// A parameter holds about ten values (its names among them); its editor rows alone would cost five
// kilobytes more.
TEST(FcsReadMemory, TwentyThousandParametersCostUnderOneAndAHalfKilobytesEach)
{
    if (!AllocatorCountsBytes())
        GTEST_SKIP() << "the allocator does not report its bytes in use";
    constexpr int kParameters = 20000;
    std::vector<std::unique_ptr<CFCSParameter>> parameters;
    parameters.reserve(kParameters);
    const size_t before = BytesInUse();
    for (int p = 1; p <= kParameters; ++p) {
        parameters.push_back(std::make_unique<CFCSParameter>(QStringLiteral("Parameter %1").arg(p), QString()));
        SetAsRead(parameters.back().get(), p);
    }
    const size_t after = BytesInUse();
    EXPECT_EQ(parameters.back()->GetStringProperty(CFCSParameter::kShortNameKey), QStringLiteral("FL20000-A"));
    EXPECT_LT(double(after - before) / kParameters, 1536.0) << "bytes per parameter";
}

QList<qint32> Rows(const CPropertyManager& object)
{
    QList<qint32> keys;
    for (const CEditPropertyItem* item : object.GetPropertyItems())
        keys.append(item->propertyId);
    return keys;
}

// Every road that works on the editor rows finds them on a keyword and on a parameter that were
// never shown; the rows are the same whichever road made them.
TEST(FcsReadMemory, EveryRoadThatNeedsTheEditorRowsMakesThem)
{
    struct Kind
    {
        const char* name;
        std::function<std::unique_ptr<CDumbObject>()> make;
        QList<qint32> rows;
    };
    const Kind kinds[] = {
        {"keyword", [] { return std::make_unique<CKeyword>(QStringLiteral("NOTE"), QStringLiteral("made here"), QString(), '/'); },
         {CDumbObject::kNameKey, CKeyword::kKWValueKey, CKeyword::kIsNativeKey, CDumbObject::kDescriptionKey}},
        {"parameter", [] { return std::make_unique<CFCSParameter>(QStringLiteral("FL1"), QString()); },
         {CFCSParameter::kShortNameKey, CFCSParameter::kLongNameKey, CFCSParameter::kResolutionKey,
          CFCSParameter::kPMTVoltageKey, CFCSParameter::kAmpGainKey, CFCSParameter::kLogDecadesKey,
          CFCSParameter::kNumberOfBytesKey, CFCSParameter::kQuantOnKey, CFCSParameter::kQuantSlopeKey,
          CFCSParameter::kQuantInterceptKey, CFCSParameter::kQuantUnitKey}},
    };
    const struct
    {
        const char* name;
        std::function<void(CDumbObject* object, CDumbObject* shown)> run;
    } roads[] = {
        {"asked for", [](CDumbObject* object, CDumbObject*) { object->EnsureEditRows(); }},
        {"reset to defaults", [](CDumbObject* object, CDumbObject*) { object->ResetPropertiesToDefaults(); }},
        {"asked whether it can be exercised", [](CDumbObject* object, CDumbObject*) { object->CanRandomize(); }},
        {"copied to from a shown one",
         [](CDumbObject* object, CDumbObject* shown) { EXPECT_TRUE(shown->CopyMarkedPropertiesTo(object)); }},
    };
    for (const Kind& kind : kinds) {
        for (const auto& road : roads) {
            const std::unique_ptr<CDumbObject> object = kind.make();
            const std::unique_ptr<CDumbObject> shown = kind.make();
            EXPECT_TRUE(Rows(*object).isEmpty()) << kind.name;
            shown->EnsureEditRows();
            for (CEditPropertyItem* item : shown->GetPropertyItems())
                item->marked = true;
            road.run(object.get(), shown.get());
            EXPECT_EQ(Rows(*object), kind.rows) << kind.name << " " << road.name;
        }
    }
}

// A value copied from a shown parameter lands on one that was never shown, and a reset puts a
// read value back to its default.
TEST(FcsReadMemory, CopiedAndResetValuesReachAParameterThatWasNeverShown)
{
    CFCSParameter shown(QStringLiteral("FL1"), QString());
    shown.EnsureEditRows();
    shown.SetDoubleProperty(CFCSParameter::kResolutionKey, 1024.0, CPropertyManager::kSilent);
    shown.FindPropertyItem(CFCSParameter::kResolutionKey)->marked = true;
    CFCSParameter target(QStringLiteral("FL2"), QString());
    ASSERT_TRUE(shown.CopyMarkedPropertiesTo(&target));
    EXPECT_EQ(target.GetDoubleProperty(CFCSParameter::kResolutionKey), 1024.0);

    CFCSParameter read(QStringLiteral("FL3"), QString());
    SetAsRead(&read, 3);
    read.ResetPropertiesToDefaults();
    EXPECT_EQ(read.GetDoubleProperty(CFCSParameter::kResolutionKey), 64.0);
    EXPECT_EQ(read.GetStringProperty(CFCSParameter::kShortNameKey), QStringLiteral("Param"));
}

}  // namespace
