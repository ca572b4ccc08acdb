#include "StateModel/Export/ModelDocumentAccess.h"

namespace {

CModelDocumentAccess::Provider& Entered()
{
    static CModelDocumentAccess::Provider provider = nullptr;
    return provider;
}

}  // namespace

std::unique_ptr<CModelDocumentAccess> CModelDocumentAccess::For(CSmartObject* object)
{
    const Provider provider = Entered();
    return provider && object ? provider(object) : nullptr;
}

CModelDocumentAccess::Provider CModelDocumentAccess::SetProvider(Provider provider)
{
    const Provider previous = Entered();
    Entered() = provider;
    return previous;
}
