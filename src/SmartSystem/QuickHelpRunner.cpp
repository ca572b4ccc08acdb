#include "SmartSystem/QuickHelpRunner.h"

namespace zv::help {

namespace {

// A function-local slot, so that entering a runner from a static initialiser of another source
// file does not depend on the order in which the files are initialised.
QuickHelpRunner& Slot()
{
    static QuickHelpRunner runner = nullptr;
    return runner;
}

}  // namespace

QuickHelpRunner SetQuickHelpRunner(QuickHelpRunner runner)
{
    const QuickHelpRunner previous = Slot();
    Slot() = runner;
    return previous;
}

bool RunQuickHelp(CDumbObject* object, QWidget* parent)
{
    const QuickHelpRunner runner = Slot();
    if (!runner)
        return false;
    runner(object, parent);
    return true;
}

}  // namespace zv::help
