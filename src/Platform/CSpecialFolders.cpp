#include "Platform/CSpecialFolders.h"

#include "Platform/CLinuxSpecialFolders.h"

namespace {

struct ProviderState
{
    std::unique_ptr<CSpecialFolders> installed;
    quint64 generation = 0;
};

ProviderState& state()
{
    static ProviderState s;
    return s;
}

}  // namespace

CSpecialFolders& CSpecialFolders::Instance()
{
    if (state().installed)
        return *state().installed;
    static CLinuxSpecialFolders platformFolders;
    return platformFolders;
}

std::unique_ptr<CSpecialFolders> CSpecialFolders::Install(std::unique_ptr<CSpecialFolders> provider)
{
    ++state().generation;
    std::swap(state().installed, provider);
    return provider;
}

quint64 CSpecialFolders::Generation()
{
    return state().generation;
}
