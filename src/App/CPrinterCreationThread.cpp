#include "App/CPrinterCreationThread.h"

#include "App/CSmartPrinter.h"

#include <QtPrintSupport/QPrinter>

namespace {
std::function<void()>& CreationHook()
{
    static std::function<void()> hook;
    return hook;
}
}  // namespace

CPrinterCreationThread::CPrinterCreationThread(CSmartPrinter* printer) : m_printer(printer) {}

std::atomic<bool>& CPrinterCreationThread::PrintersCreatedFlag()
{
    static std::atomic<bool> created{false};
    return created;
}

void CPrinterCreationThread::run()
{
    if (PrintersCreatedFlag().exchange(true))
        return;
    if (const std::function<void()>& hook = CreationHook())
        hook();
    if (!m_printer->m_pdfPrinter) {
        auto* pdf = new QPrinter(QPrinter::HighResolution);
        pdf->setOutputFormat(QPrinter::PdfFormat);
        pdf->setPageSize(QPageSize(QPageSize::Letter));
        m_printer->m_pdfPrinter = pdf;
    }
    if (!m_printer->m_paperPrinter)
        m_printer->m_paperPrinter = new QPrinter(QPrinter::HighResolution);
    emit m_printer->PrintersCreated();
}

void CSmartPrinter::SetCreationHookForTesting(std::function<void()> hook) { CreationHook() = std::move(hook); }

void CSmartPrinter::ForgetPrintersCreatedForTesting() { CPrinterCreationThread::PrintersCreatedFlag() = false; }
