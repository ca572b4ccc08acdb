// Calculated measurements (the calculated linear group) on files written for the test: naming,
// compiling, the limits and their adoption from the data, disabled children, re-runs after table
// edits, documents, the examples, removal with the partner columns, the editor's set-up and the
// parameter database's entry for a calculated column.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CAllTemplateLinParamEquations.h"
#include "ListModeEngine/CCalculatedLinParam.h"
#include "ListModeEngine/CCalculatedLinParamGroup.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLMEquations.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/EngineTestSupport.h"
#include "ListModeEngine/LMEquationKernel.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/EditSmartPanels.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "support/FcsCorpus.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QListWidget>

#include <algorithm>

namespace {

using namespace zvtest;

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr qint64 kPaletteRequest = kApplicationBase + 9;

// The application's answers for the engine and the palette.
class COwner : public CEngineOwner
{
public:
    COwner()
    {
        palette = new CColorPalette(QStringLiteral("Palette"), QString());
        AddChild(palette);
        palette->GeneratePalette(32, CColorPalette::kConstant);
        database = new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString());
        database->SetKind(CAllCommonParameters::kLocal);
        database->SetRememberActive(false);
        AddChild(database);
        database->CreateAllCommunications();
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CAllCommonParameters::kEngineRequest) {
            packet->SetArg(QStringLiteral("ListModeEnginePtr"), ObjectAddress(engine));
            return true;
        }
        if (packet && id == kPaletteRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(palette));
            return true;
        }
        return CEngineOwner::ProcessRequest(sender, id, packet);
    }
    CColorPalette* palette = nullptr;
    CAllCommonParameters* database = nullptr;
};

// L1 runs 1 .. 5 and L2 5 .. 1, so L1/L2 takes the ratios 0.2 to 5; L3 and L4 are 2 and 8.
float L(int p, qint64 e)
{
    const float k = float(e % 5);
    switch (p) {
    case 0: return 1.0f + k;
    case 1: return 5.0f - k;
    case 2: return 2.0f;
    default: return 8.0f;
    }
}

class CalculatedMeasurements : public testing::Test
{
protected:
    static constexpr int kEvents = 100;

    void SetUp() override
    {
        engine = owner.engine;
        group = dynamic_cast<CCalculatedLinParamGroup*>(engine->GetCalculatedLinParamGroup());
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetIndexInParent(), CListModeEngine::kCalculatedLinearGroup);
        ASSERT_NE(group->GetEquations(), nullptr);
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, kSilent);
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 1000, kSilent);
    }

    CCalculatedLinParam* Add(const QString& equation, double low = CCalculatedLinParam::kDefaultLow,
                             double high = CCalculatedLinParam::kDefaultHigh)
    {
        auto* child = dynamic_cast<CCalculatedLinParam*>(group->CreateChild());
        child->SetStringProperty(CCalculatedLinParam::kParameterEquationKey, equation, kSilent);
        child->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, low, kSilent);
        child->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, high, kSilent);
        EXPECT_NE(group->AddChild(child), nullptr);
        return child;
    }

    bool Run()
    {
        const FcsKeywordPairs names = {{"$P1N", "FL1"}, {"$P2N", "FL2"}, {"$P3N", "FL3"}, {"$P4N", "FL4"}};
        const auto p = [](int k) { return [k](qint64 e) { return L(k, e); }; };
        if (!file.Open(FloatPlan(kEvents, {p(0), p(1), p(2), p(3)}, 1024, names)))
            return false;
        engine->SetDataSetObject(file.dataSet.get());
        return engine->ProcessAllPackets();
    }

    std::vector<float> Column(qint32 i) { return StoreColumn(engine->GetStore(), zv::lm::kLinCalculated, i); }

    CScriptedPromptGuard prompts;
    COwner owner;
    CListModeEngine* engine = nullptr;
    CCalculatedLinParamGroup* group = nullptr;
    TestFile file;
};

TEST_F(CalculatedMeasurements, ChildrenAreNumberedFromOneAndCompiledWhenAdded)
{
    CCalculatedLinParam* first = Add(QStringLiteral("L1/L2"));
    CCalculatedLinParam* second = Add(QStringLiteral("FTIM(1024)"));
    EXPECT_EQ(first->GetName(), QStringLiteral("Calc1"));
    EXPECT_EQ(second->GetName(), QStringLiteral("Calc2"));
    EXPECT_EQ(first->GetStringProperty(CCalculatedLinParam::kParameterIdentifierKey), QStringLiteral(" "));
    EXPECT_EQ(first->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("Calculated measurement equation"));
    EXPECT_EQ(first->GetStringProperty(CCalculatedLinParam::kCompiledEquationKey),
              QString(QChar(12)) + QChar(1) + QChar(12) + QChar(2) + QChar(7) + QChar(0));
    EXPECT_TRUE(first->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_TRUE(first->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    // Each has a compensated column behind the (not yet made) linear ones.
    EXPECT_EQ(engine->GetCompensatedParamGroup()->GetChildCount(), 2);

    // The identifier names the measurement's lookup; a changed identifier tells the compensated
    // group to rebuild.
    group->SetBoolProperty(CCalculatedLinParamGroup::kSomeParameterHasChangedKey, false, kSilent);
    first->SetStringProperty(CCalculatedLinParam::kParameterIdentifierKey, QStringLiteral("Ratio"),
                             CPropertyManager::kNotifyAlways);
    EXPECT_EQ(first->GetStringProperty(CGroupChild::kLookupNameKey), QStringLiteral("Calc1_Ratio"));
    EXPECT_TRUE(group->GetBoolProperty(CCalculatedLinParamGroup::kSomeParameterHasChangedKey));
}

TEST_F(CalculatedMeasurements, DefaultRangeIsAdoptedFromTheDataAndLimitsLaterValues)
{
    CCalculatedLinParam* ratio = Add(QStringLiteral("L1/L2"));
    ASSERT_TRUE(Run());
    EXPECT_DOUBLE_EQ(ratio->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey), 0.2);
    EXPECT_DOUBLE_EQ(ratio->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 5.0);
    EXPECT_DOUBLE_EQ(ratio->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey), 0.2);
    EXPECT_DOUBLE_EQ(ratio->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey), 5.0);
    const std::vector<float> values = Column(0);
    ASSERT_EQ(values.size(), std::size_t(kEvents));
    for (int e = 0; e < kEvents; ++e)
        ASSERT_EQ(values[std::size_t(e)], float(double(L(0, e)) / double(L(1, e)))) << e;

    // A later packet with a ratio of 6 stores the limit.
    CSmartListMode* store = engine->GetStore();
    CRowColumn::RowTable data = store->LockData();
    ASSERT_NE(data, nullptr);
    auto* row0 = reinterpret_cast<float*>(data[0][store->GetLinParamsIndex()]);
    row0[0] = 6.0f;
    row0[1] = 1.0f;
    store->UnlockData();
    ratio->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
    group->ProcessPacket();
    EXPECT_EQ(Column(0).at(0), 5.0f);
    EXPECT_DOUBLE_EQ(ratio->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 5.0);
}

TEST_F(CalculatedMeasurements, EqualLimitsAreNoLimitsAndTakeTheDataRange)
{
    CCalculatedLinParam* difference = Add(QStringLiteral("(L1-L2)*1000000"), 3, 3);
    // A child behind it with its own range keeps that range: the automatic range belongs to the
    // first child only.
    CCalculatedLinParam* bounded = Add(QStringLiteral("L1-L2"), 0, 2);
    ASSERT_TRUE(Run());
    EXPECT_DOUBLE_EQ(difference->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey), -4e6);
    EXPECT_DOUBLE_EQ(difference->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 4e6);
    EXPECT_EQ(Column(0).at(0), -4e6f);
    EXPECT_DOUBLE_EQ(bounded->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey), 0.0);
    EXPECT_DOUBLE_EQ(bounded->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 2.0);
    const std::vector<float> values = Column(1);
    for (int e = 0; e < kEvents; ++e)
        ASSERT_EQ(values.at(std::size_t(e)), std::clamp(L(0, e) - L(1, e), 0.0f, 2.0f)) << e;
}

TEST_F(CalculatedMeasurements, UnusableEquationsDisableTheChild)
{
    CCalculatedLinParam* empty = Add(QString());
    CCalculatedLinParam* compensated = Add(QStringLiteral("C1"));
    EXPECT_FALSE(empty->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_FALSE(compensated->GetBoolProperty(CGroupChild::kEnableKey));
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    EXPECT_EQ(prompts->Prompts().back().title, QStringLiteral("Compiler Error"));
    EXPECT_EQ(prompts->Prompts().back().text, QStringLiteral("C<--1\nIllegal parameters in equation (C)"));
    CCalculatedLinParam* beyond = Add(QStringLiteral("L5+1"));
    EXPECT_TRUE(beyond->GetBoolProperty(CGroupChild::kEnableKey));
    const qsizetype before = prompts->Prompts().size();
    ASSERT_TRUE(Run());
    for (qint32 i : {0, 1}) {
        CCalculatedLinParam* child = group->GetColumn(i);
        EXPECT_DOUBLE_EQ(child->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey), 0.0);
        EXPECT_DOUBLE_EQ(child->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey), 1.0);
        for (float v : Column(i))
            ASSERT_EQ(v, 0.0f);
    }
    // L5 in a file of four parameters fails once, at evaluation, and disables its child; its
    // rows hold the failure value.
    EXPECT_FALSE(beyond->GetBoolProperty(CGroupChild::kEnableKey));
    ASSERT_EQ(prompts->Prompts().size(), before + 1);
    EXPECT_EQ(prompts->Prompts().back().title, QStringLiteral("Interpretor Error"));
    EXPECT_EQ(prompts->Prompts().back().text, QStringLiteral("Illegal linear parameter index found (4)"));
    for (float v : Column(2))
        ASSERT_EQ(v, 0.0f);
}

TEST_F(CalculatedMeasurements, TableEditRecomputesTheStoredRows)
{
    CCalculatedLinParam* child = Add(QStringLiteral("L1"), 0, 100);
    ASSERT_TRUE(Run());
    ASSERT_EQ(Column(0).at(1), 2.0f);
    child->SetStringProperty(CCalculatedLinParam::kParameterEquationKey, QStringLiteral("(L4/L3)*L1"),
                             CPropertyManager::kNotifyEdited);
    const std::vector<float> values = Column(0);
    for (int e = 0; e < kEvents; ++e)
        ASSERT_EQ(values.at(std::size_t(e)), 4.0f * L(0, e)) << e;
    child->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, 10.0, CPropertyManager::kNotifyEdited);
    EXPECT_EQ(Column(0).at(4), 10.0f);
    // A value read from a file is not compiled: the stored code stays.
    const QString code = child->GetStringProperty(CCalculatedLinParam::kCompiledEquationKey);
    child->SetStringProperty(CCalculatedLinParam::kParameterEquationKey, QStringLiteral("L2"),
                             CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(child->GetStringProperty(CCalculatedLinParam::kCompiledEquationKey), code);
}

TEST_F(CalculatedMeasurements, DocumentKeepsTheStoredCodeAndMendsADamagedOne)
{
    CCalculatedLinParam* first = Add(QStringLiteral("L1"), 0, 100);
    CCalculatedLinParam* second = Add(QStringLiteral("L2"), 0, 100);
    // The stored code of the first reads L3: reading the document must not compile L1 again.
    QString l3;
    CEqError error;
    ASSERT_TRUE(zv::lmeq::Compile(QStringLiteral("L3"), false, l3, error));
    first->SetStringProperty(CCalculatedLinParam::kCompiledEquationKey, l3, kSilent);
    // The second's stored code is damaged (a reference index 0): it is compiled again from L2.
    second->SetStringProperty(CCalculatedLinParam::kCompiledEquationKey, QString(QChar(12)) + QChar(0) + QChar(0),
                              kSilent);
    const QByteArray bytes = archivetest::SaveBytes(group);
    ASSERT_FALSE(bytes.isEmpty());
    group->RemoveChildren(false);
    ASSERT_EQ(group->GetChildCount(), 0);
    ASSERT_EQ(archivetest::LoadBytes(group, bytes), 0);
    ASSERT_EQ(group->GetChildCount(), 2);
    CCalculatedLinParam* read = group->GetColumn(0);
    EXPECT_EQ(read->GetStringProperty(CCalculatedLinParam::kCompiledEquationKey), l3);
    EXPECT_EQ(read->GetEquations(), group->GetEquations());
    for (qint32 i : {0, 1})
        group->GetColumn(i)->SetBoolProperty(CGroupChild::kEnableKey, true, kSilent);
    ASSERT_TRUE(Run());
    for (int e = 0; e < kEvents; ++e) {
        ASSERT_EQ(Column(0).at(std::size_t(e)), L(2, e)) << e;
        ASSERT_EQ(Column(1).at(std::size_t(e)), L(1, e)) << e;
    }
}

TEST_F(CalculatedMeasurements, ExamplesComeBackAfterReading)
{
    auto* examples = dynamic_cast<CAllTemplateLinParamEquations*>(engine->GetChild(QStringLiteral("AllTemplateLinParamEquations")));
    ASSERT_NE(examples, nullptr);
    const auto check = [examples] {
        ASSERT_EQ(examples->GetChildCount(), 3);
        const char* names[] = {"Example1", "Example2", "Example3"};
        const char* equations[] = {"L1/L2", "(L4/L3)*100", "FTIM(1024)"};
        const char* identifiers[] = {"L1/L2 Ratio", "L4/L3 Scaled Ratio", "Chronology"};
        for (int i = 0; i < 3; ++i) {
            const CDumbObject* e = examples->GetChildAt(i);
            EXPECT_EQ(e->GetName(), QString::fromLatin1(names[i]));
            EXPECT_EQ(e->GetStringProperty(CCalculatedLinParam::kParameterEquationKey), QString::fromLatin1(equations[i]));
            EXPECT_EQ(e->GetStringProperty(CCalculatedLinParam::kParameterIdentifierKey),
                      QString::fromLatin1(identifiers[i]));
        }
    };
    check();
    examples->GetChildAt(0)->SetStringProperty(CCalculatedLinParam::kParameterEquationKey, QStringLiteral("L9"), kSilent);
    examples->DeleteChild(examples->GetChildAt(2), false, false);
    const QByteArray bytes = archivetest::SaveBytes(examples);
    ASSERT_EQ(archivetest::LoadBytes(examples, bytes), 0);
    check();
}

TEST_F(CalculatedMeasurements, RemovingOneRemovesItsCompensatedAndTransformedColumns)
{
    Add(QStringLiteral("L1/L2"));
    CCalculatedLinParam* second = Add(QStringLiteral("L2*2"));
    ASSERT_TRUE(Run());
    CCompensatedParamGroup* compensated = engine->GetCompensatedParamGroup();
    CTransformedParamGroup* transformed = engine->GetTransformedParamGroup();
    ASSERT_EQ(compensated->GetChildCount(), 6);
    ASSERT_EQ(transformed->GetChildCount(), 6);
    group->DeleteChild(group->GetChildAt(0), false, false);
    EXPECT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(compensated->GetChildCount(), 5);
    EXPECT_EQ(transformed->GetChildCount(), 5);
    EXPECT_EQ(compensated->GetChildAt(4)->GetName(), second->GetName());
    EXPECT_TRUE(group->GetBoolProperty(CCalculatedLinParamGroup::kSomeParameterHasChangedKey));
    // The next run computes the remaining measurement in the first column.
    ASSERT_TRUE(engine->ProcessAllPackets());
    EXPECT_EQ(Column(0).at(1), 2.0f * L(1, 1));
}

TEST_F(CalculatedMeasurements, EditorOffersTheExamplesAndTheLinearNames)
{
    ASSERT_TRUE(Run());
    struct CEditor : CEditSmart
    {
        int Run() override { return 0; }
    } editor;
    group->SetupEditor(&editor);
    EXPECT_EQ(editor.GetTitle(), QStringLiteral("Edit Calculated Measurements"));
    EXPECT_EQ(editor.GetPickListSource(), engine->GetChild(QStringLiteral("AllTemplateLinParamEquations")));
    EXPECT_EQ(editor.GetPickListCaption(), QStringLiteral("Examples"));
    EXPECT_EQ(editor.GetButtonStates(), 1161u);
    EXPECT_EQ(editor.GetMessage(), QStringLiteral("Use this dialog to create and edit calculated measurements and "
                                                  "ratios.\nUse the measurement abbreviations from the list on the left."));
    EXPECT_EQ(editor.GetSidePanelCaption(), QStringLiteral("Measurements"));
    const QStringList lines = editor.GetSidePanelLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("L1: ") + engine->GetLinearParamGroup()->GetChildAt(0)->GetName());
    EXPECT_EQ(lines.at(1), QStringLiteral("L2: ") + engine->GetLinearParamGroup()->GetChildAt(1)->GetName());
    // The list is the group's own, under no header row.
    EXPECT_EQ(editor.GetListObject(), nullptr);
    EXPECT_FALSE(editor.IsShowHeaderRow());

    // The side panel the dialog draws: the caption over the lines, in order.
    QWidget host;
    QWidget* panel = zv::editsmart::CreateSidePanel(editor, &host);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), &host);
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), QStringLiteral("Measurements"));
    const QList<QListWidget*> lists = panel->findChildren<QListWidget*>();
    ASSERT_EQ(lists.size(), 1);
    QStringList shown;
    for (int i = 0; i < lists.front()->count(); ++i)
        shown.append(lists.front()->item(i)->text());
    EXPECT_EQ(shown, lines);
    ASSERT_NE(panel->layout(), nullptr);
    EXPECT_EQ(panel->layout()->indexOf(labels.front()), 0);
    EXPECT_EQ(panel->layout()->indexOf(lists.front()), 1);
    // An editor given no side panel draws none.
    struct CBareEditor : CEditSmart
    {
        int Run() override { return 0; }
    } bare;
    EXPECT_EQ(zv::editsmart::CreateSidePanel(bare, &host), nullptr);

    // An example copied in through the editor is compiled by the refresh and computed.
    auto* example = engine->GetChild(QStringLiteral("AllTemplateLinParamEquations"));
    CDumbObject* child = group->CreateChild();
    child->CopyFrom(CSmartObject::AsTree(example)->GetChildAt(1));
    ASSERT_NE(group->AddChild(child), nullptr);
    group->RefreshChildren();
    EXPECT_TRUE(child->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_EQ(Column(0).at(0), 400.0f);
}

TEST_F(CalculatedMeasurements, DatabaseEntryOfACalculatedColumnIsLinearWithTheCompensatedRange)
{
    CCalculatedLinParam* ratio = Add(QStringLiteral("L1/L2"));
    ratio->SetStringProperty(CCalculatedLinParam::kParameterIdentifierKey, QStringLiteral("Ratio"), kSilent);
    ASSERT_TRUE(Run());
    ASSERT_EQ(engine->GetTransformedParamGroup()->GetChildCount(), 5);
    CTransformedParam* column = engine->GetTransformedParamGroup()->GetColumn(4);
    const CDumbObject* compensated = engine->GetCompensatedParamGroup()->GetChildAt(4);
    ASSERT_DOUBLE_EQ(compensated->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 5.0);
    // The database announces every change of an entry's transform.
    struct CListener : CCommonInterface
    {
        bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer*) override
        {
            if (id != CAllCommonParameters::DATABASE_CHANGED)
                return false;
            types.push_back(code);
            return true;
        }
        std::vector<qint32> types;
    } listener;
    listener.CIRegisterNotify(owner.database, CAllCommonParameters::DATABASE_CHANGED);
    ASSERT_TRUE(owner.database->UpdateFromEngine(column));
    CCommonParameter* entry = owner.database->FindParameter(QStringLiteral("Calc1_Ratio"));
    ASSERT_NE(entry, nullptr);
    const CSmartTransform* transform = entry->GetNewLinearTransform();
    EXPECT_EQ(transform->GetIntProperty(CSmartTransform::kTransformTypeKey), 0);
    EXPECT_FALSE(transform->GetBoolProperty(CSmartTransform::kCalculateNumDecadesKey));
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 5.0);
    EXPECT_EQ(column->GetTransform().GetIntProperty(CSmartTransform::kTransformTypeKey), 0);
    EXPECT_FALSE(column->GetTransform().GetBoolProperty(CSmartTransform::kCalculateNumDecadesKey));
    EXPECT_EQ(entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey), 4);
    // Both the maximum and the minimum changed: two announcements.
    EXPECT_EQ(std::count(listener.types.begin(), listener.types.end(), CCommonParameter::kUpdateGraphics), 2);
    // Linked again, the entry is found: nothing changes and nothing is announced.
    listener.types.clear();
    ASSERT_TRUE(owner.database->UpdateFromEngine(column));
    EXPECT_EQ(std::count(listener.types.begin(), listener.types.end(), CCommonParameter::kUpdateGraphics), 0);
    listener.DisconnectAll();
}

TEST(CalculatedMeasurementsCorpus, ExampleRatioOfEveryStoredRow)
{
    ZV_REQUIRE_FCS_CORPUS();
    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = owner.engine;
    auto* group = dynamic_cast<CCalculatedLinParamGroup*>(engine->GetCalculatedLinParamGroup());
    CSmartObject* examples = CSmartObject::AsTree(engine->GetChild(QStringLiteral("AllTemplateLinParamEquations")));
    ASSERT_NE(examples, nullptr);
    CDumbObject* ratio = group->CreateChild();
    ratio->CopyFrom(examples->GetChildAt(0));
    ASSERT_NE(group->AddChild(ratio), nullptr);
    ASSERT_EQ(ratio->GetStringProperty(CCalculatedLinParam::kParameterEquationKey), QStringLiteral("L1/L2"));
    TestFile file;
    ASSERT_TRUE(file.OpenPath(FcsCorpusPath(QStringLiteral("cytoflow__cytoflow/docs/examples-basic/data/Saeys_11.fcs"))));
    engine->SetDataSetObject(file.dataSet.get());
    ASSERT_TRUE(engine->ProcessAllPackets());
    const double lo = ratio->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
    const double hi = ratio->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
    EXPECT_LT(lo, hi);
    const std::vector<float> l1 = StoreColumn(engine->GetStore(), zv::lm::kLinParams, 0);
    const std::vector<float> l2 = StoreColumn(engine->GetStore(), zv::lm::kLinParams, 1);
    const std::vector<float> values = StoreColumn(engine->GetStore(), zv::lm::kLinCalculated, 0);
    ASSERT_EQ(values.size(), l1.size());
    ASSERT_GT(values.size(), 1000u);
    for (std::size_t r = 0; r < values.size(); ++r) {
        const double own = l2[r] == 0 ? 0.0 : double(l1[r]) / double(l2[r]);
        ASSERT_EQ(values[r], float(std::clamp(own, lo, hi))) << "row " << r;
    }
}

}  // namespace
