#include "StateModel/Maps/CtSNE_Progress.h"

#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CUtils.h"

void CtSNE_Progress::Update(CDataTransfer* packet)
{
    if (!packet)
        return;
    if (const QVariant* percent = packet->GetArg(QStringLiteral("Percent Done")))
        CUtils::DebugPrintf("%g\n", percent->toDouble());
}
