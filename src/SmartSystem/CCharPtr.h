#pragma once
// An 8-bit, zero-terminated copy of a text for routines that take a C string (printf-style
// formats).  Characters above U+00FF become "?".

#include <QtCore/QByteArray>
#include <QtCore/QString>

class CCharPtr
{
public:
    explicit CCharPtr(const QString& text);
    virtual ~CCharPtr() = default;

    CCharPtr(const CCharPtr&) = delete;
    CCharPtr& operator=(const CCharPtr&) = delete;

    // The first byte: writable, zero-terminated, valid while the holder lives.
    char* Data();

private:
    QByteArray m_bytes;
};
