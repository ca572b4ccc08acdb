// The one-parameter graph on a corpus file's events: the histogram of FL1-H of all events, filled,
// with the events of low side scatter outlined over it, a one-parameter region with its label, and
// the Y axis fixed low so that the tallest bins run along the top.

#include "SceneRegistry.h"

#include "ListModeEngine/EngineDatabaseSupport.h"

#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CDrag1PRegion.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Graphics/Graphs/CGraph1P.h"
#include "Graphics/Graphs/CHistPopulation.h"
#include "Graphics/Graphs/CPlot1P.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "support/FcsCorpus.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

using Axis = CAxisWidget;
using Pop = CHistPopulation;

constexpr quint32 kSilent = CPropertyManager::kSilent;

qint32 ColumnNamed(CListModeEngine* engine, const QString& prefix)
{
    CTransformedParamGroup* group = engine->GetTransformedParamGroup();
    for (qint32 i = 0; group && i < group->GetChildCount(); ++i) {
        if (group->GetColumn(i)->GetStringProperty(CDumbObject::kNameKey).startsWith(prefix))
            return i;
    }
    return -1;
}

// The second population's bins: the events of the packet whose side scatter lies below the cut,
// mapped by the data's own transform as the plot maps all of them.
void CountLowScatter(CListModeEngine* engine, CData* data, qint32 column, qint32 scatter, float cut)
{
    CSmartListMode* packet = engine->GetStore();
    CSmartTransform* transform = data ? data->GetAxisTransform(0) : nullptr;
    if (!packet || !transform || !data->GetValues() || !packet->LockData())
        return;
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetCompensatedIndex());
    const CTransformation* t = transform->AcquireTransformation();
    const int bins = data->GetXSize();
    std::fill(data->GetValues(), data->GetValues() + bins, 0.0);
    for (qint32 r = 0; r < packet->GetUsedRows(); ++r) {
        float value, side;
        std::memcpy(&value, span.row0 + r * span.stride + column * 4, 4);
        std::memcpy(&side, span.row0 + r * span.stride + scatter * 4, 4);
        const double position = t->LinearToScale(t->LinearToQuantitated(value));
        if (side < cut && position >= 0 && position < bins)
            data->GetValues()[int(position)] += 1.0;
    }
    transform->ReleaseTransformation();
    packet->UnlockData();
    data->CheckParameters(1 << 20);
}

class CGraph1PScene : public QWidget
{
public:
    CGraph1PScene()
    {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 20, 20, 20);

        const QString file = QStringLiteral("RGLab__flowCore/inst/extdata/0877408774.B08");
        if (zvtest::FcsCorpusDir().isEmpty() || !m_file.OpenPath(zvtest::FcsCorpusPath(file))) {
            layout->addWidget(new QLabel(QStringLiteral("The FCS corpus is not available: no events to show.")));
            return;
        }
        m_owner.AttachToTree(&m_owner, nullptr);
        CListModeEngine* engine = m_owner.engine;
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, kSilent);
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 10000, kSilent);
        engine->SetDataSetObject(m_file.dataSet.get());
        engine->ProcessAllPackets();

        graph = new CGraph1P(this, engine, QStringLiteral("Graph"), QString());
        graph->SetStringProperty(CGraphCommon::kGraphTitleKey, QStringLiteral("0877408774.B08: FL1-H"), kSilent);
        m_owner.AddChild(graph);
        layout->addWidget(graph);
        show();
        QCoreApplication::processEvents();

        const qint32 fl1 = ColumnNamed(engine, QStringLiteral("FL1-H"));
        const qint32 ssc = ColumnNamed(engine, QStringLiteral("SSC-H"));
        graph->ProcessMessage(graph->GetXAxisArea(), Axis::X_PARAMETER_CHOSEN, std::max(fl1, 0), nullptr);

        CPlot1P* plot = graph->GetHistogramPlot();
        Pop* all = plot->Populations().first();
        all->SetUIntProperty(Pop::kHistColorKey, 0xff1f5fbfu, kSilent);
        all->SetIntProperty(Pop::kHistFillStyleKey, Qt::SolidPattern, kSilent);
        all->SetIntProperty(Pop::kHistTranslucencyKey, 55, kSilent);
        all->SetIntProperty(Pop::kHistLineWidthKey, 1, kSilent);
        auto* low = new Pop(QStringLiteral("Low Side Scatter"), QString());
        plot->AddChild(low);
        low->SetUIntProperty(Pop::kHistColorKey, 0xffc0392bu, kSilent);
        low->SetIntProperty(Pop::kHistTranslucencyKey, 0, kSilent);
        low->SetIntProperty(Pop::kHistLineWidthKey, 2, kSilent);

        // The Y axis fixed at two thirds of the tallest bin (bin 0 left out), so the peaks clip.
        graph->RescaleAxes();
        const CData* counts = all->GetHistogramData();
        const double tallest = *std::max_element(counts->GetValues() + 1, counts->GetValues() + counts->GetXSize());
        Axis* y = graph->GetYAxisArea();
        y->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kFixedScale, kSilent);
        y->SetDoubleProperty(Axis::kAxisLowScaleKey, 0.0, kSilent);
        y->SetDoubleProperty(Axis::kAxisHighScaleKey, std::round(tallest * 2 / 3), kSilent);
        graph->RescaleAxes();
        if (ssc >= 0 && fl1 >= 0)
            CountLowScatter(engine, low->GetHistogramData(), fl1, ssc, 300.0f);

        CPlotsWidget* canvas = graph->GetPlotsWidget();
        auto* range = new CDrag1PRegion(QStringLiteral("R1"), QString());
        // Over the bright tail, where the label above its left end clears the peaks.
        const double w = canvas->width();
        const double h = canvas->height();
        range->SetObjectPoints({{w * 0.58, h * 0.5}, {w * 0.95, h * 0.5}});
        range->SetUIntProperty(CDrag1PRegion::kRegionPenColorKey, 0xff000000u, kSilent);
        canvas->AddDragWidget(range, false);
        if (auto* label = dynamic_cast<CDragRegionLabel*>(range->GetLinkedDragWidget())) {
            label->SetStringProperty(CDragRegionLabel::kRegionAliasKey, QStringLiteral("FL1 bright"), kSilent);
            label->SetBoolProperty(CDragRegionLabel::kShowRegionAliasKey, true, kSilent);
            label->UpdateText();
        }
        CGraphWidget::InvalidatePlots(graph);
    }
    ~CGraph1PScene() override { m_owner.RemoveChildren(false); }

    CGraph1P* graph = nullptr;

private:
    CScriptedPromptGuard m_prompts;
    zvtest::CEngineDatabaseOwner m_owner;
    zvtest::TestFile m_file;
};

}  // namespace

ZV_WIDGET_SCENE("Graphs", "graph-1p", 640, 420)
{
    auto window = std::make_unique<CGraph1PScene>();
    window->resize(scene.size);
    return window;
}
