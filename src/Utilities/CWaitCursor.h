#pragma once
// The wait cursor for the life of the object: set when it is made, restored on every way out of
// the scope.  Scopes nest; each restores what it set.  A program without a GUI application (a
// test, a command-line run) shows no cursor and restores nothing.  GUI thread only.

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_set = false;
};
