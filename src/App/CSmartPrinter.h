#pragma once
// The application's one printer object: owner of the paper printer and the PDF printer through
// which everything that prints or writes a PDF draws.
//
// A worker thread (CPrinterCreationThread) makes the two QPrinter devices right after the object
// is constructed, because asking the print system for its default printer can take a while.  Only
// the first printer object of a process gets devices; a later one has none, and its operations
// answer null or false.  Every operation that touches a device first waits for the worker, without
// a time limit; that wait is also what orders the worker's writes of the two pointers before the
// GUI thread's reads, so no lock is needed.  After the wait both devices are used on the GUI
// thread only.
//
// The PDF options (CPDFOptions) are the child "PDF Output Options"; their property dialog is the
// PDF dialog and their accepted values configure the PDF printer.  The print and page set-up
// dialogs are offered as the script commands SetupPrinter and PageSetup.  Every dialog and warning
// goes through the prompt service.

#include "SmartSystem/CPrinterAccess.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

#include <functional>

class CPDFOptions;
class CPrinterCreationThread;
class QPainter;
class QPrinter;

class CSmartPrinter : public QObject, public CSmartObject, public CPrinterAccess
{
    Q_OBJECT
    ZV_CLASS(CSmartPrinter)

public:
    // Device modes of GetPrinter and BeginPrinterPainting.
    static constexpr int kPaperPrinter = CPrinterAccess::kPaperPrinter;
    static constexpr int kPdfPrinter = CPrinterAccess::kPdfPrinter;

    CSmartPrinter();
    CSmartPrinter(const QString& name, const QString& description);
    // Waits for a creation still running (it is short, and stopping it by force could leave the
    // print system's locks held), then deletes both devices.
    ~CSmartPrinter() override;

    // The PDF printer at the options' PDFExportQuality for mode 1, the paper printer for any other
    // mode; null when this object has no devices.
    QPrinter* GetPrinter(int mode) override;
    // Runs the PDF dialog for a document of pageCount pages and, when it is accepted, configures
    // the PDF printer; false when cancelled or without a PDF printer or options.  An empty file
    // name proposes "Untitled.pdf" in PDFExportPath.
    bool PreparePdfPrinter(const QString& fileName, int pageCount) override;
    // Begins the painter on the device of the mode and logs the outcome; on failure logs the
    // device's state and, when asked, warns the user.  Answers whether the painter is active.
    bool BeginPrinterPainting(QPainter* painter, int mode, bool showErrors) override;
    void SetPdfExportPath(const QString& folder);
    // The child "PDF Output Options", or null.
    CPDFOptions* GetPdfOptions() const;

    // Makes the options child and registers the PDF quality preference.
    void CreateChildren() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // Blocks until the creation thread has finished (at once when it has).
    void WaitForPrinters() const;

    // Script commands.
    void DoSetupPrinter(CDataTransfer* packet);
    void DoPageSetup(CDataTransfer* packet);

    // --- Test seams -------------------------------------------------------------------------------
    // Forgets that a process made its printers, so the next printer object makes them again.
    static void ForgetPrintersCreatedForTesting();
    // A function the creation thread runs before it makes the devices (null: none).
    static void SetCreationHookForTesting(std::function<void()> hook);

signals:
    // Emitted from the creation thread when it has made the devices.
    void PrintersCreated();

private:
    friend class CPrinterCreationThread;

    void SetUp();

    QPrinter* m_paperPrinter = nullptr;
    QPrinter* m_pdfPrinter = nullptr;
    CPrinterCreationThread* m_creationThread = nullptr;
};

// Appends to list, depth-first in pre-order and starting with the start object itself, every
// object of the class or a class derived from it; with a property name, only those whose value of
// that key (their own, else the registered default) equals value.  Objects without children
// (SmartSystemType 0 or less) are not descended into.
void CollectObjectsOfClass(CDumbObject* start, const QString& className, QList<CDumbObject*>& list,
                           const QString& propertyName = QString(), const QVariant& value = QVariant());
