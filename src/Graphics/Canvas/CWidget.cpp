#include "Graphics/Canvas/CWidget.h"

#include "SmartSystem/ClassIconCache.h"

CWidget::CWidget()
    : QWidget(nullptr)
{
}

CWidget::CWidget(QWidget* parent, const QString& name, const QString& description)
    : QWidget(parent)
    , CSmartObject(name, description)
{
}

CWidget::~CWidget() = default;

quint16 CWidget::GetClassVersion() const
{
    return 0;
}

QPixmap CWidget::GetClassIcon()
{
    return zv::ClassIcon<CWidget>();
}

QString CWidget::GetSourceFileName()
{
    return QStringLiteral("CanvasFrame");
}
