#pragma once
// Root of the object chain: owners, messages, requests and notifications between objects.

#include "SmartSystem/CValidation.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class CDataTransfer;

class CCommonInterface : public CValidation
{
public:
    CCommonInterface() = default;
    virtual ~CCommonInterface();

    CCommonInterface(const CCommonInterface&) = delete;
    CCommonInterface& operator=(const CCommonInterface&) = delete;

    virtual QString GetName() const { return QStringLiteral("Unknown"); }
    virtual QString GetObjectPath() const { return QStringLiteral("Unknown"); }
};
