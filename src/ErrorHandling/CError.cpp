#include "ErrorHandling/CError.h"

#include "SmartSystem/ClassIconCache.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

ZV_REGISTER_PROPERTY_KEY(CError::kCorrectiveActionKey, "CorrectiveAction", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CError::kErrorCodeKey, "ErrorCode", PropertyType::Integer, 0);

ZV_REGISTER_CLASS(CError, CDumbObject);

CError::CError(const QString& name, qint32 code, const QString& message, const QString& correctiveAction)
    : CDumbObject(name, message)
{
    SetIntProperty(kErrorCodeKey, code, kNotifyWhenKeyNotifies);
    SetStringProperty(kCorrectiveActionKey, correctiveAction, kNotifyWhenKeyNotifies);
}

CError::~CError() = default;

quint16 CError::GetClassVersion() const
{
    return 0;
}

QPixmap CError::GetClassIcon()
{
    return zv::ClassIcon<CError>([] { return ErrorIcon(); });
}

QString CError::GetSourceFileName()
{
    return QStringLiteral("ErrorHandling/");
}

QPixmap CError::ErrorIcon()
{
    // A red disc with a white bar, on a transparent ground.  Kept as an image, which, unlike a
    // pixmap, may outlive the application object at exit.
    static const QImage icon = [] {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 0, 0));
        painter.drawEllipse(2, 2, 28, 28);
        painter.setBrush(Qt::white);
        painter.drawRect(8, 13, 16, 6);
        painter.end();
        return image;
    }();
    return QPixmap::fromImage(icon);
}
