// The application object is where the parallel-processing choice lives: it enters itself as the
// source of the choice that the classification and the t-SNE engine read (Platform/
// ParallelProcessing.h), so that they need not know the application.
#include "App/CSmartApplication.h"
#include "Platform/ParallelProcessing.h"
#include "SmartSystem/ClassIdentity.h"

namespace {

qint32 ApplicationThreadOption()
{
    constexpr qint32 key = zv::KeyIdOf("MultipleProcessorsOption");
    const CSmartApplication* application = CSmartApplication::Instance();
    return application ? application->GetIntProperty(key) : zv::kAutoDetermineThreads;
}

const bool s_entered = (zv::SetThreadOptionSource(&ApplicationThreadOption), true);

}  // namespace
