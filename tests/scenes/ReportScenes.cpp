// The report editor of a model with two cell types: the default page (logo, maker, title, date,
// rule, file line, method and template at the foot, keywords expanded from the information),
// the palette beside it, the same report written by SaveReportPDF, and the pages of two cell
// types written into one PDF by SavePDF.  Then the report page an analysed synthetic cell type
// lays out (two selection markers, one staging marker, one other marker), in the editor and as
// PDF.

#include "SceneRegistry.h"

#include "App/CSmartPrinter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "SmartSystem/CAppInfo.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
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

#include <algorithm>
#include <memory>
#include <random>

namespace {

// The synthetic cell type's measurements and their values along its progression (0 .. 100):
// CD34 and CD45 select it (constant), CD38 stages it (rising), HLA-DR is only shown.
const char* const kMeasurements[] = {"CD34", "CD45", "CD38", "HLA-DR"};

float MeasurementValue(int m, double state)
{
    switch (m) {
    case 0:
        return 70.0f;
    case 1:
        return 35.0f;
    case 2:
        return float(20.0 + 0.55 * state);
    default:
        return float(60.0 - 0.3 * state);
    }
}

class CReportScene : public QWidget
{
public:
    // With analysed, the model holds events and one fitted cell type, "Blasts", instead of the
    // two page cell types; with more than two stages they are "Stg1", "Stg2" ... of equal length.
    explicit CReportScene(const QSize& size, bool analysed = false, int stageCount = 2)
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
        if (analysed) {
            BuildAnalysedModel(20000, stageCount);
        } else {
            for (const char* name : {"Lymphocytes", "Blasts"})
                AddPage(m_document->AddNewCellType(QString::fromLatin1(name)));
        }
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
    CZV_CellType* analysedCellType = nullptr;
    CZV_CellTypeMap* Document() const { return m_document; }

private:
    void BuildAnalysedModel(int events, int stageCount)
    {
        auto* random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        m_tree.root->AddChild(random);
        m_tree.root->answers.insert(CZV_CellTypeMap::RANDOM_NUMBERS_REQUEST, ObjectAddress(random));
        m_tree.engine->SetHoldReprocessing(true);
        m_document->SetClassificationWorkers(1);
        CSmartListMode* packet = m_document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed)
            return;
        const qint32 count = qint32(std::size(kMeasurements));
        const qint32 first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + count, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + count);
        for (qint32 m = 0; m < count; ++m) {
            transformed->RenameColumn(first + m, QString::fromLatin1(kMeasurements[m]));
            m_tree.AddUsedParameter(QString::fromLatin1(kMeasurements[m]), first + m, 100, 0);
        }
        packet->PerformMemoryAllocations();
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kNotifyAlways);
        if (CRowColumn::RowTable data = packet->LockData()) {
            const qint32 t = packet->GetTransformedIndex();
            std::mt19937 generator(11);
            std::uniform_real_distribution<double> along(0.0, 100.0);
            std::normal_distribution<double> spread(0.0, 2.5);
            for (int i = 0; i < events; ++i) {
                auto* values = reinterpret_cast<float*>(data[i][t]);
                const double state = along(generator);
                for (int m = 0; m < count; ++m)
                    values[first + m] = float(std::clamp(MeasurementValue(m, state) + spread(generator), 0.0, 99.0));
                // Some events of no cell type, spread over the page.
                if (i % 5 == 4)
                    for (int m = 0; m < count; ++m)
                        values[first + m] = float(along(generator) * 0.99);
            }
            packet->SetUsedRows(events);
            packet->UnlockData();
        }
        analysedCellType = m_document->AddNewCellType(QStringLiteral("Blasts"));
        if (!analysedCellType)
            return;
        analysedCellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Myeloid blasts"),
                                            CPropertyManager::kSilent);
        analysedCellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        analysedCellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
        const qint32 types[] = {1, 1, 2, 0};
        for (qint32 m = 0; m < count; ++m) {
            const QString name = QString::fromLatin1(kMeasurements[m]);
            auto* profile = new CZV_CellTypeParameter(name, name);
            analysedCellType->GetAllCellTypeParameters()->AddChild(profile);
            profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, name, CPropertyManager::kSilent);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, types[m], CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, types[m] != 0, CPropertyManager::kSilent);
            int p = 0;
            for (const double state : {0.0, 50.0, 100.0})
                profile->GetAllDefinitionPoints()->AddChild(new CZV_ParameterDefinitionPoint(
                    QStringLiteral("P%1").arg(p++), MeasurementValue(m, state), state, 3.0));
        }
        struct Stage
        {
            QString name;
            double start;
            double end;
            quint32 colour;
        };
        QList<Stage> stages = {{QStringLiteral("Early"), 0, 40, 0xFFD04040u}, {QStringLiteral("Late"), 40, 100, 0xFF3060D0u}};
        if (stageCount > 2) {
            stages.clear();
            const quint32 colours[] = {0xFFD04040u, 0xFFE09030u, 0xFF30A050u, 0xFF3060D0u, 0xFF8040C0u};
            for (int i = 0; i < stageCount; ++i)
                stages.append({QStringLiteral("Stg%1").arg(i + 1), 100.0 * i / stageCount, 100.0 * (i + 1) / stageCount,
                               colours[i % 5]});
        }
        for (const Stage& stage : stages) {
            auto* zone = new CZV_CellTypeZone(stage.name, QString());
            analysedCellType->GetAllCellTypeZones()->AddChild(zone);
            zone->SetUserName(stage.name, CPropertyManager::kSilent);
            zone->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, stage.start, CPropertyManager::kSilent);
            zone->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, stage.end, CPropertyManager::kSilent);
            zone->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, stage.colour, CPropertyManager::kSilent);
            zone->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
            zone->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
        }
        // Every stage, the whole cell type's included, keeps the medians the intensity table shows.
        for (CDumbObject* zone : analysedCellType->GetAllCellTypeZones()->GetChildren())
            zone->SetIntProperty(CZV_CellTypeZone::kZoneParamIntensityStatsKey, 1, CPropertyManager::kSilent);
        m_document->Analyze();
    }

    // A cell type's page: a header and a coloured box, flagged for printing.
    static void AddPage(CZV_CellType* cellType)
    {
        if (!cellType)
            return;
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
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
    modeltest::ModelTestTree m_tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                                     CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* m_document = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("report", "report-default-page", 1000, 900)
{
    return std::make_unique<CReportScene>(scene.size);
}

namespace {

// Writes the report through SaveReportPDF into the scene's PDF; the error, or empty.
QString SaveReportPdf(CReportScene& page, const zvscenes::SceneContext& scene)
{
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

// The analysed cell type's report page, laid out as the wizard asks for it.
QString AddCellTypeReportPage(CReportScene& page)
{
    if (!page.analysedCellType || !page.report)
        return QStringLiteral("the model has no analysed cell type");
    page.analysedCellType->CreateReportPage();
    QCoreApplication::processEvents();
    return {};
}

}  // namespace

ZV_PDF_SCENE("report", "report-default-page-pdf", 680, 880)
{
    CReportScene page(scene.size);
    page.show();
    zvscenes::SettleWindows();
    return SaveReportPdf(page, scene);
}

ZV_WIDGET_SCENE("report", "report-celltype-page", 1000, 1150)
{
    auto page = std::make_unique<CReportScene>(scene.size, true);
    const QString error = AddCellTypeReportPage(*page);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return page;
}

// A cell type of four stages: the intensity table's median columns, one per stage and one for the
// whole cell type, must stay inside the page.
ZV_WIDGET_SCENE("report", "report-median-table", 1000, 1150)
{
    auto page = std::make_unique<CReportScene>(scene.size, true, 4);
    const QString error = AddCellTypeReportPage(*page);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return page;
}

ZV_PDF_SCENE("report", "report-celltype-page-pdf", 680, 880)
{
    CReportScene page(scene.size, true);
    page.show();
    zvscenes::SettleWindows();
    const QString error = AddCellTypeReportPage(page);
    if (!error.isEmpty())
        return error;
    zvscenes::SettleWindows();
    return SaveReportPdf(page, scene);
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
