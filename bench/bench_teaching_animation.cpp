// One frame of the teaching animation on a cell type's page of 1920 x 1080: the preset "Synthesis:
// Many Animators, Random States" run until all its 100 balls and their companions are on the
// move; a frame moves every leg and flash on by 16 ms of the manual clock (the handlers of the
// legs that end run inside it, storing events, counting states, starting the next legs) and
// renders the whole page into a 1920 x 1080 image.  Beside it bare Qt: a widget of that size
// painting the page's picture taken once, with as many labels of the same ball pictures moved by
// property animations along the same legs, each leg run back the other way when it ends, rendered
// the same way.  Between two frames, on both sides, the posted events are delivered as the event
// loop of a running program delivers them between two ticks (the repaints of what moved, layouts,
// deferred deletions), so that no repaint region grows over the frames; that delivery is timed
// apart ("ours_flush_ms", "ref_flush_ms"), the frames alone make the figures.  Both times per
// frame, the median ratio ours / bare Qt; the target is 16 ms, the aim 2.  "balls" counts the
// labels on the move when the rounds begin.

#include "BenchRounds.h"
#include "scenes/TeachingAnimationScene.h"

#include <benchmark/benchmark.h>

#include <QtCore/QAbstractAnimation>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrameMs = 16;
constexpr int kFramesPerTiming = 3;

// The thread's processor time of a frame and that of delivering the events it posted, per frame
// over a few frames.
struct FrameTimes
{
    double frame = 0;
    double delivery = 0;
};

template <class Frame>
FrameTimes TimeFrames(Frame& frame)
{
    FrameTimes t;
    for (int i = 0; i < kFramesPerTiming; ++i) {
        const double start = zvbench::ThreadSeconds();
        frame();
        benchmark::ClobberMemory();
        const double drawn = zvbench::ThreadSeconds();
        QCoreApplication::sendPostedEvents();
        t.frame += drawn - start;
        t.delivery += zvbench::ThreadSeconds() - drawn;
    }
    t.frame /= kFramesPerTiming;
    t.delivery /= kFramesPerTiming;
    return t;
}

// An animation driver under which the unified animation timer moves nothing: Play moves the legs
// by the manual clock, and the timer, which moves every running animation on by the wall clock
// when an animation starts while posted events are delivered, would move them again.
class CStillAnimationDriver : public QAnimationDriver
{
public:
    qint64 elapsed() const override { return 0; }
};

// A widget that paints one picture.
class CPictureWidget : public QWidget
{
public:
    explicit CPictureWidget(const QPixmap& picture) : m_picture(picture) { resize(picture.size()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

void BM_TeachingAnimationFrame(benchmark::State& state)
{
    CStillAnimationDriver still;
    still.install();
    teachingscene::CTeachingScene page(QSize(kWidth, kHeight));
    page.show();
    QCoreApplication::processEvents();
    const QPixmap picture = page.grab();

    CZV_DragPSMAnimation::SeedRandom(-4242);
    page.animation->SetIntProperty(CZV_DragPSMAnimation::kPresetKey, 3, CPropertyManager::kNotifyAlways);
    // The last of the 100 balls sets off after 99 start delays of 500 ms; the posted events are
    // delivered every few frames.
    for (int played = 0; played < 3300; played += 10) {
        page.Play(10, kFrameMs);
        QCoreApplication::sendPostedEvents();
    }

    // Bare Qt: the same pictures on the same legs, at the same points of them.
    CPictureWidget bare(picture);
    bare.show();
    std::vector<std::unique_ptr<QPropertyAnimation>> legs;
    for (CZV_PSMAnimator* a : page.animation->GetAnimators())
        for (int c = 0; c <= a->GetCompanions().size(); ++c) {
            CZV_PSMAnimator* each = a->GetAnimator(c);
            if (!each || each->state() != QAbstractAnimation::Running || !each->GetBall())
                continue;
            auto* label = new QLabel(&bare);
            label->setPixmap(each->GetBall()->pixmap());
            label->setGeometry(each->GetBall()->geometry());
            label->show();
            auto leg = std::make_unique<QPropertyAnimation>(label, "geometry");
            leg->setStartValue(each->startValue());
            leg->setEndValue(each->endValue());
            leg->setDuration(each->duration());
            leg->start();
            leg->setCurrentTime(each->currentTime());
            legs.push_back(std::move(leg));
        }
    QCoreApplication::processEvents();

    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const auto ours = [&] {
        page.Play(1, kFrameMs);
        QPainter painter(&image);
        page.render(&painter);
    };
    const auto reference = [&] {
        for (const std::unique_ptr<QPropertyAnimation>& leg : legs) {
            leg->setCurrentTime(std::min(leg->duration(), leg->currentTime() + kFrameMs));
            if (leg->state() == QAbstractAnimation::Stopped) {
                const QVariant from = leg->startValue();
                leg->setStartValue(leg->endValue());
                leg->setEndValue(from);
                leg->start();
            }
        }
        QPainter painter(&image);
        bare.render(&painter);
    };
    const double balls = double(legs.size());
    for (const auto& side : {std::function<void()>(ours), std::function<void()>(reference)}) {
        side();
        QCoreApplication::sendPostedEvents();
    }
    zvbench::InterleavedRounds rounds;
    std::vector<double> oursDelivery, referenceDelivery;
    for (auto _ : state) {
        const FrameTimes a = TimeFrames(ours);
        const FrameTimes b = TimeFrames(reference);
        rounds.Add(a.frame, b.frame);
        oursDelivery.push_back(a.delivery);
        referenceDelivery.push_back(b.delivery);
        state.SetIterationTime(a.frame);
    }
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["aim_ms"] = 16.0;
    state.counters["balls"] = balls;
    state.counters["ours_flush_ms"] = zvbench::Median(oursDelivery) * 1e3;
    state.counters["ref_flush_ms"] = zvbench::Median(referenceDelivery) * 1e3;
}

}  // namespace

BENCHMARK(BM_TeachingAnimationFrame)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
