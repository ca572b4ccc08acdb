#pragma once
// The place of an object in the system: its root, its command processor, its parent in the tree
// and, for a link object that stands for another one, its link target.
//
// Every persisted object has the keys "Name", "LinkType" and "LinkPath".  The path of an object
// names every ancestor below the topmost one, from the top down, each followed by "/": "/" for the
// root, "/C/" for a child C of the root, "/B/C/" for a child C of B.  Scripts and saved links find
// objects again by that path.

#include "SmartSystem/CPropertyManager.h"

#include <QtCore/QString>

class CActionManager;

// An object reference as it travels in argument packets and script variables: the object's
// address in an unsigned 64-bit number, 0 for none.
inline qulonglong ObjectAddress(const CCommonInterface* object)
{
    return qulonglong(reinterpret_cast<quintptr>(object));
}

class CLinkageSystem : public CPropertyManager
{
    ZV_CLASS(CLinkageSystem)

public:
    static constexpr qint32 kNameKey = zv::KeyIdOf("Name");
    static constexpr qint32 kLinkTypeKey = zv::KeyIdOf("LinkType");
    static constexpr qint32 kLinkPathKey = zv::KeyIdOf("LinkPath");
    // Values of "LinkType".
    static constexpr qint32 kOrdinaryObject = 0;
    static constexpr qint32 kLinkObject = 1;

    CLinkageSystem() = default;
    ~CLinkageSystem() override;

    // The "Name" property.
    QString GetName() const override;

    // The path of the object from its root; "/" for an object without parent.
    static QString BuildObjectPath(const CLinkageSystem* object);
    // The object that really holds the data: the end of a chain of links, the object itself when
    // it is no link.  Null when a link on the way lost its target or the chain runs in a circle.
    static CLinkageSystem* ResolveLinkTarget(CLinkageSystem* object);
    // The topmost ancestor (the object itself without parent).  A parent chain that runs in a
    // circle has no top: null.
    const CLinkageSystem* GetTopmostAncestor() const;
    // True when a search by this object's path from its root finds this object: the object has a
    // root and its topmost ancestor is that root.  Script text that names the object by its path
    // is only written for such objects.
    bool IsReachableByPath() const;

    // Links to the object's open editor windows (identifiers PROPERTY_EDITOR, ANIMATE_EDITOR).
    // False when this editor is linked under the identifier already.
    bool RegisterOpenEditor(CCommonInterface* editor, qint64 id);
    CCommonInterface* FindOpenEditor(qint64 id, int start, int* index = nullptr) const;
    // Unlinks every editor linked under the identifier, or only the given one; true when every
    // removal succeeded, also when there was none.
    bool UnregisterOpenEditor(qint64 id, CCommonInterface* editor = nullptr);

    // Fields set by the tree (root, command processor, parent) and by linking (link target).
    CLinkageSystem* GetRoot() const { return m_root; }
    void SetRoot(CLinkageSystem* root) { m_root = root; }
    CActionManager* GetCommandProcessor() const { return m_commandProcessor; }
    void SetCommandProcessor(CActionManager* processor) { m_commandProcessor = processor; }
    CLinkageSystem* GetLinkTarget() const { return m_linkTarget; }
    void SetLinkTarget(CLinkageSystem* target) { m_linkTarget = target; }
    CLinkageSystem* GetParent() const { return m_parent; }
    void SetParent(CLinkageSystem* parent) { m_parent = parent; }
    // Set when the link target was destroyed; the tree also marks children to be removed with it.
    bool IsObsolete() const { return m_obsolete; }
    void SetObsolete(bool obsolete)
    {
        if (obsolete && m_parent)
            m_parent->m_childMarked = true;
        m_obsolete = obsolete;
    }
    // Whether a child may hold the mark: set when one is marked, or comes marked (the tree's
    // AddChild calls NoteChildMarked), and cleared by the tree's clean-up when it looks at every
    // child.  While it is clear no child holds the mark.
    bool MayHoldMarkedChild() const { return m_childMarked; }
    void NoteChildMarked(bool marked) { m_childMarked = marked; }

protected:
    // Sends OBJECT_DESTROYED ("DumbObjectPtr" = this object) to the partners linked for it, once.
    // A class that must announce its destruction while its own part still exists calls it first
    // in its destructor; the destructor here calls it for every other object, so that links and
    // guarded pointers let go of any object that dies.
    void AnnounceDestruction();

private:
    CLinkageSystem* m_root = nullptr;
    CActionManager* m_commandProcessor = nullptr;
    CLinkageSystem* m_linkTarget = nullptr;
    CLinkageSystem* m_parent = nullptr;
    bool m_obsolete = false;
    bool m_destructionAnnounced = false;
    bool m_childMarked = false;
};
