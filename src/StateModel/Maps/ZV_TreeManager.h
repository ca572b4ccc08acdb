#pragma once
// The registry of one model's maps: the document's child "Zorvane Tree".  It is the one place
// through which scripts, the document and the map graphs reach the force-directed summary map
// ("FD Graph", its only child), the model's t-SNE maps and the running animations.  It has no
// keys of its own and its children are archived with it.
//
// The summary map is a widget (CFDGraph, page layer) made by class name on the main window's
// "Maps" page and reached through IZV_SummaryMapPage.  A rebuild (DoCreateZorvaneMap) makes the
// node tree from the model: the root "Root Node" (all events), one node per enabled Competitive
// or NonCompetitive cell type, one per active stage but the first of a cell type with two or more
// stages, and "Waste" for the unclassified events; it starts the layout, writes every event's
// node into the column "Node IDs" and waits (the event loop running) for the layout to settle, at
// most 5 s.  A rebuild asked for during that wait runs once after it; a registry deleted during
// the wait leaves without touching itself.
//
// Files by concern: ZV_TreeManager.cpp (identity, messages, requests, notifications, reading),
// ZV_TreeManagerMap.cpp (the summary map), ZV_TreeManagerNodeColumn.cpp (the column "Node IDs"),
// ZV_TreeManagerCommands.cpp (script commands), ZV_TreeManagerAnimations.cpp (the animation list
// and its blink), ZV_TreeManagerStatistics.cpp (stage statistics of an analysis).
//
// A registry read with its document shows the summary map it held; one saved with nodes is built
// again from the model read, one saved without nodes stays without (a map is made when the user or
// the batch's level asks).  GetOstrel counts the model's map hosts wherever their pages are.
//
// Notifications to the listeners: base+1 (code -1) the summary map was rebuilt; base+9 the blink
// (4097 and 4098 alternating every 500 ms, 4096 when no animation runs any more).  Requests sent:
// base+2 for the main window's "Maps" page ("Map Tab").  GUI thread only.

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Document/ZV_MapRegistry.h"

#include <QtCore/QMap>
#include <QtCore/QObject>

#include <memory>

class CZV_CellTypeMap;
class IZV_SummaryMapPage;
class QWidget;

class CZV_TreeManager : public QObject, public CSmartObject, public IZV_MapRegistry
{
    Q_OBJECT
    ZV_CLASS(CZV_TreeManager)

public:
    static constexpr qint64 REGISTRY_REQUEST = s_commandBase + 0;
    static constexpr qint64 MAP_REBUILT = s_commandBase + 1;
    static constexpr qint64 MAP_TAB_REQUEST = s_commandBase + 2;
    static constexpr qint64 BLINK = s_commandBase + 9;

    static constexpr qint32 kBlinkStopped = 4096;
    static constexpr qint32 kBlinkOn = 4097;
    static constexpr qint32 kBlinkOff = 4098;
    static constexpr qint32 kBlinkPeriodMs = 500;
    // The longest wait for the summary map's layout to settle after a rebuild.
    static constexpr qint64 kLayoutWaitMs = 5000;

    // DoCreateZorvaneMap's results.
    enum BuildResult : qint32 { kBuilt = 0, kNoModel = 1, kNoGraph = 4, kNotAGraph = 5, kNoRows = 7 };

    CZV_TreeManager();
    CZV_TreeManager(const QString& name, const QString& description);
    ~CZV_TreeManager() override;

    CZV_CellTypeMap* GetModel() const { return m_model; }

    // --- The summary map -----------------------------------------------------------------------------
    // The child "FD Graph", or null.
    CSmartObject* FindFDGraph() const;
    IZV_SummaryMapPage* FindSummaryMap() const;
    CSmartObject* CreateFDGraph() override;
    int DeleteFDGraph() override;
    qint32 DoCreateZorvaneMap();
    void UpdateNodeValues();
    bool IsLayoutFinished() const { return m_layoutFinished; }
    bool IsBusy() const { return m_busy; }
    // The main window's "Maps" page once asked for.
    QWidget* GetMapsPage() const;

    // --- Script commands -------------------------------------------------------------------------------
    void DoCreateZorvaneMapCommand(CDataTransfer* packet);
    void DoDeleteZorvaneMap(CDataTransfer* packet);
    void DoGetOstrel(CDataTransfer* packet);
    void DoGetZorvaneMap(CDataTransfer* packet);
    // The model's map hosts (CZV_DragTSNEGraph) in the order of the model's tree, as GetOstrel
    // counts them.
    QList<CSmartObject*> MapHosts() const;

    // --- Animations ------------------------------------------------------------------------------------
    void AnimateNodes(CDataTransfer* packet);
    void AnimateFromNode(CDataTransfer* packet);
    void ViewNodeDefinition(CDataTransfer* packet);
    // The running animations by "Animate Name"; empty when none run.
    QMap<QString, std::shared_ptr<CDataTransfer>> GetAnimations() const;
    int GetBlinkTimerId() const { return m_blinkTimer; }
    qint32 GetBlinkCount() const { return m_blinkCount; }

    // --- Stage statistics of an analysis ---------------------------------------------------------------
    virtual void OnAnalysisInitialized();
    virtual void OnEventsClassified();
    virtual void OnAnalysisFinished();

    // --- Object model ----------------------------------------------------------------------------------
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void ProcessObject(CDataTransfer* packet) override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void OnChildAdded(CDumbObject* child) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_TreeManager"); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void SetUp();
    qint32 BuildSummaryMap();
    void WaitForLayout();
    void StopBlink();
    // The page, asked for up the tree while unknown; null without one.
    QWidget* FindMapsPage();

    CZV_CellTypeMap* m_model = nullptr;
    // The page by address: a widget cannot be guarded here, so it is looked up alive each time.
    qulonglong m_mapsPage = 0;
    QMap<QString, std::shared_ptr<CDataTransfer>> m_animations;
    int m_blinkTimer = -1;
    qint32 m_blinkCount = 0;
    bool m_layoutFinished = true;
    bool m_busy = false;
    // A rebuild runs; another one asked for meanwhile is remembered and runs once after it.
    bool m_building = false;
    bool m_rebuildAsked = false;
    // Cleared by the destructor, so a wait that outlives the registry knows.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
