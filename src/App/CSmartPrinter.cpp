#include "App/CSmartPrinter.h"

#include "App/CPDFOptions.h"
#include "App/CPrinterCreationThread.h"
#include "Configuration/CConfiguration.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include <memory>

ZV_REGISTER_CLASS(CSmartPrinter, CSmartObject);
ZV_REGISTER_ACTION(CSmartPrinter, "SetupPrinter", CRegisterAction::USER,
                   QStringLiteral("Displays the Print Setup dialog.(e.g. SetupPrinter(); )"),
                   ZV_ACTION_HANDLER(CSmartPrinter, DoSetupPrinter));
ZV_REGISTER_ACTION(CSmartPrinter, "PageSetup", CRegisterAction::USER,
                   QStringLiteral("Displays the Page Setup dialog.(e.g. PageSetup(); )"),
                   ZV_ACTION_HANDLER(CSmartPrinter, DoPageSetup));

CSmartPrinter::CSmartPrinter() { SetUp(); }

CSmartPrinter::CSmartPrinter(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUp();
}

void CSmartPrinter::SetUp()
{
    static bool firstConstruction = true;
    if (firstConstruction) {
        firstConstruction = false;
        const QString className = QString::fromLatin1(s_className);
        AddActionName(QStringLiteral("SetupPrinter"), className);
        AddActionName(QStringLiteral("PageSetup"), className);
    }
    ClearProperties();
    m_creationThread = new CPrinterCreationThread(this);
    m_creationThread->start(QThread::InheritPriority);
}

CSmartPrinter::~CSmartPrinter()
{
    // The creation is short; stopping it by force could kill it inside the print system while it
    // holds that system's locks, so it is waited for.
    if (m_creationThread) {
        m_creationThread->wait();
        delete m_creationThread;
        m_creationThread = nullptr;
    }
    delete m_paperPrinter;
    m_paperPrinter = nullptr;
    delete m_pdfPrinter;
    m_pdfPrinter = nullptr;
}

void CSmartPrinter::WaitForPrinters() const
{
    if (m_creationThread)
        m_creationThread->wait();
}

CPDFOptions* CSmartPrinter::GetPdfOptions() const
{
    return dynamic_cast<CPDFOptions*>(GetChild(QStringLiteral("PDF Output Options")));
}

QPrinter* CSmartPrinter::GetPrinter(int mode)
{
    WaitForPrinters();
    if (mode != kPdfPrinter)
        return m_paperPrinter;
    if (m_pdfPrinter) {
        if (const CPDFOptions* options = GetPdfOptions())
            m_pdfPrinter->setResolution(options->GetIntProperty(CPDFOptions::kPDFExportQualityKey));
    }
    return m_pdfPrinter;
}

bool CSmartPrinter::PreparePdfPrinter(const QString& fileName, int pageCount)
{
    WaitForPrinters();
    CPDFOptions* options = GetPdfOptions();
    if (!options || !m_pdfPrinter)
        return false;
    m_pdfPrinter->setResolution(options->GetIntProperty(CPDFOptions::kPDFExportQualityKey));

    QString file = fileName;
    if (file.isEmpty()) {
        QString folder = options->GetStringProperty(CPDFOptions::kPDFExportPathKey);
        CFileUtils::NormalizeFolderPath(folder, true);
        file = folder + QStringLiteral("Untitled.pdf");
    }
    // The file goes to the nearest folder of its path that exists.
    file = CFileUtils::FindExistingFolder(file, false);

    const bool manyPages = pageCount >= 2;
    for (const qint32 key : {CPDFOptions::kPDFPageOptionKey, CPDFOptions::kPDFPageStartKey, CPDFOptions::kPDFPageEndKey})
        options->NotifyPropertyVisible(key, manyPages);
    if (manyPages) {
        for (const qint32 key : {CPDFOptions::kPDFPageStartKey, CPDFOptions::kPDFPageEndKey}) {
            if (auto* validator = dynamic_cast<QIntValidator*>(options->GetPropertyValidator(key)))
                validator->setTop(pageCount);
        }
    }
    options->SetStringProperty(CPDFOptions::kPDFFilePathKey, file, kNotifyAlways);

    if (options->EditProperties(true, CUtils::GetMainWindow()) != 1)
        return false;

    m_pdfPrinter->setOutputFileName(options->GetStringProperty(CPDFOptions::kPDFFilePathKey));
    m_pdfPrinter->setPageSize(
        QPageSize(QPageSize::PageSizeId(options->GetIntProperty(CPDFOptions::kPDFPageSizeKey))));
    m_pdfPrinter->setResolution(options->GetIntProperty(CPDFOptions::kPDFExportQualityKey));
    if (pageCount > 1) {
        const int range = qBound(0, options->GetIntProperty(CPDFOptions::kPDFPageOptionKey), 3);
        m_pdfPrinter->setPrintRange(QPrinter::PrintRange(range));
        m_pdfPrinter->setFromTo(options->GetIntProperty(CPDFOptions::kPDFPageStartKey),
                                options->GetIntProperty(CPDFOptions::kPDFPageEndKey));
    }
    return true;
}

bool CSmartPrinter::BeginPrinterPainting(QPainter* painter, int mode, bool showErrors)
{
    LogMessage(QStringLiteral("Activating painting on the printer"), kLogComprehensive);
    WaitForPrinters();
    QPrinter* device = mode == kPdfPrinter ? m_pdfPrinter : m_paperPrinter;
    if (!device || !painter) {
        LogMessage(QStringLiteral("No printer object"), kLogComprehensive);
        return false;
    }
    if (device->paintingActive()) {
        LogMessage(QStringLiteral("Printer object already active"), kLogComprehensive);
        return false;
    }
    painter->begin(device);
    const bool active = painter->isActive();
    LogNameValue(QStringLiteral("Printer painter active"), active, kLogComprehensive);
    if (!active) {
        LogNameValue(QStringLiteral("Printer output format"), int(device->outputFormat()), kLogComprehensive);
        LogNameValue(QStringLiteral("Output file"), device->outputFileName(), kLogComprehensive);
        LogNameValue(QStringLiteral("Printer valid"), device->isValid(), kLogComprehensive);
        LogNameValue(QStringLiteral("Printer name"), device->printerName(), kLogComprehensive);
        if (showErrors) {
            // Without an installed printer Qt turns the paper printer into a PDF writer without a
            // file; its failure is still a failed print job, not a file that could not be written.
            const bool writesPdfFile = device == m_pdfPrinter || (device->outputFormat() == QPrinter::PdfFormat &&
                                                                  !device->outputFileName().isEmpty());
            if (writesPdfFile) {
                CPromptService::Warning(
                    CUtils::GetMainWindow(), tr("PDF Export Failure"),
                    tr("The PDF export failed to write the file:  %1.  ").arg(device->outputFileName()) +
                        QStringLiteral("\n\n") +
                        tr("Please check that the path to the file exists and that you have permissions to write to "
                           "it.  "));
            } else {
                CPromptService::Warning(CUtils::GetMainWindow(), tr("Print Failure"),
                                        tr("The print job failed.  Please check that your printer is connected and "
                                           "functioning properly.  "));
            }
        }
    }
    return active;
}

void CSmartPrinter::SetPdfExportPath(const QString& folder)
{
    if (CPDFOptions* options = GetPdfOptions())
        options->SetStringProperty(CPDFOptions::kPDFExportPathKey, folder, kNotifyAlways);
}

void CSmartPrinter::CreateChildren()
{
    CSmartObject::CreateChildren();
    auto* options = new CPDFOptions(QStringLiteral("PDF Output Options"), QString());
    if (!AddChild(options)) {
        delete options;
        return;
    }
    // The preference acts on the options child, whose value the PDF printer reads.
    if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration()))
        configuration->AddSimplePreference(CPDFOptions::kPDFExportQualityKey, options, QStringLiteral("Graphics"), 1,
                                           true, tr("PDF Output"));
}

void CSmartPrinter::DoSetupPrinter(CDataTransfer* packet)
{
    WaitForPrinters();
    if (m_paperPrinter) {
        QPrintDialog dialog(m_paperPrinter, CUtils::GetMainWindow());
        CPromptService::Instance().ExecDialog(&dialog);
    }
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(this));
}

void CSmartPrinter::DoPageSetup(CDataTransfer* packet)
{
    WaitForPrinters();
    if (!m_paperPrinter)
        return;
    QPageSetupDialog dialog(m_paperPrinter, CUtils::GetMainWindow());
    const int result = CPromptService::Instance().ExecDialog(&dialog);
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), result == QDialog::Accepted);
}

quint16 CSmartPrinter::GetClassVersion() const { return 0; }

QPixmap CSmartPrinter::GetClassIcon()
{
    return zv::ClassIcon<CSmartPrinter>();
}

QString CSmartPrinter::GetSourceFileName() { return QStringLiteral("App/"); }

void CollectObjectsOfClass(CDumbObject* start, const QString& className, QList<CDumbObject*>& list,
                           const QString& propertyName, const QVariant& value)
{
    if (!start)
        return;
    if (CIdentificationSystem::IsKindOfName(start, className)) {
        if (propertyName.isEmpty() || start->GetPropertyValueByName(propertyName) == value)
            list.append(start);
    }
    if (start->GetIntProperty(CDumbObject::kSmartSystemTypeKey) <= 0)
        return;
    if (const CSmartObject* tree = CSmartObject::AsTree(start)) {
        const QList<CDumbObject*> children = tree->GetChildren();
        for (CDumbObject* child : children)
            CollectObjectsOfClass(child, className, list, propertyName, value);
    }
}
