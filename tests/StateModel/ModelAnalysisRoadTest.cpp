// The analysis road of the model document: initialisation (codes, order, locks, notifications,
// the "StateIndex" spread), the result columns of the packet, finishing, the totals and the
// script commands of the road.

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "ListModeEngine/CCalculatedParam.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <gtest/gtest.h>

namespace {

using analysistest::AnalysisFixture;
using analysistest::CModelListener;

// Values spread over the bins so every state of a profile sees events.
std::vector<std::vector<float>> Rows(qint32 n)
{
    std::vector<std::vector<float>> rows;
    for (qint32 i = 0; i < n; ++i)
        rows.push_back({float(10 + (i * 37) % 80), float(5 + (i * 53) % 90)});
    return rows;
}

// A Competitive cell type of two Constant profiles centred on the data.
CZV_CellType* AddConstantCellType(AnalysisFixture& f, const QString& name, qint32 type = 0)
{
    CZV_CellType* cellType = f.AddCellType(name, type);
    AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 1, {{50.0, 0.0}, {50.0, 100.0}});
    AnalysisFixture::AddProfile(cellType, QStringLiteral("FL2"), 1, {{50.0, 0.0}, {50.0, 100.0}});
    return cellType;
}

TEST(ModelAnalysisRoad, ResultColumnsAreMadeOnceAndKeepTheirValues)
{
    AnalysisFixture f;
    auto* calculated = dynamic_cast<CCalculatedParamGroup*>(f.tree.engine->GetCalculatedParamGroup());
    ASSERT_NE(calculated, nullptr);
    const auto countNamed = [&](const QString& name) {
        int n = 0;
        for (CDumbObject* child : calculated->GetChildren())
            n += child->GetName() == name ? 1 : 0;
        return n;
    };
    f.document->PreparePacketColumns(0);
    for (const QString& name : CZV_CellTypeMap::ResultColumnNames()) {
        EXPECT_EQ(countNamed(name), 1) << name.toStdString();
        auto* parameter = dynamic_cast<CCalculatedParam*>(calculated->GetChild(name));
        ASSERT_NE(parameter, nullptr);
        EXPECT_TRUE(parameter->GetKeepValues()) << name.toStdString();
    }
    for (const QString& name : CZV_CellTypeMap::ResultColumnNames())
        EXPECT_GE(f.Column(name), 0) << name.toStdString();
}

TEST(ModelAnalysisRoad, NoEnabledCellTypeGivesOneAndLeavesThePacketFree)
{
    AnalysisFixture f;
    f.Fill(Rows(20));
    CZV_CellType* cellType = AddConstantCellType(f, QStringLiteral("A"));
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    CModelListener listener(f.document);
    EXPECT_EQ(f.document->InitializeAnalysis(), 1);
    EXPECT_FALSE(f.document->Flags().busy);
    EXPECT_EQ(f.packet->GetLockCount(), 0);
    EXPECT_EQ(f.tree.statusBar.currentMessage(), QStringLiteral("No cell types are enabled."));
    EXPECT_EQ(listener.codes, std::vector<qint32>({CZV_CellTypeMap::kAnalysisInitialising}));
    const CDataTransfer result = f.Run("AnalyzeData");
    ASSERT_NE(result.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_FALSE(result.GetArg(CDataTransfer::ReturnName())->toBool());
    // Enabled again, the next analysis starts: nothing was left busy.
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(f.document->Analyze(), 0);
}

TEST(ModelAnalysisRoad, SecondInitialisationIsRefusedAndFinishingReleasesTheLocks)
{
    AnalysisFixture f;
    f.Fill(Rows(20));
    AddConstantCellType(f, QStringLiteral("A"));
    ASSERT_EQ(f.document->InitializeAnalysis(), 0);
    EXPECT_TRUE(f.document->Flags().busy);
    EXPECT_EQ(f.packet->GetLockCount(), 5);
    const QList<CZV_CellType*> listed = f.document->GetAnalysisCellTypes();
    EXPECT_EQ(f.document->InitializeAnalysis(), 2);
    EXPECT_EQ(f.packet->GetLockCount(), 5);
    EXPECT_EQ(f.document->GetAnalysisCellTypes(), listed);
    f.document->ClassifyAllEvents();
    f.document->FinishAnalysis();
    EXPECT_FALSE(f.document->Flags().busy);
    EXPECT_EQ(f.packet->GetLockCount(), 0);
}

TEST(ModelAnalysisRoad, CellTypesAreListedSelectiveThenCompetitiveThenOthers)
{
    AnalysisFixture f;
    f.Fill(Rows(20));
    CZV_CellType* a = AddConstantCellType(f, QStringLiteral("A"), 2);
    CZV_CellType* b = AddConstantCellType(f, QStringLiteral("B"), 1);
    CZV_CellType* c = AddConstantCellType(f, QStringLiteral("C"), 0);
    CZV_CellType* d = AddConstantCellType(f, QStringLiteral("D"), 1);
    ASSERT_EQ(f.document->InitializeAnalysis(), 0);
    EXPECT_EQ(f.document->GetAnalysisCellTypes(), QList<CZV_CellType*>({b, d, c, a}));
    for (qint32 i = 0; i < 4; ++i)
        EXPECT_EQ(f.document->GetAnalysisCellTypes()[i]->GetAnalysisIndex(), i);
    EXPECT_EQ(f.document->GetDiagnosticMatrix().GetRows(), 0);
    f.document->FinishAnalysis();

    f.document->SetBoolProperty(CZV_CellTypeMap::kDiagnosticModeKey, true, CPropertyManager::kSilent);
    ASSERT_EQ(f.document->InitializeAnalysis(), 0);
    const CMatrix<double>& matrix = f.document->GetDiagnosticMatrix();
    ASSERT_EQ(matrix.GetRows(), 4);
    ASSERT_EQ(matrix.GetCols(), 4);
    for (qint32 i = 0; i < 4; ++i)
        for (qint32 k = 0; k < 4; ++k)
            EXPECT_EQ(matrix[i][k], 0.0);
    f.document->FinishAnalysis();
}

TEST(ModelAnalysisRoad, NotificationsComeInRoadOrderAndNotInQuietRuns)
{
    AnalysisFixture f;
    f.Fill(Rows(30));
    AddConstantCellType(f, QStringLiteral("A"));
    CModelListener listener(f.document);
    const CDataTransfer result = f.Run("AnalyzeData", {0});
    ASSERT_NE(result.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_TRUE(result.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_EQ(listener.codes,
              std::vector<qint32>({CZV_CellTypeMap::kAnalysisInitialising, CZV_CellTypeMap::kAnalysisInitialised,
                                   CZV_CellTypeMap::kClassificationDone, CZV_CellTypeMap::kAnalysisFinished}));

    // ExecuteModel classifies within an open analysis: () and (1) tell the listeners, (0) and
    // (2) classify quietly.
    f.document->Flags().quiet = true;
    ASSERT_EQ(f.document->InitializeAnalysis(), 0);
    listener.codes.clear();
    for (const QVariant& argument : {QVariant(), QVariant(1), QVariant(0), QVariant(2)}) {
        const CDataTransfer run = f.Run("ExecuteModel", argument.isValid() ? QVariantList{argument} : QVariantList{});
        EXPECT_EQ(run.m_errorCode, 0);
    }
    EXPECT_EQ(listener.codes,
              std::vector<qint32>({CZV_CellTypeMap::kClassificationDone, CZV_CellTypeMap::kClassificationDone}));
    f.document->FinishAnalysis();
}

TEST(ModelAnalysisRoad, ExecuteModelWithoutAnAnalysisClassifiesNothing)
{
    AnalysisFixture f;
    f.Fill(Rows(30));
    AddConstantCellType(f, QStringLiteral("A"));
    CModelListener listener(f.document);
    const CDataTransfer run = f.Run("ExecuteModel", {1});
    EXPECT_EQ(run.m_errorCode, 2);
    EXPECT_EQ(run.m_errorMessage, QStringLiteral("No analysis is in progress."));
    EXPECT_TRUE(listener.codes.empty());
    EXPECT_EQ(f.document->GetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey), 0);
}

TEST(ModelAnalysisRoad, AnalyzeDataIgnoresItsArguments)
{
    AnalysisFixture f;
    f.Fill(Rows(40));
    AddConstantCellType(f, QStringLiteral("A"));
    std::vector<std::vector<float>> classes;
    for (const QVariantList& arguments : {QVariantList{0}, QVariantList{1}, QVariantList{}}) {
        f.document->Flags().quiet = true;
        const CDataTransfer result = f.Run("AnalyzeData", arguments);
        ASSERT_NE(result.GetArg(CDataTransfer::ReturnName()), nullptr);
        EXPECT_TRUE(result.GetArg(CDataTransfer::ReturnName())->toBool());
        EXPECT_FALSE(f.document->Flags().quiet);
        std::vector<float> column;
        for (qint32 r = 0; r < 40; ++r)
            column.push_back(f.Cell(r, f.Column(QStringLiteral("CellType IDs"))));
        classes.push_back(column);
        EXPECT_EQ(f.document->GetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey), 40);
    }
    EXPECT_EQ(classes[0], classes[1]);
    EXPECT_EQ(classes[0], classes[2]);
}

TEST(ModelAnalysisRoad, NewFileSpreadsStateIndexAndUnclassifiedRowsKeepIt)
{
    AnalysisFixture f;
    f.Fill(Rows(4));
    // A cell type that takes nothing: its Selective type never holds a share.
    AddConstantCellType(f, QStringLiteral("A"), 1);
    const qint32 state = f.Column(QStringLiteral("StateIndex"));
    f.document->Flags().packetChanged = true;
    ASSERT_EQ(f.document->Analyze(), 0);
    EXPECT_FALSE(f.document->Flags().packetChanged);
    for (qint32 r = 0; r < 4; ++r)
        EXPECT_EQ(f.Cell(r, state), float(100.0 * r / 4)) << r;
    // Without a new file the column stays as the last classification left it.
    CRowColumn::RowTable data = f.packet->LockData();
    reinterpret_cast<float*>(data[2][f.packet->GetTransformedIndex()])[state] = 7.5f;
    f.packet->UnlockData();
    ASSERT_EQ(f.document->Analyze(), 0);
    EXPECT_EQ(f.Cell(2, state), 7.5f);
    EXPECT_EQ(f.Cell(3, state), 75.0f);
}

TEST(ModelAnalysisRoad, FinishingWritesTheGeneralAnalysisSection)
{
    AnalysisFixture f;
    f.Fill(Rows(30));
    AddConstantCellType(f, QStringLiteral("A"));
    f.tree.root->processor.submitted.clear();
    ASSERT_EQ(f.document->Analyze(), 0);
    const QStringList& lines = f.tree.root->processor.submitted;
    EXPECT_TRUE(lines.contains(
        QStringLiteral("AddDateStamp(\"AnalysisDate\",\"General Analysis\",\"Date of the last analysis.  \");")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("AddTimeStamp(\"AnalysisTime\",\"General Analysis\",\"Time of the last analysis.  \");")));
    // The six property entries, the live measurements.
    const CSmartObject* section = f.tree.information->FindSection(QStringLiteral("General Analysis"));
    ASSERT_NE(section, nullptr);
    EXPECT_GE(section->GetChildCount(), 7);
    const CInformationUnit* live = f.tree.information->FindUnitInSection(QStringLiteral("General Analysis"),
                                                                          QStringLiteral("Live Params"));
    ASSERT_NE(live, nullptr);

    // A quiet analysis writes nothing and tells nobody that it finished.
    f.tree.root->processor.submitted.clear();
    CModelListener listener(f.document);
    f.document->Flags().quiet = true;
    ASSERT_EQ(f.document->Analyze(), 0);
    EXPECT_TRUE(f.tree.root->processor.submitted.isEmpty());
    EXPECT_TRUE(listener.codes.empty());
    f.document->Flags().quiet = false;
}

TEST(ModelAnalysisRoad, TotalsOverAdditionalPackets)
{
    AnalysisFixture f;
    f.Fill(Rows(1000));
    CZV_CellType* a = AddConstantCellType(f, QStringLiteral("A"));
    ASSERT_EQ(f.document->PrepareExternalClassification(), 0);
    for (int packet = 0; packet < 3; ++packet)
        f.document->ClassifyAdditionalEvents();
    EXPECT_EQ(f.document->GetAnalysedEvents(), 3000);
    const quint32 unclassified = f.document->GetWaste()->GetUnclassifiedCount();
    f.document->UpdateTotals();
    EXPECT_FALSE(f.document->Flags().busy);
    EXPECT_EQ(f.document->GetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey), 3000);
    EXPECT_EQ(f.document->GetIntProperty(CZV_CellTypeMap::kTotalUnclassifiedEventsKey), qint32(unclassified));
    EXPECT_DOUBLE_EQ(f.document->GetDoubleProperty(CZV_CellTypeMap::kPercentUnclassifiedKey),
                     100.0 * unclassified / 3000.0);
    // The one Competitive cell type's published results give the totals:
    // E = its events, uniformity (D / E) / max(0.01, E / M).
    const double e = a->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
    const double u = a->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey);
    EXPECT_EQ(f.document->GetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey), qint32(e));
    const double expected = e > 0 ? (u * e / e) / std::max(0.01, e / 3000.0) : 0.0;
    EXPECT_NEAR(f.document->GetDoubleProperty(CZV_CellTypeMap::kOverallDegreeOfUniformityKey), expected,
                1e-12 * std::max(1.0, expected));
}

TEST(ModelAnalysisRoad, TotalsCountCompetitiveCellTypesOnly)
{
    AnalysisFixture f;
    f.Fill(Rows(50));
    CZV_CellType* n = AddConstantCellType(f, QStringLiteral("N"), 2);
    CZV_CellType* s = AddConstantCellType(f, QStringLiteral("S"), 1);
    ASSERT_EQ(f.document->PrepareExternalClassification(), 0);
    f.document->ClassifyAdditionalEvents();
    f.document->UpdateTotals();
    // The NonCompetitive cell type holds events, yet only Competitive ones count here.
    EXPECT_GT(n->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey), 0);
    EXPECT_EQ(s->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey), 0);
    EXPECT_EQ(f.document->GetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey), 0);
    EXPECT_EQ(f.document->GetDoubleProperty(CZV_CellTypeMap::kOverallDegreeOfUniformityKey), 0.0);
}

TEST(ModelAnalysisRoad, GetCellTypeByNameIndexAndActive)
{
    AnalysisFixture f;
    EXPECT_EQ(f.Run("GetCellType").m_errorMessage, QStringLiteral("No such cell type found."));
    CZV_CellType* a = AddConstantCellType(f, QStringLiteral("A"));
    CZV_CellType* b = AddConstantCellType(f, QStringLiteral("B"));
    CZV_CellType* c = AddConstantCellType(f, QStringLiteral("C"));
    CZV_CellType* d = AddConstantCellType(f, QStringLiteral("D"));
    CZV_CellType* three = AddConstantCellType(f, QStringLiteral("Three"));
    const auto returned = [&](const QVariantList& arguments) -> CZV_CellType* {
        const CDataTransfer result = f.Run("GetCellType", arguments);
        const QVariant* value = result.GetArg(CDataTransfer::ReturnName());
        return value ? ::FindLiveObject<CZV_CellType>(*value) : nullptr;
    };
    EXPECT_EQ(returned({}), a);
    EXPECT_EQ(returned({QStringLiteral("C")}), c);
    EXPECT_EQ(returned({QStringLiteral("3")}), d);
    EXPECT_EQ(returned({3}), d);
    f.document->SetActiveCellTypeIndex(f.document->GetAllCellTypes()->IndexOfChild(b));
    EXPECT_EQ(returned({QStringLiteral("active")}), b);
    EXPECT_EQ(returned({QStringLiteral("Active")}), b);
    EXPECT_EQ(returned({QStringLiteral("Three")}), three);
    const CDataTransfer unknown = f.Run("GetCellType", {QStringLiteral("Monocytes")});
    EXPECT_EQ(unknown.m_errorCode, 2);
    EXPECT_EQ(unknown.m_errorMessage, QStringLiteral("No such cell type found."));
    EXPECT_EQ(f.Run("GetCellType", {42}).m_errorCode, 2);
}

TEST(ModelAnalysisRoad, ClusterAnalysisChangesNothingAndResetClearsTheStateLock)
{
    AnalysisFixture f;
    f.Fill(Rows(20));
    CZV_CellType* a = AddConstantCellType(f, QStringLiteral("A"));
    CModelListener listener(f.document);
    const CDataTransfer cluster = f.Run("ClusterAnalysis");
    EXPECT_EQ(cluster.m_errorCode, 0);
    EXPECT_EQ(cluster.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_TRUE(listener.codes.empty());

    f.document->SetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey, true, CPropertyManager::kSilent);
    f.document->Flags().correlationRebuild = false;
    f.Run("ResetDocument");
    EXPECT_FALSE(f.document->GetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey));
    EXPECT_TRUE(f.document->Flags().correlationRebuild);
    // The profiles with a type lose their match; the analysis still ran its road.
    for (CDumbObject* child : a->GetAllCellTypeParameters()->GetChildren())
        EXPECT_FALSE(child->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
    a->RestoreMatchStatus();
    for (CDumbObject* child : a->GetAllCellTypeParameters()->GetChildren())
        EXPECT_TRUE(child->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
    EXPECT_FALSE(f.document->Flags().busy);
    EXPECT_NE(std::find(listener.codes.begin(), listener.codes.end(), CZV_CellTypeMap::kAnalysisFinished),
              listener.codes.end());
}

TEST(ModelAnalysisRoad, CommandsHaveTheirTableIds)
{
    struct Row { const char* name; qint32 position; };
    const Row rows[] = {{"AnalyzeData", 0},        {"BenchMarkMapMethods", 2},  {"CellTypeWizard", 6},
                        {"ClusterAnalysis", 7},    {"ExecuteModel", 10},        {"GetCellType", 12},
                        {"ResetDocument", 19},     {"SetListModePacket", 22},   {"ShowListModePackets", 23},
                        {"SynchronizeListModePackets", 24}};
    for (const Row& row : rows) {
        const CRegisterAction* action =
            CActionManager::FindAction(QStringLiteral("CZV_CellTypeMap"), QString::fromLatin1(row.name));
        ASSERT_NE(action, nullptr) << row.name;
        EXPECT_EQ(action->identifier, CZV_CellTypeMap::CommandIdAt(row.position)) << row.name;
    }
    EXPECT_EQ(CActionManager::FindAction(QStringLiteral("CZV_CellTypeMap"), QStringLiteral("AnalyzeData"))->helpText,
              QStringLiteral("Initializes and analyzes the data."));
}

}  // namespace

namespace {

TEST(ModelAnalysisRoad, InitialisationDropsTheSectionsOfTheLastAnalysis)
{
    AnalysisFixture f;
    f.Fill(Rows(20));
    CZV_CellType* a = AddConstantCellType(f, QStringLiteral("A"));
    f.tree.information->FindOrCreateSection(QStringLiteral("A Results"));
    CInfoSection* kept = f.tree.information->FindOrCreateSection(QStringLiteral("A Kept"));
    kept->SetBoolProperty(CInfoSection::kKeepInfoSectionKey, true, CPropertyManager::kSilent);
    a->AddInformationSection(QStringLiteral("A Results"));
    a->AddInformationSection(QStringLiteral("A Kept"));
    // A quiet initialisation leaves them.
    f.document->Flags().quiet = true;
    ASSERT_EQ(f.document->InitializeAnalysis(), 0);
    f.document->FinishAnalysis();
    EXPECT_NE(f.tree.information->FindSection(QStringLiteral("A Results")), nullptr);
    f.document->Flags().quiet = false;
    ASSERT_EQ(f.document->InitializeAnalysis(), 0);
    EXPECT_EQ(f.tree.information->FindSection(QStringLiteral("A Results")), nullptr);
    EXPECT_NE(f.tree.information->FindSection(QStringLiteral("A Kept")), nullptr);
    f.document->FinishAnalysis();
}

// Every section of the collection in order, with the stored values that a saved document
// writes of it and of its units.
QStringList InformationDump(const CAllInformation* information)
{
    const auto describe = [](const CDumbObject* object) {
        const QVariant& value = object->GetPropertyValue(CDumbObject::kValueKey);
        return QStringLiteral("%1|%2|%3|%4:%5|%6")
            .arg(object->GetName(), object->GetStringProperty(CDumbObject::kUserNameKey),
                 object->GetStringProperty(CDumbObject::kDescriptionKey), QString::number(value.typeId()),
                 value.toString(), QString::number(object->StoredValueCount()));
    };
    QStringList lines;
    for (const CDumbObject* section : information->GetChildren()) {
        lines.append(describe(section));
        const auto* tree = dynamic_cast<const CSmartObject*>(section);
        for (const CDumbObject* unit : tree ? tree->GetChildren() : QList<CDumbObject*>()) {
            const auto* information_unit = dynamic_cast<const CInformationUnit*>(unit);
            lines.append(QStringLiteral("  ") + describe(unit) + QLatin1Char('|')
                         + unit->GetStringProperty(CInformationUnit::kSectionNameKey)
                         + (information_unit && information_unit->IsCurrent() ? QStringLiteral("|current") : QString()));
        }
    }
    return lines;
}

// Two files analysed one after the other, with what the last analysis published: the second
// file's values spread otherwise, cell type A publishes its definition points only the first time
// and drops a section it made then, a kept section stays and a section made between the files
// stays ahead of the cell types'.  When `remake` is set, the sections of the cell types are
// deleted before the second analysis, so that the analysis makes every one of them anew.
struct TwoFileRun
{
    AnalysisFixture f;
    CZV_CellType* a = nullptr;
    CZV_CellType* b = nullptr;
    const CSmartObject* firstSectionOfA = nullptr;
    qint32 firstUnitsOfA = 0;

    explicit TwoFileRun(bool remake)
    {
        f.Fill(Rows(30));
        a = AddConstantCellType(f, QStringLiteral("A"));
        b = AddConstantCellType(f, QStringLiteral("B"));
        auto* pointsOfA = dynamic_cast<CZV_CellTypeParameter*>(a->GetAllCellTypeParameters()->GetChildAt(0));
        pointsOfA->SetBoolProperty(CZV_CellTypeParameter::kDefinitionPointInformationKey, true,
                                   CPropertyManager::kSilent);
        EXPECT_EQ(f.document->Analyze(), 0);
        CAllInformation* information = f.tree.information;
        firstSectionOfA = information->FindSection(QStringLiteral("A"));
        firstUnitsOfA = firstSectionOfA ? firstSectionOfA->GetChildCount() : 0;

        information->AddInformation(QStringLiteral("Between"), 1, QStringLiteral("Other"), QString());
        information->AddInformation(QStringLiteral("Gone"), 2.5, QStringLiteral("A Results"), QStringLiteral("d"));
        information->AddInformation(QStringLiteral("Stays"), 3, QStringLiteral("A Kept"), QString());
        information->FindOrCreateSection(QStringLiteral("A Kept"))
            ->SetBoolProperty(CInfoSection::kKeepInfoSectionKey, true, CPropertyManager::kSilent);
        a->AddInformationSection(QStringLiteral("A Results"));
        a->AddInformationSection(QStringLiteral("A Kept"));
        if (remake) {
            for (CZV_CellType* cellType : {a, b}) {
                for (const QString& path : cellType->GetInformationSections()) {
                    if (path != QStringLiteral("A Kept"))
                        information->DeleteSection(path);
                }
            }
        }

        pointsOfA->SetBoolProperty(CZV_CellTypeParameter::kDefinitionPointInformationKey, false,
                                   CPropertyManager::kSilent);
        std::vector<std::vector<float>> rows;
        for (qint32 i = 0; i < 40; ++i)
            rows.push_back({float(20 + (i * 29) % 60), float(30 + (i * 17) % 50)});
        f.Fill(rows);
        EXPECT_EQ(f.document->Analyze(), 0);
    }
};

TEST(ModelAnalysisRoad, SecondFileGivesTheInformationOfSectionsMadeAnew)
{
    TwoFileRun reused(false);
    TwoFileRun remade(true);
    const QStringList expected = InformationDump(remade.f.tree.information);
    EXPECT_EQ(InformationDump(reused.f.tree.information), expected) << expected.join(QLatin1Char('\n')).toStdString();

    // The case is the one meant: A's section was filled again in place of a new one, with fewer
    // units than the first time, and the section A made the first time is gone.
    CAllInformation* information = reused.f.tree.information;
    const CSmartObject* sectionOfA = information->FindSection(QStringLiteral("A"));
    ASSERT_NE(sectionOfA, nullptr);
    EXPECT_EQ(sectionOfA, reused.firstSectionOfA);
    EXPECT_LT(sectionOfA->GetChildCount(), reused.firstUnitsOfA);
    EXPECT_EQ(information->FindSection(QStringLiteral("A Results")), nullptr);
    EXPECT_NE(information->FindUnitInSection(QStringLiteral("A Kept"), QStringLiteral("Stays")), nullptr);
    EXPECT_EQ(information->FindUnit(QStringLiteral("Gone")), nullptr);
}

}  // namespace

namespace {

// The first changeable value of the profile's first point.
CZV_Value* FirstChangeableValue(CZV_CellType* cellType)
{
    auto* profile = dynamic_cast<CZV_CellTypeParameter*>(cellType->GetAllCellTypeParameters()->GetChildAt(0));
    CZV_ParameterDefinitionPoint* point = profile ? profile->GetDefinitionPointAt(0) : nullptr;
    if (!point)
        return nullptr;
    for (CDumbObject* child : point->GetChildren()) {
        auto* value = dynamic_cast<CZV_Value*>(child);
        if (value && value->CanChange())
            return value;
    }
    return nullptr;
}

TEST(ModelAnalysisRoad, ResetRestoresTheInitialValuesAndReturnsTheResult)
{
    AnalysisFixture f;
    f.Fill(Rows(20));
    CZV_CellType* a = AddConstantCellType(f, QStringLiteral("A"));
    CZV_Value* value = FirstChangeableValue(a);
    ASSERT_NE(value, nullptr);
    // The value knows where it started (a value without a recorded start is left alone).
    value->SetDoubleProperty(CZV_Value::kInitialValueKey, value->GetCurrentValue(), CPropertyManager::kSilent);
    const double initial = value->GetDoubleProperty(CZV_Value::kInitialValueKey);
    value->SetDoubleProperty(CZV_Value::kCurrentValueKey, initial + 12.5, CPropertyManager::kSilent);
    a->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.37, CPropertyManager::kSilent);
    f.document->Flags().pointValueChanged = true;

    const CDataTransfer reset = f.Run("ResetDocument");
    ASSERT_NE(reset.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_TRUE(reset.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_EQ(value->GetCurrentValue(), initial);
    EXPECT_EQ(a->GetDoubleProperty(CZV_CellType::kExclusionProbabilityKey), a->GetKeptExclusionProbability());
    EXPECT_FALSE(f.document->Flags().pointValueChanged);

    // Restoring without keeping the current values takes back what the reset put aside.
    EXPECT_TRUE(f.document->GetAllCellTypes()->RestoreInitialValues(false));
    EXPECT_EQ(value->GetCurrentValue(), initial + 12.5);
}

}  // namespace

namespace {

TEST(ModelAnalysisRoad, ShowRarePopulationsSwitchesExclusionOffAndAnalysesOnce)
{
    AnalysisFixture f;
    f.Fill(Rows(20));
    CZV_CellType* on = AddConstantCellType(f, QStringLiteral("On"));
    CZV_CellType* off = AddConstantCellType(f, QStringLiteral("Off"));
    on->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.05, CPropertyManager::kSilent);
    off->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.05, CPropertyManager::kSilent);
    off->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    CModelListener listener(f.document);
    CDataTransfer packet;
    CRegisterAction* action =
        CActionManager::FindAction(QStringLiteral("CZV_AllCellTypes"), QStringLiteral("ShowRarePopulations"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->identifier, CZV_AllCellTypes::s_commandBase + 11);
    action->handler(f.document->GetAllCellTypes(), &packet);
    EXPECT_EQ(on->GetDoubleProperty(CZV_CellType::kExclusionProbabilityKey), 0.0);
    EXPECT_EQ(off->GetDoubleProperty(CZV_CellType::kExclusionProbabilityKey), 0.05);
    EXPECT_EQ(std::count(listener.codes.begin(), listener.codes.end(), CZV_CellTypeMap::kAnalysisFinished), 1);
}

}  // namespace
