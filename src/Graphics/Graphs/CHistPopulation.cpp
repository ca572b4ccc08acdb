// A population of the histogram plot: its property sheet, its histogram data child and the
// repaint of its graph after a change.

#include "Graphics/Graphs/CHistPopulation.h"

#include "Data/CData.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlot1P.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CHistPopulation, CSmartObject);

const QString CHistPopulation::kHistogramDataName = QStringLiteral("Graph 1P Data");

CHistPopulation::CHistPopulation()
{
    InitPopulation();
}

CHistPopulation::CHistPopulation(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    InitPopulation();
}

CHistPopulation::~CHistPopulation() = default;

void CHistPopulation::InitPopulation()
{
    CPlot1P::SetUpKeyDescriptors();
    ClearProperties();
    for (const qint32 key : {kHistFillStyleKey, kHistLineStyleKey, kHistLineWidthKey, kHistTranslucencyKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

CData* CHistPopulation::GetHistogramData() const
{
    return dynamic_cast<CData*>(GetChild(kHistogramDataName));
}

CPlot1P* CHistPopulation::GetPlot() const
{
    return dynamic_cast<CPlot1P*>(GetParentObject());
}

void CHistPopulation::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (control && control->toInt() == kNotifyLoaded)
        return;
    if (CPlot1P* plot = GetPlot())
        CGraphWidget::InvalidatePlots(dynamic_cast<CGraphWidget*>(plot->GetGraphWidget()));
}

void CHistPopulation::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (GetHistogramData())
        return;
    auto* data = new CData(kHistogramDataName, QString());
    data->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    data->SetBoolProperty(kSearchModeKey, false, kSilent);
    AddChild(data);
    // Empty bins from the start: a graph not yet refreshed already holds its histogram's shape.
    data->SetDimensions(CPlot1P::kBins, 1, 1);
}

quint16 CHistPopulation::GetClassVersion() const
{
    return 0;
}

QPixmap CHistPopulation::GetClassIcon()
{
    return zv::ClassIcon<CHistPopulation>();
}

QString CHistPopulation::GetSourceFileName()
{
    return QStringLiteral("Plot1P");
}
