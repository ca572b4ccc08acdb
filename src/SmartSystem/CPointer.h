#pragma once
// A pointer to an object that sets itself to null when the object is destroyed.
//
// The pointer links itself to its target for OBJECT_DESTROYED; the target's destruction notice
// clears it, whoever deletes the target.  Destroying the pointer first removes both halves of the
// link, so the target never notifies a pointer that no longer exists.

#include "SmartSystem/CCommonInterface.h"

class CLinkageSystem;

class CPointer : public CCommonInterface
{
public:
    CPointer() = default;
    ~CPointer() override = default;

    // Guards another object (or nothing); the link with the previous target is removed first.
    void Set(CLinkageSystem* object);
    CLinkageSystem* Get() const { return m_target; }
    CLinkageSystem* operator->() const { return m_target; }
    explicit operator bool() const { return m_target != nullptr; }

    // OBJECT_DESTROYED clears the target.
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    // "CPointer for " and the target's name, or "Null?" without target.
    QString GetName() const override;

private:
    CLinkageSystem* m_target = nullptr;
};
