#pragma once
// The cell-type frame of a cell-type page: all graphs of one cell type in one column, one
// collapsible panel per expression-profile graph (the frame's list "AllCTParameterGraphs", in list
// order) and below them a panel with the state-frequency graph ("CTStateFrequency").  Panel labels
// carry the profile's name with its automatic type suggestion and score; the frequency panel reads
// "Frequency (RCS=<StateIndexRCS>)".  The frame lays its panels out again whenever the model says
// the graphs changed (reusing live panels, deleting those whose graph went), writes the cell type's
// share of all events into its right title after every analysis, sets the graphs' axis labels and
// ranges, and prints its graphs as vectors.
//
// A layout reaches a fixed point: laying the frame out again on what one layout left changes
// nothing stored.  The frame remembers what its layout read and wrote (the value stamps of every
// object below the frame, of the graphs' transforms and of the panels holding the graphs, and the
// settings of the cell type and its profiles that the layout reads, compared by type and bits);
// while none of them changed and every graph is still in its panel, the frame's layout is current
// and neither a save nor the end of an analysis lays it out again.
//
// The graphs belong to the graphs part of the program and are made through the class registry by
// name; while a graph class is not registered the frame lays out what exists (nothing, logged).
// Objects below the frame that ask for the cell type get the frame's.

#include "Graphics/DragObjects/CDragContainer.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <utility>
#include <vector>

class CGraphWidget;
class CShrinkWidgetTool;
class CZV_AllCTParameterGraphs;
class CZV_CellType;
class CZV_CellTypeMap;
class CZV_CellTypeParameter;
class QVBoxLayout;

class CZV_DragCellType : public CDragContainer
{
    Q_OBJECT
    ZV_CLASS(CZV_DragCellType)

public:
    static constexpr qint32 kCellTypeGraphSizeKey = zv::KeyIdOf("CellTypeGraphSize");

    CZV_DragCellType();
    CZV_DragCellType(QWidget* parent, const QString& name);
    ~CZV_DragCellType() override;

    CZV_CellType* GetCellType() const;
    CZV_CellTypeMap* GetModel() const;
    CZV_AllCTParameterGraphs* GetParameterGraphs() const;
    CGraphWidget* GetStateFrequencyGraph() const;
    QVBoxLayout* GetColumnLayout() const { return m_column; }
    // The panels of the column, in order.
    QList<CShrinkWidgetTool*> GetPanels() const;
    // Panels made and deleted by the layouts so far.
    int PanelsMade() const { return m_panelsMade; }
    int PanelsDeleted() const { return m_panelsDeleted; }

    void LayoutGraphs();
    // Lays the graphs out unless the layout is current: what the page shows after an analysis,
    // without laying out again a page whose profiles, axes, plots and panels are as they were.
    void LayoutGraphsIfChanged();
    // Nothing the last layout read or wrote has changed since: another layout would change nothing.
    bool IsLayoutCurrent() const;
    // Layouts run so far.
    int LayoutsRun() const { return m_layoutsRun; }
    // A save stores the frame laid out: it lays the graphs out unless the layout is current.
    // What the save itself then changes below the frame (its canvases stored at the size they
    // have, as a reader takes them) is what reading gives back, so a layout current before the
    // save stays current after it, unless a setting the layout reads changed meanwhile.
    void PrepareStore();
    void FinishStore();
    // While off, LayoutGraphs changes nothing (a wizard page shows the graphs meanwhile).
    // Turned on again, the next layout runs in full: the graphs may have been shown elsewhere.
    void SetGraphLayoutEnabled(bool enabled);
    bool IsGraphLayoutEnabled() const { return m_layoutEnabled; }
    void RefreshAllGraphs();
    void UpdatePercentTitle();

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnCopied(CDumbObject* source) override;
    void OnAddedToParent() override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    QString GetDescription() override;
    void CreateChildren() override;
    void PaintForOutput(QPainter* painter) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragCellType"); }

private:
    void SetUp();
    CShrinkWidgetTool* PanelFor(CGraphWidget* graph, bool ownsObject);
    void SetFrequencyRange(bool zoomNotify);
    void RefreshStateFrequencyGraph();
    // The value stamps and the settings the layout reads, in the order the frame meets them.
    struct LayoutInputs
    {
        std::vector<std::pair<const void*, quint64>> stamps;
        std::vector<QVariant> values;
        bool valid = false;
    };
    // Hands what the frame's layout now reads to the sink, in one fixed order; stops early once
    // the sink says it has seen enough.
    template <typename Sink>
    void CollectLayoutInputs(Sink& sink) const;
    // Keeps what the frame's layout now reads as what the last layout left.
    void RecordLayoutInputs();
    static QString PanelNote(CZV_CellTypeParameter& profile);

    CPointer m_cellType;
    CZV_CellTypeMap* m_model = nullptr;
    CPointer m_modelGuard;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_panelParent;
    bool m_layoutEnabled = true;
    bool m_layoutRunning = false;
    bool m_storedCurrent = false;
    int m_panelsMade = 0;
    int m_panelsDeleted = 0;
    int m_layoutsRun = 0;
    // What the last layout left; not valid before a layout ran to its end.
    LayoutInputs m_laidOut;
};
