#include "Information/CInformationTableColumn.h"

#include "Information/CInformationTableGrid.h"
#include "Information/CInformationTableRow.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

ZV_REGISTER_PROPERTY_KEY(CInformationTableColumn::kInfoTextKey, "InfoText", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CInformationTableColumn, CSmartObject);

namespace {

void SetUpDescriptors()
{
    CPropertyRegisterItem* text = CPropertyManager::FindPropertyDescriptor(CInformationTableColumn::kInfoTextKey);
    if (!text)
        return;
    text->notifyChanges = true;
    text->alias = CInformationTableColumn::tr("Information");
    text->prompt = CInformationTableColumn::tr("Enter the text to display, use the context menu to insert information "
                                               "keywords, or use F2 to open an editor.");
    text->SetEditor(CPropertyEditorFactory::CreateKindEditor(CPropertyEditorFactory::kInformationTextEditor));
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CInformationTableColumn::CInformationTableColumn()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
}

qint32 CInformationTableColumn::GetRowIndex() const
{
    const auto* row = dynamic_cast<const CInformationTableRow*>(GetParent());
    return row ? row->GetIndexInParent() : -1;
}

qint32 CInformationTableColumn::GetColumnIndex() const
{
    return GetIndexInParent();
}

CDumbObject* CInformationTableColumn::GetDragTable() const
{
    auto* table = m_dragTable ? ::FindLiveObject<CDumbObject>(m_dragTable) : nullptr;
    if (!table)
        return nullptr;
    for (const CDumbObject* ancestor = GetParentObject(); ancestor; ancestor = ancestor->GetParentObject())
        if (ancestor == table)
            return table;
    return nullptr;
}

void CInformationTableColumn::CreateAllCommunications()
{
    CSmartObject::CreateAllCommunications();
    CDataTransfer reply;
    if (SendRequest(CInformationTableGrid::FIND_DRAG_TABLE, &reply)) {
        if (const QVariant* table = reply.GetArg(QStringLiteral("DragInfoTable"))) {
            const bool isGrid = dynamic_cast<CInformationTableGrid*>(CActionManager::FindLiveObject(*table));
            m_dragTable = isGrid ? table->toULongLong() : 0;
        }
    }
}

void CInformationTableColumn::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (id && id->toInt() == kInfoTextKey && !(control && control->toInt() == kNotifyLoaded))
        SendMessage(REFRESH, kNoParameter, nullptr);
    CSmartObject::OnPropertyChanged(packet);
}

quint16 CInformationTableColumn::GetClassVersion() const
{
    return 0;
}

QPixmap CInformationTableColumn::GetClassIcon()
{
    return zv::ClassIcon<CInformationTableColumn>();
}

QString CInformationTableColumn::GetSourceFileName()
{
    return QStringLiteral("InformationTableColumn");
}
