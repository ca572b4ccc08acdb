#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "Utilities/CReplacingFile.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>
#include <QtGui/QPixmap>

ZV_REGISTER_PROPERTY_KEY(CZV_AllCellTypeZones::kStageSeparationThresholdKey, "StageSeparationThreshold",
                         PropertyType::Real, 5.0);

ZV_REGISTER_CLASS(CZV_AllCellTypeZones, CSmartObject);

CZV_AllCellTypeZones::CZV_AllCellTypeZones()
{
    SetUpList();
}

CZV_AllCellTypeZones::CZV_AllCellTypeZones(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpList();
}

void CZV_AllCellTypeZones::SetUpList()
{
    static CFirstConstruction described;
    described.Run([] {
        if (CPropertyRegisterItem* d = FindPropertyDescriptor(kStageSeparationThresholdKey)) {
            d->alias = tr("Auto Stage Separation");
            d->prompt = tr("Minimum distance between stage transitions in Auto Create Stages.  ");
            d->SetValidator(new CDoubleValidator(1.0, 10.0, 2));
        }
    });
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetStringProperty(kFileDescriptionKey, tr("Stages"), kSilent);
    SetIntProperty(kFileFormatKey, 1, kSilent);
    SetIntProperty(kUserDeletableKey, 0, kSilent);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Stage"), kSilent);
    SetStringProperty(kUserNameKey, tr("Stages"), kSilent);
    ClearProperties();
    AddProperty(kStageSeparationThresholdKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 1, 1, tr("Name"));
    AddShownProperty(CZV_CellTypeZone::kZoneActiveKey, 1, 1, QString());
    AddShownProperty(CZV_CellTypeZone::kZoneColorKey, 1, 1, QString());
    AddShownProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey, 0, 1, QString());
    AddShownProperty(CZV_CellTypeZone::kZonePcntOfTotalEventsKey, 0, 1, QString());
    AddShownProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey, 0, 1, QString());
}

QPixmap CZV_AllCellTypeZones::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllCellTypeZones>();
}

CZV_CellTypeZone* CZV_AllCellTypeZones::GetZoneAt(qint32 index) const
{
    return dynamic_cast<CZV_CellTypeZone*>(GetChildAt(index));
}

qint32 CZV_AllCellTypeZones::FindZoneAtState(double position) const
{
    const qint32 count = GetChildCount();
    for (qint32 i = count > 1 ? 1 : 0; i < count; ++i) {
        const CZV_CellTypeZone* zone = GetZoneAt(i);
        if (zone && zone->IsCachedActive() && zone->CachedStart() <= position && position < zone->CachedEnd())
            return i;
    }
    return -1;
}

qint32 CZV_AllCellTypeZones::CountVisibleZones() const
{
    qint32 visible = 0;
    for (CDumbObject* child : GetChildren()) {
        if (child->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey) &&
            child->GetBoolProperty(CZV_CellTypeZone::kZoneShowKey))
            ++visible;
    }
    return visible;
}

void CZV_AllCellTypeZones::DeleteAllStages(bool analyze)
{
    for (qint32 i = GetChildCount() - 1; i >= 1; --i) {
        if (CDumbObject* zone = GetChildAt(i))
            DeleteChild(zone, true, true);
    }
    NotifyChildrenChanged();
    if (analyze)
        DelayedSubmit(QStringLiteral("AnalyzeData();"));
}

void CZV_AllCellTypeZones::UpdateDefinitionPointPaths()
{
    if (!m_cellType)
        return;
    const QString base = m_cellType->GetObjectPath();
    const auto rebase = [&base](const QString& stored) {
        // "/a/b/All_CT_Params/CD4/AllDefPts/P1/" split on "/" ends in an empty section; the last
        // five sections are the four names and that empty end.
        const QStringList sections = stored.split(QLatin1Char('/'));
        if (sections.size() < 5)
            return stored;
        return base + sections.mid(sections.size() - 5).join(QLatin1Char('/'));
    };
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CZV_CellTypeZone* zone = GetZoneAt(i);
        if (!zone)
            continue;
        const QString start = zone->GetStringProperty(CZV_CellTypeZone::kStartDefPointPathKey);
        if (!start.isEmpty())
            zone->SetStartDefPointPath(rebase(start), kNotifyWhenKeyNotifies);
        const QString end = zone->GetStringProperty(CZV_CellTypeZone::kEndDefPointPathKey);
        if (!end.isEmpty())
            zone->SetEndDefPointPath(rebase(end), kNotifyWhenKeyNotifies);
    }
}

void CZV_AllCellTypeZones::CreateAllCommunications()
{
    m_cellType = dynamic_cast<CZV_CellType*>(GetParentObject());
    SetLinksCreated(true);
}

CDumbObject* CZV_AllCellTypeZones::CreateChild()
{
    const QString name = QStringLiteral("%1.%2")
                             .arg(GetStringProperty(kChildBaseNameKey))
                             .arg(GetChildCount());
    return new CZV_CellTypeZone(name, QString());
}

void CZV_AllCellTypeZones::CreateChildren()
{
    if (GetChild(QStringLiteral("Total")))
        return;
    auto* total = dynamic_cast<CZV_CellTypeZone*>(CreateChild());
    if (!total)
        return;
    total->SetStringProperty(kNameKey, QStringLiteral("Total"), kSilent);
    total->SetStringProperty(kUserNameKey, tr("CT Total"), kSilent);
    total->SetStringProperty(CZV_CellTypeZone::kStageInfoUnitNameKey, tr("CT Total"), kSilent);
    total->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false, kSilent);
    total->SetIntProperty(kUserDeletableKey, 0, kSilent);
    if (!AddChild(total, GetChildAt(0)))
        delete total;
}

void CZV_AllCellTypeZones::OnChildrenLoaded()
{
    CSmartObject::OnChildrenLoaded();
    UpdateDefinitionPointPaths();
}

void CZV_AllCellTypeZones::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        UpdateDefinitionPointPaths();
    SetStringProperty(kUserNameKey, tr("Stages"), kSilent);
}

void CZV_AllCellTypeZones::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (editor)
        editor->SetButtonStates(9912);
}

void CZV_AllCellTypeZones::OnEditSmartAccepted(CEditSmart* editor)
{
    CSmartObject::OnEditSmartAccepted(editor);
    DelayedSubmit(QStringLiteral("AnalyzeData();"));
}

QString CZV_AllCellTypeZones::StageDataText(const QString& protocolName, const QString& cellTypeName) const
{
    const QString tab = QStringLiteral("\t");
    const QString end = QStringLiteral("\r\n");
    QString text;
    text += QStringLiteral("Name: ") + tab + protocolName + tab + QStringLiteral("CellType: ") + cellTypeName + end;
    text += end;
    text += tab + QStringLiteral("Stage Name") + tab + QStringLiteral("Number") + tab + QStringLiteral("%CellType") + tab +
            QStringLiteral("%Total") + end;
    for (const CDumbObject* zone : GetChildren()) {
        text += tab + zone->GetName() + tab +
                QString::number(zone->GetIntProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey)) + tab +
                QString::number(zone->GetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey), 'g', 6) +
                tab + QString::number(zone->GetDoubleProperty(CZV_CellTypeZone::kZonePcntOfTotalEventsKey), 'g', 6) +
                end;
    }
    text += end + end;
    return text;
}

bool CZV_AllCellTypeZones::WriteStageDataFile(const QString& path, const QString& text, QString* failure)
{
    return CReplacingFile::WriteWhole(path, text.toUtf8(), failure);
}

bool CZV_AllCellTypeZones::SaveAllStageData()
{
    // The stage list sits in a cell type, which sits in the model's cell-type list.
    const CZV_CellType* cellType = GetCellType();
    const CDumbObject* model = cellType ? cellType->GetAncestor(1) : nullptr;
    if (!model || !CIdentificationSystem::IsDerivedFrom(model->GetClassID(), zv::ClassIdOf("CZV_CellTypeMap")))
        return false;
    static constexpr qint32 kExportModelPathKey = zv::KeyIdOf("ExportModelPath");
    static constexpr qint32 kProtocolNameKey = zv::KeyIdOf("ProtocolName");
    const QString protocol = model->GetStringProperty(kProtocolNameKey);
    const QString cellTypeName = cellType->GetStringProperty(kUserNameKey);
    const QString proposed = CFileUtils::FindExistingFolder(model->GetStringProperty(kExportModelPathKey), true) +
                             protocol + QStringLiteral("_") + cellTypeName + QStringLiteral(".txt");
    QWidget* parent = CUtils::GetMainWindow();
    const QString path = CPromptService::SaveFileName(parent, tr("Save All Stage Data"), proposed, QStringLiteral("*.txt"));
    if (path.isEmpty())
        return false;
    const QString fileName = QFileInfo(path).fileName();
    QString failure;
    if (!WriteStageDataFile(path, StageDataText(protocol, cellTypeName), &failure)) {
        CPromptService::Information(parent, tr("All Stage Data Not Saved"), failure);
        return false;
    }
    CPromptService::Information(parent, tr("All Stage Data Saved"),
                                tr("The stage data were saved to the file:  ") + fileName + tr(".  "));
    return true;
}
