#pragma once
// The graph of one Ostrel' map: a two-dimensional t-SNE embedding of the model's events, inside
// its canvas host (the host's child "tSNE").  It owns the embedding engine ("tSNE System"), the
// map library ("Ostrel' Manager"), the two choice lists of measurements and cell types and, on
// its plots canvas, the option set CZV_TSNEAllPlots.
//
// A build (BuildMap) runs on the GUI thread: the chosen events go to the engine
// (ZV_TSNEGraphTransfer.cpp), the engine runs while a progress bar in the X-axis area and the
// status bar follow it, and the map is written back into the packet's two map columns, the
// outlier cluster state and the node and cell-type statistics (ZV_TSNEGraphResults.cpp).  A run
// that ends with an error code writes nothing back: the packet and the library keep the previous
// map.  The progress handler lets the event loop run, so anything may happen meanwhile; the graph
// keeps a shared liveness flag as the engine does, and a graph deleted during its build stops the
// engine and is not touched again.
//
// The packet-row list (entry i: the packet row of map event i) is kept with the identifier of the
// data file it was made for and with the ordered measurement names of the map; coordinates and
// statistics are written only for the file the list belongs to, and template mode needs the same
// measurements in the same order.  While an analysis classifies events, a map in template mapping
// places the events of a new file on itself; the file it already holds, analysed again (a changed
// model, a template save), is left as it is.  A graph handed its model follows the model's
// analyses from then on.  GUI thread only.

#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/CPointer.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"
#include "mathematics/CArray2D.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>

#include <memory>
#include <vector>

class CDataTransfer;
class CFDNode;
class IZV_SummaryMapPage;
class CZV_TreeManager;
class CQlxCBChoiceDlg;
class CSmartOstrelManager;
class CSmartTSNE;
class CZV_CellTypeMap;
class CZV_OstrelMapOptions;
class CZV_PlotParamTSNEGraph;
class CZV_TSNEAllPlots;
class CZV_TSNE_Progress;

class CZV_TSNEGraph : public CGraphWidget, public CZV_OstrelMapBuilder
{
    Q_OBJECT
    ZV_CLASS(CZV_TSNEGraph)

public:
    static constexpr qint32 kOrigIndexKey = zv::KeyIdOf("tSNEGraph_OrigIndex");
    static constexpr qint32 kOrigFileIdKey = zv::KeyIdOf("tSNEGraph_OrigFileID");
    static constexpr qint32 kMeasurementNamesKey = zv::KeyIdOf("tSNEGraph_MeasurementNames");

    // The codes of TransferEvents.
    enum TransferCode : qint32 {
        kTransferOk = 0,
        kNoPacket = 1,
        kTooFewRows = 2,
        kNoTransformedGroup = 3,
        kNoRendererOrEngine = 4,
        kTooFewColumns = 5,
        kNoMeasurementChoice = 6,
        kNoMeasurementChecked = 7,
        kNoOptionSet = 8,
        kNoCellTypeChoice = 10,
        kNoCellTypeChecked = 11,
        kNoEventOfChosenCellTypes = 12,
        kNoParameterDatabase = 13,
        kNoModel = 14,
        kNoFileManager = 15,
    };

    // Child names.
    static QString MeasurementChoiceName() { return QStringLiteral("Choose tSNE Measurements"); }
    static QString CellTypeChoiceName() { return QStringLiteral("Choose tSNE CellTypes"); }
    static QString EngineName() { return QStringLiteral("tSNE System"); }
    static QString ManagerName() { return QStringLiteral("Ostrel' Manager"); }

    CZV_TSNEGraph();
    CZV_TSNEGraph(QWidget* parent, const QString& name, const QString& description);
    ~CZV_TSNEGraph() override;

    // --- Links and children ---------------------------------------------------------------------
    CZV_CellTypeMap* GetModel() const;
    void SetModel(CZV_CellTypeMap* model) override;
    CSmartTSNE* FindTSNESystem() const override;
    CSmartOstrelManager* FindOstrelManager() const;
    CQlxCBChoiceDlg* FindMeasurementChoice() const;
    CQlxCBChoiceDlg* FindCellTypeChoice() const;
    CZV_TSNEAllPlots* FindOptionSet() const;
    CZV_OstrelMapOptions* GetMapOptions() const override;
    // The option set's dots renderer "tSNE" (not the graph itself, which is its host's "tSNE").
    CZV_PlotParamTSNEGraph* FindMapPlot() const;
    void SetTSNEObject(CSmartTSNE* engine);
    // The host (a CZV_DragTSNEGraph) as a tree object; null when the owner is of another class.
    CSmartObject* GetHost() const { return m_host; }
    // The host's Name, or empty without one.
    QString HostName() const;
    // The model's registry of maps and its summary map, looked up at each use; null without them.
    CZV_TreeManager* FindTreeManager() const;
    IZV_SummaryMapPage* FindSummaryMap() const;
    // The node-table indexes of the ring a new map starts on: the nodes that are not the root, no
    // Halvex statistic and no cell type with child nodes, in node-table order.
    std::vector<qint32> RingNodes() const;
    // The last blink phase of the registry's animations.
    qint32 GetBlinkPhase() const { return m_blinkPhase; }

    // --- Build ----------------------------------------------------------------------------------
    void BuildMap(bool updateGraphics, bool rebuild, bool templateMode) override;
    bool IsBuilding() const override { return m_building; }
    qint32 TransferEvents();
    void StartProgressDisplay();
    void EndProgressDisplay();
    void OnBuildProgress(CDataTransfer* packet);
    QProgressBar* GetProgressBar() const { return m_progressBar.data(); }
    // The code of the last engine run of a build, 0 before any.
    qint32 GetLastRunCode() const { return m_lastRunCode; }

    // --- Results --------------------------------------------------------------------------------
    void FindMapColumns();
    void FillTransformedParams(bool storeInLibrary) override;
    void CollectMapData() override;
    void FillClusterStates();
    qint32 GetXColumn() const override { return m_xColumn; }
    qint32 GetYColumn() const override { return m_yColumn; }
    qint32 GetOutlierColumn() const override { return m_outlierColumn; }
    float GetXLow() const { return m_xLow; }
    float GetXHigh() const { return m_xHigh; }
    float GetYLow() const { return m_yLow; }
    float GetYHigh() const { return m_yHigh; }
    bool IsMapDataReady() const { return m_mapDataReady; }
    const CArray2D<double>& GetNodeStatistics() const { return m_nodeStatistics; }
    const CArray2D<double>& GetCellTypeStatistics() const { return m_cellTypeStatistics; }

    // The packet-row list, the file it belongs to and the map's measurement names.
    const std::vector<qint32>& GetPacketRows() const override { return m_packetRows; }
    void SetPacketRows(const std::vector<qint32>& rows, qint32 fileId);
    qint32 GetPacketRowsFileId() const { return m_packetRowsFileId; }
    const QStringList& GetMapMeasurementNames() const { return m_mapMeasurements; }
    // The byte form of the packet-row list (a big-endian count, then the rows), and back; bytes
    // whose length is not 4 + 4 x count give an empty list and false.
    static QByteArray EncodeRows(const std::vector<qint32>& rows);
    static bool DecodeRows(const QByteArray& bytes, std::vector<qint32>& rows);

    // --- Graph interface --------------------------------------------------------------------------
    void RescaleAxes() override;
    void RefreshPlotData() override;
    void ProcessPlotEvents() override;
    void FinishPlotData() override;
    // The canvas's modes: the base graph's, then edit, build for all events and the three region
    // tools (templates "R1", "R2", "R3" of the map region class); the canvas ends in its default mode.
    void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout) override;
    // The context menu's entries, made anew each time; with Alt also the neighbour report.
    void CreateContextMenuActions(qint32 modifiers) override;

    // --- Object model -----------------------------------------------------------------------------
    void CreateChildren() override;
    void CreateAllCommunications() override;
    void OnAddedToParent() override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void ProcessObject(CDataTransfer* packet) override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override { return 1; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_TSNEGraph"); }

public slots:
    void RebuildOstrel();
    void RebuildOstrelForAllEvents();
    void RebuildUsingTemplateMode();
    // Writes to the debug output the map event nearest to where the context menu was opened and
    // that event's neighbours in the engine.
    void ShowNearestNeighborDistances();

private:
    void InitGraph();
    void InstallOptionSet();
    void AddInformationRecord();
    // The engine's run with the progress display around it; false when the graph was deleted
    // during the run (nothing of it may be touched then).
    bool RunEngine(CSmartTSNE* engine, qint32& code);
    // After a failed new-map run: the engine holds no complete map any more.
    void DropIncompleteMap(CSmartTSNE* engine);
    void ShowMessageOverMainWindow(const QString& text) const;
    // The rows of the packet that the packet-row list may address: the list's rows when it belongs
    // to the open file and has n entries; empty otherwise.
    bool PacketRowsUsable(qint32 n) const;
    qint32 CurrentFileId() const;
    // Whether the map's events are those of the open file (a map was made or placed from it).
    bool HoldsCurrentFile() const;

    CZV_TSNE_Progress* m_progress = nullptr;
    CPointer m_engine;
    CPointer m_model;
    CSmartObject* m_host = nullptr;
    bool m_mapDataReady = false;
    qint32 m_xColumn = -1;
    qint32 m_yColumn = -1;
    qint32 m_outlierColumn = -1;
    bool m_passesActive = false;
    float m_xLow = -10.0f;
    float m_xHigh = 10.0f;
    float m_yLow = -10.0f;
    float m_yHigh = 10.0f;
    QPointer<QProgressBar> m_progressBar;
    QPointer<QStatusBar> m_statusBar;
    CArray2D<double> m_nodeStatistics;
    CArray2D<double> m_cellTypeStatistics;
    bool m_building = false;
    std::vector<qint32> m_packetRows;
    qint32 m_packetRowsFileId = -1;
    QStringList m_mapMeasurements;
    bool m_refreshing = false;
    qint32 m_lastRunCode = 0;
    qint32 m_blinkPhase = 4096;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
