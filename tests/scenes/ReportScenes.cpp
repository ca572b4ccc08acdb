// The report editor of a model with two cell types: the default page (logo, maker, title, date,
// rule, file line, method and template at the foot, keywords expanded from the information),
// the palette beside it, the same report written by SaveReportPDF, and the pages of two cell
// types written into one PDF by SavePDF.

#include "SceneRegistry.h"

#include "App/CSmartPrinter.h"
#include "Configuration/CAppInfo.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Reports/ZV_Report.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <memory>

namespace {

class CReportScene : public QWidget
{
public:
    explicit CReportScene(const QSize& size)
    {
        resize(size);
        m_tree.info.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
        CSmartPrinter::ForgetPrintersCreatedForTesting();
        auto* printer = new CSmartPrinter(QStringLiteral("Printer"), QString());
        m_tree.root->AddChild(printer);
        m_tree.root->answers.insert(modeltest::kApplicationBase + 2,
                                    qulonglong(reinterpret_cast<quintptr>(static_cast<CDumbObject*>(printer))));
        m_document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        m_tree.root->AddChild(m_document);
        for (const char* name : {"Lymphocytes", "Blasts"})
            AddPage(m_document->AddNewCellType(QString::fromLatin1(name)));
        // What an analysis and the method library would have published.
        if (CInfoSection* general = m_tree.information->FindOrCreateSection(QStringLiteral("General Analysis"))) {
            const QString section = QStringLiteral("General Analysis");
            general->SetInformation(QStringLiteral("AnalysisDate"), QStringLiteral("19 December 2026 09:41"), section, QString());
            general->SetInformation(QStringLiteral("FileName"), QStringLiteral("AML_tube1_0042.fcs"), section, QString());
            general->SetInformation(QStringLiteral("ProjectName"), QStringLiteral("Acute leukaemia panel"), section, QString());
            general->SetInformation(QStringLiteral("Application_Template Model"), QStringLiteral("AML tube 1 v3"), section,
                                    QString());
            general->SetInformation(QStringLiteral("General Analysis_Version Stamp"), QStringLiteral("2.4.0"), section,
                                    QString());
        }
        report = dynamic_cast<CZV_Report*>(m_document->GetReport());
        if (!report)
            return;
        report->setParent(this);
        report->move(0, 0);
        report->resize(size);
        if (CCanvasWidget* canvas = report->EnsureReportCanvas()) {
            canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
            canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        }
        report->show();
        QCoreApplication::processEvents();
    }
    ~CReportScene() override
    {
        if (report)
            report->setParent(nullptr);
        m_tree.root->RemoveChildren(false);
    }

    CZV_Report* report = nullptr;
    CZV_CellTypeMap* Document() const { return m_document; }

private:
    // A cell type's page: a header and a coloured box, flagged for printing.
    static void AddPage(CZV_CellType* cellType)
    {
        if (!cellType)
            return;
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        auto* canvas = new CCanvasWidget(cellType, QStringLiteral("CanvasWidget"), QString());
        cellType->AddChild(canvas);
        canvas->resize(900, 1100);
        canvas->SetBackgroundDrawing(new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString()));
        canvas->SetBoolProperty(CCanvasWidget::kFlagForPrintingCanvasKey, true, CPropertyManager::kSilent);
        const QPointF at = QPointF(canvas->GetBackgroundDrawing()->GetPageRect().topLeft()) + QPointF(30, 30);
        auto* header = new CDragLabel(QStringLiteral("Page of ") + cellType->GetName(), QStringLiteral("Header"), QString());
        header->SetObjectPoints({at, at + QPointF(400, 0), at + QPointF(400, 40), at + QPointF(0, 40)});
        canvas->AddDragWidget(header, false);
        auto* box = new CDragRectangle(QStringLiteral("Box"), QString());
        const QPointF b = at + QPointF(0, 80);
        box->SetObjectPoints({b, b + QPointF(300, 0), b + QPointF(300, 200), b + QPointF(0, 200)});
        box->SetIntProperty(CDragRectangle::kFillStyleKey, 1, CPropertyManager::kSilent);
        box->SetIntProperty(CDragRectangle::kFillColorKey, qint32(0xFF4DA3FFu), CPropertyManager::kSilent);
        canvas->AddDragWidget(box, false);
    }

    CScriptedPromptGuard m_prompts;
    modeltest::ModelTestTree m_tree;
    CZV_CellTypeMap* m_document = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("report", "report-default-page", 1000, 900)
{
    return std::make_unique<CReportScene>(scene.size);
}

ZV_PDF_SCENE("report", "report-default-page-pdf", 680, 880)
{
    CReportScene page(scene.size);
    page.show();
    zvscenes::SettleWindows();
    if (!page.report)
        return QStringLiteral("the model has no report");
    CDataTransfer transfer;
    // SaveReportPDF adds "_Report.pdf" to a path that lacks it: write there, then take the file.
    QString base = scene.PdfPath();
    base.chop(4);
    transfer.SetArg(CDataTransfer::ArgName(1), base);
    transfer.SetArg(CDataTransfer::ArgName(2), QStringLiteral("NoShow"));
    CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_Report"), QStringLiteral("SaveReportPDF"));
    if (!action)
        return QStringLiteral("SaveReportPDF is not registered");
    action->handler(page.report, &transfer);
    const QString written = base + QStringLiteral("_Report.pdf");
    if (!QFile::exists(written))
        return QStringLiteral("SaveReportPDF wrote nothing: ") + transfer.m_errorMessage;
    QFile::remove(scene.PdfPath());
    if (!QFile::rename(written, scene.PdfPath()))
        return QStringLiteral("the PDF could not be renamed");
    return {};
}

ZV_PDF_SCENE("report", "celltypes-pdf", 680, 880)
{
    CReportScene page(scene.size);
    page.show();
    zvscenes::SettleWindows();
    CZV_AllCellTypes* list = page.Document() ? page.Document()->GetAllCellTypes() : nullptr;
    if (!list)
        return QStringLiteral("the model has no cell types");
    if (CZV_CellType* other = list->GetOtherEvents())
        other->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    QString base = scene.PdfPath();
    base.chop(4);
    CDataTransfer transfer;
    transfer.SetArg(CDataTransfer::ArgName(1), base);
    transfer.SetArg(CDataTransfer::ArgName(2), QStringLiteral("NoShow"));
    CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_AllCellTypes"), QStringLiteral("SavePDF"));
    if (!action)
        return QStringLiteral("SavePDF is not registered");
    action->handler(list, &transfer);
    if (!QFile::exists(scene.PdfPath()))
        return QStringLiteral("SavePDF wrote nothing: ") + transfer.m_errorMessage;
    return {};
}
