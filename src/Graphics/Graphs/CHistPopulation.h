#pragma once
// One population of the one-parameter histogram plot (CPlot1P): its drawing style and, as its one
// child "Graph 1P Data", the histogram it draws (a one-dimensional CData: the bin counts, the
// measurement's column in XParameter, the bin count in XDataResolution and an X transform that
// maps values onto bin numbers).
//
// Each style key set on the population itself wins over the plot's key of the same meaning; a key
// it does not carry follows the plot (CPlot1P::ResolveStyle).  The keys are registered with the
// plot's.  Any change of the population, other than values being read or copied, marks the
// graph's cached picture stale.

#include "SmartSystem/CSmartObject.h"

class CData;
class CPlot1P;

class CHistPopulation : public CSmartObject
{
    ZV_CLASS(CHistPopulation)
    Q_DECLARE_TR_FUNCTIONS(CPlot1P)

public:
    static constexpr qint32 kHistColorKey = zv::KeyIdOf("HistColor");
    static constexpr qint32 kHistFillStyleKey = zv::KeyIdOf("HistFillStyle");
    static constexpr qint32 kHistLineStyleKey = zv::KeyIdOf("HistLineStyle");
    static constexpr qint32 kHistLineWidthKey = zv::KeyIdOf("HistLineWidth");
    static constexpr qint32 kHistTranslucencyKey = zv::KeyIdOf("HistTranslucency");

    static const QString kHistogramDataName;

    CHistPopulation();
    CHistPopulation(const QString& name, const QString& description);
    ~CHistPopulation() override;

    // The child "Graph 1P Data", or null.
    CData* GetHistogramData() const;
    // The plot the population belongs to, or null.
    CPlot1P* GetPlot() const;

    void OnPropertyChanged(CDataTransfer* packet) override;
    // Makes "Graph 1P Data" unless the population already has it (a document read back).
    void CreateChildren() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitPopulation();
};
