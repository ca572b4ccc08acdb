#include "Graphics/Canvas/PropertyChange.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyManager.h"

namespace zv::canvas {

std::optional<PropertyChange> ReadPropertyChangeOrRead(const CDataTransfer* packet)
{
    if (!packet)
        return std::nullopt;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    if (!id)
        return std::nullopt;
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    return PropertyChange{id->toInt(), changed && changed->toBool(),
                          control && control->toInt() == CPropertyManager::kNotifyLoaded};
}

std::optional<PropertyChange> ReadPropertyChange(const CDataTransfer* packet)
{
    std::optional<PropertyChange> change = ReadPropertyChangeOrRead(packet);
    if (change && change->read)
        return std::nullopt;
    return change;
}

}  // namespace zv::canvas
