// The canvas frame: its keys and registration (with CWidget's), the widgets around the canvas, the
// page tabs and their menu, renaming and reordering pages, geometry tracking and drawing a frame
// on a canvas.

#include "Graphics/Canvas/CCanvasFrame.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CCanvasSelectionMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Canvas/CWidget.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CPromptService.h"
#include "WidgetComponents/CToolArea.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <cmath>

using K = CCanvasFrame;

ZV_REGISTER_PROPERTY_KEY(K::kCanvasFrameFlagsKey, "CanvasFrameFlags", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(K::kCanvasFrameTypeKey, "CanvasFrameType", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(K::kCanvasTitleKey, "CanvasTitle", PropertyType::Text, QStringLiteral("Canvas Title"));
ZV_REGISTER_PROPERTY_KEY(K::kGeometryKey, "Geometry", PropertyType::Rectangle, QRect(QPoint(0, 0), QPoint(-1, -1)));
ZV_REGISTER_PROPERTY_KEY(K::kParentGeometryKey, "ParentGeometry", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(K::kShowStatusBarKey, "ShowStatusBar", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(K::kShowToolAreaKey, "ShowToolArea", PropertyType::Switch, true);
// PageNumber is the drag objects' key of that name (integer, 0), registered with them.
static_assert(K::kPageNumberKey == CDragWidget::kPageNumberKey);

ZV_REGISTER_CLASS(CCanvasFrame, CDragObject);
ZV_REGISTER_CLASS(CWidget, CSmartObject);

namespace {

const QString kCanvasName = QStringLiteral("CanvasWidget");
const QString kSelectorName = QStringLiteral("Selector");

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// One shared guard: a rename finishing while another finishes returns at once.
bool g_finishingRename = false;

// A green disc with a white plus, 48 x 48 pixels.
QIcon AddPageIcon()
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fill(QPointF(18, 16), 30);
    fill.setColorAt(0, QColor(0x8c, 0xe0, 0x7a));
    fill.setColorAt(1, QColor(0x1f, 0x8a, 0x2e));
    painter.setPen(QPen(QColor(0x15, 0x60, 0x20), 2));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(4, 4, 40, 40));
    painter.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(24, 14), QPointF(24, 34));
    painter.drawLine(QPointF(14, 24), QPointF(34, 24));
    painter.end();
    return QIcon(picture);
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

CCanvasFrame::CCanvasFrame()
    : QWidget(nullptr)
{
    BuildWidgets();
}

CCanvasFrame::CCanvasFrame(QWidget* parent, const QString& name, bool toolAreaOnRight, const QString& description)
    : QWidget(parent)
    , CDragObject(name, description)
    , m_toolAreaOnRight(toolAreaOnRight)
{
    BuildWidgets();
}

CCanvasFrame::~CCanvasFrame()
{
    // A sub-window of a canvas goes with the frame it shows.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->deleteLater();
}

void CCanvasFrame::BuildWidgets()
{
    FirstConstruction().Run([] {
        zv::MarkKeysNotifying({kShowToolAreaKey, kShowStatusBarKey, kParentGeometryKey, kGeometryKey});
    });
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(1);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    outer->addLayout(row, 1);
    m_statusBar = new QStatusBar(this);
    outer->addWidget(m_statusBar);

    m_canvasColumn = new QVBoxLayout();
    m_canvasColumn->setContentsMargins(0, 0, 0, 0);
    m_canvasColumn->setSpacing(0);
    m_tabRow = new QWidget(this);
    auto* tabLayout = new QHBoxLayout(m_tabRow);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    m_tabBar = new QTabBar(m_tabRow);
    m_tabBar->setShape(QTabBar::RoundedSouth);
    m_tabBar->setExpanding(false);
    m_tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tabBar, &QTabBar::currentChanged, this, &CCanvasFrame::TabChanged);
    connect(m_tabBar, &QWidget::customContextMenuRequested, this, &CCanvasFrame::OnTabContextMenu);
    m_addPageButton = new QToolButton(m_tabRow);
    m_addPageButton->setIcon(AddPageIcon());
    m_addPageButton->setIconSize(QSize(20, 20));
    m_addPageButton->setToolTip(tr("Add Page"));
    m_addPageButton->setAutoRaise(true);
    m_addPageButton->setStyleSheet(QStringLiteral("QToolButton {background: none;}"));
    connect(m_addPageButton, &QToolButton::clicked, this, &CCanvasFrame::OnAddPage);
    tabLayout->addWidget(m_tabBar);
    tabLayout->addWidget(m_addPageButton);
    tabLayout->addStretch();
    m_canvasColumn->addWidget(m_tabRow);
    m_tabRow->hide();

    m_toolArea = new CToolArea(this, nullptr);
    m_toolArea->SetGradient(true);
    m_modeButtonLayout = m_toolArea->GetLayout();
    if (m_toolAreaOnRight) {
        row->addLayout(m_canvasColumn, 1);
        row->addWidget(m_toolArea);
    } else {
        row->addWidget(m_toolArea);
        row->addLayout(m_canvasColumn, 1);
    }
    setWindowTitle(GetStringProperty(kCanvasTitleKey));
}

// --- Children -------------------------------------------------------------------------------------

CCanvasWidget* CCanvasFrame::GetCanvasWidget() const
{
    return dynamic_cast<CCanvasWidget*>(const_cast<CCanvasFrame*>(this)->GetChild(kCanvasName));
}

QLineEdit* CCanvasFrame::GetRenameEditor() const
{
    return m_renameEditor;
}

void CCanvasFrame::SetCentralWidget(QWidget* widget)
{
    if (!widget || widget == m_centralWidget)
        return;
    if (m_centralWidget)
        m_canvasColumn->removeWidget(m_centralWidget);
    m_canvasColumn->insertWidget(0, widget, 1);
    m_centralWidget = widget;
}

void CCanvasFrame::CreateChildren()
{
    CDragObject::CreateChildren();
    if (GetCanvasWidget())
        return;
    auto* canvas = new CCanvasWidget(this, kCanvasName, QString());
    SetCentralWidget(canvas);
    AddChild(canvas);
}

void CCanvasFrame::OnChildAdded(CDumbObject* child)
{
    CDragObject::OnChildAdded(child);
    auto* canvas = dynamic_cast<CCanvasWidget*>(child);
    if (!canvas)
        return;
    if (!canvas->parentWidget()) {
        canvas->setParent(this);
        SetCentralWidget(canvas);
    }
    canvas->SetModeButtonLayout(m_modeButtonLayout);
    canvas->AddActionMode(new CCanvasSelectionMode(kSelectorName), true);
}

void CCanvasFrame::OnFinishAdd()
{
    CDragObject::OnFinishAdd();
    if (CCanvasWidget* canvas = GetCanvasWidget()) {
        if (CAllCanvasPages* pages = canvas->GetAllCanvasPages()) {
            if (!HasNotify(pages, REFRESH))
                CIRegisterNotify(pages, REFRESH, kAliasSameAsId, kDefaultPriority);
        }
        // The current tab follows pages chosen elsewhere too (scripts, keys, the canvas itself).
        if (!HasNotify(canvas, PROPERTY_CHANGED))
            CIRegisterNotify(canvas, PROPERTY_CHANGED, kAliasSameAsId, kDefaultPriority);
    }
    if (!CArchive::IsArchiveActive())
        RebuildTabs();
    UpdateTabRow();
}

// --- Messages and notifications -------------------------------------------------------------------

bool CCanvasFrame::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CCanvasWidget::ZOOMED) {
        const QVariant* area = packet ? packet->GetArg(QStringLiteral("ZoomArea")) : nullptr;
        ZoomToArea(area ? area->toRect() : QRect());
        return true;
    }
    if (id == CCanvasWidget::ZOOM_RESET) {
        ResetZoom();
        return true;
    }
    if (id == CCanvasWidget::PAGE_EVENT) {
        CCanvasWidget* canvas = GetCanvasWidget();
        if (canvas && sender == static_cast<CCommonInterface*>(canvas)) {
            OnPageEvent(parameter, packet);
            return true;
        }
    }
    return CDragObject::ProcessMessage(sender, id, parameter, packet);
}

bool CCanvasFrame::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == PROPERTY_CHANGED) {
        CCanvasWidget* canvas = GetCanvasWidget();
        const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
        // The canvas's changes are its own: only its page concerns the frame.
        if (canvas && sender == static_cast<CCommonInterface*>(canvas)) {
            const int page = canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
            if (key && key->toInt() == CCanvasWidget::kCurrentPageKey && page != m_tabBar->currentIndex()
                && page >= 0 && page < m_tabBar->count()) {
                // The page is shown already: the tab follows without choosing it again.
                const QSignalBlocker quiet(m_tabBar);
                m_tabBar->setCurrentIndex(page);
            }
            return true;
        }
    }
    if (id == REFRESH) {
        CCanvasWidget* canvas = GetCanvasWidget();
        if (canvas && sender == static_cast<CCommonInterface*>(canvas->GetAllCanvasPages())
            && !CArchive::IsArchiveActive())
            RebuildTabs();
    }
    return CDragObject::OnNotify(sender, id, code, packet);
}

void CCanvasFrame::OnPageEvent(int type, CDataTransfer* packet)
{
    CCanvasWidget* canvas = GetCanvasWidget();
    if (!canvas)
        return;
    int current = canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
    const QVariant* label = packet ? packet->GetArg(QStringLiteral("PageLabel")) : nullptr;
    const QVariant* number = packet ? packet->GetArg(QStringLiteral("PageNumberLabel")) : nullptr;
    const QString text = label ? label->toString() : QString();
    bool changed = true;
    switch (type) {
    case CCanvasWidget::kPageAppended:
        current = m_tabBar->addTab(text);
        break;
    case CCanvasWidget::kPageInserted:
        m_tabBar->insertTab(number ? number->toInt() : m_tabBar->count(), text);
        break;
    case CCanvasWidget::kPageDeleted:
    case CCanvasWidget::kPagesRebuilt:
        // Every save of the canvas rebuilds the tabs, which then mostly stay as they were.
        changed = RebuildTabs();
        break;
    case CCanvasWidget::kPageRenamed:
        if (number)
            m_tabBar->setTabText(number->toInt(), text);
        break;
    default:
        break;
    }
    m_tabBar->setCurrentIndex(current);
    UpdateTabRow(changed);
}

bool CCanvasFrame::RebuildTabs()
{
    CCanvasWidget* canvas = GetCanvasWidget();
    if (!canvas)
        return false;
    const QStringList names = canvas->GetPageUserNames();
    const int current = canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
    bool changed = false;
    for (int i = m_tabBar->count() - 1; i >= names.size(); --i) {
        m_tabBar->removeTab(i);
        changed = true;
    }
    for (int i = 0; i < names.size(); ++i) {
        if (i >= m_tabBar->count()) {
            m_tabBar->addTab(names.at(i));
            changed = true;
        } else if (m_tabBar->tabText(i) != names.at(i)) {
            // A text set again lays the bar out and repaints it even when it is the same.
            m_tabBar->setTabText(i, names.at(i));
            changed = true;
        }
    }
    m_tabBar->setCurrentIndex(current);
    return changed;
}

void CCanvasFrame::UpdateTabRow(bool tabsChanged)
{
    const CCanvasWidget* canvas = GetCanvasWidget();
    const bool wasShown = m_tabRow->isVisibleTo(this);
    m_tabRow->setVisible(canvas && canvas->IsMultiPage());
    const bool showing = m_tabRow->isVisibleTo(this) != wasShown;
    // Tabs changed while the row was hidden leave a stale size in its layout: the bar would
    // scroll its tabs in a row that has room for all of them.  A row whose tabs and visibility
    // stay as they were keeps its layout: asking for a new one lays out every widget up to the
    // main window and repaints the whole tab page.
    if (!tabsChanged && !showing)
        return;
    m_tabBar->updateGeometry();
    if (QLayout* layout = m_tabRow->layout())
        layout->invalidate();
}

// --- Tab actions ----------------------------------------------------------------------------------

void CCanvasFrame::TabChanged(int index)
{
    FinishPendingRename();
    if (index < 0)
        return;
    LogNameValue(QStringLiteral("Canvas page changed to"), index, kLogBasic);
    if (CCanvasWidget* canvas = GetCanvasWidget())
        canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, index, kNotifyWhenKeyNotifies);
}

void CCanvasFrame::OnAddPage()
{
    FinishPendingRename();
    LogMessage(QStringLiteral("Page added"), kLogBasic);
    if (CCanvasWidget* canvas = GetCanvasWidget())
        canvas->AddPage(QString(), -1);
}

void CCanvasFrame::OnInsertPage()
{
    if (CCanvasWidget* canvas = GetCanvasWidget())
        canvas->AddPage(QString(), m_tabBar->currentIndex());
    LogMessage(QStringLiteral("Page inserted"), kLogBasic);
}

void CCanvasFrame::OnDeletePage()
{
    FinishPendingRename();
    LogMessage(QStringLiteral("Page removed"), kLogBasic);
    if (CCanvasWidget* canvas = GetCanvasWidget())
        canvas->DeletePage();
}

void CCanvasFrame::OnRenamePage()
{
    if (m_renameEditor)
        return;
    const int index = m_tabBar->currentIndex();
    if (index < 0)
        return;
    m_renameEditor = new QLineEdit(m_tabBar);
    m_renameEditor->setText(m_tabBar->tabText(index));
    m_renameEditor->setGeometry(m_tabBar->tabRect(index));
    connect(m_renameEditor, &QLineEdit::editingFinished, this, &CCanvasFrame::FinishRenamePage);
    m_renameEditor->show();
    m_renameEditor->setFocus();
}

void CCanvasFrame::FinishPendingRename()
{
    if (m_renameEditor)
        emit m_renameEditor->editingFinished();
}

void CCanvasFrame::FinishRenamePage()
{
    if (g_finishingRename || !m_renameEditor)
        return;
    g_finishingRename = true;
    QLineEdit* editor = m_renameEditor;
    const QString text = editor->text();
    // The editor's own focus loss must not finish it a second time.
    disconnect(editor, nullptr, this, nullptr);
    editor->hide();
    editor->deleteLater();
    m_renameEditor = nullptr;
    if (CCanvasWidget* canvas = GetCanvasWidget())
        canvas->RenamePage(canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), text);
    g_finishingRename = false;
}

void CCanvasFrame::OnTabContextMenu(const QPoint& pos)
{
    FinishPendingRename();
    const int index = m_tabBar->tabAt(pos);
    CCanvasWidget* canvas = GetCanvasWidget();
    if (index < 0 || !canvas)
        return;
    m_tabBar->setCurrentIndex(index);

    const bool multiPage = canvas->IsMultiPage();
    const int current = canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
    CAllCanvasPages* pages = canvas->GetAllCanvasPages();
    const CDumbObject* page = pages ? pages->GetChildAt(current) : nullptr;
    const bool deletable = page && page->GetIntProperty(kUserDeletableKey) != kNotDeletable;

    QMenu menu(this);
    const auto entry = [&menu, this](const QString& text, const QString& tip, void (CCanvasFrame::*slot)()) {
        QAction* action = menu.addAction(text);
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, slot);
    };
    if (multiPage && deletable)
        entry(tr("Delete"), tr("Delete the current page"), &CCanvasFrame::OnDeletePage);
    entry(tr("Rename"), tr("Rename the current page"), &CCanvasFrame::OnRenamePage);
    if (multiPage && current != 0)
        entry(tr("Insert"), tr("Insert a page before the current page"), &CCanvasFrame::OnInsertPage);
    if (multiPage && canvas->GetBoolProperty(CCanvasWidget::kAllowReorderPagesKey) && canvas->GetPageCount() > 1)
        entry(tr("Reorder"), tr("Reorder the canvas pages"), &CCanvasFrame::OnReorderPages);
    CPromptService::Instance().ChooseFromMenu(&menu, m_tabBar->mapToGlobal(pos));
}

void CCanvasFrame::OnReorderPages()
{
    CCanvasWidget* canvas = GetCanvasWidget();
    if (!canvas || !canvas->GetBoolProperty(CCanvasWidget::kAllowReorderPagesKey))
        return;
    CAllCanvasPages* pages = canvas->GetAllCanvasPages();
    if (!pages)
        return;
    CDumbObject* first = pages->GetChildAt(0);
    const bool searchMode = first ? first->GetBoolProperty(kSearchModeKey) : false;
    if (first)
        first->SetBoolProperty(kSearchModeKey, false, kNotifyWhenKeyNotifies);
    QStringList names;
    for (const CDumbObject* child : pages->GetChildren())
        names.append(child->GetName());

    const qulonglong self = ObjectAddress(this);
    pages->Edit(true, this);
    if (::FindLiveObject<CCanvasFrame>(self) != this)
        return;

    // Objects and frames on pages follow their pages by name.
    const auto follow = [pages, &names](CDumbObject* object) {
        const qint32 page = object->GetIntProperty(kPageNumberKey);
        if (page <= 0 || page >= names.size())
            return;
        const int now = pages->IndexOfChild(pages->GetChild(names.at(page)));
        if (now > 0 && now != page)
            object->SetIntProperty(kPageNumberKey, now, kNotifyWhenKeyNotifies);
    };
    if (CAllCanvasDragWidgets* objects = canvas->GetDragWidgetCollection()) {
        for (CDumbObject* child : objects->GetChildren()) {
            if (dynamic_cast<CDragWidget*>(child))
                follow(child);
        }
    }
    for (CCanvasFrame* frame : canvas->GetCanvasFrames())
        follow(frame);
    if (CDumbObject* front = pages->GetChildAt(0))
        front->SetBoolProperty(kSearchModeKey, searchMode, kNotifyWhenKeyNotifies);
    canvas->ShowCurrentPage();
    RebuildTabs();
}

// --- Properties, copies, archives -----------------------------------------------------------------

void CCanvasFrame::OnPropertyChanged(CDataTransfer* packet)
{
    CDragObject::OnPropertyChanged(packet);
    const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet);
    if (!change)
        return;
    switch (change->key) {
    case kCanvasTitleKey:
        setWindowTitle(GetStringProperty(kCanvasTitleKey));
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
            window->setWindowTitle(GetStringProperty(kCanvasTitleKey));
        break;
    case kShowToolAreaKey:
        m_toolArea->setVisible(GetBoolProperty(kShowToolAreaKey));
        break;
    case kShowStatusBarKey:
        m_statusBar->setVisible(GetBoolProperty(kShowStatusBarKey));
        break;
    default:
        break;
    }
}

void CCanvasFrame::CopyFrom(CDumbObject* source)
{
    if (auto* frame = dynamic_cast<CCanvasFrame*>(source)) {
        if (!parentWidget() && frame->parentWidget()) {
            hide();
            setParent(frame->parentWidget());
        }
        setGeometry(frame->geometry());
    }
    CDragObject::CopyFrom(source);
}

qint32 CCanvasFrame::ConvertReadPageNumber(qint32 page, bool multiPage)
{
    if (page == -1)
        return page;
    return multiPage ? page + 1 : 0;
}

void CCanvasFrame::OnChildrenSerialized(CArchive& archive)
{
    CDragObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    if (auto* owner = dynamic_cast<CCanvasWidget*>(GetParentObject())) {
        if (owner->ArePagesNeedingReset()) {
            const qint32 page = GetIntProperty(kPageNumberKey);
            SetIntProperty(kPageNumberKey, ConvertReadPageNumber(page, owner->IsMultiPage()), kSilent);
        }
    }
    setWindowTitle(GetStringProperty(kCanvasTitleKey));
    m_toolArea->setVisible(GetBoolProperty(kShowToolAreaKey));
    m_statusBar->setVisible(GetBoolProperty(kShowStatusBarKey));
}

// --- Widget events --------------------------------------------------------------------------------

void CCanvasFrame::paintEvent(QPaintEvent* /*event*/) {}

void CCanvasFrame::StoreGeometry()
{
    const bool fromParent = GetBoolProperty(kParentGeometryKey) && parentWidget();
    SetRectProperty(kGeometryKey, fromParent ? parentWidget()->geometry() : geometry(), kSilent);
}

void CCanvasFrame::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    StoreGeometry();
}

void CCanvasFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    StoreGeometry();
}

void CCanvasFrame::showEvent(QShowEvent* event)
{
    UpdateTabRow();
    QWidget::showEvent(event);
}

bool CCanvasFrame::event(QEvent* event)
{
    // A sub-window moves without moving the frame inside it: its moves are watched.
    if (event->type() == QEvent::ParentChange) {
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        m_watchedParent = parentWidget();
        if (m_watchedParent)
            m_watchedParent->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool CCanvasFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedParent && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        StoreGeometry();
    return QWidget::eventFilter(watched, event);
}

// --- Drawn frames and zoom ------------------------------------------------------------------------

bool CCanvasFrame::CreateByMouse(QMouseEvent* event)
{
    QWidget* covered = parentWidget();
    if (!event || !covered)
        return false;
    const QPointF at = event->position();
    CShapeShifter shifter(covered, QPoint(int(std::lround(at.x())), int(std::lround(at.y()))));
    shifter.minimumSize = QSize(kMinimumBandSize, kMinimumBandSize);
    const qulonglong self = ObjectAddress(this);
    shifter.Exec();
    if (::FindLiveObject<CCanvasFrame>(self) != this || shifter.IsAborted())
        return false;
    const QRect band = shifter.GetRect();
    SetRectProperty(kGeometryKey, band, kNotifyWhenKeyNotifies);
    move(band.topLeft());
    resize(band.right() - band.left() + 1, band.bottom() - band.top() + 1);
    return true;
}

void CCanvasFrame::ZoomToArea(const QRect& /*area*/) {}

void CCanvasFrame::ResetZoom() {}

// --- Class ----------------------------------------------------------------------------------------

quint16 CCanvasFrame::GetClassVersion() const
{
    return 0;
}

QPixmap CCanvasFrame::GetClassIcon()
{
    return zv::ClassIcon<CCanvasFrame>();
}

QString CCanvasFrame::GetSourceFileName()
{
    return QStringLiteral("CanvasFrame");
}
