#include "filesystem/FcsDataSetAccess.h"

#include "ErrorHandling/CErrorCodes.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CFCSFileManager.h"

CFCSDataSet* GetFCSDataSetByIndex(const CFCSFileManager* manager, qint32 index)
{
    const CAllFCSDataSets* list = manager ? manager->GetAllDataSets() : nullptr;
    if (!list)
        CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
    // The list refuses an index outside it with the same code.
    return list->GetDataSet(index);
}
