#pragma once
// One node of the summary map: the root (all events), a cell type, a stage, a Halvex statistic or
// the unclassified events.  It holds the population's event count (FDNumber) and the values that
// select its events in the list-mode packet (FDType, FDRegValue, FDRegColumn), produces the texts
// shown for it (label, percentage, tooltip) and is the move animation of its drawable
// (CDragFDNode): a property animation of the drawable's "geometry".
//
// Adding a node under its parent finds the graph (the graph's request base+0), makes or, while an
// archive is read, finds its drawable by name, and enters it into the graph's node set and node
// table.  The layout state (pixel centre, layout position and radius, circle row, force) lives
// here; the arithmetic is in SummaryMapLayout.h and the steps in CFDGraph.  GUI thread only.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QPointF>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QRect>

class CDragFDNode;
class CFDGraph;

class CFDNode : public QPropertyAnimation, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CFDNode)

public:
    static constexpr qint32 kFDTypeKey = zv::KeyIdOf("FDType");
    static constexpr qint32 kFDNumberKey = zv::KeyIdOf("FDNumber");
    static constexpr qint32 kShowNodePercentKey = zv::KeyIdOf("ShowNodePercent");
    static constexpr qint32 kFDCanMoveKey = zv::KeyIdOf("FDCanMove");
    static constexpr qint32 kFDStageKey = zv::KeyIdOf("FDStage");
    static constexpr qint32 kSpringDistanceKey = zv::KeyIdOf("SpringDistance");
    static constexpr qint32 kFDRegValueKey = zv::KeyIdOf("FDRegValue");
    static constexpr qint32 kFDRegColumnKey = zv::KeyIdOf("FDRegColumn");

    // FDType values.
    enum NodeType : qint32 { kRoot = 0, kCellType = 1, kStage = 2, kHalvex = 3, kUnclassified = 4 };

    static constexpr qint32 kPlacementDuration = 200;
    static constexpr qint32 kForceDuration = 20;

    CFDNode();
    CFDNode(const QString& name, const QString& description);
    ~CFDNode() override;

    CFDGraph* GetGraph() const { return m_graph; }
    CFDNode* GetParentNode() const { return m_parentNode; }
    CDragFDNode* GetDrawable() const;
    QList<CFDNode*> GetChildNodes() const;
    const QString& GetNodeObjectPath() const { return m_objectPath; }
    void SetNodeObjectPath(const QString& path) { m_objectPath = path; }
    qint32 GetNodeIndex() const { return m_nodeIndex; }
    void SetNodeIndex(qint32 index);

    // Recomputes the radius, label, percentage and tooltip (the root also sets the canvas
    // transforms and the graph's root total).
    void UpdateNode();
    void UpdateSubtree();
    // Sets FDNumber, UserName, Color and ShowNodePercent (the graph's flag) again, reported, on
    // the whole subtree: every node updates.
    void RefreshSubtree();
    // 3 when a child of the node's Name exists (nothing added), 1 without a graph, else 0.
    qint32 AddChildNode(CFDNode* node, CDumbObject* before = nullptr);
    // The colour of the node heading this node's branch below the root.
    quint32 GetRootColor() const;
    // The lines "% of <ancestor>: <q>" from the owner up to the root, joined by "<br>".
    void AppendAncestorPercents(double n, QString& text) const;
    QString GetLabelText() const;
    QString GetToolTipText() const;

    // --- Layout ----------------------------------------------------------------------------------
    qint32 MoveNodeTo(const QPointF& pixel);
    qint32 PlaceChildren();
    qint32 ForceStep();
    // ForceStep on every child node, in child order, while the layout runs.
    void ForceStepChildren();

    QPointF GetPixelCenter() const { return m_pixel; }
    void SetPixelCenter(const QPointF& pixel) { m_pixel = pixel; }
    QPointF GetLayoutPosition() const { return m_layout; }
    // Also the graph's flat copy of the positions, which the forces read.
    void SetLayoutPosition(const QPointF& layout);
    // The node's place in the graph's node set; -1 until it is tracked.
    qint32 GetTrackedSlot() const { return m_slot; }
    void SetTrackedSlot(qint32 slot) { m_slot = slot; }
    // The layout position from the pixel centre, through the canvas transforms.
    void LayoutFromPixel();
    double GetLayoutRadius() const { return m_layoutRadius; }
    void SetLayoutRadius(double radius) { m_layoutRadius = radius; }
    qint32 GetCircleIndex() const { return m_circleIndex; }
    void SetCircleIndex(qint32 index) { m_circleIndex = index; }
    double GetForceX() const { return m_fx; }
    double GetForceY() const { return m_fy; }
    void SetForce(double fx, double fy)
    {
        m_fx = fx;
        m_fy = fy;
    }

    // --- Object model ----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnRemoveFromParent() override;
    void OnAddedToParent() override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("FDNode.cpp"); }

public slots:
    void OnStateChanged(QAbstractAnimation::State newState, QAbstractAnimation::State oldState);

protected:
    void updateCurrentTime(int currentTime) override;

private:
    void SetUp();
    void StartMove(const QRect& from, const QRect& to);
    // The rectangle centred on the pixel point, halves away from zero, of the given size.
    static QRect CentredOn(const QRect& rect, const QPointF& pixel);

    CFDGraph* m_graph = nullptr;
    CFDNode* m_parentNode = nullptr;
    CPointer m_drawable;
    QString m_objectPath;
    double m_numberCopy = 0;
    bool m_percentShown = true;
    qint32 m_nodeIndex = -1;
    qint32 m_slot = -1;
    QPointF m_pixel;
    QPointF m_layout;
    double m_layoutRadius = 0;
    qint32 m_circleIndex = 0;
    double m_fx = 0;
    double m_fy = 0;
    QRect m_start;
    QRect m_end;
    bool m_connected = false;
    bool m_restarting = false;
};
