// The Ostrel' map of a model of three cell types and unclassified events on a page: the map built
// in the default settings, its dots coloured like the summary map's nodes; and the same page while
// a rebuild reports 37.6 %, the progress bar in the X-axis area and the text in the status bar.

#include "OstrelMapSceneFixture.h"
#include "SceneRegistry.h"

#include "SmartSystem/CDataTransfer.h"

ZV_WIDGET_SCENE("Ostrel", "ostrel-map", 620, 560)
{
    return mapscene::BuildMapScene(scene.size);
}

ZV_WIDGET_SCENE("Ostrel", "ostrel-map-building", 620, 560)
{
    auto page = mapscene::BuildMapScene(scene.size);
    if (CZV_TSNEGraph* graph = page->Graph()) {
        graph->StartProgressDisplay();
        CDataTransfer progress;
        progress.SetArg(QStringLiteral("Percent Done"), 37.6f);
        graph->OnBuildProgress(&progress);
    }
    return page;
}
