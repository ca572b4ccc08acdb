#include "Platform/ParallelProcessing.h"

#include <QtCore/QThread>

namespace zv {

namespace {

ThreadOptionSource s_source = nullptr;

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

ThreadOptionSource SetThreadOptionSource(ThreadOptionSource source)
{
    const ThreadOptionSource before = s_source;
    s_source = source;
    return before;
}

int ApplicationThreadCount() { return ThreadCountForOption(s_source ? s_source() : kAutoDetermineThreads); }

}  // namespace zv
