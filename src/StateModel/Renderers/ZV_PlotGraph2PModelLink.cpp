// The two-parameter renderers' shared link to the model document.

#include "StateModel/Renderers/ZV_PlotGraph2PModelLink.h"

#include "Configuration/CConfiguration.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

namespace zv::plots2p {

CZV_CellTypeMap* RequestModelDocument(CCommonInterface* object)
{
    CDataTransfer packet;
    if (!object || !object->SendRequest(CZV_CellTypeMap::s_commandBase, &packet))
        return nullptr;
    const QVariant* address = packet.GetArg(QStringLiteral("CellType Map Address"));
    return address ? ::FindLiveObject<CZV_CellTypeMap>(*address) : nullptr;
}

QStringList CellTypeListChoices(CZV_CellTypeMap* model)
{
    QStringList choices = {QObject::tr("None"), QObject::tr("Show All")};
    if (model)
        for (CZV_CellType* cellType : model->GetCellTypeList())
            choices << cellType->GetStringProperty(CDumbObject::kUserNameKey);
    return choices;
}

void AddPreferences(CDumbObject* object, std::initializer_list<qint32> keys, const QString& groupLabel)
{
    if (!object || CArchive::IsArchiveActive())
        return;
    auto* configuration = dynamic_cast<CConfiguration*>(object->GetConfiguration());
    CConfigurationSection* graphics = configuration ? configuration->GetSection(QStringLiteral("Graphics")) : nullptr;
    if (!graphics)
        return;
    bool first = true;
    for (const qint32 key : keys) {
        graphics->AddSubsectionPreference(key, object, QStringLiteral("2P Plots"), 1, QString(), QString(), first,
                                          first ? groupLabel : QString());
        first = false;
    }
}

zv::profile::EventColumns EventPassColumns(qint32 id, qint32 x, qint32 y, qint32 colour, qint32 zone)
{
    zv::profile::EventColumns columns;
    columns.id = id;
    columns.state = x;
    columns.value = y;
    columns.zoneColor = colour;
    columns.zoneId = zone;
    return columns;
}

}  // namespace zv::plots2p
