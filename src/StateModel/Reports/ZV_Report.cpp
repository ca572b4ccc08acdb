// The report's identity, its attachment to the model, the cell-type request it answers for the
// objects on its pages, and the upgrade and names restored after reading.

#include "StateModel/Reports/ZV_Report.h"

#include "SmartSystem/CAppInfo.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_Report, CSmartObject);

CZV_Report::CZV_Report()
{
    SetUp();
}

CZV_Report::CZV_Report(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUp();
}

CZV_Report::~CZV_Report() = default;

void CZV_Report::SetUp()
{
    static CFirstConstruction described;
    described.Run([] {
        const QString className = QString::fromLatin1(s_className);
        for (const char* command : {"OpenReport", "SaveReport", "PrintReport", "SaveReportPDF"})
            CActionManager::AddActionName(QString::fromLatin1(command), className);
    });
    ClearProperties();
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("zvr"), kSilent);
    const CAppInfo* info = GetAppInfo();
    const QVariant* shortName = info ? info->GetArg(CAppInfo::kAppShortName) : nullptr;
    SetStringProperty(kFileDescriptionKey, (shortName ? shortName->toString() : QString()) + tr(" Report"), kSilent);
    SetIntProperty(kFileFormatKey, 0, kSilent);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

QPixmap CZV_Report::GetClassIcon()
{
    return zv::ClassIcon<CZV_Report>();
}

CZV_CellTypeMap* CZV_Report::GetModel() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

// --- Model ----------------------------------------------------------------------------------------

void CZV_Report::CreateAllCommunications()
{
    if (GetTopOwner() && GetParentObject()) {
        CDataTransfer request;
        if (SendRequest(kModelRequest, &request)) {
            const QVariant* address = request.GetArg(QStringLiteral("CellType Map Address"));
            CZV_CellTypeMap* model = address ? ::FindLiveObject<CZV_CellTypeMap>(*address) : nullptr;
            m_model.Set(model);
            if (model)
                CIRegisterNotify(static_cast<CSmartObject*>(model), kModelNotification, kAliasSameAsId, 10);
        }
    }
    CSmartObject::CreateAllCommunications();
}

bool CZV_Report::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == kModelNotification)
        return true;
    return CSmartObject::OnNotify(sender, id, code, packet);
}

bool CZV_Report::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    CZV_CellTypeMap* model = GetModel();
    if (id != kCellTypeRequest || !model || !packet)
        return CSmartObject::ProcessRequest(sender, id, packet);
    const QVariant* entry = packet->GetArg(QStringLiteral("CellType Name"));
    const QString name = entry ? entry->toString() : QString();
    CZV_CellType* cellType = name.isEmpty() ? nullptr : model->FindCellTypeByName(name, false);
    if (!cellType && !CArchive::IsArchiveActive())
        cellType = model->ChooseCellTypeFromMenu();
    packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(cellType)));
    return true;
}

// --- Reading ----------------------------------------------------------------------------------------

void CZV_Report::ConvertFromVersion(quint16 storedVersion)
{
    CSmartObject::ConvertFromVersion(storedVersion);
    CCanvasWidget* canvas = GetReportCanvas();
    if (storedVersion > 0 || !canvas)
        return;
    const struct
    {
        const char* name;
        QString text;
    } labels[] = {
        {"Method Label", QStringLiteral("%1: [%1Name]").arg(QStringLiteral("Project"))},
        {"Template Label", QStringLiteral("Template: [Application_Template Model] ([General Analysis_Version Stamp])")},
        {"File Label", QStringLiteral("FCS File: [FileName]")},
        {"Date Label", QStringLiteral("Analysis Date: [AnalysisDate]")},
    };
    for (const auto& label : labels) {
        if (CDragWidget* object = canvas->FindDragWidgetByName(QString::fromLatin1(label.name))) {
            object->SetIntProperty(kUserDeletableKey, kDeletable, kNotifyWhenKeyNotifies);
            object->SetStringProperty(CDragLabel::kLabelTextKey, label.text, kNotifyWhenKeyNotifies);
        }
    }
}

void CZV_Report::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    ApplyTranslatedNames();
    // No archive holds the switch: the editor read offers "Reorder Pages" as the one it replaced.
    if (CCanvasWidget* canvas = GetReportCanvas())
        canvas->SetBoolProperty(CCanvasWidget::kAllowReorderPagesKey, true, kNotifyWhenKeyNotifies);
}

void CZV_Report::ApplyTranslatedNames()
{
    CCanvasWidget* canvas = GetReportCanvas();
    if (!canvas)
        return;
    canvas->SetStringProperty(kUserNameKey, tr("Report"), kNotifyWhenKeyNotifies);
    if (CDrawPageBackground* background = canvas->GetBackgroundDrawing())
        background->SetStringProperty(kUserNameKey, tr("Report Page"), kNotifyWhenKeyNotifies);
}
