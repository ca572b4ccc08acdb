#pragma once
// What the objects of the compensation system share: their fixed children made through the class
// registry, the look-up of their manager, and the limits and sections of their property sheets.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class CBCompManager;
class CSmartObject;

namespace zv::bcomp {

// A fixed child of the class, made through the registry, named and not deletable by the user;
// false, with a log line naming the parent's class, when the class is not registered.
bool AddFixedChild(CSmartObject& parent, const char* className, const QString& name);

// The manager above the object (the answer to the manager's request), or null.
CBCompManager* FindManager(CSmartObject& object);

// Input limits of registered keys: an integer range, or a real range with its decimals (shown
// with that many decimals when shownWithDecimals).
void SetIntLimits(qint32 key, int bottom, int top);
void SetRealLimits(qint32 key, double bottom, double top, int decimals, bool shownWithDecimals);

// A titled section row of a property sheet, filled with the sheet's grey.
void AddSection(CSmartObject& object, const QString& title);
// A row of a property sheet, editable or read-only.
void AddRow(CSmartObject& object, qint32 key, bool editable);

// What the two kinds of control share: an empty sheet and the columns of their detector list's
// statistics (the primary detector only for a single-colour control), and that list itself as
// the fixed child "All Detectors".
void SetUpControl(CSmartObject& control, bool withPrimaryDetector);
void AddControlDetectors(CSmartObject& control);

}  // namespace zv::bcomp
