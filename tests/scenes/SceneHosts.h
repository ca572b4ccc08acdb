#pragma once
// The hosts a model graph needs in a scene, as the application gives them: a frame that answers
// the cell-type request with its cell type, on a canvas page that answers the model request with
// its document; and the model document the scenes' models start from.

#include "Data/CRandomArray.h"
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

// A model document under the tree's root, with the random numbers it asks for, the engine's
// reprocessing held and one classification worker, so that a scene draws the same on every run.
template <class Tree>
CZV_CellTypeMap* AddSceneDocument(Tree& tree)
{
    auto* random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
    tree.root->AddChild(random);
    tree.root->answers.insert(CZV_CellTypeMap::RANDOM_NUMBERS_REQUEST, ObjectAddress(random));
    tree.engine->SetHoldReprocessing(true);
    auto* document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
    tree.root->AddChild(document);
    document->SetClassificationWorkers(1);
    return document;
}

}  // namespace scenes
