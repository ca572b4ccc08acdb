#include "PropertySystem/CPropertyFilePathRendering.h"

#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/PropertyCellPaint.h"
#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CDesktopLinks.h"
#include "WidgetComponents/CTimedMessage.h"
#include "Utilities/CUtils.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

ZV_REGISTER_PROPERTY_EDITOR(11, CPropertyFilePathRendering);

using namespace zv::propertycell;

namespace {

// The open-file icon, drawn at 16 x 16 (from its larger picture on a high-resolution screen).
constexpr QSize kOpenFileSize(16, 16);

QPixmap OpenFilePixmap(QIcon::Mode mode = QIcon::Normal)
{
    static const QIcon icon(QStringLiteral(":/PropertySystem/OpenFile.png"));
    return icon.pixmap(kOpenFileSize, mode, QIcon::Off);
}

}  // namespace

CPropertyFilePathRendering::CPropertyFilePathRendering() = default;

QString CPropertyFilePathRendering::AbbreviatePath(const QString& path, int pathType, int mode)
{
    if (path.isEmpty())
        return QString();
    if (mode == kWholePath)
        return path;
    QString folder = path;
    QString file;
    if (pathType != 0) {
        const QFileInfo info(path);
        folder = info.path();
        file = info.fileName();
    }
    CFileUtils::NormalizeFolderPath(folder, true);
    const QStringList pieces = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString folderName = pieces.isEmpty() ? QString() : pieces.constLast();
    if (mode == kAbbreviated) {
        QString text = QStringLiteral("... \\") + folderName;
        if (!file.isEmpty())
            text += QLatin1Char('\\') + file;
        return text;
    }
    return file.isEmpty() ? folderName : file;
}

int CPropertyFilePathRendering::PathTypeOf(const CPropertyManager* object, qint32 propertyId)
{
    const QVariant* option = nullptr;
    if (object)
        option = object->GetEffectiveOption(propertyId, CPropertyManager::FilePathTypeOptionName());
    else if (const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId))
        option = descriptor->GetOption(CPropertyManager::FilePathTypeOptionName());
    return option ? option->toInt() : 1;
}

QString CPropertyFilePathRendering::DisplayPromptOf(const CPropertyManager* object, qint32 propertyId)
{
    const QString name = CPropertyManager::FilePathPromptOptionName();
    if (const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId)) {
        if (const QVariant* prompt = descriptor->GetOption(name))
            return prompt->toString();
    }
    if (object) {
        if (const QVariant* prompt = CPropertyManager::GetItemOption(object->FindPropertyItem(propertyId), name))
            return prompt->toString();
    }
    return QString();
}

QString CPropertyFilePathRendering::AcceptablePath(const QMimeData* data, int pathType)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return QString();
    const QString path = data->urls().constFirst().toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QString();
    if ((pathType != 0 && info.isFile()) || (pathType == 0 && info.isDir()))
        return path;
    return QString();
}

QString CPropertyFilePathRendering::ShownText(const CPropertyManager* object, qint32 propertyId) const
{
    if (!object)
        return QString();
    const QString prompt = DisplayPromptOf(object, propertyId);
    if (!prompt.isEmpty() && !object->HasProperty(propertyId))
        return prompt;
    return AbbreviatePath(object->GetStringProperty(propertyId), PathTypeOf(object, propertyId), displayMode);
}

QSize CPropertyFilePathRendering::SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table,
                                           qint32 propertyId, const QStyleOptionViewItem& option)
{
    const QString text = object ? AbbreviatePath(object->GetStringProperty(propertyId), PathTypeOf(object, propertyId),
                                                 displayMode)
                                : QString();
    const QFontMetrics metrics(table ? table->font() : option.font);
    const QRect bounds = metrics.boundingRect(text);
    const int textWidth = std::max(std::min(24 * metrics.horizontalAdvance(QLatin1Char('W')), bounds.width() + 3),
                                   storedSize.width());
    const int f = StyleOf(table, option)->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, table);
    const bool editable = IsCellEditable(cell);
    const int width = 4 * f + textWidth + (editable ? kOpenFileSize.width() : 0);
    const int height =
        2 * f + std::max({bounds.height() + 1, storedSize.height(), editable ? kOpenFileSize.height() : 0});
    return {width, height};
}

bool CPropertyFilePathRendering::Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                                       const QStyleOptionViewItem& option, const QVariant& value)
{
    CPropertyManager* object = cell ? cell->GetObject() : nullptr;
    const qint32 id = cell ? cell->GetPropertyId() : 0;
    QString text;
    const QString prompt = DisplayPromptOf(object, id);
    if (!prompt.isEmpty() && object && !object->HasProperty(id))
        text = prompt;
    else
        text = AbbreviatePath(value.toString(), PathTypeOf(object, id), displayMode);
    const int f = 2 * StyleOf(table, option)->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, table);
    QRect textRect = option.rect.adjusted(f, 0, -f, 0);

    painter->save();
    painter->setClipRect(option.rect);
    ApplyColorRule(painter, option, table);
    if (IsCellEditable(cell)) {
        const bool enabled = IsCellEnabled(cell);
        if (!enabled)
            painter->setPen(option.palette.color(QPalette::Disabled, QPalette::WindowText));
        const int iconLeft = option.rect.right() + 1 - f - kOpenFileSize.width();
        textRect.setRight(iconLeft - f - 1);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        // Centred on the row, which may be taller than the cell asked for.
        const QPoint at(iconLeft, option.rect.top() + std::max(0, (option.rect.height() - kOpenFileSize.height()) / 2));
        painter->drawPixmap(QRect(at, kOpenFileSize), OpenFilePixmap(enabled ? QIcon::Normal : QIcon::Disabled));
        if (IsPropertySheet(table))
            DrawLineEditFrame(painter, option, table);
    } else {
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter->restore();
    return true;
}

bool CPropertyFilePathRendering::DragEnter(QDragMoveEvent* event, CSmartTableItem* cell, CPropertyManager* object)
{
    const QMimeData* data = event ? event->mimeData() : nullptr;
    if (!IsCellEditable(cell) || !data || !data->hasUrls())
        return false;
    const qsizetype count = data->urls().size();
    if (count == 1)
        return !AcceptablePath(data, PathTypeOf(object, cell->GetPropertyId())).isEmpty();
    // A drag moves over the cell many times; tell the user once.
    if (m_refusedDrag == data && m_refusedCell == cell)
        return false;
    m_refusedDrag = data;
    m_refusedCell = cell;
    auto* message = new CTimedMessage(tr("You can't drop %1 files here.  Please select only one file.").arg(count), 3,
                                      CUtils::GetMainWindow(), false);
    message->StartCountDown();
    return false;
}

bool CPropertyFilePathRendering::Drop(QDropEvent* event, CSmartTableItem* cell, CPropertyManager* object)
{
    if (!IsCellEditable(cell) || !object || !event)
        return false;
    const QString path = AcceptablePath(event->mimeData(), PathTypeOf(object, cell->GetPropertyId()));
    if (path.isEmpty())
        return false;
    object->SetStringProperty(cell->GetPropertyId(), path, CPropertyManager::kNotifyWhenKeyNotifies);
    return true;
}

bool CPropertyFilePathRendering::ContextMenu(QContextMenuEvent* event, CSmartTableItem*, CPropertyManager* object,
                                             QWidget* table, qint32 propertyId)
{
    if (!object || !event)
        return false;
    QString path = object->GetStringProperty(propertyId);
    if (const QFileInfo info(path); !path.isEmpty() && info.isFile())
        path = info.absolutePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    if (!m_openLocation)
        m_openLocation = new QAction(tr("Open file location"), this);
    QMenu menu(table);
    menu.addAction(m_openLocation);
    if (CPromptService::Instance().ChooseFromMenu(&menu, event->globalPos()) == m_openLocation)
        CDesktopLinks::OpenFileLink(path);
    event->accept();
    return true;
}

QString CPropertyFilePathRendering::GetToolTip(CPropertyManager* object, qint32 propertyId)
{
    return object ? object->FormatPropertyValue(propertyId, object->GetPropertyValue(propertyId), true) : QString();
}
