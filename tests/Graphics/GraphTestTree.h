#pragma once
// A graph in a rooted tree, shown offscreen at a chosen size, with a journal of its passes and
// plots that record theirs into the same journal.

#include "Graphics/PlotsTestTree.h"

#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CGraphWidget.h"

#include <QtCore/QCoreApplication>

namespace graphtest {

using plotstest::Journal;

// A graph that notes its rescales and plot-option openings in the journal.
class CJournalGraph : public CGraphWidget
{
public:
    explicit CJournalGraph(Journal* journal) : CGraphWidget(nullptr, nullptr, QStringLiteral("Graph"), QString()),
                                               m_journal(journal)
    {
    }
    void RescaleAxes() override
    {
        m_journal->push_back("graph.Rescale");
        CGraphWidget::RescaleAxes();
    }
    void EditPlotOptions() override { ++plotOptionsOpened; }
    int plotOptionsOpened = 0;

private:
    Journal* m_journal;
};

inline void SetRange(CSmartTransform* t, qint32 type, double min, double max)
{
    using T = CSmartTransform;
    t->SetIntProperty(T::kMinLinearOptionKey, T::kUserDefinedMin, CPropertyManager::kSilent);
    t->SetIntProperty(T::kTransformTypeKey, type, CPropertyManager::kSilent);
    t->SetDoubleProperty(T::kMinLinearRangeKey, min, CPropertyManager::kSilent);
    t->SetDoubleProperty(T::kMaxLinearRangeKey, max, CPropertyManager::kSilent);
    t->SetDoubleProperty(T::kLowLinearRangeKey, min, CPropertyManager::kSilent);
    t->SetDoubleProperty(T::kHighLinearRangeKey, max, CPropertyManager::kSilent);
}

class CGraphTree
{
public:
    explicit CGraphTree(const QSize& size = QSize(400, 300), bool show = true)
        : root(QStringLiteral("Root"), QString())
    {
        root.AttachToTree(&root, nullptr);
        graph = new CJournalGraph(&journal);
        root.AddChild(graph);
        graph->resize(size);
        if (show)
            graph->show();
        QCoreApplication::processEvents();
        journal.clear();
    }
    ~CGraphTree() { root.RemoveChildren(false); }
    CGraphTree(const CGraphTree&) = delete;
    CGraphTree& operator=(const CGraphTree&) = delete;

    plotstest::CJournalPlot* AddPlot(const QString& name)
    {
        auto* plot = new plotstest::CJournalPlot(name, &journal);
        graph->GetAllPlots()->AddChild(plot);
        return plot;
    }

    CSmartObject root;
    CJournalGraph* graph = nullptr;
    Journal journal;
};

}  // namespace graphtest
