#pragma once
// The number of worker threads that classification uses for the parallel-processing choice
// ("MultipleProcessorsOption" of the application object).
//
// The choice is an index into six options: one thread, as many as the machine has logical
// processors ("Auto Determine Threads", asked afresh every time), two, four, eight or sixteen.
// Any other stored value gives one thread.  The model document reads the count at the start of
// every classification pass, before its workers start.
//
// The choice lives on the application object, which enters where it is read when it is made
// (SetApplicationOptionSource); without a source the choice is "Auto".

#include <QtCore/QtGlobal>

namespace zv {

enum ParallelProcessingOption : qint32 {
    kSingleThread = 0,
    kAutoDetermineThreads = 1,
    kTwoThreads = 2,
    kFourThreads = 3,
    kEightThreads = 4,
    kSixteenThreads = 5,
};

// The thread count of a stored choice; logicalProcessors is what the machine reports (a value
// below 1 gives one thread under "Auto").
int ThreadCountForOption(qint32 option, int logicalProcessors);
// The same with the machine's own processor count.
int ThreadCountForOption(qint32 option);
// Where the running application's choice is read; null for none.  Answers the previous source.
using ParallelOptionSource = qint32 (*)();
ParallelOptionSource SetApplicationOptionSource(ParallelOptionSource source);
// The count for the running application's choice; "Auto" when no source is entered.
int ApplicationThreadCount();

}  // namespace zv
