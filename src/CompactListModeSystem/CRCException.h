#pragma once
// The error object of the compact row/column store: one integer code, 0 on creation, and the
// fixed table of the store's error texts.
//
// The store reports failures by return codes; the text of a code is written into the "Error"
// property of the table or group that failed, where it stays until the next failure (the store
// never resets it).  Codes are single bits (1 .. 256) so that callers may collect several.

#include "SmartSystem/CDumbObject.h"

class CRCException : public CDumbObject
{
    ZV_CLASS(CRCException)
    Q_DECLARE_TR_FUNCTIONS(CRCException)

public:
    enum Code : qint32 {
        kNoError = 0,
        kMemoryAllocation = 1,
        kRowExceeded = 2,
        kGroupExceeded = 4,
        kColumnExceeded = 8,
        kDataInUse = 16,
        kNoData = 32,
        kTypeMismatch = 64,
        kCannotRename = 256,
        kNotFound = -1,
    };

    CRCException();
    CRCException(const QString& name, const QString& description);

    qint32 GetErrorCode() const { return m_code; }
    void SetErrorCode(qint32 code) { m_code = code; }

    // "No Error", "Memory Allocation Error", ... "Not Found"; "Unknown Error" for any other code.
    static QString GetErrorText(qint32 code);

    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    qint32 m_code = 0;
};
