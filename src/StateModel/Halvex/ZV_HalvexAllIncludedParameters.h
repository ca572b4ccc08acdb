#pragma once
// The included measurements of a Halvex graph (its child "Halvex All Included Parameters", one
// CZV_HalvexIncludedParameter per measurement in the order the graph adds them) and the list of
// every combination of normal, low and high markers that their modes allow, filed by degree.
//
// A measurement takes part in the list when it is enabled (IncludeEnabled) and linked to an
// expression profile; the k-th such measurement gives the k-th base-3 digit of a combination's
// key (0 normal, 1 low, 2 high) and the letters 'a' + k (low) and 'A' + k (high).  The list is
// built from the children at every prepare pass and not saved.  GUI thread only.

#include "SmartSystem/CSmartObject.h"
#include "StateModel/Halvex/HalvexCombination.h"

#include <QtCore/QCoreApplication>

class CZV_HalvexIncludedParameter;

class CZV_HalvexAllIncludedParameters : public CSmartObject
{
    ZV_CLASS(CZV_HalvexAllIncludedParameters)
    Q_DECLARE_TR_FUNCTIONS(CZV_HalvexAllIncludedParameters)

public:
    // The most measurements a graph enables, and the most while it is shown for the first time.
    // 3^8 = 6561 combinations per stage keep the prepare pass well under a second; beyond that
    // every further measurement triples the statistics the stages persist.
    static constexpr qint32 kMaxEnabledMeasurements = 8;
    static constexpr qint32 kFirstTimeMeasurements = 3;
    // The grey marker of the all-normal combination when the first child is linked.
    static constexpr quint32 kNormalMarkerColour = 0xFFA0A0A4u;

    CZV_HalvexAllIncludedParameters();
    CZV_HalvexAllIncludedParameters(const QString& name, const QString& userName);
    ~CZV_HalvexAllIncludedParameters() override;

    // Builds the list afresh: n + 1 maps (n = CountEnabled), every digit pattern of 3^n walked,
    // each combination the modes allow entered once under its degree.
    void BuildCombinations();
    // Children with IncludeEnabled on, linked or not.
    qint32 CountEnabled() const;

    CZV_HalvexIncludedParameter* GetIncludedParameterAt(qint32 index) const;
    const CZV_HalvexCombinationList& GetCombinations() const { return m_combinations; }
    // The record of the key in the map of the degree; null when there is none.
    const CZV_HalvexCombination* FindCombination(qint32 degree, quint64 key) const;
    // 3^n of the last build: the keys' exclusive upper bound.
    qint64 GetWalkCount() const { return m_walkCount; }
    qint32 GetCombinationsEntered() const { return m_entered; }
    bool GetPhenotypeFlag() const { return m_phenotype; }
    void SetPhenotypeFlag(bool on) { m_phenotype = on; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_HalvexAllIncludedParameters"); }

private:
    void SetupProperties();

    CZV_HalvexCombinationList m_combinations;
    qint64 m_walkCount = 0;
    qint32 m_entered = 0;
    bool m_phenotype = false;
};
