#include "WidgetComponents/CContinueDialog.h"

#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

CContinueDialog::CContinueDialog(QWidget* parent, const QString& title, const QString& message, CAppInfo* settings,
                                 const QString& checkBoxText)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint),
      m_settings(settings)
{
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(title);

    auto* layout = new QVBoxLayout(this);
    if (!message.isEmpty())
        layout->addWidget(new QLabel(message, this));
    if (!checkBoxText.isEmpty()) {
        m_checkBox = new QCheckBox(checkBoxText, this);
        layout->addWidget(m_checkBox);
        layout->addSpacing(5);
    }
    m_countdownLabel = new QLabel(this);
    layout->addWidget(m_countdownLabel);

    auto* buttons = new QHBoxLayout;
    m_continueButton = new QPushButton(tr("Continue"), this);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(m_continueButton);
    buttons->addSpacing(3);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(m_continueButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &CContinueDialog::OnEscape);
    connect(this, &QDialog::finished, this, &CContinueDialog::OnDone);

    if (parent)
        move(parent->x() + logicalDpiX() / 8, parent->y() + parent->frameGeometry().height() / 4);

    m_timer = CClock::Instance().CreateTimer([this] { Tick(); });
}

CContinueDialog::~CContinueDialog() = default;

namespace {
const QString kGeometryKey = QStringLiteral("Geometry/ContinueDialog");
}  // namespace

void CContinueDialog::Exec(int seconds)
{
    CUtils::RestoreWidgetGeometry(m_settings, kGeometryKey, this);
    m_remaining = seconds;
    m_countdownLabel->clear();
    m_countdownLabel->setVisible(seconds >= 0);
    m_continueButton->installEventFilter(this);
    if (seconds >= 0)
        m_timer->Start(1000);

    CPromptService::Instance().ExecDialog(this);

    m_done = false;
    m_continueButton->removeEventFilter(this);
    m_timer->Stop();
    CUtils::SaveWidgetGeometry(m_settings, kGeometryKey, this);
    hide();
}

int CContinueDialog::exec()
{
    show();
    activateWindow();
    m_continueButton->setFocus();
    while (!m_done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return result();
}

bool CContinueDialog::IsChecked() const { return m_checkBox && m_checkBox->isChecked(); }

void CContinueDialog::OnDone()
{
    m_done = true;
    m_timer->Stop();
}

void CContinueDialog::OnEscape()
{
    SetUserAbort();
    accept();
}

void CContinueDialog::reject()
{
    SetUserAbort();
    QDialog::reject();
}

void CContinueDialog::Tick()
{
    --m_remaining;
    if (m_remaining > 0) {
        m_countdownLabel->setText(tr("%1 seconds").arg(m_remaining));
        return;
    }
    m_timer->Stop();
    done(kCountdownEnded);
}

bool CContinueDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Clicking elsewhere (to inspect something) stops the count-down: the prompt then waits.
    if (watched == m_continueButton && event->type() == QEvent::FocusOut && m_timer->IsActive()) {
        m_timer->Stop();
        m_countdownLabel->setText(tr("Press Continue when ready."));
    }
    return QDialog::eventFilter(watched, event);
}
