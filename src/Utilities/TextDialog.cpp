#include "Utilities/TextDialog.h"

#include <atomic>

namespace zv {

namespace {

std::atomic<TextDialogShower>& ShowerSlot()
{
    static std::atomic<TextDialogShower> slot{nullptr};
    return slot;
}

}  // namespace

void ShowTextDialog(const QString& title, const QString& text)
{
    if (const TextDialogShower shower = ShowerSlot().load())
        shower(title, text);
}

void SetTextDialogShower(TextDialogShower shower) { ShowerSlot().store(shower); }

}  // namespace zv
