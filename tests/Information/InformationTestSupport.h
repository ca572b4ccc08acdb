#pragma once
// A small information system for the tests: a test root holding "All Information", and an
// observer that records what it is told.

#include "Information/CAllInformation.h"
#include "SmartSystem/SmartObjectTestSupport.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

#include <algorithm>

namespace infotest {

// One notification as an observer received it.
struct Received
{
    qint64 id;
    qint32 code;
    QVariant value;  // the packet's "Value" or "PropValue", when it has one
    qulonglong unit;  // the packet's "Info Unit", 0 without
};

class CRecorder : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* /*sender*/, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        Received entry{id, code, QVariant(), 0};
        if (packet) {
            if (const QVariant* value = packet->GetArg(QStringLiteral("Value")))
                entry.value = *value;
            else if (const QVariant* changed = packet->GetArg(QStringLiteral("PropValue")))
                entry.value = *changed;
            if (const QVariant* unit = packet->GetArg(QStringLiteral("Info Unit")))
                entry.unit = unit->toULongLong();
        }
        received.append(entry);
        return true;
    }

    qsizetype Count(qint64 id) const
    {
        return std::count_if(received.cbegin(), received.cend(), [id](const Received& r) { return r.id == id; });
    }

    QList<Received> received;
};

// A root with the information collection as its child.
class CInfoFixture
{
public:
    CInfoFixture() : info(new CAllInformation(QStringLiteral("All Information"), QStringLiteral("All information")))
    {
        root.AddChild(info);
    }

    treetest::CTestRoot root;
    CAllInformation* info;
};

}  // namespace infotest
