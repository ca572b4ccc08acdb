#include "Utilities/CArchiveProgress.h"

#include <atomic>

namespace {

std::atomic<CArchiveProgress::Maker>& MakerSlot()
{
    static std::atomic<CArchiveProgress::Maker> slot{nullptr};
    return slot;
}

}  // namespace

std::unique_ptr<CArchiveProgress> CArchiveProgress::Create()
{
    const Maker maker = MakerSlot().load();
    return maker ? maker() : nullptr;
}

void CArchiveProgress::SetMaker(Maker maker) { MakerSlot().store(maker); }
