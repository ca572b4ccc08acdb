#include "Graphics/Canvas/CDialogContainer.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QBoxLayout>

#include <algorithm>

ZV_REGISTER_PROPERTY_KEY(CDialogContainer::kDialogRectKey, "DialogRect", PropertyType::Rectangle,
                         QRect(QPoint(0, 0), QPoint(-1, -1)));

ZV_REGISTER_CLASS(CDialogContainer, CSmartObject);

CDialogContainer::CDialogContainer()
    : QDialog(nullptr)
{
    SetUp();
}

CDialogContainer::CDialogContainer(QWidget* parent, const QString& name, const QString& description)
    : QDialog(parent)
    , CSmartObject(name, description)
{
    SetUp();
}

void CDialogContainer::SetUp()
{
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    ClearProperties();
    if (CEditPropertyItem* name = AddProperty(kUserNameKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow))
        name->notifyChanges = true;
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout = new QHBoxLayout();
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addLayout(m_rowLayout);
    setWindowTitle(GetStringProperty(kUserNameKey));
}

CDialogContainer::~CDialogContainer()
{
    delete m_hostedWidget.data();
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("DumbObjectPtr"), ObjectAddress(this));
    ProcessMessage(this, OBJECT_DESTROYED, -1, &packet);
}

// --- Hosting --------------------------------------------------------------------------------------

void CDialogContainer::SetHostedWidget(QWidget* widget)
{
    if (widget == m_hostedWidget)
        return;
    delete m_hostedWidget.data();
    m_hostedWidget = widget;
    if (!widget) {
        update();
        return;
    }
    widget->setParent(this);
    m_mainLayout->addWidget(widget, 1);
    widget->show();
    update();
}

QWidget* CDialogContainer::FirstChildWidget() const
{
    return dynamic_cast<QWidget*>(const_cast<CDialogContainer*>(this)->GetChildAt(0));
}

void CDialogContainer::AttachToMainWindow()
{
    if (QWidget* main = GetMainWindow())
        setParent(main, windowFlags());
}

void CDialogContainer::CreateAllCommunications()
{
    CSmartObject::CreateAllCommunications();
    CDataTransfer reply;
    if (SendRequest(CCanvasWidget::CANVAS_REQUEST, &reply)) {
        if (const QVariant* canvas = reply.GetArg(QStringLiteral("Canvas Widget")))
            m_canvas = ::FindLiveObject<CCanvasWidget>(*canvas);
    }
}

// --- Messages -------------------------------------------------------------------------------------

bool CDialogContainer::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CDragWidget::COPY_TO_CLIPBOARD) {
        CopyDialogImage();
        return true;
    }
    if (id == CDragWidget::SAVE_AS_IMAGE) {
        SaveDialogImage(true);
        return true;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

bool CDialogContainer::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == APP_EXITING)
        close();
    return CSmartObject::OnNotify(sender, id, code, packet);
}

void CDialogContainer::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet);
    if (change && change->key == kUserNameKey)
        setWindowTitle(GetStringProperty(kUserNameKey));
}

// --- Pictures -------------------------------------------------------------------------------------

void CDialogContainer::CopyDialogImage()
{
    if (!m_canvas)
        return;
    const QImage picture = grab().toImage();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* data = new QMimeData;
    data->setImageData(picture);
    clipboard->setMimeData(data);
}

void CDialogContainer::SaveDialogImage(bool showDialog)
{
    auto* canvas = qobject_cast<CCanvasWidget*>(m_canvas.data());
    if (!canvas || !m_hostedWidget)
        return;
    canvas->SaveWidgetImage(GetStringProperty(kUserNameKey), grab(), showDialog, true, nullptr);
}

// --- Geometry -------------------------------------------------------------------------------------

void CDialogContainer::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    const QRect stored = GetRectProperty(kDialogRectKey);
    SetRectProperty(kDialogRectKey, QRect(pos(), stored.size()), kNotifyWhenKeyNotifies);
}

void CDialogContainer::resizeEvent(QResizeEvent* event)
{
    const QRect stored = GetRectProperty(kDialogRectKey);
    SetRectProperty(kDialogRectKey, QRect(stored.topLeft(), size()), kNotifyWhenKeyNotifies);
    QDialog::resizeEvent(event);
}

void CDialogContainer::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (archive.IsStoring())
        SetRectProperty(kDialogRectKey, QRect(pos(), size()), kNotifyWhenKeyNotifies);
}

QRect CDialogContainer::FitRectToArea(const QRect& rect, const QRect& area)
{
    const int width = std::min(rect.width(), area.width());
    const int height = std::min(rect.height(), area.height());
    const bool outsideX = rect.left() < area.left() || rect.left() > area.right();
    const bool outsideY = rect.top() < area.top() || rect.top() > area.bottom();
    const int left = rect.width() > area.width() || outsideX ? area.left() : rect.left();
    const int top = rect.height() > area.height() || outsideY ? area.top() : rect.top();
    return QRect(left, top, width, height);
}

QRect CDialogContainer::AvailableAreaAt(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void CDialogContainer::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    const QRect stored = GetRectProperty(kDialogRectKey);
    if (stored.right() < stored.left() || stored.bottom() < stored.top()) {
        SubmitDeleteSelf();
        return;
    }
    SetHostedWidget(FirstChildWidget());
    ProcessAppEvents(QEventLoop::ExcludeUserInputEvents, 1);
    AttachToMainWindow();
    const QRect area = AvailableAreaAt(stored.topLeft());
    const QRect fitted = area.isValid() ? FitRectToArea(stored, area) : stored;
    move(fitted.topLeft());
    resize(fitted.size());
    show();
}

void CDialogContainer::OnChildrenLoaded()
{
    CSmartObject::OnChildrenLoaded();
    if (CArchive::IsArchiveActive() || GetChildCount() == 0)
        return;
    SetHostedWidget(FirstChildWidget());
    const QRect stored = GetRectProperty(kDialogRectKey);
    move(stored.topLeft());
    resize(stored.size());
    AttachToMainWindow();
    show();
}

// --- Class ----------------------------------------------------------------------------------------

quint16 CDialogContainer::GetClassVersion() const
{
    return 0;
}

QPixmap CDialogContainer::GetClassIcon()
{
    return zv::ClassIcon<CDialogContainer>();
}

QString CDialogContainer::GetSourceFileName()
{
    return QStringLiteral("DialogContainer");
}
