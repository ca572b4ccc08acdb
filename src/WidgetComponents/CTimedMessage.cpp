#include "WidgetComponents/CTimedMessage.h"

#include "Utilities/CDesktopLinks.h"
#include "Utilities/CUtils.h"

#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtGui/QPolygon>
#include <QtGui/QRegion>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace {

constexpr int kSpacing = 5;
constexpr int kSideSpace = 24;    // the space left and right of a popup's text
constexpr int kBottomSpace = 13;  // the space below a popup's last line
constexpr int kCornerRadius = 10;
constexpr int kMinimumPointSize = 10;
const QColor kBandColour(135, 160, 185);

int StepsOf(int durationMs)
{
    return CUtils::RoundToInt(durationMs / double(CTimedMessage::kStepMs));
}

}  // namespace

CTimedMessage::CTimedMessage(const QString& text, int seconds, QWidget* parent, bool startNow)
    : QDialog(parent), m_text(text), m_seconds(seconds)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (!parent)
    {
        if (QWidget* mainWindow = CUtils::GetMainWindow())
            setParent(mainWindow, windowFlags());
    }
    CClock& clock = CClock::Instance();
    m_countDownTimer = clock.CreateTimer([this] { OnCountDownTick(); });
    m_slideTimer = clock.CreateTimer([this] { OnSlideStep(); });
    m_fadeTimer = clock.CreateTimer([this] { OnFadeStep(); });
    m_slideInSteps = StepsOf(m_slideInMs);
    m_fadeOutSteps = StepsOf(m_fadeOutMs);
    if (startNow)
        StartCountDown();
}

CTimedMessage::CTimedMessage(const QString& title, const QString& text, int seconds, QWidget* parent, bool popup,
                             const QString& linkText, QWidget* referenceWidget, int position, Qt::Alignment alignment)
    : CTimedMessage(text, seconds, parent, false)
{
    if (popup)
        SetUpPopup(1000, 1000, linkText, referenceWidget, position, alignment);
    else
    {
        m_style = DialogStyle;
        setWindowTitle(title);
    }
    StartCountDown();
}

CTimedMessage::CTimedMessage(const QString& text, int seconds, int slideInMs, int fadeOutMs, QWidget* parent,
                             const QString& linkText, QWidget* referenceWidget, int position, Qt::Alignment alignment)
    : CTimedMessage(text, seconds, parent, false)
{
    SetUpPopup(slideInMs, fadeOutMs, linkText, referenceWidget, position, alignment);
    StartCountDown();
}

void CTimedMessage::SetUpPopup(int slideInMs, int fadeOutMs, const QString& linkText, QWidget* referenceWidget,
                               int position, Qt::Alignment alignment)
{
    m_style = PopupStyle;
    m_slideInMs = slideInMs;
    m_fadeOutMs = fadeOutMs;
    m_linkText = linkText;
    m_linkHandling = EmitLinkClicked;
    m_referenceWidget = referenceWidget;
    m_position = position;
    m_alignment = alignment;
}

CTimedMessage::~CTimedMessage()
{
    m_countDownTimer->Stop();
    m_slideTimer->Stop();
    m_fadeTimer->Stop();
}

CTimedMessage* CTimedMessage::CreateWithOption(const QString& title, const QString& text, int seconds,
                                               QWidget* parent, bool popup, const QString& linkText, QWidget* anchor,
                                               int corner, int alignment)
{
    return new CTimedMessage(title, text, seconds, parent, popup, linkText, anchor, corner,
                             Qt::Alignment(alignment));
}

CTimedMessage* CTimedMessage::Show(const CPromptService::TimedMessage& message)
{
    auto* shown = new CTimedMessage(message.text, message.seconds, message.parent, false);
    if (message.popup)
        shown->SetUpPopup(message.slideInMs, message.fadeOutMs, message.linkText, message.referenceWidget,
                          message.position, message.alignment);
    else
    {
        shown->m_style = DialogStyle;
        shown->setWindowTitle(message.title);
    }
    shown->StartCountDown();
    return shown;
}

void CTimedMessage::ShowTimedMessage(const QString& text, int seconds, QWidget* parent)
{
    auto* message = new CTimedMessage(text, seconds, parent, false);
    message->SetSlideInDuration(0);
    message->StartCountDown();
}

QString CTimedMessage::CountDownText(int seconds)
{
    return tr("This message will automatically close in:  %1 seconds").arg(seconds);
}

// --- Start -----------------------------------------------------------------------------------

void CTimedMessage::StartCountDown()
{
    if (m_started)
        return;
    m_started = true;
    m_slideInSteps = StepsOf(m_slideInMs);
    m_fadeOutSteps = StepsOf(m_fadeOutMs);
    BuildContents();

    if (m_style == PopupStyle && m_slideInMs > 0)
    {
        setMinimumSize(1, 1);
        ApplyGeometry(QRect(m_finalGeometry.left(), m_finalGeometry.bottom(), m_finalGeometry.width(), 1), 1.0);
        CPromptService::Instance().ShowWindow(this);
        m_slideTimer->Start(kStepMs);
        return;
    }
    if (m_style == PopupStyle)
        ApplyGeometry(m_finalGeometry, m_opacity);
    CPromptService::Instance().ShowWindow(this);
    m_countDownTimer->Start(kSecondMs);
}

void CTimedMessage::BuildContents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(kSpacing);
    QFont messageFont = font();
    messageFont.setFamily(QStringLiteral("Tahoma"));
    if (messageFont.pointSize() < kMinimumPointSize)  // also a size given in pixels (-1)
        messageFont.setPointSize(kMinimumPointSize);
    if (m_style == PopupStyle)
        BuildPopup(messageFont);
    else
        BuildDialog(messageFont);
}

void CTimedMessage::BuildPopup(const QFont& messageFont)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // A notice must not take the keyboard away from what the user is typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->setContentsMargins(0, 0, 0, 0);

    auto* band = new QLabel(this);
    band->setFont(messageFont);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::All, QPalette::Window, kBandColour);
    band->setPalette(bandPalette);
    band->setAutoFillBackground(true);
    layout->addWidget(band);

    const auto addRow = [&](const QString& text) {
        auto* row = new QHBoxLayout;
        row->setSpacing(kSpacing);
        row->addSpacing(kSideSpace);
        auto* label = new QLabel(text, this);
        label->setAlignment(m_alignment);
        label->setFont(messageFont);
        row->addWidget(label, 1);
        row->addSpacing(kSideSpace);
        layout->addLayout(row);
        return label;
    };
    addRow(m_text)->setObjectName(QStringLiteral("TextLabel"));
    if (!m_linkText.isEmpty())
    {
        QLabel* linkLabel = addRow(m_linkText);
        linkLabel->setObjectName(QStringLiteral("LinkLabel"));
        linkLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(linkLabel, &QLabel::linkActivated, this, &CTimedMessage::OnLinkClicked);
    }
    layout->addSpacing(kBottomSpace);

    adjustSize();
    m_finalGeometry = ComputeFinalGeometry(size());
}

void CTimedMessage::BuildDialog(const QFont& messageFont)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(messageFont);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* textLabel = new QLabel(m_text, this);
    textLabel->setObjectName(QStringLiteral("TextLabel"));
    textLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(textLabel, 0, Qt::AlignCenter);

    m_countDownLabel = new QLabel(CountDownText(m_seconds), this);
    m_countDownLabel->setObjectName(QStringLiteral("CountDownLabel"));
    m_countDownLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_countDownLabel, 0, Qt::AlignCenter);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* okButton = new QPushButton(tr("OK"), this);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(okButton);
    row->addStretch();
    layout->addLayout(row);
}

// --- Placement -------------------------------------------------------------------------------

QRect CTimedMessage::ComputeFinalGeometry(const QSize& size) const
{
    QRect area;
    if (m_referenceWidget)
        area = QRect(m_referenceWidget->mapToGlobal(QPoint(0, 0)), m_referenceWidget->size());
    else if (QWidget* parent = parentWidget())
        area = QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    else
        area = CUtils::GetAvailableScreenGeometry();

    QRect geometry(QPoint(0, 0), size);
    switch (m_position)
    {
    case TopRight: geometry.moveTopRight(area.topRight()); break;
    case BottomLeft: geometry.moveBottomLeft(area.bottomLeft()); break;
    case TopLeft: geometry.moveTopLeft(area.topLeft()); break;
    case Centre: geometry.moveCenter(area.center()); break;
    default: geometry.moveBottomRight(area.bottomRight()); break;
    }
    return geometry;
}

bool CTimedMessage::RisesFromBottom() const
{
    return m_position != TopRight && m_position != TopLeft;
}

QRect CTimedMessage::VisiblePart(int rows) const
{
    // At least one row: an empty mask would show the whole window.
    rows = std::clamp(rows, 1, std::max(1, m_finalGeometry.height()));
    QRect visible = m_finalGeometry;
    if (RisesFromBottom())
        visible.setTop(m_finalGeometry.bottom() - rows + 1);
    else
        visible.setHeight(rows);
    return visible;
}

void CTimedMessage::ApplyGeometry(const QRect& visible, double opacity)
{
    // Rising popups keep their size and move so that their top edge is the top of the visible
    // part; the others stay in place and are cut from below by the mask.
    if (RisesFromBottom())
        setGeometry(QRect(QPoint(m_finalGeometry.left(), visible.top()), m_finalGeometry.size()));
    else
        setGeometry(m_finalGeometry);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, visible.width(), visible.height()), kCornerRadius, kCornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    setWindowOpacity(opacity);
}

// --- Steps -----------------------------------------------------------------------------------

void CTimedMessage::OnSlideStep()
{
    ++m_slideStep;
    if (m_slideStep < m_slideInSteps)
    {
        const double fraction = double(m_slideStep) / m_slideInSteps;
        ApplyGeometry(VisiblePart(CUtils::RoundToInt(m_finalGeometry.height() * fraction)), fraction * m_opacity);
        return;
    }
    m_slideTimer->Stop();
    m_slideStep = 0;
    m_countDownTimer->Start(kSecondMs);
    raise();
    ApplyGeometry(m_finalGeometry, m_opacity);
}

void CTimedMessage::OnCountDownTick()
{
    --m_seconds;
    if (m_seconds >= 1)
    {
        if (m_countDownLabel)
            m_countDownLabel->setText(CountDownText(m_seconds));
        return;
    }
    m_countDownTimer->Stop();
    if (m_style == DialogStyle)
        accept();
    else if (m_fadeOutMs >= 1)
        m_fadeTimer->Start(kStepMs);
    else
        close();
}

void CTimedMessage::OnFadeStep()
{
    ++m_fadeStep;
    // A fade shorter than one step has no steps at all and ends at its first tick.
    if (m_fadeStep >= m_fadeOutSteps)
    {
        m_fadeTimer->Stop();
        m_fadeStep = 0;
        close();
        return;
    }
    const double fraction = double(m_fadeOutSteps - m_fadeStep) / m_fadeOutSteps;
    ApplyGeometry(VisiblePart(CUtils::RoundToInt(m_finalGeometry.height() * fraction)), fraction * m_opacity);
}

void CTimedMessage::OnLinkClicked(QString command)
{
    if (!m_linkClicked)
    {
        m_linkClicked = true;
        if (m_started && m_style == PopupStyle && !m_fadeTimer->IsActive())
        {
            m_countDownTimer->Stop();
            m_slideTimer->Stop();
            m_fadeTimer->Start(kQuickFadeMs);
        }
    }
    switch (m_linkHandling)
    {
    case EmitLinkClicked: emit LinkClicked(command); break;
    case OpenAsFileLink: CDesktopLinks::OpenFileLink(command); break;
    case OpenAsUrl: CDesktopLinks::OpenUrl(command); break;
    }
}
