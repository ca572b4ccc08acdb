// The expression-profile graph of a cell-type frame: how the frame's list makes it and binds it to
// its profile, its layers, axes and handles, the model's notifications, input, the context menu
// and its scripts, and the tool buttons.

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "StateModel/Graphs/CellTypeFrameGraphsFixture.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "StateModel/Graphs/ZV_EstimationMode.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotCTParamConfLimits.h"
#include "StateModel/Renderers/ZV_PlotCTParamDots.h"
#include "StateModel/Renderers/ZV_PlotCTParamMeans.h"
#include "StateModel/Renderers/ZV_PlotCTParamModel.h"
#include "StateModel/Renderers/ZV_PlotCTParamSurface.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"
#include "support/ScriptedPrompts.h"

#include <QtGui/QAction>
#include <functional>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace {

using framegraphtest::FrameGraphs;
using Answer = CScriptedPromptService::Answer;

QStringList MenuTexts(CZV_CTParameterGraph* graph)
{
    QStringList texts;
    for (QAction* action : graph->GetPlotsWidget()->GetContextMenuActions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

QAction* MenuEntry(CZV_CTParameterGraph* graph, const QString& text)
{
    for (QAction* action : graph->GetPlotsWidget()->GetContextMenuActions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Records the kinds of the model's notification, in order.
struct ModelKinds : CCommonInterface
{
    explicit ModelKinds(CZV_CellTypeMap* model) { CIRegisterNotify(model, CZV_CellTypeMap::MODEL_NOTIFICATION); }
    bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer*) override
    {
        if (id == CZV_CellTypeMap::MODEL_NOTIFICATION)
            kinds << code;
        return false;
    }
    QList<qint32> kinds;
};

const QList<qint32> kFittingStep{4104, 4105, 4101, 4102, 4103};

TEST(CTParameterGraph, TheFramesListMakesOneBoundGraphPerProfile)
{
    FrameGraphs t;
    for (const char* name : {"CZV_CTParameterGraph", "CZV_CTStateFrequencyGraph"}) {
        const CClassEntry* entry = CIdentificationSystem::FindClassEntry(zv::ClassIdOf(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->baseClassId, zv::ClassIdOf("CZV_CellTypeGraph")) << name;
    }
    const QList<CZV_CTParameterGraph*> graphs = t.ProfileGraphs();
    ASSERT_EQ(graphs.size(), 3);
    for (qint32 i = 0; i < 3; ++i) {
        CZV_CTParameterGraph* graph = graphs[i];
        ASSERT_NE(graph, nullptr);
        CZV_CellTypeParameter* profile = t.f.profiles[i];
        // Each graph finds the profile at its own position and the profile points back.
        EXPECT_EQ(graph->GetCounterpart(), profile);
        EXPECT_EQ(graph->GetProfile(), profile);
        EXPECT_EQ(profile->GetGraph(), graph);
        EXPECT_EQ(graph->GetName(), profile->GetName());
        EXPECT_EQ(graph->GetStringProperty(CGraphWidget::kYAxisNameKey), profile->GetName());
        CDataTransfer reply;
        EXPECT_TRUE(graph->ProcessRequest(nullptr, CZV_CTParameterGraph::PROFILE_REQUEST, &reply));
        ASSERT_NE(reply.GetArg(QStringLiteral("CellTypeParameter")), nullptr);
        EXPECT_EQ(reply.GetArg(QStringLiteral("CellTypeParameter"))->toULongLong(),
                  ObjectAddress(static_cast<CCommonInterface*>(profile)));
    }
    // The frame shows the state-frequency graph too.
    ASSERT_NE(t.FrequencyGraph(), nullptr);
    EXPECT_EQ(t.FrequencyGraph()->GetCellType(), t.f.cellType);
}

TEST(CTParameterGraph, LayersAxesAndHandles)
{
    FrameGraphs t;
    CZV_CTParameterGraph* graph = t.Graph(0);
    ASSERT_NE(graph, nullptr);
    // The animation layer comes with the overlay graph's renderer; every registered one is there.
    QStringList expected;
    const QStringList classes = {"CZV_PlotCTParamSurface",    "CZV_PlotCTParamDots",   "CZV_PlotCTParamMeans",
                                 "CZV_PlotCTParamConfLimits", "CZV_PlotCTParamHighLow", "CZV_PlotCTParamModel",
                                 "CZV_PlotCTParamAnimation"};
    for (qint32 i = 0; i < classes.size(); ++i)
        if (CIdentificationSystem::FindClassEntry(zv::ClassIdOf(classes[i].toLatin1().constData())))
            expected << CZV_CTParameterGraph::PlotNames()[i];
    ASSERT_GE(expected.size(), 6);
    CAllPlots* plots = graph->GetAllPlots();
    QStringList names;
    for (qint32 i = 0; i < plots->GetChildCount(); ++i) {
        names << plots->GetChildAt(i)->GetName();
        EXPECT_EQ(dynamic_cast<CZV_ParamPlot*>(plots->GetChildAt(i))->GetProfile(), t.f.profiles[0]) << i;
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(CZV_CTParameterGraph::FindAllPlots(graph->GetPlotsWidget()), plots);
    EXPECT_EQ(CZV_CTParameterGraph::FindAllPlots(graph->GetXAxisArea()), nullptr);
    EXPECT_EQ(graph->FindConfLimits(), CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Conf Limits")));
    EXPECT_NE(graph->FindConfLimits(), nullptr);
    // The profile graph's animation layer is "Animate", so the teaching animation finds none here.
    EXPECT_EQ(CZV_CTParameterGraph::FindAnimation(graph), nullptr);
    EXPECT_NE(CZV_CTParameterGraph::FindAnimation(t.FrequencyGraph()), nullptr);

    EXPECT_TRUE(graph->GetTitleLabel()->isHidden());
    EXPECT_EQ(graph->GetIntProperty(CGraphWidget::kTitleHeightKey), 5);
    EXPECT_EQ(graph->minimumHeight(), 50);
    CAxisWidget* x = graph->GetXAxisArea();
    EXPECT_EQ(x->GetStringProperty(CAxisWidget::kAxisLabelKey), QStringLiteral("Progression (%Events)"));
    EXPECT_FALSE(x->LabelMenuEnabled);
    EXPECT_TRUE(graph->GetYAxisArea()->LabelMenuEnabled);
    EXPECT_TRUE(graph->GetYAxisArea()->TransformMenuEnabled);
    EXPECT_EQ(graph->GetYAxisArea()->LabelMenuTexts().value(0), QStringLiteral("Transformations..."));

    // One handle per definition point, in list order; rebuilding does not add more.
    const auto handleNames = [&] {
        QStringList list;
        for (CDragWidget* handle :
             graph->GetPlotsWidget()->GetDragWidgetsOfClass(QStringLiteral("CZV_DragDefinitionPoint")))
            list << handle->GetName();
        return list;
    };
    QStringList points;
    CZV_AllDefinitionPoints* all = t.f.profiles[0]->GetAllDefinitionPoints();
    for (qint32 i = 0; i < all->GetChildCount(); ++i)
        points << all->GetChildAt(i)->GetName();
    ASSERT_EQ(points.size(), 3);
    graph->ClearDefinitionPointObjects();
    EXPECT_EQ(handleNames(), points);
    graph->ClearDefinitionPointObjects();
    EXPECT_EQ(handleNames(), points);
}

TEST(CTParameterGraph, FittingNotificationsAndTheHiddenGraphs)
{
    FrameGraphs t;
    CZV_CTParameterGraph* shown = t.Graph(0);
    CZV_CTParameterGraph* hidden = t.Graph(1);
    shown->show();
    hidden->hide();
    framegraphtest::CPassCounter* shownPasses = FrameGraphs::AddCounter(shown);
    framegraphtest::CPassCounter* hiddenPasses = FrameGraphs::AddCounter(hidden);
    CZV_CellTypeMap* model = t.f.model.document;

    // Outside fitting both follow each pass.
    for (const qint32 kind : {4101, 4102, 4103})
        model->NotifyModelChange(kind, nullptr);
    EXPECT_EQ(hiddenPasses->prepares + hiddenPasses->events + hiddenPasses->finishes, 3);
    shownPasses->Reset();
    hiddenPasses->Reset();
    // While fitting the hidden graph skips them.
    model->NotifyModelChange(4104, nullptr);
    EXPECT_TRUE(hidden->IsInOptimizationMode());
    for (const qint32 kind : {4101, 4102, 4103})
        model->NotifyModelChange(kind, nullptr);
    EXPECT_EQ(shownPasses->prepares, 1);
    EXPECT_EQ(shownPasses->events, 1);
    EXPECT_EQ(shownPasses->finishes, 1);
    EXPECT_EQ(hiddenPasses->prepares + hiddenPasses->events + hiddenPasses->finishes, 0);
    model->NotifyModelChange(4105, nullptr);
    EXPECT_FALSE(hidden->IsInOptimizationMode());

    // 4096 runs all three passes at once.
    shownPasses->Reset();
    model->NotifyModelChange(4096, nullptr);
    EXPECT_EQ(shownPasses->prepares + shownPasses->events + shownPasses->finishes, 3);

    // A disabled cell type still enters fitting, but leaves the passes to the base.
    t.f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    shownPasses->Reset();
    model->NotifyModelChange(4104, nullptr);
    EXPECT_TRUE(shown->IsInOptimizationMode());
    model->NotifyModelChange(4096, nullptr);
    model->NotifyModelChange(4101, nullptr);
    EXPECT_EQ(shownPasses->prepares, 0);
    model->NotifyModelChange(4105, nullptr);
    EXPECT_FALSE(shown->IsInOptimizationMode());

    // The animation phase is kept for the layers.
    t.f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    t.f.cellType->Notify(CZV_CTParameterGraph::CELL_TYPE_ANIMATION, 4098, nullptr);
    EXPECT_EQ(shown->GetAnimationPhase(), 4098);
    // A repaint starts no data pass.
    shownPasses->Reset();
    t.f.cellType->Notify(CZV_CTParameterGraph::CELL_TYPE_REPAINT, 0, nullptr);
    EXPECT_EQ(shownPasses->prepares + shownPasses->events + shownPasses->finishes, 0);
}

// The plots' settings for a fit (the surface turned off) reach a graph hidden through the fit not
// at all, a graph shown during it from the moment it is shown, and every graph has its own
// settings back when the fit ends.
TEST(CTParameterGraph, AHiddenGraphsPlotsTakeTheFitsSettingsOnlyOnceShown)
{
    struct Case
    {
        const char* name;
        bool visibleAtStart;
        bool shownDuringFit;
        bool userSurface;
    };
    const Case cases[] = {
        {"visible throughout", true, false, true},
        {"hidden throughout, surface on", false, false, true},
        {"hidden throughout, surface off", false, false, false},
        {"shown during the fit", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameGraphs t;
        CZV_CTParameterGraph* graph = t.Graph(1);
        graph->setVisible(c.visibleAtStart);
        auto* surface = dynamic_cast<CZV_PlotCTParamSurface*>(
            CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Surface")));
        ASSERT_NE(surface, nullptr);
        surface->SetBoolProperty(CZV_PlotCTParamSurface::kEnableSurfaceKey, c.userSurface, CPropertyManager::kSilent);
        const auto surfaceOn = [&] { return surface->GetBoolProperty(CZV_PlotCTParamSurface::kEnableSurfaceKey); };
        CZV_CellTypeMap* model = t.f.model.document;

        model->NotifyModelChange(4104, nullptr);
        EXPECT_TRUE(graph->IsInOptimizationMode());
        EXPECT_EQ(surfaceOn(), c.visibleAtStart ? false : c.userSurface);
        model->NotifyModelChange(4101, nullptr);
        if (c.shownDuringFit) {
            graph->show();
            EXPECT_FALSE(surfaceOn());
            // Hidden and shown again within the fit: the settings are saved once.
            graph->hide();
            graph->show();
        }
        model->NotifyModelChange(4102, nullptr);
        model->NotifyModelChange(4103, nullptr);
        model->NotifyModelChange(4105, nullptr);
        EXPECT_FALSE(graph->IsInOptimizationMode());
        EXPECT_EQ(surfaceOn(), c.userSurface);
        // Shown after the fit, the graph's plots stay as they are.
        graph->show();
        EXPECT_EQ(surfaceOn(), c.userSurface);
    }
}

TEST(CTParameterGraph, AFittingStepClosesEvenWhenItsWorkFails)
{
    FrameGraphs t;
    ModelKinds kinds(t.f.model.document);
    EXPECT_THROW(CZV_CTParameterGraph::RunFittingStep(t.f.model.document, [] { throw std::runtime_error("script"); }),
                 std::runtime_error);
    EXPECT_EQ(kinds.kinds, kFittingStep);
    EXPECT_FALSE(t.Graph(0)->IsInOptimizationMode());
}

TEST(CTParameterGraph, ClickShowsTheProfileAndDeleteAsksFirst)
{
    FrameGraphs t;
    zvtest::ScriptedPrompts prompts;
    CTestLogSink log;
    CZV_CTParameterGraph* graph = t.Graph(2);
    graph->show();
    QTest::mousePress(graph, Qt::LeftButton, {}, QPoint(2, 2));
    // A button left pressed would make every later resize in this program a drag of the size.
    QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(t.f.cellType->GetShownProfile(), t.f.profiles[2]);
    ASSERT_EQ(t.Graph(2), graph);
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Param Graph Clicked: ") + graph->GetStringProperty(CDumbObject::kUserNameKey)));

    QStringList& delayed = t.f.model.tree.root->processor.delayed;
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        QList<CPromptService::Button> answers;
        int questions;
        bool deletes;
    } cases[] = {
        {Qt::NoModifier, {CPromptService::No}, 1, false},
        {Qt::NoModifier, {CPromptService::Yes, CPromptService::No}, 2, false},
        {Qt::ShiftModifier, {CPromptService::No}, 1, false},
        {Qt::NoModifier, {CPromptService::Yes, CPromptService::Yes}, 2, true},
    };
    for (const auto& c : cases) {
        delayed.clear();
        prompts.service->ClearPrompts();
        for (const CPromptService::Button answer : c.answers)
            prompts.service->Expect(Answer::Button(answer));
        // The frame is selected on its canvas; a declined deletion deletes nothing there either.
        t.canvas->SelectDragWidget(t.frame, true);
        ASSERT_EQ(t.Graph(2), graph);
        QTest::keyClick(graph, Qt::Key_Delete, c.modifiers);
        const QList<CScriptedPromptService::Prompt> asked = prompts.service->Prompts();
        ASSERT_EQ(asked.size(), c.questions);
        EXPECT_EQ(asked.first().title, QStringLiteral("Are You Sure?"));
        if (c.modifiers == Qt::NoModifier) {
            EXPECT_EQ(asked.first().text, QStringLiteral("Are you sure you want to delete this expression profile? "));
        }
        if (c.questions == 2 || c.modifiers == Qt::ShiftModifier) {
            EXPECT_EQ(asked.last().text, QStringLiteral("Are you sure that you want to remove %1?")
                                             .arg(t.f.profiles[2]->GetAbbreviation()));
        }
        ASSERT_EQ(delayed.size(), c.deletes ? 2 : 0);
        if (c.deletes) {
            EXPECT_TRUE(delayed[0].contains(QStringLiteral(".DeleteChild(\"FL3\");")));
            EXPECT_EQ(delayed[1], QStringLiteral("AnalyzeData(); "));
        }
    }
}

TEST(CTParameterGraph, ContextMenuRowsAndTheAltRows)
{
    FrameGraphs t;
    CZV_CTParameterGraph* graph = t.Graph(0);
    graph->CreateContextMenuActions(0);
    const QStringList rows = {"Suggested Expression Profiles...", "Choose Expression Profile...", "Auto Fit EP", "|",
                              "Reset to Initial Values", "Update Initial Values", "|", "Edit Expression Profile...",
                              "Edit Graphics...", "Edit Frame...", "|", "Delete", "Expand This Plot", "|",
                              "Show Unclassified", "Show Peak Tracks", "|", "Copy", "Save..."};
    EXPECT_EQ(MenuTexts(graph), rows);
    EXPECT_EQ(MenuEntry(graph, QStringLiteral("Reset to Initial Values"))->statusTip(),
              QStringLiteral("Reset this expression profile to its initial values.  "));
    EXPECT_EQ(MenuEntry(graph, QStringLiteral("Update Initial Values"))->statusTip(),
              QStringLiteral("Update this expression profile's initial values based on the current.  "));
    QStringList choices;
    for (QAction* item : MenuEntry(graph, QStringLiteral("Choose Expression Profile..."))->menu()->actions())
        choices << item->text();
    EXPECT_EQ(choices, (QStringList{"None", "Constant", "StepUp", "StepDown", "ThreeLevels", "NLevels"}));

    // The checkable rows start from their layers' switches.
    CPlot* dots = CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Dots"));
    dots->SetBoolProperty(CZV_PlotCTParamDots::kShowWasteKey, true, CPropertyManager::kSilent);
    graph->CreateContextMenuActions(0);
    EXPECT_TRUE(MenuEntry(graph, QStringLiteral("Show Unclassified"))->isChecked());
    EXPECT_FALSE(MenuEntry(graph, QStringLiteral("Show Peak Tracks"))->isChecked());
    MenuEntry(graph, QStringLiteral("Show Peak Tracks"))->trigger();
    EXPECT_TRUE(graph->FindConfLimits() && dynamic_cast<CPlot*>(graph->FindConfLimits())->GetBoolProperty(
                                              zv::KeyIdOf("ConfLimitShowPeakTracks")));

    // Alt adds a separator and ten rows that change nothing.
    graph->CreateContextMenuActions(Qt::AltModifier);
    const QStringList withAlt = MenuTexts(graph);
    ASSERT_EQ(withAlt.size(), rows.size() + 11);
    EXPECT_EQ(withAlt.mid(0, rows.size()), rows);
    EXPECT_EQ(withAlt[rows.size()], QStringLiteral("|"));
    QStringList& submitted = t.f.model.tree.root->processor.submitted;
    submitted.clear();
    for (const QString& text : withAlt.mid(rows.size() + 1)) {
        EXPECT_TRUE(text.startsWith(QLatin1Char('*'))) << text.toStdString();
        MenuEntry(graph, text)->trigger();
    }
    EXPECT_TRUE(submitted.isEmpty());

    // "Edit Frame..." needs the frame as grandparent; no profile, no menu.
    auto* loose = new CZV_CTParameterGraph(nullptr, QStringLiteral("Loose"), QString());
    t.f.model.document->AddChild(loose);
    loose->CreateContextMenuActions(Qt::AltModifier);
    EXPECT_TRUE(MenuTexts(loose).isEmpty());
}

TEST(CTParameterGraph, ProfileChoiceVarianceAndLineSpread)
{
    FrameGraphs t;
    CZV_CTParameterGraph* graph = t.Graph(0);
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    QStringList& submitted = t.f.model.tree.root->processor.submitted;
    submitted.clear();
    graph->CreateContextMenuActions(0);
    QMenu* choose = MenuEntry(graph, QStringLiteral("Choose Expression Profile..."))->menu();
    for (QAction* item : choose->actions())
        if (item->text() == QLatin1String("NLevels"))
            emit choose->triggered(item);
    EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), 31);
    EXPECT_TRUE(submitted.filter(QStringLiteral("ChooseProfileType")).isEmpty()) << submitted.join('\n').toStdString();

    const struct
    {
        QVariant data;
        qint32 expected;
    } sources[] = {{4, 0}, {-1, 0}, {QStringLiteral("x"), 0}, {3, 3}, {1, 1}};
    profile->SetIntProperty(CZV_CellTypeParameter::kVarianceSourceKey, 0, CPropertyManager::kSilent);
    for (const auto& s : sources) {
        QAction action;
        action.setData(s.data);
        graph->ChooseVarianceSource(&action);
        if (s.expected == 0)
            EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kVarianceSourceKey), 0) << s.data.toString().toStdString();
        else
            EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kVarianceSourceKey), s.expected);
    }
    graph->ChooseVarianceSource(nullptr);
}

TEST(CTParameterGraph, ScriptsQuoteTheNamesAndKeepTheirSpacing)
{
    FrameGraphs t;
    t.f.cellType->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("A\"B"), CPropertyManager::kRename);
    CZV_CTParameterGraph* graph = t.Graph(1);
    QStringList& submitted = t.f.model.tree.root->processor.submitted;
    submitted.clear();
    graph->AutoFitParameter();
    EXPECT_FALSE(graph->IsInOptimizationMode());
    graph->ResetParameter();
    QAction action(QStringLiteral("Constant"));
    graph->AutoChooseParameterProfile(&action);
    ASSERT_EQ(submitted.size(), 3);
    EXPECT_EQ(submitted[0], QStringLiteral("cellType = GetCellType(\"A\"\"B\"); param = cellType.GetParameter(\"FL2\");  "
                                           "param.EstimatePointValues(5);"));
    EXPECT_EQ(submitted[1], QStringLiteral("cellType = GetCellType(\"A\"\"B\"); param = cellType.GetParameter(\"FL2\");  "
                                           "param.ResetParameterProfile();"));
    EXPECT_EQ(submitted[2], QStringLiteral("bState = SetAllowSubmitRecursion(0); cellType = GetCellType(\"A\"\"B\");"
                                           "parameter = cellType.GetParameter(\"FL2\"); parameter.ChooseProfileType("
                                           "\"Constant\"); SetAllowSubmitRecursion(bState);"));
}

// --- Tool buttons ---------------------------------------------------------------------------------

TEST(CTParameterGraph, FiveToolsThatActAtOnceAndReturnToTheSelector)
{
    FrameGraphs t;
    zvtest::ScriptedPrompts prompts;
    CZV_CTParameterGraph* graph = t.Graph(0);
    CPlotsWidget* canvas = graph->GetPlotsWidget();
    const struct
    {
        const char* name;
        const char* tip;
        const char* status;
    } tools[] = {
        {"Edit Graphics", "Edit Graphics", "Press to edit the graphics"},
        {"Edit Properties", "Edit Expression Profile", "Edit the common properties for the expression profile"},
        {"AutoSelect", "Select Profile", "Choose a profile to use for modeling"},
        {"AutoAnalyzeParam", "Auto Fit EP", "Perform auto analysis on this expression profile"},
        {"Enable Expression Profile", "Toggle Expression Profile",
         "Click to turn the expression profile's classification on and off."},
    };
    const int selector = canvas->GetDefaultModeIndex();
    for (const auto& tool : tools) {
        CCanvasActionMode* mode = canvas->FindActionMode(QString::fromLatin1(tool.name));
        ASSERT_NE(mode, nullptr) << tool.name;
        EXPECT_EQ(mode->toolTip(), QString::fromLatin1(tool.tip));
        EXPECT_EQ(mode->statusTip(), QString::fromLatin1(tool.status));
        EXPECT_TRUE(mode->ActsAtOnce()) << tool.name;
        EXPECT_FALSE(mode->icon().pixmap(16, 16).isNull()) << tool.name;
        EXPECT_NE(canvas->FindModeButton(mode), nullptr) << tool.name;
        mode->SetCanvasMode();
        EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey), selector) << tool.name;
    }
    // A graph without a profile has the base's tools only.
    auto* loose = new CZV_CTParameterGraph(nullptr, QStringLiteral("Loose"), QString());
    t.f.model.document->AddChild(loose);
    EXPECT_EQ(loose->GetPlotsWidget()->FindActionMode(QStringLiteral("AutoSelect")), nullptr);
    EXPECT_NE(loose->GetPlotsWidget()->FindActionMode(QStringLiteral("Selector")), nullptr);
}

// What the profile graph shows when the profile records a new ProfileType: the handles and the
// plot cache at that moment, the plots' switches and the cache's rebuilds afterwards.
struct TypeRecording : CCommonInterface
{
    TypeRecording(CZV_CellTypeParameter* profile, CZV_CTParameterGraph* graph) : graph(graph)
    {
        CIRegisterNotify(profile, CPropertyManager::PROPERTY_CHANGED);
    }
    bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer* packet) override
    {
        const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
        if (id == CPropertyManager::PROPERTY_CHANGED && key && key->toInt() == CZV_CellTypeParameter::kProfileTypeKey) {
            ++recorded;
            handlesWhenRecorded = Handles(graph);
            staleWhenRecorded = graph->GetPlotsWidget()->IsCacheStale();
        }
        return false;
    }
    static QStringList Handles(CZV_CTParameterGraph* graph)
    {
        QStringList names;
        for (CDragWidget* handle : graph->GetPlotsWidget()->GetDragWidgetsOfClass(QStringLiteral("CZV_DragDefinitionPoint")))
            names << handle->GetName();
        return names;
    }
    CZV_CTParameterGraph* graph;
    int recorded = 0;
    QStringList handlesWhenRecorded;
    bool staleWhenRecorded = true;
};

QStringList PointNames(CZV_CellTypeParameter* profile)
{
    QStringList names;
    CZV_AllDefinitionPoints* points = profile->GetAllDefinitionPoints();
    for (qint32 i = 0; points && i < points->GetChildCount(); ++i)
        names << points->GetChildAt(i)->GetName();
    return names;
}

bool LayerSwitch(CZV_CTParameterGraph* graph, const char* layer, qint32 key)
{
    CPlot* plot = CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QString::fromLatin1(layer));
    return plot && plot->GetBoolProperty(key);
}

TEST(CTParameterGraph, ANewProfileTypeGivesNewHandlesAndRepaintsThePlots)
{
    const struct
    {
        qint32 type;
        QStringList points;
        bool layersOff;
        bool cancelPrompt;
    } cases[] = {
        {4, {"First", "BeginUp", "EndUp", "Last"}, false, false},
        {28, {"First", "Last"}, true, false},
        {29, {"First", "Last"}, true, false},
        {32, {}, false, true},
    };
    for (const auto& c : cases) {
        FrameGraphs t;
        CZV_CTParameterGraph* graph = t.Graph(0);
        CZV_CellTypeParameter* profile = t.f.profiles[0];
        ASSERT_NE(graph, nullptr);
        profile->UpdateDragPointsForType(1);
        ASSERT_EQ(TypeRecording::Handles(graph), QStringList({"First", "Last"}));
        CPlotsWidget* canvas = graph->GetPlotsWidget();
        canvas->RebuildCache();
        ASSERT_FALSE(canvas->IsCacheStale());
        const qint64 rebuilds = canvas->GetCacheRebuildCount();

        CScriptedPromptGuard prompts;
        if (c.cancelPrompt)
            prompts->Expect(CScriptedPromptService::Answer::Cancel());
        TypeRecording recording(profile, graph);
        profile->UpdateDragPointsForType(c.type);

        EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), c.type);
        EXPECT_EQ(PointNames(profile), c.points) << c.type;
        EXPECT_EQ(TypeRecording::Handles(graph), c.points) << c.type;
        EXPECT_EQ(prompts->Prompts().size(), c.cancelPrompt ? 1 : 0) << c.type;
        // The handles are made before the type is recorded, the plots invalidated after.
        EXPECT_EQ(recording.recorded, 1) << c.type;
        EXPECT_EQ(recording.handlesWhenRecorded, c.points) << c.type;
        if (!c.layersOff) {
            EXPECT_FALSE(recording.staleWhenRecorded) << c.type;
        }
        EXPECT_TRUE(canvas->IsCacheStale()) << c.type;

        EXPECT_EQ(LayerSwitch(graph, "Means", CZV_PlotCTParamMeans::kEnableMeansKey), !c.layersOff) << c.type;
        EXPECT_EQ(LayerSwitch(graph, "Conf Limits", CZV_PlotCTParamConfLimits::kEnableConfLimitsKey), !c.layersOff)
            << c.type;
        EXPECT_EQ(LayerSwitch(graph, "Model", CZV_PlotCTParamModel::kEnableParameterDefinitionKey), !c.layersOff)
            << c.type;
        // The next paint draws the layers once.
        (void)graph->grab();
        EXPECT_EQ(canvas->GetCacheRebuildCount(), rebuilds + 1) << c.type;
        EXPECT_FALSE(canvas->IsCacheStale()) << c.type;

        // The other profiles' graphs are left as they were.
        EXPECT_TRUE(LayerSwitch(t.Graph(1), "Means", CZV_PlotCTParamMeans::kEnableMeansKey)) << c.type;
    }
}

TEST(CTParameterGraph, AProfileWithoutAGraphOnlyGetsItsLayout)
{
    FrameGraphs t;
    CZV_CTParameterGraph* graph = t.Graph(0);
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    const QStringList handles = TypeRecording::Handles(graph);
    graph->GetPlotsWidget()->RebuildCache();
    profile->SetGraph(nullptr);

    profile->UpdateDragPointsForType(28);
    EXPECT_EQ(PointNames(profile), QStringList({"First", "Last"}));
    EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), 28);
    // The graph that no longer shows the profile is not reached.
    EXPECT_EQ(TypeRecording::Handles(graph), handles);
    EXPECT_FALSE(graph->GetPlotsWidget()->IsCacheStale());
    EXPECT_TRUE(LayerSwitch(graph, "Means", CZV_PlotCTParamMeans::kEnableMeansKey));
    EXPECT_TRUE(LayerSwitch(graph, "Model", CZV_PlotCTParamModel::kEnableParameterDefinitionKey));
}

TEST(CTParameterGraph, MatchStatusToolTogglesTwiceBackToTheStart)
{
    FrameGraphs t;
    CZV_CTParameterGraph* graph = t.Graph(0);
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    CCanvasActionMode* mode = graph->GetPlotsWidget()->FindActionMode(QStringLiteral("Enable Expression Profile"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(graph->GetMatchStatusAction(), mode);
    const bool before = profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey);
    const QImage startIcon = mode->icon().pixmap(16, 16).toImage();
    mode->SetCanvasMode();
    EXPECT_EQ(profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey), !before);
    EXPECT_NE(mode->icon().pixmap(16, 16).toImage(), startIcon);
    mode->SetCanvasMode();
    EXPECT_EQ(profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey), before);
    EXPECT_EQ(mode->icon().pixmap(16, 16).toImage(), startIcon);
}

TEST(CTParameterGraph, EstimationToolIsOneFittingStep)
{
    FrameGraphs t;
    ModelKinds kinds(t.f.model.document);
    CZV_CTParameterGraph* graph = t.Graph(2);
    QStringList& submitted = t.f.model.tree.root->processor.submitted;
    submitted.clear();
    CCanvasActionMode* mode = graph->GetPlotsWidget()->FindActionMode(QStringLiteral("AutoAnalyzeParam"));
    ASSERT_NE(mode, nullptr);
    mode->SetCanvasMode();
    EXPECT_EQ(kinds.kinds, kFittingStep);
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0], QStringLiteral("bState = SetAllowSubmitRecursion(0); cellType = GetCellType(\"Blasts\"); "
                                           "param = cellType.GetParameter(\"FL3\");  param.EstimatePointValues(5); "
                                           "SetAllowSubmitRecursion(bState);"));
    // A profile outside a model: the tool resets and reports the press as not handled.
    auto* orphan = new CZV_CellTypeParameter(QStringLiteral("FL9"), QStringLiteral("FL9"));
    CZV_EstimationMode loose(orphan, 5);
    EXPECT_FALSE(loose.HandleMousePress(nullptr));
    delete orphan;
}

TEST(CTParameterGraph, SelectProfileMenuFollowsTheProfileType)
{
    FrameGraphs t;
    zvtest::ScriptedPrompts prompts;
    CTestLogSink log;
    ModelKinds kinds(t.f.model.document);
    CZV_CTParameterGraph* graph = t.Graph(0);
    CZV_CellTypeParameter* profile = t.f.profiles[0];
    CCanvasActionMode* mode = graph->GetPlotsWidget()->FindActionMode(QStringLiteral("AutoSelect"));
    ASSERT_NE(mode, nullptr);

    profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    prompts.service->Expect(Answer::Cancel());
    mode->SetCanvasMode();
    ASSERT_EQ(prompts.service->Prompts().size(), 1);
    QStringList items = prompts.service->Prompts().last().items;
    EXPECT_FALSE(items.contains(QStringLiteral("Clear Profile")));
    EXPECT_TRUE(items.contains(QStringLiteral("Profile Links...")));
    EXPECT_TRUE(items.contains(QStringLiteral("Manually Choose Expression Profile...")));

    profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 4, CPropertyManager::kNotifyWhenKeyNotifies);
    prompts.service->Expect(Answer::Cancel());
    mode->SetCanvasMode();
    items = prompts.service->Prompts().last().items;
    EXPECT_EQ(items.value(0), QStringLiteral("Clear Profile"));
    EXPECT_FALSE(items.contains(QStringLiteral("Profile Links...")));
    // No suggestion of the current type is offered.
    for (const QString& item : items) {
        qint32 peak = 0;
        if (profile->GetProfileChoices().contains(item)) {
            EXPECT_NE(profile->ParseProfileTypeKeyword(item, peak), 4) << item.toStdString();
        }
    }

    // "Constant" chosen by hand goes through the script, as one fitting step.
    QStringList& submitted = t.f.model.tree.root->processor.submitted;
    submitted.clear();
    kinds.kinds.clear();
    prompts.service->Expect(Answer::Choice(QStringLiteral("Constant")));
    mode->SetCanvasMode();
    EXPECT_EQ(kinds.kinds, kFittingStep);
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_TRUE(submitted[0].contains(QStringLiteral("parameter.ChooseProfileType(\"Constant\");")));
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("CT Param Graph Action: ")
                                     + profile->GetStringProperty(CDumbObject::kUserNameKey)
                                     + QStringLiteral(":Constant")));
    EXPECT_EQ(graph->GetPlotsWidget()->GetIntProperty(CCanvasWidget::kCanvasModeKey),
              graph->GetPlotsWidget()->GetDefaultModeIndex());

    // "Clear Profile" sets the type directly.
    submitted.clear();
    prompts.service->Expect(Answer::Choice(QStringLiteral("Clear Profile")));
    mode->SetCanvasMode();
    EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), 0);
    EXPECT_TRUE(submitted.filter(QStringLiteral("ChooseProfileType")).isEmpty()) << submitted.join('\n').toStdString();
}

}  // namespace

// A rescale of what the last rescale left changes nothing and is skipped; after any change to an
// axis, a transform or a plot the graph scales again, and ends where a full scaling ends.
TEST(CTParameterGraph, ARescaleRunsAgainOnlyAfterWhatItReadsChanged)
{
    using Axis = CAxisWidget;
    using Transform = CSmartTransform;
    const auto scaling = [](CGraphWidget* graph) {
        QList<double> values;
        for (CAxisWidget* axis : {graph->GetXAxisArea(), graph->GetYAxisArea()})
            for (const qint32 key : {Axis::kAxisMinScaleKey, Axis::kAxisLowScaleKey, Axis::kAxisHighScaleKey,
                                     Axis::kAxisMaxScaleKey})
                values << axis->GetDoubleProperty(key);
        for (Transform* t : {&graph->GetPlotsWidget()->GetXTransform(), &graph->GetPlotsWidget()->GetYTransform()})
            for (const qint32 key : {Transform::kMinLinearRangeKey, Transform::kLowLinearRangeKey,
                                     Transform::kHighLinearRangeKey, Transform::kMaxLinearRangeKey})
                values << t->GetDoubleProperty(key);
        return values;
    };
    const auto firstPlot = [](CGraphWidget* graph) {
        CAllPlots* plots = graph->GetAllPlots();
        for (qint32 i = 0; i < plots->GetChildCount(); ++i)
            if (auto* plot = dynamic_cast<CPlot*>(plots->GetChildAt(i)); plot && plot->GetAxisTransform(false))
                return plot;
        return static_cast<CPlot*>(nullptr);
    };
    struct Case
    {
        const char* name;
        std::function<void(CGraphWidget*)> change;
        bool skipped;
    };
    const Case cases[] = {
        {"nothing changed", [](CGraphWidget*) {}, true},
        {"a plot's range grew",
         [&](CGraphWidget* graph) {
             Transform* t = firstPlot(graph)->GetAxisTransform(false);
             t->SetDoubleProperty(Transform::kMaxLinearRangeKey, t->GetDoubleProperty(Transform::kMaxLinearRangeKey) * 4,
                                  CPropertyManager::kSilent);
         }},
        {"the vertical axis fixed",
         [](CGraphWidget* graph) {
             CAxisWidget* axis = graph->GetYAxisArea();
             const double high = axis->GetDoubleProperty(Axis::kAxisHighScaleKey);
             axis->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kFixedScale, CPropertyManager::kSilent);
             axis->SetDoubleProperty(Axis::kAxisLowScaleKey, high / 4, CPropertyManager::kSilent);
             axis->SetDoubleProperty(Axis::kAxisHighScaleKey, high / 2, CPropertyManager::kSilent);
         }},
        {"the canvas resized",
         [](CGraphWidget* graph) {
             graph->GetPlotsWidget()->resize(graph->GetPlotsWidget()->size() + QSize(0, 30));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameGraphs t;
        CZV_CTParameterGraph* graph = t.Graph(0);
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(firstPlot(graph), nullptr);
        graph->RescaleAxes();
        const qint64 skipped = graph->RescalesSkipped();
        c.change(graph);
        graph->RescaleAxes();
        EXPECT_EQ(graph->RescalesSkipped() - skipped, c.skipped ? 1 : 0);
        const QList<double> after = scaling(graph);
        // A full scaling from here, never skipped, changes nothing more.
        graph->ApplyAxesScaling();
        graph->UpdateAxes();
        EXPECT_EQ(scaling(graph), after);
    }
}

// What the first profile's graph holds after an analysis: the means line the means layer writes
// into the profile's state rows, the dots layer's sets (cell type and count, in drawing order), and
// the vertical range every layer copied from the canvas.
QList<double> FirstGraphData(FrameGraphs& t)
{
    QList<double> data;
    CZV_CTParameterGraph* graph = t.Graph(0);
    CZV_CellTypeParameter* profile = graph ? graph->GetProfile() : nullptr;
    CAllPlots* plots = graph ? graph->GetAllPlots() : nullptr;
    if (!profile || !plots || !profile->GetParamDistributions())
        return data;
    CRowColumn* rows = profile->GetParamDistributions();
    const qint32 group = profile->GetDoubleStateDataColumn();
    if (quint8*** table = rows->LockData(); table && group >= 0) {
        for (qint32 i = 0; i < rows->GetCurrentRows(); ++i)
            if (const auto* d = reinterpret_cast<const double*>(table[i][group]))
                data << d[14] << d[15] << d[16] << d[17];
        rows->UnlockData();
    }
    for (qint32 i = 0; i < plots->GetChildCount(); ++i) {
        if (auto* dots = dynamic_cast<CZV_PlotCTParamDots*>(plots->GetChildAt(i)))
            for (const CZV_PlotCTParamDots::DotSet& set : dots->GetDotSets())
                data << set.cellTypeId << set.eventCount << double(set.dots.size());
        if (auto* plot = dynamic_cast<CPlot*>(plots->GetChildAt(i)); plot && plot->GetAxisTransform(false))
            for (const qint32 key : {CSmartTransform::kLowLinearRangeKey, CSmartTransform::kHighLinearRangeKey})
                data << plot->GetAxisTransform(false)->GetDoubleProperty(key);
    }
    return data;
}

// The type, ranges and scale ends of the first profile's data-area transforms and of the
// transforms every layer copied from them, with where each maps three values, named by owner.
QStringList FirstGraphTransforms(FrameGraphs& t)
{
    using T = CSmartTransform;
    QStringList settings;
    CZV_CTParameterGraph* graph = t.Graph(0);
    if (!graph || !graph->GetPlotsWidget() || !graph->GetAllPlots())
        return settings;
    const auto add = [&settings](const QString& owner, T* transform) {
        for (const qint32 key :
             {T::kTransformTypeKey, T::kMaxLinearRangeKey, T::kMinLinearRangeKey, T::kLowLinearRangeKey,
              T::kHighLinearRangeKey, T::kTransformBCoefKey, T::kVLogAlphaKey, T::kVLogBetaKey, T::kLowScaleRangeKey,
              T::kHighScaleRangeKey, T::kLowScaleRange2Key, T::kHighScaleRange2Key, T::kLowScaleRange3Key,
              T::kHighScaleRange3Key})
            settings << QStringLiteral("%1 %2=%3").arg(owner).arg(key).arg(transform->GetPropertyValue(key).toString());
        const CTransformation* map = transform->AcquireTransformation();
        for (const double value : {1.0, 40.0, 900.0})
            settings << QStringLiteral("%1 maps %2 to %3").arg(owner).arg(value).arg(map->LinearToScale2(value), 0, 'g', 17);
        transform->ReleaseTransformation();
    };
    add(QStringLiteral("canvas x"), &graph->GetPlotsWidget()->GetXTransform());
    add(QStringLiteral("canvas y"), &graph->GetPlotsWidget()->GetYTransform());
    CAllPlots* plots = graph->GetAllPlots();
    for (qint32 i = 0; i < plots->GetChildCount(); ++i)
        if (auto* plot = dynamic_cast<CPlot*>(plots->GetChildAt(i))) {
            add(plot->GetName() + QStringLiteral(" x"), plot->GetAxisTransform(true));
            add(plot->GetName() + QStringLiteral(" y"), plot->GetAxisTransform(false));
        }
    if (CAxisWidget* axis = graph->GetYAxisArea())
        settings << QStringLiteral("vertical axis parameter=%1").arg(axis->GetIntProperty(CAxisWidget::kAxisParameterKey));
    return settings;
}

// Listens to a transform's changes and does nothing with them.
struct TransformListener : CCommonInterface
{
    explicit TransformListener(CSmartTransform* transform) { CIRegisterNotify(transform, CPropertyManager::PROPERTY_CHANGED); }
};

// Counts the announced changes of one key of a transform, changed or not.
struct KeyAnnouncements : CCommonInterface
{
    KeyAnnouncements(CSmartTransform* transform, qint32 key) : key(key)
    {
        CIRegisterNotify(transform, CPropertyManager::PROPERTY_CHANGED);
    }
    bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer* packet) override
    {
        const QVariant* propId = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
        if (id == CPropertyManager::PROPERTY_CHANGED && propId && propId->toInt() == key)
            ++heard;
        return false;
    }
    qint32 key;
    int heard = 0;
};

// The dots layer gives the canvas's transforms the heat map grid's scale ends, 0 and 99, in every
// prepare pass, whatever they were set to in between; and a key whose sets are announced is
// announced in every pass, the values being the same or not.
TEST(CTParameterGraph, EveryPreparePassGivesTheCanvasTheGridEndsAndAnnouncesThemWhereAnnounced)
{
    struct Case
    {
        const char* name;
        bool x;          // the horizontal transform, else the vertical one
        qint32 key;      // announced, or 0 for none
        bool setAside;   // other ends set on the transform before the second and third passes
    };
    const Case cases[] = {
        {"nothing set aside or announced", false, 0, false},
        {"the vertical ends set aside", false, 0, true},
        {"the horizontal ends set aside", true, 0, true},
        {"the vertical low end announced", false, CSmartTransform::kLowScaleRange3Key, false},
        {"the vertical high end announced", false, CSmartTransform::kHighScaleRange3Key, false},
        {"the horizontal high end announced", true, CSmartTransform::kHighScaleRange3Key, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameGraphs t;
        CZV_CTParameterGraph* graph = t.Graph(0);
        ASSERT_NE(graph, nullptr);
        CSmartTransform& transform = c.x ? graph->GetPlotsWidget()->GetXTransform() : graph->GetPlotsWidget()->GetYTransform();
        if (c.key)
            transform.AddProperty(c.key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->notifyChanges = true;
        KeyAnnouncements announcements(&transform, c.key ? c.key : CSmartTransform::kLowScaleRange3Key);
        QList<int> heard;
        QList<double> ends;
        for (int pass = 0; pass < 3; ++pass) {
            if (c.setAside && pass > 0) {
                transform.SetDoubleProperty(CSmartTransform::kLowScaleRange3Key, 5 * pass, CPropertyManager::kSilent);
                transform.SetDoubleProperty(CSmartTransform::kHighScaleRange3Key, 50, CPropertyManager::kSilent);
            }
            announcements.heard = 0;
            graph->RefreshPlotData();
            heard << announcements.heard;
            ends << transform.GetDoubleProperty(CSmartTransform::kLowScaleRange3Key)
                 << transform.GetDoubleProperty(CSmartTransform::kHighScaleRange3Key);
        }
        EXPECT_EQ(heard, QList<int>(3, c.key ? 1 : 0));
        EXPECT_EQ(ends, (QList<double>{0, 99, 0, 99, 0, 99}));
    }
}

// Every prepare pass gives the vertical axis the profile's parameter, the place of the profile in
// its list, which the analysis's preparation sets on the profile silently.
TEST(CTParameterGraph, EveryPreparePassGivesTheAxisTheProfilesParameter)
{
    const auto setProfile = [](FrameGraphs& t, qint32 parameter) {
        t.Graph(0)->GetProfile()->SetIntProperty(CZV_CellTypeParameter::kParameterIndexKey, parameter,
                                                 CPropertyManager::kSilent);
    };
    const auto setAxis = [](FrameGraphs& t, qint32 parameter) {
        t.Graph(0)->GetYAxisArea()->SetIntProperty(CAxisWidget::kAxisParameterKey, parameter, CPropertyManager::kSilent);
    };
    struct Case
    {
        const char* name;
        std::function<void(FrameGraphs&)> change;
        qint32 expected;
    };
    const Case cases[] = {
        {"nothing changed", [](FrameGraphs&) {}, 0},
        {"the profile moved to another place", [&](FrameGraphs& t) { setProfile(t, 2); }, 2},
        {"the profile moved away and back",
         [&](FrameGraphs& t) {
             setProfile(t, 2);
             t.Graph(0)->RefreshPlotData();
             setProfile(t, 0);
         },
         0},
        {"the axis given another parameter", [&](FrameGraphs& t) { setAxis(t, 1); }, 0},
        {"the axis and the profile given others",
         [&](FrameGraphs& t) {
             setAxis(t, 1);
             setProfile(t, 2);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameGraphs t;
        CZV_CTParameterGraph* graph = t.Graph(0);
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GetProfile()->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey), 0);
        graph->RefreshPlotData();
        c.change(t);
        graph->RefreshPlotData();
        EXPECT_EQ(graph->GetYAxisArea()->GetIntProperty(CAxisWidget::kAxisParameterKey), c.expected);
        // A graph made now, over the same profile, shows the same.
        t.RemakeFrame();
        ASSERT_NE(t.Graph(0), nullptr);
        t.Graph(0)->RefreshPlotData();
        EXPECT_EQ(t.Graph(0)->GetYAxisArea()->GetIntProperty(CAxisWidget::kAxisParameterKey), c.expected);
    }
}

TEST(CTParameterGraph, AGraphKeptOverAChangeShowsWhatAFreshGraphShows)
{
    using Means = CZV_PlotCTParamMeans;
    const auto layer = [](CZV_CTParameterGraph* graph, const char* name) {
        return dynamic_cast<CPlot*>(graph->GetAllPlots()->GetChild(QString::fromLatin1(name)));
    };
    struct Case
    {
        const char* name;
        std::function<void(FrameGraphs&)> change;
    };
    const Case cases[] = {
        {"nothing changed", [](FrameGraphs&) {}},
        {"the means drawn from the peaks",
         [&](FrameGraphs& t) { layer(t.Graph(0), "Means")->SetIntProperty(Means::kDrawModeKey, 2, CPropertyManager::kSilent); }},
        {"the means from the medians of a branched profile",
         [&](FrameGraphs& t) {
             layer(t.Graph(0), "Means")->SetIntProperty(Means::kDrawModeKey, 1, CPropertyManager::kSilent);
             t.Graph(0)->GetProfile()->SetBoolProperty(CZV_CellTypeParameter::kBranchedKey, true,
                                                       CPropertyManager::kSilent);
         }},
        {"the peak or mean of a matched profile",
         [&](FrameGraphs& t) {
             layer(t.Graph(0), "Means")->SetIntProperty(Means::kDrawModeKey, 3, CPropertyManager::kSilent);
             t.Graph(0)->GetProfile()->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true,
                                                       CPropertyManager::kSilent);
         }},
        {"the dots of every cell type",
         [&](FrameGraphs& t) {
             layer(t.Graph(0), "Dots")->SetIntProperty(CZV_PlotCTParamDots::kShowOtherCellTypesKey, 1,
                                                       CPropertyManager::kSilent);
         }},
        {"the heat map over a fixed vertical range",
         [&](FrameGraphs& t) {
             layer(t.Graph(0), "Dots")->SetBoolProperty(CZV_PlotCTParamDots::kProbHeatMapKey, true, CPropertyManager::kSilent);
             CAxisWidget* axis = t.Graph(0)->GetYAxisArea();
             axis->SetIntProperty(CAxisWidget::kAxisScalingModeKey, CAxisWidget::kFixedScale, CPropertyManager::kSilent);
             axis->SetDoubleProperty(CAxisWidget::kAxisLowScaleKey, 30, CPropertyManager::kSilent);
             axis->SetDoubleProperty(CAxisWidget::kAxisHighScaleKey, 70, CPropertyManager::kSilent);
         }},
        {"the heat map over a logarithmic vertical scale",
         [&](FrameGraphs& t) {
             layer(t.Graph(0), "Dots")->SetBoolProperty(CZV_PlotCTParamDots::kProbHeatMapKey, true, CPropertyManager::kSilent);
             t.Graph(0)->GetPlotsWidget()->GetYTransform().SetIntProperty(CSmartTransform::kTransformTypeKey, 1,
                                                                          CPropertyManager::kSilent);
         }},
        {"the graph hidden", [](FrameGraphs& t) { t.Graph(0)->hide(); }},
        {"the canvas taller",
         [](FrameGraphs& t) { t.Graph(0)->GetPlotsWidget()->resize(t.Graph(0)->GetPlotsWidget()->size() + QSize(0, 40)); }},
        {"the canvas narrower",
         [](FrameGraphs& t) { t.Graph(0)->GetPlotsWidget()->resize(t.Graph(0)->GetPlotsWidget()->size() - QSize(25, 0)); }},
        {"another screen resolution",
         [](FrameGraphs& t) {
             CPlotsWidget* canvas = t.Graph(0)->GetPlotsWidget();
             canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 120, CPropertyManager::kSilent);
             canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 72, CPropertyManager::kSilent);
         }},
        {"a VLog vertical scale with its own coefficients",
         [](FrameGraphs& t) {
             CSmartTransform& y = t.Graph(0)->GetPlotsWidget()->GetYTransform();
             y.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::VLog, CPropertyManager::kSilent);
             y.SetDoubleProperty(CSmartTransform::kTransformBCoefKey, 55, CPropertyManager::kSilent);
             y.SetDoubleProperty(CSmartTransform::kVLogBetaKey, 7, CPropertyManager::kSilent);
         }},
        {"the profile's real state group moved first",
         [](FrameGraphs& t) {
             CZV_CellTypeParameter* profile = t.Graph(0)->GetProfile();
             profile->GetParamDistributions()->MoveChildToIndex(profile->GetDoubleStateData(), 0);
         }},
        {"the data-area ends set aside",
         [](FrameGraphs& t) {
             CPlotsWidget* canvas = t.Graph(0)->GetPlotsWidget();
             canvas->GetXTransform().SetDoubleProperty(CSmartTransform::kHighScaleRange2Key, 9, CPropertyManager::kSilent);
             canvas->GetYTransform().SetDoubleProperty(CSmartTransform::kLowScaleRange2Key, 4, CPropertyManager::kSilent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameGraphs t;
        ASSERT_NE(t.Graph(0), nullptr);
        const QList<double> before = FirstGraphData(t);
        ASSERT_FALSE(before.isEmpty());
        c.change(t);
        ASSERT_EQ(t.f.Analyse(), 0);
        const QList<double> kept = FirstGraphData(t);
        const QStringList keptTransforms = FirstGraphTransforms(t);
        const QImage keptImage = t.Graph(0)->GetPlotsWidget()->grab().toImage();
        // The same analysis drawn by a graph made now, the kept one gone.
        const QSize canvasSize = t.Graph(0)->GetPlotsWidget()->size();
        const bool shown = t.Graph(0)->isVisible();
        t.RemakeFrame();
        ASSERT_NE(t.Graph(0), nullptr);
        c.change(t);
        t.Graph(0)->GetPlotsWidget()->resize(canvasSize);
        t.Graph(0)->setVisible(shown);
        // A layer may keep what it took from the canvas's transforms while they stay as they were
        // and nobody listens to them; the fresh graph's transforms have listeners, so its layers
        // take everything anew.
        TransformListener listeners[] = {TransformListener(&t.Graph(0)->GetPlotsWidget()->GetXTransform()),
                                         TransformListener(&t.Graph(0)->GetPlotsWidget()->GetYTransform())};
        ASSERT_EQ(t.f.Analyse(), 0);
        EXPECT_EQ(kept, FirstGraphData(t));
        EXPECT_EQ(keptTransforms, FirstGraphTransforms(t));
        if (shown) {
            // And the kept graph's canvas showed what the fresh one shows.
            EXPECT_EQ(keptImage, t.Graph(0)->GetPlotsWidget()->grab().toImage());
        }
    }
}

TEST(CTParameterGraph, AHeatMapShownAgainShowsWhatAFreshGraphsHeatMapShows)
{
    // Passes without the heat map leave its grid as the last pass with it left it: the heat map
    // shown again, over a logarithmic vertical scale, draws only what the analysis counts there now.
    const auto dots = [](FrameGraphs& t) {
        return dynamic_cast<CPlot*>(t.Graph(0)->GetAllPlots()->GetChild(QStringLiteral("Dots")));
    };
    const auto showHeatMap = [&](FrameGraphs& t, bool shown) {
        dots(t)->SetBoolProperty(CZV_PlotCTParamDots::kProbHeatMapKey, shown, CPropertyManager::kSilent);
    };
    const auto logarithmicVerticalScale = [](FrameGraphs& t) {
        t.Graph(0)->GetPlotsWidget()->GetYTransform().SetIntProperty(CSmartTransform::kTransformTypeKey, 1,
                                                                     CPropertyManager::kSilent);
    };
    const auto picture = [](FrameGraphs& t) { return t.Graph(0)->GetPlotsWidget()->grab().toImage(); };
    FrameGraphs t;
    ASSERT_NE(t.Graph(0), nullptr);
    ASSERT_NE(dots(t), nullptr);
    showHeatMap(t, true);
    ASSERT_EQ(t.f.Analyse(), 0);
    const QImage withHeatMap = picture(t);
    // The heat map colours the dots: they are drawn, and not as without it.
    dots(t)->SetBoolProperty(CZV_PlotCTParamDots::kEnableDotsKey, false, CPropertyManager::kSilent);
    ASSERT_EQ(t.f.Analyse(), 0);
    EXPECT_NE(withHeatMap, picture(t));
    dots(t)->SetBoolProperty(CZV_PlotCTParamDots::kEnableDotsKey, true, CPropertyManager::kSilent);
    showHeatMap(t, false);
    ASSERT_EQ(t.f.Analyse(), 0);
    EXPECT_NE(withHeatMap, picture(t));
    logarithmicVerticalScale(t);
    showHeatMap(t, true);
    ASSERT_EQ(t.f.Analyse(), 0);
    const QImage kept = picture(t);
    const QSize canvasSize = t.Graph(0)->GetPlotsWidget()->size();
    t.RemakeFrame();
    ASSERT_NE(t.Graph(0), nullptr);
    t.Graph(0)->GetPlotsWidget()->resize(canvasSize);
    logarithmicVerticalScale(t);
    showHeatMap(t, true);
    ASSERT_EQ(t.f.Analyse(), 0);
    EXPECT_EQ(kept, picture(t));
}
