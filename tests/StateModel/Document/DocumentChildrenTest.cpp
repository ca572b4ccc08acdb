// The document's children of other parts of the program, as far as the document relies on them:
// they are made by class name, carry their file settings, keys and class versions, and are saved
// and read with the document.

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Export/ZV_NormalizeData.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/Reports/ZV_Report.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

template <class T>
std::unique_ptr<T> MadeByName(const char* className)
{
    std::unique_ptr<CIdentificationSystem> made(
        CIdentificationSystem::CreateObject(CIdentificationSystem::ClassNameToId(QString::fromLatin1(className))));
    auto* typed = dynamic_cast<T*>(made.get());
    if (typed)
        made.release();
    return std::unique_ptr<T>(typed);
}

}  // namespace

TEST(DocumentChildren, ReportIsABinaryZvrFile)
{
    auto report = MadeByName<CZV_Report>("CZV_Report");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetClassVersion(), 1);
    EXPECT_EQ(report->GetStringProperty(CSmartObject::kBinaryExtensionKey), QStringLiteral("zvr"));
    EXPECT_TRUE(report->GetStringProperty(CSmartObject::kFileDescriptionKey).endsWith(QStringLiteral(" Report")));
    EXPECT_EQ(report->GetIntProperty(CSmartObject::kFileFormatKey), 0);
    EXPECT_TRUE(report->GetPropertyItems().isEmpty());
    EXPECT_EQ(CActionManager::GlobalActionClass(QStringLiteral("SaveReportPDF")), QStringLiteral("CZV_Report"));
}

TEST(DocumentChildren, TreeManagerHasNoKeysOfItsOwn)
{
    auto tree = MadeByName<CZV_TreeManager>("CZV_TreeManager");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetClassVersion(), 0);
    EXPECT_EQ(tree->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_TRUE(tree->GetPropertyItems().isEmpty());
}

TEST(DocumentChildren, NormalizationSheetAndKeys)
{
    auto normalize = MadeByName<CZV_NormalizeData>("CZV_NormalizeData");
    ASSERT_NE(normalize, nullptr);
    EXPECT_EQ(normalize->GetClassVersion(), 2);
    using N = CZV_NormalizeData;
    QList<qint32> rows;
    QStringList headings;
    for (const CEditPropertyItem* item : normalize->GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow)
            headings << item->headerText;
        else
            rows << item->propertyId;
    }
    EXPECT_EQ(rows, (QList<qint32>{N::kOnKey, N::kReferenceCellTypeKey, N::kReferenceCellTypeNameKey,
                                   N::kReferenceModesKey, N::kMonitorCellTypeKey, N::kMonitorCellTypeNameKey,
                                   N::kInitializeMeasurementsKey, N::kSelectMeasurementsKey, N::kUpdateTargetsKey,
                                   N::kTargetFileKey, N::kInitializeDataKey, N::kNormalizeDataKey, N::kInspectDataKey}));
    EXPECT_EQ(headings, (QStringList{QStringLiteral(" Reference "), QStringLiteral(" Monitor "),
                                     QStringLiteral(" Choose the markers to normalize "), QStringLiteral(" Lock Targets ")}));
    for (const qint32 key : {N::kReferenceCellTypeNameKey, N::kMonitorCellTypeNameKey, N::kTargetFileKey})
        EXPECT_EQ(normalize->FindPropertyItem(key)->lockState, CEditPropertyItem::Locked);
    EXPECT_FALSE(CPropertyManager::FindPropertyDescriptor(N::kTargetFileKey)->notifyChanges);
    EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(N::kOnKey)->notifyChanges);
    auto* button = dynamic_cast<CPropertyActionEditor*>(CPropertyManager::FindPropertyDescriptor(N::kNormalizeDataKey)->GetEditor());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonText, QStringLiteral("Process..."));
    EXPECT_EQ(CActionManager::GlobalActionClass(QStringLiteral("NormalizeData")), QStringLiteral("CZV_NormalizeData"));

    normalize->SetBoolProperty(N::kOnKey, true, CPropertyManager::kSilent);
    normalize->SetStringProperty(N::kTargetFileKey, QStringLiteral("ref.fcs"), CPropertyManager::kSilent);
    CZV_NormalizeData read;
    ASSERT_EQ(archivetest::LoadBytes(&read, archivetest::SaveBytes(normalize.get())), 0);
    EXPECT_TRUE(read.GetBoolProperty(N::kOnKey));
    EXPECT_EQ(read.GetStringProperty(N::kTargetFileKey), QStringLiteral("ref.fcs"));
}
