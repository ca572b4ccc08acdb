// One ball of the teaching animation: stations, texts, waits and the hand-back.

#include "StateModel/CanvasObjects/ZV_PSMAnimator.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CanvasObjects/ZV_DragPSMAnimation.h"
#include "StateModel/CanvasObjects/ZV_PSMAnimatorFlash.h"

#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>
#include <QtWidgets/QLabel>

ZV_REGISTER_CLASS(CZV_PSMAnimator, CSmartObject);

CZV_PSMAnimator::CZV_PSMAnimator()
{
    Init();
}

CZV_PSMAnimator::CZV_PSMAnimator(const QString& name) : CSmartObject(name, QString())
{
    Init();
}

void CZV_PSMAnimator::Init()
{
    setPropertyName(QByteArrayLiteral("geometry"));
}

CZV_PSMAnimator::~CZV_PSMAnimator()
{
    m_wait.reset();
    disconnect(this, &QAbstractAnimation::stateChanged, this, &CZV_PSMAnimator::OnStateChanged);
    delete m_ball.data();
    delete m_flash.data();
}

int CZV_PSMAnimator::NextStation()
{
    station = station + 1 >= 6 ? 0 : station + 1;
    return station;
}

int CZV_PSMAnimator::PreviousStation()
{
    station = station - 1 < 0 ? 5 : station - 1;
    return station;
}

void CZV_PSMAnimator::StopAtStation(int ms, bool pause)
{
    if (m_retired)
        return;
    pauseAtStation = pause;
    if (!m_wait)
        m_wait = CClock::Instance().CreateTimer([this] { OnStopAtStation(); });
    m_wait->Start(std::max(0, ms), true);
}

void CZV_PSMAnimator::OnStopAtStation()
{
    if (m_retired)
        return;
    if (pauseAtStation)
        start(QAbstractAnimation::KeepWhenStopped);
    else
        HandBack();
}

void CZV_PSMAnimator::OnStateChanged(QAbstractAnimation::State newState, QAbstractAnimation::State oldState)
{
    if (m_retired)
        return;
    if (oldState == QAbstractAnimation::Stopped && newState == QAbstractAnimation::Running) {
        if (duration() > 0 && m_ball)
            m_ball->show();
    } else if (newState == QAbstractAnimation::Stopped) {
        HandBack();
    }
}

void CZV_PSMAnimator::HandBack()
{
    if (::IsLiveObject(m_animation))
        m_animation->ContinueAnimator(this);
}

void CZV_PSMAnimator::SetParameterValue(double v)
{
    value = v;
    if (targetObject())
        ShowText(QStringLiteral("P%1").arg(v, 0, 'f', 0));
}

void CZV_PSMAnimator::SetState(int k)
{
    stateIndex = k;
    if (targetObject())
        ShowText(QStringLiteral("S%1").arg(k));
}

void CZV_PSMAnimator::ShowText(const QString& text)
{
    m_text = text;
    if (m_ball)
        m_ball->setPixmap(CZV_DragPSMAnimation::PaintAnimatorPixmap(m_picture, text));
}

CZV_PSMAnimator* CZV_PSMAnimator::AddAnimator(int index)
{
    auto* child = static_cast<CZV_PSMAnimator*>(CreateChild());
    child->measurementIndex = index;
    if (!AddChild(child)) {
        delete child;
        return nullptr;
    }
    return child;
}

CZV_PSMAnimator* CZV_PSMAnimator::GetAnimator(int i) const
{
    if (i == 0)
        return const_cast<CZV_PSMAnimator*>(this);
    if (i < 0 || i - 1 >= GetChildCount())
        return nullptr;
    return dynamic_cast<CZV_PSMAnimator*>(GetChildAt(i - 1));
}

QList<CZV_PSMAnimator*> CZV_PSMAnimator::GetCompanions() const
{
    QList<CZV_PSMAnimator*> companions;
    for (CDumbObject* child : GetChildren())
        if (auto* a = dynamic_cast<CZV_PSMAnimator*>(child))
            companions << a;
    return companions;
}

void CZV_PSMAnimator::Retire()
{
    if (m_retired)
        return;
    m_retired = true;
    m_wait.reset();
    stop();
    if (m_ball)
        m_ball->hide();
    if (m_flash)
        m_flash->hide();
    for (CZV_PSMAnimator* companion : GetCompanions())
        companion->Retire();
}

QPixmap CZV_PSMAnimator::BallPicture()
{
    static const QPixmap picture = [] {
        QPixmap ball(kBallSide, kBallSide);
        ball.fill(Qt::transparent);
        QPainter painter(&ball);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient shade(QPointF(kBallSide * 0.35, kBallSide * 0.35), kBallSide * 0.6);
        shade.setColorAt(0, QColor(255, 150, 150));
        shade.setColorAt(0.5, QColor(220, 20, 20));
        shade.setColorAt(1, QColor(130, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawEllipse(QRectF(1, 1, kBallSide - 2, kBallSide - 2));
        return ball;
    }();
    return picture;
}

// --- Object model ---------------------------------------------------------------------------------

CDumbObject* CZV_PSMAnimator::CreateChild()
{
    return new CZV_PSMAnimator(QStringLiteral("Animator%1").arg(GetChildCount()));
}

void CZV_PSMAnimator::CreateAllCommunications()
{
    CDataTransfer packet;
    if (SendRequest(CZV_DragPSMAnimation::ANIMATION_REQUEST, &packet))
        if (const QVariant* address = packet.GetArg(QStringLiteral("GetDragAnimation")))
            m_animation = ::FindLiveObject<CZV_DragPSMAnimation>(*address);
    if (!m_connected) {
        connect(this, &QAbstractAnimation::stateChanged, this, &CZV_PSMAnimator::OnStateChanged);
        m_connected = true;
    }
    CSmartObject::CreateAllCommunications();
}

void CZV_PSMAnimator::CreateChildren()
{
    CSmartObject::CreateChildren();
    QWidget* host = m_animation ? m_animation->GetBallHost() : nullptr;
    if (!host || m_ball)
        return;
    m_picture = BallPicture();
    m_ball = new QLabel(host);
    m_ball->setScaledContents(true);
    m_ball->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ball->hide();
    setTargetObject(m_ball);
    m_flash = new CZV_PSMAnimatorFlash(host);
    QPalette palette = host->palette();
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::blue, Qt::SolidPattern));
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::blue, Qt::SolidPattern));
    m_flash->setBackgroundRole(QPalette::Base);
    m_flash->setPalette(palette);
    m_flash->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_flash->hide();
}

QPixmap CZV_PSMAnimator::GetClassIcon()
{
    return zv::ClassIcon<CZV_PSMAnimator>();
}
