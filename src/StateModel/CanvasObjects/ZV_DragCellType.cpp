// The cell-type frame: set-up, attaching, the column of panels and the graphs' axes, and its
// reactions to the model, messages and property changes.

#include "StateModel/CanvasObjects/ZV_DragCellType.h"

#include "Platform/LogCalls.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CanvasObjects/ModelCanvasLinks.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/CanvasObjects/ZV_AllCTParameterGraphs.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "WidgetComponents/CShrinkWidgetTool.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <bit>

ZV_REGISTER_CLASS(CZV_DragCellType, CDragContainer);

ZV_REGISTER_PROPERTY_KEY(CZV_DragCellType::kCellTypeGraphSizeKey, "CellTypeGraphSize", PropertyType::RealSize,
                         QSizeF(750, 800));

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CZV_DragCellType::kCellTypeGraphSizeKey, QT_TRANSLATE_NOOP("QObject", "Cell Type Size"),
     QT_TRANSLATE_NOOP("QObject", "Change the size of the cell type graph."), true},
};

const QString& GraphsName()
{
    static const QString name = QStringLiteral("AllCTParameterGraphs");
    return name;
}

const QString& FrequencyName()
{
    static const QString name = QStringLiteral("CTStateFrequency");
    return name;
}

// The zoom of an axis in fixed mode onto a transform, or the linear default range.
void ApplyRange(CSmartTransform& transform, const CAxisWidget* axis, double maximum, quint32 zoomNotify)
{
    constexpr quint32 quiet = CPropertyManager::kSilent;
    if (axis && axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == 2) {
        transform.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, zoomNotify);
        transform.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey,
                                    transform.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)),
                                    quiet);
        transform.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey,
                                    transform.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)),
                                    quiet);
        return;
    }
    transform.SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, zoomNotify);
    transform.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, maximum, quiet);
    transform.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0.0, quiet);
    transform.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, quiet);
}

// A text or switch the layout gives an object, set and announced only when the object does not
// hold it yet: an unchanged label announced again makes its panel or axis measure and lay out its
// text anew.
void SetChangedString(CPropertyManager& object, qint32 key, const QString& text)
{
    if (object.GetStringProperty(key) != text || !object.FindStoredValue(key))
        object.SetStringProperty(key, text, CPropertyManager::kNotifyWhenKeyNotifies);
}

void SetChangedBool(CPropertyManager& object, qint32 key, bool value)
{
    if (object.GetBoolProperty(key) != value || !object.FindStoredValue(key))
        object.SetBoolProperty(key, value, CPropertyManager::kNotifyWhenKeyNotifies);
}

}  // namespace

CZV_DragCellType::CZV_DragCellType()
{
    SetUp();
}

CZV_DragCellType::CZV_DragCellType(QWidget* parent, const QString& name) : CDragContainer(name, QString())
{
    if (parent)
        setParent(parent);
    SetUp();
}

CZV_DragCellType::~CZV_DragCellType() = default;

void CZV_DragCellType::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("QObject", kKeyTexts); });
    SetIntProperty(kContainerLineWidthKey, 0, kNotifyWhenKeyNotifies);
    SetCopyable(false);
}

QString CZV_DragCellType::GetDescription()
{
    return tr("This dialog is displayed when the Cell Type Widget is double-clicked.%1"
              "It displays a number of properties for the object that can be edited.")
        .arg(QString(12, QLatin1Char(' ')));
}

void CZV_DragCellType::PrepareEditProperties(CEditProperties* dialog)
{
    CDragContainer::PrepareEditProperties(dialog);
    if (auto* window = dynamic_cast<QWidget*>(dialog))
        window->setWindowTitle(tr("Edit EP Frame"));
}

QPixmap CZV_DragCellType::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragCellType>();
}

CZV_CellType* CZV_DragCellType::GetCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

CZV_CellTypeMap* CZV_DragCellType::GetModel() const
{
    return m_modelGuard.Get() ? m_model : nullptr;
}

CZV_AllCTParameterGraphs* CZV_DragCellType::GetParameterGraphs() const
{
    return dynamic_cast<CZV_AllCTParameterGraphs*>(GetChild(GraphsName()));
}

CGraphWidget* CZV_DragCellType::GetStateFrequencyGraph() const
{
    return dynamic_cast<CGraphWidget*>(GetChild(FrequencyName()));
}

QList<CShrinkWidgetTool*> CZV_DragCellType::GetPanels() const
{
    QList<CShrinkWidgetTool*> panels;
    for (int i = 0; m_column && i < m_column->count(); ++i) {
        if (auto* panel = qobject_cast<CShrinkWidgetTool*>(m_column->itemAt(i)->widget()))
            panels.append(panel);
    }
    return panels;
}

// --- Attaching ------------------------------------------------------------------------------------

void CZV_DragCellType::CreateAllCommunications()
{
    if (GetTopOwner()) {
        bool answered = false;
        CZV_CellType* cellType = zv::modelcanvas::RequestCellType(*this, QString(), &answered);
        if (answered)
            m_cellType.Set(cellType);
        if (CZV_CellTypeMap* model = zv::modelcanvas::LinkToModel(*this)) {
            m_model = model;
            m_modelGuard.Set(static_cast<CSmartObject*>(model));
        }
    }
    // The frame's thin outline is its own look, not the report objects' outline preference: the
    // first frame to register that preference gives it the containers' outline (none), as a graph
    // frame would, so that neither the preference nor the key's default takes the frame's width.
    // The frame takes the preference's value back and keeps an outline where it says none.
    const CPropertyRegisterItem* width = FindPropertyDescriptor(kContainerLineWidthKey);
    if (width && GetTopOwner() && !CArchive::IsArchiveActive())
        SetVariantProperty(kContainerLineWidthKey, width->defaultValue, kSilent);
    CDragContainer::CreateAllCommunications();
    if (GetIntProperty(kContainerLineWidthKey) < 0)
        SetIntProperty(kContainerLineWidthKey, 0, kSilent);
}

bool CZV_DragCellType::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    // The graphs and their plots below the frame belong to the frame's cell type; on a report page
    // this spares them asking the report (and the user) once each.
    if (id == zv::modelcanvas::kCellTypeRequest && packet && GetCellType()) {
        packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(GetCellType())));
        return true;
    }
    return CDragContainer::ProcessRequest(sender, id, packet);
}

void CZV_DragCellType::CreateChildren()
{
    CDragContainer::CreateChildren();
    if (!GetCellType() || m_column)
        return;
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (QVBoxLayout* content = GetVerticalLayout()) {
        content->addLayout(m_column, 0);
        content->addStretch(0);
    }
    m_panelParent = this;
    if (!GetParameterGraphs()) {
        auto* graphs = new CZV_AllCTParameterGraphs(GraphsName(), QString());
        if (!AddChild(graphs))
            delete graphs;
    }
    if (!GetChild(FrequencyName())) {
        if (CDumbObject* frequency = zv::CreateRegisteredObject("CZV_CTStateFrequencyGraph")) {
            frequency->SetStringProperty(kNameKey, FrequencyName(), kRename);
            if (auto* widget = dynamic_cast<QWidget*>(frequency))
                widget->setParent(this);
            if (!AddChild(frequency))
                delete frequency;
        }
    }
}

void CZV_DragCellType::OnAddedToParent()
{
    CDragContainer::OnAddedToParent();
    if (CZV_CellType* cellType = GetCellType()) {
        if (GetStringProperty(kLeftTitleKey).isEmpty())
            SetStringProperty(kLeftTitleKey, zv::modelcanvas::CellTypeNameKeyword(cellType->GetName()),
                              kNotifyWhenKeyNotifies);
    }
    LayoutGraphs();
}

void CZV_DragCellType::OnCopied(CDumbObject* source)
{
    CDragContainer::OnCopied(source);
    const CZV_CellType* cellType = GetCellType();
    if (cellType && source && GetAttached() != kDetached && source->GetAttached() != kDetached
        && zv::modelcanvas::IsCellTypeNameTitle(GetStringProperty(kLeftTitleKey)))
        SetStringProperty(kLeftTitleKey, zv::modelcanvas::CellTypeNameKeyword(cellType->GetName()),
                          kNotifyWhenKeyNotifies);
}

// --- Layout ---------------------------------------------------------------------------------------

CShrinkWidgetTool* CZV_DragCellType::PanelFor(CGraphWidget* graph, bool ownsObject)
{
    if (auto* panel = qobject_cast<CShrinkWidgetTool*>(graph->parentWidget()))
        return panel;
    auto* panel = new CShrinkWidgetTool(m_panelParent ? m_panelParent.data() : this, QStringLiteral("ShrinkTool"),
                                        QString(), true);
    for (const qint32 key : {CShrinkWidgetTool::kLockPinVisibleKey, CShrinkWidgetTool::kHideLabelWhenShrunkKey,
                             CShrinkWidgetTool::kHideLabelWhenOpenKey})
        panel->SetBoolProperty(key, false, kNotifyWhenKeyNotifies);
    panel->AttachContent(graph, ownsObject ? graph : nullptr);
    graph->CIRegisterNotify(panel, CShrinkWidgetTool::SHOW_REQUEST, kAliasSameAsId, kDefaultPriority);
    ++m_panelsMade;
    return panel;
}

void CZV_DragCellType::LayoutGraphs()
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType || !m_column || !m_layoutEnabled || m_layoutRunning)
        return;
    m_layoutRunning = true;
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (QWidget* parent = parentWidget())
        parent->setFocus(Qt::OtherFocusReason);
    // A box off the screen paints nothing meanwhile; turning its updates off and on again would
    // only walk every widget below it twice.
    const bool visible = isVisible();
    if (visible)
        setUpdatesEnabled(false);

    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (auto* panel = qobject_cast<CShrinkWidgetTool*>(item->widget())) {
            if (focus && (focus == panel || panel->isAncestorOf(focus)))
                focus = nullptr;
            if (!panel->GetContent()) {
                ++m_panelsDeleted;
                delete panel;
            }
        }
        delete item;
    }

    const bool automatic = GetModel() && GetModel()->Flags().running;
    const bool showAxes = cellType->GetBoolProperty(CZV_CellType::kShowParameterXAxesKey);
    const QString stateLabel = cellType->GetStringProperty(CZV_CellType::kStateIndexLabelKey);
    if (CZV_AllCTParameterGraphs* graphs = GetParameterGraphs()) {
        for (CDumbObject* child : graphs->GetChildren()) {
            auto* graph = dynamic_cast<CGraphWidget*>(child);
            auto* profile = graph ? dynamic_cast<CZV_CellTypeParameter*>(graph->GetCounterpart()) : nullptr;
            if (!profile || profile->IsBeingRemoved())
                continue;
            CShrinkWidgetTool* panel = PanelFor(graph, true);
            m_column->addWidget(panel, 0);
            const QString name = profile->GetStringProperty(kUserNameKey);
            SetChangedString(*panel, CShrinkWidgetTool::kShrinkToolLabelKey, name);
            SetChangedString(*panel, CShrinkWidgetTool::kShrinkToolLabel2Key, PanelNote(*profile));
            profile->UpdateStatusLabel();
            if (CAxisWidget* vertical = graph->GetYAxisArea())
                SetChangedString(*vertical, CAxisWidget::kAxisLabelKey, name);
            if (CAxisWidget* horizontal = graph->GetXAxisArea()) {
                SetChangedString(*horizontal, CAxisWidget::kAxisLabelKey, stateLabel);
                SetChangedBool(*horizontal, CAxisWidget::kAxisHiddenKey, !showAxes);
                horizontal->setVisible(showAxes);
            }
            graph->ApplyAndUpdateAxes();
            if (!automatic)
                panel->ShowTool(graph->GetBoolProperty(CGraphWidget::kShowGraphKey) ? CShrinkWidgetTool::kOpen
                                                                                     : CShrinkWidgetTool::kShrink);
        }
    }

    if (CGraphWidget* frequency = GetStateFrequencyGraph()) {
        if (CAxisWidget* horizontal = frequency->GetXAxisArea())
            SetChangedString(*horizontal, CAxisWidget::kAxisLabelKey, stateLabel);
        if (CPlotsWidget* canvas = frequency->GetPlotsWidget()) {
            CSmartTransform& x = canvas->GetXTransform();
            x.SetDoubleProperty(CSmartTransform::kQuantSlopeKey, 1.0, kNotifyWhenKeyNotifies);
            x.SetDoubleProperty(CSmartTransform::kQuantIntKey, 0.0, kNotifyWhenKeyNotifies);
            ApplyRange(x, frequency->GetXAxisArea(), cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey),
                       kSilent);
        }
        SetFrequencyRange(false);
        RefreshStateFrequencyGraph();
        CShrinkWidgetTool* panel = PanelFor(frequency, false);
        m_column->addWidget(panel, 0);
        SetChangedString(*panel, CShrinkWidgetTool::kShrinkToolLabelKey,
                         tr("Frequency")
                             + QStringLiteral(" (RCS=%1)").arg(
                                 cellType->GetDoubleProperty(CZV_CellType::kStateIndexRCSKey), 0, 'f', 2));
        panel->ShowTool(frequency->GetBoolProperty(CGraphWidget::kShowGraphKey) ? CShrinkWidgetTool::kOpen
                                                                                : CShrinkWidgetTool::kShrink);
    }

    m_column->addStretch(0);
    if (visible)
        setUpdatesEnabled(true);
    if (focus && focus != QApplication::focusWidget())
        focus->setFocus(Qt::OtherFocusReason);
    m_layoutRunning = false;
    ++m_layoutsRun;
    RecordLayoutInputs();
}

namespace {

using LayoutInputStamps = std::vector<std::pair<const void*, quint64>>;

// Two settings are the same when they hold the same type and, for numbers, the same bits: values
// that read alike or compare equal as numbers (0.1 and the next double, -0 and 0) may still give
// another layout, and a NaN kept is the same NaN when found again.
bool SameLayoutValue(const QVariant& kept, const QVariant& found)
{
    if (kept.metaType() != found.metaType())
        return false;
    switch (kept.metaType().id()) {
    case QMetaType::Double:
        return std::bit_cast<quint64>(*static_cast<const double*>(kept.constData()))
               == std::bit_cast<quint64>(*static_cast<const double*>(found.constData()));
    case QMetaType::Float:
        return std::bit_cast<quint32>(*static_cast<const float*>(kept.constData()))
               == std::bit_cast<quint32>(*static_cast<const float*>(found.constData()));
    default:
        return kept == found;
    }
}

// Keeps the inputs in lists cleared beforehand: they keep their room from one layout to the next.
struct KeepLayoutInputs
{
    LayoutInputStamps& stamps;
    std::vector<QVariant>& values;

    static bool Done() { return false; }
    void Stamp(const void* object, quint64 stamp) { stamps.emplace_back(object, stamp); }
    void Value(QVariant value) { values.push_back(std::move(value)); }
};

// Compares the inputs, one by one as they are found, with those kept; done at the first that
// differs.
struct CompareLayoutInputs
{
    const LayoutInputStamps& stamps;
    const std::vector<QVariant>& values;
    std::size_t stampAt = 0;
    std::size_t valueAt = 0;
    bool differs = false;

    bool Done() const { return differs; }
    void Stamp(const void* object, quint64 stamp)
    {
        differs = differs || stampAt >= stamps.size() || stamps[stampAt] != std::pair(object, stamp);
        ++stampAt;
    }
    void Value(const QVariant& value)
    {
        differs = differs || valueAt >= values.size() || !SameLayoutValue(values[valueAt], value);
        ++valueAt;
    }
    bool Same() const { return !differs && stampAt == stamps.size() && valueAt == values.size(); }
};

// Keeps the stamps anew, in lists cleared beforehand, and compares the settings with those kept.
struct RestampLayoutInputs
{
    LayoutInputStamps& stamps;
    const std::vector<QVariant>& values;
    std::size_t valueAt = 0;
    bool differs = false;

    static bool Done() { return false; }
    void Stamp(const void* object, quint64 stamp) { stamps.emplace_back(object, stamp); }
    void Value(const QVariant& value)
    {
        differs = differs || valueAt >= values.size() || !SameLayoutValue(values[valueAt], value);
        ++valueAt;
    }
    bool SameValues() const { return !differs && valueAt == values.size(); }
};

template <typename Sink>
void CollectTreeStamps(const CDumbObject* object, Sink& sink)
{
    sink.Stamp(object, object->GetValueStamp());
    if (const CSmartObject* tree = const_cast<CDumbObject*>(object)->TreePart()) {
        for (const CDumbObject* child : tree->GetChildren()) {
            if (sink.Done())
                return;
            CollectTreeStamps(child, sink);
        }
    }
}

}  // namespace

template <typename Sink>
void CZV_DragCellType::CollectLayoutInputs(Sink& sink) const
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    // Of the cell type and its profiles, only what the layout reads: the analysis stores its
    // results in them after the layout, and the save its own settings.
    for (const qint32 key : {CZV_CellType::kShowParameterXAxesKey, CZV_CellType::kStateIndexLabelKey,
                             CZV_CellType::kStateDynamicRangeKey, CZV_CellType::kMaxFrequencyKey,
                             CZV_CellType::kStateIndexRCSKey})
        sink.Value(cellType->GetVariantProperty(key));
    const CZV_CellTypeMap* model = GetModel();
    sink.Value(QVariant(model && model->Flags().running));
    // Everything below the frame, but not the frame's own place and size, which the layout does
    // not read.
    for (const CDumbObject* child : GetChildren()) {
        if (sink.Done())
            return;
        CollectTreeStamps(child, sink);
    }
    const auto graphStamps = [&](CGraphWidget* graph) {
        // The panel holding the graph: its caption, state and switches are the layout's to set,
        // and a graph shown elsewhere meanwhile is no longer in it.
        const QWidget* holder = graph->parentWidget();
        const auto* panel = qobject_cast<const CShrinkWidgetTool*>(holder);
        sink.Stamp(holder, panel ? panel->GetValueStamp() : 0);
        if (CPlotsWidget* canvas = graph->GetPlotsWidget()) {
            sink.Stamp(&canvas->GetXTransform(), canvas->GetXTransform().GetValueStamp());
            sink.Stamp(&canvas->GetYTransform(), canvas->GetYTransform().GetValueStamp());
        }
        if (CAllPlots* plots = graph->GetAllPlots()) {
            for (CDumbObject* child : plots->GetChildren()) {
                if (auto* plot = dynamic_cast<CPlot*>(child)) {
                    for (const bool x : {true, false})
                        if (const CSmartTransform* transform = plot->GetAxisTransform(x))
                            sink.Stamp(transform, transform->GetValueStamp());
                }
            }
        }
    };
    if (CZV_AllCTParameterGraphs* graphs = GetParameterGraphs()) {
        for (CDumbObject* child : graphs->GetChildren()) {
            if (sink.Done())
                return;
            auto* graph = dynamic_cast<CGraphWidget*>(child);
            if (!graph)
                continue;
            graphStamps(graph);
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(graph->GetCounterpart());
            sink.Stamp(profile, profile && !profile->IsBeingRemoved() ? 1 : 0);
            if (!profile)
                continue;
            sink.Value(profile->GetVariantProperty(kUserNameKey));
            // The note's parts rather than its text: the same suggestion and score give the same
            // note, without formatting the score.
            sink.Value(QVariant(profile->GetProfileSuggestion()));
            sink.Stamp(profile, std::bit_cast<quint64>(profile->GetTotalSeparationScore()));
            for (const qint32 key : {CZV_CellTypeParameter::kProfileTypeKey, CZV_CellTypeParameter::kEnableParameterKey,
                                     CZV_CellTypeParameter::kDisableParameterOverrideKey,
                                     CZV_CellTypeParameter::kUseForClassifyingKey,
                                     CZV_CellTypeParameter::kParameterSelectedKey})
                sink.Value(profile->GetVariantProperty(key));
        }
    }
    if (CGraphWidget* frequency = GetStateFrequencyGraph())
        graphStamps(frequency);
}

QString CZV_DragCellType::PanelNote(CZV_CellTypeParameter& profile)
{
    return QStringLiteral(" [") + profile.GetProfileSuggestion() + QStringLiteral("]")
           + QStringLiteral(" [%1]").arg(profile.GetTotalSeparationScore(), 0, 'f', 1);
}

void CZV_DragCellType::LayoutGraphsIfChanged()
{
    if (!IsLayoutCurrent())
        LayoutGraphs();
}

void CZV_DragCellType::SetGraphLayoutEnabled(bool enabled)
{
    if (enabled && !m_layoutEnabled)
        m_laidOut.valid = false;
    m_layoutEnabled = enabled;
}

void CZV_DragCellType::PrepareStore()
{
    m_storedCurrent = IsLayoutCurrent();
    if (m_storedCurrent)
        return;
    const int before = m_layoutsRun;
    LayoutGraphs();
    m_storedCurrent = m_layoutsRun != before;
}

void CZV_DragCellType::FinishStore()
{
    if (m_storedCurrent) {
        // What the save wrote below the frame is what reading gives back, so the stamps found now
        // are those of the layout.  The settings the layout reads are none of the save's to write:
        // one changed meanwhile leaves the page to be laid out again.
        m_laidOut.stamps.clear();
        RestampLayoutInputs restamp{m_laidOut.stamps, m_laidOut.values};
        CollectLayoutInputs(restamp);
        m_laidOut.valid = restamp.SameValues();
    }
    m_storedCurrent = false;
}

void CZV_DragCellType::RecordLayoutInputs()
{
    // Cleared rather than replaced: the lists keep their room for the next layout or save.
    m_laidOut.stamps.clear();
    m_laidOut.values.clear();
    KeepLayoutInputs keep{m_laidOut.stamps, m_laidOut.values};
    CollectLayoutInputs(keep);
    m_laidOut.valid = true;
}

bool CZV_DragCellType::IsLayoutCurrent() const
{
    if (!m_laidOut.valid || m_layoutRunning)
        return false;
    CompareLayoutInputs compare{m_laidOut.stamps, m_laidOut.values};
    CollectLayoutInputs(compare);
    return compare.Same();
}

void CZV_DragCellType::SetFrequencyRange(bool zoomNotify)
{
    CGraphWidget* frequency = GetStateFrequencyGraph();
    CPlotsWidget* canvas = frequency ? frequency->GetPlotsWidget() : nullptr;
    const CZV_CellType* cellType = GetCellType();
    if (!canvas || !cellType)
        return;
    const double maximum = std::max(10, cellType->GetIntProperty(CZV_CellType::kMaxFrequencyKey));
    ApplyRange(canvas->GetYTransform(), frequency->GetYAxisArea(), maximum,
               zoomNotify ? kNotifyWhenKeyNotifies : kSilent);
}

void CZV_DragCellType::RefreshStateFrequencyGraph()
{
    CGraphWidget* frequency = GetStateFrequencyGraph();
    CPlotsWidget* canvas = frequency ? frequency->GetPlotsWidget() : nullptr;
    if (!canvas)
        return;
    if (CAllPlots* plots = frequency->GetAllPlots()) {
        for (CDumbObject* child : plots->GetChildren()) {
            if (auto* plot = dynamic_cast<CPlot*>(child)) {
                plot->CopyAxisTransform(true, &canvas->GetXTransform());
                plot->CopyAxisTransform(false, &canvas->GetYTransform());
            }
        }
    }
    frequency->ApplyAxesScaling();
    frequency->UpdateAxes();
}

void CZV_DragCellType::RefreshAllGraphs()
{
    if (CZV_AllCTParameterGraphs* graphs = GetParameterGraphs()) {
        for (CDumbObject* child : graphs->GetChildren()) {
            if (auto* graph = dynamic_cast<CGraphWidget*>(child)) {
                graph->ApplyAxesScaling();
                graph->UpdateAxes();
            }
        }
    }
    SetFrequencyRange(true);
    RefreshStateFrequencyGraph();
}

void CZV_DragCellType::UpdatePercentTitle()
{
    if (const CZV_CellType* cellType = GetCellType())
        SetStringProperty(kRightTitleKey,
                          QStringLiteral("%1%").arg(cellType->GetDoubleProperty(CZV_CellType::kCellTypePercentKey), 0,
                                                    'f', 3),
                          kNotifyWhenKeyNotifies);
}

// --- Reactions ------------------------------------------------------------------------------------

bool CZV_DragCellType::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    const CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    if (id == zv::modelcanvas::kModelNotification && cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) {
        if (code == zv::modelcanvas::kGraphsChanged) {
            LayoutGraphs();
            RefreshAllGraphs();
        } else if (code == zv::modelcanvas::kAnalysisFinished) {
            UpdatePercentTitle();
            return true;
        }
    }
    return CDragContainer::OnNotify(sender, id, code, packet);
}

bool CZV_DragCellType::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CSmartTableItem::VALUE_EDITED) {
        const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
        const CZV_CellType* cellType = GetCellType();
        if (key && key->toInt() == CZV_CellTypeZone::kZoneColorKey && cellType
            && cellType->GetBoolProperty(CZV_CellType::kImmediateAnalysisModeKey))
            DelayedSubmit(QStringLiteral("AnalyzeData();"));
        return true;
    }
    return CDragContainer::ProcessMessage(sender, id, parameter, packet);
}

void CZV_DragCellType::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (key && key->toInt() == kCellTypeGraphSizeKey) {
        const QSizeF size = GetSizeFProperty(kCellTypeGraphSizeKey);
        SetSize(size.width(), size.height());
    } else if (key && key->toInt() == kContainerLineWidthKey && GetIntProperty(kContainerLineWidthKey) < 0) {
        SetIntProperty(kContainerLineWidthKey, 0, kNotifyPartnersOnly);
    }
    CDragContainer::OnPropertyChanged(packet);
}

// --- Output ---------------------------------------------------------------------------------------

void CZV_DragCellType::PaintForOutput(QPainter* painter)
{
    painter->save();
    CDragContainer::PaintForOutput(painter);
    painter->restore();
    if (!m_column)
        return;
    painter->save();
    painter->translate(pos());
    for (CShrinkWidgetTool* panel : GetPanels()) {
        painter->save();
        PaintChildWidget(painter, panel);
        painter->restore();
        QWidget* content = panel->GetContent();
        auto* graph = dynamic_cast<CDragObject*>(content);
        if (panel->IsShrunk() || !content || !graph)
            continue;
        painter->save();
        const QRect area(content->mapTo(this, QPoint(0, 0)), content->size());
        painter->fillRect(area, Qt::white);
        // The graph places itself at its own position inside its parent.
        painter->translate(area.topLeft() - content->pos());
        graph->PaintForOutput(painter);
        painter->restore();
    }
    painter->restore();
}
