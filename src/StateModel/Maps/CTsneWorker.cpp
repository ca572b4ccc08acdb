#include "StateModel/Maps/CTsneWorker.h"

#include "Platform/CrashReporting.h"

CTsneWorker::CTsneWorker(CSmartTSNE* engine, qint32 firstRow, qint32 lastRow)
    : m_engine(engine), m_firstRow(firstRow), m_lastRow(lastRow)
{
}

CTsneWorker::~CTsneWorker()
{
    // Joined, never terminated: a worker always finishes its range.
    wait();
}

void CTsneWorker::run()
{
    const bool installed = CCrashReporting::InstallCrashHandlerInThread();
    try {
        Work();
    } catch (...) {
        m_failed = true;
    }
    if (installed)
        CCrashReporting::UninstallCrashHandlerFromThread();
}
