#include "Utilities/StandardFileImages.h"

#include <atomic>

namespace zv {

namespace {

std::atomic<StandardFileImagesMaker>& MakerSlot()
{
    static std::atomic<StandardFileImagesMaker> slot{nullptr};
    return slot;
}

}  // namespace

void SetStandardFileImagesMaker(StandardFileImagesMaker maker) { MakerSlot().store(maker); }

StandardFileImages MakeStandardFileImages(int size)
{
    const StandardFileImagesMaker maker = MakerSlot().load();
    return maker ? maker(size) : StandardFileImages();
}

}  // namespace zv
