#pragma once
// The list-mode packet: the compact row/column store in the fixed shape that the list-mode
// engine fills, one row per event and eight groups side by side:
//
//   0 "LinParams"      floats, one per FCS parameter (linear values)
//   1 "LinCalculated"  floats, the calculated linear parameters
//   2 "Compensated"    floats, the compensated values
//   3 "Transformed"    floats, the transformed values followed by the calculated parameters
//   4 "RegionStates"   bits, one per region state
//   5 "GateStates"     bits, one per gate state
//   6 "ClusterStates"  bits, one per cluster state
//   7 "ClusterIDs"     unsigned 64-bit cluster identifiers, 10 columns
//
// The float and identifier groups have no spare columns, so every change of their column count
// rebuilds them; the bit groups keep 10 spare columns.  The packet keeps 10000 spare rows and is
// reallocated only when more rows than allocated, or none, are requested.
//
// Besides the table operations it offers typed access to its groups, the maximum of a column,
// the one-parameter histogram of a column (counted by the plain loop of PacketHistogram.h) and a
// debugging view of its contents, shown through the prompt service.

#include "CompactListModeSystem/CRowColumn.h"
#include "CompactListModeSystem/PacketHistogram.h"

#include <vector>

class CData;

class CSmartListMode : public CRowColumn
{
    ZV_CLASS(CSmartListMode)
    Q_DECLARE_TR_FUNCTIONS(CSmartListMode)

public:
    static constexpr qint32 kCompleteFileNameKey = zv::KeyIdOf("CompleteFileName");

    // Group indexes of a packet made by CreateChildren.
    enum GroupIndex : qint32 {
        kLinParamsIndex = 0,
        kLinCalculatedIndex = 1,
        kCompensatedIndex = 2,
        kTransformedIndex = 3,
        kRegionStatesIndex = 4,
        kGateStatesIndex = 5,
        kClusterStatesIndex = 6,
        kClusterIDsIndex = 7,
    };

    // The value of a condition or cluster argument that switches its test off.
    static constexpr quint64 kTestOff = ~quint64(0);

    // The empty packet of the factory (for loading): all counts 0.
    CSmartListMode();
    CSmartListMode(const QString& name, qint32 rows, qint32 parameterColumns, qint32 regionColumns,
                   qint32 gateColumns, qint32 clusterStateColumns, const QString& description = QString());

    // --- Groups, found by Name (null, or -1 with Error "Not Found", when missing) ---------------

    CRCGroup* GetLinParams();
    CRCGroup* GetLinCalculated();
    CRCGroup* GetCompensated();
    CRCGroup* GetTransformed();
    CRCGroup* GetRegionStates();
    CRCGroup* GetGateStates();
    CRCGroup* GetClusterStates();
    CRCGroup* GetClusterIDs();
    qint32 GetLinParamsIndex();
    qint32 GetLinCalculatedIndex();
    qint32 GetCompensatedIndex();
    qint32 GetTransformedIndex();
    qint32 GetRegionStatesIndex();
    qint32 GetGateStatesIndex();
    qint32 GetClusterStatesIndex();
    qint32 GetClusterIDsIndex();
    // The same for a packet that may be null.
    static CRCGroup* GetLinParams(CSmartListMode* packet) { return packet ? packet->GetLinParams() : nullptr; }
    static CRCGroup* GetLinCalculated(CSmartListMode* packet) { return packet ? packet->GetLinCalculated() : nullptr; }
    static CRCGroup* GetCompensated(CSmartListMode* packet) { return packet ? packet->GetCompensated() : nullptr; }
    static CRCGroup* GetTransformed(CSmartListMode* packet) { return packet ? packet->GetTransformed() : nullptr; }

    // --- Reading --------------------------------------------------------------------------------

    // The largest value of a float column over the used rows, starting from 0 (so never below 0);
    // NaN values are passed over.  0 for a group or column outside the table.
    float GetColumnMaximum(RowTable data, qint32 groupIndex, qint32 column);

    // Counts the used rows into the X axis of a one-parameter histogram: XParameter names the
    // column, XDataResolution the bins, the X transform maps values to bins.  A condition column
    // (of "Transformed") holds the row only when its value equals the condition value; the
    // cluster test holds it only when the "ClusterIDs" column equals the identifier; kTestOff, a
    // negative column or one outside the group switches a test off.  With clamp, positions
    // outside the bins count in the first or last bin; without, they are dropped.  Values come
    // from "Transformed", or from "Compensated" through quantitation and the transform.  Counts
    // nothing (after the optional clearing) when the packet cannot be locked.
    void Compute1PHistogram(CData* data, qint32 conditionColumn1, quint64 conditionValue1, qint32 conditionColumn2,
                            quint64 conditionValue2, bool clearFirst, bool clamp, bool useTransformed,
                            qint32 clusterColumn, quint64 clusterId);

    // One histogram of a shared count (Compute1PHistograms) with its tests, as Compute1PHistogram
    // takes them.
    struct Histogram1PRequest
    {
        CData* data = nullptr;
        zv::listmode::HistogramTests tests;
    };
    // Counts the used rows into every histogram as Compute1PHistogram does for each in turn
    // (without clearing), in one pass of the column for those that count the first's column over
    // its bins and X mapping; the others are counted one by one.
    void Compute1PHistograms(const Histogram1PRequest* requests, qsizetype count, bool clamp, bool useTransformed);

    // Shows the status line and rows firstRow .. lastRow (50 when 0, at most the last used row)
    // in a modal table dialog through the prompt service; the packet stays locked while it is
    // open.  Without a lock only the status line and the headers are shown.
    void DumpStatus(const QString& title, qint32 firstRow, qint32 lastRow);
    // " Used Rows:... Transf CRC:..." as the dialog title shows it after the caller's title.
    QString StatusText();
    // The column headers of the dialog, in order.
    QStringList StatusHeaders();

    // --- State ----------------------------------------------------------------------------------

    qint32 GetRowsCount() const { return m_rows; }
    qint32 GetParameterColumns() const { return m_parameterColumns; }
    qint32 GetRegionColumns() const { return m_regionColumns; }
    qint32 GetGateColumns() const { return m_gateColumns; }
    qint32 GetClusterStateColumns() const { return m_clusterStateColumns; }
    // While set, Compute1PHistogram writes trace lines to the debugger output.
    bool GetHistogramTrace() const { return m_histogramTrace; }
    void SetHistogramTrace(bool trace) { m_histogramTrace = trace; }

    // --- Overrides ------------------------------------------------------------------------------

    // Removes every child that is not one of the eight groups by name (the groups a damaged
    // document brought besides them, or under a name twice); true when one was removed.
    bool DropForeignGroups();
    // Makes those of the eight groups that are missing (a read that failed inside one took it
    // away), each in its place and at the shape a new packet gives it; the rows are kept.  True
    // when one was made.
    bool MakeMissingGroups();

    // The layout properties of the packet (requested, spare and low rows) and of its eight groups
    // by name (element type and width, requested, spare and low columns), and putting them back
    // on the packet and the groups present: a read that failed part way leaves the packet with
    // what it had before the read, never a count of the damaged file.
    struct GroupLayout
    {
        QString name;
        qint32 values[5] = {};
    };
    struct Layout
    {
        bool held = false;
        qint32 rows[3] = {};
        std::vector<GroupLayout> groups;
    };
    Layout GetLayout();
    void RestoreLayout(const Layout& layout);

    // Sets the rows and makes the eight groups (a group already present by name is kept); a
    // packet being read from an archive gets both from the archive instead.
    void CreateChildren() override;
    // A packet read from an archive keeps only its eight groups: the children a read merges in
    // beside them never reach the rows' read, nor a packet the packet is copied into.
    void OnChildrenSerialized(CArchive& archive) override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    // The packet's columns as the histogram loops read them; the packet is locked.
    void FillHistogramColumns(zv::listmode::HistogramColumns& columns, bool withClusters);
    void SetUpPacket();
    CRCGroup* GroupNamed(const QString& name);
    qint32 IndexNamed(const QString& name);

    qint32 m_rows = 0;
    qint32 m_parameterColumns = 0;
    qint32 m_regionColumns = 0;
    qint32 m_gateColumns = 0;
    qint32 m_clusterStateColumns = 0;
    bool m_histogramTrace = false;
};
