#pragma once
// The state-frequency graph of a cell-type frame: how many of the cell type's events fall at each
// state index, over the X axis 0 .. StateDynamicRange, with the layers "Plot Data" (frequency,
// smoothed and average frequency, fidelity, stages) and "Animation", and the two markers "Low SI"
// and "High SI" on the X marker channel that the cell type keeps as its state-index range.
//
// No tools and no context menu.  While the cell type is enabled its repaint notification repaints
// the cached layers and the collapse tool shows or hides the graph; without a cell type nothing
// is handled.  The data passes come from the graph base's own refresh only.  GUI thread only.

#include "StateModel/Graphs/ZV_CellTypeGraph.h"

#include <QtCore/QPointer>

class CMarkerWidget;

class CZV_CTStateFrequencyGraph : public CZV_CellTypeGraph
{
    Q_OBJECT
    ZV_CLASS(CZV_CTStateFrequencyGraph)

public:
    static constexpr qint64 CELL_TYPE_REPAINT = CELL_TYPE_REQUEST + 2;

    CZV_CTStateFrequencyGraph();
    CZV_CTStateFrequencyGraph(QWidget* parent, const QString& name, const QString& description);
    ~CZV_CTStateFrequencyGraph() override;

    CMarkerWidget* GetLowMarker() const;
    CMarkerWidget* GetHighMarker() const;

    void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout) override;
    void CreateContextMenuActions(qint32 modifiers) override;

    void CreateChildren() override;
    void CreateAllCommunications() override;
    void OnAddedToParent() override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    CMarkerWidget* MakeMarker(const QString& name, double position, quint32 colour, quint32 rim);

    QPointer<CMarkerWidget> m_low;
    QPointer<CMarkerWidget> m_high;
};
