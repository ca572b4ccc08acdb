// The model's Ostrel' maps: building every map of the model (BuildOstrelMaps) and the refusal of
// the commands that would change the packet while a map is being built.

#include "StateModel/Document/ModelOstrelMaps.h"

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "ListModeEngine/CCalculatedParam.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr qint32 kBuildOstrelMaps = 4;  // its place in the document's alphabetical command table

void BuildOstrelMapsCommand(CActionManager* object, CDataTransfer* packet)
{
    if (!CIdentificationSystem::IsKindOf(object, CZV_CellTypeMap::s_classId)) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        return;
    }
    zv::modeldoc::BuildOstrelMapsFromModel(static_cast<CZV_CellTypeMap*>(object), packet);
}

qint64 Register(const char* name, qint32 position, const char* help, ActionHandler handler)
{
    return CActionManager::RegisterAction(QString::fromLatin1(CZV_CellTypeMap::s_className), QString::fromLatin1(name),
                                          CRegisterAction::USER, CZV_CellTypeMap::CommandIdAt(position),
                                          QCoreApplication::translate("CZV_CellTypeMap", help), handler, QString());
}

[[maybe_unused]] const qint64 kRegistered =
    Register("BuildOstrelMaps", kBuildOstrelMaps,
             "Build the ostrel' maps (e.g. BuildOstrelMaps(\"UPDATE_GRAPHICS\",\"REBUILD\",\"TEMPLATEMODE\"); )",
             &BuildOstrelMapsCommand);

// Whether objects of a class host a map graph, asked of the class registry once per class of a
// walk: the model's tree holds thousands of objects of a few dozen classes, and every command
// that changes the packet walks it.
class MapHostClasses
{
public:
    bool Hosts(qint32 classId)
    {
        for (const auto& [id, hosts] : m_known)
            if (id == classId)
                return hosts;
        const bool hosts = CIdentificationSystem::IsDerivedFrom(classId, zv::ClassIdOf("CZV_DragTSNEGraph"));
        m_known.emplace_back(classId, hosts);
        return hosts;
    }

private:
    std::vector<std::pair<qint32, bool>> m_known;
};

// Depth first: an object, then the subtree of each of its children in order.
void CollectMapGraphs(const CSmartObject* object, MapHostClasses& hostClasses, QList<CZV_OstrelMapBuilder*>& graphs)
{
    for (CDumbObject* child : object->GetChildren()) {
        if (hostClasses.Hosts(child->GetClassID())) {
            const CSmartObject* host = CSmartObject::AsTree(child);
            if (auto* graph = host ? dynamic_cast<CZV_OstrelMapBuilder*>(host->GetChild(QStringLiteral("tSNE"))) : nullptr)
                graphs.push_back(graph);
        }
        if (const CSmartObject* tree = CSmartObject::AsTree(child))
            CollectMapGraphs(tree, hostClasses, graphs);
    }
}

// Absent, or exactly the word.
bool FlagArgument(const CDataTransfer* packet, int position, const char* word)
{
    const QVariant* argument = packet ? packet->GetArg(CDataTransfer::ArgName(position)) : nullptr;
    return !argument || argument->toString() == QLatin1String(word);
}

}  // namespace

namespace zv::modeldoc {

QList<CZV_OstrelMapBuilder*> CollectOstrelMaps(const CZV_CellTypeMap* model)
{
    QList<CZV_OstrelMapBuilder*> graphs;
    MapHostClasses hostClasses;
    if (model)
        CollectMapGraphs(model, hostClasses, graphs);
    return graphs;
}

bool IsBuildingOstrelMap(const CZV_CellTypeMap* model)
{
    // Only a graph inside its build is building: with no build running the tree is not walked.
    if (!CZV_OstrelMapBuilder::AnyBuildRunning())
        return false;
    const QList<CZV_OstrelMapBuilder*> graphs = CollectOstrelMaps(model);
    return std::any_of(graphs.begin(), graphs.end(), [](const CZV_OstrelMapBuilder* graph) { return graph->IsBuilding(); });
}

bool RefuseWhileMapBuilds(const CZV_CellTypeMap* model, CDataTransfer* packet)
{
    if (!IsBuildingOstrelMap(model))
        return false;
    if (packet) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = QCoreApplication::translate("CZV_CellTypeMap", "An Ostrel' map is being built.");
    }
    return true;
}

void BuildOstrelMapsFromModel(CZV_CellTypeMap* model, CDataTransfer* packet)
{
    if (RefuseWhileMapBuilds(model, packet))
        return;
    const bool updateGraphics = FlagArgument(packet, 1, "UPDATE_GRAPHICS");
    const bool rebuild = FlagArgument(packet, 2, "REBUILD");
    const bool templateMode = FlagArgument(packet, 3, "TEMPLATEMODE");
    // A build lets events run: a graph deleted meanwhile leaves the tree, so each is looked up again.
    const QList<CZV_OstrelMapBuilder*> graphs = CollectOstrelMaps(model);
    for (CZV_OstrelMapBuilder* graph : graphs)
        if (CollectOstrelMaps(model).contains(graph))
            graph->BuildMap(updateGraphics, rebuild, templateMode);
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), 0);
}

QStringList MapColumnNames(const CZV_CellTypeMap* model)
{
    QStringList names;
    for (CZV_OstrelMapBuilder* graph : CollectOstrelMaps(model)) {
        const auto* object = dynamic_cast<const CDumbObject*>(graph);
        const CSmartObject* host = object ? object->GetParentObject() : nullptr;
        if (host)
            names << host->GetName() + QStringLiteral("_A") << host->GetName() + QStringLiteral("_B");
    }
    return names;
}

bool AddMapParameters(CListModeEngine* engine, const QStringList& names, bool* added)
{
    if (added)
        *added = false;
    auto* calculated = engine ? dynamic_cast<CCalculatedParamGroup*>(engine->GetCalculatedParamGroup()) : nullptr;
    if (!calculated)
        return false;
    for (const QString& name : names) {
        if (calculated->GetChild(name))
            continue;
        if (CCalculatedParam* parameter = calculated->AddCalculatedParameter(name, QString(), false)) {
            parameter->SetKeepValues(true);
            if (added)
                *added = true;
        }
    }
    return true;
}

}  // namespace zv::modeldoc
