#pragma once
// The host of a cell type's Halvex graph ("HalvexGraph", 7 x 7 inches).  Binding, tools and title
// are CZV_DragGraphFrame's; the graph is a CZV_HalvexGraph made by class name.
//
// Besides, the host owns one cluster ID of the model's list-mode engine: a child of the engine's
// "ClusterIDGroup" named by UniqueHalvexName ("HalvexID1", "HalvexID2", ...: the first number no
// child of the group carries), whose column in the packet's "ClusterIDs" group receives the
// graph's combination codes.  A host gets its name at its first link while the model has an
// engine, a cluster ID group and a packet; a stored name the engine no longer holds, or one that
// another live Halvex host of the model holds (a copy or a pasted host), is replaced by a fresh
// one there.  Deleting the host removes its cluster ID and the column with it.
//
// A host that goes onto a page rescales its graph and, unless a document is being read or
// written, runs the graph's three data passes, so a host added to an analysed model shows its
// figures at once; processing the host (after it was read) runs the passes again.  GUI thread only.

#include "SmartSystem/CPointer.h"
#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"

class CClusterIDGroup;
class CListModeEngine;
class CZV_CellTypeMap;

class CZV_DragHalvexGraph : public CZV_DragGraphFrame
{
    Q_OBJECT
    ZV_CLASS(CZV_DragHalvexGraph)

public:
    static constexpr qint32 kUniqueHalvexNameKey = zv::KeyIdOf("UniqueHalvexName");
    static constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));

    CZV_DragHalvexGraph();
    CZV_DragHalvexGraph(const QString& name, const QString& description);
    ~CZV_DragHalvexGraph() override;

    // "HalvexID" and the smallest number from 1 on that no child of the group carries.
    static QString NewHalvexName(const CClusterIDGroup* group);
    // The engine's child "ClusterIDGroup"; null without one.
    static CClusterIDGroup* ClusterGroupOf(const CListModeEngine* engine);

    CZV_CellTypeMap* GetModel() const;
    // The index of the column named UniqueHalvexName in the model packet's "ClusterIDs" group;
    // -1 without model, engine, cluster ID group, packet, that group or that column.
    Q_INVOKABLE qint32 GetClusterIDColumn() const;

    void CreateAllCommunications() override;
    void ProcessObject(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragHalvexGraph"); }
    QString GetDescription() override;

protected:
    void AfterToolsAdded(CGraphWidget* graph) override;

private:
    void InitHost();
    // Whether another live Halvex host under the same root holds the name.
    bool NameHeldByAnotherHost(const QString& name) const;
    void RemoveClusterID();

    CPointer m_model;
};
