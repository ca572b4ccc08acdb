#include "StateModel/Profiles/ZV_EventRangeClassifier.h"

#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"

#include "SmartSystem/CSmartObject.h"

CZV_EventRangeClassifier* CZV_EventRangeClassifier::Find(CCommonInterface* from)
{
    return dynamic_cast<CZV_EventRangeClassifier*>(CZV_ModelDocumentMarks::FindModel(from));
}
