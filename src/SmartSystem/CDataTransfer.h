#pragma once
// The argument packet: named values plus an error code and message.  Script commands read their
// arguments from "Arg1" ... and write "Return" (and optionally "Undo"); notifications, messages and
// requests carry their payload in it.  An object travels as its address in a qulonglong, 0 for
// none.

#include "SmartSystem/CIdentificationSystem.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

class CDataTransfer : public CIdentificationSystem
{
    ZV_CLASS(CDataTransfer)
public:
    // Error codes: success, a failure of lesser weight, a failure that stops the calling script.
    static constexpr qint32 kSuccess = 0;
    static constexpr qint32 kMinorError = 1;
    static constexpr qint32 kCriticalError = 2;

    CDataTransfer();
    CDataTransfer(const CDataTransfer& other);
    CDataTransfer& operator=(const CDataTransfer&) = delete;
    ~CDataTransfer() override;

    // Replaces this packet's entries, code and message by copies of the source's.
    void CopyArgs(const CDataTransfer& source);

    // The stored value, or null.  The pointer stays valid until that entry is removed or the
    // packet is cleared; replacing the value keeps it in the same place.
    QVariant* GetArg(const QString& name);
    const QVariant* GetArg(const QString& name) const;
    bool SetArg(const QString& name, const QVariant& value);
    bool RemoveArg(const QString& name);
    // Copies source's entry `name` into this packet as `newName` (as `name` when newName is
    // empty); nothing when the source has no such entry.
    void CopyArg(const QString& name, const CDataTransfer& source, const QString& newName = QString());
    // Deletes every entry; code and message stay.
    void ClearArgs();

    // Shared names of script-command entries: "Arg1" ... "Arg10", "Return", "Undo".  Argument
    // numbers beyond 10 are formed the same way.
    static QString ArgName(int number);
    static const QString& ReturnName();
    static const QString& UndoName();
    // The entry in which a command run without undo (as the commands of an undo text run) offers
    // the text that repeats its change: "Redo".
    static const QString& RedoName();

    // Set together by a handler that fails; read by the caller after the call.
    qint32 m_errorCode = kSuccess;
    QString m_errorMessage;

private:
    struct Entry
    {
        QString name;
        QVariant* value;
    };
    // The entry's place in the list, or -1.
    qsizetype IndexOf(const QString& name) const;

    // Values are held separately so that pointers handed out by GetArg survive later insertions.
    // Most packets carry a few entries and find them by a walk along the list; a long packet keeps
    // a hash of its names beside it.
    std::vector<Entry> m_entries;
    std::unique_ptr<QHash<QString, qsizetype>> m_index;
};
