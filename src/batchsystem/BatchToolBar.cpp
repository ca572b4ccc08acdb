#include "batchsystem/BatchToolBar.h"

#include "Help/HelpEditor.h"
#include "Help/HelpPageBuilder.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/ClassIdentity.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Batch/BatchRequests.h"
#include "WidgetComponents/CTimedMessage.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QActionEvent>
#include <QtGui/QIcon>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolButton>

using Bar = CBatchToolBar;

ZV_REGISTER_CLASS(CBatchToolBar, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(Bar::kBatchTimerSpeedKey, "BatchTimerSpeed", PropertyType::Integer, 100);
ZV_REGISTER_PROPERTY_KEY(Bar::kCurrentBatchIndexKey, "CurrentBatchIndex", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Bar::kNumBatchItemsKey, "NumBatchItems", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Bar::kShowCloseBatchKey, "ShowCloseBatch", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Bar::kShowEditBatchKey, "ShowEditBatch", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Bar::kToolbarLabelKey, "ToolbarLabel", PropertyType::Text, QStringLiteral("Batch"));

ZV_REGISTER_ACTION(CBatchToolBar, "ProcessBatchToolBarCommand", CRegisterAction::USER,
                   QCoreApplication::translate("CBatchToolBar",
                                               "Processes a batch toolbar command (e.g. ProcessBatchToolBarCommand(Stop); )"),
                   ZV_ACTION_HANDLER(CBatchToolBar, DoProcessBatchToolBarCommand));

namespace {

const QString kStopStatus = QStringLiteral("StopStatus");
const QString kError = QStringLiteral("Error");
const QString kErrorDescription = QStringLiteral("ErrorDescription");
const QString kIsAutoAdvancing = QStringLiteral("IsAutoAdvancing");

void SetUpBarDescriptors()
{
    zv::MarkKeysNotifying({Bar::kToolbarLabelKey});
    if (CPropertyRegisterItem* edit = CPropertyManager::FindPropertyDescriptor(Bar::kShowEditBatchKey))
        edit->notStored = true;
}

QString Tr(const char* text) { return QCoreApplication::translate("CBatchToolBar", text); }

}  // namespace

CBatchToolBar::CBatchToolBar(int iconSize) : QToolBar(nullptr)
{
    SetUp(QStringLiteral("Toolbar"));
    CreateActions(iconSize);
    UpdateActions();
}

CBatchToolBar::CBatchToolBar(QMainWindow* window, const QString& name, Qt::ToolBarArea area, int iconSize)
    : QToolBar(window)
{
    SetUp(name);
    setWindowTitle(name);
    setMovable(false);
    if (window)
        window->addToolBar(area, this);
    CreateActions(iconSize);
    UpdateActions();
}

CBatchToolBar::~CBatchToolBar() = default;

void CBatchToolBar::SetUp(const QString& name)
{
    static CFirstConstruction first;
    first.Run([] {
        SetUpBarDescriptors();
        CActionManager::AddActionName(QStringLiteral("ProcessBatchToolBarCommand"), QString::fromLatin1(s_className));
    });
    setObjectName(name);
    SetStringProperty(kNameKey, name, kSilent);
    SetStringProperty(kUserNameKey, name, kSilent);
    SetStringProperty(kDescriptionKey, QString(), kSilent);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

QAction* CBatchToolBar::MakeAction(const char* text, const char* icon, const char* largeIcon, const char* toolTip,
                                   const char* statusTip, void (CBatchToolBar::*slot)())
{
    auto* action = new QAction(Tr(text), this);
    QIcon pictures(QString::fromLatin1(icon));
    if (largeIcon)
        pictures.addFile(QString::fromLatin1(largeIcon), QSize(), QIcon::Normal, QIcon::Off);
    action->setIcon(pictures);
    action->setToolTip(Tr(toolTip));
    action->setStatusTip(Tr(statusTip));
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    return action;
}

void CBatchToolBar::CreateActions(int iconSize)
{
    if (iconSize > 0)
        setIconSize(QSize(iconSize, iconSize));
    m_label = new QLabel(GetStringProperty(kToolbarLabelKey), this);
    m_label->setAlignment(Qt::AlignCenter);
    addWidget(m_label)->setVisible(true);
    addSeparator();
    m_edit = MakeAction("Edit", ":/BatchSystem/Edit.png", ":/BatchSystem/Edit48.png", "Edit Batch", "Edit the batch",
                        &CBatchToolBar::OnEdit);
    m_separatorAfterEdit = addSeparator();
    m_choose = MakeAction("Choose", ":/BatchSystem/Choose.png", nullptr, "Choose", "Choose an item",
                          &CBatchToolBar::OnChoose);
    addSeparator();
    m_first = MakeAction("First", ":/BatchSystem/First.png", ":/BatchSystem/First48.png", "First", "Go to first item",
                         &CBatchToolBar::OnFirst);
    m_previous = MakeAction("Previous", ":/BatchSystem/Back.png", ":/BatchSystem/Back48.png", "Previous",
                            "Go to previous item", &CBatchToolBar::OnPrevious);
    m_run = MakeAction("Run", ":/BatchSystem/Redo.png", ":/BatchSystem/Redo48.png", "Run", "Run the current item",
                       &CBatchToolBar::OnRedo);
    m_next = MakeAction("Next", ":/BatchSystem/Forward.png", ":/BatchSystem/Forward48.png", "Next", "Go to next item",
                        &CBatchToolBar::OnNext);
    m_last = MakeAction("Last", ":/BatchSystem/Last.png", ":/BatchSystem/Last48.png", "Last", "Go to last item",
                        &CBatchToolBar::OnLast);
    addSeparator();
    m_autoAdvance = MakeAction("Auto", ":/BatchSystem/FastForward.png", ":/BatchSystem/FastForward48.png",
                               "Auto Advance", "Auto Advance through the batch", &CBatchToolBar::OnAutoAdvance);
    m_stop = MakeAction("Stop", ":/BatchSystem/Stop.png", ":/BatchSystem/Stop48.png", "Stop", "Stop Auto Advancing",
                        &CBatchToolBar::OnStop);
    m_exit = MakeAction("Exit", ":/BatchSystem/Exit.png", ":/BatchSystem/Exit48.png", "Exit batch",
                        "Exit batch processing and close toolbar", &CBatchToolBar::OnCloseToolbar);
    // After the buttons' own links to the bar's settings, so that they are fitted once they
    // took the new setting.
    connect(this, &QToolBar::iconSizeChanged, this, &CBatchToolBar::FitButtons);
    connect(this, &QToolBar::toolButtonStyleChanged, this, &CBatchToolBar::FitButtons);
    connect(this, &QToolBar::orientationChanged, this, &CBatchToolBar::FitButtons);
}

CBatchToolBar::ActionLook CBatchToolBar::LookOf(const QAction* action)
{
    return {action->isVisible(), action->text(), action->iconText(), action->icon().cacheKey(), action->font()};
}

bool CBatchToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (m_enablingOnly && event->type() == QEvent::ActionChanged) {
        auto* button = qobject_cast<QToolButton*>(watched);
        const QAction* action = static_cast<QActionEvent*>(event)->action();
        if (button && button->defaultAction() == action) {
            if (button->isEnabled() != action->isEnabled())
                button->setEnabled(action->isEnabled());
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

void CBatchToolBar::FitButtons()
{
    for (QAction* action : actions()) {
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
            button->setFixedSize(button->sizeHint());
    }
}

void CBatchToolBar::actionEvent(QActionEvent* event)
{
    QAction* action = event->action();
    switch (event->type()) {
    case QEvent::ActionChanged: {
        if (m_enablingOnly)
            return;  // the buttons take their enabled states; sizes and the layout stay
        const ActionLook look = LookOf(action);
        const auto known = m_looks.constFind(action);
        if (known != m_looks.constEnd() && *known == look)
            return;  // the button updates itself; its size and the bar's layout stay
        m_looks.insert(action, look);
        QToolBar::actionEvent(event);
        FitButtons();
        return;
    }
    case QEvent::ActionAdded:
        QToolBar::actionEvent(event);
        m_looks.insert(action, LookOf(action));
        if (QWidget* button = widgetForAction(action))
            button->installEventFilter(this);
        FitButtons();
        return;
    case QEvent::ActionRemoved:
        m_looks.remove(action);
        break;
    default:
        break;
    }
    QToolBar::actionEvent(event);
}

void CBatchToolBar::changeEvent(QEvent* event)
{
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitButtons();
}

QList<QAction*> CBatchToolBar::GetButtonActions() const
{
    return {m_edit, m_choose, m_first, m_previous, m_run, m_next, m_last, m_autoAdvance, m_stop, m_exit};
}

void CBatchToolBar::UpdateActions()
{
    if (!m_edit)
        return;
    const bool showEdit = GetBoolProperty(kShowEditBatchKey);
    m_edit->setVisible(showEdit);
    m_separatorAfterEdit->setVisible(showEdit);
    m_exit->setVisible(GetBoolProperty(kShowCloseBatchKey));
    const QScopedValueRollback enablingOnly(m_enablingOnly, true);
    if (m_autoAdvancing) {
        for (QAction* action : GetButtonActions())
            action->setEnabled(action == m_stop);
        return;
    }
    const qint32 n = GetIntProperty(kNumBatchItemsKey);
    const qint32 i = GetIntProperty(kCurrentBatchIndexKey);
    const bool free = !m_locked;
    m_edit->setEnabled(free);
    for (QAction* action : {m_choose, m_run, m_autoAdvance})
        action->setEnabled(n >= 1 && free);
    for (QAction* action : {m_first, m_previous})
        action->setEnabled(n >= 1 && i >= 1 && free);
    for (QAction* action : {m_next, m_last})
        action->setEnabled(n >= 1 && i < n - 1 && free);
    m_stop->setEnabled(true);
    m_exit->setEnabled(free);
}

void CBatchToolBar::RefreshCommands()
{
    // The application object's message that refreshes its busy state.
    constexpr qint64 kRefreshBusyState = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 3;
    SendMessage(kRefreshBusyState, kNoParameter, nullptr);
}

void CBatchToolBar::CloseBar()
{
    StopAutoAdvance();
    ReadBatchState(&m_packet);
    hide();
    SendMessage(BATCH_TOOLBAR_CLOSED, kNoParameter, nullptr);
    RefreshCommands();
}

void CBatchToolBar::ProcessButton(qint32 code)
{
    if (m_busy) {
        if (code == STOP) {
            StopAutoAdvance();
            ReadBatchState(&m_packet);
        } else if (code == CLOSE) {
            CloseBar();
        }
        return;
    }
    m_busy = true;
    ++m_depth;
    // The step holds the application busy: the window's commands are refreshed when it begins and
    // when it ends, and not again for the busy spells inside it (the processing of the file).
    SendMessage(BUSY_STATE, 1, nullptr);
    SetStringProperty(kErrorKey, QString(), kNotifyWhenKeyNotifies);
    if (code == STOP || IsUserAbortSet()) {
        StopAutoAdvance();
        ReadBatchState(&m_packet);
    } else {
        Notify(BATCH_BUTTON_PRESSED, code, &m_packet);
        const bool ok = ReadBatchState(&m_packet);
        if (ok && code >= FIRST && code <= LAST) {
            Notify(BATCH_BUTTON_PRESSED, ANALYZE, &m_packet);
            ReadBatchState(&m_packet);
        }
    }
    if (--m_depth == 0)
        m_busy = false;
    SendMessage(BUSY_STATE, 0, nullptr);
    UpdateActions();
}

void CBatchToolBar::StopAutoAdvance()
{
    m_autoAdvancing = false;
    m_packet.SetArg(kIsAutoAdvancing, false);
    Notify(BATCH_BUTTON_PRESSED, STOP, &m_packet);
    // Only the outermost ProcessButton ends a step; a stop from inside it leaves busy alone.
    if (m_depth == 0)
        m_busy = false;
}

bool CBatchToolBar::ReadBatchState(CDataTransfer* packet)
{
    m_statusBits = 0;
    bool result = true;
    if (!packet)
        return result;
    if (const QVariant* index = packet->GetArg(QStringLiteral("CurrentIndex")))
        SetIntProperty(kCurrentBatchIndexKey, index->toInt(), kNotifyWhenKeyNotifies);
    if (const QVariant* count = packet->GetArg(QStringLiteral("NumBatchItems")))
        SetIntProperty(kNumBatchItemsKey, count->toInt(), kNotifyWhenKeyNotifies);
    const QVariant* stop = packet->GetArg(kStopStatus);
    if (stop && stop->toBool()) {
        packet->RemoveArg(kStopStatus);
        if (m_autoAdvancing)
            StopAutoAdvance();
        m_statusBits |= kStopBit;
        result = false;
    }
    const QVariant* error = packet->GetArg(kError);
    if (error && !error->toString().isEmpty()) {
        const QString text = error->toString();
        auto* message = new CTimedMessage(text, 5, nullptr, false);
        message->setAttribute(Qt::WA_DeleteOnClose);
        message->StartCountDown();
        SetStringProperty(kErrorKey, text, kNotifyWhenKeyNotifies);
        packet->RemoveArg(kError);
        packet->RemoveArg(kErrorDescription);
        m_statusBits |= kErrorBit;
        result = false;
    }
    UpdateActions();
    return result;
}

// --- Slots ----------------------------------------------------------------------------------------

void CBatchToolBar::OnEdit() { ProcessButton(EDIT); }
void CBatchToolBar::OnFirst() { ProcessButton(FIRST); }
void CBatchToolBar::OnPrevious() { ProcessButton(PREVIOUS); }
void CBatchToolBar::OnRedo() { ProcessButton(REDO); }
void CBatchToolBar::OnNext() { ProcessButton(NEXT); }
void CBatchToolBar::OnLast() { ProcessButton(LAST); }
void CBatchToolBar::OnChoose() { ProcessButton(CHOOSE); }

void CBatchToolBar::OnAutoAdvance()
{
    ResetUserAbort();
    m_autoAdvancing = true;
    ProcessButton(AUTOADVANCE);
    if (m_statusBits != 0)
        return;
    m_autoAdvancing = true;
    m_packet.SetArg(kIsAutoAdvancing, true);
    ProcessButton(REDO);
}

void CBatchToolBar::OnStop()
{
    StopAutoAdvance();
    ReadBatchState(&m_packet);
}

void CBatchToolBar::OnCloseToolbar() { CloseBar(); }

void CBatchToolBar::OnHelp()
{
    CHelpEditor help(this, GetHelpFileName(), 0, this, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    QString page = BuildPropertyHelpPage(GetStringProperty(kNameKey), 0);
    page += HtmlDescription(GetStringProperty(kDescriptionKey));
    page += HtmlHeading(Tr("Button Controls"));
    static const char* const kEntries[][2] = {
        {QT_TRANSLATE_NOOP("CBatchToolBar", "Edit"), QT_TRANSLATE_NOOP("CBatchToolBar", "Edit the batch.")},
        {QT_TRANSLATE_NOOP("CBatchToolBar", "Choose"),
         QT_TRANSLATE_NOOP("CBatchToolBar", "Choose a batch item.  Does not initiate an analysis.")},
        {QT_TRANSLATE_NOOP("CBatchToolBar", "First"), QT_TRANSLATE_NOOP("CBatchToolBar", "Go to the first batch item.  ")},
        {QT_TRANSLATE_NOOP("CBatchToolBar", "Previous"),
         QT_TRANSLATE_NOOP("CBatchToolBar", "Go to the previous batch item.  ")},
        {QT_TRANSLATE_NOOP("CBatchToolBar", "Run"), QT_TRANSLATE_NOOP("CBatchToolBar", "Analyze the current batch item.  ")},
        {QT_TRANSLATE_NOOP("CBatchToolBar", "Next"), QT_TRANSLATE_NOOP("CBatchToolBar", "Go to the next batch item.  ")},
        {QT_TRANSLATE_NOOP("CBatchToolBar", "Last"), QT_TRANSLATE_NOOP("CBatchToolBar", "Go to the last batch item.  ")},
        {QT_TRANSLATE_NOOP("CBatchToolBar", "Auto Advance"),
         QT_TRANSLATE_NOOP("CBatchToolBar", "Auto advance through all files in the batch.  ")},
        {QT_TRANSLATE_NOOP("CBatchToolBar", "Stop"),
         QT_TRANSLATE_NOOP("CBatchToolBar", "Stop the Auto Advance and any other processing.  ")},
        {QT_TRANSLATE_NOOP("CBatchToolBar", "Help"), QT_TRANSLATE_NOOP("CBatchToolBar", "Show the batch help.  ")},
    };
    for (const auto& entry : kEntries)
        page += HtmlPropertyEntry(Tr(entry[0]), Tr(entry[1]), false);
    help.SetHelpHtml(page);
    help.exec();
}

// --- Script command -------------------------------------------------------------------------------

void CBatchToolBar::DoProcessBatchToolBarCommand(CDataTransfer* packet)
{
    const QVariant* word = packet->GetArg(CDataTransfer::ArgName(1));
    if (!word) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = Tr("Must have a string that denotes the batch button as an argument.");
        return;
    }
    m_packet.ClearArgs();
    m_packet.CopyArgs(*packet);
    m_packet.m_errorCode = packet->m_errorCode;
    m_packet.m_errorMessage = packet->m_errorMessage;
    const QString command = word->toString().toUpper();
    static const QHash<QString, qint32> kWords = {
        {QStringLiteral("NOCOMMAND"), NOCOMMAND}, {QStringLiteral("EDIT"), EDIT},
        {QStringLiteral("FIRST"), FIRST},         {QStringLiteral("PREVIOUS"), PREVIOUS},
        {QStringLiteral("REDO"), REDO},           {QStringLiteral("NEXT"), NEXT},
        {QStringLiteral("LAST"), LAST},           {QStringLiteral("CHOOSE"), CHOOSE},
        {QStringLiteral("ANALYZE"), ANALYZE},     {QStringLiteral("SET"), SET},
        {QStringLiteral("CLOSE"), CLOSE},
    };
    if (command == QLatin1String("AUTOADVANCE")) {
        OnAutoAdvance();
    } else if (command == QLatin1String("STOP")) {
        StopAutoAdvance();
        ReadBatchState(&m_packet);
    } else if (const auto found = kWords.constFind(command); found != kWords.constEnd()) {
        ProcessButton(*found);
    }
    packet->ClearArgs();
    packet->CopyArgs(m_packet);
    packet->m_errorCode = m_packet.m_errorCode;
    packet->m_errorMessage = m_packet.m_errorMessage;
}

// --- Object ---------------------------------------------------------------------------------------

bool CBatchToolBar::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == zv::batch::kStopBatchMessage) {
        OnStop();
        return true;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

bool CBatchToolBar::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == BATCH_STATE_CHANGED) {
        ReadBatchState(packet);
        if (code == SET)
            Notify(BATCH_BUTTON_PRESSED, SET, packet);
        return true;
    }
    return CSmartObject::OnNotify(sender, id, code, packet);
}

void CBatchToolBar::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (id && id->toInt() == kToolbarLabelKey && m_label)
        m_label->setText(GetStringProperty(kToolbarLabelKey));
}

void CBatchToolBar::CreateAllCommunications()
{
    if (auto* root = dynamic_cast<CBrilliantObject*>(GetRoot()))
        root->RegisterBackgroundProcess(this, 100);
    CSmartObject::CreateAllCommunications();
}

bool CBatchToolBar::RunBackgroundStep()
{
    if (m_autoAdvancing)
        ProcessButton(NEXT);
    return false;
}

QPixmap CBatchToolBar::GetClassIcon() { return zv::ClassIcon<CBatchToolBar>(); }

QString CBatchToolBar::GetSourceFileName() { return QStringLiteral("BatchToolBar"); }
