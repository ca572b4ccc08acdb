#pragma once
// A target object for tests that records every message it is sent and answers it as handled.

#include "SmartSystem/CCommonInterface.h"

#include <QtCore/QList>

struct RecordedMessage
{
    CCommonInterface* sender = nullptr;
    qint64 id = 0;
    qint32 parameter = 0;
    CDataTransfer* packet = nullptr;
};

class CMessageRecorder : public CCommonInterface
{
public:
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        messages.append({sender, id, parameter, packet});
        return true;
    }
    QList<RecordedMessage> messages;
};
