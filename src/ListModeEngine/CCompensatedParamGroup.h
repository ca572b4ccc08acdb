#pragma once
// The compensated group: removes spectral spill-over from the linear values.
//
// For every event the row of linear values followed by the calculated linear values is
// multiplied by the compensation matrix M (T x T, T = linear + calculated linear columns), the
// linear part optionally normalised, every value clamped to its column's allowed range, and the
// result written to the packet group "Compensated".  M is the identity except one block: the
// inverse of the spill matrix S read from the data set's keywords (or of a refinement matrix R
// that the model installs), optionally scaled to 1s on the diagonal, placed at the columns its
// names belong to.  M is rebuilt only at the start of a pass, when marked; per packet only the
// block is multiplied (the rest of the product adds zeros), see ListModeKernels.
//
// A spill matrix whose names do not all match FCS short names is dropped with a log line: placed
// at column 0 it would overwrite that column.

#include "ListModeEngine/CLMGroup.h"
#include "ListModeEngine/ListModeKernels.h"
#include "mathematics/CMatrix.h"

#include <QtCore/QStringList>

#include <vector>

class CCompensatedParam;
class CFCSDataSet;
class CListModeEngine;

class CCompensatedParamGroup : public CLMGroup
{
    ZV_CLASS(CCompensatedParamGroup)
    Q_DECLARE_TR_FUNCTIONS(CCompensatedParamGroup)

public:
    static constexpr qint32 kAutoCompensateOnKey = zv::KeyIdOf("AutoCompensateOn");
    static constexpr qint32 kCompOnKey = zv::KeyIdOf("CompOn");
    static constexpr qint32 kCompensationRefinementOnKey = zv::KeyIdOf("CompensationRefinementOn");
    static constexpr qint32 kHardwareCompCompatabilityKey = zv::KeyIdOf("HardwareCompCompatability");
    static constexpr qint32 kNormOnKey = zv::KeyIdOf("NormOn");

    CCompensatedParamGroup();
    CCompensatedParamGroup(const QString& name, const QString& description, CListModeEngine* engine);
    ~CCompensatedParamGroup() override;

    // Reads S from the data set's spillover keywords when AutoCompensateOn is set.
    void AutoCompensate(CFCSDataSet* dataSet);
    // Installs a refinement (ignored while the data set's own matrix is in use); always true.
    // Entries are rows of (row column, column column, value).
    bool SetRefinementMatrix(const QList<qint32>& columns, const QStringList& names, const CMatrix<double>& entries);
    void ClearRefinement();
    bool IndexListUnchanged() const;
    // Keeps the columns and M in step when the calculated linear group added (added true) or
    // deleted its parameter number index.
    void OnCalculatedParamChanged(qint32 index, bool added);
    // Builds M from S or R (the start of a pass does it when marked).
    void UpdateCompensation();
    void MarkForUpdate() { m_needsUpdate = true; }
    bool IsMarkedForUpdate() const { return m_needsUpdate; }

    CCompensatedParam* GetColumn(qint32 index) const;
    // The engine given when made, or else the engine the group sits under (a group made through
    // the class registry is given none).
    CListModeEngine* GetEngine() const;
    // The T x T compensation of the columns; empty while it is the identity (no spill matrix
    // placed since the set-up).
    const CMatrix<double>& GetCompensationMatrix() const { return m_matrix; }
    const CMatrix<double>& GetSpillMatrix() const { return m_spill; }
    const QStringList& GetSpillNames() const { return m_spillNames; }
    const QList<qint32>& GetCompactToFullIndex() const { return m_compactToFull; }
    // The model restores S and its index list with its document; the passes report a whole one
    // as on, like a matrix AutoCompensate read, until a data set is attached.
    void SetSpillMatrix(const CMatrix<double>& spill, const QList<qint32>& index);
    bool IsIdentity() const { return m_identity; }
    bool IsAutoCompensated() const { return m_autoCompensated; }
    const QList<double>& GetNormalizationFactors() const { return m_factors; }
    void SetNormalizationFactors(const QList<double>& factors) { m_factors = factors; }
    // The status stored last ("Comp On" or "Comp Off").
    QString GetStatus() const { return m_status; }

    void SetupFromDataSet() override;
    bool NeedsAnotherPass() override;
    void BeginPass() override;
    void ProcessPacket() override;
    void EndPass() override;
    void RemoveAllColumns() override;
    CDumbObject* CreateChild() override;
    void CreateAllCommunications() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    qint32 LinearCount() const;
    qint32 CalculatedCount() const;
    CSmartObject* CalculatedGroup() const;
    void InitRanges();
    void StoreStatus(const QString& status);
    void AddCompensationInformation(const QStringList& names);
    void ShowInversionFailure();
    void WarnRefinementIncompatible();
    void SetIdentity(CMatrix<double>& m, qint32 n);

    CListModeEngine* m_engine = nullptr;
    CMatrix<double> m_matrix;
    CMatrix<double> m_previous;
    bool m_identity = true;
    CMatrix<double> m_spill;
    QStringList m_spillNames;
    QList<qint32> m_compactToFull;
    bool m_autoCompensated = false;
    bool m_restoredSpill = false;  // S and its index list came whole with the model's document
    CMatrix<double> m_refinement;
    QList<qint32> m_refinementIndex;
    QStringList m_refinementNames;
    QList<qint32> m_reverseIndex;
    CMatrix<double> m_inverse;
    QList<double> m_factors;
    std::vector<zv::lm::ColumnRange> m_ranges;
    // The ranges of every block of a pass (blocks x columns), kept from packet to packet.
    std::vector<zv::lm::ColumnRange> m_blockRanges;
    bool m_needsUpdate = false;
    QString m_status;
};
