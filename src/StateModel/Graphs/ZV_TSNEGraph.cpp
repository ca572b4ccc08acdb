// The map graph as an object: registration, children, links, requests, notifications, naming,
// saving and reading.

#include "StateModel/Graphs/ZV_TSNEGraph.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CDialogContainer.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_TSNEAllPlots.h"
#include "StateModel/Graphs/ZV_TSNE_Progress.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

ZV_REGISTER_CLASS(CZV_TSNEGraph, CGraphWidget);

ZV_REGISTER_PROPERTY_KEY(CZV_TSNEGraph::kOrigIndexKey, "tSNEGraph_OrigIndex", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(CZV_TSNEGraph::kOrigFileIdKey, "tSNEGraph_OrigFileID", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CZV_TSNEGraph::kMeasurementNamesKey, "tSNEGraph_MeasurementNames", PropertyType::Text,
                         QString());

namespace {

constexpr qint64 kEngineRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartTSNE"));
constexpr qint64 kManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartOstrelManager"));
constexpr qint64 kCanvasBase = zv::CommandBaseOf(zv::ClassIdOf("CCanvasWidget"));
constexpr qint32 kPreparePass = 4101;
constexpr qint32 kEventPass = 4102;
constexpr qint32 kFinishPass = 4103;
constexpr qint32 kRowStreamVersion = 8;  // the data-stream version the row list is written with

template <class T>
T* OwnChild(const CSmartObject* parent, const QString& name)
{
    return parent ? dynamic_cast<T*>(parent->GetChild(name)) : nullptr;
}

}  // namespace

CZV_TSNEGraph::CZV_TSNEGraph()
{
    InitGraph();
}

CZV_TSNEGraph::CZV_TSNEGraph(QWidget* parent, const QString& name, const QString& description)
    : CGraphWidget(parent, nullptr, name, description)
{
    InitGraph();
}

CZV_TSNEGraph::~CZV_TSNEGraph()
{
    *m_alive = false;
    EndProgressDisplay();
    if (CSmartTSNE* engine = FindTSNESystem()) {
        // A run on the stack below stops at its next check.
        engine->Interrupted = true;
        if (m_progress && engine->GetProgress() == m_progress)
            m_progress->SetGraph(nullptr);
    }
    m_packetRows.clear();
    m_nodeStatistics = CArray2D<double>();
}

void CZV_TSNEGraph::InitGraph()
{
    ClearProperties();
    if (CEditPropertyItem* item = AddProperty(kUserNameKey, 1, 0))
        item->notifyChanges = true;
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

// --- Links and children ---------------------------------------------------------------------------

CZV_CellTypeMap* CZV_TSNEGraph::GetModel() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

void CZV_TSNEGraph::SetModel(CZV_CellTypeMap* model)
{
    m_model.Set(model);
    // A graph handed its model after its links were made (a graph read with its host) follows
    // the model's analyses from now on.
    if (model && GetParentObject() && !HasFlaggedAncestor() && GetTopOwner())
        CIRegisterNotify(model, CZV_CellTypeMap::MODEL_NOTIFICATION, kAliasSameAsId, 10);
}

CSmartTSNE* CZV_TSNEGraph::FindTSNESystem() const
{
    return OwnChild<CSmartTSNE>(this, EngineName());
}

CSmartOstrelManager* CZV_TSNEGraph::FindOstrelManager() const
{
    return OwnChild<CSmartOstrelManager>(this, ManagerName());
}

CQlxCBChoiceDlg* CZV_TSNEGraph::FindMeasurementChoice() const
{
    return OwnChild<CQlxCBChoiceDlg>(this, MeasurementChoiceName());
}

CQlxCBChoiceDlg* CZV_TSNEGraph::FindCellTypeChoice() const
{
    return OwnChild<CQlxCBChoiceDlg>(this, CellTypeChoiceName());
}

CZV_TSNEAllPlots* CZV_TSNEGraph::FindOptionSet() const
{
    return dynamic_cast<CZV_TSNEAllPlots*>(GetAllPlots());
}

CZV_OstrelMapOptions* CZV_TSNEGraph::GetMapOptions() const
{
    return FindOptionSet();
}

CZV_PlotParamTSNEGraph* CZV_TSNEGraph::FindMapPlot() const
{
    return OwnChild<CZV_PlotParamTSNEGraph>(FindOptionSet(), CZV_TSNEAllPlots::DotsName());
}

void CZV_TSNEGraph::SetTSNEObject(CSmartTSNE* engine)
{
    m_engine.Set(engine);
}

QString CZV_TSNEGraph::HostName() const
{
    return m_host ? m_host->GetName() : QString();
}

CZV_TreeManager* CZV_TSNEGraph::FindTreeManager() const
{
    CZV_CellTypeMap* model = GetModel();
    return model ? dynamic_cast<CZV_TreeManager*>(model->GetTreeManager()) : nullptr;
}

IZV_SummaryMapPage* CZV_TSNEGraph::FindSummaryMap() const
{
    CZV_TreeManager* registry = FindTreeManager();
    return registry ? registry->FindSummaryMap() : nullptr;
}

void CZV_TSNEGraph::SetPacketRows(const std::vector<qint32>& rows, qint32 fileId)
{
    m_packetRows = rows;
    m_packetRowsFileId = fileId;
}

void CZV_TSNEGraph::CreateChildren()
{
    CGraphWidget::CreateChildren();
    auto makeChoice = [this](const QString& name, const QString& prompt, qint32 sortMode, const QString& title) {
        auto* choice = OwnChild<CQlxCBChoiceDlg>(this, name);
        if (!choice) {
            choice = new CQlxCBChoiceDlg(name, QString());
            AddChild(choice);
        }
        choice->SetPrompt(prompt);
        choice->SetSortMode(sortMode);
        choice->SetCheckColumnTitle(tr("Include"));
        choice->SetWindowTitle(title);
        choice->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        return choice;
    };
    CQlxCBChoiceDlg* measurements = makeChoice(
        MeasurementChoiceName(), tr("Choose the measurements you want to include in the Ostrel' plot. "), 0,
        tr("Choose Measurements"));
    measurements->SetBoolProperty(CQlxCBChoiceDlg::kCBChoiceSortModeKey, true, kSilent);
    makeChoice(CellTypeChoiceName(), tr("Choose the cell types you want to include in the Ostrel' plot. "), 1,
               tr("Choose Cell Types"));
    if (!FindTSNESystem())
        AddChild(new CSmartTSNE(EngineName(), QStringLiteral("Ostrel System")));
    if (!FindOstrelManager())
        AddChild(new CSmartOstrelManager(ManagerName(), QStringLiteral("Ostrel Management System")));
    for (const QString& name : {EngineName(), ManagerName()})
        if (CDumbObject* child = GetChild(name))
            child->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    for (CAxisWidget* axis : {GetXAxisArea(), GetYAxisArea()})
        if (axis)
            axis->SetIntProperty(CAxisWidget::kAxisNumMajorTicsKey, 5, kSilent);
}

void CZV_TSNEGraph::InstallOptionSet()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    auto* options = FindOptionSet();
    if (!options) {
        options = new CZV_TSNEAllPlots(CGraphWidget::kAllPlotsName, QString());
        SetAllPlots(canvas, options);
        options = FindOptionSet();
    }
    if (options) {
        options->SetMapGraph(this);
        options->SetEngine(FindTSNESystem());
    }
    for (CAxisWidget* axis : {GetXAxisArea(), GetYAxisArea()})
        if (axis)
            axis->LabelMenuEnabled = false;
}

void CZV_TSNEGraph::OnAddedToParent()
{
    CGraphWidget::OnAddedToParent();
    InstallOptionSet();
}

void CZV_TSNEGraph::CreateAllCommunications()
{
    if (GetParentObject() && !HasFlaggedAncestor() && GetTopOwner()) {
        CSmartObject* owner = GetParentObject();
        m_host = owner && CIdentificationSystem::IsDerivedFrom(owner->GetClassID(), zv::ClassIdOf("CZV_DragTSNEGraph")) ? owner : nullptr;
        if (CZV_TreeManager* registry = FindTreeManager())
            CIRegisterNotify(registry, CZV_TreeManager::BLINK, kAliasSameAsId, 10);
        if (CZV_CellTypeMap* model = GetModel())
            CIRegisterNotify(model, CZV_CellTypeMap::MODEL_NOTIFICATION, kAliasSameAsId, 10);
        InstallOptionSet();
    }
    CGraphWidget::CreateAllCommunications();
}

// --- Requests, messages, notifications --------------------------------------------------------------

bool CZV_TSNEGraph::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && id == kEngineRequest) {
        packet->SetArg(QStringLiteral("SmartTSNE Address"), ObjectAddress(FindTSNESystem()));
        return true;
    }
    if (packet && id == kManagerRequest) {
        packet->SetArg(QStringLiteral("Ostrel Manager Address"), ObjectAddress(FindOstrelManager()));
        return true;
    }
    return CGraphWidget::ProcessRequest(sender, id, packet);
}

bool CZV_TSNEGraph::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == kCanvasBase || id == kCanvasBase + 1)
        RefreshGraph();
    return CGraphWidget::ProcessMessage(sender, id, parameter, packet);
}

bool CZV_TSNEGraph::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    CZV_CellTypeMap* model = GetModel();
    if (!model)
        return false;
    if (id == CZV_TreeManager::BLINK) {
        if (model->Flags().running)
            return true;
        m_blinkPhase = code;
        if (isVisible())
            InvalidatePlots(this);
        return true;
    }
    if (id == CZV_CellTypeMap::MODEL_NOTIFICATION && model->Flags().busy) {
        if (code == kPreparePass) {
            RefreshPlotData();
        } else if (code == kEventPass) {
            // A new file's events are placed on the map; analysing the file the map holds again
            // (a changed model, a template save) leaves the map as it is.
            CSmartTSNE* engine = FindTSNESystem();
            if (engine && engine->TemplateMapping && !HoldsCurrentFile())
                BuildMap(false, false, false);
            ProcessPlotEvents();
        } else if (code == kFinishPass) {
            FinishPlotData();
        }
    }
    return CGraphWidget::OnNotify(sender, id, code, packet);
}

void CZV_TSNEGraph::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!id || id->toInt() != kUserNameKey || CArchive::IsArchiveActive()) {
        CGraphWidget::OnPropertyChanged(packet);
        return;
    }
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (control && control->toInt() == kNotifyLoaded)
        return;
    CZV_CellTypeMap* model = GetModel();
    CSmartObject* owner = GetParentObject();
    if (!model || !owner)
        return;
    const QString ownerName = owner->GetStringProperty(kUserNameKey);
    if (dynamic_cast<CDialogContainer*>(owner))
        SetStringProperty(kUserNameKey,
                          model->GetStringProperty(CZV_CellTypeMap::kProtocolNameKey) + QLatin1Char(' ') + ownerName,
                          kSilent);
    else if (dynamic_cast<CDragContainer*>(owner))
        SetStringProperty(kUserNameKey, ownerName, kSilent);
}

void CZV_TSNEGraph::ProcessObject(CDataTransfer* packet)
{
    Q_UNUSED(packet)
    FindMapColumns();
    CSmartTSNE* engine = FindTSNESystem();
    if (!engine)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    if (CZV_CellTypeMap* model = GetModel()) {
        model->Analyze();
        if (!*alive)
            return;
    }
    if (engine->HasTemplateData())
        BuildMap(false, false, false);
    else
        FillTransformedParams(false);
}

// --- Saving and reading -----------------------------------------------------------------------------

QByteArray CZV_TSNEGraph::EncodeRows(const std::vector<qint32>& rows)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kRowStreamVersion);
    out << qint32(rows.size());
    for (qint32 row : rows)
        out << row;
    return bytes;
}

bool CZV_TSNEGraph::DecodeRows(const QByteArray& bytes, std::vector<qint32>& rows)
{
    rows.clear();
    if (bytes.isEmpty())
        return true;
    if (bytes.size() < 4)
        return false;
    QDataStream in(bytes);
    in.setVersion(kRowStreamVersion);
    qint32 count = 0;
    in >> count;
    if (count < 0 || qint64(bytes.size()) != 4 + 4 * qint64(count))
        return false;
    rows.resize(size_t(count));
    for (qint32& row : rows)
        in >> row;
    return in.status() == QDataStream::Ok;
}

void CZV_TSNEGraph::PrepareSerialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        SetByteArrayProperty(kOrigIndexKey, EncodeRows(m_packetRows), kNotifyWhenKeyNotifies);
        SetIntProperty(kOrigFileIdKey, m_packetRowsFileId, kNotifyWhenKeyNotifies);
        SetStringProperty(kMeasurementNamesKey, m_mapMeasurements.join(QLatin1Char('\n')), kNotifyWhenKeyNotifies);
    }
    CGraphWidget::PrepareSerialize(archive);
}

void CZV_TSNEGraph::OnChildrenSerialized(CArchive& archive)
{
    if (archive.IsLoading()) {
        if (!DecodeRows(GetByteArrayProperty(kOrigIndexKey), m_packetRows))
            LogMessage(QStringLiteral("Ostrel' graph %1: the stored packet-row list is damaged and was dropped.")
                           .arg(GetName()),
                       kLogBasic);
        m_packetRowsFileId = m_packetRows.empty() ? -1 : GetIntProperty(kOrigFileIdKey);
        const QString names = GetStringProperty(kMeasurementNamesKey);
        m_mapMeasurements = names.isEmpty() ? QStringList() : names.split(QLatin1Char('\n'));
        if (CQlxCBChoiceDlg* choice = FindMeasurementChoice())
            choice->SetBoolProperty(CQlxCBChoiceDlg::kCBChoiceSortModeKey, true, kSilent);
    }
    CGraphWidget::OnChildrenSerialized(archive);
}

QPixmap CZV_TSNEGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_TSNEGraph>([] { return QPixmap(); });
}

// --- Slots ------------------------------------------------------------------------------------------

void CZV_TSNEGraph::RebuildOstrel()
{
    LogMessage(QStringLiteral("Rebuild Ostrel'"), kLogBasic);
    BuildMap(false, true, false);
}

void CZV_TSNEGraph::RebuildOstrelForAllEvents()
{
    LogMessage(QStringLiteral("Rebuild Ostrel' for all events"), kLogBasic);
    BuildMap(true, true, true);
}

void CZV_TSNEGraph::RebuildUsingTemplateMode()
{
    LogMessage(QStringLiteral("Use template mode for rebuilding"), kLogBasic);
    BuildMap(true, false, true);
}
