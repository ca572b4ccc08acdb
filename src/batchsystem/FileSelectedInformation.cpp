#include "batchsystem/FileSelectedInformation.h"

#include "batchsystem/OutlineFileWidget.h"
#include "batchsystem/OutlinePropertyEditor.h"
#include "batchsystem/SelectedInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtGui/QPixmap>

using Item = CFileSelectedInformation;

ZV_REGISTER_CLASS(CFileSelectedInformation, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(Item::kFileLabelKey, "FileLabel", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Item::kFileStatusKey, "FileStatus", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Item::kFileStatusMessageKey, "FileStatusMessage", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Item::kLevelKey, "Level", PropertyType::Integer, 0);

namespace {

const QString kRowName = QStringLiteral("SelectedInformation");

void SetUpItemDescriptors()
{
    if (CPropertyRegisterItem* label = CPropertyManager::FindPropertyDescriptor(Item::kFileLabelKey))
        label->SetEditor(new COutlinePropertyEditor);
    zv::MarkKeysNotifying({Item::kLevelKey, Item::kFileStatusKey, Item::kFileStatusMessageKey});
}

qint32 IntEntry(const CDataTransfer* packet, const char* name, qint32 fallback)
{
    const QVariant* value = packet ? packet->GetArg(QString::fromLatin1(name)) : nullptr;
    return value ? value->toInt() : fallback;
}

}  // namespace

CSelectedInformation* GetSelectedInformation(const CDumbObject* item)
{
    const CSmartObject* tree = CSmartObject::AsTree(item);
    return tree ? dynamic_cast<CSelectedInformation*>(tree->GetChild(kRowName)) : nullptr;
}

void DropItemArchivedBytes(const CDumbObject* row)
{
    if (auto* item = dynamic_cast<CFileSelectedInformation*>(row ? row->GetParentObject() : nullptr))
        item->DropArchivedBytes();
}

CFileSelectedInformation::CFileSelectedInformation() { SetUp(); }

CFileSelectedInformation::CFileSelectedInformation(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CFileSelectedInformation::~CFileSelectedInformation() = default;

void CFileSelectedInformation::SetUp()
{
    static CFirstConstruction first;
    first.Run(SetUpItemDescriptors);
    SetBoolProperty(kRegisterForFastFindKey, false, kNotifyWhenKeyNotifies);
}

CSelectedInformation* CFileSelectedInformation::GetSelectedInformation() const { return ::GetSelectedInformation(this); }

bool CFileSelectedInformation::HasArchivedBytes() const
{
    if (!m_archivedValid)
        return false;
    size_t at = 0;
    return SameArchivedObjects(this, at) && at == m_archivedFrom.size();
}

void CFileSelectedInformation::KeepArchivedBytes(QByteArray bytes)
{
    m_archived = std::move(bytes);
    m_archivedFrom.clear();
    NoteArchivedObjects(this);
    m_archivedValid = true;
}

void CFileSelectedInformation::DropArchivedBytes()
{
    m_archivedValid = false;
    m_archived.clear();
    m_archivedFrom.clear();
}

void CFileSelectedInformation::NoteArchivedObjects(const CDumbObject* object)
{
    const CSmartObject* tree = AsTree(object);
    const qint32 children = tree ? tree->GetChildCount() : -1;
    m_archivedFrom.push_back({object, tree, object->GetClassID(), children, object->GetValueStamp()});
    for (qint32 i = 0; i < children; ++i)
        NoteArchivedObjects(tree->GetChildAt(i));
}

bool CFileSelectedInformation::SameArchivedObjects(const CDumbObject* object, size_t& at) const
{
    if (at >= m_archivedFrom.size())
        return false;
    // The very object (of the same class: not another one made where it was), none of whose
    // stored values changed since; its tree pointer is then the one noted.
    const ArchivedObject& mark = m_archivedFrom[at++];
    if (mark.object != object || mark.classId != object->GetClassID() || mark.stamp != object->GetValueStamp())
        return false;
    if (!mark.tree)
        return mark.children == -1;
    const QList<CDumbObject*>& children = mark.tree->GetChildren();
    if (mark.children != children.size())
        return false;
    for (const CDumbObject* child : children) {
        if (!SameArchivedObjects(child, at))
            return false;
    }
    return true;
}

void CFileSelectedInformation::SetStatus(qint32 status, const QString& message)
{
    DropArchivedBytes();
    SetIntProperty(kFileStatusKey, status, kNotifyWhenKeyNotifies);
    SetStringProperty(kFileStatusMessageKey, message, kNotifyWhenKeyNotifies);
}

void CFileSelectedInformation::CreateChildren()
{
    auto* row = new CSelectedInformation(kRowName, QString());
    if (!AddChild(row)) {
        delete row;
        return;
    }
    row->SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

void CFileSelectedInformation::OnChildAdded(CDumbObject* child)
{
    DropArchivedBytes();
    CSmartObject::OnChildAdded(child);
}

void CFileSelectedInformation::OnChildRemoved(CDumbObject* child)
{
    DropArchivedBytes();
    CSmartObject::OnChildRemoved(child);
}

void CFileSelectedInformation::OnStoredNameChanged()
{
    DropArchivedBytes();
    CSmartObject::OnStoredNameChanged();
}

void CFileSelectedInformation::OnPropertyChanged(CDataTransfer* packet)
{
    DropArchivedBytes();
    CSmartObject::OnPropertyChanged(packet);
    const qint32 control = IntEntry(packet, "NotifyControl", kNotifyAlways);
    if (control == kNotifyLoaded)
        return;
    const qint32 id = IntEntry(packet, "PropID", 0);
    if (id == kLevelKey) {
        SetVariantProperty(kColorKey, ColorToVariant(COutlineFileWidget::GetLevelColor(GetIntProperty(kLevelKey))),
                           kNotifyWhenKeyNotifies);
        return;
    }
    const QVariant* changed = packet ? packet->GetArg(QStringLiteral("PropChanged")) : nullptr;
    if ((id == kFileStatusKey || id == kFileStatusMessageKey) && changed && changed->toBool()) {
        // The "Status" cell draws from these two keys; tell its viewers through FileLabel.
        NotifyPropertyChanged(kFileLabelKey, true, quint32(control));
    }
}

QPixmap CFileSelectedInformation::GetClassIcon() { return zv::ClassIcon<CFileSelectedInformation>(); }

QString CFileSelectedInformation::GetSourceFileName() { return QStringLiteral("FileSelectedInformation"); }
