// The shared half of the model's regions: equations and their publication, the region state,
// attaching to the engine, graph and cell type or model, the animation packets and making a cell
// type.

#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"
#include "StateModel/Maps/ZV_TreeManager.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Graphics/Graphs/GraphRequests.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "ListModeEngine/CResultData.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "mathematics/CMatrix.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>

using Core = CZV_CellTypeRegionCore;

// The keys of the cell-type regions; each region class gives them its captions.
ZV_REGISTER_PROPERTY_KEY(Core::kAnimateRegionContentsKey, "AnimateRegionContents", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Core::kMakeCellTypeFromClassifiedKey, "MakeCellTypeFromClassified", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(Core::kMakeCellTypeFromUnclassifiedKey, "MakeCellTypeFromUnclassified", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(Core::kRegionColorByRegionCombinationKey, "RegionColorByRegionCombination",
                         PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Core::kShowCellTypeStatsKey, "ShowCellTypeStats", PropertyType::Switch, true);
// The map region's.
ZV_REGISTER_PROPERTY_KEY(Core::kAnimateRegionOutlierContentsKey, "AnimateRegionOutlierContents", PropertyType::Switch,
                         false);
ZV_REGISTER_PROPERTY_KEY(Core::kRegionCellTypeIDKey, "RegionCellTypeID", PropertyType::Choice, -1);

namespace {

const zv::KeyCaption kSharedKeyTexts[] = {
    {Core::kAnimateRegionContentsKey, QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "Animate Region Contents"),
     QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "Check to animate region contents to all graphics"), true},
    {Core::kRegionColorByRegionCombinationKey, QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "Color by Region Combination"),
     QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "Check to add to the color by region and gate combination system"), true},
};

const zv::KeyCaption kCellTypeKeyTexts[] = {
    {Core::kMakeCellTypeFromClassifiedKey, QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "Create Cell Type From Classified"),
     QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "Click to create a cell type that represents the classified enclosed events."),
     false},
    {Core::kMakeCellTypeFromUnclassifiedKey, QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "Create Cell Type From Unclassified"),
     QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore",
                       "Click to create a cell type that represents the unclassified enclosed events."),
     false},
    {Core::kShowCellTypeStatsKey, QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "Show Cell Type Results"),
     QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore",
                       "If checked, shows the cell-type classified results; otherwise, shows unclassified data results."),
     true},
};

const zv::KeyCaption kMapKeyTexts[] = {
    {Core::kAnimateRegionOutlierContentsKey,
     QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "Animate Region Outlier Contents"),
     QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "Check to animate region contents deemed to be outliers to all graphics"),
     true},
    {Core::kRegionCellTypeIDKey, QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore", "CellTypes"),
     QT_TRANSLATE_NOOP("CZV_CellTypeRegionCore",
                       "Describes what cell type or cell types are evaluated by the region.  An id of -1 is all cell "
                       "types (default)."),
     true},
};

const char* const kSuffixes[Core::kNumEquations] = {"_Events", "_Percent", "_PercentTotal", "_PercentUnclassified"};
const char* const kMapSuffixes[Core::kNumMapEquations] = {"_Events", "_PercentTotal", "_PercentUnclassified"};

}  // namespace

void Core::SetUpKeyDescriptors(const char* context, Kind kind)
{
    zv::ApplyKeyCaptions(context, kSharedKeyTexts);
    if (kind == Kind::Map) {
        zv::ApplyKeyCaptions(context, kMapKeyTexts);
        if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(kRegionCellTypeIDKey)) {
            CPropertyChoices* choices = CPropertyEditorFactory::CreateChoiceEditor({}, false, true);
            choices->SetItems({QCoreApplication::translate(context, "All CellTypes"),
                               QCoreApplication::translate(context, "Unclassifieds"),
                               QCoreApplication::translate(context, "CellType 1")},
                              {-1, 0, 1});
            item->SetEditor(choices);
        }
        return;
    }
    zv::ApplyKeyCaptions(context, kCellTypeKeyTexts);
    for (const qint32 key : {kMakeCellTypeFromClassifiedKey, kMakeCellTypeFromUnclassifiedKey}) {
        if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(key)) {
            auto* button = new CPropertyActionEditor(QCoreApplication::translate(context, "Create..."));
            button->m_bCallHandlers = true;
            item->SetEditor(button);
        }
    }
}

Core::CZV_CellTypeRegionCore(CDragWidget* region, qint32 colorKey, Kind kind)
    : m_region(region), m_colorKey(colorKey), m_kind(kind), m_twoParameter(kind != Kind::OneParameter)
{
}

Core::~CZV_CellTypeRegionCore() = default;

// --- Equations -------------------------------------------------------------------------------------

QString Core::EquationFor(qint32 n, const QString& region, qint32 eqNum)
{
    if (n < 0)
        return {};
    const QString c = QString::number(n);
    switch (eqNum) {
    case 0:
        return QStringLiteral("GSUM(C%1,%2)").arg(c, region);
    case 1:
        return QStringLiteral("GSUM(C%1,%2)*100/GSUM(C%1)").arg(c, region);
    case 2:
        return QStringLiteral("GSUM(C%1,%2)*100/GSUM()").arg(c, region);
    case 3:
        return QStringLiteral("GSUM(C0,%1)*100/GSUM()").arg(region);
    default:
        return {};
    }
}

QString Core::EquationNameFor(qint32 n, const QString& region, qint32 eqNum)
{
    if (n < 0)
        return {};
    QString name = QStringLiteral("C%1_%2").arg(n).arg(region);
    if (eqNum >= 0 && eqNum < kNumEquations)
        name += QLatin1String(kSuffixes[eqNum]);
    return name;
}

QString Core::MapEquationFor(qint32 c, const QString& region, qint32 eqNum)
{
    // c = -1 counts the region's events of every cell type: no cell-type term.
    const QString events = c == -1 ? QStringLiteral("GSUM(%1)").arg(region)
                                   : QStringLiteral("GSUM(%1,C%2)").arg(region).arg(c);
    switch (eqNum) {
    case 0:
        return events;
    case 1:
        return events + QStringLiteral("*100/GSUM()");
    case 2:
        return QStringLiteral("GSUM(%1,C0)*100/GSUM()").arg(region);
    default:
        return {};
    }
}

QString Core::MapEquationNameFor(const QString& region, qint32 eqNum)
{
    QString name = QStringLiteral("%1").arg(region);
    if (eqNum >= 0 && eqNum < kNumMapEquations)
        name += QLatin1String(kMapSuffixes[eqNum]);
    return name;
}

qint32 Core::CellTypeNumber() const
{
    if (m_kind == Kind::Map)
        return m_region->GetIntProperty(kRegionCellTypeIDKey);
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return -1;
    if (!m_region->GetBoolProperty(kShowCellTypeStatsKey))
        return 0;
    return cellType->GetIndexInParent() + 1;
}

QString Core::GetEquation(qint32 eqNum) const
{
    if (m_kind == Kind::Map)
        return GetModel() ? MapEquationFor(CellTypeNumber(), m_region->GetName(), eqNum) : QString();
    return EquationFor(CellTypeNumber(), m_region->GetName(), eqNum);
}

QString Core::GetEquationName(qint32 eqNum) const
{
    if (m_kind == Kind::Map)
        return GetModel() ? MapEquationNameFor(m_region->GetName(), eqNum) : QString();
    return EquationNameFor(CellTypeNumber(), m_region->GetName(), eqNum);
}

bool Core::IsEquationSafeName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar ch : name) {
        const char16_t u = ch.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

// --- Partners --------------------------------------------------------------------------------------

CListModeEngine* Core::GetEngine() const
{
    return dynamic_cast<CListModeEngine*>(m_engine.Get());
}

CRegionState* Core::GetRegionState() const
{
    return dynamic_cast<CRegionState*>(m_state.Get());
}

void Core::SetRegionState(CRegionState* state)
{
    m_state.Set(state);
}

CZV_CellType* Core::GetCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

void Core::SetCellType(CZV_CellType* cellType)
{
    m_cellType.Set(cellType);
}

CZV_CellTypeMap* Core::GetModel() const
{
    if (m_kind == Kind::Map)
        return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
    CZV_CellType* cellType = GetCellType();
    return cellType ? cellType->GetModelDocument() : nullptr;
}

CSmartObject* Core::GetGraph() const
{
    return dynamic_cast<CSmartObject*>(m_graph.Get());
}

CZV_OstrelMapBuilder* Core::GetMapGraph() const
{
    return dynamic_cast<CZV_OstrelMapBuilder*>(GetGraph());
}

CSmartObject* Core::GetTreeManager() const
{
    return dynamic_cast<CSmartObject*>(m_tree.Get());
}

CAllResultsData* Core::Results() const
{
    CListModeEngine* engine = GetEngine();
    return engine ? dynamic_cast<CAllResultsData*>(engine->GetChild(QStringLiteral("AllResultsData"))) : nullptr;
}

CRegionStateGroup* Core::StateGroup() const
{
    CListModeEngine* engine = GetEngine();
    return engine ? dynamic_cast<CRegionStateGroup*>(engine->GetChild(QStringLiteral("RegionStateGroup"))) : nullptr;
}

// --- Life ------------------------------------------------------------------------------------------

bool Core::AddState(bool giveColour)
{
    CRegionStateGroup* group = StateGroup();
    CRegionState* state = group ? group->AddRegionState(m_region->GetName(), m_definition, true) : nullptr;
    if (!state)
        return false;
    state->SetBoolProperty(CRegionState::kColorEventOnKey, m_region->GetBoolProperty(kRegionColorByRegionCombinationKey),
                           CPropertyManager::kNotifyAlways);
    if (giveColour)
        m_region->SetUIntProperty(m_colorKey, state->GetUIntProperty(CDumbObject::kColorKey), CPropertyManager::kSilent);
    m_state.Set(state);
    return true;
}

bool Core::Attach()
{
    CDataTransfer request;
    if (m_region->SendRequest(CListModeEngine::ENGINE_REQUEST, &request)) {
        if (const QVariant* address = request.GetArg(QStringLiteral("ListModeEnginePtr")))
            m_engine.Set(::FindLiveObject<CListModeEngine>(*address));
    }
    const bool loading = CArchive::IsArchiveActive();
    if (CRegionStateGroup* group = StateGroup()) {
        // A region takes the group's next free name when it is new here (drawn by the user, not
        // read from a document), and also when it was read with a name that cannot go into
        // equation text.  A region that already holds its state keeps its name, so a second
        // attach never orphans the state.
        const QString name = m_region->GetName();
        if (!GetRegionState() && (!loading || !IsEquationSafeName(name))) {
            const QString unique = group->MakeUniqueChildName(nullptr, QString());
            if (name != unique) {
                CSmartObject* parent = m_region->GetParentObject();
                if (!parent || !parent->RenameChild(m_region, unique)) {
                    m_region->SubmitDeleteSelf();
                    return false;
                }
            }
        }
        if (m_region->GetStringProperty(CDumbObject::kUserNameKey) != m_region->GetName())
            m_region->SetStringProperty(CDumbObject::kUserNameKey, m_region->GetName(), CPropertyManager::kSilent);
        m_definition.SetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey, 100, CPropertyManager::kSilent);
        if (AddState(false)) {
            CRegionState* state = GetRegionState();
            if (loading) {
                state->SetUIntProperty(CDumbObject::kColorKey, m_region->GetUIntProperty(m_colorKey),
                                       CPropertyManager::kNotifyWhenKeyNotifies);
            } else {
                const quint32 colour = state->GetUIntProperty(CDumbObject::kColorKey);
                const quint32 control = m_twoParameter ? CPropertyManager::kSilent : CPropertyManager::kNotifyWhenKeyNotifies;
                if (m_twoParameter)
                    m_region->SetUIntProperty(zv::KeyIdOf("FillColor"), colour, control);
                m_region->SetUIntProperty(m_colorKey, colour, control);
            }
        }
    }
    if (auto* graph = zv::graphs::RequestObject<CSmartObject>(*m_region, zv::graphs::GRAPH_REQUEST,
                                                             zv::graphs::GraphWidgetEntry(), nullptr))
        m_graph.Set(graph);
    if (m_kind == Kind::Map) {
        CDataTransfer modelRequest;
        if (m_region->SendRequest(kModelRequest, &modelRequest)) {
            if (const QVariant* address = modelRequest.GetArg(QStringLiteral("CellType Map Address")))
                m_model.Set(::FindLiveObject<CZV_CellTypeMap>(*address));
        }
    } else {
        CDataTransfer cellTypeRequest;
        if (m_region->SendRequest(kCellTypeRequest, &cellTypeRequest)) {
            if (const QVariant* address = cellTypeRequest.GetArg(QStringLiteral("CellType Address")))
                m_cellType.Set(::FindLiveObject<CZV_CellType>(*address));
        }
    }
    if (CZV_CellTypeMap* model = GetModel())
        m_region->CIRegisterNotify(model, kModelNotification, CCommonInterface::kAliasSameAsId, 10);
    m_tree.Set(zv::graphs::RequestObject<CSmartObject>(*m_region, kTreeRequest, QStringLiteral("Zorvane Tree"),
                                                       GetTreeManager()));
    CreateResultEquations();
    if (CListModeEngine* engine = GetEngine()) {
        m_region->CIRegisterNotify(engine, kEngineBase, CCommonInterface::kAliasSameAsId, 10);
        if (m_kind == Kind::OneParameter)
            m_region->CIRegisterNotify(engine, kEngineBase + kPassStarted, CCommonInterface::kAliasSameAsId, 10);
    }
    return true;
}

qint32 Core::ColumnOf(const QString& axisName) const
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return -1;
    if (CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters()) {
        if (auto* profile = dynamic_cast<CZV_CellTypeParameter*>(profiles->GetChild(axisName)))
            return profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    }
    CSmartListMode* packet = cellType->GetModelListModePacket();
    return CRCGroup::FindChildIndex(packet ? packet->GetTransformed() : nullptr, axisName);
}

void Core::UpdateRegionState(bool process, const QList<qint32>& axisKeys)
{
    UpdateRegionState(process, [this, &axisKeys] {
        QList<int> columns;
        if (CSmartObject* graph = GetGraph()) {
            for (const qint32 key : axisKeys)
                columns.append(ColumnOf(graph->GetStringProperty(key)));
        }
        return columns;
    });
}

void Core::UpdateRegionState(bool process, const std::function<QList<int>()>& columns)
{
    ++m_updates;
    if (!GetRegionState() && (!GetEngine() || !AddState(true)))
        return;
    CCanvasWidget* canvas = m_region->GetCanvas();
    if (!canvas)
        return;
    CSmartTransform& x = canvas->GetXTransform();
    CSmartTransform& y = canvas->GetYTransform();
    if (m_twoParameter && (x.GetDoubleProperty(CSmartTransform::kHighScaleRangeKey) < 0
                           || y.GetDoubleProperty(CSmartTransform::kLowScaleRangeKey) < 0))
        return;
    const CTransformation* tx = x.AcquireTransformation();
    const CTransformation* ty = y.AcquireTransformation();
    const QList<QPointF>& points = m_region->GetObjectPoints();
    CMatrix<double> vertices(int(points.size()), 2);
    for (int i = 0; i < int(points.size()); ++i) {
        vertices[i][0] = tx ? tx->ScaleToTransformed(points[i].x()) : points[i].x();
        vertices[i][1] = ty ? ty->ScaleToTransformed(points[i].y()) : points[i].y();
    }
    m_definition.SetVertices(vertices);
    x.ReleaseTransformation();
    y.ReleaseTransformation();

    CSmartObject* graph = GetGraph();
    CZV_CellType* cellType = GetCellType();
    const bool attached = m_kind == Kind::Map ? GetModel() != nullptr
                                              : cellType && cellType->GetAllCellTypeParameters();
    if (!graph || !attached)
        return;
    auto* xArea = zv::graphs::RequestObject<CDumbObject>(*m_region, zv::graphs::X_AXIS_REQUEST,
                                                          zv::graphs::XAxisAreaEntry(), nullptr);
    auto* yArea = zv::graphs::RequestObject<CDumbObject>(*m_region, zv::graphs::Y_AXIS_REQUEST,
                                                          zv::graphs::YAxisAreaEntry(), nullptr);
    if (!xArea || !yArea)
        return;
    m_definition.SetParameters(columns());
    if (CRegionState* state = GetRegionState())
        state->SetRegion(m_definition);
    CreateResultEquations();
    auto* label = dynamic_cast<CDragRegionLabel*>(m_region->GetLinkedDragWidget());
    if (label) {
        if (m_kind == Kind::Map) {
            // The map region has no percentage of a cell type: the label's percent slot stays.
            label->EventsUnitName = GetEquationName(0);
            label->PercentTotalUnitName = GetEquationName(1);
            label->PercentUnclassifiedUnitName = GetEquationName(2);
        } else {
            label->EventsUnitName = GetEquationName(0);
            label->PercentUnitName = GetEquationName(1);
            label->PercentTotalUnitName = GetEquationName(2);
            label->PercentUnclassifiedUnitName = GetEquationName(3);
        }
        label->UpdateText();
    }
    if (CListModeEngine* engine = GetEngine(); engine && process) {
        SetResultsActive(true);
        engine->ProcessCurrentPacket();
    }
    if (label)
        label->UpdateText();
}

void Core::RemovePublished()
{
    CAllResultsData* results = Results();
    auto* information = dynamic_cast<CAllInformation*>(m_region->GetAllInformation());
    CInfoSection* section = information && !m_publishedSection.isEmpty()
                                ? dynamic_cast<CInfoSection*>(information->GetChild(m_publishedSection))
                                : nullptr;
    for (const QString& name : std::as_const(m_published)) {
        if (results)
            results->RemoveResult(name);
        if (section) {
            if (CDumbObject* unit = section->FindInformationUnit(name))
                section->DeleteChild(unit, false, false);
        }
    }
    m_published.clear();
}

void Core::CreateResultEquations()
{
    auto* information = dynamic_cast<CAllInformation*>(m_region->GetAllInformation());
    CAllResultsData* results = Results();
    if (!information || !GetEngine() || !results)
        return;
    const QString sectionName = m_region->GetName();
    QStringList names;
    for (qint32 i = 0; i < GetNumEquations(); ++i)
        names.append(GetEquationName(i));
    // Results and units under names that are no longer the region's go first.
    if (names != m_published || sectionName != m_publishedSection) {
        RemovePublished();
        if (!m_publishedSection.isEmpty() && m_publishedSection != sectionName)
            information->DeleteSection(m_publishedSection);
    }
    CInfoSection* section = information->FindOrCreateSection(sectionName);
    if (!section)
        return;
    section->SetBoolProperty(CInfoSection::kFileBasedInformationKey, false, CPropertyManager::kSilent);
    for (qint32 i = 0; i < GetNumEquations(); ++i) {
        if (names[i].isEmpty())
            continue;
        CInformationUnit* unit = section->SetInformation(names[i], 0, sectionName, GetEquation(i));
        results->AddResult(names[i], GetEquation(i), true, unit);
    }
    m_published = names;
    m_published.removeAll(QString());
    m_publishedSection = sectionName;
}

void Core::SetResultsActive(bool active)
{
    CAllResultsData* results = Results();
    if (!results)
        return;
    for (qint32 i = 0; i < GetNumEquations(); ++i) {
        if (CResultData* result = results->GetResult(GetEquationName(i)))
            result->SetEvaluate(active);
    }
}

void Core::Detach()
{
    CListModeEngine* engine = GetEngine();
    if (!engine || m_region->HasFlaggedAncestor())
        return;
    if (m_region->GetBoolProperty(kAnimateRegionContentsKey))
        AnimateRegion(false);
    if (m_kind == Kind::Map && m_region->GetBoolProperty(kAnimateRegionOutlierContentsKey))
        AnimateMap(false, true);
    if (CRegionState* state = GetRegionState()) {
        const QString name = state->GetName();
        if (CRegionStateGroup* group = StateGroup())
            group->RemoveRegionState(name);
    }
    auto* information = dynamic_cast<CAllInformation*>(m_region->GetAllInformation());
    if (information && Results()) {
        RemovePublished();
        information->DeleteSection(m_publishedSection.isEmpty() ? m_region->GetName() : m_publishedSection);
        m_publishedSection.clear();
    }
}

// --- Animation and cell types ------------------------------------------------------------------------

bool Core::AnimateRegion(bool on)
{
    if (m_kind == Kind::Map)
        return AnimateMap(on, false);
    CZV_CellType* cellType = GetCellType();
    CRegionState* state = GetRegionState();
    if (!cellType || (on && !state))
        return false;
    CSmartListMode* packet = cellType->GetModelListModePacket();
    m_animation.ClearArgs();
    m_animation.SetArg(QStringLiteral("Animate On"), on);
    m_animation.SetArg(QStringLiteral("Animate Name"), m_region->GetName());
    QString alias;
    if (CDragWidget* label = m_region->GetLinkedDragWidget())
        alias = label->GetStringProperty(CDragRegionLabel::kRegionAliasKey);
    m_animation.SetArg(QStringLiteral("Animate Alias"), alias.isEmpty() ? m_region->GetName() : alias);
    m_animation.SetArg(QStringLiteral("Animate Group ID"), CRCGroup::FindChildIndex(packet, QStringLiteral("RegionStates")));
    if (state)
        m_animation.SetArg(QStringLiteral("Animate ID"), state->GetIndexInParent());
    m_animation.SetArg(QStringLiteral("Animate Color"), m_region->GetUIntProperty(m_colorKey));
    m_animation.SetArg(QStringLiteral("Animate CellType ID"), CellTypeNumber());
    // The region's events flash on its cell type's graphs and on every map of the model.
    cellType->AnimateProgression(&m_animation);
    if (auto* registry = dynamic_cast<CZV_TreeManager*>(GetTreeManager()))
        registry->AnimateNodes(&m_animation);
    return true;
}

bool Core::AnimateMap(bool on, bool outliers)
{
    CZV_OstrelMapBuilder* map = GetMapGraph();
    CZV_CellTypeMap* model = GetModel();
    CRegionState* state = GetRegionState();
    if (!map || !model || (on && !state))
        return false;
    CSmartListMode* packet = model->GetCurrentPacket();
    m_animation.ClearArgs();
    m_animation.SetArg(QStringLiteral("Animate On"), on);
    m_animation.SetArg(QStringLiteral("Animate Name"), m_region->GetName());
    QString alias;
    if (CDragWidget* label = m_region->GetLinkedDragWidget())
        alias = label->GetStringProperty(CDragRegionLabel::kRegionAliasKey);
    m_animation.SetArg(QStringLiteral("Animate Alias"), alias.isEmpty() ? m_region->GetName() : alias);
    m_animation.SetArg(QStringLiteral("Animate Group ID"), CRCGroup::FindChildIndex(packet, QStringLiteral("RegionStates")));
    if (state)
        m_animation.SetArg(QStringLiteral("Animate ID"), state->GetIndexInParent());
    m_animation.SetArg(QStringLiteral("Animate Color"), m_region->GetUIntProperty(m_colorKey));
    m_animation.SetArg(QStringLiteral("Animate CellType ID"), CellTypeNumber());
    // The outliers are known only of events placed on the map as a template.
    const CSmartTSNE* engine = map->FindTSNESystem();
    if (outliers && engine && engine->TemplateMapping) {
        const qint32 group = CRCGroup::FindChildIndex(packet, QStringLiteral("ClusterStates"));
        const qint32 column = map->GetOutlierColumn();
        if (group < 0 || column < 0)
            return false;
        m_animation.SetArg(QStringLiteral("Animate Additional Group ID"), group);
        m_animation.SetArg(QStringLiteral("Animate Additional ID"), column);
    }
    if (auto* registry = dynamic_cast<CZV_TreeManager*>(GetTreeManager()))
        registry->AnimateNodes(&m_animation);
    // Every receiver keeps a copy, so the one packet serves all cell types in turn.
    if (CZV_AllCellTypes* cellTypes = model->GetAllCellTypes()) {
        for (qint32 i = 0; i < cellTypes->GetChildCount(); ++i) {
            if (auto* cellType = dynamic_cast<CZV_CellType*>(cellTypes->GetChildAt(i))) {
                m_animation.SetArg(QStringLiteral("Animate CellType ID"), i + 1);
                cellType->AnimateProgression(&m_animation);
            }
        }
    }
    return true;
}

void Core::MakeCellType(bool classified)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeMap* model = cellType ? cellType->GetModelDocument() : nullptr;
    if (model)
        model->CreateCellTypeRegionStats(cellType, m_region->GetName(), classified);
}

// --- Reactions the two regions share -------------------------------------------------------------

void Core::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!id)
        return;
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    const bool quiet = control && control->toInt() == CPropertyManager::kNotifyLoaded;
    const qint32 key = id->toInt();
    if (key == m_colorKey) {
        if (quiet)
            return;
        if (CRegionState* state = GetRegionState()) {
            state->SetUIntProperty(CDumbObject::kColorKey, m_region->GetUIntProperty(m_colorKey),
                                   CPropertyManager::kNotifyWhenKeyNotifies);
            state->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
        }
        if (m_region->GetBoolProperty(kAnimateRegionContentsKey))
            AnimateRegion(true);
        if (m_kind == Kind::Map && m_region->GetBoolProperty(kAnimateRegionOutlierContentsKey))
            AnimateMap(true, true);
        return;
    }
    if (key == kRegionColorByRegionCombinationKey) {
        // Quiet or not: the colouring by region combination always follows the switch.
        if (CRegionState* state = GetRegionState())
            state->SetBoolProperty(CRegionState::kColorEventOnKey, m_region->GetBoolProperty(key),
                                   CPropertyManager::kNotifyAlways);
        return;
    }
    if (quiet)
        return;
    if (key == kAnimateRegionContentsKey) {
        AnimateRegion(m_region->GetBoolProperty(key));
    } else if (m_kind == Kind::Map) {
        if (key == kAnimateRegionOutlierContentsKey)
            AnimateMap(m_region->GetBoolProperty(key), true);
        else if (key == kRegionCellTypeIDKey && m_updater)
            m_updater(true);
    } else if (key == kShowCellTypeStatsKey && m_updater) {
        m_updater(true);
    }
}

bool Core::OnNotify(qint64 id, qint32 code)
{
    const bool map = m_kind == Kind::Map;
    CZV_CellType* cellType = GetCellType();
    if (!cellType && !map)
        return false;
    const auto update = [this](bool process) {
        if (m_updater)
            m_updater(process);
    };
    // The map region leaves the axes' notifications to its base.
    if (map && (id == kAxisBase + 0 || id == kAxisBase + 1 || id == kAxisBase + 3))
        return false;
    if (id == kAxisBase + 0) {
        update(true);
        return true;
    }
    if (id == kAxisBase + 1 && m_twoParameter) {
        update(true);
        return true;
    }
    if (id == kAxisBase + 3) {
        update(false);
        return true;
    }
    if (id == kModelNotification
        && (map || !m_twoParameter || cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))) {
        if (code == kAnalysisFinished) {
            if (m_twoParameter)
                update(true);
            else if (auto* label = dynamic_cast<CDragRegionLabel*>(m_region->GetLinkedDragWidget()))
                label->UpdateText();
        } else if (code == kStopAnimation && m_region->GetBoolProperty(kAnimateRegionContentsKey)) {
            m_region->SetBoolProperty(kAnimateRegionContentsKey, false, CPropertyManager::kNotifyAlways);
        }
        return true;
    }
    if (id == kEngineBase) {
        if (code == kRunStarted)
            SetResultsActive(true);
        return true;
    }
    if (id == kEngineBase + kPassStarted && m_kind == Kind::OneParameter) {
        SetResultsActive(true);
        return true;
    }
    return false;
}

void Core::AddMenuActions(const std::function<void(bool)>& animationOn, const std::function<void()>& unclassified,
                          const std::function<void()>& classified, const std::function<void(bool)>& outliersOn)
{
    const auto separator = [this] {
        auto* action = new QAction(m_region);
        action->setSeparator(true);
        m_region->AddContextMenuAction(action);
    };
    const auto entry = [this](const QString& text, const QString& toolTip, const QString& statusTip) {
        auto* action = new QAction(text, m_region);
        action->setToolTip(toolTip);
        action->setStatusTip(statusTip);
        m_region->AddContextMenuAction(action);
        return action;
    };
    separator();
    const QString animationTip = tr("Check to view region events flashing in all other graphics.");
    QAction* animation = entry(tr("Show Region Animation"), animationTip, animationTip);
    animation->setCheckable(true);
    animation->setChecked(m_region->GetBoolProperty(kAnimateRegionContentsKey));
    QObject::connect(animation, &QAction::toggled, m_region, animationOn);
    if (m_kind == Kind::Map) {
        const QString outlierTip = tr("Check to view region events deemed outliers flashing in all other graphics.");
        QAction* outliers = entry(tr("Show Region Outliers Animation"), outlierTip, outlierTip);
        outliers->setCheckable(true);
        outliers->setChecked(m_region->GetBoolProperty(kAnimateRegionOutlierContentsKey));
        if (outliersOn)
            QObject::connect(outliers, &QAction::toggled, m_region, outliersOn);
    }
    QWidget* window = m_kind == Kind::Map ? nullptr : m_region->GetMainWindow();
    if (window && window->property("developMode").toBool()) {
        QAction* fromUnclassified = entry(tr("Create Cell Type From Unclassified"),
                                          tr("Choose to create a cell type that represents the unclassified enclosed events.  "),
                                          tr("Creates a cell type representing the unclassified enclosed events."));
        QObject::connect(fromUnclassified, &QAction::triggered, m_region, unclassified);
        QAction* fromClassified = entry(tr("Create Cell Type From Classified"),
                                        tr("Choose to create a cell type that represents the classified enclosed events.  "),
                                        tr("Creates a cell type representing the classified enclosed events."));
        QObject::connect(fromClassified, &QAction::triggered, m_region, classified);
    }
    separator();
    QAction* front = entry(tr("Bring To Front"), tr("Bring to front to make completely visible."), QString());
    front->setIcon(QIcon(QStringLiteral(":/DragControls/bringtofront.png")));
    QObject::connect(front, &QAction::triggered, m_region, &CDragWidget::RaiseObject);
    QAction* back = entry(tr("Send To Back"), tr("Send to back to let other objects be visible."), QString());
    back->setIcon(QIcon(QStringLiteral(":/DragControls/sendtoback.png")));
    QObject::connect(back, &QAction::triggered, m_region, &CDragWidget::LowerObject);
}

void Core::AfterChildrenSerialized(CArchive& archive)
{
    if (m_kind != Kind::Map && archive.GetObjectVersion() < 2) {
        const QRectF rect = m_region->GetObjectRect();
        const double dpiX = m_region->logicalDpiX();
        const double dpiY = m_region->logicalDpiY();
        if (rect.width() >= 10 * dpiX || rect.height() >= 10 * dpiY) {
            m_region->ResizeAndReport(rect, QRectF(rect.topLeft(), QSizeF(dpiX, dpiY)));
            m_region->MoveTo(QPointF(0, 0));
        }
    }
    if (archive.IsLoading() && !m_region->HasFlaggedAncestor())
        m_region->SubmitProcessSelf();
}

bool Core::LiesOnCanvasPage(const CDragWidget* region)
{
    const CSmartObject* parent = region->GetParentObject();
    return parent && parent->GetClassName() == QLatin1String("CAllCanvasDragWidgets");
}

void Core::RescaleGraphAxes()
{
    // The graph is reached by its slot, so that the region needs none of the graph's headers.
    if (auto* graph = dynamic_cast<QObject*>(GetGraph()))
        QMetaObject::invokeMethod(graph, "RescaleAxes");
}
