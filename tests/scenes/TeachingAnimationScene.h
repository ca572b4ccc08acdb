#pragma once
// A cell type's page for the teaching animation: the cell-type frame, one one-parameter graph per
// measurement and the animation's frame with its sheet, under a manual clock.  Play moves the
// clock, every running leg and every flash on together, so the balls go round without the event
// loop and the same way on every run.

#include "CellTypeFrameScene.h"

#include "StateModel/CanvasObjects/ZV_Drag1PGraph.h"
#include "StateModel/CanvasObjects/ZV_DragPSMAnimation.h"
#include "StateModel/CanvasObjects/ZV_PSMAnimator.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Utilities/CClock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPropertyAnimation>

#include <algorithm>

namespace teachingscene {

class CTeachingScene : public framescene::CFrameScene
{
public:
    explicit CTeachingScene(const QSize& size) : CFrameScene(size)
    {
        frame->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, 560, size.height() - 20)));
        for (int m = 0; m < 3; ++m) {
            auto* histogram = new CZV_Drag1PGraph(QStringLiteral("Graph1P_%1").arg(m), QString());
            histogram->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(590, 10 + m * 250, 340, 240)));
            canvas->AddDragWidget(histogram, false);
            if (CGraphWidget* graph = histogram->GetHostedGraphWidget()) {
                graph->SetStringProperty(CGraphWidget::kXAxisNameKey, QString::fromLatin1(framescene::kMeasurements[m]),
                                         CPropertyManager::kNotifyAlways);
                histogram->ProcessObject(nullptr);
            }
        }
        animation = new CZV_DragPSMAnimation(QStringLiteral("Teaching Animation"), QString());
        animation->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(945, 10, 325, 330)));
        canvas->AddDragWidget(animation, false);
        framescene::RefreshGraphs(*this);
        QCoreApplication::processEvents();
    }
    ~CTeachingScene() override
    {
        if (animation)
            animation->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, false, CPropertyManager::kNotifyAlways);
    }

    // Moves the manual clock and every running leg and flash on by ms at a time, `steps` times,
    // as the animation timer of the event loop does: each leg moves once a step.  A leg that ends
    // within the step hands its ball on, and the next leg the ball sets off on takes the rest of
    // the step.  Balls retired meanwhile are deleted at the end of each step.
    void Play(int steps, int ms)
    {
        for (int i = 0; i < steps; ++i) {
            clock.Advance(ms);
            // Companions a leading ball sets off during the step are moved in the same step.
            for (CZV_PSMAnimator* a : animation->GetAnimators())
                for (int c = 0; CZV_PSMAnimator* each = a->GetAnimator(c); ++c)
                    Advance(each, ms);
            for (QPropertyAnimation* flash : animation->GetFlashAnimations())
                if (flash->state() == QAbstractAnimation::Running)
                    flash->setCurrentTime(std::min(flash->duration(), flash->currentTime() + ms));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    CManualClockGuard clock;
    CZV_DragPSMAnimation* animation = nullptr;

private:
    // Moves the ball's leg on by ms; the legs it sets off on when one ends share what is left.
    static void Advance(CZV_PSMAnimator* ball, int ms)
    {
        int left = ms;
        // Legs of no length follow each other at once; a few are enough for any station.
        for (int legs = 0; legs < 8 && ball->state() == QAbstractAnimation::Running; ++legs) {
            const int rest = ball->duration() - ball->currentTime();
            if (rest > left) {
                ball->setCurrentTime(ball->currentTime() + left);
                return;
            }
            left -= rest;
            ball->setCurrentTime(ball->duration());
            if (left == 0)
                return;
        }
    }
};

}  // namespace teachingscene
