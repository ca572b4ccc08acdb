// The command registry of the whole program: within one class every command has an identifier of
// its own, inside the class's own range, and a name of its own.  A look-up by identifier finds one
// command only when no two share it, and a compiled command registered under a name its class
// already holds is refused and never runs.  The registrations of every source file run before
// main, so the walk sees every class the program has.

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/ClassIdentity.h"
#include "SmartSystem/RefusedActions.h"

#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QMap>

#include <utility>

namespace {

// Identifiers of 0 and below mark the commands without one: those written in the script language
// and the stand-ins for commands a build lacks.
bool HasIdentifier(const CRegisterAction& record)
{
    return record.identifier > 0;
}

// Each class's command identifiers lie in the hundred that begins at its command base.
constexpr qint64 kClassCommandRange = zv::CommandBaseOf(1) - zv::CommandBaseOf(0);

TEST(CommandRegistry, NoTwoCommandsOfOneClassShareAnIdentifier)
{
    // Class -> identifier -> the first command that holds it.
    QHash<QString, QMap<qint64, QString>> held;
    qint32 withIdentifier = 0;
    for (const CRegisterAction* record : CActionManager::GetActionRegistry()) {
        ASSERT_NE(record, nullptr);
        if (!HasIdentifier(*record))
            continue;
        ++withIdentifier;
        const std::string where = (record->className + QLatin1Char(':') + record->commandName).toStdString();
        const qint64 base = zv::CommandBaseOf(CIdentificationSystem::NameToId(record->className));
        EXPECT_GE(record->identifier, base) << where << " lies below its class's range";
        EXPECT_LT(record->identifier, base + kClassCommandRange) << where << " lies above its class's range";
        QMap<qint64, QString>& ids = held[record->className];
        const auto it = ids.constFind(record->identifier);
        if (it != ids.constEnd()) {
            ADD_FAILURE() << where << " has the identifier of " << it.value().toStdString() << " (position "
                          << record->identifier - base << ")";
            continue;
        }
        ids.insert(record->identifier, record->commandName);
    }
    EXPECT_GT(withIdentifier, 0) << "the walk saw no compiled command";
}

// Refusals of the program's own classes; a test's stand-in class may provoke one on purpose.
TEST(CommandRegistry, NoCompiledCommandWasRefusedForATakenName)
{
    for (const zv::RefusedAction& refused : zv::RefusedCompiledActions()) {
        if (!CIdentificationSystem::FindClassEntry(CIdentificationSystem::NameToId(refused.className)))
            continue;
        ADD_FAILURE() << refused.className.toStdString() << " registers a second command named "
                      << refused.commandName.toStdString();
    }
}

// The registry keeps the first of two compiled commands under one name and lists the second as
// refused; a command without a handler asks before it registers and is not listed.
TEST(CommandRegistry, ASecondCompiledCommandUnderOneNameIsListedAsRefused)
{
    const QString owner = QStringLiteral("CommandRegistryTestClass");
    const ActionHandler first = [](CActionManager*, CDataTransfer*) {};
    const ActionHandler second = [](CActionManager*, CDataTransfer*) {};
    const qsizetype before = zv::RefusedCompiledActions().size();
    const qint64 base = zv::CommandBaseOf(zv::ClassIdOf("CommandRegistryTestClass"));
    ASSERT_EQ(CActionManager::RegisterAction(owner, QStringLiteral("Twice"), CRegisterAction::USER, base, QString(),
                                             first, QString()),
              base);
    EXPECT_EQ(CActionManager::RegisterAction(owner, QStringLiteral("Twice"), CRegisterAction::USER, base + 1, QString(),
                                             nullptr, QStringLiteral("x();")),
              -1);
    EXPECT_EQ(zv::RefusedCompiledActions().size(), before);
    EXPECT_EQ(CActionManager::RegisterAction(owner, QStringLiteral("Twice"), CRegisterAction::USER, base + 2, QString(),
                                             second, QString()),
              -1);
    ASSERT_EQ(zv::RefusedCompiledActions().size(), before + 1);
    EXPECT_EQ(zv::RefusedCompiledActions().back().className, owner);
    EXPECT_EQ(zv::RefusedCompiledActions().back().commandName, QStringLiteral("Twice"));
    EXPECT_EQ(CActionManager::FindAction(owner, QStringLiteral("Twice"))->handler, first);
    CActionManager::RemoveAction(owner, QStringLiteral("Twice"));
}

}  // namespace
