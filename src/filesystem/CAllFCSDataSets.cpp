#include "filesystem/CAllFCSDataSets.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Information/CAllDescriptiveInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/CWidgetServices.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSData.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSOtherSegment.h"
#include "filesystem/CThesaurus.h"
#include "filesystem/FcsIcons.h"

#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>

ZV_REGISTER_PROPERTY_KEY(CAllFCSDataSets::kAllDataSetsReadKey, "AllDataSetsRead", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CAllFCSDataSets::kAllowUserDeleteDatasetKey, "AllowUserDeleteDataset", PropertyType::Switch,
                         false);
ZV_REGISTER_PROPERTY_KEY(CAllFCSDataSets::kDataSetDescriptiveKeywordsKey, "DataSetDescriptiveKeywords",
                         PropertyType::Text, QStringLiteral("FCS_VERSION,$SYS,$DATE"));

ZV_REGISTER_CLASS(CAllFCSDataSets, CSmartObject);

namespace {

bool& listFirstConstruction()
{
    static bool first = true;
    return first;
}

}  // namespace

CAllFCSDataSets::CAllFCSDataSets() : CSmartObject(CDictionaryKeywords::DataSetListName(), QString())
{
    SetUpList();
}

CAllFCSDataSets::CAllFCSDataSets(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpList();
}

CAllFCSDataSets::~CAllFCSDataSets()
{
    m_thesaurus = nullptr;
}

void CAllFCSDataSets::SetUpList()
{
    if (listFirstConstruction()) {
        listFirstConstruction() = false;
        // The children's classes register their keys as they are first made.
        delete new CFCSDataSet;
        delete new CFCSKeywords;
        delete new CKeyword;
    }
    m_thesaurus = nullptr;
    ClearProperties();
    AddProperty(kAllDataSetsReadKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    AddProperty(kAllowUserDeleteDatasetKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    if (CEditPropertyItem* item =
            AddProperty(kDataSetDescriptiveKeywordsKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)) {
        item->name = tr("Dataset Descriptive Keywords");
        item->prompt = tr("Enter a list of keywords separated by comma's to better describe each data set.");
    }
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
}

CDumbObject* CAllFCSDataSets::CreateChild()
{
    auto* dataSet = new CFCSDataSet(GetChildCount());
    dataSet->SetIntProperty(kUserDeletableKey, GetBoolProperty(kAllowUserDeleteDatasetKey) ? 1 : kNotDeletable,
                            kSilent);
    return dataSet;
}

void CAllFCSDataSets::CreateChildren()
{
    if (GetChildCount() > 0)
        return;
    CDumbObject* dataSet = CreateChild();
    dataSet->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    if (!AddChild(dataSet))
        delete dataSet;
}

void CAllFCSDataSets::CreateAllCommunications()
{
    // The list links to nobody; it only keeps the configuration object at hand, which is not
    // looked up while an archive is being loaded.
    const CArchive* archive = CArchive::GetActiveArchive();
    if (!archive || !archive->IsLoading())
        GetConfiguration();
    CSmartObject::CreateAllCommunications();
}

CFCSDataSet* CAllFCSDataSets::GetDataSet(qint32 index) const
{
    auto* dataSet = dynamic_cast<CFCSDataSet*>(GetChildAt(index));
    if (!dataSet)
        CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
    return dataSet;
}

CSmartObject* CAllFCSDataSets::GetFileManager() const
{
    return GetParentObject();
}

// --- Reading the chain ----------------------------------------------------------------------------

CFCSDataSet* CAllFCSDataSets::ReadDataSets(QIODevice* device, CDictionaryKeywords* recognition)
{
    if (GetChildCount() == 0)
        CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
    CFCSDataSet* first = GetDataSet(0);
    if (AreAllDataSetsRead())
        return first;

    m_refused.clear();
    QList<CFCSDataSet*> refused;
    // A data set that throws once its $NEXTDATA is known is refused alone and the chain goes on.
    const auto read = [&](CFCSDataSet* dataSet, qint64 position) {
        dataSet->SetLongLongProperty(CFCSDataSet::kNextDataSetOffsetKey, 0, kNotifyWhenKeyNotifies);
        try {
            return dataSet->Read(device, recognition, position);
        } catch (int code) {
            // The dictionary may have failed before it read $NEXTDATA: the keyword itself then
            // says where the chain goes on.
            if (dataSet->GetNextDataSetOffset() <= 0 && dataSet->GetBoolProperty(CFCSDataSet::kTextKeywordsReadKey)) {
                const qint64 next = dataSet->GetNextDataOffset();
                if (next > 0)
                    dataSet->SetLongLongProperty(CFCSDataSet::kNextDataSetOffsetKey, next, kNotifyWhenKeyNotifies);
            }
            if (dataSet->GetNextDataSetOffset() <= 0 && dataSet == first)
                throw;
            m_refused.append({position, code});
            refused.append(dataSet);
            return true;
        }
    };
    bool ok = read(first, 0);
    // $NEXTDATA counts from the first byte of its own data set and is never negative (the
    // dictionary refuses that), so every step moves forward and the chain ends.
    qint64 step = first->GetNextDataSetOffset();
    qint64 position = step;
    CFCSDataSet* previous = first;
    while (ok && step > 0) {
        auto* dataSet = static_cast<CFCSDataSet*>(CreateChild());
        if (!AddChild(dataSet)) {
            delete dataSet;
            break;
        }
        ok = read(dataSet, position);
        if (!ok) {
            dataSet->SetObsolete(true);
            DeleteMarkedChildren();
            // The chain promised a further data set; the user learns that it is missing.
            previous->SetReadWarning(
                tr("No data set found where $NEXTDATA points (offset=%1); the data sets after it are not read")
                    .arg(position));
            break;
        }
        step = dataSet->GetNextDataSetOffset();
        position += step;
        previous = dataSet;
    }
    if (!refused.isEmpty()) {
        if (refused.size() == GetChildCount())
            throw int(m_refused.first().code);  // the bare code, as every reader throws it
        for (CFCSDataSet* dataSet : refused)
            dataSet->SetObsolete(true);
        DeleteMarkedChildren();
        for (qint32 i = 0; i < GetChildCount(); ++i) {
            CFCSDataSet* dataSet = GetDataSet(i);
            dataSet->SetIntProperty(CFCSDataSet::kDataSetIndexKey, i, kNotifyWhenKeyNotifies);
            dataSet->SetStringProperty(kNameKey, QStringLiteral("Dataset %1").arg(i + 1), kNotifyWhenKeyNotifies);
        }
        first = GetDataSet(0);
    }

    if (GetChildCount() >= 2)
        MergeKeywordsAcrossDataSets(recognition);
    SetBoolProperty(kAllDataSetsReadKey, true, kNotifyWhenKeyNotifies);
    return first;
}

void CAllFCSDataSets::MergeKeywordsAcrossDataSets(CDictionaryKeywords* recognition)
{
    if (!recognition)
        return;
    const qint32 count = GetChildCount();
    for (qint32 i = 0; i < count; ++i) {
        CFCSDataSet* dataSet = GetDataSet(i);
        CCytometerDictionary* dictionary = recognition->SelectDictionary(dataSet);
        if (!dictionary)
            continue;
        const int source = dictionary->GetKeywordSourceIndex();
        if (source < 0 || source == i || source >= count)
            continue;
        dictionary->MergeKeywordsFrom(GetDataSet(source)->GetTextKeywords());
        dataSet->GetParameters()->SetBoolProperty(CAllFCSParameters::kParametersUpdatedKey, false,
                                                  kNotifyWhenKeyNotifies);
        dataSet->ReadParameters(dictionary);
    }
}

// --- Choosing the data set ------------------------------------------------------------------------

CFCSDataSet* CAllFCSDataSets::SelectDataSet(qint32 index)
{
    if (GetChildCount() == 1)
        return GetDataSet(0);
    if (index < 0 || index >= GetChildCount())
        index = ChooseDataSet(index);
    return GetDataSet(index);
}

QStringList CAllFCSDataSets::GetDescriptiveKeywordNames() const
{
    QStringList names = GetStringProperty(kDataSetDescriptiveKeywordsKey).split(QLatin1Char(','));
    for (QString& name : names)
        name = name.trimmed();
    return names;
}

QString CAllFCSDataSets::OpenFileName() const
{
    const CSmartObject* manager = GetFileManager();
    const CDumbObject* information =
        manager ? manager->GetChild(QStringLiteral("All Descriptive Information")) : nullptr;
    if (!information)
        return QString();
    return QFileInfo(information->GetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey)).fileName();
}

qint32 CAllFCSDataSets::ChooseDataSet(qint32 index)
{
    const QStringList keywords = GetDescriptiveKeywordNames();
    CWidgetServices::RowChoice choice{
        .parent = GetMainWindow(),
        .title = tr("Choose Dataset for file:  ") + OpenFileName(),
        .message = tr("\nThis file has more than one dataset in it.\nChoose the one you want to open.\n  "),
        .acceptText = tr("OK"),
        .headers = QStringList{tr("Dataset")} + keywords,
        .current = index,
        .size = QSize(560, 320)};
    const qint32 rows = GetChildCount();
    for (qint32 row = 0; row < rows; ++row) {
        const CFCSDataSet* dataSet = GetDataSet(row);
        const CFCSKeywords* text = dataSet->GetTextKeywords();
        QStringList cells{dataSet->GetName()};
        for (const QString& name : keywords) {
            cells.append(text && !name.isEmpty() ? text->GetKeywordValue(name) : QString());
        }
        choice.rows.append(cells);
    }
    // Closed without a choice, the index stays; accepted without a selected row, none is chosen.
    return CWidgetServices::ChooseRow(choice).value_or(index);
}

// --- Closing and searching ------------------------------------------------------------------------

void CAllFCSDataSets::ResetDataSets()
{
    SetBoolProperty(kAllDataSetsReadKey, false, kNotifyWhenKeyNotifies);
    m_refused.clear();
    if (GetChildCount() == 0)
        CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
    GetDataSet(0)->Reset();
    for (qint32 i = GetChildCount() - 1; i >= 1; --i)
        GetChildAt(i)->SetObsolete(true);
    DeleteMarkedChildren();
}

std::pair<CFCSKeywords*, QString> CAllFCSDataSets::LocateKeyword(const QString& name, qint32 index)
{
    if (!AreAllDataSetsRead())
        return {};
    const qint32 count = GetChildCount();
    if (index >= count)
        CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
    // The thesaurus belongs to the file manager; one deleted since it was set is not followed.
    const CThesaurus* thesaurus = IsLiveObject(m_thesaurus) ? m_thesaurus : nullptr;
    // By name only: the lists stay plain values.
    const auto find = [&](const CFCSKeywords* keywords) -> QString {
        if (!keywords)
            return QString();
        if (thesaurus)
            return thesaurus->FindKeywordNameBySynonym(name, keywords);
        return keywords->HasKeyword(name) ? name : QString();
    };
    for (qint32 i = index < 0 ? 0 : index; i < count; ++i) {
        CFCSDataSet* dataSet = GetDataSet(i);
        for (CFCSKeywords* keywords : {dataSet->GetTextKeywords(), dataSet->GetAnalysisKeywords()}) {
            const QString found = find(keywords);
            if (!found.isEmpty())
                return {keywords, found};
        }
        if (index >= 0)
            break;
    }
    return {};
}

CKeyword* CAllFCSDataSets::FindKeyword(const QString& name, qint32 index)
{
    const auto [keywords, found] = LocateKeyword(name, index);
    return keywords ? keywords->FindKeyword(found) : nullptr;
}

std::optional<QString> CAllFCSDataSets::FindKeywordValue(const QString& name, qint32 index)
{
    const auto [keywords, found] = LocateKeyword(name, index);
    if (!keywords)
        return std::nullopt;
    return keywords->GetKeywordValue(found);
}

// --- Saving ---------------------------------------------------------------------------------------

QList<CFCSDataSet*> CAllFCSDataSets::DataSetsForExport() const
{
    QList<CFCSDataSet*> exported;
    for (CDumbObject* child : GetChildren()) {
        auto* dataSet = dynamic_cast<CFCSDataSet*>(child);
        if (dataSet && dataSet->GetBoolProperty(CFCSDataSet::kIncludeInExportKey))
            exported.append(dataSet);
    }
    return exported;
}

void CAllFCSDataSets::PrepareDataSetsForWrite(bool sourceKept)
{
    const CSmartObject* manager = GetFileManager();
    auto* recognition =
        dynamic_cast<CDictionaryKeywords*>(manager ? manager->GetChild(QStringLiteral("DictionaryKeywords")) : nullptr);
    const QList<CFCSDataSet*> exported = DataSetsForExport();
    for (qsizetype j = 0; j < exported.size(); ++j) {
        CFCSDataSet* dataSet = exported.at(j);
        // Without a recognition object the data set writes the standard keywords.
        CCytometerDictionary* dictionary = recognition ? recognition->SelectDictionary(dataSet) : nullptr;
        dataSet->WriteDataSet(j + 1 == exported.size(), dictionary, sourceKept);
    }
}

void CAllFCSDataSets::EndStagedWrite(bool committed, const QString& writtenFile)
{
    for (CFCSDataSet* dataSet : DataSetsForExport()) {
        // A data set whose preparation was not reached has no DATA object to give back.
        if (dataSet->GetBoolProperty(CFCSDataSet::kDataCreatedKey))
            dataSet->GetData()->EndStagedWrite(committed);
        if (!committed)
            continue;
        const QList<CDumbObject*> others = dataSet->GetOtherSegments()->GetChildren();
        const QList<CFCSConfigSection*> sections = dataSet->GetConfig()->GetSections();
        // OTHER segment k filled the (k + 1)-th OTHER section of the written data set.
        for (qsizetype k = 0; k < others.size(); ++k) {
            auto* segment = dynamic_cast<CFCSOtherSegment*>(others.at(k));
            const qsizetype s = CFCSConfigHeader::FirstOther + k;
            if (!segment || segment->GetSourceType() != CFCSOtherSegment::SourceFileRange || s >= sections.size() ||
                sections.at(s)->GetLength() <= 0)
                continue;
            const qint64 base = dataSet->GetAbsoluteOffset();
            segment->SetSourceRange(writtenFile, base + sections.at(s)->GetStart(), base + sections.at(s)->GetEnd());
        }
    }
}

bool CAllFCSDataSets::WriteDataSets(QIODevice* device)
{
    qint64 position = 0;
    for (CFCSDataSet* dataSet : DataSetsForExport()) {
        dataSet->WriteToDevice(device, position);
        position += dataSet->GetNextDataOffset();
    }
    return GetChildCount() > 0;
}

// --- Object overrides -----------------------------------------------------------------------------

quint16 CAllFCSDataSets::GetClassVersion() const
{
    return 0;
}

QPixmap CAllFCSDataSets::GetClassIcon()
{
    return zv::ClassIcon<CAllFCSDataSets>([] { return FcsClassIcon(FcsIcon::DataSetList); });
}

QString CAllFCSDataSets::GetSourceFileName()
{
    return QStringLiteral("filesystem\\AllFCSDataSets");
}
