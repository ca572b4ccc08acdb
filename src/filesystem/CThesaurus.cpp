#include "filesystem/CThesaurus.h"

#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CThesaurusItem.h"
#include "filesystem/DictionaryIcon.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QPixmap>

#include <utility>

ZV_REGISTER_CLASS(CThesaurus, CRemember);

CThesaurus::CThesaurus() : CRemember()
{
    SetUpThesaurus();
}

CThesaurus::CThesaurus(const QString& name, const QString& description) : CRemember(name, description, true)
{
    SetUpThesaurus();
}

CThesaurus::~CThesaurus() = default;

void CThesaurus::SetUpThesaurus()
{
    // The columns of the items' table: the object base's two default columns.
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(kDescriptionKey, 1, 1, QString());
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
}

CKeyword* CThesaurus::FindKeywordBySynonym(const QString& name, const CFCSKeywords* keywords) const
{
    const QString found = FindKeywordNameBySynonym(name, keywords);
    return found.isEmpty() ? nullptr : keywords->FindKeyword(found);
}

QString CThesaurus::FindKeywordNameBySynonym(const QString& name, const CFCSKeywords* keywords) const
{
    if (!keywords)
        return QString();
    if (keywords->HasKeyword(name))
        return name;
    const auto* item = dynamic_cast<const CThesaurusItem*>(GetChild(name));
    return item ? item->FindKeywordName(keywords) : QString();
}

int CThesaurus::Edit(bool modal, QWidget* parent)
{
    m_editor = nullptr;
    const int result = EditThesaurusObject(this, modal, parent);
    m_editor = nullptr;
    return result;
}

void CThesaurus::SetupEditor(CEditSmart* editor)
{
    CRemember::SetupEditor(editor);
    m_editor = editor;
}

CDumbObject* CThesaurus::CreateChild()
{
    return new CThesaurusItem(QStringLiteral("%1 %2").arg(tr("Entry")).arg(GetChildCount() + 1),
                              CThesaurusItem::tr("A collection of synonyms"));
}

void CThesaurus::OnChildAdded(CDumbObject* child)
{
    CRemember::OnChildAdded(child);
    auto* item = dynamic_cast<CThesaurusItem*>(child);
    // Only items the user adds in the editor are asked about; items read from a file (the settings
    // file among them) keep what the file holds, also while the editor is open.
    if (!m_editor || !item || CArchive::IsArchiveActive())
        return;

    const std::optional<NewEntry> entry = AskNewEntry(CWidgetServices::WidgetOf(m_editor), item->GetName());
    if (!entry) {
        // The children editor that added the item finds the mark and deletes it again.
        item->SetObsolete(true);
        return;
    }
    // An emptied name field keeps the proposed name: an item without a name could never be found.
    const QString name = entry->name.isEmpty() ? item->GetName() : entry->name;
    if (!RenameChild(item, name)) {
        CPromptService::Information(GetMainWindow(), tr("Note"),
                                    tr("%1 is already a thesaurus entry.  ").arg(name) + QLatin1Char('\n')
                                        + tr("Edit that item to create new synonyms.  "));
        item->SetObsolete(true);
        return;
    }
    // The items' table shows the name as the user gave it, not the proposed one.
    item->SetStringProperty(kUserNameKey, name, kNotifyWhenKeyNotifies);
    for (const QString& synonym : entry->synonyms)
        if (!synonym.isEmpty())
            item->AddSynonym(synonym.toUpper());
}

namespace {

CThesaurus::NewEntryAsker& EnteredAsker()
{
    static CThesaurus::NewEntryAsker asker = nullptr;
    return asker;
}

}  // namespace

CThesaurus::NewEntryAsker CThesaurus::EnterNewEntryAsker(NewEntryAsker asker)
{
    return std::exchange(EnteredAsker(), asker);
}

std::optional<CThesaurus::NewEntry> CThesaurus::AskNewEntry(QWidget* parent, const QString& proposedName)
{
    const NewEntryAsker asker = EnteredAsker();
    if (!asker)
        return std::nullopt;
    return asker(parent, tr("Create New Entry"), proposedName);
}

quint16 CThesaurus::GetClassVersion() const { return 0; }

QPixmap CThesaurus::GetClassIcon()
{
    // The book of the dictionaries, in the thesaurus's own cover colour.
    return zv::ClassIcon<CThesaurus>([] { return QPixmap::fromImage(DrawDictionaryIcon(QColor(0, 120, 90))); });
}

QString CThesaurus::GetSourceFileName() { return QStringLiteral("filesystem\\Thesaurus"); }
