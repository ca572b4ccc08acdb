#pragma once
// The framed canvas object that shows one Ostrel' map on a page: its child "tSNE" is the map graph
// (made by class name, reached through CZV_OstrelMapBuilder).  The host belongs to the model
// document itself and owns three entries of the model's list-mode engine named after it: the
// calculated parameters Name + "_A" and Name + "_B" (the map coordinates, columns of the packet's
// "Transformed" group) and the cluster state Name + "_GATE".  Deleting the host removes the two
// parameters and keeps the cluster state.
//
// Two hosts on one page are named t-SNE1, t-SNE2 ...; a host's UserName is "Ostrel Graph" until it
// goes onto a page, then its Name; a read host keeps it (an older UserName with "t-SNE" in it takes
// "Ostrel'" in its place).  A document without events is written with the engine's template mode
// off; the open document keeps its own.  It answers the script commands BuildOstrel and
// SetOstrelParams (up to four KEY=VALUE arguments that set the map engine's settings) and
// follows the model's fitting and analysis notifications and the canvas animation.  GUI thread only.

#include "Graphics/DragObjects/CDragContainer.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QPointer>

#include <optional>

class CSmartTSNE;
class CZV_CellTypeMap;
class CZV_OstrelMapBuilder;

class CZV_DragTSNEGraph : public CDragContainer
{
    Q_OBJECT
    ZV_CLASS(CZV_DragTSNEGraph)

public:
    static QString GraphChildName() { return QStringLiteral("tSNE"); }

    CZV_DragTSNEGraph();
    CZV_DragTSNEGraph(QWidget* parent, const QString& name);
    ~CZV_DragTSNEGraph() override;

    QString GetNameA() const { return GetName() + QStringLiteral("_A"); }
    QString GetNameB() const { return GetName() + QStringLiteral("_B"); }
    QString GetGateName() const { return GetName() + QStringLiteral("_GATE"); }

    CZV_CellTypeMap* GetModel() const;
    // The map graph, null before it is made.
    CZV_OstrelMapBuilder* GetMapGraph() const;
    QWidget* GetMapGraphWidget() const { return m_graph.data(); }

    // Makes sure the three entries named after the host exist; their positions (the two columns
    // in "Transformed", the cluster state in the engine's cluster-state group) go to the
    // arguments given.  True when all three are known.
    bool LinkMapColumns(qint32* indexA = nullptr, qint32* indexB = nullptr, qint32* gateIndex = nullptr);

    // One KEY=VALUE argument of SetOstrelParams applied to the engine; false when it is not valid.
    static bool ApplyOstrelParam(CSmartTSNE* engine, const QString& argument);

    void DoBuildOstrel(CDataTransfer* packet);
    void DoSetOstrelParams(CDataTransfer* packet);

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString MakeUniqueName(CSmartObject* parent) override;
    void OnAddedToParent() override;
    void ProcessObject(CDataTransfer* packet) override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void OnChildAdded(CDumbObject* child) override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragTSNEGraph"); }
    QString GetDescription() override;

private:
    void SetUpHost();
    bool IsLive() const;
    void MakeGraph();
    void AdoptGraph(CDumbObject* child);
    void PlaceGraph();
    void RepaintPlots() const;

    QPointer<QWidget> m_graph;
    CPointer m_model;
    // The engine's template mode while a document without events is written.
    std::optional<bool> m_templateModeToRestore;
};
