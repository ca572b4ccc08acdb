#include "batchsystem/SelectedInformation.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/FileSelectedInformation.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CDescriptiveInformation.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CFileUtils.h"

#include <QtCore/QDir>
#include <QtGui/QPixmap>

using Row = CSelectedInformation;

ZV_REGISTER_CLASS(CSelectedInformation, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(Row::kCompleteFileNameKey, "CompleteFileName", PropertyType::Text, QString());

namespace {

bool SamePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString cleanA = QDir::cleanPath(QDir::fromNativeSeparators(a));
    const QString cleanB = QDir::cleanPath(QDir::fromNativeSeparators(b));
    return cleanA == cleanB || CFileUtils::IsSameFile(cleanA, cleanB);
}

QString SectionOf(const CDumbObject* entry) { return entry->GetStringProperty(CInformationUnit::kSectionNameKey); }

}  // namespace

const QString& CSelectedInformation::FileAttributesSection()
{
    static const QString name = QStringLiteral("File Attribs");
    return name;
}

const QString& CSelectedInformation::FcsKeywordsSection()
{
    static const QString name = QStringLiteral("FCS Keywords");
    return name;
}

bool CSelectedInformation::IsFileDerivedSection(const QString& sectionName)
{
    return sectionName == FileAttributesSection() || sectionName == FcsKeywordsSection();
}

CSelectedInformation::CSelectedInformation() { SetUp(); }

CSelectedInformation::CSelectedInformation(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CSelectedInformation::~CSelectedInformation() = default;

void CSelectedInformation::SetUp() { SetBoolProperty(kRegisterForFastFindKey, false, kNotifyWhenKeyNotifies); }

QString CSelectedInformation::GetResolvedFileName() const
{
    const CSmartObject* item = GetParentObject();
    const auto* list = item ? dynamic_cast<const CAllFileSelectedInformation*>(item->GetParentObject()) : nullptr;
    return list ? list->ResolvePath(GetStoredFileName()) : GetStoredFileName();
}

bool CSelectedInformation::IsDescribedBy(const CAllDescriptiveInformation* info) const
{
    if (!info)
        return false;
    return SamePath(info->GetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey), GetResolvedFileName());
}

CDumbObject* CSelectedInformation::FindEntry(const QString& columnName) const { return GetChild(columnName); }

void CSelectedInformation::UpdateFromInformation(CAllDescriptiveInformation* info, bool full)
{
    if (!info)
        return;
    DropItemArchivedBytes(this);
    const bool describes = IsDescribedBy(info);
    MarkAllChildren(true);
    for (CDumbObject* column : info->GetChildren()) {
        auto* field = dynamic_cast<CDescriptiveInformation*>(column);
        if (!field || !field->GetBoolProperty(CDescriptiveInformation::kEnableKey))
            continue;
        const bool fileDerived = IsFileDerivedSection(SectionOf(field));
        const CInformationUnit* unit = field->FindSourceUnit();
        const QVariant unitValue = unit ? unit->GetVariantProperty(kValueKey) : QVariant();
        const QString caption = unit ? unit->GetStringProperty(kUserNameKey) : QString();
        const bool takeValue = (fileDerived || full) && describes;

        if (CDumbObject* entry = GetChild(field->GetName())) {
            entry->SetObsolete(false);
            entry->SetBoolProperty(CDescriptiveInformation::kDisplayInfoKey,
                                   field->GetBoolProperty(CDescriptiveInformation::kDisplayInfoKey),
                                   kNotifyWhenKeyNotifies);
            entry->SetStringProperty(kDescriptionKey, QString(), kNotifyWhenKeyNotifies);
            entry->SetStringProperty(kUserNameKey, caption, kNotifyWhenKeyNotifies);
            if (takeValue && unitValue.isValid())
                entry->SetVariantProperty(kValueKey, unitValue, kNotifyPartnersOnly);
            continue;
        }
        auto* entry = new CDescriptiveInformation;
        entry->CopyFrom(field);
        entry->SetStringProperty(kDescriptionKey, QString(), kNotifyWhenKeyNotifies);
        entry->SetStringProperty(kUserNameKey, caption, kNotifyWhenKeyNotifies);
        if (!fileDerived && !full)
            entry->SetVariantProperty(kValueKey, QString(), kNotifyPartnersOnly);
        else if (describes)
            entry->SetVariantProperty(kValueKey, unitValue.isValid() ? unitValue : QVariant(QString()),
                                      kNotifyPartnersOnly);
        entry->SetObsolete(false);
        if (!AddChild(entry))
            delete entry;
    }
    DeleteMarkedChildren();
}

bool CSelectedInformation::MatchesInformation(const CAllDescriptiveInformation* info, bool full) const
{
    if (!info)
        return false;
    qint32 position = 0;
    for (const CDumbObject* column : info->GetChildren()) {
        if (!column->GetBoolProperty(CDescriptiveInformation::kEnableKey))
            continue;
        if (!full && SectionOf(column) != FileAttributesSection())
            continue;
        const CDumbObject* entry = GetChildAt(position);
        if (!entry || entry->GetName() != column->GetName()
            || entry->GetBoolProperty(CDescriptiveInformation::kDisplayInfoKey)
                   != column->GetBoolProperty(CDescriptiveInformation::kDisplayInfoKey))
            return false;
        ++position;
    }
    return position == GetChildCount();
}

void CSelectedInformation::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    for (CDumbObject* entry : GetChildren())
        entry->SetStringProperty(kDescriptionKey, QString(), kNotifyWhenKeyNotifies);
}

CDumbObject* CSelectedInformation::CreateChild() { return new CDescriptiveInformation; }

void CSelectedInformation::OnPropertyChanged(CDataTransfer* packet)
{
    DropItemArchivedBytes(this);
    CSmartObject::OnPropertyChanged(packet);
}

void CSelectedInformation::OnChildAdded(CDumbObject* child)
{
    DropItemArchivedBytes(this);
    CSmartObject::OnChildAdded(child);
}

void CSelectedInformation::OnChildRemoved(CDumbObject* child)
{
    DropItemArchivedBytes(this);
    CSmartObject::OnChildRemoved(child);
}

void CSelectedInformation::OnStoredNameChanged()
{
    DropItemArchivedBytes(this);
    CSmartObject::OnStoredNameChanged();
}

QPixmap CSelectedInformation::GetClassIcon() { return zv::ClassIcon<CSelectedInformation>(); }

QString CSelectedInformation::GetSourceFileName() { return QStringLiteral("SelectedInformation"); }
