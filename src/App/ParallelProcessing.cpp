#include "App/ParallelProcessing.h"

#include "App/CSmartApplication.h"
#include "SmartSystem/ClassIdentity.h"

#include <QtCore/QThread>

namespace zv {

int ThreadCountForOption(qint32 option, int logicalProcessors)
{
    switch (option) {
    case kSingleThread:
        return 1;
    case kAutoDetermineThreads:
        return logicalProcessors > 0 ? logicalProcessors : 1;
    case kTwoThreads:
        return 2;
    case kFourThreads:
        return 4;
    case kEightThreads:
        return 8;
    case kSixteenThreads:
        return 16;
    default:
        return 1;
    }
}

int ThreadCountForOption(qint32 option) { return ThreadCountForOption(option, QThread::idealThreadCount()); }

int ApplicationThreadCount()
{
    constexpr qint32 key = KeyIdOf("MultipleProcessorsOption");
    const CSmartApplication* application = CSmartApplication::Instance();
    if (!application)
        return ThreadCountForOption(kAutoDetermineThreads);
    return ThreadCountForOption(application->GetIntProperty(key));
}

}  // namespace zv
