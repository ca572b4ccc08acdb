#include "ActionSystem/UnbuiltCommands.h"

#include "SmartSystem/CActionManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

#include <array>
#include <iterator>
#include <utility>

namespace {

struct UnbuiltCommand
{
    const char* className;
    const char* command;
    const char* subsystem;  // translated in the context "UnbuiltCommands"
};

// Every subsystem of the program is built: no command is refused this way.  A command whose
// subsystem is still to come gets a row {"Class", "Command", QT_TRANSLATE_NOOP("UnbuiltCommands",
// "the subsystem")} here.
constexpr std::array<UnbuiltCommand, 0> kUnbuilt{};

// Commands that the program's own texts name but that no part of the program offers: they fail
// saying so, instead of "No such action".
struct NotProvidedCommand
{
    const char* className;
    const char* command;
};
const NotProvidedCommand kNotProvided[] = {
    {"CZV_CellTypeMap", "RandomizeData"},
    {"CZV_CellTypeMap", "AccuracyTests"},
};

// The commands this table registered, by registry key, with their row of the table.
QHash<QString, qint32>& Refused()
{
    static QHash<QString, qint32> refused;
    return refused;
}

QString Translated(const char* subsystem)
{
    return QCoreApplication::translate("UnbuiltCommands", subsystem);
}

// A handler is not told which command it runs, so each row of the table has its own handler that
// knows its row.
void Refuse(CActionManager* /*object*/, CDataTransfer* packet, qint32 row)
{
    const UnbuiltCommand& entry = kUnbuilt[row];
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = zv::UnbuiltCommandMessage(QString::fromLatin1(entry.command), Translated(entry.subsystem));
}

template <qint32 Row>
void RefuseRow(CActionManager* object, CDataTransfer* packet)
{
    Refuse(object, packet, Row);
}

template <qint32... Rows>
constexpr auto MakeHandlers(std::integer_sequence<qint32, Rows...>)
{
    return std::array<ActionHandler, sizeof...(Rows)>{&RefuseRow<Rows>...};
}

template <qint32 Row>
void RefuseNotProvidedRow(CActionManager* /*object*/, CDataTransfer* packet)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = zv::NotProvidedCommandMessage(QString::fromLatin1(kNotProvided[Row].command));
}

constexpr qint32 kRows = qint32(std::size(kUnbuilt));
const auto kHandlers = MakeHandlers(std::make_integer_sequence<qint32, kRows>());

}  // namespace

namespace zv {

QString UnbuiltCommandMessage(const QString& command, const QString& subsystem)
{
    return QCoreApplication::translate("UnbuiltCommands", "%1 is not available in this build: %2 are not part of it yet.")
        .arg(command, subsystem);
}

QList<QPair<QString, QString>> UnbuiltCommands()
{
    QList<QPair<QString, QString>> commands;
    for (const UnbuiltCommand& entry : kUnbuilt)
        commands.append({QString::fromLatin1(entry.className), QString::fromLatin1(entry.command)});
    return commands;
}

QString NotProvidedCommandMessage(const QString& command)
{
    return QCoreApplication::translate("UnbuiltCommands", "%1 is not provided by this program.").arg(command);
}

void RegisterUnbuiltCommands()
{
    static const ActionHandler kNotProvidedHandlers[] = {&RefuseNotProvidedRow<0>, &RefuseNotProvidedRow<1>};
    static_assert(std::size(kNotProvidedHandlers) == std::size(kNotProvided));
    for (size_t row = 0; row < std::size(kNotProvided); ++row) {
        const QString className = QString::fromLatin1(kNotProvided[row].className);
        const QString command = QString::fromLatin1(kNotProvided[row].command);
        if (!CActionManager::IsGlobalActionName(command))
            CActionManager::AddActionName(command, className);
        if (!CActionManager::FindAction(className, command))
            CActionManager::RegisterAction(className, command, CRegisterAction::INTERNAL, -1,
                                           NotProvidedCommandMessage(command), kNotProvidedHandlers[row], QString());
    }
    for (qint32 row = 0; row < kRows; ++row) {
        const UnbuiltCommand& entry = kUnbuilt[row];
        const QString className = QString::fromLatin1(entry.className);
        const QString command = QString::fromLatin1(entry.command);
        if (!CActionManager::IsGlobalActionName(command))
            CActionManager::AddActionName(command, className);
        if (CActionManager::FindAction(className, command))
            continue;  // its own subsystem answers it, or it was registered here before
        CActionManager::RegisterAction(className, command, CRegisterAction::INTERNAL, -1,
                                       UnbuiltCommandMessage(command, Translated(entry.subsystem)), kHandlers[size_t(row)],
                                       QString());
        Refused().insert(CActionManager::ActionKey(className, command), row);
    }
}

QString UnbuiltCommandSubsystem(const QString& className, const QString& command)
{
    const auto it = Refused().constFind(CActionManager::ActionKey(className, command));
    if (it == Refused().constEnd())
        return QString();
    // A subsystem that has landed since replaced the record with its own handler.
    const CRegisterAction* record = CActionManager::FindAction(className, command);
    return record && record->handler == kHandlers[size_t(it.value())] ? Translated(kUnbuilt[it.value()].subsystem)
                                                                        : QString();
}

}  // namespace zv
