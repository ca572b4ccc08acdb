#include "SmartSystem/CObjectEditors.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"

namespace {

// Created on first use so that creators may be entered from any source file before main.
// One entry per creator type, that is per editor kind.
template <class CreatorType>
CreatorType& creator()
{
    static CreatorType entered = nullptr;
    return entered;
}

template <class CreatorType>
CreatorType Replace(CreatorType next)
{
    const CreatorType previous = creator<CreatorType>();
    creator<CreatorType>() = next;
    return previous;
}

template <class Editor, class Object>
Editor* Create(Object* object, bool modal, QWidget* parent)
{
    using CreatorType = Editor* (*)(Object*, bool, QWidget*);
    const CreatorType make = creator<CreatorType>();
    return make && object ? make(object, modal, parent) : nullptr;
}

}  // namespace

CDumbObject* CEditSmart::AddNewChild(CSmartObject* object, const std::function<bool(CDumbObject*)>& keep)
{
    CDumbObject* child = object ? object->CreateChild() : nullptr;
    if (!child)
        return nullptr;
    const qulonglong address = ObjectAddress(child);
    if (!object->AddChild(child)) {
        // Refused, or taken away by a hook: a child that no tree owns is not left behind.
        if (::FindLiveObject<CDumbObject>(address) == child && !child->GetParent())
            delete child;
        return nullptr;
    }
    if (::FindLiveObject<CDumbObject>(address) != child || child->GetParent() != object)
        return nullptr;
    if (child->IsObsolete()) {
        object->DeleteChild(child, false, false);
        return nullptr;
    }
    if (keep && !keep(child))
        return nullptr;
    LogNameValue(QStringLiteral("New item added"), child->GetStringProperty(CDumbObject::kUserNameKey), kLogBasic);
    return child;
}

CObjectEditorFactory::Creator<CEditSmart> CObjectEditorFactory::SetChildrenEditorCreator(Creator<CEditSmart> next)
{
    return Replace(next);
}

CObjectEditorFactory::Creator<CTabEditProperties>
CObjectEditorFactory::SetTabEditorCreator(Creator<CTabEditProperties> next)
{
    return Replace(next);
}

CObjectEditorFactory::Creator<CTreeEditProperties>
CObjectEditorFactory::SetTreeEditorCreator(Creator<CTreeEditProperties> next)
{
    return Replace(next);
}

CEditSmart* CObjectEditorFactory::CreateChildrenEditor(CSmartObject* object, bool modal, QWidget* parent)
{
    return Create<CEditSmart, CSmartObject>(object, modal, parent);
}

CTabEditProperties* CObjectEditorFactory::CreateTabEditor(CSmartObject* object, bool modal, QWidget* parent)
{
    return Create<CTabEditProperties, CSmartObject>(object, modal, parent);
}

CTreeEditProperties* CObjectEditorFactory::CreateTreeEditor(CSmartObject* object, bool modal, QWidget* parent)
{
    return Create<CTreeEditProperties, CSmartObject>(object, modal, parent);
}

CObjectEditorFactory::ObjectCreator<CEditProperties>
CObjectEditorFactory::SetPropertiesDialogCreator(ObjectCreator<CEditProperties> next)
{
    return Replace(next);
}

CObjectEditorFactory::ObjectCreator<CAnimateEditProperties>
CObjectEditorFactory::SetAnimatePropertiesDialogCreator(ObjectCreator<CAnimateEditProperties> next)
{
    return Replace(next);
}

CEditProperties* CObjectEditorFactory::CreatePropertiesDialog(CDumbObject* object, bool modal, QWidget* parent)
{
    return Create<CEditProperties, CDumbObject>(object, modal, parent);
}

CAnimateEditProperties* CObjectEditorFactory::CreateAnimatePropertiesDialog(CDumbObject* object, bool modal,
                                                                           QWidget* parent)
{
    return Create<CAnimateEditProperties, CDumbObject>(object, modal, parent);
}

bool CObjectEditorFactory::HasPropertiesDialogCreator()
{
    return creator<ObjectCreator<CEditProperties>>() != nullptr;
}

bool CObjectEditorFactory::HasAnimatePropertiesDialogCreator()
{
    return creator<ObjectCreator<CAnimateEditProperties>>() != nullptr;
}

namespace {
CObjectEditorFactory::SheetCreator& sheetCreator()
{
    static CObjectEditorFactory::SheetCreator entered = nullptr;
    return entered;
}
}  // namespace

CObjectEditorFactory::SheetCreator CObjectEditorFactory::SetPropertySheetCreator(SheetCreator next)
{
    const SheetCreator previous = sheetCreator();
    sheetCreator() = next;
    return previous;
}

bool CObjectEditorFactory::HasPropertySheetCreator() { return sheetCreator() != nullptr; }

QWidget* CObjectEditorFactory::CreatePropertySheet(CDumbObject* object, QWidget* parent)
{
    const SheetCreator make = sheetCreator();
    return make && object ? make(object, parent) : nullptr;
}
