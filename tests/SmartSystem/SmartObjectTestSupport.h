#pragma once
// A small object tree for the tests of the scriptable objects: a root that answers the
// application's requests for well-known objects from a table, and a command processor that keeps
// the script lines handed to it instead of running them.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <ostream>
#include "support/QStringPrinter.h"


namespace treetest {

// Records what objects submit for later.
class CTreeTestProcessor : public CActionManager
{
public:
    void DelayedSubmit(const QString& text) override { delayed.append(text); }

    QStringList delayed;
};

// The root of a test tree.  It answers requests from `answers` (request id -> address put into
// "Return"; an id missing from the table is refused) and counts every request it receives.
class CTestRoot : public CSmartObject
{
public:
    CTestRoot() : CSmartObject(QStringLiteral("AppRoot"), QStringLiteral("Test root"))
    {
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, &processor);
        CDumbObject::ResetWellKnownObjects();
    }
    ~CTestRoot() override
    {
        // Children unregister from the root while it is taken down; they must not find it.
        AttachToTree(nullptr, nullptr);
        CDumbObject::ResetWellKnownObjects();
    }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        ++requests[id];
        const auto it = answers.constFind(id);
        if (it == answers.constEnd())
            return CSmartObject::ProcessRequest(sender, id, packet);
        packet->SetArg(CDataTransfer::ReturnName(), it.value());
        return true;
    }

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == OBJECT_ADDED || id == OBJECT_REMOVED) {
            const QVariant* object = packet ? packet->GetArg(QStringLiteral("FindObjectPtr")) : nullptr;
            const QVariant* classId = packet ? packet->GetArg(QStringLiteral("ID")) : nullptr;
            registrations.append(QStringLiteral("%1 %2").arg(id == OBJECT_ADDED ? "added" : "removed")
                                     .arg(object ? object->toULongLong() : 0));
            registrationIds.append(classId ? classId->toInt() : 0);
            return true;
        }
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }

    CTreeTestProcessor processor;
    QHash<qint64, QVariant> answers;
    QHash<qint64, int> requests;
    QStringList registrations;
    // The "ID" of each registration, in the same order.
    QList<qint32> registrationIds;
};

// Request identifiers of the application's well-known objects.
inline constexpr qint64 kApplicationRequestBase = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));

// A plain object with a name, for building trees quickly.
inline CDumbObject* NewLeaf(const QString& name)
{
    return new CDumbObject(name, QString());
}

inline CSmartObject* NewNode(const QString& name)
{
    return new CSmartObject(name, QString());
}

// The names of an object's children in list order.
inline QStringList ChildNames(const CSmartObject* object)
{
    QStringList names;
    for (const CDumbObject* child : object->GetChildren())
        names.append(child->GetName());
    return names;
}

}  // namespace treetest
