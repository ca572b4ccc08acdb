#include "WidgetComponents/ZorvaneMainWindow.h"

#include "ErrorHandling/LogCalls.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/FixedChild.h"

#include <QtGui/QAction>
#include <QtGui/QPixmap>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

ZV_REGISTER_CLASS(CZorvaneMainWindow, CSmartMainWindow);

CZorvaneMainWindow::CZorvaneMainWindow()
{
    SetMainWindowTitle(QString());
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

CZorvaneMainWindow::~CZorvaneMainWindow() = default;

CSmartObject* CZorvaneMainWindow::AddRegistryChild(CSmartObject* parent, const char* className, const QString& name,
                                                   const QString& description)
{
    if (!parent)
        return nullptr;
    CIdentificationSystem* made = ::MakeFixedChild(className, name, description, QString::fromLatin1(s_className));
    auto* object = dynamic_cast<CSmartObject*>(made);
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
    AddRegistryChild(batchSystem, "CAllZorvaneFunctions", QStringLiteral("Zorvane Functions"), QString());
    AddRegistryChild(this, "CGroupSelectedFiles", QStringLiteral("Batch Files"), QString());
    if (CSmartObject* toolBar = AddRegistryChild(this, "CBatchToolBar", QStringLiteral("File Batch Toolbar"),
                                                 tr("Controls for navigating the batch files.")))
        toolBar->SetBoolProperty(zv::KeyIdOf("ShowEditBatch"), false, kNotifyWhenKeyNotifies);
}

CSmartObject* CZorvaneMainWindow::FindBatchFiles() const
{
    return dynamic_cast<CSmartObject*>(GetChild(QStringLiteral("Batch Files")));
}

void CZorvaneMainWindow::CreateActionsMenusAndTools()
{
    SetHelpMenuEnabled(true);
    CSmartMainWindow::CreateActionsMenusAndTools();
    SetBoolProperty(kShowToolTextKey, true, kNotifyWhenKeyNotifies);
    if (QToolBar* bar = GetMainToolBar())
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void CZorvaneMainWindow::ShowFileInfo(CFCSDataSet* dataSet)
{
    if (!m_fileInfoTabWidget)
        return;
    // The keyword and measurement tables come with the file-information pages.
    Q_UNUSED(dataSet);
}

void CZorvaneMainWindow::SelectCanvasTool(const QString& name, CSmartObject* canvas)
{
    const auto found = m_canvasToolActions.constFind(name);
    if (found == m_canvasToolActions.constEnd() || !found.value())
        return;
    Q_UNUSED(canvas);
    found.value()->setChecked(true);
}

bool CZorvaneMainWindow::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == SYSTEM_LOCKED)
        m_systemLocked = true;
    else if (id == SYSTEM_UNLOCKED)
        m_systemLocked = false;
    else if (id == zv::CommandBaseOf(zv::ClassIdOf("CFCSFileManager")) + 0)
        return true;
    return CSmartMainWindow::OnNotify(sender, id, code, packet);
}

void CZorvaneMainWindow::ReviewMode(bool review)
{
    m_reviewMode = review;
    LogNameValue(QStringLiteral("Review Mode"), review, kLogBasic);
}

QPixmap CZorvaneMainWindow::GetClassIcon()
{
    return zv::ClassIcon<CZorvaneMainWindow>();
}

QString CZorvaneMainWindow::GetSourceFileName() { return QStringLiteral("ZorvaneMainWindow"); }
