#pragma once
// The worker that makes the printer object's two print devices once per process.
//
// Its run makes the PDF printer (high resolution, PDF format, Letter) and the paper printer (high
// resolution, native format: the system's default printer) and stores them in the printer object,
// then emits the object's PrintersCreated.  A process-wide flag lets only the first run do this;
// later runs return at once.  The printer object waits for the thread before it reads the devices.

#include <QtCore/QThread>

#include <atomic>

class CSmartPrinter;

class CPrinterCreationThread : public QThread
{
public:
    explicit CPrinterCreationThread(CSmartPrinter* printer);

    // Set by the first run in the process.
    static std::atomic<bool>& PrintersCreatedFlag();

protected:
    void run() override;

private:
    CSmartPrinter* m_printer;  // not owned
};
