#include "MainWindow/ZorvaneMainWindow.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "StateModel/Document/AnalysisPanel.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/GroupSelectedFiles.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/FixedChild.h"
#include "WidgetComponents/CSplitter.h"
#include "WidgetComponents/CTabWidget.h"

#include <algorithm>

#include <QtCore/QFileSystemWatcher>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QToolBar>

ZV_REGISTER_CLASS(CZorvaneMainWindow, CSmartMainWindow);

CZorvaneMainWindow::CZorvaneMainWindow()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    // Scripts name the window's own command without its class.
    static const bool named = [] {
        if (!CActionManager::IsGlobalActionName(QStringLiteral("ActivateTab")))
            CActionManager::AddActionName(QStringLiteral("ActivateTab"), QString::fromLatin1(s_className));
        return true;
    }();
    Q_UNUSED(named);

    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/ZorvaneNew.png")), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap(QStringLiteral(":/ZorvaneNew_16.png")), QIcon::Normal, QIcon::Off);
    setWindowIcon(icon);

    SetMainWindowTitle(QString());

    m_pMethodLibraryWatcher = new QFileSystemWatcher;
    connect(m_pMethodLibraryWatcher, &QFileSystemWatcher::directoryChanged, this,
            &CZorvaneMainWindow::OnMethodLibraryChange);
}

CZorvaneMainWindow::~CZorvaneMainWindow()
{
    delete m_pMethodLibraryWatcher;
    m_pMethodLibraryWatcher = nullptr;
    // The actions first, in row order, then the widgets the window made; the ribbon and the pages
    // go with the central frame.
    for (QPointer<QAction>& action : m_actions)
        delete action.data();
    delete m_pProgressToolBar.data();
}

QAction* CZorvaneMainWindow::GetAction(int row) const
{
    if (row < 1 || row > kLastMemberRow)
        return nullptr;
    return m_actions[size_t(row)].data();
}

CTabWidget* CZorvaneMainWindow::GetMainTabWidget() const { return m_pMainTabWidget.data(); }
QWidget* CZorvaneMainWindow::GetReportPage() const { return m_pReportPage.data(); }
CTabWidget* CZorvaneMainWindow::GetFileInfoTabWidget() const { return m_pFileInfoTabWidget.data(); }
QWidget* CZorvaneMainWindow::GetCellTypesPage() const { return m_pCellTypesPage.data(); }
QLabel* CZorvaneMainWindow::GetStartPage() const { return m_pStartPage.data(); }
CTabWidget* CZorvaneMainWindow::GetCellTypeTabWidget() const { return m_pCellTypeTabWidget.data(); }
QWidget* CZorvaneMainWindow::GetMapsPage() const { return m_pMapsPage.data(); }
QToolBar* CZorvaneMainWindow::GetProgressToolBar() const { return m_pProgressToolBar.data(); }
QLabel* CZorvaneMainWindow::GetProgressLabel() const { return m_pProgressLabel.data(); }
QProgressBar* CZorvaneMainWindow::GetProgressBar() const { return m_pProgressBar.data(); }
QToolBar* CZorvaneMainWindow::GetBatchToolBar() const { return m_pBatchToolBar.data(); }
CSplitter* CZorvaneMainWindow::GetMainSplitter() const { return m_pMainSplitter.data(); }
QAction* CZorvaneMainWindow::GetFileMenuSeparator() const { return m_pFileMenuSeparator.data(); }

QAction* CZorvaneMainWindow::GetStatisticsAction() const { return GetAction(kTrackModelStatsRow); }

CDumbObject* CZorvaneMainWindow::AddRegistryChild(CSmartObject* parent, const char* className, const QString& name,
                                                   const QString& description)
{
    if (!parent)
        return nullptr;
    CIdentificationSystem* made = ::MakeFixedChild(className, name, description, QString::fromLatin1(s_className));
    auto* object = dynamic_cast<CDumbObject*>(made);
    if (!object) {
        delete made;
        return nullptr;
    }
    // Widgets among them live inside the window.
    if (auto* widget = dynamic_cast<QWidget*>(object))
        widget->setParent(this);
    if (!parent->AddChild(object)) {
        delete object;
        return nullptr;
    }
    return object;
}

void CZorvaneMainWindow::CreateChildren()
{
    CSmartMainWindow::CreateChildren();
    CSmartObject* root = GetParentObject();
    CSmartObject* batchSystem = root ? dynamic_cast<CSmartObject*>(root->GetChild(QStringLiteral("Batch System"))) : nullptr;
    auto* levels = dynamic_cast<CAllGroupLevelFunctions*>(
        AddRegistryChild(batchSystem, "CAllZorvaneFunctions", QStringLiteral("Zorvane Functions"), QString()));
    // Two objects are named "Batch Files": the window's run state and the batch system's list.
    auto* runState = dynamic_cast<CGroupSelectedFiles*>(
        AddRegistryChild(this, "CGroupSelectedFiles", QStringLiteral("Batch Files"), QString()));
    auto* list = batchSystem ? dynamic_cast<CAllFileSelectedInformation*>(
                                   batchSystem->FindChildByClassName(QStringLiteral("CAllFileSelectedInformation")))
                             : nullptr;
    if (runState && list)
        runState->Attach(list, levels);
    if (CDumbObject* toolBar = AddRegistryChild(this, "CBatchToolBar", QStringLiteral("File Batch Toolbar"),
                                                 tr("Controls for navigating the batch files."))) {
        toolBar->SetBoolProperty(zv::KeyIdOf("ShowEditBatch"), false, kNotifyWhenKeyNotifies);
        // The batch tool bar cannot be hidden from the tool-bar context menu.
        if (auto* bar = dynamic_cast<QToolBar*>(toolBar)) {
            bar->toggleViewAction()->setEnabled(false);
            bar->toggleViewAction()->setVisible(false);
        }
    }
}

CDumbObject* CZorvaneMainWindow::FindBatchFiles() const
{
    return GetChild(QStringLiteral("Batch Files"));
}

void CZorvaneMainWindow::CreateActionsMenusAndTools()
{
    CreateRibbonActions();
    SetHelpMenuEnabled(true);
    CSmartMainWindow::CreateActionsMenusAndTools();
    CreateStatusBar();
    SetBoolProperty(kShowToolTextKey, true, kNotifyWhenKeyNotifies);
    if (QAction* labels = GetAction(kShowToolTextRow))
        labels->setChecked(true);
    if (QToolBar* bar = GetMainToolBar())
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

bool CZorvaneMainWindow::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == SYSTEM_LOCKED)
        m_bSystemLocked = true;
    else if (id == SYSTEM_UNLOCKED)
        m_bSystemLocked = false;
    else if (id == zv::CommandBaseOf(zv::ClassIdOf("CFCSFileManager")) + 0)
        return true;
    else if (id == CZV_MethodManager::kTitleRefreshNotification) {
        UpdateWindowTitle();
        return true;
    }
    return CSmartMainWindow::OnNotify(sender, id, code, packet);
}

bool CZorvaneMainWindow::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id != zv::modeldoc::kAnalysisPanelMessage)
        return CSmartMainWindow::ProcessMessage(sender, id, parameter, packet);
    const QVariant* value = packet ? packet->GetArg(QStringLiteral("Value")) : nullptr;
    QToolBar* panel = GetProgressToolBar();
    QLabel* label = GetProgressLabel();
    QProgressBar* bar = GetProgressBar();
    if (!panel || !label || !bar)
        return true;
    switch (parameter) {
    case zv::modeldoc::kPanelShow:
        label->clear();
        bar->setRange(0, 100);
        bar->setValue(0);
        panel->show();
        break;
    case zv::modeldoc::kPanelText:
        label->setText(value ? value->toString() : QString());
        break;
    case zv::modeldoc::kPanelRange:
        bar->setRange(0, value ? std::max(0, value->toInt()) : 0);
        break;
    case zv::modeldoc::kPanelPosition:
        bar->setValue(value ? value->toInt() : 0);
        break;
    case zv::modeldoc::kPanelHide:
        label->clear();
        panel->hide();
        break;
    default:
        break;
    }
    return true;
}

void CZorvaneMainWindow::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* changed = packet ? packet->GetArg(QStringLiteral("PropChanged")) : nullptr;
    if (id && changed && changed->toBool() && id->toInt() == kShowToolTextKey) {
        if (QAction* labels = GetAction(kShowToolTextRow))
            labels->setChecked(GetBoolProperty(kShowToolTextKey));
    }
    CSmartMainWindow::OnPropertyChanged(packet);
}

QPixmap CZorvaneMainWindow::GetClassIcon()
{
    return zv::ClassIcon<CZorvaneMainWindow>();
}

QString CZorvaneMainWindow::GetSourceFileName() { return QStringLiteral("ZorvaneMainWindow"); }
