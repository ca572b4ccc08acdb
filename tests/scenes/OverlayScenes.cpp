// The overlay (progression) graph of an analysed cell type ("Blasts", five measurements, three
// stages): wire labels following the curves over translucent bands with their drop shadow; stage
// labels with their percent line, definition-point diamonds with statistics after "Separate
// EPs"; and the expression-profile graph's animation layer, its region dots in both blink phases
// with the two state markers.

#include "SceneHosts.h"
#include "SceneRegistry.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_OverlayAllPlots.h"
#include "StateModel/Graphs/ZV_OverlayParamGraph.h"
#include "StateModel/Graphs/ZV_ParameterGraph.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_PlotCTParamAnimation.h"
#include "StateModel/Renderers/ZV_PlotParamGraphOverlay.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtWidgets/QHBoxLayout>

#include <random>

namespace {

constexpr qint64 kMarkerMessage = zv::CommandBaseOf(zv::ClassIdOf("CMarkerWidget"));

struct Measurement
{
    const char* name;
    float start, end;
    quint32 colour;
};

const Measurement kMeasurements[] = {{"CD34", 80, 15, 0xFFD03030u}, {"CD38", 20, 85, 0xFF2060D0u},
                                     {"CD45", 45, 60, 0xFF30A040u}, {"CD13", 30, 40, 0xFFE09020u},
                                     {"HLA-DR", 70, 50, 0xFF8040B0u}};

// The analysed model behind every scene of this file.
class COverlayModel
{
public:
    COverlayModel()
    {
        document = scenes::AddSceneDocument(tree);
        CSmartListMode* packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed)
            return;
        constexpr qint32 kCount = qint32(std::size(kMeasurements));
        const qint32 first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + kCount, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + kCount);
        for (qint32 i = 0; i < kCount; ++i) {
            transformed->RenameColumn(first + i, QString::fromLatin1(kMeasurements[i].name));
            tree.AddUsedParameter(QString::fromLatin1(kMeasurements[i].name), first + i, 100, 0);
        }
        packet->PerformMemoryAllocations();
        const qint32 events = 20000;
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kNotifyAlways);
        CRowColumn::RowTable data = packet->LockData();
        if (!data)
            return;
        std::mt19937 generator(11);
        std::uniform_real_distribution<float> state(0, 100), anywhere(0, 99);
        std::normal_distribution<float> spread(0, 3.0f);
        for (qint32 r = 0; r < events; ++r) {
            auto* values = reinterpret_cast<float*>(data[r][packet->GetTransformedIndex()]) + first;
            const float s = state(generator);
            for (qint32 m = 0; m < kCount; ++m)
                values[m] = r % 10 == 9 ? anywhere(generator) : Value(m, s) + spread(generator);
        }
        packet->SetUsedRows(events);
        packet->UnlockData();

        cellType = document->AddNewCellType(QStringLiteral("Blasts"));
        if (!cellType)
            return;
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
        for (qint32 p = 0; p < kCount; ++p) {
            const QString name = QString::fromLatin1(kMeasurements[p].name);
            auto* profile = new CZV_CellTypeParameter(name, name);
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, name, CPropertyManager::kSilent);
            profile->SetStringProperty(CZV_CellTypeParameter::kParameterAbbreviationKey, name, CPropertyManager::kSilent);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
            profile->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey, kMeasurements[p].colour,
                                     CPropertyManager::kSilent);
            qint32 k = 0;
            for (const double s : {0.0, 50.0, 100.0}) {
                auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(k++), Value(p, s), s, 3.0);
                profile->GetAllDefinitionPoints()->AddChild(point);
                // Statistics over earlier files: the spread of the point's values.
                for (CZV_Value* value : {point->GetState(), point->GetParam(), point->GetSD()}) {
                    if (!value)
                        continue;
                    const double v = value->GetCurrentValue();
                    value->SetDoubleProperty(CZV_Value::kStatMeanKey, v, CPropertyManager::kSilent);
                    value->SetDoubleProperty(CZV_Value::kStatSDKey, 1.5, CPropertyManager::kSilent);
                    value->SetDoubleProperty(CZV_Value::kStatLowestValueKey, v - 4, CPropertyManager::kSilent);
                    value->SetDoubleProperty(CZV_Value::kStatHighestValueKey, v + 4, CPropertyManager::kSilent);
                }
            }
        }
        const struct
        {
            const char* name;
            double start, end;
            quint32 colour;
            double percent;
        } stages[] = {{"Early", 0, 33, 0xFFF0B0B0u, 31.4}, {"Middle", 33, 66, 0xFFB0E0B0u, 42.0},
                      {"Late", 66, 100, 0xFFB0C0F0u, 26.6}};
        CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        for (qint32 i = 0; i < zones->GetChildCount(); ++i)
            zones->GetZoneAt(i)->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
        for (const auto& setup : stages) {
            auto* stage = new CZV_CellTypeZone(QString::fromLatin1(setup.name), QString());
            zones->AddChild(stage);
            stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, setup.start, CPropertyManager::kSilent);
            stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, setup.end, CPropertyManager::kSilent);
            stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, setup.colour, CPropertyManager::kSilent);
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
            stage->SetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey, setup.percent,
                                     CPropertyManager::kSilent);
        }
        document->Analyze();
        page = new scenes::CModelPage;
        page->document = document;
        tree.root->AddChild(page);
    }

    static float Value(int profile, double state)
    {
        const Measurement& m = kMeasurements[profile];
        return float(m.start + (m.end - m.start) * state / 100.0);
    }

    // A new frame on the page, attached to the cell type, holding the graph.
    void Host(QWidget* graph, CDumbObject* object, QWidget* parent)
    {
        auto* frame = new scenes::CCellTypeFrame(QStringLiteral("Overlay Frame"));
        frame->cellType = cellType;
        page->AddDragWidget(frame, false);
        graph->setParent(parent);
        frame->AddChild(object);
    }

    CScriptedPromptGuard prompts;
    modeltest::ModelTestTree tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                                   CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    scenes::CModelPage* page = nullptr;
};

class COverlayScene : public QWidget
{
public:
    COverlayScene(QSize size, bool stages)
    {
        resize(size);
        setStyleSheet(QStringLiteral("background: white;"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        graph = new CZV_OverlayParamGraph(nullptr, QStringLiteral("Overlay Graph"), QString());
        model.Host(graph, graph, this);
        graph->SetCellType(model.cellType);
        layout->addWidget(graph);
        CZV_OverlayAllPlots* options = graph->GetOverlayOptions();
        if (options)
            options->SetDoubleProperty(CZV_OverlayAllPlots::kDefaultWidthFactorKey, stages ? 1.0 : 0.6,
                                       CPropertyManager::kSilent);
        if (options && stages) {
            options->SetIntProperty(CZV_OverlayAllPlots::kLabelingTypeKey, CZV_OverlayAllPlots::kStageLabeling,
                                    CPropertyManager::kSilent);
            options->SetBoolProperty(CZV_OverlayAllPlots::kShowZoneBoundariesKey, true, CPropertyManager::kSilent);
            options->SetBoolProperty(CAllPlots::kShowXGridLinesKey, false, CPropertyManager::kSilent);
            options->SetIntProperty(CZV_OverlayAllPlots::kShowZonePercentsKey, 1, CPropertyManager::kSilent);
            options->SetIntProperty(CZV_OverlayAllPlots::kZonePercentDecimalsKey, 1, CPropertyManager::kSilent);
            options->SetIntProperty(CZV_OverlayAllPlots::kShowCDPsKey, 4, CPropertyManager::kSilent);
            options->SetIntProperty(CZV_OverlayAllPlots::kLabelColorModeKey, 1, CPropertyManager::kSilent);
            options->SetFontProperty(CZV_OverlayAllPlots::kLabelFontKey, QFont(QStringLiteral("Arial"), 10, QFont::Bold),
                                     CPropertyManager::kSilent);
        }
        show();
        zvscenes::SettleWindows();
        graph->RescaleAxes();
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
        CGraphWidget::InvalidatePlots(graph);
        if (stages && options) {
            // One paint fills the label tables; then the curves of the middle stage are moved apart.
            graph->GetPlotsWidget()->RebuildCache();
            if (options->LabelSlots().size() > 1)
                graph->SeparateLabelsAt(options->LabelSlots()[1]);
            CGraphWidget::InvalidatePlots(graph);
        }
    }

    COverlayModel model;
    CZV_OverlayParamGraph* graph = nullptr;
};

class CAnimationScene : public QWidget
{
public:
    explicit CAnimationScene(QSize size)
    {
        resize(size);
        setStyleSheet(QStringLiteral("background: white;"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        for (const qint32 phase : {CZV_PlotCTParamAnimation::kOn, 4098}) {
            auto* graph = new CZV_ParameterGraph(nullptr, QStringLiteral("ParamGraph"), QString());
            graph->SetCellType(model.cellType);
            graph->SetModelDocument(model.document);
            model.Host(graph, graph, this);
            graph->ChangeParameter(1);
            layout->addWidget(graph);
            graphs.push_back({graph, phase});
        }
        // A region of the Middle stage's events in orange, and the markers at 30 and 70.
        CSmartListMode* packet = model.document->GetCurrentPacket();
        CDataTransfer record;
        record.SetArg(QStringLiteral("Animate On"), true);
        record.SetArg(QStringLiteral("Animate Name"), QStringLiteral("Gate 1"));
        record.SetArg(QStringLiteral("Animate Group ID"), packet->GetTransformedIndex());
        record.SetArg(QStringLiteral("Group Type"), 3);
        record.SetArg(QStringLiteral("Animation Column"),
                      CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("CellType IDs")));
        record.SetArg(QStringLiteral("Animation Value"), qint64(model.cellType->GetID()));
        record.SetArg(QStringLiteral("Animate Color"), 0xFFFF8000u);
        model.cellType->AnimateProgression(&record);
        // The scene shows one phase per graph: the cell type's own blink timer is stopped.
        if (model.cellType->GetClassificationTimerId() != -1)
            model.cellType->killTimer(model.cellType->GetClassificationTimerId());
        for (const auto& [name, position] : {std::pair{"Low SI", 30.0}, std::pair{"High SI", 70.0}}) {
            CDataTransfer marker;
            marker.SetArg(QStringLiteral("Marker Name"), QString::fromLatin1(name));
            marker.SetArg(QStringLiteral("Marker Position"), position);
            model.cellType->ProcessMessage(nullptr, kMarkerMessage, 0, &marker);
        }
        show();
        zvscenes::SettleWindows();
        for (const auto& [graph, phase] : graphs) {
            graph->RescaleAxes();
            graph->RefreshPlotData();
            graph->ProcessPlotEvents();
            graph->FinishPlotData();
            if (auto* animation = dynamic_cast<CZV_PlotCTParamAnimation*>(
                    CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Animate")))) {
                animation->SetAnimationPhase(phase);
                animation->SetIntProperty(CZV_PlotCTParamAnimation::kMaxDotsKey, 300, CPropertyManager::kSilent);
            }
            CGraphWidget::InvalidatePlots(graph);
        }
    }
    ~CAnimationScene() override
    {
        CDataTransfer stop;
        stop.SetArg(QStringLiteral("Animate On"), false);
        stop.SetArg(QStringLiteral("Animate Name"), QStringLiteral("Gate 1"));
        if (model.cellType)
            model.cellType->AnimateProgression(&stop);
    }

    COverlayModel model;
    std::vector<std::pair<CZV_ParameterGraph*, qint32>> graphs;
};

}  // namespace

ZV_WIDGET_SCENE("overlay", "overlay-wire", 900, 560)
{
    return std::make_unique<COverlayScene>(scene.size, false);
}

ZV_WIDGET_SCENE("overlay", "overlay-stages", 900, 560)
{
    return std::make_unique<COverlayScene>(scene.size, true);
}

// A small graph as a cell-type page holds it, with a last stage narrower than its name: the name
// is written whole in a smaller font inside its box.
ZV_WIDGET_SCENE("overlay", "overlay-narrow-stage", 460, 320)
{
    auto overlay = std::make_unique<COverlayScene>(scene.size, false);
    CZV_AllCellTypeZones* zones = overlay->model.cellType->GetAllCellTypeZones();
    for (qint32 i = 0; i < zones->GetChildCount(); ++i) {
        CZV_CellTypeZone* stage = zones->GetZoneAt(i);
        const QString name = stage->GetName();
        if (name == QStringLiteral("Middle"))
            stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, 90.0, CPropertyManager::kSilent);
        if (name == QStringLiteral("Late")) {
            stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, 90.0, CPropertyManager::kSilent);
            stage->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Stg2"), CPropertyManager::kSilent);
        }
    }
    CGraphWidget::InvalidatePlots(overlay->graph);
    return overlay;
}

ZV_WIDGET_SCENE("overlay", "profile-animation", 1100, 460)
{
    return std::make_unique<CAnimationScene>(scene.size);
}
