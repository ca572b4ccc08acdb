// The two-parameter graph: registration, its plots, its links to the model and the cell type,
// and the messages, notifications and property changes it handles.

#include "StateModel/Graphs/ZV_Graph2P.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtWidgets/QLabel>

ZV_REGISTER_CLASS(CZV_Graph2P, CZV_CellTypeGraph);

static_assert(CZV_Graph2P::MODEL_NOTIFICATION == CZV_CellTypeMap::MODEL_NOTIFICATION);

namespace {

// The plots and the classes that draw them, bottom layer first, with the user name the graph
// gives them (none: the renderer's own).
struct PlotEntry
{
    const char* name;
    const char* className;
    const char* userName;
};

constexpr PlotEntry kPlots[] = {
    {"Surface", "CZV_PlotGraph2PSurface", nullptr},   {"Dots", "CZV_PlotGraph2PDots", nullptr},
    {"Halvexs", "CZV_PlotGraph2PHalvex", "Halvexs"},   {"Contours", "CZV_PlotGraph2PContours", "Contours"},
    {"State Vectors", "CZV_PlotGraph2PArrows", nullptr}, {"Animation", "CZV_PlotGraph2PAnimation", nullptr},
};

// A new plot of the class; null when the class is not registered in this program.
CPlot* CreatePlot(const PlotEntry& entry)
{
    bool found = false;
    const qint32 id = CIdentificationSystem::FindClassId(QString::fromLatin1(entry.className), &found);
    if (!found)
        return nullptr;
    CIdentificationSystem* made = CIdentificationSystem::CreateObject(id);
    auto* plot = dynamic_cast<CPlot*>(made);
    if (!plot)
        delete made;
    return plot;
}

}  // namespace

const QStringList& CZV_Graph2P::PlotNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const PlotEntry& entry : kPlots)
            list << QString::fromLatin1(entry.name);
        return list;
    }();
    return names;
}

CZV_Graph2P::CZV_Graph2P()
{
    InitGraphProperties();
}

CZV_Graph2P::CZV_Graph2P(QWidget* parent, const QString& name, const QString& description)
    : CZV_CellTypeGraph(parent, nullptr, name, description)
{
    InitGraphProperties();
}

CZV_Graph2P::~CZV_Graph2P() = default;

void CZV_Graph2P::InitGraphProperties()
{
    ClearProperties();
    if (CEditPropertyItem* item = AddProperty(kUserNameKey, 1, 0))
        item->notifyChanges = true;
    SetIntProperty(kTitleHeightKey, 5, kSilent);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_CellTypeParameter* CZV_Graph2P::ProfileAt(qint32 index) const
{
    const CZV_CellType* cellType = GetCellType();
    const QList<CZV_CellTypeParameter*> profiles = cellType ? cellType->GetProfiles() : QList<CZV_CellTypeParameter*>();
    return index >= 0 && index < profiles.size() ? profiles[index] : nullptr;
}

CPlot* CZV_Graph2P::GetSurfacePlot() const
{
    return FindPlotByName(GetPlotsWidget(), QStringLiteral("Surface"));
}

CPlot* CZV_Graph2P::GetDotPlot() const
{
    return FindPlotByName(GetPlotsWidget(), QStringLiteral("Dots"));
}

CPlot* CZV_Graph2P::GetHalvexPlot() const
{
    return FindPlotByName(GetPlotsWidget(), QStringLiteral("Halvexs"));
}

// --- Children and links ----------------------------------------------------------------------------

void CZV_Graph2P::CreateChildren()
{
    CZV_CellTypeGraph::CreateChildren();
    CPlotsWidget* canvas = GetPlotsWidget();
    CAllPlots* plots = canvas ? canvas->GetAllPlots() : nullptr;
    if (!plots)
        return;
    // A plot read from a document is kept with its settings; a missing one is made and put after
    // the plots that precede it in the table, so the painting order holds.
    qint32 position = 0;
    for (const PlotEntry& entry : kPlots) {
        const QString name = QString::fromLatin1(entry.name);
        if (CPlot* existing = FindPlotByName(canvas, name)) {
            position = plots->IndexOfChild(existing) + 1;
            continue;
        }
        CPlot* plot = CreatePlot(entry);
        if (!plot)
            continue;
        if (entry.userName)
            plot->SetUserName(QString::fromLatin1(entry.userName), kNotifyWhenKeyNotifies);
        if (CPlot* added = AddPlot(canvas, name, plot)) {
            // Moved down one place at a time: a move exchanges two children.
            for (qint32 at = plots->IndexOfChild(added); at > position; --at)
                plots->MoveChildToIndex(added, at - 1);
            position = plots->IndexOfChild(added) + 1;
        }
    }
}

void CZV_Graph2P::CreateAllCommunications()
{
    CZV_CellTypeMap* model = RequestModelDocument();
    if (GetParentObject() && !HasFlaggedAncestor() && GetTopOwner()) {
        CZV_CellType* cellType = RequestCellType();
        if (model)
            CIRegisterNotify(model, MODEL_NOTIFICATION, kAliasSameAsId, 10);
        if (cellType) {
            CIRegisterNotify(cellType, CELL_TYPE_CHANGED, kAliasSameAsId, 10);
            CIRegisterNotify(cellType, CELL_TYPE_ANIMATION, kAliasSameAsId, 10);
        }
    }
    CZV_CellTypeGraph::CreateAllCommunications();
}

// --- Messages and notifications ---------------------------------------------------------------------

void CZV_Graph2P::ScheduleCanvasRepaint()
{
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->update();
}

void CZV_Graph2P::RunDataPasses()
{
    RefreshPlotData();
    ProcessPlotEvents();
    FinishPlotData();
}

void CZV_Graph2P::ForwardToCanvasObjects(CCommonInterface* sender, qint64 id, qint32 value)
{
    if (CPlotsWidget* canvas = GetPlotsWidget()) {
        CDataTransfer packet;
        canvas->ApplyPageOperation(CCanvasWidget::kForwardNotify, value, sender, id, &packet);
    }
}

bool CZV_Graph2P::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (!GetCellType())
        return false;
    if (id == CAxisWidget::X_PARAMETER_CHOSEN || id == CAxisWidget::Y_PARAMETER_CHOSEN) {
        const int type = id == CAxisWidget::X_PARAMETER_CHOSEN ? 0 : 1;
        CPlotsWidget* canvas = GetPlotsWidget();
        if (canvas)
            canvas->setUpdatesEnabled(false);
        if (CAxisWidget* axis = AxisOf(type)) {
            SetAxisParameter(this, axis, parameter);
            if (CZV_CellTypeParameter* profile = ProfileAt(parameter)) {
                TakeMeasurement(type, profile);
                if (canvas)
                    canvas->setUpdatesEnabled(true);
                RunDataPasses();
            }
        }
        ForwardToCanvasObjects(sender, id, parameter);
        if (canvas)
            canvas->setUpdatesEnabled(true);
        RunDataPasses();
        return true;
    }
    if (id == CAxisWidget::EDIT_TRANSFORMATION) {
        ShowTransformations(parameter);
        return true;
    }
    return CZV_CellTypeGraph::ProcessMessage(sender, id, parameter, packet);
}

void CZV_Graph2P::ShowTransformations(qint32 index)
{
    CZV_CellTypeParameter* profile = ProfileAt(index);
    CCommonParameter* entry = profile ? profile->FindDatabaseParameter(false) : nullptr;
    auto* transform =
        entry ? dynamic_cast<CSmartTransform*>(entry->GetChild(QStringLiteral("New Linear Transform"))) : nullptr;
    if (transform)
        transform->Edit(false, GetMainWindow());
}

void CZV_Graph2P::RelabelAxis(int type, const QString& name, const QString& userName)
{
    CAxisWidget* axis = AxisOf(type);
    const qint32 key = type == 0 ? kXAxisNameKey : kYAxisNameKey;
    if (!axis || GetStringProperty(key) != name)
        return;
    if (axis->GetIntProperty(CAxisWidget::kAxisParameterKey) < 0) {
        if (type == 0)
            SetXAxisName(name, kNotifyWhenKeyNotifies);
        else
            SetYAxisName(name, kNotifyWhenKeyNotifies);
        const CZV_CellType* cellType = GetCellType();
        if (CZV_AllCellTypeParameters* list = cellType ? cellType->GetAllCellTypeParameters() : nullptr) {
            const qint32 index = list->IndexOfParameter(name);
            if (index >= 0)
                SetAxisParameter(this, axis, index);
        }
    } else {
        axis->SetAxisLabel(userName, kNotifyWhenKeyNotifies);
    }
}

bool CZV_Graph2P::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    if (id == MODEL_NOTIFICATION && code == kFitBegins) {
        EnterOptimizationMode();
        return true;
    }
    if (id == MODEL_NOTIFICATION && code == kFitEnds) {
        LeaveOptimizationMode();
        return true;
    }
    if (!cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
        return CZV_CellTypeGraph::OnNotify(sender, id, code, packet);
    if (id == CELL_TYPE_CHANGED) {
        if (isVisible())
            ScheduleCanvasRepaint();
        return true;
    }
    if (id == CELL_TYPE_ANIMATION && (code == 4097 || code == 4098)) {
        m_animationPhase = code;
        if (isVisible())
            ScheduleCanvasRepaint();
        return true;
    }
    if (id != MODEL_NOTIFICATION)
        return CZV_CellTypeGraph::OnNotify(sender, id, code, packet);
    switch (code) {
    case kModelRefitted:
        RunDataPasses();
        return CZV_CellTypeGraph::OnNotify(sender, id, code, packet);
    case kMeasurementRenamed: {
        const QVariant* name = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
        const QVariant* userName = packet ? packet->GetArg(CDataTransfer::ArgName(2)) : nullptr;
        CPlotsWidget* canvas = GetPlotsWidget();
        if (canvas)
            canvas->setUpdatesEnabled(false);
        const QString changed = name ? name->toString() : QString();
        const QString label = userName ? userName->toString() : QString();
        RelabelAxis(0, changed, label);
        RelabelAxis(1, changed, label);
        if (canvas)
            canvas->setUpdatesEnabled(true);
        RunDataPasses();
        return true;
    }
    case kPreparePass:
        if (!IsInOptimizationMode())
            RefreshPlotData();
        return true;
    case kEventPass:
        if (!IsInOptimizationMode())
            ProcessPlotEvents();
        return true;
    case kFinishPass:
        if (!IsInOptimizationMode())
            FinishPlotData();
        SetUserName(GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
        return true;
    default:
        return CZV_CellTypeGraph::OnNotify(sender, id, code, packet);
    }
}

void CZV_Graph2P::OnPropertyChanged(CDataTransfer* packet)
{
    if (CArchive::IsArchiveActive())
        return;
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    const qint32 id = key ? key->toInt() : 0;
    if (key && (id == kXAxisNameKey || id == kYAxisNameKey)) {
        CZV_CellType* cellType = GetCellType();
        CZV_AllCellTypeParameters* list = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
        if (!list || (control && control->toInt() == 4))
            return;
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(list->FindParameter(GetStringProperty(id)));
        if (!profile)
            return;
        SetStringProperty(id == kXAxisNameKey ? kXAxisAbbreviationKey : kYAxisAbbreviationKey,
                          profile->GetAbbreviation(), kNotifyWhenKeyNotifies);
        UpdateUserName();
        return;
    }
    if (!GetCellType())
        return;
    CZV_CellTypeGraph::OnPropertyChanged(packet);
}

void CZV_Graph2P::OnFinishAdd()
{
    RescaleAxes();
    CZV_CellTypeGraph::OnFinishAdd();
}

void CZV_Graph2P::OnChildrenSerialized(CArchive& archive)
{
    // Read back, the graph only attaches its axes again; the frame's refresh follows.
    CGraphCommon::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        RescaleAxes();
}

// --- Class ----------------------------------------------------------------------------------------

quint16 CZV_Graph2P::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_Graph2P::GetClassIcon()
{
    return zv::ClassIcon<CZV_Graph2P>();
}

QString CZV_Graph2P::GetSourceFileName()
{
    return QStringLiteral("ZV_Graph2P");
}
