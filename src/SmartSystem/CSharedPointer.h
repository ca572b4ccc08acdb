#pragma once
// A pointer to an object that reads null once the object is destroyed, shared by all holders that
// point at the same object.
//
// A CPointer links itself to its target, which costs both objects a link item each; when thousands
// of holders point at one object (the statistics of a tracked model all naming a few values) the
// links cost more than the holders.  Holders of a CSharedPointer to the same target share one
// guard, made by the first and deleted with the last; each holder pays one pointer.  The guards
// are found by target; they are used from the thread that owns the object tree.

class CLinkageSystem;

class CSharedPointer
{
public:
    CSharedPointer() = default;
    explicit CSharedPointer(CLinkageSystem* target) { Set(target); }
    CSharedPointer(const CSharedPointer& other);
    CSharedPointer& operator=(const CSharedPointer& other);
    ~CSharedPointer() { Release(); }

    // Points at another object (or at nothing): the guard of that object, made when no holder has
    // one yet.
    void Set(CLinkageSystem* target);
    CLinkageSystem* Get() const;
    explicit operator bool() const { return Get() != nullptr; }

    // How many holders share this holder's guard (0 without one).
    long ShareCount() const;

    // The shared part: the one CPointer of a target and its count of holders.
    struct Guard;

private:
    // Lets go of the guard; the last holder deletes it.
    void Release();

    Guard* m_guard = nullptr;
};
