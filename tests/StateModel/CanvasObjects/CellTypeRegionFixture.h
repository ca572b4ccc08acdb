#pragma once
// A cell type's graph as the regions see it: a model document with cell types under the test
// application, and a plots canvas below a host that answers the graph's requests, the engine
// request and the cell-type request with the cell type under test.  The graph's axis names are
// the host's XAxisName and YAxisName; its axes show 0 .. 100 linearly over the canvas.

#include "Graphics/PlotsTestTree.h"
#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/ModelAnalysisFixture.h"

#include <vector>

#include <QtCore/QCoreApplication>

namespace regiontest {

inline constexpr qint32 kXAxisNameKey = zv::KeyIdOf("XAxisName");
inline constexpr qint32 kYAxisNameKey = zv::KeyIdOf("YAxisName");

class CCellTypeGraphHost : public plotstest::CGraphHost
{
public:
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CListModeEngine::ENGINE_REQUEST && engine) {
            packet->SetArg(QStringLiteral("ListModeEnginePtr"), ObjectAddress(engine));
            return true;
        }
        if (packet && id == CZV_CellTypeRegionCore::kCellTypeRequest && cellType) {
            packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(cellType)));
            return true;
        }
        return plotstest::CGraphHost::ProcessRequest(sender, id, packet);
    }
    // Keeps the messages that reach the graph from below, with the point they name.
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        const QVariant* point = packet ? packet->GetArg(QStringLiteral("DefinitionPointLabel")) : nullptr;
        messages.push_back({id, parameter, point ? ::FindLiveObject<CZV_ParameterDefinitionPoint>(*point) : nullptr});
        return plotstest::CGraphHost::ProcessMessage(sender, id, parameter, packet);
    }
    struct Message
    {
        qint64 id;
        qint32 parameter;
        CZV_ParameterDefinitionPoint* point;
    };
    std::vector<Message> messages;
    CListModeEngine* engine = nullptr;
    CZV_CellType* cellType = nullptr;
};

struct RegionFixture
{
    analysistest::AnalysisFixture model{{QStringLiteral("FL1"), QStringLiteral("FL2")}};
    CCellTypeGraphHost* graph = nullptr;
    plotstest::CTestPlotsWidget* canvas = nullptr;
    CZV_CellType* first = nullptr;
    CZV_CellType* cellType = nullptr;

    RegionFixture()
    {
        first = model.AddCellType(QStringLiteral("Lymphocytes"), 0);
        cellType = model.AddCellType(QStringLiteral("Blasts"), 0);
        graph = new CCellTypeGraphHost;
        graph->engine = model.tree.engine;
        graph->cellType = cellType;
        graph->SetStringProperty(kXAxisNameKey, QStringLiteral("FL1"), CPropertyManager::kSilent);
        graph->SetStringProperty(kYAxisNameKey, QStringLiteral("FL2"), CPropertyManager::kSilent);
        model.tree.root->AddChild(graph);
        canvas = new plotstest::CTestPlotsWidget;
        canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
        plotstest::SetLinearRange(canvas->GetXTransform(), 100);
        plotstest::SetLinearRange(canvas->GetYTransform(), 100);
        graph->AddChild(canvas);
        canvas->resize(400, 300);
        QCoreApplication::processEvents();
    }

    CRegionStateGroup* States() const
    {
        return dynamic_cast<CRegionStateGroup*>(model.tree.engine->GetChild(QStringLiteral("RegionStateGroup")));
    }
    CAllResultsData* Results() const
    {
        return dynamic_cast<CAllResultsData*>(model.tree.engine->GetChild(QStringLiteral("AllResultsData")));
    }
    CInfoSection* Section(const QString& name) const
    {
        return dynamic_cast<CInfoSection*>(model.tree.information->GetChild(name));
    }
};

}  // namespace regiontest
