#pragma once
// What the profiles, points and values tell the model document that holds them: the set of point
// values changed (a value joined or left a real point list, so the tracked correlation statistics
// must be rebuilt), and profile names must follow their lookup names (a loaded profile's Name
// differs from its LookupParamName).  The model document implements this interface; the objects
// below it find the document by its request (the document's command base, answered with its
// address under "CellType Map Address") and reach these marks through the interface, so that
// they need nothing else of the document's class.

#include <QtCore/QtGlobal>

class CCommonInterface;
class CSmartObject;

class CZV_ModelDocumentMarks
{
public:
    // The request of the model document's class and the packet entry of its answer.
    static qint64 ModelRequestId();
    static const char* const kModelAddressEntry;

    virtual ~CZV_ModelDocumentMarks() = default;

    virtual void MarkValueSetChanged() = 0;
    virtual void MarkProfileNamesNeedRepair() = 0;

    // The model document above the object, or null when none answers.
    static CSmartObject* FindModel(CCommonInterface* from);
    // Its marks, or null when there is no document or it keeps none.
    static CZV_ModelDocumentMarks* Find(CCommonInterface* from);
};
