#include "WidgetComponents/CActionListWidget.h"

#include "SmartSystem/ClassIconCache.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

ZV_REGISTER_CLASS(CActionListWidget, CDumbObject);

CActionListWidget::CActionListWidget() : QFrame(nullptr), CDumbObject(QString(), QString()) {}

CActionListWidget::CActionListWidget(QWidget* parent, const QString& name, Qt::WindowFlags flags)
    : QFrame(parent, flags), CDumbObject(name, QString())
{
    setObjectName(name);
}

CActionListWidget::~CActionListWidget() = default;

void CActionListWidget::BuildLayout()
{
    if (m_helpButton)
        return;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addStretch();
    m_helpButton = new QPushButton(tr("Help"), this);
    layout->addWidget(m_helpButton);
    m_helpButton->setObjectName(QStringLiteral("Help"));
}

quint16 CActionListWidget::GetClassVersion() const { return 0; }

QPixmap CActionListWidget::GetClassIcon() { return zv::ClassIcon<CActionListWidget>(); }

QString CActionListWidget::GetSourceFileName() { return QStringLiteral("ActionListWidget"); }
