// A save whose written CRC does not verify on read-back: error 38 is shown like every other code,
// and the user's file is left as it was.
#include "ErrorHandling/CAllErrors.h"
#include "SmartSystem/CBrilliantObject.h"
#include "Utilities/CScriptedPromptService.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"
#include "support/FailingWrites.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// List-mode DATA that writes its events faithfully but hands on a check value that differs from
// theirs, as bytes changed between the CRC and the disk would: only the read-back can see it.
class CMiscountedListData : public CFCSListData
{
public:
    using CFCSListData::CFCSListData;
    void WriteData(quint16* crc) override
    {
        quint16 own = crc ? *crc : 0;
        CFCSListData::WriteData(&own);
        if (crc)
            *crc = quint16(own ^ 0x0100);
    }
};

// The first data set of the manager, made in memory with two float parameters and the events
// written into the given DATA object, as an exporter fills it.
void FillWith(CFCSFileManager* manager, bool miscounted)
{
    manager->CloseFile();
    CFCSDataSet* dataSet = manager->GetAllDataSets()->GetDataSet(0);
    ASSERT_NE(dataSet, nullptr);
    dataSet->CreateChildren();
    dataSet->GetConfig()->SetStringProperty(CFCSConfig::kFCSVersionKey, QStringLiteral("FCS3.1"),
                                            CPropertyManager::kSilent);
    CAllFCSParameters* parameters = dataSet->GetParameters();
    parameters->SetIntProperty(CAllFCSParameters::kDataModeKey, CAllFCSParameters::kModeList,
                               CPropertyManager::kNotifyAlways);
    parameters->SetIntProperty(CAllFCSParameters::kDataTypeKey, CAllFCSParameters::kTypeFloat,
                               CPropertyManager::kNotifyAlways);
    for (int p = 0; p < 2; ++p) {
        auto* parameter = dynamic_cast<CFCSParameter*>(parameters->CreateChild());
        parameter->SetStringProperty(CFCSParameter::kShortNameKey, QStringLiteral("P%1").arg(p + 1),
                                     CPropertyManager::kSilent);
        parameter->SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, CPropertyManager::kSilent);
        parameter->SetDoubleProperty(CFCSParameter::kResolutionKey, 1024, CPropertyManager::kSilent);
        parameters->AddChild(parameter);
    }
    if (miscounted) {
        auto* data = new CMiscountedListData(nullptr, 0, 0, parameters, 1000);
        data->SetStringProperty(CFCSListData::kNameKey, QStringLiteral("FCSData"), CPropertyManager::kSilent);
        ASSERT_NE(dataSet->AddChild(data), nullptr);
    }
    auto* data = dynamic_cast<CFCSListData*>(dataSet->GetData());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(dynamic_cast<CMiscountedListData*>(data) != nullptr, miscounted);
    CFloatBuffer block(3, 2);
    ASSERT_TRUE(data->BeginFloatWrite(&block));
    for (int e = 0; e < 3; ++e)
        for (int p = 0; p < 2; ++p)
            block.GetRow(e)[p] = float(10 * e + p);
    block.SetUsedEvents(3);
    data->WriteFloatBlock(&block, nullptr);
    dataSet->GetTextKeywords()->SetKeyword("$TOT", "3", true, true);
}

class FcsSaveCrcError : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::make_unique<CBrilliantObject>(QStringLiteral("AppRoot"), QStringLiteral("Application root"));
        root->CreateChildren();
        manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
        ASSERT_NE(root->AddChild(manager), nullptr);
        manager->CreateChildren();
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowMessageBox,
                                                CPropertyManager::kSilent);
    }

    CScriptedPromptGuard prompts;
    QTemporaryDir dir;
    std::unique_ptr<CBrilliantObject> root;
    CFCSFileManager* manager = nullptr;
};

TEST_F(FcsSaveCrcError, AWrittenCrcThatDoesNotVerifyIsShownAs38AndKeepsTheFile)
{
    const QString target = dir.filePath("user.fcs");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's old file");
    }

    // The same data set with faithful DATA saves: the failure below is the CRC's alone.
    FillWith(manager, false);
    const QString good = dir.filePath("good.fcs");
    ASSERT_EQ(manager->SaveFile(good), 0) << manager->GetAllErrors()->GetLastError();
    ASSERT_TRUE(prompts->Prompts().isEmpty());

    FillWith(manager, true);
    EXPECT_EQ(manager->SaveFile(target), 38);
    EXPECT_EQ(manager->GetAllErrors()->GetLastError(), 38);
    ASSERT_EQ(prompts->Prompts().size(), 1) << "shown once";
    const auto& shown = prompts->Prompts().front();
    EXPECT_TRUE(shown.text.contains("An error occurred when writing the file.")) << shown.Describe().toStdString();
    EXPECT_EQ(shown.title, "File Manager Error For user.fcs") << "the target as context";
    EXPECT_EQ(zvtest::FileBytes(target), QByteArray("the user's old file"));
    EXPECT_EQ(zvtest::FolderEntries(dir.path()), (QStringList{"good.fcs", "user.fcs"})) << "a staging file was left";
}

}  // namespace
