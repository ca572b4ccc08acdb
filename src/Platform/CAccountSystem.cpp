#include "Platform/CAccountSystem.h"

#include "Platform/CLinuxAccountSystem.h"

namespace {

std::unique_ptr<CAccountSystem>& installedProvider()
{
    static std::unique_ptr<CAccountSystem> provider;
    return provider;
}

}  // namespace

CAccountSystem& CAccountSystem::Instance()
{
    if (CAccountSystem* installed = installedProvider().get())
        return *installed;
    static CLinuxAccountSystem platform;
    return platform;
}

std::unique_ptr<CAccountSystem> CAccountSystem::Install(std::unique_ptr<CAccountSystem> provider)
{
    std::unique_ptr<CAccountSystem> previous = std::move(installedProvider());
    installedProvider() = std::move(provider);
    return previous;
}
