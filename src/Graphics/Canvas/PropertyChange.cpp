#include "Graphics/Canvas/PropertyChange.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyManager.h"

namespace zv::canvas {

std::optional<PropertyChange> ReadPropertyChange(const CDataTransfer* packet)
{
    if (!packet)
        return std::nullopt;
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (control && control->toInt() == CPropertyManager::kNotifyLoaded)
        return std::nullopt;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    if (!id)
        return std::nullopt;
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    return PropertyChange{id->toInt(), changed && changed->toBool()};
}

}  // namespace zv::canvas
