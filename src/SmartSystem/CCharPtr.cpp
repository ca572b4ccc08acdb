#include "SmartSystem/CCharPtr.h"

CCharPtr::CCharPtr(const QString& text) : m_bytes(text.toLatin1())
{
}

char* CCharPtr::Data()
{
    // The non-const data() detaches, so the bytes handed out belong to this holder alone.
    return m_bytes.data();
}
