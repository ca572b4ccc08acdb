// The teaching animation object: keys, sheet, presets, start and stop, and its place in the tree.

#include "StateModel/CanvasObjects/ZV_DragPSMAnimation.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "PropertySystem/CPropertySliderEditor.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CanvasObjects/ZV_AllCTParameterGraphs.h"
#include "StateModel/CanvasObjects/ZV_Drag1PGraph.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CanvasObjects/ZV_PSMAnimator.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotCTStateAnimation.h"
#include "StateModel/Renderers/ZV_PlotGraph1PAnimation.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CPromptService.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

ZV_REGISTER_CLASS(CZV_DragPSMAnimation, CDragContainer);

using Animation = CZV_DragPSMAnimation;
ZV_REGISTER_PROPERTY_KEY(Animation::kAnimateKey, "PSMAnimate", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Animation::kSizeTypeKey, "PSMAnimatorSizeType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Animation::kDurationKey, "PSMAnimatorDuration", PropertyType::Integer, 3000);
ZV_REGISTER_PROPERTY_KEY(Animation::kStartDelayKey, "PSMAnimatorStartDelay", PropertyType::Integer, 500);
ZV_REGISTER_PROPERTY_KEY(Animation::kFinishDelayKey, "PSMAnimatorFinishDelay", PropertyType::Integer, 500);
ZV_REGISTER_PROPERTY_KEY(Animation::kNumberKey, "PSMAnimationNumber", PropertyType::Integer, 3);
ZV_REGISTER_PROPERTY_KEY(Animation::kStateKey, "PSMAnimatorState", PropertyType::Integer, 50);
ZV_REGISTER_PROPERTY_KEY(Animation::kStateSelectionKey, "PSMStateSelection", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Animation::kDirectionKey, "PSMDirection", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Animation::kBufferLocationKey, "PSMBufferLocation", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Animation::kPresetKey, "PSMPresetAnimations", PropertyType::Choice, 0);

namespace {

#define NOOP(text) QT_TRANSLATE_NOOP("CZV_DragPSMAnimation", text)
const zv::KeyCaption kKeyTexts[] = {
    {Animation::kAnimateKey, NOOP("Animate"), NOOP("Turn on or off the animation system."), true},
    {Animation::kSizeTypeKey, NOOP("Animator Size"), NOOP("Change the the size of the animator.")},
    {Animation::kDurationKey, NOOP("Animator Duration"),
     NOOP("Change the speed of the animator by changing its duration (units=ms in duration).")},
    {Animation::kStartDelayKey, NOOP("Start Delay"),
     NOOP("Change the speed of at which the animators are introduced (units=ms in duration).")},
    {Animation::kFinishDelayKey, NOOP("Finish Delay"),
     NOOP("Change the time animators stay in last station (units=ms in duration).")},
    {Animation::kNumberKey, NOOP("Number of Animators"), NOOP("Change the number of animated objects.")},
    {Animation::kStateKey, NOOP("State"), NOOP("Change the state for the object when in Single mode.")},
    {Animation::kStateSelectionKey, NOOP("State Selection"), NOOP("Change the way the state is selected.")},
    {Animation::kDirectionKey, NOOP("Animation Direction"), NOOP("Change the direction of the animation.")},
    {Animation::kBufferLocationKey, NOOP("Buffer Location"),
     NOOP("Show the location where the data is being stored or read.")},
    {Animation::kPresetKey, NOOP("Preset Animations"),
     NOOP("Choose a preset animation.  Start from the beginning and work to the end."), true},
};

const char* const kPresetLines[5][8] = {
    {NOOP("A single state equal to 10 is being chosen at a time (S10). \n"),
     NOOP("When it reaches the top of the state frequency plot, it adds one to the frequency histogram. \n"),
     NOOP("Notice that when it interacts with the expression profile(s), it stochastically picks the parameter "
          "value (blue vertical flash). \n"),
     NOOP("Also notice that the parameter value(s) add one(s) to their respective frequency distributions. \n"),
     NOOP("The degree of noise introduced to the value is controlled by the expression profile's line-spread. \n"),
     NOOP("The value(s) (Pnn) are then stored and the process repeats. \n"), NOOP("Choose the next preset.\n"),
     nullptr},
    {NOOP("Numerous states equal to 10 are being chosen (S10). \n"),
     NOOP("By increasing the speed and number of animators, it is easier to appreciate how the measurement values "
          "are being changed into normal distribution(s). \n"),
     NOOP("Choose the next preset.\n"), nullptr},
    {NOOP("States are now being chosen randomly. \n"),
     NOOP("Notice that the stochastic selection processes are now distributed along the expression profile(s). \n"),
     NOOP("Notice that when they interact with the 1P graphs, they form familiar looking frequency "
          "distribution(s). \n"),
     NOOP("The frequency distribution of the states remains constant because of how they are being randomly "
          "selected. \n"),
     NOOP("Let this simulation go until you have at least 500-1000 events stored (see Buffer Location). \n"),
     NOOP("Choose the next preset. \n"), nullptr},
    {NOOP("We now are using the stored parameter values from the preceding simulation. \n"),
     NOOP("Notice that when they interact with the expression profile(s), the state is chosen stochastically. \n"),
     NOOP("The state selection is performed horizontally through the expression profile (see horizontal blue "
          "flash). \n"),
     NOOP("If the model represents the data, then the frequency distribution of the states will remain "
          "constant. \n"),
     NOOP("Choose the next preset.\n"), nullptr},
    {NOOP("We are now simulating the normal analysis mode of Zorvane. \n"),
     NOOP("Again, notice that the state selections are performed horizontally through the expression profile (see "
          "horizontal blue flashes). \n"),
     NOOP("If the model represents the data, then the frequency distribution of the states will remain "
          "constant. \n"),
     NOOP("Zorvane can move the expression profile CDP's to where the state frequency is constant and thereby fit "
          "the model to the data. \n"),
     NOOP("If you stop this animation by unchecking Animate, you can move the CDP's so they no longer represent the "
          "stored data. \n"),
     NOOP("Do a <Control>A to see the new model location. "),
     NOOP("If you start this animation again by checking Animate, you will see that the frequency distribution is "
          "no longer constant because the model no longer represents the data. \n "),
     NOOP("This ends the demonstration.  You can play with this animator to better understand how Zorvane can do "
          "what it does. \n")},
};
#undef NOOP

const CZV_DragPSMAnimation::Preset kPresets[5] = {
    {2500, 500, 3000, 1, 0, 10, 0, 0, 120},
    {1100, 500, 1, 100, 0, 10, 0, 1, 60},
    {1100, 500, 1, 100, 1, 10, 0, 1, 60},
    {2500, 500, 3000, 1, 0, 10, 1, 0, 60},
    {1100, 500, 1, 100, 1, 10, 1, 1, 60},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

void SetChoices(qint32 key, const QStringList& texts)
{
    if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key))
        d->SetEditor(new CPropertyStringComboBoxEditor(texts, false, true));
}

void SetLimits(qint32 key, int bottom, int top, bool slider)
{
    CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key);
    if (!d)
        return;
    d->SetValidator(new CIntValidator(bottom, top));
    if (slider)
        d->SetEditor(new CPropertySliderEditor(0, 1));
}

// The layer "Animation" of a graph's plots; null without one.
CDumbObject* GraphAnimation(CGraphWidget* graph)
{
    CPlotsWidget* plots = graph ? graph->GetPlotsWidget() : nullptr;
    CAllPlots* all = plots ? plots->GetAllPlots() : nullptr;
    return all ? all->GetChild(QStringLiteral("Animation")) : nullptr;
}

}  // namespace

const QList<qint32>& CZV_DragPSMAnimation::Keys()
{
    static const QList<qint32> keys{kAnimateKey,     kSizeTypeKey,  kDurationKey,       kStartDelayKey,
                                    kFinishDelayKey, kNumberKey,    kStateKey,          kStateSelectionKey,
                                    kDirectionKey,   kBufferLocationKey, kPresetKey};
    return keys;
}

const CZV_DragPSMAnimation::Preset& CZV_DragPSMAnimation::PresetValues(int preset)
{
    return kPresets[std::clamp(preset, 1, 5) - 1];
}

QString CZV_DragPSMAnimation::PresetText(int preset)
{
    QString text;
    for (const char* line : kPresetLines[std::clamp(preset, 1, 5) - 1])
        if (line)
            text += QCoreApplication::translate("CZV_DragPSMAnimation", line);
    return text;
}

QString CZV_DragPSMAnimation::PresetTitle()
{
    return tr("What's It Doing?");
}

CZV_DragPSMAnimation::CZV_DragPSMAnimation()
{
    Init();
}

CZV_DragPSMAnimation::CZV_DragPSMAnimation(const QString& name, const QString& description)
    : CDragContainer(name, description)
{
    Init();
}

void CZV_DragPSMAnimation::Init()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("CZV_DragPSMAnimation", kKeyTexts);
        SetChoices(kSizeTypeKey, {tr("Large"), tr("Medium"), tr("Small")});
        SetLimits(kDurationKey, 0, 15000, true);
        SetLimits(kStartDelayKey, 1, 15000, true);
        SetLimits(kFinishDelayKey, 1, 15000, true);
        SetLimits(kNumberKey, 1, 10000, false);
        SetLimits(kStateKey, 0, 100, false);
        SetChoices(kStateSelectionKey, {tr("Single"), tr("Random")});
        SetChoices(kDirectionKey, {tr("Synthesis"), tr("Analysis")});
        SetChoices(kPresetKey, {tr("None"), tr("Synthesis: One Animator"), tr("Synthesis: Many Animators"),
                                tr("Synthesis: Many Animators, Random States"), tr("Analysis: One Animator"),
                                tr("Analysis: Many Animators")});
    });
    ClearProperties();
    for (const qint32 key : Keys()) {
        if (key == kPresetKey)
            AddNamedProperty(tr("Preset Animations"), QColor(Qt::gray), QColor());
        AddProperty(key, key == kBufferLocationKey ? CEditPropertyItem::Locked : CEditPropertyItem::Unlocked,
                    CEditPropertyItem::PropertyRow);
    }
    SetDoubleProperty(kXDefaultSizeInInchesKey, 2.5, kSilent);
    SetDoubleProperty(kYDefaultSizeInInchesKey, 4.0, kSilent);
    SetBoolProperty(kOnlyOneAllowedKey, true, kSilent);
}

CZV_DragPSMAnimation::~CZV_DragPSMAnimation()
{
    ClearCounts();
    if (m_running)
        Stop();
    // Retired balls still waiting for their deletion go with the object, while the tree they
    // came from still exists.
    for (const QPointer<QObject>& ball : std::as_const(m_retiredBalls))
        delete ball.data();
    delete m_sheet.data();
}

CZV_CellType* CZV_DragPSMAnimation::GetCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

CCanvasWidget* CZV_DragPSMAnimation::PageCanvas() const
{
    if (CZV_CellType* cellType = GetCellType())
        if (auto* canvas = dynamic_cast<CCanvasWidget*>(cellType->GetPageCanvas()))
            return canvas;
    return GetCanvas();
}

QWidget* CZV_DragPSMAnimation::GetBallHost() const
{
    if (CCanvasWidget* canvas = PageCanvas())
        return canvas;
    return parentWidget();
}

QList<CZV_PSMAnimator*> CZV_DragPSMAnimation::GetAnimators() const
{
    QList<CZV_PSMAnimator*> animators;
    for (CDumbObject* child : GetChildren())
        if (auto* a = dynamic_cast<CZV_PSMAnimator*>(child); a && !a->IsRetired())
            animators << a;
    return animators;
}

void CZV_DragPSMAnimation::SeedRandom(int seed)
{
    CNRPlus::SetRandomSeed(seed);
}

int CZV_DragPSMAnimation::BallSize(int sizeType)
{
    switch (sizeType) {
    case 1:
        return 30;
    case 2:
        return 10;
    default:
        return 50;
    }
}

QPixmap CZV_DragPSMAnimation::PaintAnimatorPixmap(const QPixmap& ball, const QString& text)
{
    QPixmap picture(ball.isNull() ? QSize(CZV_PSMAnimator::kBallSide, CZV_PSMAnimator::kBallSide) : ball.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, ball);
    QFont font(QStringLiteral("Arial"), 14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

// --- Presets --------------------------------------------------------------------------------------

void CZV_DragPSMAnimation::OneAnimatorSynthesis()
{
    RunPreset(1);
}

void CZV_DragPSMAnimation::ManyAnimatorsSynthesis()
{
    RunPreset(2);
}

void CZV_DragPSMAnimation::ManyAnimatorsSynthesisRandom()
{
    RunPreset(3);
}

void CZV_DragPSMAnimation::OneAnimatorAnalysis()
{
    RunPreset(4);
}

void CZV_DragPSMAnimation::ManyAnimatorsAnalysis()
{
    RunPreset(5);
}

void CZV_DragPSMAnimation::RunPreset(int preset)
{
    if (GetBoolProperty(kAnimateKey))
        SetBoolProperty(kAnimateKey, false, kNotifyAlways);
    const Preset& p = PresetValues(preset);
    CPromptService::TimedMessage message;
    message.title = PresetTitle();
    message.text = PresetText(preset);
    message.seconds = p.seconds;
    message.popup = false;
    message.slideInMs = 1000;
    message.fadeOutMs = 1000;
    CPromptService::Instance().ShowTimedMessage(message);
    const std::pair<qint32, int> values[] = {
        {kDurationKey, p.duration},        {kStartDelayKey, p.startDelay}, {kFinishDelayKey, p.finishDelay},
        {kNumberKey, p.number},            {kStateSelectionKey, p.stateSelection}, {kStateKey, p.state},
        {kDirectionKey, p.direction},      {kSizeTypeKey, p.sizeType},
    };
    for (const auto& [key, value] : values)
        SetIntProperty(key, value, kNotifyAlways);
    SetBoolProperty(kAnimateKey, true, kNotifyAlways);
}

// --- Start and stop -------------------------------------------------------------------------------

QList<CZV_Drag1PGraph*> CZV_DragPSMAnimation::HistogramFrames() const
{
    QList<CZV_Drag1PGraph*> frames;
    if (CCanvasWidget* canvas = PageCanvas())
        for (CDragWidget* widget : canvas->GetDragWidgetsOfClass(QStringLiteral("CZV_Drag1PGraph")))
            if (auto* frame = dynamic_cast<CZV_Drag1PGraph*>(widget))
                frames << frame;
    return frames;
}

void CZV_DragPSMAnimation::ClearCounts()
{
    if (!GetCellType())
        return;
    if (m_stateCounts && ::IsLiveObject(m_stateCounts))
        m_stateCounts->ClearCounts();
    for (CZV_Drag1PGraph* frame : HistogramFrames())
        if (auto* layer = dynamic_cast<CZV_PlotGraph1PAnimation*>(GraphAnimation(frame->GetHostedGraphWidget())))
            layer->ClearCounts();
}

CZV_CellTypeParameter* CZV_DragPSMAnimation::ProfileOf(int m) const
{
    CZV_CellType* cellType = GetCellType();
    CZV_AllCellTypeParameters* all = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    return all && m >= 0 ? dynamic_cast<CZV_CellTypeParameter*>(all->GetParameterAt(m)) : nullptr;
}

void CZV_DragPSMAnimation::Attach()
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    m_statePlot = nullptr;
    m_stateAxis = nullptr;
    m_stateCounts = nullptr;
    m_profileGraphs = nullptr;
    CZV_DragCellType* frame = nullptr;
    if (CCanvasWidget* canvas = PageCanvas())
        for (CDragWidget* widget : canvas->GetDragWidgetsOfClass(QStringLiteral("CZV_DragCellType")))
            if ((frame = dynamic_cast<CZV_DragCellType*>(widget)))
                break;
    if (frame) {
        if (CGraphWidget* graph = frame->GetStateFrequencyGraph()) {
            m_statePlot = graph->GetPlotsWidget();
            m_stateAxis = graph->GetYAxisArea();
            m_stateCounts = dynamic_cast<CZV_PlotCTStateAnimation*>(GraphAnimation(graph));
            if (m_stateCounts)
                m_stateCounts->InitCounts();
        }
        m_profileGraphs = frame->GetParameterGraphs();
    }
    const qint32 profiles = m_profileGraphs ? m_profileGraphs->GetChildCount() : 0;
    for (qint32 i = 0; i < profiles; ++i)
        if (CZV_CellTypeParameter* profile = ProfileOf(i))
            if (CCommonParameter* entry = profile->FindDatabaseParameter(false))
                entry->SetBoolProperty(CCommonParameter::kLiveKey, true, kNotifyAlways);
    for (qint32 i = 0; i < profiles; ++i)
        if (CZV_CellTypeParameter* profile = ProfileOf(i)) {
            profile->PrepareForClassification();
            profile->BuildStateDistributions();
        }
    m_prepared = profiles > 0;
    const int states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    if (m_weights.empty() || states != m_stateCount) {
        m_weights.assign(size_t(std::max(0, states)), 0.0);
        m_stateCount = states;
    }
    for (CZV_Drag1PGraph* histogram : HistogramFrames())
        if (auto* layer = dynamic_cast<CZV_PlotGraph1PAnimation*>(GraphAnimation(histogram->GetHostedGraphWidget())))
            layer->InitCounts();
    CZV_CellTypeMap* model = cellType->GetModelDocument();
    m_buffer = model ? model->GetListModeBuffer() : nullptr;
    m_bufferGuard.Set(m_buffer);
    if (model) {
        model->SetCurrentPacket(m_buffer);
        if (m_buffer) {
            if (auto* files = dynamic_cast<CFCSFileManager*>(model->GetFileManager()))
                files->CloseFile();
            if (CListModeEngine* engine = model->GetListModeEngine())
                engine->SetCurrentPacket(m_buffer);
        }
    }
}

void CZV_DragPSMAnimation::Start()
{
    if (m_running)
        Stop();
    ClearCounts();
    Attach();
    m_running = true;
    const int n = GetIntProperty(kNumberKey);
    const int delay = GetIntProperty(kStartDelayKey);
    for (int i = 0; i < n; ++i) {
        auto* a = static_cast<CZV_PSMAnimator*>(CreateChild());
        if (!AddChild(a)) {
            delete a;
            return;
        }
        a->sequence = i;
        a->measurementIndex = 0;
        if (GetIntProperty(kDirectionKey) == Synthesis) {
            a->station = 0;
            SetIntProperty(kBufferLocationKey, 0, kNotifyAlways);
            m_highestRow = 0;
            m_eventsStored = false;
        } else {
            if (!m_eventsStored) {
                CPromptService::Warning(GetBallHost(), tr("Warning"),
                                        tr("No data has been stored, so you can't analyze."));
                return;
            }
            a->station = 5;
        }
        a->StopAtStation(i * delay, false);
    }
}

void CZV_DragPSMAnimation::DeleteAnimator(CZV_PSMAnimator* a)
{
    if (!a)
        return;
    a->Retire();
    if (auto* parent = dynamic_cast<CSmartObject*>(a->GetParentObject()))
        parent->DetachChild(a);
    m_retiredBalls.removeAll(nullptr);
    m_retiredBalls << QPointer<QObject>(a);
    a->deleteLater();
}

void CZV_DragPSMAnimation::Stop()
{
    const QList<CDumbObject*> children = GetChildren();
    for (CDumbObject* child : children)
        DeleteAnimator(dynamic_cast<CZV_PSMAnimator*>(child));
    for (const QPointer<QPropertyAnimation>& flash : std::as_const(m_flashes))
        if (flash)
            flash->stop();
    m_flashes.clear();
    if (m_prepared) {
        const qint32 profiles = m_profileGraphs ? m_profileGraphs->GetChildCount() : 0;
        for (qint32 i = 0; i < profiles; ++i)
            if (CZV_CellTypeParameter* profile = ProfileOf(i))
                profile->ResetFittingState();
        m_prepared = false;
    }
    m_running = false;
}

// --- Object model ---------------------------------------------------------------------------------

bool CZV_DragPSMAnimation::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == ANIMATION_REQUEST && packet) {
        packet->SetArg(QStringLiteral("GetDragAnimation"), ObjectAddress(static_cast<CCommonInterface*>(this)));
        return true;
    }
    return CDragContainer::ProcessRequest(sender, id, packet);
}

void CZV_DragPSMAnimation::OnPropertyChanged(CDataTransfer* packet)
{
    if (CArchive::IsArchiveActive())
        return;
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    const bool loaded = control && control->toInt() == kNotifyLoaded;
    if (key && key->toInt() == kAnimateKey) {
        if (!loaded) {
            if (GetBoolProperty(kAnimateKey))
                Start();
            else
                Stop();
        }
        return;
    }
    if (key && key->toInt() == kPresetKey) {
        if (!loaded) {
            const int preset = GetIntProperty(kPresetKey);
            if (preset == 0)
                SetBoolProperty(kAnimateKey, false, kNotifyAlways);
            else if (preset >= 1 && preset <= 5)
                RunPreset(preset);
        }
        return;
    }
    CDragContainer::OnPropertyChanged(packet);
}

void CZV_DragPSMAnimation::CreateAllCommunications()
{
    CDataTransfer packet;
    if (SendRequest(CELL_TYPE_REQUEST, &packet))
        if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Address")))
            m_cellType.Set(::FindLiveObject<CZV_CellType>(*address));
    CDragContainer::CreateAllCommunications();
}

void CZV_DragPSMAnimation::OnAddedToParent()
{
    if (dynamic_cast<CAllCanvasDragWidgets*>(GetParentObject()) && !HasFlaggedAncestor() && GetTopOwner() &&
        m_sheet && GetVerticalLayout())
        GetVerticalLayout()->addWidget(m_sheet);
    CDragContainer::OnAddedToParent();
}

CDumbObject* CZV_DragPSMAnimation::CreateChild()
{
    return new CZV_PSMAnimator(QStringLiteral("Animator%1").arg(GetChildCount()));
}

void CZV_DragPSMAnimation::CreateChildren()
{
    CDragContainer::CreateChildren();
    if (HasFlaggedAncestor() || !GetTopOwner() || m_sheet)
        return;
    m_sheet = new CSmartPropertyListTable(this, this);
}

QPixmap CZV_DragPSMAnimation::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragPSMAnimation>();
}
