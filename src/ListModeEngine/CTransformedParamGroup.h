#pragma once
// The transformed group: turns every compensated value into a display value with its column's
// transform and writes it to the packet group "Transformed".
//
// Per packet and column the road is one gather of the compensated column, one column transform,
// the zero spread, the clamp to the column's axis range, the median bin and one scatter
// (ListModeKernels::TransformColumn); the transformation is acquired once per pass.  Without the
// zero spread the packet goes a block of rows at a time on the engine's workers, each block into
// its own ranges and medians, added in block order; the spread draws from the shared generator
// and keeps its columns whole on the calling thread.  On the first
// packet after its columns were made each column chooses its transform (and processes the
// packet again with it).  The calculated-parameter columns behind the compensated ones only
// mirror the calculated parameters, which fill their own store columns.
//
// A column still to choose its transform first asks the parameter database (when the engine's
// owner answers for one) for its measurement's transform, and the measurement takes the
// transform the column adjusted to the data.
//
// After the last pass of a file the medians and tail percentiles of the last packet are
// published as information values, then the medians are refilled from the kept sample.  A
// publish looks each section up once and sets again the units the last one found, as long as
// their names still find them (without a look-up while nothing in the information tree was
// added, removed, renamed or moved since: the collection's unit structure stamp), and converts
// a median to linear again only when it or its transform's settings changed.

#include "ListModeEngine/CLMGroup.h"
#include "ListModeEngine/ListModeKernels.h"
#include "mathematics/CRunningMedian.h"

#include <memory>
#include <vector>

class CAllInformation;
class CInfoSection;
class CInformationUnit;
class CListModeEngine;
class CParameterSource;
class CSmartTransform;
class CTransformedParam;

class CTransformedParamGroup : public CLMGroup
{
    ZV_CLASS(CTransformedParamGroup)
    Q_DECLARE_TR_FUNCTIONS(CTransformedParamGroup)

public:
    static constexpr qint32 kTransformResolutionKey = zv::KeyIdOf("TransformResolution");
    static constexpr qint32 kZeroDataSpreadKey = zv::KeyIdOf("ZeroDataSpread");
    // The shared generator is seeded with this before the zero spread of every column and packet.
    static constexpr int kSpreadSeed = -1084638;

    CTransformedParamGroup();
    CTransformedParamGroup(const QString& name, const QString& description, CListModeEngine* engine);
    ~CTransformedParamGroup() override;

    CTransformedParam* GetColumn(qint32 index) const;
    void PrepareColumnTransforms();
    void UpdateCalculatedColumn(qint32 index, bool add, bool fromCalculatedLinear);
    void PublishRawRanges();
    void RebuildMediansFromStore();
    bool AreTransformsAcquired() const { return m_transformsAcquired; }

    void SetupFromDataSet() override;
    void BeginPass() override;
    void ProcessPacket() override;
    void EndPass() override;
    void RemoveAllColumns() override;
    void ClearPending() override;
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override { return 0; }
    QString GetSourceFileName() override;

    // The engine given at construction or, for a group made through the class registry, the
    // engine it is a child of.
    CListModeEngine* GetEngine() const;

private:
    // The column chooses its transform from its packet's range under the present one (low, high),
    // and its measurement takes the choice (the database asked once per packet).
    void ChooseTransform(CTransformedParam* column, qint32 index, float low, float high, CParameterSource*& database,
                         bool& databaseAsked);
    qint32 CompensatedCount() const;
    CSmartObject* CalculatedGroup() const;
    qint32 CalculatedCount() const;

    // One published value: where the last publish of this name set it, under which unit structure.
    struct PublishedValue
    {
        QString name;
        CInfoSection* section = nullptr;
        CInformationUnit* unit = nullptr;
        quint64 structureStamp = 0;
    };
    // What the last publish of a column's values used.
    struct PublishedColumn
    {
        QString label;
        PublishedValue values[3];
        // The linear median of `median` under the settings of `transform` of `transformStamp`.
        bool hasLinearMedian = false;
        const CSmartTransform* transform = nullptr;
        double median = 0;
        double linearMedian = 0;
        quint64 transformStamp = 0;
    };
    // The column's median in linear units, converted again only when the median or the
    // transform's settings changed since the last conversion, or when a conversion would tell
    // the transform's partners or choose the B coefficient.
    static double LinearMedianOf(CTransformedParam* column, PublishedColumn& published);
    // A section of one publish: its path and, once a value went into it, the section.
    struct PublishedSection
    {
        QString path;
        QString sectionPath;
        CInfoSection* section = nullptr;
    };
    // Sets the value as AddInformation(published.name, value, path, description) would, into the
    // unit the name found the last time while the name still finds it.
    static void PublishValue(CAllInformation* information, PublishedSection& target, PublishedValue& published,
                             double value, const QString& description);

    CListModeEngine* m_engine = nullptr;
    bool m_transformsAcquired = false;
    zv::lm::TransformScratch m_scratch;
    // Per block of a pass: every column's range (low, high), median and scratch; kept from packet
    // to packet.
    std::vector<float> m_blockRanges;
    std::vector<std::unique_ptr<CRunningMedian>> m_blockMedians;
    std::vector<zv::lm::TransformScratch> m_blockScratch;
    std::vector<PublishedColumn> m_published;
};
