// The cell-type page objects on a live page: the stage table, the cell-type frame, the model
// information table, the two legends and their row lists, the design box and the peak marker,
// and the registrations of the small classes.

#include "CellTypePageFixture.h"

#include "Graphics/CanvasOutputFixture.h"

#include "Information/CInformationTable.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CEditPropertiesDialog.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CanvasObjects/ZV_DragAllZones.h"
#include "StateModel/CanvasObjects/ZV_DragCTLegend.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CanvasObjects/ZV_DragInformationTable.h"
#include "StateModel/CanvasObjects/ZV_DragLegend.h"
#include "StateModel/CanvasObjects/ZV_DragModelDesign.h"
#include "StateModel/CanvasObjects/ZV_DragPeak.h"
#include "StateModel/CanvasObjects/ZV_LegendItem.h"
#include "StateModel/CellTypes/ZV_AllCTLegendItems.h"
#include "StateModel/CanvasObjects/ZV_AllCTParameterGraphs.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllHistData.h"
#include "StateModel/CellTypes/ZV_AllHistogramAnalyses.h"
#include "StateModel/CellTypes/ZV_AllLegendItems.h"
#include "StateModel/CellTypes/ZV_CTLegendItem.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CUtils.h"
#include "support/CTestLogSink.h"
#include "support/PreferencesFixture.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using pagetest::PageFixture;

QStringList ShownKeys(const CSmartObject* list)
{
    QStringList keys;
    for (const CShowPropertyItem* item : list->GetShownProperties())
        keys << CPropertyManager::FindPropertyDescriptor(item->propertyId)->keyName;
    return keys;
}

QStringList PropertyItemKeys(const CPropertyManager& object)
{
    QStringList keys;
    for (const CEditPropertyItem* item : object.GetPropertyItems()) {
        if (const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(item->propertyId))
            keys << descriptor->keyName;
    }
    return keys;
}

// The texts of the visible entries of a context menu, separators as "-".
QStringList VisibleEntryTexts(const CDragWidget& object)
{
    QStringList texts;
    for (const QAction* action : object.GetContextMenuActions()) {
        if (action->isVisible())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

template <class T>
int CountChildrenOf(const CSmartObject& parent)
{
    int n = 0;
    for (CDumbObject* child : parent.GetChildren())
        n += dynamic_cast<T*>(child) != nullptr;
    return n;
}

void Notify(PageFixture& f, qint32 code)
{
    f.model.document->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, code, nullptr);
}

}  // namespace

// --- Registrations and small classes --------------------------------------------------------------

TEST(CellTypePageClasses, RegisteredWithTheirBasesAndKeys)
{
    const std::pair<const char*, const char*> classes[] = {
        {"CZV_LegendItem", "CDumbObject"},          {"CZV_DragPeak", "CDragRectangle"},
        {"CZV_DragAllZones", "CDragContainer"},     {"CZV_DragCellType", "CDragContainer"},
        {"CZV_DragLegend", "CDragContainer"},       {"CZV_DragCTLegend", "CDragContainer"},
        {"CZV_DragModelDesign", "CDragRectangle"},  {"CZV_DragInformationTable", "CDragInformationTable"},
        {"CZV_AllCTParameterGraphs", "CSmartObject"}, {"CZV_AllHistData", "CSmartObject"},
        {"CZV_AllHistogramAnalyses", "CSmartObject"}, {"CZV_AllLegendItems", "CSmartObject"},
        {"CZV_AllCTLegendItems", "CSmartObject"},   {"CZV_CTLegendItem", "CDumbObject"},
    };
    for (const auto& [name, base] : classes) {
        const CClassEntry* entry = CIdentificationSystem::FindClassEntry(zv::ClassIdOf(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->baseClassId, zv::ClassIdOf(base)) << name;
    }
    struct Key
    {
        const char* name;
        qint32 type;
        QVariant value;
        const char* caption;
        const char* prompt;
    };
    const Key keys[] = {
        {"LegendName", PropertyType::Text, QString(), "Name", "Name of the parameter."},
        {"LegendAbbreviation", PropertyType::Text, QString(), "Abbreviation", "Abbreviation of the parameter."},
        {"LegendLookupName", PropertyType::Text, QString(), "Lookup Name", "Lookup name of the parameter."},
        {"LegendShortName", PropertyType::Text, QString(), "Metal/Fluor",
         "The short name usually contains the metal or fluor."},
        {"LegendLongName", PropertyType::Text, QString(), "Marker", "The long name usually contains the marker."},
        {"PeakDirection", PropertyType::Choice, 0, "Peak Direction", "Direction of the peak symbol."},
    };
    // The captions are given at the first construction of each class.
    CZV_LegendItem item;
    CZV_DragPeak peak;
    for (const Key& k : keys) {
        const CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(zv::KeyIdOf(k.name));
        ASSERT_NE(d, nullptr) << k.name;
        EXPECT_EQ(d->typeCode, k.type) << k.name;
        EXPECT_EQ(d->defaultValue, k.value) << k.name;
        EXPECT_EQ(d->alias, QString::fromLatin1(k.caption)) << k.name;
        EXPECT_EQ(d->prompt, QString::fromLatin1(k.prompt)) << k.name;
    }
}

// The registrations of the other model canvas classes, row by row: every class and key of the
// table that is registered must be registered as the table says (classes and keys that other parts
// of the program register land with them).
TEST(CellTypePageClasses, OtherModelCanvasRegistrationsMatchTheirTable)
{
    const std::pair<const char*, const char*> classes[] = {
        {"CZV_DragModelGraph", "CDragContainer"},   {"CZV_DragOverlayParamGraph", "CDragContainer"},
        {"CZV_DragPSMAnimation", "CDragContainer"}, {"CZV_DragParameterGraph", "CDragContainer"},
        {"CZV_DragPeak", "CDragRectangle"},         {"CZV_DragSIFidelityGraph", "CDragContainer"},
        {"CZV_DragTSNEGraph", "CDragContainer"},    {"CZV_DragHalvexGraph", "CDragContainer"},
        {"CZV_LegendItem", "CDumbObject"},          {"CZV_Report", "CSmartObject"},
    };
    int present = 0;
    for (const auto& [name, base] : classes) {
        if (const CClassEntry* entry = CIdentificationSystem::FindClassEntry(zv::ClassIdOf(name))) {
            ++present;
            EXPECT_EQ(entry->baseClassId, zv::ClassIdOf(base)) << name;
        }
    }
    EXPECT_GE(present, 2) << "the peak marker and the legend item are registered here";
    struct Key
    {
        const char* name;
        qint32 type;
        QVariant value;
    };
    const Key keys[] = {
        {"AttachedCellTypeName", PropertyType::Text, QString()},
        {"PSMAnimate", PropertyType::Switch, false},          {"PSMAnimatorSizeType", PropertyType::Choice, 0},
        {"PSMAnimatorDuration", PropertyType::Integer, 3000}, {"PSMAnimatorStartDelay", PropertyType::Integer, 500},
        {"PSMAnimatorFinishDelay", PropertyType::Integer, 500}, {"PSMAnimationNumber", PropertyType::Integer, 3},
        {"PSMAnimatorState", PropertyType::Integer, 50},      {"PSMStateSelection", PropertyType::Choice, 0},
        {"PSMDirection", PropertyType::Choice, 0},            {"PSMBufferLocation", PropertyType::Integer, 0},
        {"PSMPresetAnimations", PropertyType::Choice, 0},     {"PeakDirection", PropertyType::Choice, 0},
        {"UniqueHalvexName", PropertyType::Text, QString()},  {"LegendName", PropertyType::Text, QString()},
        {"LegendAbbreviation", PropertyType::Text, QString()}, {"LegendLookupName", PropertyType::Text, QString()},
        {"LegendShortName", PropertyType::Text, QString()},   {"LegendLongName", PropertyType::Text, QString()},
    };
    for (const Key& k : keys) {
        if (const CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(zv::KeyIdOf(k.name))) {
            EXPECT_EQ(d->typeCode, k.type) << k.name;
            EXPECT_EQ(d->defaultValue, k.value) << k.name;
        }
    }
}

TEST(CellTypePageClasses, LegendItemAndPeakMarker)
{
    CZV_LegendItem item(QStringLiteral("Row"), QString());
    for (const qint32 key : {CZV_LegendItem::kLegendNameKey, CZV_LegendItem::kLegendAbbreviationKey,
                             CZV_LegendItem::kLegendLookupNameKey, CZV_LegendItem::kLegendShortNameKey,
                             CZV_LegendItem::kLegendLongNameKey})
        EXPECT_TRUE(item.GetStringProperty(key).isEmpty());
    EXPECT_TRUE(item.GetPropertyItems().isEmpty()) << "a row offers no property items of its own";

    CZV_DragPeak peak;
    EXPECT_EQ(peak.GetUIntProperty(CDragRectangle::kFillColorKey), 0xff000000u);
    EXPECT_EQ(peak.GetClassVersion(), 43448);
    EXPECT_EQ(PropertyItemKeys(peak), (QStringList{"FillColor", "FillStyle", "PcntTransparency", "PenColor", "PenStyle",
                                           "PenWidth"}));
    const QByteArray stored = archivetest::SaveBytes(&peak);
    EXPECT_FALSE(stored.contains("PeakDirection"));
    CZV_DragPeak read;
    read.SetUIntProperty(CDragRectangle::kFillColorKey, 0xff00ff00u, CPropertyManager::kSilent);
    ASSERT_EQ(archivetest::LoadBytes(&read, stored), 0);
    EXPECT_EQ(read.GetUIntProperty(CDragRectangle::kFillColorKey), 0xff000000u);
    EXPECT_EQ(read.GetPropertyItems().size(), 6);
}

TEST(CellTypePageClasses, HistogramListsSettings)
{
    CZV_AllHistogramAnalyses analyses(QStringLiteral("All Hist Analyses"), QString());
    EXPECT_EQ(analyses.GetIntProperty(CZV_AllHistogramAnalyses::kNumBinsKey), 100);
    EXPECT_DOUBLE_EQ(analyses.GetDoubleProperty(CZV_AllHistogramAnalyses::kThresholdKey), 20.0);
    EXPECT_EQ(PropertyItemKeys(analyses), (QStringList{"AHA_Threshold", "AHA_NumBins"}));
    EXPECT_EQ(ShownKeys(&analyses), (QStringList{"Name", "HA_NumBins", "HA_LowBnd", "HA_HighBnd", "HA_NumEvents",
                                                 "HA_MaxNumEvents", "HA_Threshold", "HA_BestBeta"}));
    EXPECT_EQ(analyses.CreateChild(), nullptr) << "its members come from the normalisation";
    struct CQuietEditor : CEditSmart
    {
        int Run() override { return 0; }
    } editor;
    analyses.SetupEditor(&editor);
    EXPECT_EQ(editor.GetButtonStates(), 9090u);

    // The histogram-analysis records are the graphs' class; without it the list makes nothing
    // and says why.
    CZV_AllHistData data(QStringLiteral("Hist"), QString());
    EXPECT_TRUE(data.GetShownProperties().isEmpty());
    if (!CIdentificationSystem::FindClassEntry(zv::ClassIdOf("CZV_HistData"))) {
        CTestLogSink log;
        EXPECT_EQ(data.CreateChild(), nullptr);
        EXPECT_TRUE(log.Texts().contains(QStringLiteral("Class not available: CZV_HistData")));
    } else {
        std::unique_ptr<CDumbObject> first(data.CreateChild());
        std::unique_ptr<CDumbObject> second(data.CreateChild());
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->GetName(), QStringLiteral("Data"));
        EXPECT_EQ(second->GetName(), QStringLiteral("Data"));
    }
}

// --- Legends --------------------------------------------------------------------------------------

TEST(CellTypeLegend, RowsFollowTheCellTypesAndTheirColumns)
{
    PageFixture f;
    auto* legend = f.Add(new CZV_DragCTLegend(QStringLiteral("CTLegend"), QString()), QRectF(20, 20, 240, 380));
    auto* items = dynamic_cast<CZV_AllCTLegendItems*>(legend->GetLegendItems());
    ASSERT_NE(items, nullptr);
    ASSERT_NE(legend->GetView(), nullptr);
    ASSERT_EQ(items->GetChildCount(), f.model.document->GetAllCellTypes()->GetChildCount());
    EXPECT_EQ(ShownKeys(items), (QStringList{"Color", "CTLegendName", "CTLegendEnable"}));
    items->SetBoolProperty(CZV_AllCTLegendItems::kShowCTLegendsDescriptionKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(ShownKeys(items).last(), QStringLiteral("CTLegendDescription"));

    auto* row = dynamic_cast<CZV_CTLegendItem*>(items->GetChild(f.cellType->GetName()));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetStringProperty(CZV_CTLegendItem::kCTLegendNameKey), QStringLiteral("Blast cells"));
    EXPECT_TRUE(row->GetBoolProperty(CZV_CTLegendItem::kCTLegendEnableKey));

    // A row past the mirrored list keeps its values when the rows are refreshed.
    auto* extra = new CZV_CTLegendItem(QStringLiteral("Extra"), QString());
    extra->SetStringProperty(CZV_CTLegendItem::kCTLegendNameKey, QStringLiteral("kept"), CPropertyManager::kSilent);
    items->AddChild(extra);
    f.cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Myeloblasts"), CPropertyManager::kSilent);
    f.cellType->SetUIntProperty(CZV_CellType::kCellTypeColorKey, 0xff123456u, CPropertyManager::kSilent);
    Notify(f, CZV_CellTypeMap::kAnalysisFinished);
    EXPECT_EQ(row->GetStringProperty(CZV_CTLegendItem::kCTLegendNameKey), QStringLiteral("Myeloblasts"));
    EXPECT_EQ(row->GetUIntProperty(CDumbObject::kColorKey), 0xff123456u);
    EXPECT_EQ(extra->GetStringProperty(CZV_CTLegendItem::kCTLegendNameKey), QStringLiteral("kept"));

    CSmartChildListTable* table = legend->GetView()->GetChildList();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(table->font().pointSize(), 8);
    EXPECT_TRUE(table->styleSheet().startsWith(QStringLiteral("QTableView {background: white; gridline-color: gray;")));
    EXPECT_FALSE(items->GetBoolProperty(CSmartObject::kShowChildrenIndicesKey));
    for (const qint32 key : {CEditSmartWidget::kNavigationEnableKey, CEditSmartWidget::kPropertyListEnableKey,
                             CEditSmartWidget::kActionListEnableKey})
        EXPECT_FALSE(legend->GetView()->GetBoolProperty(key));
}

TEST(CellTypeLegend, MenuEntryLogsAndAPassiveCopyBuildsNoTable)
{
    PageFixture f;
    auto* legend = f.Add(new CZV_DragCTLegend(QStringLiteral("CTLegend"), QString()), QRectF(20, 20, 240, 380));
    const QList<QAction*>& actions = legend->GetContextMenuActions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Edit Cell Type Legend..."));
    EXPECT_EQ(actions.last()->statusTip(), QStringLiteral("Edit the cell type legend."));
    EXPECT_DOUBLE_EQ(legend->GetDoubleProperty(CDragWidget::kXDefaultSizeInInchesKey), 2.5);
    EXPECT_DOUBLE_EQ(legend->GetDoubleProperty(CDragWidget::kYDefaultSizeInInchesKey), 4.0);

    f.canvas->GetDragWidgetCollection()->SetAttached(CDumbObject::kDetached);
    auto* passive = f.Add(new CZV_DragCTLegend(QStringLiteral("Copy"), QString()), QRectF(300, 20, 240, 380));
    EXPECT_EQ(passive->GetView() ? passive->GetVerticalLayout()->indexOf(passive->GetView()) : -1, -1)
        << "a legend in a passive copy shows no table";
    f.canvas->GetDragWidgetCollection()->SetAttached(CDumbObject::kAttached);
}

TEST(MeasurementLegend, RowsFollowTheProfilesAndTheModelsNotices)
{
    PageFixture f;
    auto* legend = f.Add(new CZV_DragLegend(QStringLiteral("Legend"), QString()), QRectF(20, 20, 240, 380));
    auto* items = dynamic_cast<CZV_AllLegendItems*>(legend->GetLegendItems());
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(legend->GetCellType(), f.cellType);
    EXPECT_EQ(legend->GetStringProperty(CZV_DragLegend::kAttachedCellTypeNameKey), f.cellType->GetName());
    EXPECT_EQ(legend->GetStringProperty(CDragContainer::kLeftTitleKey),
              QStringLiteral("[%1_Cell Type Name]").arg(f.cellType->GetName()));
    ASSERT_EQ(items->GetChildCount(), 3);
    EXPECT_EQ(items->GetChildAt(1)->GetStringProperty(CZV_AllLegendItems::kLegendNameKey), QStringLiteral("FL2"));
    EXPECT_EQ(ShownKeys(items), (QStringList{"Color", "LegendName", "LegendShortName", "LegendLongName",
                                             "LegendLookupName"}));
    items->SetBoolProperty(CZV_AllLegendItems::kShowLegendNamesKey, false, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(ShownKeys(items), (QStringList{"Color", "LegendShortName", "LegendLongName", "LegendLookupName"}));

    // A measurement added or removed changes the rows.
    CZV_CellTypeParameter* added = analysistest::AnalysisFixture::AddProfile(f.cellType, QStringLiteral("FL4"), 1, {});
    EXPECT_EQ(items->GetChildCount(), 4);
    f.cellType->GetAllCellTypeParameters()->DeleteChild(added, false, false);
    EXPECT_EQ(items->GetChildCount(), 3);

    CDumbObject* row = items->GetChildAt(0);
    const QString name = row->GetName();
    CDataTransfer names;
    names.SetArg(CDataTransfer::ArgName(2), QStringLiteral("CD34"));
    names.SetArg(CDataTransfer::ArgName(3), QStringLiteral("FL1-H"));
    names.SetArg(CDataTransfer::ArgName(4), name);
    names.SetArg(CDataTransfer::ArgName(5), QStringLiteral("34"));
    f.model.document->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, 4097, &names);
    EXPECT_EQ(row->GetStringProperty(CZV_AllLegendItems::kLegendNameKey), QStringLiteral("CD34"));
    EXPECT_EQ(row->GetStringProperty(CZV_AllLegendItems::kLegendLookupNameKey), QStringLiteral("FL1-H"));
    EXPECT_EQ(row->GetStringProperty(CZV_AllLegendItems::kLegendAbbreviationKey), QStringLiteral("34"));
    CDataTransfer colour;
    colour.SetArg(CDataTransfer::ArgName(1), name);
    colour.SetArg(CDataTransfer::ArgName(2), 0xff00aa00u);
    f.model.document->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, 4098, &colour);
    EXPECT_EQ(row->GetUIntProperty(CDumbObject::kColorKey), 0xff00aa00u);
    CDataTransfer abbreviation;
    abbreviation.SetArg(CDataTransfer::ArgName(1), name);
    abbreviation.SetArg(CDataTransfer::ArgName(2), QStringLiteral("X"));
    f.model.document->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, 4099, &abbreviation);
    EXPECT_EQ(row->GetStringProperty(CZV_AllLegendItems::kLegendAbbreviationKey), QStringLiteral("X"));

    CTestLogSink log;
    const QList<QAction*>& actions = legend->GetContextMenuActions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Edit Legend..."));
    EXPECT_EQ(legend->GetView()->GetChildList()->font().pointSize(), 10);
}

TEST(MeasurementLegend, SaveReadSaveKeepsOneTable)
{
    PageFixture f;
    auto* legend = f.Add(new CZV_DragLegend(QStringLiteral("Legend"), QString()), QRectF(20, 20, 240, 380));
    QByteArray bytes = archivetest::SaveBytes(legend);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* read = new CZV_DragLegend;
        ASSERT_EQ(archivetest::LoadBytes(read, bytes), 0);
        read->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Read%1").arg(round), CPropertyManager::kRename);
        f.Add(read, QRectF(300, 20, 240, 380));
        EXPECT_EQ(CountChildrenOf<CEditSmartWidget>(*read), 1);
        EXPECT_EQ(CountChildrenOf<CZV_AllLegendItems>(*read), 1);
        ASSERT_NE(read->GetView(), nullptr);
        EXPECT_GE(read->GetVerticalLayout()->indexOf(read->GetView()), 0);
        EXPECT_EQ(read->GetLegendItems()->GetChildCount(), 3) << "the rows are the cell type's again";
        bytes = archivetest::SaveBytes(read);
    }
}

// --- Stage table ----------------------------------------------------------------------------------

TEST(StageTable, MenuFollowsTheDevelopMode)
{
    for (const bool develop : {false, true}) {
        SCOPED_TRACE(develop);
        PageFixture f(develop);
        auto* table = f.Add(new CZV_DragAllZones(nullptr, QStringLiteral("Stage Table")), QRectF(20, 20, 384, 264));
        EXPECT_DOUBLE_EQ(table->GetDoubleProperty(CDragWidget::kXDefaultSizeInInchesKey), 4.0);
        EXPECT_DOUBLE_EQ(table->GetDoubleProperty(CDragWidget::kYDefaultSizeInInchesKey), 2.75);
        table->UpdateContextMenuActions();
        const QStringList entries = VisibleEntryTexts(*table);
        EXPECT_EQ(entries.last(), QStringLiteral("Save Stage Data..."));
        const QStringList stageEntries{"Edit Stages...", "-", "Clear All Stages", "Auto Calculate Stages",
                                       "Save Stage Data..."};
        if (develop)
            EXPECT_EQ(entries.mid(entries.size() - 5), stageEntries);
        else
            EXPECT_FALSE(entries.contains(QStringLiteral("Clear All Stages")));
        EXPECT_EQ(table->GetStageAction(0)->statusTip(), QStringLiteral("Edit the stages."));
        EXPECT_EQ(table->GetStageAction(2)->statusTip(), QStringLiteral("Clear all the stages except the first."));
        EXPECT_EQ(table->GetStageAction(3)->statusTip(), QStringLiteral("Automatically calculate stages."));
        EXPECT_EQ(table->GetStageAction(4)->statusTip(),
                  QStringLiteral("Save the stage data as a tab-delimited text file."));
    }
}

TEST(StageTable, ShowsTheStagesAndClearsAllButTheFirst)
{
    PageFixture f;
    CZV_AllCellTypeZones* stages = f.cellType->GetAllCellTypeZones();
    while (stages->GetChildCount() < 3)
        ASSERT_NE(stages->AddChild(stages->CreateChild()), nullptr);
    auto* table = f.Add(new CZV_DragAllZones(nullptr, QStringLiteral("Stage Table")), QRectF(20, 20, 384, 264));
    ASSERT_NE(table->GetEditor(), nullptr);
    EXPECT_EQ(table->GetEditor()->GetCurrentObject(), stages);
    EXPECT_EQ(table->GetStringProperty(CZV_DragAllZones::kAttachedCellTypeNameKey), f.cellType->GetName());
    EXPECT_EQ(table->GetStringProperty(CDragContainer::kLeftTitleKey),
              QStringLiteral("[%1_Cell Type Name]").arg(f.cellType->GetName()));
    CSmartChildListTable* grid = table->GetEditor()->GetChildList();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->font(), QFont(QStringLiteral("Arial"), 10));
    EXPECT_EQ(grid->styleSheet(),
              QStringLiteral("QTableView {background: white; gridline-color: gray; color: black; border: 0; } \n"
                             "QHeaderView {background-color: white; border: 0; }"
                             "QHeaderView::section {background-color: white; border: 1px solid gray; }"));

    QStringList& delayed = f.model.tree.root->processor.delayed;
    delayed.clear();
    CTestLogSink log;
    table->ClearAllZones();
    EXPECT_EQ(stages->GetChildCount(), 1);
    EXPECT_EQ(delayed.count(QStringLiteral("AnalyzeData();")), 1);
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Clear All Zones")));

    // Read back, the table keeps its one editor and is the stage table again.
    const QByteArray bytes = archivetest::SaveBytes(table);
    auto* read = new CZV_DragAllZones;
    ASSERT_EQ(archivetest::LoadBytes(read, bytes), 0);
    EXPECT_EQ(read->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Stage Table"));
    read->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Read"), CPropertyManager::kRename);
    f.Add(read, QRectF(420, 20, 384, 264));
    EXPECT_EQ(CountChildrenOf<CEditSmartWidget>(*read), 1);
    EXPECT_EQ(read->GetCellType(), f.cellType);
}

TEST(StageTable, WithoutCellTypeOnlyEditLogsAndAPrototypeMakesNoEditor)
{
    PageFixture f;
    auto* table = f.Add(new CZV_DragAllZones(nullptr, QStringLiteral("Stage Table")), QRectF(20, 20, 384, 264));
    ASSERT_NE(table->GetCellType(), nullptr);
    f.cellType->RemoveChild(f.canvas);  // the page and its table go with it
    table = nullptr;

    auto* lonely = new CZV_DragAllZones(nullptr, QStringLiteral("Lonely"));
    CTestLogSink log;
    lonely->EditZones();
    lonely->ClearAllZones();
    lonely->AutoCalculateZones();
    lonely->AutoCalculateParameterZones();
    lonely->SaveAllZoneData();
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("Edit Zones")});

    // A prototype of a creation palette sits outside any canvas: no editor, no cell type.
    f.cellType->AddChild(lonely);
    EXPECT_EQ(lonely->GetEditor(), nullptr);
    EXPECT_EQ(lonely->GetChild(QStringLiteral("Edit Zones")), nullptr);
    EXPECT_EQ(lonely->GetCellType(), nullptr);
}

// --- Information table ----------------------------------------------------------------------------

namespace {

class CPageRefreshCounter : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == 99 && code == -1)
            ++refreshes;
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    int refreshes = 0;
};

}  // namespace

TEST(ModelInformationTable, RestsDuringFittingSteps)
{
    PageFixture f;
    auto* table = f.Add(new CZV_DragInformationTable(nullptr, QStringLiteral("Information Table")),
                        QRectF(20, 20, 144, 144));
    EXPECT_DOUBLE_EQ(table->GetDoubleProperty(CDragWidget::kXDefaultSizeInInchesKey), 1.5);
    EXPECT_DOUBLE_EQ(table->GetDoubleProperty(CDragWidget::kYDefaultSizeInInchesKey), 1.5);
    CInformationTable* cells = table->GetInformationTable();
    ASSERT_NE(cells, nullptr);
    CPageRefreshCounter counter;
    counter.CIRegisterNotify(cells, 99);
    const std::pair<qint32, int> steps[] = {{4104, 0}, {4103, 0}, {4105, 0}, {4103, 1}};
    for (const auto& [code, refreshes] : steps) {
        Notify(f, code);
        EXPECT_EQ(counter.refreshes, refreshes) << code;
    }
    EXPECT_FALSE(table->AreUpdatesSuspended());
    Notify(f, 4104);
    EXPECT_TRUE(table->AreUpdatesSuspended());
}

// --- Cell-type frame ------------------------------------------------------------------------------

TEST(CellTypeFrame, TitleMessagesAndSize)
{
    PageFixture f;
    auto* frame = f.Add(new CZV_DragCellType(nullptr, QStringLiteral("CellTypeFrame")), QRectF(20, 20, 500, 600));
    ASSERT_EQ(frame->GetCellType(), f.cellType);
    EXPECT_EQ(frame->GetModel(), f.model.document);
    EXPECT_EQ(frame->GetStringProperty(CDragContainer::kLeftTitleKey),
              QStringLiteral("[%1_Cell Type Name]").arg(f.cellType->GetName()));
    ASSERT_NE(frame->GetParameterGraphs(), nullptr);
    EXPECT_EQ(frame->GetIntProperty(CDragContainer::kContainerLineWidthKey), 0);
    EXPECT_FALSE(frame->IsCopyable());

    f.cellType->SetDoubleProperty(CZV_CellType::kCellTypePercentKey, 12.3456, CPropertyManager::kSilent);
    f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    Notify(f, CZV_CellTypeMap::kAnalysisFinished);
    EXPECT_TRUE(frame->GetStringProperty(CDragContainer::kRightTitleKey).isEmpty());
    f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    Notify(f, CZV_CellTypeMap::kAnalysisFinished);
    EXPECT_EQ(frame->GetStringProperty(CDragContainer::kRightTitleKey), QStringLiteral("12.346%"));

    QStringList& delayed = f.model.tree.root->processor.delayed;
    for (const bool immediate : {false, true}) {
        delayed.clear();
        f.cellType->SetBoolProperty(CZV_CellType::kImmediateAnalysisModeKey, immediate, CPropertyManager::kSilent);
        for (const qint32 key : {CZV_CellTypeZone::kZoneColorKey, CDumbObject::kUserNameKey}) {
            CDataTransfer edit;
            edit.SetArg(QStringLiteral("PropID"), key);
            EXPECT_TRUE(frame->ProcessMessage(nullptr, CSmartTableItem::VALUE_EDITED, 0, &edit));
        }
        EXPECT_EQ(delayed.count(QStringLiteral("AnalyzeData();")), immediate ? 1 : 0) << immediate;
    }

    frame->SetIntProperty(CDragContainer::kContainerLineWidthKey, -3, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(frame->GetIntProperty(CDragContainer::kContainerLineWidthKey), 0);
    frame->SetVariantProperty(CZV_DragCellType::kCellTypeGraphSizeKey, QSizeF(600, 400), CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(frame->GetDisplayedRect().width(), 600);
    EXPECT_DOUBLE_EQ(frame->GetDisplayedRect().height(), 400);
}

// The cell-type frame draws a thin outline of its own; the report objects' outline preference it
// registers with the other framed containers starts from theirs (none), so a container made after
// the frame, or after the preference was edited, draws and saves the outline the preference says.
TEST(CellTypeFrame, ItsOwnOutlineIsNotTheReportObjectsOutlinePreference)
{
    using Width = CDragContainer;
    preftest::CPreferencesFixture prefs{{Width::kTitleFontKey, Width::kContainerLineColorKey,
                                         Width::kContainerLineWidthKey}};
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    prefs.root->AddChild(canvas);
    const auto add = [&](CDragContainer* object) {
        object->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, 100, 80)));
        canvas->AddDragWidget(object, false);
        return object;
    };
    const auto edge = [](CDragContainer* object) {
        QImage image(QSize(120, 100), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        object->DrawObject(&painter);
        painter.end();
        return image.pixel(10, 50);
    };
    const auto saved = [](CDragContainer* object) {
        object->StoreEffectiveValues();
        return object->GetIntProperty(Width::kContainerLineWidthKey);
    };

    CDragContainer* frame = add(new CZV_DragCellType(nullptr, QStringLiteral("CellTypeFrame")));
    CConfigurationSection* graphics = prefs.Section(QStringLiteral("Graphics"));
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(graphics->FindPropertyItem(Width::kContainerLineWidthKey), nullptr);
    EXPECT_EQ(graphics->GetIntProperty(Width::kContainerLineWidthKey), -1);
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(Width::kContainerLineWidthKey)->defaultValue.toInt(), -1);
    EXPECT_EQ(frame->GetIntProperty(Width::kContainerLineWidthKey), 0);
    EXPECT_EQ(edge(frame), 0xff000000u);

    CDragContainer* made = add(new CDragContainer(QStringLiteral("Graph Frame"), QString()));
    EXPECT_EQ(saved(made), -1);
    EXPECT_EQ(edge(made), 0xffffffffu) << "no outline";

    // Edited, the preference reaches every framed container; where it says none, the cell-type
    // frame keeps its thin outline.
    struct Case
    {
        qint32 preference;
        qint32 frameWidth;
        QRgb containerEdge;
    };
    for (const Case& c : {Case{3, 3, 0xff000000u}, Case{-1, 0, 0xffffffffu}}) {
        SCOPED_TRACE(c.preference);
        graphics->SetIntProperty(Width::kContainerLineWidthKey, c.preference, CPropertyManager::kNotifyAlways);
        CDragContainer* later = add(new CDragContainer(QStringLiteral("Later Frame"), QString()));
        for (CDragContainer* container : {made, later}) {
            EXPECT_EQ(saved(container), c.preference);
            EXPECT_EQ(edge(container), c.containerEdge);
        }
        EXPECT_EQ(frame->GetIntProperty(Width::kContainerLineWidthKey), c.frameWidth);
        EXPECT_EQ(edge(frame), 0xff000000u);
    }
}

TEST(CellTypeFrame, WithoutCellTypeMakesNothingAndIgnoresTheModel)
{
    PageFixture f;
    auto* frame = new CZV_DragCellType(nullptr, QStringLiteral("Frame"));
    f.model.document->AddChild(frame);  // the model answers no cell-type request
    EXPECT_EQ(frame->GetCellType(), nullptr);
    EXPECT_EQ(frame->GetParameterGraphs(), nullptr);
    EXPECT_EQ(frame->GetColumnLayout(), nullptr);
    EXPECT_FALSE(frame->OnNotify(nullptr, CZV_CellTypeMap::MODEL_NOTIFICATION, CZV_CellTypeMap::kAnalysisFinished,
                                 nullptr));
}

TEST(CellTypeFrame, AGraphListWithoutCellTypeStaysEmpty)
{
    PageFixture f;
    auto* graphs = new CZV_AllCTParameterGraphs(QStringLiteral("AllCTParameterGraphs"), QString());
    f.model.document->AddChild(graphs);  // no owner answers the cell-type request
    EXPECT_TRUE(graphs->HasCommunications());
    EXPECT_EQ(graphs->GetCellType(), nullptr);
    EXPECT_EQ(graphs->GetChildCount(), 0);
    EXPECT_FALSE(graphs->IsMirror());
    EXPECT_EQ(graphs->GetClassVersion(), 1);
    EXPECT_EQ(graphs->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
}

// --- Design box -----------------------------------------------------------------------------------

namespace {

QImage PaintDesign(CZV_DragModelDesign& box, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-box.GetObjectRect().topLeft());
    box.DrawObject(&painter);
    return image;
}

// The share of the pixels in the rectangle that are not the box's light grey.
double MarkedShare(const QImage& image, const QRect& area)
{
    int marked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            marked += image.pixel(x, y) != 0xfff0f0f0u;
    return double(marked) / (area.width() * area.height());
}

CZV_Relation* Relate(CZV_Value* from, CZV_Value* to, bool outside = false)
{
    auto* relation = new CZV_Relation(from->GetRelations()->MakeUniqueChildName(nullptr, QStringLiteral("Relation")),
                                      QString());
    relation->SetStringProperty(CZV_Relation::kRelationLinkPathKey, CLinkageSystem::BuildObjectPath(to),
                                CPropertyManager::kSilent);
    relation->SetBoolProperty(CZV_Relation::kLinkOutsideCellTypeKey, outside, CPropertyManager::kSilent);
    from->GetRelations()->AddChild(relation);
    return relation;
}

}  // namespace

TEST(DesignBox, OnlyTheRectangleWithoutAModel)
{
    CZV_DragModelDesign box;
    EXPECT_EQ(box.GetIntProperty(CDragRectangle::kPenWidthKey), CUtils::RoundToInt(box.logicalDpiX() * 0.03));
    EXPECT_DOUBLE_EQ(box.GetDoubleProperty(CDragWidget::kXDefaultSizeInInchesKey), 4.0);
    EXPECT_DOUBLE_EQ(box.GetDoubleProperty(CDragWidget::kYDefaultSizeInInchesKey), 10.0);
    EXPECT_EQ(PropertyItemKeys(box), (QStringList{"FillColor", "MaxFont", "FlagForSavingImage", "SavedImageSubFolder",
                                          "XPositionInInches", "YPositionInInches", "XSizeInInches",
                                          "YSizeInInches"}));
    box.SetObjectPoints(CGraphUtils::RectToPoints(QRectF(0, 0, 300, 600)));
    const QImage image = PaintDesign(box, QSize(300, 600));
    EXPECT_EQ(MarkedShare(image, QRect(10, 10, 280, 580)), 0.0);
}

TEST(DesignBox, DrawsHeaderPanelsAndLegend)
{
    PageFixture f;
    auto* box = f.Add(new CZV_DragModelDesign(nullptr, QStringLiteral("Cell Type Design")), QRectF(0, 0, 400, 900));
    ASSERT_EQ(box->GetCellType(), f.cellType);
    EXPECT_EQ(box->GetStringProperty(CZV_DragModelDesign::kAttachedCellTypeNameKey), f.cellType->GetName());
    EXPECT_EQ(box->PanelProfiles().size(), 3);
    const QImage image = PaintDesign(*box, QSize(400, 900));
    EXPECT_GT(MarkedShare(image, QRect(10, 5, 380, 35)), 0.01) << "the header is drawn";
    EXPECT_GT(MarkedShare(image, QRect(10, 840, 380, 50)), 0.01) << "the legend is drawn";
    EXPECT_GT(MarkedShare(image, QRect(10, 100, 380, 600)), 0.05) << "the panels are drawn";
}

TEST(DesignBox, RelationsNameOnlyWhatDiffers)
{
    PageFixture f;
    analysistest::AnalysisFixture::AddProfile(f.other, QStringLiteral("FL1"), 4, {{20, 0}, {60, 50}});
    auto point = [](CZV_CellType* cellType, const QString& profile, int i) {
        auto* p = dynamic_cast<CZV_CellTypeParameter*>(cellType->GetAllCellTypeParameters()->GetChild(profile));
        return dynamic_cast<CZV_ParameterDefinitionPoint*>(p->GetAllDefinitionPoints()->GetChildAt(i));
    };
    auto profile = [](CZV_CellType* cellType, const QString& name) {
        return dynamic_cast<CZV_CellTypeParameter*>(cellType->GetAllCellTypeParameters()->GetChild(name));
    };
    CZV_CellTypeParameter* fl1 = profile(f.cellType, QStringLiteral("FL1"));
    EXPECT_TRUE(CZV_DragModelDesign::RelationsText(fl1, f.cellType).isEmpty());

    // Within one profile: never listed.
    Relate(point(f.cellType, QStringLiteral("FL1"), 0)->GetParam(), point(f.cellType, QStringLiteral("FL1"), 1)->GetParam());
    EXPECT_TRUE(CZV_DragModelDesign::RelationsText(fl1, f.cellType).isEmpty());
    // Another profile of the cell type, same value name: the other profile's name alone.
    Relate(point(f.cellType, QStringLiteral("FL1"), 1)->GetParam(), point(f.cellType, QStringLiteral("FL2"), 1)->GetParam());
    EXPECT_EQ(CZV_DragModelDesign::RelationsText(fl1, f.cellType), QStringLiteral("P1/Intensity\n<->FL2\n\n"));
    // The same profile and value in another cell type: that cell type's name alone.
    CZV_Relation* across =
        Relate(point(f.cellType, QStringLiteral("FL1"), 2)->GetState(), point(f.other, QStringLiteral("FL1"), 1)->GetState(), true);
    EXPECT_EQ(CZV_DragModelDesign::RelationsText(fl1, f.cellType),
              QStringLiteral("P1/Intensity\n<->FL2\n\nP2/State\n<->Lymphocytes\n\n"));
    across->SetBoolProperty(CZV_Relation::kEnableKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(CZV_DragModelDesign::RelationsText(fl1, f.cellType), QStringLiteral("P1/Intensity\n<->FL2\n\n"));
}

TEST(StageTable, PrintsItsRows)
{
    PageFixture f;
    auto* table = f.Add(new CZV_DragAllZones(nullptr, QStringLiteral("Stage Table")), QRectF(20, 20, 384, 264));
    QCoreApplication::processEvents();
    QImage image(f.canvas->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        table->PaintForOutput(&painter);
    }
    int dark = 0;
    for (int y = 60; y < 270; ++y)
        for (int x = 30; x < 390; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50) << "the table's grid and texts are printed";
}

// The tables hosted in frames hold their rows on a printer as they do on screen: the rows are
// painted as text, so the PDF's page holds them.
TEST(StageTable, PrintsItsRowsAndTheLegendsIntoAPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    PageFixture f;
    CZV_AllCellTypeZones* stages = f.cellType->GetAllCellTypeZones();
    for (const char* name : {"Promyelocytes", "Metamyelocytes"}) {
        CDumbObject* stage = stages->AddChild(stages->CreateChild());
        ASSERT_NE(stage, nullptr);
        stage->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(name), CPropertyManager::kSilent);
    }
    f.other->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Monocytes"), CPropertyManager::kSilent);
    auto* table = f.Add(new CZV_DragAllZones(nullptr, QStringLiteral("Stage Table")), QRectF(20, 20, 384, 264));
    auto* legend = f.Add(new CZV_DragLegend(QStringLiteral("Legend"), QString()), QRectF(420, 20, 384, 200));
    auto* cellTypes = f.Add(new CZV_DragCTLegend(QStringLiteral("CTLegend"), QString()), QRectF(20, 300, 384, 150));
    CSmartObject* items = legend->GetLegendItems();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->GetChildCount(), 3);
    items->GetChildAt(1)->SetStringProperty(CZV_AllLegendItems::kLegendNameKey, QStringLiteral("Glycophorin"),
                                           CPropertyManager::kNotifyAlways);
    ASSERT_NE(table->GetEditor(), nullptr);
    table->GetEditor()->GetChildList()->Rebuild();
    QCoreApplication::processEvents();

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.pdf"));
    {
        // As the canvas prints: onto a PDF printer at the screen's resolution, clipped to the
        // page, updates off.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(96);
        f.canvas->setUpdatesEnabled(false);
        QPainter painter(&printer);
        ASSERT_TRUE(painter.isActive());
        painter.setClipRect(QRect(0, 0, 900, 700));
        for (CDragWidget* object : std::initializer_list<CDragWidget*>{table, legend, cellTypes})
            object->PaintForOutput(&painter);
        painter.end();
        f.canvas->setUpdatesEnabled(true);
    }
    const QString text = outputtest::RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    for (const char* expected : {"Promyelocytes", "Metamyelocytes", "Glycophorin", "FL3", "Monocytes"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << " in:\n" << text.toStdString();
}

TEST(MeasurementLegend, AFirstVersionListOpensWithItsRowsAndSavesWithout)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("legend.xml"));
    {
        CZV_AllLegendItems old(QStringLiteral("All Legend Items"), QString());
        old.SetBoolProperty(CSmartObject::kSerializeChildrenKey, true, CPropertyManager::kSilent);
        for (const char* name : {"CD34", "CD45"}) {
            auto* row = new CZV_LegendItem(QString::fromLatin1(name), QString());
            row->SetStringProperty(CZV_LegendItem::kLegendNameKey, QString::fromLatin1(name), CPropertyManager::kSilent);
            old.AddChild(row);
        }
        ASSERT_EQ(archivetest::SaveFile(&old, path, CArchive::kXml), 0);
    }
    // Documents of the list's first version stored its rows.
    QByteArray text = archivetest::ReadAll(path);
    const QByteArray current = "<ObjectVersion>1</ObjectVersion>";
    ASSERT_GE(text.indexOf(current), 0);
    text.replace(text.indexOf(current), current.size(), "<ObjectVersion>0</ObjectVersion>");
    ASSERT_TRUE(archivetest::WriteAll(path, text));

    CZV_AllLegendItems read(QStringLiteral("All Legend Items"), QString());
    ASSERT_EQ(archivetest::LoadFile(&read, path, CArchive::kXml), 0);
    ASSERT_EQ(read.GetChildCount(), 2);
    EXPECT_EQ(read.GetChildAt(1)->GetStringProperty(CZV_LegendItem::kLegendNameKey), QStringLiteral("CD45"));
    EXPECT_FALSE(read.GetBoolProperty(CSmartObject::kSerializeChildrenKey));
    const QString again = folder.filePath(QStringLiteral("again.xml"));
    ASSERT_EQ(archivetest::SaveFile(&read, again, CArchive::kXml), 0);
    EXPECT_FALSE(archivetest::ReadAll(again).contains("CZV_LegendItem")) << "the current version writes no rows";
}

TEST(LegendColumns, TheColumnsDialogTakesTheListsOwnTitle)
{
    struct Case
    {
        std::function<std::unique_ptr<CSmartObject>()> make;
        QString title;
    };
    const Case cases[] = {
        {[] { return std::make_unique<CZV_AllLegendItems>(QStringLiteral("Legend Items"), QString()); },
         QStringLiteral("Measurement Legend Columns")},
        {[] { return std::make_unique<CZV_AllCTLegendItems>(QStringLiteral("CT Legend Items"), QString()); },
         QStringLiteral("Cell Type Legend Columns")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        std::unique_ptr<CSmartObject> list = c.make();
        CEditPropertiesDialog dialog(list.get(), true, nullptr);
        list->PrepareEditProperties(&dialog);
        EXPECT_EQ(dialog.GetTitle(), c.title);
        EXPECT_EQ(dialog.windowTitle(), c.title);
    }
}
