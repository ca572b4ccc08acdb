// Entry point of the Zorvane application: builds the state-model application object, runs the
// event loop (the start-up sequence runs when the loop delivers the start event) and returns the
// loop's exit code.
#include "App/ZorvaneApp.h"

#include <memory>

int main(int argc, char** argv)
{
    auto application = std::make_unique<CZorvaneApp>(argc, argv, QStringList());
    application->SetIntProperty(CSmartObject::kExpandTreeItemsDepthKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    const int exitCode = CZorvaneApp::exec();
    application.reset();
    return exitCode;
}
