#pragma once
// The first group of the engine: one column per FCS parameter of the attached data set, filling
// the packet group "LinParams" with each event's linear value.
//
// The set-up names the columns from the FCS long and short names and copies the conversion
// settings (log decades, resolution, quantitation) and the allowed range.  Per buffer,
// SetLinearParams copies the raw values, adds the dither of the application's random table (read
// at column + row, so a value's dither depends only on its place in the packet), converts log
// channels to linear values, applies quantitation, clamps to the allowed range and widens the
// observed range.  The arithmetic is in ListModeKernels; this class does the talking.
//
// When the engine's owner answers for the parameter database, the set-up matches every FCS
// parameter to its measurement (found by the joined short and long names, or made, taking the
// global database's settings or the parameter's preferred transform and a palette colour).  Two
// parameters of one data set that match one measurement ask the user, once, which keeps it.
// Without a database the columns keep the FCS settings.

#include "ListModeEngine/CLMGroup.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QList>
#include <QtCore/QSet>

#include <vector>

class CFCSData;
class CFCSParameter;
class CListModeEngine;
class CLinearParam;
class CParameterSource;
class CRandomArray;
class CSmartListMode;
class CUIntBuffer;

class CLinearParamGroup : public CLMGroup
{
    ZV_CLASS(CLinearParamGroup)
    Q_DECLARE_TR_FUNCTIONS(CLinearParamGroup)

public:
    static constexpr qint32 kDitherDataKey = zv::KeyIdOf("DitherData");
    static constexpr qint32 kMinimumDitherResKey = zv::KeyIdOf("MinimumDitherRes");
    static constexpr qint32 kOutlierTrimPercentKey = zv::KeyIdOf("OutlierTrimPercent");
    static constexpr qint32 kParameterNameFormatKey = zv::KeyIdOf("ParameterNameFormat");
    static constexpr qint32 kSomeParameterHasChangedKey = zv::KeyIdOf("SomeParameterHasChanged");
    static constexpr qint32 kUseBDQuantKeywordsKey = zv::KeyIdOf("UseBDQuantKeywords");

    // The shared generator is reseeded with this before a float buffer gets its full dither.
    static constexpr int kDitherSeed = -1084638;

    CLinearParamGroup();
    CLinearParamGroup(const QString& name, const QString& description, CListModeEngine* engine);
    ~CLinearParamGroup() override;

    // Fills the packet's "LinParams" rows from the data's current event buffer (dataType 1:
    // unsigned integers, else floats) or, without data, from the given buffer of unsigned
    // integers.
    void SetLinearParams(qint32 dataType, CFCSData* data, CUIntBuffer* buffer, CSmartListMode* packet);

    CLinearParam* GetColumn(qint32 index) const;
    qint32 GetColumnCount() const { return GetChildCount(); }
    static qint32 GetColumnCount(CListModeEngine* engine);

    // The engine given at construction or, for a group made through the class registry, the
    // engine it is a child of.
    CListModeEngine* GetEngine() const;

    void SetupFromDataSet() override;
    void EndPass() override;
    void RemoveAllColumns() override;
    CDumbObject* CreateChild() override;
    void CreateAllCommunications() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    CRandomArray* DitherTable();
    // The database's measurement for FCS parameter index (the joined names given), with the
    // set-up's measurements claimed so far; see SetupFromDataSet.
    CSmartObject* MatchMeasurement(CParameterSource* database, CParameterSource* global,
                                   const CFCSParameter* parameter, qint32 index, const QString& shortName,
                                   const QString& longName, QSet<CSmartObject*>& claimed);
    // A measurement new to the local database takes the global one's settings, else the
    // parameter's preferred transform (when a parameter is given), and the palette colour.
    void PrepareNewMeasurement(CSmartObject* entry, CParameterSource* database, CParameterSource* global,
                               const QString& joined, const CFCSParameter* parameter, qint32 colourIndex);
    // Asks which of two FCS parameters keeps the measurement both match; true when the later one
    // (this parameter) takes it.
    bool AskDuplicate(CSmartObject* entry, const QString& joined) const;

    CListModeEngine* m_engine = nullptr;
    CPointer m_ditherTable;
    // Per block of a pass, each column's low and high: kept from packet to packet.
    std::vector<double> m_blockRanges;
};
