#include "Utilities/UserAbort.h"

#include "Platform/LogCalls.h"

#include <atomic>

namespace {
std::atomic<bool> g_userAbort{false};
}

void SetUserAbort()
{
    LogMessage(QStringLiteral("User aborted processing"), kLogComprehensive);
    g_userAbort.store(true);
}

void ResetUserAbort()
{
    LogMessage(QStringLiteral("Resetting user abort flags"), kLogComprehensive);
    g_userAbort.store(false);
}

bool IsUserAbortSet() { return g_userAbort.load(); }
