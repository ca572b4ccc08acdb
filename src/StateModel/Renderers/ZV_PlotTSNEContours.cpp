// The map contours: registration, the line colour key and the option page.

#include "StateModel/Renderers/ZV_PlotTSNEContours.h"

#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

ZV_REGISTER_CLASS(CZV_PlotTSNEContours, CPlot);

using Contours = CZV_PlotTSNEContours;
ZV_REGISTER_PROPERTY_KEY(Contours::kContourColorKey, "TSNEContourColor", PropertyType::Colour, 0xFF777777u);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Contours::kContourColorKey, QT_TRANSLATE_NOOP("QObject", "Line Color"),
     QT_TRANSLATE_NOOP("QObject", "Color for the contour lines."), true},
};

}  // namespace

CZV_PlotTSNEContours::CZV_PlotTSNEContours()
{
    InitTSNEContourProperties();
}

CZV_PlotTSNEContours::CZV_PlotTSNEContours(const QString& name, const QString& description) : CPlot(name, description)
{
    InitTSNEContourProperties();
}

CZV_PlotTSNEContours::~CZV_PlotTSNEContours() = default;

void CZV_PlotTSNEContours::InitTSNEContourProperties()
{
    // The shared keys keep the one set of captions, limits and choices of the contour layers,
    // whichever layer is made first.
    static CFirstConstruction described;
    described.Run([] {
        zv::contours::SetUpContourKeys();
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
    });

    ClearProperties();
    for (const qint32 key : {kEnableContoursKey, kProbabilityIntervalKey, kBaseContourKey, kLineWeightKey,
                             kContourColorKey})
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Smoothing"));
    AddProperty(kSmoothContoursKey, 1, 0);
    AddProperty(kSmoothingSpanKey, 1, 0);
}

QString CZV_PlotTSNEContours::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotTSNEContours");
}
