// Adding measurements to cell types: the measurement editor with the database as its pick list,
// the cell-type choice, the profiles made (once per measurement and cell type), and what cancelling
// either dialog leaves.

#include "../ModelAnalysisFixture.h"

#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "support/StandInEditors.h"

#include <gtest/gtest.h>

using analysistest::AnalysisFixture;
using Answer = CScriptedPromptService::Answer;

namespace {

const QString kAnalyze = QStringLiteral("AnalyzeData(); ");

struct MeasurementsFixture
{
    CStandInEditorsGuard editors;
    AnalysisFixture f{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")}};
    CZV_AllCellTypes* list = f.document->GetAllCellTypes();
    CZV_CellType* first = f.AddCellType(QStringLiteral("T1"), 0);
    CZV_CellType* second = f.AddCellType(QStringLiteral("T2"), 0);

    // What the measurement editor was given.
    QString editorMessage;
    quint32 editorButtons = 0;
    QStringList pickList;
    // What the cell-type choice offered: shown name and first tick.
    QList<std::pair<QString, bool>> cellTypeOptions;

    MeasurementsFixture()
    {
        AnalysisFixture::AddProfile(first, QStringLiteral("FL1"), 1, {{50.0, 0.0}, {50.0, 100.0}});
        f.document->SetActiveCellTypeIndex(qint32(list->GetChildren().indexOf(first)));
    }

    // The user picks these database measurements (by name, repeats allowed) and closes the editor.
    void PickMeasurements(const QStringList& names, int result)
    {
        f.prompts->Expect(Answer::Dialog([this, names, result](QDialog* dialog) {
            auto* editor = dynamic_cast<CEditSmart*>(dialog);
            auto* chosen = dynamic_cast<CSmartObject*>(g_editorLog.object);
            if (!editor || !chosen || !editor->GetPickListSource())
                return 0;
            editorMessage = editor->GetMessage();
            editorButtons = editor->GetButtonStates();
            CSmartObject* offered = editor->GetPickListSource();
            for (CDumbObject* child : offered->GetChildren())
                pickList.append(child->GetStringProperty(CDumbObject::kUserNameKey));
            for (const QString& name : names) {
                auto* source = dynamic_cast<CCommonParameter*>(offered->GetChild(name));
                if (!source)
                    continue;
                auto* copy = new CCommonParameter(name, QString());
                copy->CopyFrom(source);
                chosen->AddChild(copy);
            }
            return result;
        }));
    }

    // The user ticks exactly the cell types at these list positions and closes the choice.
    void ChooseCellTypes(const QList<qint32>& positions, int result)
    {
        f.prompts->Expect(Answer::Dialog([this, positions, result](QDialog*) {
                              auto* choices = dynamic_cast<CQlxCBChoiceDlg*>(g_editorLog.object);
                              if (!choices)
                                  return 0;
                              for (qint32 i = 0; i < choices->GetChildCount(); ++i) {
                                  CQlxOptionItem* option = choices->GetOptionAt(i);
                                  cellTypeOptions.append({option->GetStringProperty(CDumbObject::kUserNameKey),
                                                          option->IsChecked()});
                                  const QVariant* position = option->UserData().GetArg(QStringLiteral("Position"));
                                  option->SetChecked(position && positions.contains(position->toInt()));
                              }
                              return result;
                          }).ForTitle(QStringLiteral("Choose Cell Types")));
    }

    qint32 PositionOf(const CZV_CellType* cellType) const
    {
        return qint32(list->GetChildren().indexOf(const_cast<CZV_CellType*>(cellType)));
    }

    // The LookupParamName of each of the cell type's profiles, in order.
    static QStringList Profiles(const CZV_CellType* cellType)
    {
        QStringList names;
        for (CDumbObject* child : cellType->GetAllCellTypeParameters()->GetChildren())
            names.append(child->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey));
        return names;
    }
    const QStringList& Delayed() const { return f.tree.root->processor.delayed; }
};

TEST(AddMeasurements, EachTickedCellTypeGetsTheMeasurementsItLacks)
{
    MeasurementsFixture t;
    t.PickMeasurements({QStringLiteral("FL2"), QStringLiteral("FL1"), QStringLiteral("FL2")}, QDialog::Accepted);
    t.ChooseCellTypes({t.PositionOf(t.first), t.PositionOf(t.second)}, QDialog::Accepted);
    t.list->AddMeasurementsFromCommand();
    ASSERT_TRUE(t.f.prompts->UnansweredReport().isEmpty()) << t.f.prompts->UnansweredReport().toStdString();

    EXPECT_EQ(MeasurementsFixture::Profiles(t.first), (QStringList{"FL1", "FL2"}));
    EXPECT_EQ(MeasurementsFixture::Profiles(t.second), (QStringList{"FL2", "FL1"}));
    EXPECT_EQ(t.Delayed(), QStringList{kAnalyze});
    EXPECT_TRUE(t.f.tree.root->processor.submitted.isEmpty());

    // The editor offered the whole database, sorted, as its pick list.
    EXPECT_EQ(t.pickList, (QStringList{"FL1", "FL2", "FL3"}));
    EXPECT_EQ(t.editorButtons, 3345u);
    EXPECT_TRUE(t.editorMessage.startsWith(QStringLiteral("Choose one or more measurements")));
    // Every cell type was offered ("Other Events" too), only the active one ticked.
    QList<std::pair<QString, bool>> expected;
    for (qint32 i = 0; i < t.list->GetChildCount(); ++i) {
        const CZV_CellType* cellType = t.list->GetCellTypeAt(i);
        expected.append({cellType->GetStringProperty(CDumbObject::kUserNameKey), cellType == t.first});
    }
    EXPECT_EQ(t.cellTypeOptions, expected);
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                            [](const auto& option) { return option.first == QLatin1String("Other Events"); }));

    // The new profiles carry the measurement, and a cell type without a shown profile shows its first.
    auto* added = dynamic_cast<CZV_CellTypeParameter*>(t.second->GetAllCellTypeParameters()->GetChildAt(0));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(t.second->GetShownProfile(), added);
    EXPECT_TRUE(added->GetBoolProperty(CZV_CellTypeParameter::kParameterSelectedKey));
}

TEST(AddMeasurements, AMeasurementAlreadyThereOrChosenAgainGivesNoSecondProfile)
{
    MeasurementsFixture t;
    for (int run = 0; run < 2; ++run) {
        t.PickMeasurements({QStringLiteral("FL1"), QStringLiteral("FL3"), QStringLiteral("FL3")}, QDialog::Accepted);
        t.ChooseCellTypes({t.PositionOf(t.first)}, QDialog::Accepted);
        t.list->AddMeasurementsFromCommand();
    }
    EXPECT_EQ(MeasurementsFixture::Profiles(t.first), (QStringList{"FL1", "FL3"}));
    EXPECT_TRUE(MeasurementsFixture::Profiles(t.second).isEmpty());
    EXPECT_EQ(t.Delayed(), (QStringList{kAnalyze, kAnalyze}));
}

TEST(AddMeasurements, CancellingEitherDialogChangesNothing)
{
    {
        MeasurementsFixture t;
        t.PickMeasurements({QStringLiteral("FL2")}, QDialog::Rejected);
        t.list->AddMeasurementsFromCommand();
        EXPECT_EQ(t.f.prompts->Prompts().size(), 1);  // the cell-type choice never opened
        EXPECT_EQ(MeasurementsFixture::Profiles(t.first), QStringList{"FL1"});
        EXPECT_TRUE(t.Delayed().isEmpty());
        EXPECT_TRUE(t.f.tree.root->processor.submitted.isEmpty());
    }
    {
        MeasurementsFixture t;
        t.PickMeasurements({QStringLiteral("FL2")}, QDialog::Accepted);
        t.ChooseCellTypes({t.PositionOf(t.first), t.PositionOf(t.second)}, QDialog::Rejected);
        t.list->AddMeasurementsFromCommand();
        EXPECT_TRUE(t.f.prompts->UnansweredReport().isEmpty());
        EXPECT_EQ(MeasurementsFixture::Profiles(t.first), QStringList{"FL1"});
        EXPECT_TRUE(MeasurementsFixture::Profiles(t.second).isEmpty());
        EXPECT_TRUE(t.Delayed().isEmpty());
        EXPECT_TRUE(t.f.tree.root->processor.submitted.isEmpty());
    }
}

TEST(AddMeasurements, NoMeasurementChosenStillAnalysesOnce)
{
    MeasurementsFixture t;
    t.PickMeasurements({}, QDialog::Accepted);
    t.ChooseCellTypes({t.PositionOf(t.second)}, QDialog::Accepted);
    t.list->AddMeasurementsFromCommand();
    EXPECT_TRUE(t.f.prompts->UnansweredReport().isEmpty());
    EXPECT_TRUE(MeasurementsFixture::Profiles(t.second).isEmpty());
    EXPECT_EQ(t.Delayed(), QStringList{kAnalyze});
}

TEST(AddMeasurements, CellTypesSharingAUserNameKeepTheirOwnEntries)
{
    MeasurementsFixture t;
    t.second->SetStringProperty(CDumbObject::kUserNameKey, t.first->GetStringProperty(CDumbObject::kUserNameKey),
                                CPropertyManager::kSilent);
    t.PickMeasurements({QStringLiteral("FL3")}, QDialog::Accepted);
    t.ChooseCellTypes({t.PositionOf(t.second)}, QDialog::Accepted);
    t.list->AddMeasurementsFromCommand();
    EXPECT_EQ(t.cellTypeOptions.size(), t.list->GetChildCount());
    EXPECT_EQ(MeasurementsFixture::Profiles(t.first), QStringList{"FL1"});
    EXPECT_EQ(MeasurementsFixture::Profiles(t.second), QStringList{"FL3"});
}

TEST(AddMeasurements, TheCommandRunsTheSameRoad)
{
    MeasurementsFixture t;
    t.PickMeasurements({QStringLiteral("FL2")}, QDialog::Accepted);
    t.ChooseCellTypes({t.PositionOf(t.second)}, QDialog::Accepted);
    CDataTransfer transfer;
    CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_AllCellTypes"), QStringLiteral("AddMeasurements"));
    ASSERT_NE(action, nullptr);
    action->handler(t.list, &transfer);
    EXPECT_EQ(MeasurementsFixture::Profiles(t.second), QStringList{"FL2"});
    EXPECT_EQ(t.Delayed(), QStringList{kAnalyze});
}

}  // namespace
