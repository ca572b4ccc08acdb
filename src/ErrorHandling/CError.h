#pragma once
// One entry of an error table: a numbered file or data failure with its name, its message and
// what the user can do about it.
//
// The entry's Name (and UserName) is the code's name ("FileNotFCS"), its Description the message
// shown to the user, CorrectiveAction the advice shown under it and ErrorCode the number.  The
// numbers are the values of CError::ERROR_CODE, which come from CErrorCodes so that readers and
// writers can throw them without the object tree.

#include "ErrorHandling/CErrorCodes.h"
#include "SmartSystem/CDumbObject.h"

#include <QtGui/QPixmap>

class CError : public CDumbObject, public CErrorCodes
{
    ZV_CLASS(CError)
    Q_DECLARE_TR_FUNCTIONS(CError)

public:
    static constexpr qint32 kCorrectiveActionKey = zv::KeyIdOf("CorrectiveAction");
    static constexpr qint32 kErrorCodeKey = zv::KeyIdOf("ErrorCode");

    CError() = default;
    CError(const QString& name, qint32 code, const QString& message, const QString& correctiveAction);
    ~CError() override;

    qint32 GetErrorCode() const { return GetIntProperty(kErrorCodeKey); }
    QString GetCorrectiveAction() const { return GetStringProperty(kCorrectiveActionKey); }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // The icon of the error entries and of their tables, drawn once.
    static QPixmap ErrorIcon();
};
