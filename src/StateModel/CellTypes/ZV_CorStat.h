#pragma once
// A correlation statistic between a definition-point value (its parent value, whose "AllStats"
// list holds it) and a linked value, gathered over the analysed files: running sums of both
// values, of their product and of their differences, the correlation, its p-value and a paired
// t-test.  The statistics tracking creates and links these objects; after each analysed file the
// parent value's running-statistics update hands the file's identifier to AddFileSample, which adds
// (or, for a repeat of the last file, replaces) the file's pair (X, Y) = (parent, linked value).

#include "SmartSystem/CSharedPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

#include <cstddef>

class CZV_Value;

class CZV_CorStat : public CSmartObject
{
    ZV_CLASS(CZV_CorStat)
    Q_DECLARE_TR_FUNCTIONS(CZV_CorStat)

public:
    static constexpr qint32 kLinkCDPNameKey = zv::KeyIdOf("LinkCDPName");
    static constexpr qint32 kLinkCellTypeNameKey = zv::KeyIdOf("LinkCellTypeName");
    static constexpr qint32 kLinkExpressionProfileNameKey = zv::KeyIdOf("LinkExpressionProfileName");
    static constexpr qint32 kLinkPathKey = zv::KeyIdOf("LinkPath");
    static constexpr qint32 kLinkValueNameKey = zv::KeyIdOf("LinkValueName");
    static constexpr qint32 kParentCDPNameKey = zv::KeyIdOf("ParentCDPName");
    static constexpr qint32 kParentCellTypeNameKey = zv::KeyIdOf("ParentCellTypeName");
    static constexpr qint32 kParentExpressionProfileNameKey = zv::KeyIdOf("ParentExpressionProfileName");
    static constexpr qint32 kParentValueNameKey = zv::KeyIdOf("ParentValueName");
    static constexpr qint32 kStatCCValueKey = zv::KeyIdOf("StatCCValue");
    static constexpr qint32 kStatDSumValueKey = zv::KeyIdOf("StatDSumValue");
    static constexpr qint32 kStatDSumValueSqrKey = zv::KeyIdOf("StatDSumValueSqr");
    static constexpr qint32 kStatDiffKey = zv::KeyIdOf("StatDiff");
    static constexpr qint32 kStatDiffTValueKey = zv::KeyIdOf("StatDiffTValue");
    static constexpr qint32 kStatLastFileIDKey = zv::KeyIdOf("StatLastFileID");
    static constexpr qint32 kStatNumberKey = zv::KeyIdOf("StatNumber");
    static constexpr qint32 kStatPValueKey = zv::KeyIdOf("StatPValue");
    static constexpr qint32 kStatTwoTailedPairedTTestKey = zv::KeyIdOf("StatTwoTailedPairedTTest");
    static constexpr qint32 kStatXLastValueKey = zv::KeyIdOf("StatXLastValue");
    static constexpr qint32 kStatXSumValueKey = zv::KeyIdOf("StatXSumValue");
    static constexpr qint32 kStatXSumValueSqrKey = zv::KeyIdOf("StatXSumValueSqr");
    static constexpr qint32 kStatXYSumValueKey = zv::KeyIdOf("StatXYSumValue");
    static constexpr qint32 kStatYLastValueKey = zv::KeyIdOf("StatYLastValue");
    static constexpr qint32 kStatYSumValueKey = zv::KeyIdOf("StatYSumValue");
    static constexpr qint32 kStatYSumValueSqrKey = zv::KeyIdOf("StatYSumValueSqr");

    CZV_CorStat();
    CZV_CorStat(const QString& name, const QString& description);

    // Holds the value as Y (nothing for null), stores its object path in LinkPath and refreshes
    // the eight name keys.
    void SetLink(CZV_Value* linked);
    // The same with the value's path given: the statistics that link one value share its text.
    void SetLink(CZV_Value* linked, const QString& linkedPath);
    // Fills the parent and link names (value, point, profile, cell type), each chain stopping at
    // its first missing link.
    void RefreshLinkNames();
    // Adds this file's pair; a repeat of the last file identifier first takes the last pair back.
    // False, with nothing changed, without parent or linked value, when the linked value has no
    // point or profile, or when that profile is not enabled or not matched.
    bool AddFileSample(qint32 fileId);

    CZV_Value* GetLinkedValue() const;
    // The owner of the statistic's "AllStats" list when that is a value, else null.  Taken from
    // the tree, which the statistic cannot outlive, rather than held.
    CZV_Value* GetParentValue() const;

    // The mark of the significant-correlation filter (CZV_AllCellTypes::CollectSignificantCorrelations):
    // of two statistics that pair the same values both ways only one keeps it.  Not saved.
    bool HasSignificanceMark() const { return m_significanceMark; }
    void SetSignificanceMark(bool marked) { m_significanceMark = marked; }

    // The six groups of locked rows, made when the statistic is first shown or edited.
    void EnsureEditRows() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CorStat"); }

private:
    void SetUpStatistic();
    // Room in the value store for those of the keys it does not hold yet.
    template <std::size_t N>
    void MakeRoomFor(const qint32 (&keys)[N]);

    // The flag first: it fits in the padding at the end of the base.
    bool m_significanceMark = false;
    // Shared with every statistic linking the same value: one link to it for all of them.
    CSharedPointer m_linked;
};
