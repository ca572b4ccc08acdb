// One frame of the teaching animation on a cell type's page of 1920 x 1080: the preset "Synthesis:
// Many Animators, Random States" run until all its 100 balls and their companions are on the
// move; a frame moves every leg and flash on by 16 ms of the manual clock (the handlers of the
// legs that end run inside it, storing events, counting states, starting the next legs) and
// renders the whole page into a 1920 x 1080 image.  Beside it bare Qt: a widget of that size
// painting the page's picture taken once, with as many labels of the same ball pictures moved by
// property animations along the same legs, each leg run back the other way when it ends, rendered
// the same way.  Both times per frame, the median ratio ours / bare Qt; the target is 16 ms, the
// aim 2.  "balls" counts the labels on the move when the rounds begin.

#include "BenchRounds.h"
#include "scenes/TeachingAnimationScene.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrameMs = 16;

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
    teachingscene::CTeachingScene page(QSize(kWidth, kHeight));
    page.show();
    QCoreApplication::processEvents();
    const QPixmap picture = page.grab();

    CZV_DragPSMAnimation::SeedRandom(-4242);
    page.animation->SetIntProperty(CZV_DragPSMAnimation::kPresetKey, 3, CPropertyManager::kNotifyAlways);
    // The last of the 100 balls sets off after 99 start delays of 500 ms.
    page.Play(3300, kFrameMs);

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
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["aim_ms"] = 16.0;
    state.counters["balls"] = balls;
}

}  // namespace

BENCHMARK(BM_TeachingAnimationFrame)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
