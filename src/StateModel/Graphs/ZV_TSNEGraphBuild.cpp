// The map graph's build: the sequence of transfer, engine run and write-back, the progress display
// and the information record of a run.

#include "StateModel/Graphs/ZV_TSNEGraph.h"

#include "Graphics/DragObjects/CAxisWidget.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Graphs/ZV_TSNE_Progress.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QEventLoop>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>

#include <cmath>

namespace {

// The engine keys of a run's information record, in the record's order.
constexpr qint32 kRecordKeys[] = {
    CSmartTSNE::kMaxEventsKey,
    CSmartTSNE::kPerplexityKey,
    CSmartTSNE::kEntropyKey,
    CSmartTSNE::kNeighborhoodSizeKey,
    CSmartTSNE::kPercentNeighborhoodKey,
    CSmartTSNE::kThetaKey,
    CSmartTSNE::kRandSeedKey,
    CSmartTSNE::kMaxIterKey,
    CSmartTSNE::kUseRealProbIterKey,
    CSmartTSNE::kGainAmplifierKey,
    CSmartTSNE::kInitialProbMultiplierKey,
    CSmartTSNE::kFinalErrorKey,
    CSmartTSNE::kSimilarityTimeKey,
    CSmartTSNE::kSymmetryTimeKey,
    CSmartTSNE::kTotalTimeKey,
    CSmartTSNE::kInterpolationTimeKey,
    CSmartTSNE::kRandomInitializationKey,
    CSmartTSNE::kTemplateModeKey,
    CSmartTSNE::kEventProbNormalizationKey,
    CSmartTSNE::kStandardizedNormalizationKey,
    CSmartTSNE::kScaleDownKey,
    CSmartTSNE::kLogCauchyKey,
    CSmartTSNE::kInfoLostKey,
};

// Restores the cursor on every way out of a build.
class CWaitCursor
{
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

void ShowTimed(const QString& text, QWidget* parent)
{
    CPromptService::TimedMessage message;
    message.text = text;
    message.seconds = 5;
    message.parent = parent;
    message.slideInMs = 0;
    message.fadeOutMs = 500;
    CPromptService::Instance().ShowTimedMessage(message);
}

}  // namespace

void CZV_TSNEGraph::ShowMessageOverMainWindow(const QString& text) const
{
    ShowTimed(text, const_cast<CZV_TSNEGraph*>(this)->GetMainWindow());
}

bool CZV_TSNEGraph::RunEngine(CSmartTSNE* engine, qint32& code)
{
    const std::shared_ptr<bool> alive = m_alive;
    code = engine->Run(false);
    if (!*alive)
        return false;
    m_lastRunCode = code;
    EndProgressDisplay();
    return true;
}

void CZV_TSNEGraph::DropIncompleteMap(CSmartTSNE* engine)
{
    // A failed new map leaves no map to place events on: a later template request builds anew.
    engine->XData = CArray2D<float>();
    engine->YData = CArray2D<float>();
    engine->Percentiles = CArray2D<float>();
}

void CZV_TSNEGraph::BuildMap(bool updateGraphics, bool rebuild, bool templateMode)
{
    if (m_building)
        return;
    const BuildRunning running;
    m_building = true;
    CSmartTSNE* engine = FindTSNESystem();
    if (!engine) {
        m_building = false;
        return;
    }
    if (rebuild)
        engine->SetBoolProperty(CSmartTSNE::kTemplateModeKey, false, kNotifyWhenKeyNotifies);
    else if (templateMode)
        engine->SetBoolProperty(CSmartTSNE::kTemplateModeKey, true, kNotifyWhenKeyNotifies);

    const std::shared_ptr<bool> alive = m_alive;
    CWaitCursor cursor;
    StartProgressDisplay();
    qint32 e = TransferEvents();
    if (e != kTransferOk) {
        EndProgressDisplay();
        if (e != kTooFewRows)
            ShowMessageOverMainWindow(tr("Error in reading in data for Ostrel'.  Error code: %1").arg(e));
    } else {
        const bool newMap = !engine->TemplateMapping;
        qint32 code = 0;
        if (!RunEngine(engine, code))
            return;  // the graph is gone
        m_building = false;
        if (code == 0) {
            FillTransformedParams(true);
            CollectMapData();
            FillClusterStates();
            if (rebuild && templateMode) {
                m_building = true;
                engine->SetBoolProperty(CSmartTSNE::kTemplateModeKey, true, kNotifyWhenKeyNotifies);
                StartProgressDisplay();
                e = TransferEvents();
                if (e == kTransferOk) {
                    if (!RunEngine(engine, code))
                        return;
                    if (code == 0) {
                        FillTransformedParams(false);
                        CollectMapData();
                        FillClusterStates();
                    }
                } else {
                    EndProgressDisplay();
                }
                m_building = false;
            }
        } else if (newMap) {
            DropIncompleteMap(engine);
        }
    }
    if (updateGraphics)
        RefreshGraph();
    if (!*alive)
        return;
    AddInformationRecord();
    m_building = false;
}

void CZV_TSNEGraph::AddInformationRecord()
{
    CSmartTSNE* engine = FindTSNESystem();
    CSmartObject* owner = GetParentObject();
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!engine || !owner || !information)
        return;
    QString section = owner->GetStringProperty(kUserNameKey);
    section.replace(QStringLiteral("t-SNE"), QStringLiteral("Ostrel'"));
    for (qint32 key : kRecordKeys)
        information->AddPropertyInformation(engine, key, section, QString());
}

// --- Progress display ---------------------------------------------------------------------------------

void CZV_TSNEGraph::StartProgressDisplay()
{
    m_statusBar = GetStatusBar();
    delete m_progressBar.data();
    CAxisWidget* axis = GetXAxisArea();
    auto* bar = new QProgressBar(axis ? static_cast<QWidget*>(axis) : this);
    bar->setRange(0, 100);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFixedWidth(200);
    bar->setTextVisible(true);
    bar->show();
    m_progressBar = bar;
}

void CZV_TSNEGraph::EndProgressDisplay()
{
    delete m_progressBar.data();
    m_progressBar = nullptr;
    if (m_statusBar) {
        m_statusBar->showMessage(tr("Finished computing Ostrel'"));
        m_statusBar = nullptr;
    }
}

void CZV_TSNEGraph::OnBuildProgress(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* error = packet->GetArg(QStringLiteral("Error Code"));
    if (error && error->toInt() != 0) {
        if (const QVariant* text = packet->GetArg(QStringLiteral("Error String"))) {
            ShowTimed(text->toString(), this);
            EndProgressDisplay();
        }
        return;
    }
    const QVariant* percent = packet->GetArg(QStringLiteral("Percent Done"));
    const QVariant* update = packet->GetArg(QStringLiteral("Update Graphics"));
    const QVariant* done = packet->GetArg(QStringLiteral("Done"));
    const float value = percent ? percent->toFloat() : 0.0f;
    // Anything may happen while events run or a widget announces a change: the graph may be gone.
    const std::shared_ptr<bool> alive = m_alive;
    if (done && done->toBool()) {
        EndProgressDisplay();
    } else {
        ProcessAppEvents(QEventLoop::AllEvents, 1);
        if (!*alive)
            return;
        if (m_progressBar)
            m_progressBar->setValue(int(value));
        if (!*alive)
            return;
        if (m_statusBar)
            m_statusBar->showMessage(tr("Computing Ostrel'... %1%").arg(double(value), 0, 'f', 0));
        if (!*alive)
            return;
    }
    if (update && update->toBool()) {
        FillTransformedParams(false);
        CollectMapData();
        RefreshGraph();
    }
}
