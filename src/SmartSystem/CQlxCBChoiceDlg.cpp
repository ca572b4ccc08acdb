#include "SmartSystem/CQlxCBChoiceDlg.h"

#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtGui/QPixmap>

#include <algorithm>

ZV_REGISTER_PROPERTY_KEY(CQlxCBChoiceDlg::kCBChoiceSortModeKey, "CBChoiceSortMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CQlxCBChoiceDlg::kQlxEditField1Key, "QlxEditField1", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CQlxCBChoiceDlg::kQlxEditField2Key, "QlxEditField2", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CQlxCBChoiceDlg::kQlxEditField3Key, "QlxEditField3", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CQlxCBChoiceDlg::kQlxEditField4Key, "QlxEditField4", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CQlxCBChoiceDlg::kQlxEditField5Key, "QlxEditField5", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CQlxCBChoiceDlg::kQlxEditField6Key, "QlxEditField6", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CQlxCBChoiceDlg, CSmartObject);

namespace {

constexpr qint32 kEditFieldKeys[CQlxOptionItem::kTextFields] = {
    CQlxCBChoiceDlg::kQlxEditField1Key, CQlxCBChoiceDlg::kQlxEditField2Key, CQlxCBChoiceDlg::kQlxEditField3Key,
    CQlxCBChoiceDlg::kQlxEditField4Key, CQlxCBChoiceDlg::kQlxEditField5Key, CQlxCBChoiceDlg::kQlxEditField6Key};

CQlxCBChoiceDlg::EditorWidgets& enteredWidgets()
{
    static CQlxCBChoiceDlg::EditorWidgets widgets;
    return widgets;
}

void SetDescriptorTexts(qint32 key, const QString& text)
{
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key)) {
        descriptor->alias = text;
        descriptor->prompt = text;
    }
}

}  // namespace

CQlxCBChoiceDlg::CQlxCBChoiceDlg()
{
    SetUpChoices();
}

CQlxCBChoiceDlg::CQlxCBChoiceDlg(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpChoices();
}

CQlxCBChoiceDlg::~CQlxCBChoiceDlg() = default;

void CQlxCBChoiceDlg::SetUpChoices()
{
    static CFirstConstruction described;
    described.Run([] {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(kCBChoiceSortModeKey)) {
            descriptor->alias = tr("Sort Mode");
            descriptor->prompt = tr("If true will sort all the items in the list.");
        }
    });
    m_namesTitle = tr("Names");
}

QPixmap CQlxCBChoiceDlg::GetClassIcon()
{
    return zv::ClassIcon<CQlxCBChoiceDlg>();
}

void CQlxCBChoiceDlg::SetTextColumnTitle(int column, const QString& title)
{
    if (column >= 1 && column <= CQlxOptionItem::kTextFields)
        m_textTitles[size_t(column - 1)] = title;
}

QString CQlxCBChoiceDlg::GetTextColumnTitle(int column) const
{
    return column >= 1 && column <= CQlxOptionItem::kTextFields ? m_textTitles[size_t(column - 1)] : QString();
}

void CQlxCBChoiceDlg::SetTextColumnCount(int count)
{
    m_textColumns = std::clamp(count, 0, CQlxOptionItem::kTextFields);
}

void CQlxCBChoiceDlg::SetSortMode(qint32 mode)
{
    SetBoolProperty(kCBChoiceSortModeKey, mode != 0, kNotifyWhenKeyNotifies);
}

// --- Entries -------------------------------------------------------------------------------------

CDumbObject* CQlxCBChoiceDlg::CreateChild()
{
    return new CQlxOptionItem;
}

CQlxOptionItem* CQlxCBChoiceDlg::AddOption(const QString& name, bool checked)
{
    if (GetChild(name))
        return nullptr;
    auto* option = dynamic_cast<CQlxOptionItem*>(CreateChild());
    if (!option)
        return nullptr;
    option->SetStringProperty(kNameKey, name, kNotifyWhenKeyNotifies);
    option->SetStringProperty(kUserNameKey, name, kNotifyWhenKeyNotifies);
    option->SetChecked(checked);
    if (!AddChild(option)) {
        delete option;
        return nullptr;
    }
    return option;
}

CQlxOptionItem* CQlxCBChoiceDlg::GetOptionAt(qint32 index) const
{
    return dynamic_cast<CQlxOptionItem*>(GetChildAt(index));
}

qint32 CQlxCBChoiceDlg::CountChecked() const
{
    qint32 checked = 0;
    for (const CDumbObject* child : GetChildren()) {
        if (const auto* option = dynamic_cast<const CQlxOptionItem*>(child); option && option->IsChecked())
            ++checked;
    }
    return checked;
}

void CQlxCBChoiceDlg::SelectAll()
{
    for (CDumbObject* child : GetChildren()) {
        if (auto* option = dynamic_cast<CQlxOptionItem*>(child))
            option->SetChecked(true);
    }
    NotifyChildrenChanged();
}

void CQlxCBChoiceDlg::DeSelectAll()
{
    for (CDumbObject* child : GetChildren()) {
        if (auto* option = dynamic_cast<CQlxOptionItem*>(child))
            option->SetChecked(false);
    }
    NotifyChildrenChanged();
}

// --- Editor hooks --------------------------------------------------------------------------------

void CQlxCBChoiceDlg::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    m_changed = false;
    if (!editor)
        return;
    // Check lists of every kind share the dialog's class: a size kept for one would not fit the next.
    editor->SetRememberGeometry(false);
    if (!m_windowTitle.isEmpty())
        editor->SetTitle(m_windowTitle);
    editor->SetMessage(m_prompt);
    if (const auto makeHeader = enteredWidgets().makeHeader)
        editor->SetHeaderWidget(makeHeader(editor, m_prompt, m_windowTitle));
    editor->SetButtonStates(kEditorButtons);

    SetDescriptorTexts(CQlxOptionItem::kQlxCheckBoxKey, m_checkTitle);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 0, 1, m_namesTitle);
    AddShownProperty(CQlxOptionItem::kQlxCheckBoxKey, 1, 1, m_checkTitle);
    for (int i = 1; i <= m_textColumns; ++i) {
        const qint32 key = CQlxOptionItem::TextFieldKey(i);
        SetDescriptorTexts(key, m_textTitles[size_t(i - 1)]);
        AddShownProperty(key, GetBoolProperty(kEditFieldKeys[i - 1]) ? 1 : 0, 1, m_textTitles[size_t(i - 1)]);
    }
    if (GetBoolProperty(kCBChoiceSortModeKey))
        SortChildren(kUserNameKey, false, Qt::CaseInsensitive);
    m_savedStates.clear();
    for (const CDumbObject* child : GetChildren()) {
        const auto* option = dynamic_cast<const CQlxOptionItem*>(child);
        m_savedStates.push_back(option && option->IsChecked() ? 1 : 0);
    }
}

void CQlxCBChoiceDlg::AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second)
{
    CSmartObject::AddEditorButtons(editor, first, second);
    if (const auto addButtons = enteredWidgets().addButtons)
        addButtons(this, editor, first);
}

CQlxCBChoiceDlg::EditorWidgets CQlxCBChoiceDlg::SetEditorWidgets(const EditorWidgets& widgets)
{
    const EditorWidgets previous = enteredWidgets();
    enteredWidgets() = widgets;
    return previous;
}

void CQlxCBChoiceDlg::ReservedHook47(bool accepted)
{
    if (accepted) {
        bool differs = false;
        if (GetChildCount() > 0 && size_t(GetChildCount()) == m_savedStates.size()) {
            for (qint32 i = 0; i < GetChildCount() && !differs; ++i) {
                const CQlxOptionItem* option = GetOptionAt(i);
                differs = (option && option->IsChecked() ? 1 : 0) != m_savedStates[size_t(i)];
            }
        }
        m_changed = differs;
    }
    CSmartObject::ReservedHook47(accepted);
}
