#pragma once
// A cell-type page with its cell-type frame (three profile graphs FL1, FL2, FL3 and the
// state-frequency graph), one one-parameter graph frame per measurement when asked, and the
// teaching animation beside them, under a manual clock and scripted prompts.  Legs are ended
// with setCurrentTime and waits with the clock, so a test drives the balls exactly.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "StateModel/CanvasObjects/ZV_Drag1PGraph.h"
#include "StateModel/CanvasObjects/ZV_DragPSMAnimation.h"
#include "StateModel/CanvasObjects/ZV_PSMAnimator.h"
#include "StateModel/Graphs/CellTypeFrameGraphsFixture.h"
#include "StateModel/Renderers/ZV_PlotCTStateAnimation.h"
#include "StateModel/Renderers/ZV_PlotGraph1PAnimation.h"

#include <algorithm>
#include "Utilities/CClock.h"
#include "support/ScriptedPrompts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPropertyAnimation>

namespace teachingtest {

using Animation = CZV_DragPSMAnimation;

struct TeachingPage
{
    CManualClockGuard clock;
    framegraphtest::FrameGraphs page;
    zvtest::ScriptedPrompts prompts;  // after the page: the model fixture installs its own
    QList<CZV_Drag1PGraph*> histograms;
    Animation* animation = nullptr;

    explicit TeachingPage(bool withHistograms = true)
    {
        page.canvas->resize(1500, 1300);
        if (withHistograms) {
            int i = 0;
            for (const char* name : {"FL1", "FL2", "FL3"}) {
                auto* frame = new CZV_Drag1PGraph(QStringLiteral("Graph1P_%1").arg(i), QString());
                frame->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(730, 10 + i * 260, 300, 250)));
                page.canvas->AddDragWidget(frame, false);
                if (CGraphWidget* graph = frame->GetHostedGraphWidget()) {
                    graph->SetStringProperty(CGraphWidget::kXAxisNameKey, QString::fromLatin1(name),
                                             CPropertyManager::kNotifyAlways);
                    frame->ProcessObject(nullptr);
                }
                histograms << frame;
                ++i;
            }
        }
        animation = new Animation(QStringLiteral("Teaching"), QString());
        animation->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(1050, 10, 240, 384)));
        page.canvas->AddDragWidget(animation, false);
        QCoreApplication::processEvents();
    }
    ~TeachingPage()
    {
        if (animation)
            animation->SetBoolProperty(Animation::kAnimateKey, false, CPropertyManager::kNotifyAlways);
        Flush();
    }

    // Deletes the balls retired so far.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void Set(qint32 key, int value) { animation->SetIntProperty(key, value, CPropertyManager::kNotifyAlways); }
    // Quick legs: duration D, delays of 1 ms, n balls, a single state (or random).
    void Configure(int duration, int number, int state = 30, int selection = Animation::Single)
    {
        Set(Animation::kDurationKey, duration);
        Set(Animation::kStartDelayKey, 1);
        Set(Animation::kFinishDelayKey, 1);
        Set(Animation::kNumberKey, number);
        Set(Animation::kStateKey, state);
        Set(Animation::kStateSelectionKey, selection);
    }
    void Start(int direction = Animation::Synthesis)
    {
        Set(Animation::kDirectionKey, direction);
        animation->SetBoolProperty(Animation::kAnimateKey, true, CPropertyManager::kNotifyAlways);
    }
    void StopAnimation()
    {
        animation->SetBoolProperty(Animation::kAnimateKey, false, CPropertyManager::kNotifyAlways);
        Flush();
    }

    // Every ball: the leading ones and their companions.
    QList<CZV_PSMAnimator*> Balls() const
    {
        QList<CZV_PSMAnimator*> balls;
        for (CZV_PSMAnimator* a : animation->GetAnimators()) {
            balls << a;
            for (CZV_PSMAnimator* c : a->GetCompanions())
                if (!c->IsRetired())
                    balls << c;
        }
        return balls;
    }
    CZV_PSMAnimator* Leader() const { return animation->GetAnimators().value(0); }

    // Ends every running leg and flash, again until none runs.
    void EndLegs()
    {
        for (int pass = 0; pass < 100; ++pass) {
            bool any = false;
            for (CZV_PSMAnimator* a : Balls())
                if (a->state() == QAbstractAnimation::Running) {
                    a->setCurrentTime(a->duration());
                    any = true;
                }
            for (QPropertyAnimation* f : animation->GetFlashAnimations())
                if (f->state() == QAbstractAnimation::Running) {
                    f->setCurrentTime(f->duration());
                    any = true;
                }
            if (!any)
                return;
        }
    }
    // Steps of: end the legs, move the clock on, end the legs.
    void Run(int steps, int ms = 1)
    {
        for (int i = 0; i < steps; ++i) {
            EndLegs();
            clock.Advance(ms);
            EndLegs();
        }
        Flush();
    }

    CSmartListMode* Buffer() const { return animation->GetBuffer(); }
    // The stored float of the buffer's group at the row and column.
    float Stored(qint32 group, int row, int column) const
    {
        CSmartListMode* buffer = Buffer();
        quint8*** rows = buffer ? buffer->LockData() : nullptr;
        if (!rows)
            return -1.0f;
        const float v = reinterpret_cast<const float*>(rows[row][group])[column];
        buffer->UnlockData();
        return v;
    }
    void ClearBuffer() const
    {
        CSmartListMode* buffer = Buffer();
        quint8*** rows = buffer ? buffer->LockData() : nullptr;
        if (!rows)
            return;
        // The first rows and columns of each group, as far as the group has them.
        const int rowCount = std::min(20, int(buffer->GetAllocatedRows()));
        for (const qint32 g : {buffer->GetLinParamsIndex(), buffer->GetCompensatedIndex(), buffer->GetTransformedIndex()}) {
            const CRCGroup* group = g >= 0 ? buffer->GetGroup(g) : nullptr;
            const int columns = group ? std::min(3, int(group->GetAllocatedColumns())) : 0;
            for (int r = 0; r < rowCount; ++r)
                for (int c = 0; c < columns; ++c)
                    reinterpret_cast<float*>(rows[r][g])[c] = 0.0f;
        }
        buffer->UnlockData();
    }

    static CDumbObject* Layer(CGraphWidget* graph)
    {
        CPlotsWidget* plots = graph ? graph->GetPlotsWidget() : nullptr;
        CAllPlots* all = plots ? plots->GetAllPlots() : nullptr;
        return all ? all->GetChild(QStringLiteral("Animation")) : nullptr;
    }
    CZV_PlotGraph1PAnimation* HistogramLayer(int m) const
    {
        return dynamic_cast<CZV_PlotGraph1PAnimation*>(Layer(histograms.value(m)->GetHostedGraphWidget()));
    }
    CZV_PlotCTStateAnimation* StateLayer() const
    {
        return dynamic_cast<CZV_PlotCTStateAnimation*>(Layer(page.FrequencyGraph()));
    }
    static int Sum(const QList<qint32>& counts)
    {
        int sum = 0;
        for (const qint32 c : counts)
            sum += c;
        return sum;
    }
    // The recorded prompts of a title.
    QList<CScriptedPromptService::Prompt> PromptsTitled(const QString& title) const
    {
        QList<CScriptedPromptService::Prompt> found;
        for (const auto& p : prompts.service->Prompts())
            if (p.title == title)
                found << p;
        return found;
    }
};

}  // namespace teachingtest
