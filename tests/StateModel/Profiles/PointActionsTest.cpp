// The user's actions on a definition point: its children editor and stage buttons, new stages
// made from the point against the stages recorded in the per-state table, the response surface
// around the point, and the level actions.

#include "StateModel/ModelAnalysisFixture.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CColorPaletteItem.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/RunEditorDialog.h"
#include "SmartSystem/CEditPropertyItem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <cstring>

using analysistest::AnalysisFixture;
using Answer = CScriptedPromptService::Answer;
using P = CZV_ParameterDefinitionPoint;
using Z = CZV_CellTypeZone;

namespace {

struct Editor : CEditSmart
{
    int Run() override { return 0; }
};

// The properties dialogs opened while a guard lives: the objects' names and whether modal.
struct OpenedDialogs
{
    QStringList objects;
    bool modal = false;
};
OpenedDialogs g_opened;

class CRecordingPropertiesDialog : public QDialog, public CEditProperties
{
public:
    CRecordingPropertiesDialog(CDumbObject* object, bool modal, QWidget* parent) : QDialog(parent), m_modal(modal)
    {
        g_opened.objects.append(object->GetName());
        g_opened.modal = modal;
    }
    int Execute() override { return RunEditorDialog(this, m_modal); }
    void OnOK() override { accept(); }

private:
    bool m_modal;
};

CEditProperties* MakeRecordingDialog(CDumbObject* object, bool modal, QWidget* parent)
{
    return new CRecordingPropertiesDialog(object, modal, parent);
}

class CRecordingDialogsGuard
{
public:
    CRecordingDialogsGuard() : m_previous(CObjectEditorFactory::SetPropertiesDialogCreator(&MakeRecordingDialog))
    {
        g_opened = OpenedDialogs();
    }
    ~CRecordingDialogsGuard()
    {
        CObjectEditorFactory::SetPropertiesDialogCreator(m_previous);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CRecordingDialogsGuard(const CRecordingDialogsGuard&) = delete;
    CRecordingDialogsGuard& operator=(const CRecordingDialogsGuard&) = delete;

private:
    CObjectEditorFactory::ObjectCreator<CEditProperties> m_previous;
};

// A cell type "CT" (100 states over the given dynamic range) with the profile "CD4" whose points
// lie at the given states, and a second profile "CD8" with points at 0 and 60.
struct StageFixture
{
    explicit StageFixture(std::vector<double> states = {0, 30, 100}, double dynamicRange = 100.0)
    {
        cellType = f.AddCellType(QStringLiteral("CT"), 0);
        cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, dynamicRange, CPropertyManager::kNotifyAlways);
        std::vector<analysistest::PointSetup> points;
        for (const double s : states)
            points.push_back({20.0, s});
        profile = AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2, points);
        profile->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4 PE"), CPropertyManager::kSilent);
        other = AnalysisFixture::AddProfile(cellType, QStringLiteral("FL2"), 2, {{40.0, 0.0}, {40.0, 60.0}});
        stages = cellType->GetAllCellTypeZones();
        table = cellType->GetTable();
        if (table)
            table->PerformMemoryAllocations();
    }

    // Rows [from, to) of "Zone Indices" name the stage at that position.
    void SetZones(qint32 from, qint32 to, qint32 zone)
    {
        const qint32 group = CRCGroup::FindChildIndex(table, QStringLiteral("Zone Indices"));
        ASSERT_GE(group, 0);
        ASSERT_NE(table->LockData(), nullptr);
        const CRowColumn::GroupSpan span = table->GetGroupSpan(group);
        ASSERT_GE(span.rows, to);
        for (qint32 r = from; r < to; ++r)
            std::memcpy(span.row0 + qsizetype(r) * span.stride, &zone, sizeof zone);
        table->UnlockData();
    }

    // A stage of the list anchored at its start to the point.
    CZV_CellTypeZone* AddStage(const QString& name, double start, double end, const P* startPoint, const P* endPoint)
    {
        auto* stage = new CZV_CellTypeZone(name, QString());
        stage->SetDoubleProperty(Z::kStartStateValueKey, start, CPropertyManager::kSilent);
        stage->SetDoubleProperty(Z::kEndStateValueKey, end, CPropertyManager::kSilent);
        if (startPoint)
            stage->SetStartDefPointPath(CLinkageSystem::BuildObjectPath(startPoint), CPropertyManager::kSilent);
        if (endPoint)
            stage->SetEndDefPointPath(CLinkageSystem::BuildObjectPath(endPoint), CPropertyManager::kSilent);
        stages->AddChild(stage);
        return stage;
    }

    CZV_CellTypeZone* LastStage() const { return stages->GetZoneAt(stages->GetChildCount() - 1); }

    CRecordingDialogsGuard dialogs;
    AnalysisFixture f;
    CZV_CellType* cellType = nullptr;
    CZV_CellTypeParameter* profile = nullptr;
    CZV_CellTypeParameter* other = nullptr;
    CZV_AllCellTypeZones* stages = nullptr;
    CZV_CellTypeTable* table = nullptr;
};

}  // namespace

TEST(PointActions, EditorShowsTheButtonSetCaptionTitleAndBranchRows)
{
    StageFixture s({0, 30, 60, 100});
    // Only inner odd points of a layout of more than three points can branch.
    struct Case
    {
        qint32 index;
        bool branchable;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.index);
        P* point = s.profile->GetDefinitionPointAt(c.index);
        Editor editor;
        point->SetupEditor(&editor);
        EXPECT_EQ(editor.GetButtonStates(), 8832u);
        EXPECT_EQ(editor.GetPropertiesButtonCaption(), QStringLiteral("Branch & Interp..."));
        EXPECT_EQ(editor.GetTitle(), QStringLiteral("Editing CD4 PE/P%1").arg(c.index));
        for (const qint32 key : {P::kBranchPointKey, P::kInterpolationTypeKey}) {
            const CEditPropertyItem* item = point->FindPropertyItem(key);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->enabled, c.branchable);
        }
    }

    // A loose point has no profile and keeps the editor's own title.
    P loose(QStringLiteral("Loose"), 1.0, 2.0);
    Editor editor;
    loose.SetupEditor(&editor);
    EXPECT_EQ(editor.GetButtonStates(), 8832u);
    EXPECT_TRUE(editor.GetTitle().isEmpty());
}

TEST(PointActions, StageButtonsJoinTheFirstPanelAndMakeStages)
{
    StageFixture s;
    s.SetZones(0, 100, 0);
    P* point = s.profile->GetDefinitionPointAt(1);
    QWidget first;
    auto* layout = new QHBoxLayout(&first);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &first));
    QWidget second;
    Editor editor;
    point->AddEditorButtons(&editor, &first, &second);
    ASSERT_EQ(layout->count(), 3);
    auto* backwards = qobject_cast<QPushButton*>(layout->itemAt(1)->widget());
    auto* forwards = qobject_cast<QPushButton*>(layout->itemAt(2)->widget());
    ASSERT_NE(backwards, nullptr);
    ASSERT_NE(forwards, nullptr);
    EXPECT_EQ(backwards->text(), QStringLiteral("<--Create Stage"));
    EXPECT_EQ(backwards->toolTip(), QStringLiteral("Create a stage searching backwards."));
    EXPECT_EQ(forwards->text(), QStringLiteral("Create Stage-->"));
    EXPECT_EQ(forwards->toolTip(), QStringLiteral("Create a stage searching forwards."));

    forwards->click();
    ASSERT_EQ(s.stages->GetChildCount(), 2);
    EXPECT_EQ(s.LastStage()->GetStringProperty(Z::kStartDefPointPathKey), CLinkageSystem::BuildObjectPath(point));
    backwards->click();
    ASSERT_EQ(s.stages->GetChildCount(), 3);
    EXPECT_EQ(s.LastStage()->GetStringProperty(Z::kEndDefPointPathKey), CLinkageSystem::BuildObjectPath(point));
}

TEST(PointActions, FirstNewStageIsNamedAfterTheCountWithItsColour)
{
    StageFixture s;
    s.SetZones(0, 100, 0);
    ASSERT_EQ(s.stages->GetChildCount(), 1);  // the list's "Total"
    CColorPalette* palette = s.f.tree.palette;
    if (palette->GetChildCount() == 0) {
        auto* item = new CColorPaletteItem(QStringLiteral("Color1"), QString());
        item->SetUIntProperty(CDumbObject::kColorKey, 0xFF123456u, CPropertyManager::kSilent);
        palette->AddChild(item);
    }
    const quint32 paletteFirst = palette->GetItem(0)->GetUIntProperty(CDumbObject::kColorKey);

    P* point = s.profile->GetDefinitionPointAt(1);
    point->CreateStage(true);
    ASSERT_EQ(s.stages->GetChildCount(), 2);
    CZV_CellTypeZone* stage = s.LastStage();
    EXPECT_EQ(stage->GetName(), QStringLiteral("Stg1"));
    EXPECT_TRUE(stage->GetStringProperty(CDumbObject::kDescriptionKey).isEmpty());
    EXPECT_EQ(stage->GetIntProperty(Z::kZoneLabelPositionKey), 1);
    EXPECT_EQ(stage->GetUIntProperty(Z::kZoneColorKey), paletteFirst);
    // The new stage's common properties were offered, modal, and the analysis runs again later.
    EXPECT_EQ(g_opened.objects, QStringList{QStringLiteral("CommonStageProperties")});
    EXPECT_TRUE(g_opened.modal);
    EXPECT_EQ(s.f.tree.root->processor.delayed, QStringList{QStringLiteral("AnalyzeData();")});

    // Without a palette colour at that position the colour dialog's custom colour is taken.
    s.stages->DeleteChild(stage, false, false);
    palette->RemoveChildren(false);
    point->CreateStage(true);
    EXPECT_EQ(s.LastStage()->GetName(), QStringLiteral("Stg1"));
    EXPECT_EQ(s.LastStage()->GetUIntProperty(Z::kZoneColorKey), QColorDialog::customColor(2).rgba());
}

TEST(PointActions, ForwardStageEndsAtTheNextStageOrTheEndOfTheAxis)
{
    StageFixture s;
    // Rows up to 59 belong to the total, rows from 60 on to the later stage.
    P* laterAnchor = s.other->GetDefinitionPointAt(1);
    CZV_CellTypeZone* later = s.AddStage(QStringLiteral("Later"), 60, 100, laterAnchor, nullptr);
    s.SetZones(0, 60, 0);
    s.SetZones(60, 100, 1);
    P* point = s.profile->GetDefinitionPointAt(1);  // state 30
    point->CreateStage(true);
    CZV_CellTypeZone* made = s.LastStage();
    ASSERT_NE(made, later);
    EXPECT_EQ(made->GetName(), QStringLiteral("Stg2"));
    EXPECT_DOUBLE_EQ(made->GetDoubleProperty(Z::kStartStateValueKey), 30.0);
    EXPECT_EQ(made->GetStringProperty(Z::kStartDefPointNameKey), QStringLiteral("FL1.P1"));
    EXPECT_DOUBLE_EQ(made->GetDoubleProperty(Z::kEndStateValueKey), 60.0);
    EXPECT_EQ(made->GetStringProperty(Z::kEndDefPointPathKey), CLinkageSystem::BuildObjectPath(laterAnchor));
    EXPECT_EQ(made->GetStringProperty(Z::kEndDefPointNameKey), QStringLiteral("FL2.P1"));

    // A found stage whose anchor does not resolve still gives its value.
    later->SetStartDefPointPath(QStringLiteral("/Nowhere/At/All"), CPropertyManager::kSilent);
    later->SetDoubleProperty(Z::kStartStateValueKey, 64.0, CPropertyManager::kSilent);
    point->CreateStage(true);
    EXPECT_DOUBLE_EQ(s.LastStage()->GetDoubleProperty(Z::kEndStateValueKey), 64.0);
    EXPECT_TRUE(s.LastStage()->GetStringProperty(Z::kEndDefPointPathKey).isEmpty());
}

TEST(PointActions, ForwardStageWithoutALaterStageEndsAtTheDynamicRange)
{
    // On an axis of 1000 the point at 300 starts at row 30; nothing changes up to the last row.
    StageFixture s({0, 300, 1000}, 1000.0);
    s.SetZones(0, 100, 0);
    s.profile->GetDefinitionPointAt(1)->CreateStage(true);
    EXPECT_DOUBLE_EQ(s.LastStage()->GetDoubleProperty(Z::kStartStateValueKey), 300.0);
    EXPECT_DOUBLE_EQ(s.LastStage()->GetDoubleProperty(Z::kEndStateValueKey), 1000.0);
}

TEST(PointActions, BackwardStageStartsAtTheEarlierStageOrAtZero)
{
    StageFixture s;
    P* point = s.profile->GetDefinitionPointAt(0);  // state 0: row -1 is clamped to 0
    s.SetZones(0, 100, 0);
    point->CreateStage(false);
    CZV_CellTypeZone* made = s.LastStage();
    EXPECT_DOUBLE_EQ(made->GetDoubleProperty(Z::kStartStateValueKey), 0.0);
    EXPECT_DOUBLE_EQ(made->GetDoubleProperty(Z::kEndStateValueKey), 0.0);
    EXPECT_EQ(made->GetStringProperty(Z::kEndDefPointPathKey), CLinkageSystem::BuildObjectPath(point));
    EXPECT_EQ(made->GetStringProperty(Z::kEndDefPointNameKey), QStringLiteral("FL1.P0"));

    // From the point at 30 backwards: rows 29 … 20 lie in "Early", ending at the other profile's
    // first point.
    P* earlyEnd = s.other->GetDefinitionPointAt(0);
    s.AddStage(QStringLiteral("Early"), 0, 20, nullptr, earlyEnd);
    s.SetZones(0, 20, 2);
    s.profile->GetDefinitionPointAt(1)->CreateStage(false);
    made = s.LastStage();
    EXPECT_DOUBLE_EQ(made->GetDoubleProperty(Z::kEndStateValueKey), 30.0);
    EXPECT_DOUBLE_EQ(made->GetDoubleProperty(Z::kStartStateValueKey), 20.0);
    EXPECT_EQ(made->GetStringProperty(Z::kStartDefPointPathKey), CLinkageSystem::BuildObjectPath(earlyEnd));
    EXPECT_EQ(made->GetStringProperty(Z::kStartDefPointNameKey), QStringLiteral("FL2.P0"));
}

TEST(PointActions, NoStageWithoutCellTypeOrProfile)
{
    StageFixture s;
    P loose(QStringLiteral("Loose"), 1.0, 30.0);
    loose.CreateStage(true);
    loose.CreateZoneBackwards();
    EXPECT_EQ(s.stages->GetChildCount(), 1);
    EXPECT_TRUE(s.f.tree.root->processor.delayed.isEmpty());
    EXPECT_TRUE(g_opened.objects.isEmpty());
}

TEST(PointActions, ResponseFunctionSweepsEachValueAndPutsThePointBack)
{
    StageFixture s;
    P* point = s.profile->GetDefinitionPointAt(1);
    point->GetParam()->SetDoubleProperty(CZV_Value::kCurrentValueKey, 25.0, CPropertyManager::kNotifyAlways);
    point->GetSD()->SetDoubleProperty(CZV_Value::kCurrentValueKey, 4.0, CPropertyManager::kNotifyAlways);
    const double s0 = point->GetState()->GetCurrentValue();
    const double p0 = point->GetParam()->GetCurrentValue();
    const double d0 = point->GetSD()->GetCurrentValue();
    s.cellType->SetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey, 0.75, CPropertyManager::kSilent);

    QString shown;
    QString title;
    s.f.prompts->Expect(Answer::Number(11))
        .Expect(Answer::Number(1.0))
        .Expect(Answer::Number(1.0))
        .Expect(Answer::Number(1.0))
        .Expect(Answer::Dialog([&](QDialog* dialog) {
            title = dialog->windowTitle();
            if (const auto* edit = dialog->findChild<QTextEdit*>())
                shown = edit->toPlainText();
            return int(QDialog::Accepted);
        }));
    point->CreateResponseFunction();
    EXPECT_TRUE(s.f.prompts->UnansweredReport().isEmpty()) << s.f.prompts->UnansweredReport().toStdString();
    EXPECT_EQ(title, QStringLiteral("Show Response Surface Data"));

    const auto& inputs = s.f.prompts->Prompts();
    ASSERT_GE(inputs.size(), 4);
    EXPECT_EQ(inputs[0].title, QStringLiteral("Response Function Inputs"));
    EXPECT_EQ(inputs[0].label, QStringLiteral("Number of divisions"));
    EXPECT_EQ(inputs[0].value, 21);
    EXPECT_EQ(inputs[0].minimum, 11);
    EXPECT_EQ(inputs[0].maximum, 31);
    EXPECT_EQ(inputs[0].decimals, 0);
    EXPECT_EQ(inputs[3].label, QStringLiteral("SD range"));
    EXPECT_EQ(inputs[3].decimals, 2);

    // One analysis per step and one at the end.
    EXPECT_EQ(s.f.tree.root->processor.submitted, QStringList(34, QStringLiteral("AnalyzeData();")));
    // The text edit holds the table's lines (ended by CR LF in the table).
    const QStringList lines = shown.remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 3 * 11);
    EXPECT_EQ(lines[0], QStringLiteral("State\tParam\tSD\tResponse"));
    const auto row = [](double a, double b, double c) {
        return QStringLiteral("%1\t%2\t%3\t0.75").arg(a).arg(b).arg(c);
    };
    EXPECT_EQ(lines[1], row(s0 - 1, p0, d0));
    EXPECT_EQ(lines[6], row(s0, p0, d0));
    EXPECT_EQ(lines[11], row(s0 + 1, p0, d0));
    EXPECT_EQ(lines[12], row(s0, p0 - 1, d0));
    EXPECT_EQ(lines[33], row(s0, p0, d0 + 1));
    EXPECT_DOUBLE_EQ(point->GetState()->GetCurrentValue(), s0);
    EXPECT_DOUBLE_EQ(point->GetParam()->GetCurrentValue(), p0);
    EXPECT_DOUBLE_EQ(point->GetSD()->GetCurrentValue(), d0);
}

TEST(PointActions, ResponseFunctionCancelledChangesNothing)
{
    StageFixture s;
    P* point = s.profile->GetDefinitionPointAt(1);
    const double s0 = point->GetState()->GetCurrentValue();
    s.f.prompts->Expect(Answer::Number(11)).Expect(Answer::Number(1.0)).Expect(Answer::Cancel());
    point->CreateResponseFunction();
    EXPECT_EQ(s.f.prompts->Prompts().size(), 3);
    EXPECT_TRUE(s.f.tree.root->processor.submitted.isEmpty());
    EXPECT_DOUBLE_EQ(point->GetState()->GetCurrentValue(), s0);
}

TEST(PointActions, LevelActionsStopProcessingFirst)
{
    StageFixture s;
    P* point = s.profile->GetDefinitionPointAt(1);
    point->AddLevelAfterwards();
    EXPECT_EQ(s.f.tree.root->processor.submitted, QStringList{QStringLiteral("StopProcessing();")});
    EXPECT_EQ(s.profile->GetPointCount(), 3);
    EXPECT_TRUE(s.f.prompts->Prompts().isEmpty());

    // Deleting a level is not available for a progression: the profile says so.
    s.f.tree.root->processor.submitted.clear();
    point->DeleteLevelAfterwards();
    EXPECT_EQ(s.f.tree.root->processor.submitted, QStringList{QStringLiteral("StopProcessing();")});
    ASSERT_EQ(s.f.prompts->Prompts().size(), 1);
    EXPECT_EQ(s.f.prompts->Prompts()[0].text, QStringLiteral("Function not implemented yet"));
    EXPECT_EQ(s.profile->GetPointCount(), 3);
}
