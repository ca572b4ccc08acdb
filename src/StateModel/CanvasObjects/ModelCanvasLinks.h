#pragma once
// How the model's canvas objects find and follow the model.
//
// A canvas object is live when no owner carries the prototype marker (the prototypes of creation
// palettes), no owner is a passive copy (copy mode 0, the copies of a page export) and its owner
// chain ends at the application root; only live objects create their content, resolve their cell
// type and link to the model.  Objects bound to a cell type keep its Name in AttachedCellTypeName
// and ask for it with the cell-type request, which climbs the owner chain: a cell type answers
// with itself, a report page looks the name up.  The model document answers its own request.
//
// CCellTypeBinding is the binding of one object: the name key, a pointer that clears itself when
// the cell type goes, the title keyword "[<Name>_Cell Type Name]" and the rules for copies.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIdentity.h"

#include <QtCore/QString>

class CDragContainer;
class CDumbObject;
class CZV_CellType;
class CZV_CellTypeMap;

namespace zv::modelcanvas {

inline constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType")) + 0;
inline constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")) + 0;
inline constexpr qint64 kModelNotification = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")) + 1;
inline constexpr qint32 kAttachedCellTypeNameKey = zv::KeyIdOf("AttachedCellTypeName");

// Codes of the model's notification.
inline constexpr qint32 kGraphsChanged = 4096;
inline constexpr qint32 kAnalysisFinished = 4103;
inline constexpr qint32 kFittingStepBegins = 4104;
inline constexpr qint32 kFittingStepEnded = 4105;

// Every owner has a non-zero copy mode and the top owner is the application root.
bool HasLiveOwners(const CDumbObject& object);
// Not under a prototype marker, and HasLiveOwners.
bool IsLive(const CDumbObject& object);
// The parent is a canvas's list of drag widgets.
bool LiesOnCanvas(const CDumbObject& object);

// The model document the owner chain answers with, or null.
CZV_CellTypeMap* RequestModel(CDumbObject& asker);
// RequestModel, linked for the model's notification (alias -1, priority 10).
CZV_CellTypeMap* LinkToModel(CDumbObject& asker);
// The cell-type request with the name (when not empty) under "CellType Name".  answered tells
// whether anyone answered; the result is the cell type the answer names, or null.
CZV_CellType* RequestCellType(CDumbObject& asker, const QString& name, bool* answered = nullptr);

// "[" + name + "_Cell Type Name]".
QString CellTypeNameKeyword(const QString& name);
// A title that ends in "_Cell Type Name]" follows the cell type; others are the user's.
bool IsCellTypeNameTitle(const QString& title);

class CCellTypeBinding
{
public:
    explicit CCellTypeBinding(CDumbObject& owner) : m_owner(owner) {}

    CZV_CellType* Get() const;
    void Set(CZV_CellType* cellType);
    // The request with AttachedCellTypeName; an answer with a cell type writes its Name back.
    CZV_CellType* Resolve();
    // Records the cell type's Name in AttachedCellTypeName (notify control 2).
    void RecordName(const CZV_CellType* cellType);
    // An empty LeftTitle becomes the cell type's name keyword.
    void FillEmptyTitle(CDragContainer& frame) const;
    // After a copy between live copies: the name again, and a keyword title rebuilt.
    void AfterCopy(CDragContainer& frame, const CDumbObject* source, bool recordName);

private:
    CDumbObject& m_owner;
    CPointer m_cellType;
};

}  // namespace zv::modelcanvas

namespace zv::modelcanvas {

// The main window's develop mode, read through the object's well-known main window; off without
// one.
bool IsDevelopMode(CDumbObject& object);

}  // namespace zv::modelcanvas
