#include "batchsystem/AllActions.h"

#include "ActionSystem/CActionCommand.h"
#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CChildListView.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CPromptService.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

ZV_REGISTER_CLASS(CAllActions, CSmartObject);

namespace {

const QString kPickListName = QStringLiteral("AllRegisteredActions");
constexpr quint32 kEditorButtons = 28125;

}  // namespace

QStringList CAllActions::SplitStatements(const QString& text)
{
    QStringList statements;
    const QStringView view(text);
    QString piece;
    qsizetype pos = 0;
    const qsizetype end = ScriptTextLength(view);
    const auto flush = [&] {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            statements.append(trimmed);
        piece.clear();
    };
    while (pos < end) {
        const QChar c = view[pos];
        if (c == u'"') {
            // A quoted text is copied whole, its doubled quotes included.
            const qsizetype start = pos;
            QString value;
            ReadScriptQuotedString(view, pos, value);
            piece += view.mid(start, pos - start);
            continue;
        }
        if (c == u';')
            flush();
        else
            piece += c;
        ++pos;
    }
    flush();
    return statements;
}

CAllActions::CAllActions()
{
    SetupColumns();
    SetDefaults();
}

CAllActions::CAllActions(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetupColumns();
    SetDefaults();
}

CAllActions::~CAllActions() = default;

void CAllActions::SetupColumns()
{
    ClearShownProperties();
    const qint32 keys[] = {CActionCommand::kActionRetVarKey,     CActionCommand::kActionEqualSignKey,
                           CActionCommand::kActionObjectKey,     CActionCommand::kActionPeriodKey,
                           CActionCommand::kActionCommandKey,    CActionCommand::kActionOpenParenKey,
                           CActionCommand::kActionParametersKey, CActionCommand::kActionCloseParenKey,
                           CActionCommand::kActionSemiColonKey};
    for (const qint32 key : keys) {
        const bool editable = key == CActionCommand::kActionRetVarKey || key == CActionCommand::kActionObjectKey
                              || key == CActionCommand::kActionCommandKey
                              || key == CActionCommand::kActionParametersKey;
        AddShownProperty(key, editable ? 1 : 0, 0, QString());
    }
}

void CAllActions::SetDefaults()
{
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Action"), kNotifyWhenKeyNotifies);
    SetBoolProperty(kShowPropertyPromptsKey, true, kNotifyWhenKeyNotifies);
    SetBoolProperty(kShowChildrenIndicesKey, true, kNotifyWhenKeyNotifies);
    SetStringProperty(kUserNameKey, tr("Actions"), kNotifyWhenKeyNotifies);
    SetStringProperty(kXMLExtensionKey, QStringLiteral("cmx"), kNotifyWhenKeyNotifies);
    SetStringProperty(kFileDescriptionKey, tr("Action Commands"), kNotifyWhenKeyNotifies);
    SetIntProperty(kFileFormatKey, 1, kNotifyWhenKeyNotifies);
    for (const qint32 key : {kFileNameKey, kFilePathKey})
        AddProperty(key, CEditPropertyItem::Hidden, CEditPropertyItem::PropertyRow);
}

CDumbObject* CAllActions::CreateChild()
{
    return new CActionCommand(GetStringProperty(kChildBaseNameKey) + QString::number(GetChildCount()), QString());
}

void CAllActions::SetChildTable(QObject* table) { m_table = table; }

CActionCommand* CAllActions::GetLine(qint32 index) const { return dynamic_cast<CActionCommand*>(GetChildAt(index)); }

void CAllActions::LoadFromCommandString(const QString& text)
{
    for (const QString& statement : SplitStatements(text)) {
        auto* line = dynamic_cast<CActionCommand*>(CreateChild());
        if (!line)
            continue;
        line->ParseActionLine(statement + QLatin1Char(';'));
        if (!AddChild(line))
            delete line;
    }
}

QString CAllActions::JoinActionLines() const
{
    QString text;
    for (CDumbObject* child : GetChildren()) {
        if (const auto* line = dynamic_cast<const CActionCommand*>(child))
            text += line->BuildActionLine() + QLatin1Char(' ');
    }
    return text;
}

// --- The editor -----------------------------------------------------------------------------------

void CAllActions::SetupEditor(CEditSmart* editor)
{
    CSmartObject* level = GetParentObject();
    if (!level)
        return;
    auto* pick = new CSmartObject(kPickListName, QString());
    if (!level->AddChild(pick)) {
        delete pick;
        pick = nullptr;
    }
    SetStringProperty(kTreeFolderKey, QString(), kNotifyWhenKeyNotifies);
    if (pick) {
        for (const CRegisterAction* action : CActionManager::GetActionRegistry()) {
            if (!action || action->kind != CRegisterAction::USER || pick->GetChild(action->commandName))
                continue;
            auto* entry = new CSmartObject(action->commandName, action->helpText);
            if (!pick->AddChild(entry))
                delete entry;
        }
        pick->SortChildren(kNameKey, false, Qt::CaseSensitive);
        SetStringProperty(kPickFolderKey, pick->GetObjectPath(), kNotifyWhenKeyNotifies);
    }
    if (editor) {
        editor->SetButtonStates(kEditorButtons);
        if (pick)
            editor->SetPickList(pick, tr("Actions"));
        CIRegisterNotify(editor, CChildListView::CURRENT_CELL_CHANGED, kAliasSameAsId, kDefaultPriority);
    }
    RemoveChildren(true);
    CDataTransfer request;
    if (SendRequest(COMMAND_STRING_REQUEST, &request)) {
        if (const QVariant* script = request.GetArg(QStringLiteral("CommandString")))
            LoadFromCommandString(script->toString());
    }
}

void CAllActions::OnEditSmartAccepted(CEditSmart* /*editor*/)
{
    CSmartObject* level = GetParentObject();
    if (!level)
        return;
    level->DeleteChildByName(kPickListName, true, true);
    if (CPromptService::Warning(GetMainWindow(), tr("Are You Sure"), tr("Are you sure you want to create a custom set of actions?"),
                                CPromptService::Yes | CPromptService::No)
        != CPromptService::Yes)
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("CommandString"), JoinActionLines());
    SendMessage(CUSTOM_COMMAND_STRING_MESSAGE, kNoParameter, &packet);
}

void CAllActions::AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second)
{
    CSmartObject::AddEditorButtons(editor, first, second);
    m_table = dynamic_cast<CChildListView*>(second) ? second : nullptr;
    auto* layout = first ? qobject_cast<QBoxLayout*>(first->layout()) : nullptr;
    struct ButtonText
    {
        const char* caption;
        const char* comment;
        const char* toolTip;
        void (CAllActions::*slot)();
    };
    static const ButtonText kButtons[] = {
        {QT_TRANSLATE_NOOP("CAllActions", "Step"),
         "Execute the current action and set the next as current.",
         QT_TRANSLATE_NOOP("CAllActions", "Execute the current action and step to the next."), &CAllActions::OnStep},
        {QT_TRANSLATE_NOOP("CAllActions", "Run Until"),
         "Run from the begining to the current selected action.",
         QT_TRANSLATE_NOOP("CAllActions", "Run from the beginning until the current selected action."),
         &CAllActions::OnRunUntil},
        {QT_TRANSLATE_NOOP("CAllActions", "Run"),
         "Execute the current action and then the following.",
         QT_TRANSLATE_NOOP("CAllActions", "Run from the current action to the end."), &CAllActions::OnRun},
        {QT_TRANSLATE_NOOP("CAllActions", "Pause"), "Pause the running actions.",
         QT_TRANSLATE_NOOP("CAllActions", "Pause any running actions."), &CAllActions::OnPause},
        {QT_TRANSLATE_NOOP("CAllActions", "Test"), "Test actions.",
         QT_TRANSLATE_NOOP("CAllActions", "Test specific actions."), &CAllActions::OnTest},
    };
    for (const ButtonText& text : kButtons) {
        auto* button = new QPushButton(QCoreApplication::translate("CAllActions", text.caption, text.comment), first);
        button->setToolTip(QCoreApplication::translate("CAllActions", text.toolTip));
        connect(button, &QPushButton::clicked, this, text.slot);
        if (layout)
            layout->addWidget(button);
    }
}

bool CAllActions::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CChildListView::CURRENT_CELL_CHANGED) {
        if (const QVariant* rowCol = packet ? packet->GetArg(QStringLiteral("RowCol")) : nullptr)
            m_currentRow = rowCol->toInt() % 65536;
        return true;
    }
    return CSmartObject::OnNotify(sender, id, code, packet);
}

// --- Running the lines ----------------------------------------------------------------------------

void CAllActions::RunLine(qint32 index)
{
    if (CActionCommand* line = GetLine(index))
        line->SubmitActionLine();
}

void CAllActions::SelectRow(qint32 row)
{
    if (auto* table = dynamic_cast<CChildListView*>(m_table.data()))
        table->SelectRow(row, true);
    m_currentRow = row;
}

void CAllActions::OnStep()
{
    const qint32 count = GetChildCount();
    const qint32 row = m_currentRow;
    if (row < 0 || row >= count)
        return;
    RunLine(row);
    if (row < count - 1)
        SelectRow(row + 1);
}

void CAllActions::OnRunUntil()
{
    const qint32 row = m_currentRow;
    if (row < 0)
        return;
    const qint32 count = GetChildCount();
    for (qint32 i = 0; i < row; ++i) {
        RunLine(i);
        ProcessAppEvents(QEventLoop::AllEvents, 1);
        if (i < count - 1)
            SelectRow(i + 1);
    }
}

void CAllActions::OnRun()
{
    const qint32 row = m_currentRow;
    if (row < 0)
        return;
    const qint32 count = GetChildCount();
    for (qint32 i = row; i < count; ++i) {
        RunLine(i);
        ProcessAppEvents(QEventLoop::AllEvents, 1);
        if (i < count - 1)
            SelectRow(i + 1);
    }
}

void CAllActions::OnPause() {}

void CAllActions::OnTest()
{
    if (auto* processor = dynamic_cast<CDumbObject*>(GetCommandProcessor()))
        processor->Edit(true, nullptr);
}

QPixmap CAllActions::GetClassIcon() { return zv::ClassIcon<CAllActions>(); }

QString CAllActions::GetSourceFileName() { return QStringLiteral("AllActions"); }
