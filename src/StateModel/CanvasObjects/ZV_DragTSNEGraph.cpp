// The Ostrel' map's canvas host: its engine entries, its graph, its notifications and its two
// script commands.

#include "StateModel/CanvasObjects/ZV_DragTSNEGraph.h"

#include "SmartSystem/CActionManager.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CanvasPageOutput.h"
#include "Graphics/DragObjects/CSaveImageFlagMode.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "ListModeEngine/CClusterStateGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Document/ModelOstrelMaps.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"
#include "StateModel/Document/ZV_OstrelMapOptions.h"
#include "StateModel/Maps/ZV_TreeManager.h"

#include <QtWidgets/QVBoxLayout>

#include <limits>

ZV_REGISTER_CLASS(CZV_DragTSNEGraph, CDragContainer);

ZV_REGISTER_ACTION(CZV_DragTSNEGraph, "BuildOstrel", CRegisterAction::USER,
                   QStringLiteral("Build the Ostrel'. (e.g. ostrel.BuildOstrel(); )"),
                   ZV_ACTION_HANDLER(CZV_DragTSNEGraph, DoBuildOstrel));
ZV_REGISTER_ACTION(CZV_DragTSNEGraph, "SetOstrelParams", CRegisterAction::USER,
                   QStringLiteral("Set the Ostrel' parameters. (e.g. ostrel.SetOstrelParams(\"N=10000\",\"U=50\"); )"),
                   ZV_ACTION_HANDLER(CZV_DragTSNEGraph, DoSetOstrelParams));

namespace {

constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));
constexpr qint64 kCanvasAnimation = zv::CommandBaseOf(zv::ClassIdOf("CCanvasWidget")) + 10;
constexpr qint32 kFitBegins = 4104;
constexpr qint32 kFitEnds = 4105;
constexpr qint32 kAnalysisFinished = 4103;
constexpr qint64 kNodeBase = zv::CommandBaseOf(zv::ClassIdOf("CFDNode"));
constexpr qint32 kRegistryRebuildMap = 3;

CZV_TreeManager* RegistryOf(const CZV_CellTypeMap* model)
{
    return model ? dynamic_cast<CZV_TreeManager*>(model->GetTreeManager()) : nullptr;
}

CCanvasWidget* CanvasOf(const CDumbObject* object)
{
    for (CSmartObject* up = object ? object->GetParentObject() : nullptr; up; up = up->GetParentObject())
        if (auto* canvas = dynamic_cast<CCanvasWidget*>(up))
            return canvas;
    return nullptr;
}

// The whole text as a base-10 number within the 32-bit range.
bool ReadInteger(const QString& text, qint32& value)
{
    bool ok = false;
    const qint64 wide = text.toLongLong(&ok, 10);
    if (!ok || wide < std::numeric_limits<qint32>::min() || wide > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(wide);
    return true;
}

bool ReadDecimal(const QString& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

}  // namespace

CZV_DragTSNEGraph::CZV_DragTSNEGraph() : CDragContainer(QStringLiteral("CZV_DragTSNEGraph"), QString())
{
    SetUpHost();
}

CZV_DragTSNEGraph::CZV_DragTSNEGraph(QWidget* parent, const QString& name) : CDragContainer(name, QString())
{
    if (parent)
        setParent(parent);
    SetUpHost();
}

void CZV_DragTSNEGraph::SetUpHost()
{
    static CFirstConstruction first;
    first.Run([] {
        const QString className = QString::fromLatin1(s_className);
        CActionManager::AddActionName(QStringLiteral("SetOstrelParams"), className);
        CActionManager::AddActionName(QStringLiteral("BuildOstrel"), className);
    });
    SetStringProperty(kUserNameKey, QStringLiteral("Ostrel Graph"), kSilent);
    SetDoubleProperty(kXDefaultSizeInInchesKey, 5.0, kSilent);
    SetDoubleProperty(kYDefaultSizeInInchesKey, 5.0, kSilent);
}

CZV_DragTSNEGraph::~CZV_DragTSNEGraph()
{
    if (CArchive::IsArchiveActive())
        return;
    CZV_CellTypeMap* model = GetModel();
    CListModeEngine* engine = model ? model->GetListModeEngine() : nullptr;
    auto* calculated = engine ? dynamic_cast<CCalculatedParamGroup*>(engine->GetCalculatedParamGroup()) : nullptr;
    if (!calculated)
        return;
    calculated->RemoveCalculatedParameter(GetNameA());
    calculated->RemoveCalculatedParameter(GetNameB());
    engine->UpdateGroupsFrom(1);
    CSmartListMode* own = CZV_CellTypeMap::GetEnginePacket(engine);
    CSmartListMode* buffer = model->GetListModeBuffer();
    CSmartListMode* current = model->GetCurrentPacket();
    // The packet the engine is not working on takes the engine's new column layout.
    if (own && buffer && own != buffer) {
        if (current == own)
            buffer->ReallocateAll(own);
        else
            own->ReallocateAll(buffer);
    }
}

CZV_CellTypeMap* CZV_DragTSNEGraph::GetModel() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

CZV_OstrelMapBuilder* CZV_DragTSNEGraph::GetMapGraph() const
{
    return dynamic_cast<CZV_OstrelMapBuilder*>(m_graph.data());
}

bool CZV_DragTSNEGraph::IsLive() const
{
    return !HasFlaggedAncestor() && GetTopOwner();
}

// --- Engine entries -----------------------------------------------------------------------------------

bool CZV_DragTSNEGraph::LinkMapColumns(qint32* indexA, qint32* indexB, qint32* gateIndex)
{
    CZV_CellTypeMap* model = GetModel();
    if (!model) {
        for (qint32* out : {indexA, indexB, gateIndex})
            if (out)
                *out = -1;
        return false;
    }
    CListModeEngine* engine = model->GetListModeEngine();
    auto* clusters = engine ? dynamic_cast<CClusterStateGroup*>(engine->GetClusterStateGroup()) : nullptr;
    if (!clusters)
        return false;
    bool added = false;
    if (!clusters->GetChild(GetGateName())) {
        if (!clusters->AddClusterState(GetGateName(), -1, false))
            return false;
        added = true;
    }
    const qint32 gate = clusters->IndexOfChild(clusters->GetChild(GetGateName()));
    bool parametersAdded = false;
    if (!zv::modeldoc::AddMapParameters(engine, {GetNameA(), GetNameB()}, &parametersAdded))
        return false;
    if (added || parametersAdded) {
        engine->UpdateGroupsFrom(1);
        engine->ProcessCurrentPacket();
    }
    CSmartListMode* packet = model->GetCurrentPacket();
    if (!packet)
        return false;
    qint32 a = CRCGroup::FindChildIndex(packet->GetTransformed(), GetNameA());
    qint32 b = CRCGroup::FindChildIndex(packet->GetTransformed(), GetNameB());
    if (a < 0 || b < 0) {
        engine->UpdateGroupsFrom(3);
        engine->ProcessCurrentPacket();
        a = CRCGroup::FindChildIndex(packet->GetTransformed(), GetNameA());
        b = CRCGroup::FindChildIndex(packet->GetTransformed(), GetNameB());
    }
    if (indexA)
        *indexA = a;
    if (indexB)
        *indexB = b;
    if (gateIndex)
        *gateIndex = gate;
    return a >= 0 && b >= 0 && gate >= 0;
}

// --- Life on a page --------------------------------------------------------------------------------

void CZV_DragTSNEGraph::CreateAllCommunications()
{
    if (IsLive()) {
        CDataTransfer packet;
        if (SendRequest(kModelRequest, &packet)) {
            const QVariant* address = packet.GetArg(QStringLiteral("CellType Map Address"));
            m_model.Set(address ? ::FindLiveObject<CZV_CellTypeMap>(*address) : nullptr);
            if (CZV_CellTypeMap* model = GetModel()) {
                CIRegisterNotify(model, CZV_CellTypeMap::MODEL_NOTIFICATION, kAliasSameAsId, 10);
                if (CZV_TreeManager* registry = RegistryOf(model)) {
                    CIRegisterNotify(registry, CZV_TreeManager::MAP_REBUILT, kAliasSameAsId, 10);
                    if (CSmartObject* summary = registry->FindFDGraph())
                        CIRegisterNotify(summary, kNodeBase, kAliasSameAsId, 10);
                }
            }
        }
        if (!m_graph)
            AdoptGraph(GetChild(GraphChildName()));
        if (CZV_OstrelMapBuilder* graph = GetMapGraph())
            graph->SetModel(GetModel());
    }
    CDragContainer::CreateAllCommunications();
}

void CZV_DragTSNEGraph::MakeGraph()
{
    const qint32 id = CIdentificationSystem::ClassNameToId(QStringLiteral("CZV_TSNEGraph"));
    const CClassEntry* entry = CIdentificationSystem::FindClassEntry(id);
    std::unique_ptr<CIdentificationSystem> made(entry ? CIdentificationSystem::CreateObject(id) : nullptr);
    auto* widget = dynamic_cast<QWidget*>(made.get());
    auto* object = dynamic_cast<CDumbObject*>(made.get());
    auto* builder = dynamic_cast<CZV_OstrelMapBuilder*>(made.get());
    if (!widget || !object || !builder) {
        LogMessage(tr("%1 shows no map: the map graph is not available.").arg(GetName()), kLogBasic);
        return;
    }
    made.release();
    widget->setParent(this);
    object->SetStringProperty(kNameKey, GraphChildName(), kSilent);
    builder->SetModel(GetModel());
    m_graph = widget;
    AddChild(object);
}

void CZV_DragTSNEGraph::AdoptGraph(CDumbObject* child)
{
    if (m_graph || !child || child->GetName() != GraphChildName())
        return;
    if (auto* widget = dynamic_cast<QWidget*>(child); widget && dynamic_cast<CZV_OstrelMapBuilder*>(child)) {
        m_graph = widget;
        if (widget->parentWidget() != this)
            widget->setParent(this);
        // A graph read after the host's links were made gets the model the host has.
        if (CZV_CellTypeMap* model = GetModel())
            GetMapGraph()->SetModel(model);
    }
}

void CZV_DragTSNEGraph::OnChildAdded(CDumbObject* child)
{
    CDragContainer::OnChildAdded(child);
    AdoptGraph(child);
}

void CZV_DragTSNEGraph::CreateChildren()
{
    CDragContainer::CreateChildren();
    if (!IsLive())
        return;
    if (!CArchive::IsArchiveActive())
        LinkMapColumns();
    if (!m_graph && !CArchive::IsArchiveActive())
        MakeGraph();
    if (CCanvasWidget* canvas = CanvasOf(this))
        canvas->SetIntProperty(CCanvasWidget::kCanvasModeKey, canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey),
                               kNotifyWhenKeyNotifies);
}

void CZV_DragTSNEGraph::PlaceGraph()
{
    QWidget* graph = m_graph.data();
    if (!graph)
        return;
    if (GetStringProperty(kLeftTitleKey).isEmpty())
        SetStringProperty(kLeftTitleKey, QStringLiteral("[Application_Document Name]"), kNotifyWhenKeyNotifies);
    if (GetVerticalLayout()->indexOf(graph) < 0)
        GetVerticalLayout()->addWidget(graph, 0);
    auto* widget = dynamic_cast<CGraphWidget*>(graph);
    if (CPlotsWidget* canvas = widget ? widget->GetPlotsWidget() : nullptr)
        canvas->AddActionMode(GetSaveImageFlagMode(), true);
}

void CZV_DragTSNEGraph::OnAddedToParent()
{
    if (IsLive()) {
        PlaceGraph();
        if (CCanvasWidget* canvas = CanvasOf(this))
            CIRegisterNotify(canvas, kCanvasAnimation, kAliasSameAsId, 10);
        SetStringProperty(kUserNameKey, GetName(), kNotifyWhenKeyNotifies);
    }
    CDragContainer::OnAddedToParent();
}

QString CZV_DragTSNEGraph::MakeUniqueName(CSmartObject* parent)
{
    return parent ? parent->MakeUniqueChildName(nullptr, QStringLiteral("t-SNE")) : QStringLiteral("t-SNE1");
}

void CZV_DragTSNEGraph::RepaintPlots() const
{
    auto* widget = dynamic_cast<CGraphWidget*>(m_graph.data());
    if (widget)
        CGraphWidget::InvalidatePlots(widget);
}

bool CZV_DragTSNEGraph::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    auto* widget = dynamic_cast<CGraphWidget*>(m_graph.data());
    CZV_OstrelMapBuilder* graph = GetMapGraph();
    if (id == CZV_CellTypeMap::MODEL_NOTIFICATION) {
        if (code == kFitBegins && widget)
            widget->EnterOptimizationMode();
        else if (code == kFitEnds && widget)
            widget->LeaveOptimizationMode();
        else if (code == kAnalysisFinished) {
            if (graph && widget && !widget->IsInOptimizationMode()) {
                if (CZV_TreeManager* registry = RegistryOf(GetModel()))
                    registry->UpdateNodeValues();
                graph->CollectMapData();
                widget->RefreshGraph();
                RepaintPlots();
            }
            return true;
        }
        return CDragContainer::OnNotify(sender, id, code, packet);
    }
    if (id == kNodeBase) {
        if (widget)
            widget->RefreshGraph();
        return CDragContainer::OnNotify(sender, id, code, packet);
    }
    if (id == kNodeBase + 1) {
        RepaintPlots();
        return CDragContainer::OnNotify(sender, id, code, packet);
    }
    if (id == CZV_TreeManager::MAP_REBUILT) {
        if (graph && widget) {
            graph->CollectMapData();
            if (CZV_OstrelMapOptions* options = graph->GetMapOptions())
                options->ArrangeNodeLabels();
            CZV_CellTypeMap* model = GetModel();
            CSmartTSNE* engine = graph->FindTSNESystem();
            if (code == kRegistryRebuildMap) {
                if (model && model->GetCurrentPacket() && !graph->IsBuilding() && engine) {
                    const bool templateMode = engine->GetBoolProperty(CSmartTSNE::kTemplateModeKey);
                    graph->BuildMap(!templateMode, !templateMode, !templateMode);
                }
            } else {
                widget->RefreshGraph();
            }
        }
        return CDragContainer::OnNotify(sender, id, code, packet);
    }
    if (id == kCanvasAnimation) {
        if (code == 4 || code == 2)
            RepaintPlots();
        return true;
    }
    return CDragContainer::OnNotify(sender, id, code, packet);
}

// --- Saving and reading ----------------------------------------------------------------------------

void CZV_DragTSNEGraph::PrepareSerialize(CArchive& archive)
{
    CZV_OstrelMapBuilder* graph = GetMapGraph();
    CZV_CellTypeMap* model = GetModel();
    CSmartTSNE* engine = graph ? graph->FindTSNESystem() : nullptr;
    CSmartListMode* buffer = model ? model->GetListModeBuffer() : nullptr;
    m_templateModeToRestore.reset();
    if (archive.IsStoring() && engine && buffer && buffer->GetUsedRows() == 0) {
        // A document without events (a template) is written with template mode off; the open
        // document keeps its own once its children are written.
        m_templateModeToRestore = engine->GetBoolProperty(CSmartTSNE::kTemplateModeKey);
        engine->SetBoolProperty(CSmartTSNE::kTemplateModeKey, false, kNotifyWhenKeyNotifies);
    }
    CDragContainer::PrepareSerialize(archive);
}

void CZV_DragTSNEGraph::OnChildrenSerialized(CArchive& archive)
{
    if (archive.IsStoring() && m_templateModeToRestore) {
        CZV_OstrelMapBuilder* graph = GetMapGraph();
        if (CSmartTSNE* engine = graph ? graph->FindTSNESystem() : nullptr)
            engine->SetBoolProperty(CSmartTSNE::kTemplateModeKey, *m_templateModeToRestore, kSilent);
        m_templateModeToRestore.reset();
    }
    if (archive.IsLoading()) {
        // An old name of the feature gives way to the new one; the name the host gave itself on
        // its page (its Name, "t-SNE1" ...) comes back as it was saved.
        QString userName = GetStringProperty(kUserNameKey);
        if (userName.contains(QStringLiteral("t-SNE")) && userName != GetName())
            SetStringProperty(kUserNameKey, userName.replace(QStringLiteral("t-SNE"), tr("Ostrel'")),
                              kNotifyWhenKeyNotifies);
        if (IsLive()) {
            if (!m_graph)
                AdoptGraph(GetChild(GraphChildName()));
            PlaceGraph();
            SubmitProcessSelf();
        }
    }
    CDragContainer::OnChildrenSerialized(archive);
}

void CZV_DragTSNEGraph::ProcessObject(CDataTransfer* packet)
{
    Q_UNUSED(packet)
    CZV_OstrelMapBuilder* graph = GetMapGraph();
    auto* widget = dynamic_cast<CGraphWidget*>(m_graph.data());
    if (!graph || !widget)
        return;
    graph->FillTransformedParams(false);
    widget->RefreshGraph();
}

// --- Script commands -------------------------------------------------------------------------------

void CZV_DragTSNEGraph::DoBuildOstrel(CDataTransfer* packet)
{
    CZV_OstrelMapBuilder* graph = GetMapGraph();
    if (!graph) {
        zv::report::FailCommand(packet, tr("No Ostrel' graph found."));
        return;
    }
    if (!graph->FindTSNESystem()) {
        zv::report::FailCommand(packet, tr("No Ostrel' system found."));
        return;
    }
    graph->BuildMap(true, false, false);
}

bool CZV_DragTSNEGraph::ApplyOstrelParam(CSmartTSNE* engine, const QString& argument)
{
    if (!engine)
        return false;
    QString text = argument;
    text.remove(QLatin1Char(' '));
    const qint32 equals = qint32(text.indexOf(QLatin1Char('=')));
    if (equals <= 0)
        return false;
    const QString key = text.left(equals);
    const QString value = text.mid(equals + 1);
    struct Entry
    {
        const char* key;
        qint32 property;
        enum { Integer, Decimal, AtLeastTwo, Switch } kind;
    };
    static const Entry kEntries[] = {
        {"N", CSmartTSNE::kMaxEventsKey, Entry::Integer},
        {"U", CSmartTSNE::kPerplexityKey, Entry::Decimal},
        {"H", CSmartTSNE::kEntropyKey, Entry::Decimal},
        {"NS", CSmartTSNE::kNeighborhoodSizeKey, Entry::AtLeastTwo},
        {"T", CSmartTSNE::kThetaKey, Entry::Decimal},
        {"R", CSmartTSNE::kRandSeedKey, Entry::Integer},
        {"M", CSmartTSNE::kMaxIterKey, Entry::Integer},
        {"RPI", CSmartTSNE::kUseRealProbIterKey, Entry::Integer},
        {"GA", CSmartTSNE::kGainAmplifierKey, Entry::Decimal},
        {"IPM", CSmartTSNE::kInitialProbMultiplierKey, Entry::Decimal},
        {"RI", CSmartTSNE::kRandomInitializationKey, Entry::Switch},
        {"ND", CSmartTSNE::kNormalDistributionKey, Entry::Switch},
    };
    for (const Entry& entry : kEntries) {
        if (key != QLatin1String(entry.key))
            continue;
        if (entry.kind == Entry::Decimal) {
            double number = 0;
            if (!ReadDecimal(value, number))
                return false;
            engine->SetDoubleProperty(entry.property, number, kNotifyWhenKeyNotifies);
            return true;
        }
        qint32 number = 0;
        if (!ReadInteger(value, number))
            return false;
        if (entry.kind == Entry::Switch)
            engine->SetBoolProperty(entry.property, number > 0, kNotifyWhenKeyNotifies);
        else
            engine->SetIntProperty(entry.property, entry.kind == Entry::AtLeastTwo ? std::max(number, 2) : number,
                                   kNotifyWhenKeyNotifies);
        return true;
    }
    return false;
}

void CZV_DragTSNEGraph::DoSetOstrelParams(CDataTransfer* packet)
{
    CZV_OstrelMapBuilder* graph = GetMapGraph();
    if (!graph) {
        zv::report::FailCommand(packet, tr("No Ostrel' graph found."));
        return;
    }
    CSmartTSNE* engine = graph->FindTSNESystem();
    if (!engine) {
        zv::report::FailCommand(packet, tr("No Ostrel' system found."));
        return;
    }
    if (!packet)
        return;
    for (int i = 1; i <= 4; ++i) {
        const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(i));
        if (!argument)
            return;
        if (!ApplyOstrelParam(engine, argument->toString())) {
            zv::report::FailCommand(packet, tr("Problem found with argument %1.").arg(i));
            return;
        }
    }
    if (packet->GetArg(CDataTransfer::ArgName(5)))
        zv::report::FailCommand(packet, tr("Only four arguments allowed."));
}

QPixmap CZV_DragTSNEGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragTSNEGraph>([] { return QPixmap(); });
}

QString CZV_DragTSNEGraph::GetDescription()
{
    return tr("Shows, on the map canvas, a graph of all populations defined by an input set of measurements.  "
              "Make one with the TSNE tool of the Workspace tool bar.");
}
