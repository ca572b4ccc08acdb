// The teaching animation on a cell type's page: the cell-type frame, one one-parameter graph per
// measurement and the animation's frame with its sheet; the preset "Synthesis: Many Animators,
// Random States" run for a few seconds of a manual clock, so that balls stand at several stations,
// a flash closes in on a profile graph, the first events sit in the grid and the counts have grown;
// and the same page analysing the stored events, a horizontal flash on a profile graph.

#include "CellTypeFrameScene.h"
#include "SceneRegistry.h"

#include "StateModel/CanvasObjects/ZV_Drag1PGraph.h"
#include "StateModel/CanvasObjects/ZV_DragPSMAnimation.h"
#include "StateModel/CanvasObjects/ZV_PSMAnimator.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Utilities/CClock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPropertyAnimation>

namespace {

using framescene::CFrameScene;

class CTeachingScene : public CFrameScene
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

    // Moves the manual clock and every running leg and flash on by ms at a time, `steps` times.
    void Play(int steps, int ms)
    {
        for (int i = 0; i < steps; ++i) {
            clock.Advance(ms);
            for (int pass = 0; pass < 4; ++pass) {
                for (CZV_PSMAnimator* a : animation->GetAnimators())
                    for (int c = 0; c <= a->GetCompanions().size(); ++c)
                        if (CZV_PSMAnimator* each = a->GetAnimator(c); each && each->state() == QAbstractAnimation::Running)
                            each->setCurrentTime(std::min(each->duration(), each->currentTime() + ms / 4));
                for (QPropertyAnimation* flash : animation->GetFlashAnimations())
                    flash->setCurrentTime(std::min(flash->duration(), flash->currentTime() + ms / 4));
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    CManualClockGuard clock;
    CZV_DragPSMAnimation* animation = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("teaching-animation", "teaching-animation", 1280, 780)
{
    auto page = std::make_unique<CTeachingScene>(scene.size);
    page->show();
    zvscenes::SettleWindows();
    CZV_DragPSMAnimation::SeedRandom(-4242);
    page->animation->SetIntProperty(CZV_DragPSMAnimation::kPresetKey, 3, CPropertyManager::kNotifyAlways);
    page->animation->SetIntProperty(CZV_DragPSMAnimation::kNumberKey, 12, CPropertyManager::kSilent);
    page->animation->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, false, CPropertyManager::kNotifyAlways);
    page->animation->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, true, CPropertyManager::kNotifyAlways);
    page->animation->SetIntProperty(CZV_DragPSMAnimation::kDurationKey, 1500, CPropertyManager::kSilent);
    page->animation->SetIntProperty(CZV_DragPSMAnimation::kFinishDelayKey, 4000, CPropertyManager::kSilent);
    page->Play(330, 40);
    return page;
}

ZV_WIDGET_SCENE("teaching-animation", "teaching-animation-analysis", 1280, 780)
{
    auto page = std::make_unique<CTeachingScene>(scene.size);
    page->show();
    zvscenes::SettleWindows();
    CZV_DragPSMAnimation::SeedRandom(-4243);
    CZV_DragPSMAnimation* a = page->animation;
    a->SetIntProperty(CZV_DragPSMAnimation::kDurationKey, 0, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kNumberKey, 1, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kStateSelectionKey, 1, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kFinishDelayKey, 1, CPropertyManager::kSilent);
    a->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, true, CPropertyManager::kNotifyAlways);
    page->Play(60, 2);
    a->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, false, CPropertyManager::kNotifyAlways);
    a->SetIntProperty(CZV_DragPSMAnimation::kDurationKey, 2500, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kSizeTypeKey, 0, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kStartDelayKey, 500, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kDirectionKey, 1, CPropertyManager::kSilent);
    a->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, true, CPropertyManager::kNotifyAlways);
    // Read, wait, down through the histogram to the profile, then half of the flash.
    page->Play(100, 40);
    return page;
}
