// The teaching animation: its balls, the object (keys, sheet, presets, start and stop) and the
// route of synthesis and analysis through the page's graphs and the list-mode buffer.

#include "StateModel/CanvasObjects/TeachingAnimationFixture.h"

#include "Graphics/DragObjects/CAxisWidget.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include <QtWidgets/QVBoxLayout>
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "WidgetComponents/CTimedMessage.h"

#include <QtGui/QImage>
#include <QtGui/QValidator>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace teachingtest;

namespace {

CZV_PSMAnimator* AddBall(Animation* animation)
{
    auto* a = static_cast<CZV_PSMAnimator*>(animation->CreateChild());
    animation->AddChild(a);
    return a;
}

}  // namespace

// --- The ball ---------------------------------------------------------------------------------------

TEST(TeachingBall, StationsWrapBothWays)
{
    CZV_PSMAnimator a;
    a.station = 2;
    QList<int> forward;
    for (int i = 0; i < 6; ++i)
        forward << a.NextStation();
    EXPECT_EQ(forward, (QList<int>{3, 4, 5, 0, 1, 2}));
    a.station = 0;
    EXPECT_EQ(a.PreviousStation(), 5);
    EXPECT_EQ(a.PreviousStation(), 4);
}

TEST(TeachingBall, TextsCompanionsAndNames)
{
    TeachingPage f;
    CZV_PSMAnimator* a = AddBall(f.animation);
    ASSERT_EQ(a->GetDragAnimation(), f.animation);
    ASSERT_NE(a->GetBall(), nullptr);
    EXPECT_EQ(a->GetBall()->parentWidget(), f.animation->GetBallHost());
    EXPECT_EQ(a->targetObject(), a->GetBall());
    EXPECT_EQ(a->propertyName(), QByteArrayLiteral("geometry"));
    ASSERT_NE(a->GetFlash(), nullptr);
    EXPECT_EQ(a->GetFlash()->palette().color(QPalette::Base), QColor(Qt::blue));

    struct Case
    {
        double value;
        int state;
        const char* valueText;
        const char* stateText;
    };
    for (const Case& c : {Case{37.6, 12, "P38", "S12"}, Case{0.4, 0, "P0", "S0"}, Case{99.5, 100, "P100", "S100"}}) {
        a->SetParameterValue(c.value);
        EXPECT_EQ(a->GetText(), QString::fromLatin1(c.valueText));
        EXPECT_DOUBLE_EQ(a->value, c.value);
        a->SetState(c.state);
        EXPECT_EQ(a->GetText(), QString::fromLatin1(c.stateText));
        EXPECT_EQ(a->stateIndex, c.state);
    }
    EXPECT_FALSE(a->GetBall()->pixmap().isNull());

    EXPECT_EQ(a->GetName(), QStringLiteral("Animator0"));
    CZV_PSMAnimator* first = a->AddAnimator(1);
    CZV_PSMAnimator* second = a->AddAnimator(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetName(), QStringLiteral("Animator0"));
    EXPECT_EQ(second->GetName(), QStringLiteral("Animator1"));
    EXPECT_EQ(second->measurementIndex, 2);
    EXPECT_EQ(first->GetDragAnimation(), f.animation);
    EXPECT_EQ(a->GetAnimator(0), a);
    EXPECT_EQ(a->GetAnimator(1), first);
    EXPECT_EQ(a->GetAnimator(2), second);
    EXPECT_EQ(a->GetAnimator(3), nullptr);
    EXPECT_EQ(a->GetAnimator(-1), nullptr);
    EXPECT_EQ(AddBall(f.animation)->GetName(), QStringLiteral("Animator1"));
}

// A flash paints its rectangle in the solid blue of its palette and leaves the page around it as
// it was: the page rendered with flashes standing over a histogram, over the state-frequency graph
// and overlapping each other is the page rendered with labels that ask Qt to fill their background
// in that blue at the same places, pixel for pixel; and the middle of each is blue.
TEST(TeachingBall, AFlashPaintsWhatAFilledLabelPaints)
{
    TeachingPage f;
    QWidget* host = f.animation->GetBallHost();
    ASSERT_NE(host, nullptr);
    const QList<QRect> places = {QRect(760, 40, 30, 180), QRect(40, 900, 220, 12), QRect(770, 120, 60, 20)};
    QList<QLabel*> flashes;
    QList<QLabel*> filled;
    for (const QRect& place : places) {
        CZV_PSMAnimator* a = AddBall(f.animation);
        ASSERT_NE(a->GetFlash(), nullptr);
        a->GetFlash()->setGeometry(place);
        flashes << a->GetFlash();
        auto* label = new QLabel(host);
        label->setPalette(a->GetFlash()->palette());
        label->setBackgroundRole(QPalette::Base);
        label->setAutoFillBackground(true);
        label->setGeometry(place);
        filled << label;
    }
    const auto render = [&](const QList<QLabel*>& shown, const QList<QLabel*>& hidden) {
        for (QLabel* label : hidden)
            label->hide();
        for (QLabel* label : shown) {
            label->show();
            label->raise();
        }
        QImage image(host->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        host->render(&image);
        return image;
    };
    const QImage ours = render(flashes, filled);
    const QImage plain = render(filled, flashes);
    for (const QRect& place : places)
        EXPECT_EQ(ours.pixelColor(place.center()), QColor(Qt::blue)) << place.x() << "," << place.y();
    EXPECT_TRUE(ours == plain);
    qDeleteAll(filled);
}

TEST(TeachingBall, ShownOnlyWhenStartedFromStoppedWithADuration)
{
    TeachingPage f;
    f.animation->SetIntProperty(Animation::kDirectionKey, 1, CPropertyManager::kSilent);  // no route
    CZV_PSMAnimator* a = AddBall(f.animation);
    a->station = 3;  // a station whose handler needs a histogram leg: it only moves the ball
    a->setStartValue(QRect(0, 0, 10, 10));
    a->setEndValue(QRect(50, 50, 10, 10));

    a->setDuration(0);
    a->start();
    EXPECT_FALSE(a->GetBall()->isVisible());

    a->stop();
    a->setDuration(100);
    a->start();
    EXPECT_TRUE(a->GetBall()->isVisible());
    a->pause();
    a->GetBall()->hide();
    a->resume();  // Paused -> Running does not show the ball again
    EXPECT_FALSE(a->GetBall()->isVisible());
    a->stop();
}

TEST(TeachingBall, AWaitHandsBackOrStartsTheLegAndDiesWithTheBall)
{
    TeachingPage f;
    f.animation->SetIntProperty(Animation::kDirectionKey, 1, CPropertyManager::kSilent);
    CZV_PSMAnimator* a = AddBall(f.animation);
    a->station = 3;  // analysis station 3: the ball stays and waits D / 5
    a->setDuration(50);
    a->setStartValue(QRect(0, 0, 10, 10));
    a->setEndValue(QRect(5, 5, 10, 10));

    a->StopAtStation(20, true);
    f.clock.Advance(19);
    EXPECT_EQ(a->state(), QAbstractAnimation::Stopped);
    f.clock.Advance(1);
    EXPECT_EQ(a->state(), QAbstractAnimation::Running);  // a paused wait starts the prepared leg
    a->stop();

    a->station = 3;
    a->StopAtStation(10, false);  // an unpaused wait runs the station's handler
    f.clock.Advance(10);
    EXPECT_EQ(a->station, 2);

    a->StopAtStation(10, false);
    EXPECT_TRUE(a->IsWaiting());
    a->Retire();
    EXPECT_FALSE(a->IsWaiting());
    f.clock.Advance(50);
    EXPECT_EQ(a->station, 2);
}

// --- The object -------------------------------------------------------------------------------------

TEST(TeachingAnimation, KeysSheetAndPlacement)
{
    TeachingPage f;
    struct Key
    {
        qint32 id;
        const char* name;
        qint32 type;
        QVariant value;
        const char* caption;
        int bottom;
        int top;  // validator range; bottom > top: none
    };
    const Key keys[] = {
        {Animation::kAnimateKey, "PSMAnimate", 2, false, "Animate", 1, 0},
        {Animation::kSizeTypeKey, "PSMAnimatorSizeType", 17, 0, "Animator Size", 1, 0},
        {Animation::kDurationKey, "PSMAnimatorDuration", 1, 3000, "Animator Duration", 0, 15000},
        {Animation::kStartDelayKey, "PSMAnimatorStartDelay", 1, 500, "Start Delay", 1, 15000},
        {Animation::kFinishDelayKey, "PSMAnimatorFinishDelay", 1, 500, "Finish Delay", 1, 15000},
        {Animation::kNumberKey, "PSMAnimationNumber", 1, 3, "Number of Animators", 1, 10000},
        {Animation::kStateKey, "PSMAnimatorState", 1, 50, "State", 0, 100},
        {Animation::kStateSelectionKey, "PSMStateSelection", 17, 0, "State Selection", 1, 0},
        {Animation::kDirectionKey, "PSMDirection", 17, 0, "Animation Direction", 1, 0},
        {Animation::kBufferLocationKey, "PSMBufferLocation", 1, 0, "Buffer Location", 1, 0},
        {Animation::kPresetKey, "PSMPresetAnimations", 17, 0, "Preset Animations", 1, 0},
    };
    ASSERT_EQ(Animation::Keys().size(), qsizetype(std::size(keys)));
    for (size_t i = 0; i < std::size(keys); ++i) {
        const Key& k = keys[i];
        EXPECT_EQ(Animation::Keys()[qsizetype(i)], k.id) << k.name;
        CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(k.id);
        ASSERT_NE(d, nullptr) << k.name;
        EXPECT_EQ(d->keyName, QString::fromLatin1(k.name));
        EXPECT_EQ(d->typeCode, k.type) << k.name;
        EXPECT_EQ(d->defaultValue.toInt(), k.value.toInt()) << k.name;
        EXPECT_EQ(d->alias, QString::fromLatin1(k.caption)) << k.name;
        auto* range = dynamic_cast<QIntValidator*>(d->GetValidator());
        if (k.bottom <= k.top) {
            ASSERT_NE(range, nullptr) << k.name;
            EXPECT_EQ(range->bottom(), k.bottom) << k.name;
            EXPECT_EQ(range->top(), k.top) << k.name;
        }
        EXPECT_EQ(f.animation->GetPropertyValue(k.id).toInt(), k.value.toInt()) << k.name;
    }

    // The sheet lies in the frame and lists the keys in order, the grey heading before the presets.
    CSmartPropertyListTable* sheet = f.animation->GetPropertySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), f.animation);
    EXPECT_GE(f.animation->GetVerticalLayout()->indexOf(sheet), 0);
    QStringList names;
    for (int row = 0; row < sheet->rowCount(); ++row)
        names << (sheet->item(row, 0) ? sheet->item(row, 0)->text().trimmed() : QString());
    EXPECT_EQ(names, (QStringList{"Animate", "Animator Size", "Animator Duration", "Start Delay", "Finish Delay",
                                  "Number of Animators", "State", "State Selection", "Animation Direction",
                                  "Buffer Location", "Preset Animations", "Preset Animations"}));

    EXPECT_DOUBLE_EQ(f.animation->GetDoubleProperty(CDragWidget::kXDefaultSizeInInchesKey), 2.5);
    EXPECT_DOUBLE_EQ(f.animation->GetDoubleProperty(CDragWidget::kYDefaultSizeInInchesKey), 4.0);
    EXPECT_TRUE(f.animation->GetBoolProperty(CDragWidget::kOnlyOneAllowedKey));
    EXPECT_EQ(f.animation->GetCellType(), f.page.f.cellType);
    EXPECT_EQ(f.animation->GetClassVersion(), 25248);
}

TEST(TeachingAnimation, PresetsStopSetTheirValuesExplainAndStart)
{
    struct Case
    {
        int preset;
        int values[8];  // duration, start delay, finish delay, number, selection, state, direction, size
        int seconds;
        const char* firstLine;
    };
    const Case cases[] = {
        {1, {2500, 500, 3000, 1, 0, 10, 0, 0}, 120, "A single state equal to 10"},
        {2, {1100, 500, 1, 100, 0, 10, 0, 1}, 60, "Numerous states equal to 10"},
        {3, {1100, 500, 1, 100, 1, 10, 0, 1}, 60, "States are now being chosen randomly."},
        {4, {2500, 500, 3000, 1, 0, 10, 1, 0}, 60, "We now are using the stored parameter values"},
        {5, {1100, 500, 1, 100, 1, 10, 1, 1}, 60, "We are now simulating the normal analysis mode"},
    };
    const qint32 order[] = {Animation::kDurationKey,       Animation::kStartDelayKey, Animation::kFinishDelayKey,
                            Animation::kNumberKey,         Animation::kStateSelectionKey, Animation::kStateKey,
                            Animation::kDirectionKey,      Animation::kSizeTypeKey};
    for (const Case& c : cases) {
        TeachingPage f;
        f.Configure(0, 2);
        f.Start();
        f.Run(1);
        ASSERT_EQ(f.animation->GetAnimators().size(), 2);
        f.prompts.service->ClearPrompts();
        f.Set(Animation::kPresetKey, c.preset);
        f.Flush();
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(f.animation->GetIntProperty(order[i]), c.values[i]) << c.preset << " value " << i;
        EXPECT_TRUE(f.animation->GetBoolProperty(Animation::kAnimateKey)) << c.preset;
        EXPECT_TRUE(f.animation->IsRunning()) << c.preset;
        const auto shown = f.PromptsTitled(QStringLiteral("What's It Doing?"));
        ASSERT_EQ(shown.size(), 1) << c.preset;
        auto* message = qobject_cast<CTimedMessage*>(shown[0].widget.data());
        ASSERT_NE(message, nullptr) << c.preset;
        EXPECT_EQ(message->SecondsLeft(), c.seconds) << c.preset;
        EXPECT_EQ(message->GetStyle(), CTimedMessage::DialogStyle) << c.preset;
        EXPECT_TRUE(message->Text().startsWith(QString::fromLatin1(c.firstLine))) << c.preset;
        EXPECT_EQ(message->Text(), Animation::PresetText(c.preset));
        // The events stored before the preset are kept for its analysis.
        EXPECT_EQ(f.PromptsTitled(QStringLiteral("Warning")).size(), 0) << c.preset;
        EXPECT_EQ(f.animation->GetAnimators().size(), qsizetype(c.values[3])) << c.preset;
    }
}

TEST(TeachingAnimation, PresetNoneStopsAndStopReleasesEverything)
{
    TeachingPage f;
    f.Configure(0, 3);
    f.Start();
    f.Run(2);
    ASSERT_EQ(f.animation->GetAnimators().size(), 3);
    ASSERT_TRUE(f.page.f.cellType->GetProfiles().value(0)->GetTableBins() > 0);
    QList<QPointer<QLabel>> balls;
    for (CZV_PSMAnimator* a : f.Balls())
        balls << QPointer<QLabel>(a->GetBall());
    f.Set(Animation::kPresetKey, 0);
    f.Flush();
    EXPECT_FALSE(f.animation->GetBoolProperty(Animation::kAnimateKey));
    EXPECT_FALSE(f.animation->IsRunning());
    EXPECT_EQ(f.animation->GetChildCount(), 0);
    for (const QPointer<QLabel>& ball : balls)
        EXPECT_TRUE(ball.isNull());
    // Released: another start prepares the profiles again without piling up locks.
    f.Start();
    f.StopAnimation();
    EXPECT_EQ(f.animation->GetChildCount(), 0);
}

TEST(TeachingAnimation, AnalysisBeforeAnyStoredEventIsRefused)
{
    TeachingPage f;
    f.Configure(0, 3);
    f.Start(Animation::Analysis);
    const auto warnings = f.PromptsTitled(QStringLiteral("Warning"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].text, QStringLiteral("No data has been stored, so you can't analyze."));
    ASSERT_EQ(f.animation->GetAnimators().size(), 1);
    f.Run(5, 20);
    EXPECT_FALSE(f.animation->GetAnimators()[0]->IsWaiting());
    EXPECT_EQ(f.animation->GetAnimators()[0]->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(f.Sum(f.StateLayer()->GetCounts()), 0);
}

TEST(TeachingAnimation, TheFirstBallStartsAtOnceWhateverTheStartDelay)
{
    TeachingPage f;
    f.Configure(0, 1);
    f.Set(Animation::kStartDelayKey, 15000);
    f.Start();
    EXPECT_FALSE(f.animation->HasStoredEvents());
    f.clock.Advance(0);
    f.EndLegs();
    EXPECT_TRUE(f.animation->HasStoredEvents());
    EXPECT_EQ(f.Sum(f.StateLayer()->GetCounts()), 1);
}

TEST(TeachingAnimation, ADocumentReadWhileRunningOpensStoppedAndStartsOnTick)
{
    TeachingPage f;
    // A value read from a document never starts the animation.
    f.animation->SetBoolProperty(Animation::kAnimateKey, true, CPropertyManager::kNotifyLoaded);
    EXPECT_TRUE(f.animation->GetBoolProperty(Animation::kAnimateKey));
    EXPECT_FALSE(f.animation->IsRunning());
    EXPECT_EQ(f.animation->GetChildCount(), 0);
    f.animation->SetBoolProperty(Animation::kAnimateKey, false, CPropertyManager::kNotifyAlways);
    f.animation->SetBoolProperty(Animation::kAnimateKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(f.animation->IsRunning());
    EXPECT_EQ(f.animation->GetAnimators().size(), 3);
}

// --- Synthesis ---------------------------------------------------------------------------------------

TEST(TeachingRoute, SynthesisStoresOneEventPerCycleWithCompanions)
{
    TeachingPage f;
    // The model's buffer of this page carries its measurements in "Transformed" only: the other two
    // groups get room for the three measurements.
    CSmartListMode* buffer = f.page.f.model.document->GetListModeBuffer();
    ASSERT_NE(buffer, nullptr);
    for (CRCGroup* group : {buffer->GetLinParams(), buffer->GetCompensated()})
        if (group->GetAllocatedColumns() < 3)
            buffer->SetGroupType(group, 3, CRCGroup::kFloat);
    f.Configure(10, 1, 30);
    f.Start();
    f.ClearBuffer();
    ASSERT_EQ(f.Buffer(), buffer);
    EXPECT_EQ(f.page.f.model.document->GetCurrentPacket(), buffer);
    const qint32 lin = buffer->GetLinParamsIndex();
    const qint32 comp = buffer->GetCompensatedIndex();
    const qint32 trans = buffer->GetTransformedIndex();

    f.Run(1);
    for (int cycle = 0; cycle < 3; ++cycle) {
        if (cycle > 0) {
            f.EndLegs();
            f.Flush();
        }
        CZV_PSMAnimator* leader = f.Leader();
        ASSERT_NE(leader, nullptr);
        // Companions live from station 1 to the next station 0.
        const QList<CZV_PSMAnimator*> companions = leader->GetCompanions();
        ASSERT_EQ(companions.size(), 2) << cycle;
        EXPECT_EQ(companions[0]->measurementIndex, 1);
        EXPECT_EQ(companions[1]->measurementIndex, 2);
        EXPECT_EQ(f.animation->GetIntProperty(Animation::kBufferLocationKey), cycle + 1);
        EXPECT_EQ(f.animation->GetHighestStoredRow(), cycle);
        EXPECT_TRUE(f.animation->HasStoredEvents());
        for (int m = 0; m < 3; ++m) {
            const double v = leader->GetAnimator(m)->value;
            CZV_CellTypeParameter* profile = f.page.f.cellType->GetProfiles()[m];
            CTransformation* t = profile->GetTransform()->AcquireTransformation();
            const float linear = float(t->InverseTransform(float(v)));
            profile->GetTransform()->ReleaseTransformation();
            EXPECT_FLOAT_EQ(f.Stored(trans, cycle, m), float(v)) << cycle << "/" << m;
            EXPECT_FLOAT_EQ(f.Stored(lin, cycle, m), linear) << cycle << "/" << m;
            EXPECT_FLOAT_EQ(f.Stored(comp, cycle, m), linear) << cycle << "/" << m;
            EXPECT_NE(f.Stored(trans, cycle, m), 0.0f);
            EXPECT_EQ(f.Sum(f.HistogramLayer(m)->GetCounts()), cycle + 1) << m;
        }
        EXPECT_EQ(f.StateLayer()->GetCounts().value(30), cycle + 1);
        EXPECT_EQ(f.Sum(f.StateLayer()->GetCounts()), cycle + 1);
        // The next station 0 deletes the companions.
        QList<QPointer<QLabel>> gone;
        for (CZV_PSMAnimator* c : companions)
            gone << QPointer<QLabel>(c->GetBall());
        f.clock.Advance(1);
        f.Flush();
        EXPECT_EQ(f.Leader()->GetCompanions().size(), 0) << cycle;
        for (const QPointer<QLabel>& ball : gone)
            EXPECT_TRUE(ball.isNull());
        EXPECT_EQ(f.Leader()->station, 1);
    }
}

TEST(TeachingRoute, InstantLegsStoreTheCompanionsValuesToo)
{
    TeachingPage f;
    f.Configure(0, 1, 30);
    f.Set(Animation::kFinishDelayKey, 5);
    f.Start();
    f.ClearBuffer();
    f.clock.Advance(1);  // one whole cycle at once, companions included
    ASSERT_EQ(f.animation->GetIntProperty(Animation::kBufferLocationKey), 1);
    const qint32 trans = f.Buffer()->GetTransformedIndex();
    for (int m = 0; m < 3; ++m) {
        EXPECT_NE(f.Stored(trans, 0, m), 0.0f) << m;
        EXPECT_FLOAT_EQ(f.Stored(trans, 0, m), float(f.Leader()->GetAnimator(m)->value)) << m;
    }
}

TEST(TeachingRoute, BufferLocationWrapsAndAnOutsideRowIsNotWritten)
{
    struct Case
    {
        int location;     // set before the cycle's buffer station
        int written;      // the row written, -1 none
        int next;         // the location after
    };
    TeachingPage probe;
    CSmartListMode* buffer = probe.page.f.model.document->GetListModeBuffer();
    const int rows = buffer ? buffer->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey) : 0;
    ASSERT_GT(rows, 2);
    const Case cases[] = {{rows - 1, rows - 1, 0}, {rows + 50, -1, 0}, {-3, -1, -2}, {5, 5, 6}};
    for (const Case& c : cases) {
        TeachingPage f(true);
        f.Configure(0, 1, 40);
        f.Set(Animation::kFinishDelayKey, 5);  // one cycle per step
        f.Start();
        f.Set(Animation::kBufferLocationKey, c.location);
        f.Run(1);
        EXPECT_EQ(f.animation->GetIntProperty(Animation::kBufferLocationKey), c.next) << c.location;
        if (c.written >= 0) {
            EXPECT_NE(f.Stored(f.Buffer()->GetTransformedIndex(), c.written, 0), 0.0f) << c.location;
        }
    }
}

TEST(TeachingRoute, OneMeasurementMakesNoCompanions)
{
    TeachingPage f;
    f.Configure(10, 1, 30);
    // Only the first measurement keeps a graph: the others' graphs leave the list.
    CZV_AllCTParameterGraphs* graphs = f.page.frame->GetParameterGraphs();
    ASSERT_NE(graphs, nullptr);
    while (graphs->GetChildCount() > 1)
        graphs->DetachChild(graphs->GetChildAt(graphs->GetChildCount() - 1));
    f.Start();
    f.Run(1);
    ASSERT_NE(f.Leader(), nullptr);
    EXPECT_EQ(f.Leader()->GetCompanions().size(), 0);
    EXPECT_EQ(f.animation->GetIntProperty(Animation::kBufferLocationKey), 1);
}

TEST(TeachingRoute, AxesStepToTheHighestCountPlusTen)
{
    TeachingPage f;
    f.Configure(0, 1, 30);
    f.Start();
    CAxisWidget* stateAxis = f.page.FrequencyGraph()->GetYAxisArea();
    CAxisWidget* histogramAxis = f.histograms[0]->GetHostedGraphWidget()->GetYAxisArea();
    ASSERT_NE(stateAxis, nullptr);
    ASSERT_NE(histogramAxis, nullptr);
    EXPECT_EQ(stateAxis->GetIntProperty(CAxisWidget::kAxisScalingModeKey), 2);
    EXPECT_DOUBLE_EQ(stateAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey), 10.0);
    EXPECT_DOUBLE_EQ(histogramAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey), 10.0);
    f.Set(Animation::kFinishDelayKey, 3);  // one cycle per three steps of 1 ms
    for (int step = 0; step < 200 && f.StateLayer()->GetLargestCount() < 10; ++step)
        f.Run(1);
    ASSERT_EQ(f.StateLayer()->GetLargestCount(), 10);
    EXPECT_DOUBLE_EQ(stateAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey), 10.0);
    for (int step = 0; step < 200 && f.StateLayer()->GetLargestCount() < 11; ++step)
        f.Run(1);
    ASSERT_EQ(f.StateLayer()->GetLargestCount(), 11);
    EXPECT_DOUBLE_EQ(stateAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey), 21.0);
    const int largest = f.HistogramLayer(0)->GetLargestCount();
    EXPECT_DOUBLE_EQ(histogramAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey),
                     largest > 10 ? double(largest + 10) : 10.0);
}

// --- Analysis ---------------------------------------------------------------------------------------

// The graphs of the page keep pictures of their backgrounds and axes while the counts grow: the
// page drawn with them is the page drawn with every picture dropped, after each few cycles,
// across the step of the state axis past its first ten counts.
TEST(TeachingRoute, ThePageDrawnWithTheGraphsPicturesIsThePageDrawnFromScratch)
{
    TeachingPage f;
    f.Configure(0, 1, 30);
    f.Set(Animation::kFinishDelayKey, 3);
    f.Start();
    QWidget* host = f.animation->GetBallHost();
    CAxisWidget* stateAxis = f.page.FrequencyGraph()->GetYAxisArea();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(stateAxis, nullptr);
    const QList<CGraphWidget*> graphs = host->findChildren<CGraphWidget*>();
    ASSERT_GE(graphs.size(), 7);
    const auto render = [&] {
        QImage image(host->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        host->render(&image);
        return image;
    };
    render();
    for (int round = 0; round < 60 && f.StateLayer()->GetLargestCount() < 12; ++round) {
        f.Run(4);
        const QImage kept = render();
        for (CGraphWidget* graph : graphs)
            graph->DropPaintCache();
        const QImage scratch = render();
        ASSERT_TRUE(kept == scratch) << "at " << f.StateLayer()->GetLargestCount() << " counts";
    }
    EXPECT_GE(f.StateLayer()->GetLargestCount(), 12);
    EXPECT_GT(stateAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey), 10.0);
}

TEST(TeachingRoute, AnalysisReadsTheStoredRowsNewestFirstAndCountsTheState)
{
    TeachingPage f;
    f.Configure(10, 1, 30);
    f.Start();
    f.Run(10);
    ASSERT_EQ(f.animation->GetIntProperty(Animation::kBufferLocationKey), 10);
    ASSERT_EQ(f.animation->GetHighestStoredRow(), 9);
    f.StopAnimation();
    f.Start(Animation::Analysis);
    EXPECT_TRUE(f.PromptsTitled(QStringLiteral("Warning")).isEmpty());
    QList<int> read;
    int counted = 0;
    for (int step = 0; step < 200 && read.size() < 11; ++step) {
        f.Run(1, 5);
        const int location = f.animation->GetIntProperty(Animation::kBufferLocationKey);
        if (read.isEmpty() || read.last() != location)
            read << location;
        counted = f.Sum(f.StateLayer()->GetCounts());
    }
    EXPECT_EQ(read, (QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9}));
    EXPECT_GE(counted, 10);
    // The ball carries the stored values of its row.
    CZV_PSMAnimator* leader = f.Leader();
    ASSERT_NE(leader, nullptr);
    EXPECT_FLOAT_EQ(float(leader->value), f.Stored(f.Buffer()->GetTransformedIndex(), 9, 0));
}

TEST(TeachingRoute, StateDrawnForAStoredEventIsReproducibleAndWeighsTheMatchedProfiles)
{
    TeachingPage f;
    f.Configure(0, 1, 30, Animation::Random);
    f.Start();
    f.Run(12);
    f.StopAnimation();
    QList<CZV_CellTypeParameter*> profiles = f.page.f.cellType->GetProfiles();
    ASSERT_EQ(profiles.size(), 3);
    profiles[0]->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
    profiles[1]->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
    profiles[2]->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
    f.Set(Animation::kNumberKey, 0);
    f.Start(Animation::Analysis);  // attaches and prepares the profiles, no ball

    const int states = f.page.f.cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const qint32 trans = f.Buffer()->GetTransformedIndex();
    for (int row = 0; row < 5; ++row) {
        f.animation->PickStateForStoredEvent(row);
        const std::vector<double>& weights = f.animation->GetStateWeights();
        ASSERT_EQ(int(weights.size()), states);
        const auto bin = [&](CZV_CellTypeParameter* p, int m) {
            const int offset = std::abs(p->GetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey));
            return std::clamp(int(std::trunc(f.Stored(trans, row, m))) + offset, 0, std::min(99, p->GetTableBins() - 1));
        };
        const double* p0 = profiles[0]->ProbabilityRow(bin(profiles[0], 0));
        const double* p2 = profiles[2]->ProbabilityRow(bin(profiles[2], 2));
        for (int j = 0; j < states; j += 7)
            EXPECT_DOUBLE_EQ(weights[size_t(j)], p0[j] * p2[j]) << row << "/" << j;
    }

    const auto draws = [&] {
        Animation::SeedRandom(-77);
        QList<int> picked;
        for (int i = 0; i < 40; ++i)
            picked << f.animation->PickStateForStoredEvent(i % 12);
        return picked;
    };
    const QList<int> first = draws();
    EXPECT_EQ(draws(), first);
    for (const int k : first) {
        EXPECT_GE(k, 0);
        EXPECT_LT(k, states);
    }
    // With no positive weight the draw is uniform over the states, never beyond them.
    for (CZV_CellTypeParameter* p : profiles)
        p->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
    f.StopAnimation();
    f.page.f.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, 20, CPropertyManager::kSilent);
    f.Start(Animation::Analysis);
    ASSERT_EQ(f.animation->GetStateWeights().size(), 20u);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int k = f.animation->PickStateForStoredEvent(i % 12);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 20);
        seen.insert(k);
    }
    EXPECT_GT(seen.size(), 10u);
}

// --- Flashes and missing frames -----------------------------------------------------------------------

TEST(TeachingRoute, FlashesOnlyAboveOneSecondLegs)
{
    struct Case
    {
        int duration;
        int direction;
        int flashes;
        int flashDuration;
    };
    for (const Case& c : {Case{1000, Animation::Synthesis, 0, 0}, Case{1001, Animation::Synthesis, 1, 200},
                          Case{1000, Animation::Analysis, 0, 0}, Case{1001, Animation::Analysis, 1, 200}}) {
        TeachingPage f;
        if (c.direction == Animation::Analysis) {
            f.Configure(0, 1, 30);
            f.Start();
            f.Run(3);
            f.StopAnimation();
        }
        f.Configure(c.duration, 1, 30);
        f.Start(c.direction);
        CZV_PSMAnimator* a = f.Leader();
        ASSERT_NE(a, nullptr);
        f.clock.Advance(1);
        // Synthesis: stations 0, 1 and 2; analysis: 5 (wait), 4, 3.
        const int station = c.direction == Animation::Synthesis ? 3 : 2;
        for (int i = 0; i < 8 && a->station != station; ++i) {
            if (a->state() == QAbstractAnimation::Running)
                a->setCurrentTime(a->duration());
            else
                f.clock.Advance(1);
        }
        ASSERT_EQ(a->station, station) << c.duration;
        const QList<QPropertyAnimation*> flashes = f.animation->GetFlashAnimations();
        ASSERT_EQ(flashes.size(), c.flashes) << c.duration << "/" << c.direction;
        if (c.flashes) {
            EXPECT_EQ(flashes[0]->duration(), c.flashDuration);
            EXPECT_TRUE(a->GetFlash()->isVisible());
            const QRect from = flashes[0]->startValue().toRect();
            const QRect to = flashes[0]->endValue().toRect();
            if (c.direction == Animation::Synthesis) {
                EXPECT_GT(from.height(), 4 * from.width());  // a vertical band two states wide
            } else {
                EXPECT_GT(from.width(), 4 * from.height());  // a horizontal band across the graph
            }
            EXPECT_LT(to.width() * to.height(), from.width() * from.height());
        }
    }
}

TEST(TeachingRoute, NoHistogramFrameStopsTheBallAtStationFour)
{
    TeachingPage f(false);
    f.Configure(10, 1, 30);
    f.Start();
    f.Run(3);
    CZV_PSMAnimator* a = f.Leader();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->station, 4);
    EXPECT_EQ(a->state(), QAbstractAnimation::Stopped);
    EXPECT_FALSE(a->IsWaiting());
    EXPECT_EQ(f.animation->GetIntProperty(Animation::kBufferLocationKey), 0);
    EXPECT_EQ(f.StateLayer()->GetCounts().value(30), 1);
}
