// FCS files of very many keywords or parameters, written here: a TEXT of a million keywords reads
// into the data set with every keyword and the events; a file of thousands of fully described
// parameters reads and goes through the engine's set-up and processing, each parameter a column
// and a measurement of the local database; a $PAR beyond the most parameters a data set may have
// is refused with its numbered error even when the TEXT holds keywords enough.

#include "StateModel/Document/DocumentTestTree.h"

#include "ListModeEngine/ParameterNames.h"
#include "ErrorHandling/CErrorCodes.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "SmartSystem/CActionManager.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

// Event e's value of parameter p.
float EventValue(qint64 e, qint32 p) { return float((e * 7 + qint64(p) * 13) % 1000); }

// A float list-mode file (FCS 3.1) of the parameters and events given, every parameter described
// ($PnN "P<n>"), then the filler keywords "KW<7 digits>" / "value<n>".  $PAR says par when given.
FcsDataSetPlan LargePlan(qint32 parameters, qint32 events, qint32 fillers, qint32 par = 0)
{
    FcsDataSetPlan plan;
    plan.version = "FCS3.1";
    plan.keywords = FcsFixture::ListModeKeywords(parameters, events, "F", QList<int>(parameters, 32), "1,2,3,4", 262144);
    if (par > 0)
        for (auto& keyword : plan.keywords)
            if (keyword.first == "$PAR")
                keyword.second = QByteArray::number(par);
    plan.keywords.reserve(plan.keywords.size() + fillers);
    for (qint32 i = 0; i < fillers; ++i)
        plan.keywords.append({"KW" + QByteArray::number(i).rightJustified(7, '0'), "value" + QByteArray::number(i)});
    QByteArray data(qsizetype(parameters) * events * 4, Qt::Uninitialized);
    char* out = data.data();
    for (qint32 e = 0; e < events; ++e)
        for (qint32 p = 0; p < parameters; ++p, out += 4) {
            const float value = EventValue(e, p);
            std::memcpy(out, &value, 4);  // little endian, as $BYTEORD 1,2,3,4 says on this machine
        }
    plan.data = data;
    plan.crc = FcsDataSetPlan::Crc::None;
    return plan;
}

// The plan written in a temporary folder and its data set read.
struct LargeFile
{
    explicit LargeFile(const FcsDataSetPlan& plan)
    {
        const QString path = folder.filePath(QStringLiteral("large.fcs"));
        written = FcsFixture::WriteFile(path, {plan});
        file.setFileName(path);
        if (!written || !file.open(QIODevice::ReadOnly))
            return;
        code = zvtest::ThrownCode([&] { read = dataSet->Read(&file, &dictionary, 0); });
    }

    QTemporaryDir folder;
    QFile file;
    bool written = false;
    bool read = false;
    std::optional<int> code;
    CCytometerDictionary dictionary;
    std::unique_ptr<CFCSDataSet> dataSet = std::make_unique<CFCSDataSet>(0);
};

// The first float block of the data set; null when it cannot be read.
CFloatBuffer* FirstFloats(CFCSDataSet* dataSet)
{
    auto* data = dynamic_cast<CFCSListData*>(dataSet->GetData());
    if (!data || !data->ResetFloatRead(CFCSData::kFileDevice))
        return nullptr;
    data->ReadNextFloatBuffer();
    return data->EnsureFloatBuffer();
}

TEST(FcsLargeDataSet, AMillionKeywordsReadWithTheirValuesAndTheEvents)
{
    constexpr qint32 kFillers = 1000000;
    LargeFile large(LargePlan(2, 1000, kFillers));
    ASSERT_TRUE(large.written);
    ASSERT_FALSE(large.code.has_value()) << *large.code;
    ASSERT_TRUE(large.read);
    const CFCSKeywords* text = large.dataSet->GetTextKeywords();
    // The fillers, the usual keywords of two parameters, the seven offsets, and the reader's own
    // (FCS_READ_STATUS, FCS_READ_WARNING, FCS_VERSION, DATA_SET_ID and what it notes).
    EXPECT_GE(text->GetKeywordCount(), kFillers + 5 + 4 * 2 + 7 + 4);
    EXPECT_LE(text->GetKeywordCount(), kFillers + 5 + 4 * 2 + 7 + 8);
    EXPECT_EQ(text->GetKeywordValue(QStringLiteral("KW0765432")), QStringLiteral("value765432"));
    EXPECT_EQ(text->GetKeywordValue(QStringLiteral("KW0999999")), QStringLiteral("value999999"));
    EXPECT_EQ(text->GetKeywordValue(QStringLiteral("$P2N")), QStringLiteral("P2"));
    EXPECT_FALSE(text->HasKeywordObjects());
    ASSERT_EQ(large.dataSet->GetParameters()->GetParameterCount(), 2);
    CFloatBuffer* floats = FirstFloats(large.dataSet.get());
    ASSERT_NE(floats, nullptr);
    ASSERT_GT(floats->GetUsedEvents(), 777);
    EXPECT_EQ(floats->GetRow(777)[1], EventValue(777, 1));
}

TEST(FcsLargeDataSet, ThousandsOfParametersGoThroughTheEngineOneMeasurementEach)
{
    // Large enough that a set-up quadratic in the parameters shows; the most parameters a data set
    // may have is kMaxParameters.
    constexpr qint32 kParameters = 5000;
    LargeFile large(LargePlan(kParameters, 2, 0));
    ASSERT_TRUE(large.written);
    ASSERT_FALSE(large.code.has_value()) << *large.code;
    ASSERT_TRUE(large.read);
    ASSERT_EQ(large.dataSet->GetParameters()->GetParameterCount(), kParameters);
    CFloatBuffer* floats = FirstFloats(large.dataSet.get());
    ASSERT_NE(floats, nullptr);
    ASSERT_EQ(floats->GetUsedEvents(), 2);
    EXPECT_EQ(floats->GetRow(1)[4321], EventValue(1, 4321));

    doctest::DocumentTree tree;
    tree.engine->SetHoldReprocessing(false);
    tree.engine->SetDataSetObject(large.dataSet.get());
    CDataTransfer processed;
    CActionManager::FindAction(QStringLiteral("CListModeEngine"), QStringLiteral("ProcessFile"))->handler(tree.engine,
                                                                                                          &processed);
    EXPECT_EQ(processed.m_errorCode, 0) << processed.m_errorMessage.toStdString();
    ASSERT_EQ(tree.engine->GetLinearParamGroup()->GetColumnCount(), kParameters);
    EXPECT_EQ(tree.database->GetChildCount(), kParameters);
    EXPECT_EQ(tree.database->GetLookupSize(), kParameters);
    for (const qint32 p : {0, 2500, kParameters - 1}) {
        const QString name = QStringLiteral("P%1").arg(p + 1);
        const CCommonParameter* entry = tree.database->FindParameter(MakeShortLongParameterName(name, QString(), QString()));
        ASSERT_NE(entry, nullptr) << p;
        EXPECT_EQ(entry->GetIndexInParent(), p);
    }
    ASSERT_NE(tree.engine->GetStore(), nullptr);
    EXPECT_EQ(tree.engine->GetStore()->GetUsedRows(), 2);
    tree.engine->SetDataSetObject(nullptr);
}

TEST(FcsLargeDataSet, AParameterCountBeyondTheMostIsRefused)
{
    // Two described parameters, $PAR one beyond the most, and keywords enough for it.
    LargeFile large(LargePlan(2, 10, CAllFCSParameters::kMaxParameters + 10, CAllFCSParameters::kMaxParameters + 1));
    ASSERT_TRUE(large.written);
    ASSERT_TRUE(large.code.has_value());
    EXPECT_EQ(*large.code, CErrorCodes::IllegalNumberOfParameters);
    EXPECT_EQ(large.dataSet->GetParameters()->GetParameterCount(), 0);

    // The most is read.
    LargeFile most(LargePlan(CAllFCSParameters::kMaxParameters, 1, 0));
    ASSERT_TRUE(most.written);
    ASSERT_FALSE(most.code.has_value()) << *most.code;
    EXPECT_EQ(most.dataSet->GetParameters()->GetParameterCount(), CAllFCSParameters::kMaxParameters);
}

}  // namespace
