#pragma once
// Marks an object as running code of its own that the objects it runs can reach, for as long as the
// scope lives (scopes of one object nest): a command processor in the middle of a script.  Deleting
// such an object, or an object that holds it, from inside that code would free what is running, so
// a deletion asks first whether the object holds a running one.  Main thread only, as the tree is.

class CDumbObject;

class CRunningScope
{
public:
    explicit CRunningScope(const CDumbObject* object);
    ~CRunningScope();
    CRunningScope(const CRunningScope&) = delete;
    CRunningScope& operator=(const CRunningScope&) = delete;

    // Whether the object, or an object below it in the tree, is running.
    static bool HoldsRunning(const CDumbObject* object);

private:
    const CDumbObject* m_object;
};
