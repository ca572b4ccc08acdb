#pragma once
// The graph above a cell type's plots canvas as its regions see it: it answers the graph and axis
// requests with itself and its two axis objects, the engine request with the engine and the
// cell-type request with the cell type, when they are set.  The scenes and the benchmarks use it.

#include "Graphics/Graphs/GraphRequests.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"
#include "StateModel/CellTypes/ZV_CellType.h"


namespace regiontest {

class CCellTypeGraphRequests : public CSmartObject
{
public:
    CCellTypeGraphRequests() : CSmartObject(QStringLiteral("Graph"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (!packet)
            return CSmartObject::ProcessRequest(sender, id, packet);
        if (id == zv::graphs::GRAPH_REQUEST) {
            packet->SetArg(zv::graphs::GraphWidgetEntry(), ObjectAddress(this));
            return true;
        }
        if (id == zv::graphs::X_AXIS_REQUEST || id == zv::graphs::Y_AXIS_REQUEST) {
            const bool x = id == zv::graphs::X_AXIS_REQUEST;
            packet->SetArg(x ? zv::graphs::XAxisAreaEntry() : zv::graphs::YAxisAreaEntry(), ObjectAddress(x ? &xAxis : &yAxis));
            return true;
        }
        if (id == CListModeEngine::ENGINE_REQUEST && engine) {
            packet->SetArg(QStringLiteral("ListModeEnginePtr"), ObjectAddress(engine));
            return true;
        }
        if (id == CZV_CellTypeRegionCore::kCellTypeRequest && cellType) {
            packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(cellType)));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CDumbObject xAxis{QStringLiteral("X-Axis Area"), QString()};
    CDumbObject yAxis{QStringLiteral("Y-Axis Area"), QString()};
    CListModeEngine* engine = nullptr;
    CZV_CellType* cellType = nullptr;
};

}  // namespace regiontest
