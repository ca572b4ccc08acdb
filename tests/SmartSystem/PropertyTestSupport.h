#pragma once
// Property stores that record what they were told, for the property tests.

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyManager.h"
#include "WidgetComponents/CScriptedPromptService.h"
#include "WidgetComponents/CTimedMessage.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

struct RecordedChange
{
    qint32 propId = 0;
    bool changed = false;
    qint32 notifyControl = -1;
    QVariant value;
    QString objectName;
};

inline RecordedChange RecordChange(const CDataTransfer* packet)
{
    RecordedChange change;
    if (!packet)
        return change;
    if (const QVariant* v = packet->GetArg(QStringLiteral("PropID")))
        change.propId = v->toInt();
    if (const QVariant* v = packet->GetArg(QStringLiteral("PropChanged")))
        change.changed = v->toBool();
    if (const QVariant* v = packet->GetArg(QStringLiteral("NotifyControl")))
        change.notifyControl = v->toInt();
    if (const QVariant* v = packet->GetArg(QStringLiteral("PropValue")))
        change.value = *v;
    if (const QVariant* v = packet->GetArg(QStringLiteral("PropObjectName")))
        change.objectName = v->toString();
    return change;
}

// A property store with a name that records its own OnPropertyChanged calls and the state and
// visibility notifications of the stores it is linked to.
class RecordingStore : public CPropertyManager
{
public:
    explicit RecordingStore(const QString& name = QStringLiteral("Store")) : m_name(name) {}

    QString GetName() const override { return m_name; }

    void OnPropertyChanged(CDataTransfer* packet) override { changes.append(RecordChange(packet)); }

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == PROPERTY_STATE_CHANGED || id == PROPERTY_VISIBILITY_CHANGED) {
            const QString entry = id == PROPERTY_STATE_CHANGED ? QStringLiteral("PropState") : QStringLiteral("PropVisible");
            states.append({packet->GetArg(QStringLiteral("PropID"))->toInt(), packet->GetArg(entry)->toBool()});
            return true;
        }
        return CPropertyManager::OnNotify(sender, id, code, packet);
    }

    QList<RecordedChange> changes;
    QList<QPair<qint32, bool>> states;

private:
    QString m_name;
};

// The texts of the self-closing messages shown through the scripted prompt service since the last
// call; the messages are closed and the record cleared.
inline QStringList TakeTimedMessages(CScriptedPromptService& prompts)
{
    QStringList texts;
    for (QWidget* window : prompts.Windows()) {
        if (auto* message = qobject_cast<CTimedMessage*>(window)) {
            texts.append(message->Text());
            delete message;
        }
    }
    prompts.ClearPrompts();
    return texts;
}
