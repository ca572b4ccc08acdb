#pragma once
// The message that closes by itself, for telling the user something without stopping the work.
//
// Two styles:
// - the popup: a frameless tool window that slides in at a corner of the main window (or of a
//   reference widget, or of the screen), stays for a number of seconds, then fades and sinks
//   away; it may carry a second line with links;
// - the dialog: a small fixed-size dialog with a title, the text, a count-down line and an "OK"
//   button, accepted by itself when the count-down ends.
//
// Files without widgets ask for one through the prompt service (CPromptService::TimedMessage);
// the dialogs layer's services build it with Show.
//
// The message never runs a modal loop.  Create it with new, start it and carry on: it is shown
// through the prompt service (which records it in tests instead of showing it), its steps run on
// the installed clock, and it deletes itself when it closes.  Keep no pointer to it; a QPointer
// is the only safe way to look at a started message.

#include "Utilities/CClock.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <memory>

class QLabel;

class CTimedMessage : public QDialog
{
    Q_OBJECT
public:
    enum Style { DialogStyle = 0, PopupStyle = 1 };
    // Where the popup sits in its area.
    enum Position { BottomRight = 0, TopRight = 1, BottomLeft = 2, TopLeft = 3, Centre = 4 };
    // What a clicked link does.
    enum LinkHandling { EmitLinkClicked = 1, OpenAsFileLink = 2, OpenAsUrl = 3 };

    static constexpr int kStepMs = 40;       // one step of the slide-in and of the fade-out
    static constexpr int kQuickFadeMs = 4;   // one step of the fade after a link was clicked
    static constexpr int kSecondMs = 1000;   // one tick of the count-down

    // A popup with every default; started at once when startNow is set.  A null parent is
    // replaced by the main window.
    explicit CTimedMessage(const QString& text, int seconds = 3, QWidget* parent = nullptr, bool startNow = false);
    // Started at once.  popup: slide-in and fade-out of 1000 ms, the link line, the reference
    // widget, position and alignment; otherwise the dialog style titled title, which uses none of
    // those.
    CTimedMessage(const QString& title, const QString& text, int seconds, QWidget* parent, bool popup,
                  const QString& linkText = QString(), QWidget* referenceWidget = nullptr,
                  int position = BottomRight, Qt::Alignment alignment = Qt::AlignCenter);
    // A popup with these durations, started at once.
    CTimedMessage(const QString& text, int seconds, int slideInMs, int fadeOutMs, QWidget* parent,
                  const QString& linkText = QString(), QWidget* referenceWidget = nullptr,
                  int position = BottomRight, Qt::Alignment alignment = Qt::AlignCenter);
    ~CTimedMessage() override;

    // A titled dialog or a popup with a link line anchored at a corner, started at once; link
    // clicks are passed on by LinkClicked.
    static CTimedMessage* CreateWithOption(const QString& title, const QString& text, int seconds, QWidget* parent,
                                           bool popup, const QString& linkText, QWidget* anchor, int corner,
                                           int alignment);
    // The message a prompt service was asked for, started.
    static CTimedMessage* Show(const CPromptService::TimedMessage& message);
    // A popup that appears at once (no slide-in), started.
    static void ShowTimedMessage(const QString& text, int seconds, QWidget* parent = nullptr);

    // Builds the contents, shows the message and starts its steps.  Runs once; later calls do
    // nothing.
    void StartCountDown();

    // Settings for a message that has not been started; they have no effect afterwards.
    void SetSeconds(int seconds) { m_seconds = seconds; }
    void SetStyle(Style style) { m_style = style; }
    void SetSlideInDuration(int ms) { m_slideInMs = ms; }
    void SetFadeOutDuration(int ms) { m_fadeOutMs = ms; }
    void SetOpacity(double opacity) { m_opacity = opacity; }
    void SetPosition(int position) { m_position = position; }
    void SetTextAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    void SetLinkText(const QString& linkText) { m_linkText = linkText; }
    void SetLinkHandling(LinkHandling handling) { m_linkHandling = handling; }
    void SetReferenceWidget(QWidget* widget) { m_referenceWidget = widget; }

    const QString& Text() const { return m_text; }
    const QString& LinkText() const { return m_linkText; }
    int SecondsLeft() const { return m_seconds; }
    Style GetStyle() const { return m_style; }
    int Position() const { return m_position; }
    Qt::Alignment TextAlignment() const { return m_alignment; }
    int SlideInSteps() const { return m_slideInSteps; }
    int FadeOutSteps() const { return m_fadeOutSteps; }
    // Where the popup sits when fully shown, in screen coordinates; empty before the start.
    const QRect& FinalGeometry() const { return m_finalGeometry; }
    bool IsStarted() const { return m_started; }
    bool IsSliding() const { return m_slideTimer->IsActive(); }
    bool IsCountingDown() const { return m_countDownTimer->IsActive(); }
    bool IsFading() const { return m_fadeTimer->IsActive(); }

    // The text of the dialog style's count-down line for a number of seconds.
    static QString CountDownText(int seconds);

signals:
    void LinkClicked(QString command);

public slots:
    void OnLinkClicked(QString command);

private:
    // Popup style with these values; links are passed on by LinkClicked.
    void SetUpPopup(int slideInMs, int fadeOutMs, const QString& linkText, QWidget* referenceWidget, int position,
                    Qt::Alignment alignment);
    void BuildContents();
    void BuildPopup(const QFont& font);
    void BuildDialog(const QFont& font);
    QRect ComputeFinalGeometry(const QSize& size) const;
    // The final geometry cut to rows rows: the bottom rows for the positions where the popup rises
    // from its bottom edge, the top rows for the others.
    QRect VisiblePart(int rows) const;
    bool RisesFromBottom() const;
    // Shows the part visible of the popup with an opacity.
    void ApplyGeometry(const QRect& visible, double opacity);

    void OnSlideStep();
    void OnCountDownTick();
    void OnFadeStep();

    QString m_text;
    int m_seconds = 3;
    Style m_style = PopupStyle;
    int m_slideInMs = 1000;
    int m_fadeOutMs = 1000;
    double m_opacity = 0.8;
    int m_position = BottomRight;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QString m_linkText;
    LinkHandling m_linkHandling = EmitLinkClicked;
    QPointer<QWidget> m_referenceWidget;
    QLabel* m_countDownLabel = nullptr;
    std::unique_ptr<CClock::Timer> m_countDownTimer;
    std::unique_ptr<CClock::Timer> m_slideTimer;
    std::unique_ptr<CClock::Timer> m_fadeTimer;
    int m_slideInSteps = 25;
    int m_fadeOutSteps = 25;
    int m_slideStep = 0;
    int m_fadeStep = 0;
    QRect m_finalGeometry;
    bool m_linkClicked = false;
    bool m_started = false;
};
