#include "Utilities/ParallelProcessing.h"

#include <QtCore/QThread>

#include <utility>

namespace zv {

namespace {

ParallelOptionSource& optionSource()
{
    static ParallelOptionSource source = nullptr;
    return source;
}

}  // namespace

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

ParallelOptionSource SetApplicationOptionSource(ParallelOptionSource source)
{
    return std::exchange(optionSource(), source);
}

int ApplicationThreadCount()
{
    const ParallelOptionSource source = optionSource();
    return ThreadCountForOption(source ? source() : qint32(kAutoDetermineThreads));
}

}  // namespace zv
