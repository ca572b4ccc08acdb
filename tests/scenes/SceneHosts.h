#pragma once
// The hosts a model graph needs in a scene, as the application gives them: a frame that answers
// the cell-type request with its cell type, on a canvas page that answers the model request with
// its document; the model document the scenes' models start from; and the moves that set a cell
// type's markers and animation groups as the page's widgets do.

#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIdentity.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <functional>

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

// Moves the cell type's "Low SI" and "High SI" markers as the frame's marker widgets do.
inline void MoveStateMarkers(CZV_CellType* cellType, double low, double high)
{
    static const qint64 message = zv::CommandBaseOf(zv::ClassIdOf("CMarkerWidget"));
    for (const auto& [name, position] : {std::pair{"Low SI", low}, std::pair{"High SI", high}}) {
        CDataTransfer marker;
        marker.SetArg(QStringLiteral("Marker Name"), QString::fromLatin1(name));
        marker.SetArg(QStringLiteral("Marker Position"), position);
        cellType->ProcessMessage(nullptr, message, 0, &marker);
    }
}

// Sets region bit `bit` of the model's events for which `member` holds (given the row's
// transformed values) and runs it as an animation group of the cell type in its colour.
inline void AnimateRegionBit(CZV_CellType* cellType, const QString& name, qint32 bit, quint32 colour,
                             const std::function<bool(const float* transformed)>& member)
{
    CSmartListMode* packet = cellType ? cellType->GetModelListModePacket() : nullptr;
    if (!packet)
        return;
    const qint32 region = packet->GetRegionStatesIndex();
    if (CRowColumn::RowTable data = packet->LockData()) {
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
            CRowColumn::SetBit(packet, data, r, region, bit,
                               member(reinterpret_cast<const float*>(data[r][packet->GetTransformedIndex()])));
        packet->UnlockData();
    }
    CDataTransfer group;
    group.SetArg(QStringLiteral("Animate On"), true);
    group.SetArg(QStringLiteral("Animate Name"), name);
    group.SetArg(QStringLiteral("Animate Group ID"), region);
    group.SetArg(QStringLiteral("Animate ID"), bit);
    group.SetArg(QStringLiteral("Animate Color"), colour);
    cellType->AnimateProgression(&group);
}

// One blink of the cell type's animation groups, coloured, held there: the next blink is the
// slowest the cell type allows, long after the scene is taken.
inline void HoldColouredPhase(CZV_CellType* cellType)
{
    cellType->SetIntProperty(CZV_CellType::kAnimationClassificationSpeedKey, 50000, CPropertyManager::kNotifyAlways);
    cellType->OnClassificationTick();
}

}  // namespace scenes
