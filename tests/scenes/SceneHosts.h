#pragma once
// The hosts a model graph needs in a scene, as the application gives them: a frame that answers
// the cell-type request with its cell type, on a canvas page that answers the model request with
// its document.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIdentity.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

namespace scenes {

class CCellTypeFrame : public CDragContainer
{
public:
    explicit CCellTypeFrame(const QString& name = QStringLiteral("Frame"), CZV_CellType* shown = nullptr)
        : CDragContainer(name, QString()), cellType(shown)
    {
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        static const qint64 request = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));
        if (packet && id == request && cellType) {
            packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(cellType)));
            return true;
        }
        return CDragContainer::ProcessRequest(sender, id, packet);
    }
    CZV_CellType* cellType = nullptr;
};

class CModelPage : public CCanvasWidget
{
public:
    explicit CModelPage(QWidget* parent = nullptr) : CCanvasWidget(parent, QStringLiteral("Page"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        static const qint64 request = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));
        if (packet && id == request && document) {
            packet->SetArg(QStringLiteral("CellType Map Address"), ObjectAddress(static_cast<CCommonInterface*>(document)));
            return true;
        }
        return CCanvasWidget::ProcessRequest(sender, id, packet);
    }
    CZV_CellTypeMap* document = nullptr;
};

}  // namespace scenes
