// The force-directed summary map of a model on the "Maps" page, after its layout settled: three
// cell types (one with three stages, one with two, one with one), a Selective one without a node
// and unclassified events; then the same with one cell type selected with its subtree and one
// stage node animated in its black phase.

#include "SceneHosts.h"
#include "SceneRegistry.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CanvasObjects/DragFDNode.h"
#include "StateModel/CanvasObjects/FDGraph.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

constexpr auto kSilent = CPropertyManager::kSilent;

class CSummaryMapScene : public QWidget
{
public:
    explicit CSummaryMapScene(QSize size)
    {
        resize(size);
        setObjectName(QStringLiteral("Maps"));
        new QVBoxLayout(this);
        tree.root->namedAnswers.insert(CZV_TreeManager::MAP_TAB_REQUEST,
                                       {QStringLiteral("Map Tab"), modeltest::AddressOf(this)});
        tree.root->namedAnswers.insert(CListModeEngine::ENGINE_REQUEST,
                                       {QStringLiteral("ListModeEnginePtr"), ObjectAddress(tree.engine)});
        document = scenes::AddSceneDocument(tree);
        CSmartListMode* packet = document->GetCurrentPacket();
        tree.engine->SetCurrentPacket(packet);
        packet->SetUsedRows(1);
        if (CZV_CellType* other = document->GetAllCellTypes()->GetOtherEvents())
            other->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, kSilent);

        struct Stage
        {
            const char* name;
            double events;
            quint32 colour;
        };
        struct Type
        {
            const char* name;
            qint32 kind;
            double events;
            quint32 colour;
            std::vector<Stage> stages;
        };
        const Type types[] = {
            {"Lymphocytes", 0, 4200, 0xFF1E88E5u, {{"Total", 4200, 0xFF808080u}, {"Naive", 2100, 0xFF64B5F6u},
                                                   {"Memory", 1500, 0xFF0D47A1u}, {"Effector", 600, 0xFF26C6DAu}}},
            {"Monocytes", 2, 2300, 0xFF43A047u, {{"Total", 2300, 0xFF808080u}, {"Classical", 1900, 0xFF81C784u},
                                                 {"Nonclassical", 400, 0xFF1B5E20u}}},
            {"Doublets", 1, 300, 0xFF8E24AAu, {{"Total", 300, 0xFF808080u}}},
            {"Blasts", 0, 60, 0xFFE53935u, {{"Total", 60, 0xFF808080u}}},
        };
        qint32 base = 1;
        for (const Type& t : types) {
            CZV_CellType* cellType = document->AddNewCellType(QString::fromLatin1(t.name));
            cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, t.kind, kSilent);
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kSilent);
            cellType->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(t.name), kSilent);
            cellType->SetDoubleProperty(CZV_CellType::kCellTypeTotalEventsKey, t.events, kSilent);
            cellType->SetUIntProperty(CZV_CellType::kCellTypeColorKey, t.colour, kSilent);
            cellType->SetIntProperty(CZV_CellType::kZoneBaseIndexKey, base, kSilent);
            CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
            while (zones->GetChildCount() > 0)
                zones->DeleteChild(zones->GetChildAt(0), false, false);
            for (const Stage& s : t.stages) {
                auto* stage = dynamic_cast<CZV_CellTypeZone*>(zones->CreateChild());
                stage->SetStringProperty(CDumbObject::kNameKey, QString::fromLatin1(s.name), kSilent);
                zones->AddChild(stage);
                stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, kSilent);
                stage->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(s.name), kSilent);
                stage->SetDoubleProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey, s.events, kSilent);
                stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, s.colour, kSilent);
            }
            base += qint32(t.stages.size());
        }
        document->SetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey, 6860, kSilent);
        document->SetIntProperty(CZV_CellTypeMap::kTotalUnclassifiedEventsKey, 940, kSilent);
        document->GetWaste()->SetDoubleProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey, 940, kSilent);
        document->GetWaste()->SetUIntProperty(CZV_OtherCellType::kWasteColorKey, 0xFF9E9E9Eu, kSilent);

        registry = dynamic_cast<CZV_TreeManager*>(document->GetTreeManager());
        if (registry)
            registry->DoCreateZorvaneMap();
    }

    CFDGraph* Graph() const { return registry ? dynamic_cast<CFDGraph*>(registry->FindFDGraph()) : nullptr; }

    CScriptedPromptGuard prompts;
    modeltest::ModelTestTree tree;
    CZV_CellTypeMap* document = nullptr;
    CZV_TreeManager* registry = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("Maps", "summary-map", 900, 1160)
{
    return std::make_unique<CSummaryMapScene>(scene.size);
}

ZV_WIDGET_SCENE("Maps", "summary-map-selected", 900, 1160)
{
    auto page = std::make_unique<CSummaryMapScene>(scene.size);
    CFDGraph* graph = page->Graph();
    CFDNode* root = graph ? graph->GetRootNode() : nullptr;
    if (!root)
        return page;
    CCanvasWidget* canvas = graph->GetCanvas();
    canvas->DeselectAll();
    auto* lymphocytes = dynamic_cast<CFDNode*>(root->GetChild(QStringLiteral("Lymphocytes")));
    if (lymphocytes && lymphocytes->GetDrawable())
        canvas->SelectDragWidget(lymphocytes->GetDrawable(), false);
    auto* classical = dynamic_cast<CFDNode*>(
        root->GetChild(QStringLiteral("Monocytes")) ? dynamic_cast<CFDNode*>(root->GetChild(QStringLiteral("Monocytes")))
                                                          ->GetChild(QStringLiteral("Monocytes_Classical"))
                                                    : nullptr);
    if (classical && classical->GetDrawable()) {
        CDragFDNode* drawable = classical->GetDrawable();
        drawable->SetBoolProperty(CDragFDNode::kAnimateFDNodeKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
        drawable->OnNotify(canvas, CDragFDNode::CANVAS_ANIMATION, CCanvasWidget::kAnimateOdd, nullptr);
    }
    return page;
}
