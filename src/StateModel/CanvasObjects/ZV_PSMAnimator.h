#pragma once
// One ball of the teaching animation: a property animation of the "geometry" of its ball label
// and an object of the tree, child of the teaching animation (the leading ball of a cycle) or of
// a leading ball (its companions, one per further measurement, "Animator%1").
//
// The ball keeps only its station (0 .. 5, stepped modulo 6 both ways), its state, measurement
// index, value and sequence number, and draws its text ("S12", "P38") through the teaching
// animation.  Whenever a leg ends (the animation stops) or an unpaused wait ends, it hands itself
// back to the teaching animation's ContinueAnimator, which runs the handler of its station.  A
// wait is a single-shot timer of the injectable clock owned by the ball, so the wait of a deleted
// ball does nothing.  The ball label and the blue flash label are children of the widget the
// teaching animation moves its balls over; the ball deletes both.  GUI thread only.

#include "SmartSystem/CSmartObject.h"
#include "Utilities/CClock.h"

#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include <memory>

class CZV_DragPSMAnimation;

class CZV_PSMAnimator : public QPropertyAnimation, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CZV_PSMAnimator)

public:
    static constexpr int kBallSide = 48;

    CZV_PSMAnimator();
    explicit CZV_PSMAnimator(const QString& name);
    ~CZV_PSMAnimator() override;

    // station + 1, 6 wrapping to 0; returns the new station.
    int NextStation();
    // station - 1, -1 wrapping to 5; returns the new station.
    int PreviousStation();
    // Calls OnStopAtStation once after ms milliseconds of the installed clock, with the pause flag
    // stored; a new wait replaces one still pending.
    void StopAtStation(int ms, bool pause);
    // Stores the value and labels the ball "P%1" (no decimals); nothing drawn without a ball.
    void SetParameterValue(double value);
    // Stores the state and labels the ball "S%1".
    void SetState(int state);
    // A new companion child carrying measurement index, added to this ball.
    CZV_PSMAnimator* AddAnimator(int index);
    // 0: this ball; i: companion i - 1; null beyond the companions.
    CZV_PSMAnimator* GetAnimator(int i) const;
    // The companions in child order.
    QList<CZV_PSMAnimator*> GetCompanions() const;

    // Stops the ball for good: no further hand-back, the wait cancelled, the labels hidden.  The
    // teaching animation retires a ball before it deletes it.
    void Retire();
    bool IsRetired() const { return m_retired; }
    bool IsWaiting() const { return m_wait && m_wait->IsActive(); }

    CZV_DragPSMAnimation* GetDragAnimation() const { return m_animation; }
    QLabel* GetBall() const { return m_ball; }
    QLabel* GetFlash() const { return m_flash; }
    const QPixmap& GetBallPicture() const { return m_picture; }
    QString GetText() const { return m_text; }

    // Members the teaching animation reads and writes directly.
    int station = 0;
    int stateIndex = 0;  // the state shown as "S%1" (state() is the animation's)
    int measurementIndex = 0;
    double value = 0.0;
    int sequence = 0;
    bool pauseAtStation = false;

    // The red ball picture, drawn once.
    static QPixmap BallPicture();

    CDumbObject* CreateChild() override;
    void CreateChildren() override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_PSMAnimator"); }

public slots:
    void OnStopAtStation();
    void OnStateChanged(QAbstractAnimation::State newState, QAbstractAnimation::State oldState);

private:
    void Init();
    void ShowText(const QString& text);
    void HandBack();

    CZV_DragPSMAnimation* m_animation = nullptr;
    QPointer<QLabel> m_ball;
    QPointer<QLabel> m_flash;
    QPixmap m_picture;
    QString m_text;
    std::unique_ptr<CClock::Timer> m_wait;
    bool m_retired = false;
    bool m_connected = false;
};
