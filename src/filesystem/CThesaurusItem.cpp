#include "filesystem/CThesaurusItem.h"

#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/FcsIcons.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CPromptService.h"

ZV_REGISTER_CLASS(CThesaurusItem, CSmartObject);

namespace {

// The buttons the children editor shows for the thesaurus and its items.
constexpr qint32 kThesaurusEditButtons = 0x420;
// The refresh notification.
constexpr qint64 kRefreshNotification = 99;

}  // namespace

int EditThesaurusObject(CSmartObject* object, bool modal, QWidget* parent)
{
    object->SetIntProperty(CSmartObject::kEditButtonStatesKey, kThesaurusEditButtons,
                           CPropertyManager::kNotifyWhenKeyNotifies);
    const qulonglong self = ObjectAddress(object);
    const int result = object->CSmartObject::Edit(modal, parent);
    // A modal editor may have outlived its object.
    if (result > 0 && ::FindLiveObject<CSmartObject>(self) == object)
        object->Notify(kRefreshNotification, -1, nullptr);
    return result;
}

CThesaurusItem::CThesaurusItem() : CSmartObject()
{
    SetUpItem();
}

CThesaurusItem::CThesaurusItem(const QString& name, const QString& description)
    : CSmartObject(name, description, true)
{
    SetUpItem();
}

CThesaurusItem::~CThesaurusItem() = default;

void CThesaurusItem::SetUpItem()
{
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 1, 1, QString());
    AddShownProperty(kDescriptionKey, 1, 1, QString());
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
    // Sibling names are unique: the second and later synonyms are named "New synonym1" and so on.
    SetStringProperty(kChildBaseNameKey, tr("New synonym"), kNotifyWhenKeyNotifies);
}

CKeyword* CThesaurusItem::FindKeyword(const CFCSKeywords* keywords) const
{
    const QString name = FindKeywordName(keywords);
    return name.isEmpty() ? nullptr : keywords->FindKeyword(name);
}

QString CThesaurusItem::FindKeywordName(const CFCSKeywords* keywords) const
{
    if (!keywords)
        return QString();
    for (const CDumbObject* synonym : GetChildren()) {
        const QString text = synonym->GetStringProperty(kUserNameKey);
        if (!text.isEmpty() && keywords->HasKeyword(text))
            return text;
    }
    return QString();
}

bool CThesaurusItem::AddSynonym(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper.isEmpty())
        return false;
    if (FindChildByPropertyValue(kUserNameKey, upper, true)) {
        CPromptService::Information(GetMainWindow(), tr("Note"),
                                    tr("%1 is already a synonym for %2.").arg(text, GetName()));
        return false;
    }
    CDumbObject* synonym = CreateChild();
    synonym->SetStringProperty(kUserNameKey, upper, kNotifyWhenKeyNotifies);
    return AddChild(synonym) != nullptr;
}

QStringList CThesaurusItem::GetSynonyms() const
{
    QStringList texts;
    for (const CDumbObject* synonym : GetChildren())
        texts.append(synonym->GetStringProperty(kUserNameKey));
    return texts;
}

CDumbObject* CThesaurusItem::CreateChild()
{
    return new CDumbObject(tr("New synonym"), tr("Synonym"));
}

int CThesaurusItem::Edit(bool modal, QWidget* parent)
{
    return EditThesaurusObject(this, modal, parent);
}

quint16 CThesaurusItem::GetClassVersion() const { return 0; }

QPixmap CThesaurusItem::GetClassIcon()
{
    return zv::ClassIcon<CThesaurusItem>([] { return FcsClassIcon(FcsIcon::ThesaurusItem); });
}

QString CThesaurusItem::GetSourceFileName() { return QStringLiteral("filesystem\\ThesaurusItem"); }
