#pragma once
// A constraint of one point value (the owner: the value whose "AllRelations" list holds the
// relation) with respect to another value (the linked value) or, when unlinked, to a constant.
//
// The owner's proposed value x is compared with the bound b = Offset + Multiplier * L, L being
// the linked value's CurrentValue (RelationLinkValue when unlinked):
//   0 "Less than" (x >= b breaks it), 1 "Less than or equal", 2 "Equal to" (within 1e-6),
//   3 "Greater than or equal", 4 "Greater than", 5 "Linear to" (always re-applied).
// A broken relation either asks the linked value to move (when both may change) or answers the
// corrected bound.  A linked relation normally has a partner on the linked value: the inverse
// relation pointing back (kinds 0 and 4 swap, 1 and 3 swap, 2 and 5 stay; 1/m, -c/m).  The two
// partners keep each other informed of kind changes and of deletion: a relation whose partner is
// destroyed marks itself for deletion and goes at its owner's next constraint pass.
//
// A link is stored as the object path of the linked value (RelationLinkPath); the resolved
// address is only a cache, refreshed after loading.  The arithmetic is in static functions so
// that it can be checked without a tree.

#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <optional>

class CZV_Value;

class CZV_Relation : public CDumbObject
{
    ZV_CLASS(CZV_Relation)
    Q_DECLARE_TR_FUNCTIONS(CZV_Relation)

public:
    static constexpr qint32 kEnableKey = zv::KeyIdOf("Enable");
    static constexpr qint32 kRelationKey = zv::KeyIdOf("Relation");
    static constexpr qint32 kRelationLinkNameKey = zv::KeyIdOf("RelationLinkName");
    static constexpr qint32 kRelationLinkValueKey = zv::KeyIdOf("RelationLinkValue");
    static constexpr qint32 kMultiplierKey = zv::KeyIdOf("Multiplier");
    static constexpr qint32 kOffsetKey = zv::KeyIdOf("Offset");
    static constexpr qint32 kLinkCanChangeKey = zv::KeyIdOf("LinkCanChange");
    static constexpr qint32 kRelationLinkPathKey = zv::KeyIdOf("RelationLinkPath");
    static constexpr qint32 kRelationLinkAddressKey = zv::KeyIdOf("RelationLinkAddress");
    static constexpr qint32 kLinkOutsideCellTypeKey = zv::KeyIdOf("LinkOutsideCellType");

    enum Kind : qint32 {
        kLessThan = 0,
        kLessThanOrEqual = 1,
        kEqualTo = 2,
        kGreaterThanOrEqual = 3,
        kGreaterThan = 4,
        kLinearTo = 5,
    };
    // Margin of the strict kinds and tolerance of equality.
    static constexpr double kStrictMargin = 0.00001;
    static constexpr double kEqualityTolerance = 0.000001;

    struct Inverse
    {
        qint32 kind;
        double multiplier;
        double offset;
    };

    CZV_Relation();
    CZV_Relation(const QString& name, const QString& description);
    // Announces its end while it is still a relation, so that its partner can tell.
    ~CZV_Relation() override;

    // --- Arithmetic ------------------------------------------------------------------------------

    static bool IsViolated(double x, qint32 kind, double bound);
    static double BoundFromLinkValue(qint32 kind, double raw, double multiplier, double offset);
    static qint32 InverseRelationKind(qint32 kind);
    // The partner's settings; none for a multiplier of 0, which has no inverse.
    static std::optional<Inverse> Invert(qint32 kind, double multiplier, double offset);
    static QStringList KindTexts();

    // --- Applying ------------------------------------------------------------------------------

    // The value that satisfies the relation for the proposal; may move the linked value (with
    // commit it stores there).  An unresolvable link or a linked value that is itself being
    // constrained leaves the proposal unchanged.
    double ApplyToValue(double x, bool commit);
    // Same linked value, kind, offset and multiplier.
    bool IsSameAs(CZV_Relation* other);

    // --- Links ---------------------------------------------------------------------------------

    CZV_Value* GetLinkedPoint();
    // Resolves RelationLinkPath from the root; null for an empty path, a relation inside a
    // working copy or one outside a tree.
    CZV_Value* TryToFindLinkedPointValue();
    void LinkToPoint(CZV_Value* value);
    // Drops the destruction links with the partner on the linked value, so that deleting this
    // relation leaves the partner in place.
    void UnpairFromPartner();
    // Re-aims a path into another cell type at the relation's own one, then re-resolves it.
    void UpdateLinkPath();
    // The owning value (the grandparent), or null.
    CZV_Value* GetOwnerValue() const;
    // "<cell type> (<its user name>): <profile>: <point>" of a point value; empty when the value
    // belongs to no point of a profile of a cell type.
    static QString LinkLabelOf(CZV_Value* value);

    QStringList GetLinkNames() const { return m_names; }
    QStringList GetLinkPaths() const { return m_paths; }

    // --- Overrides -----------------------------------------------------------------------------

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    // The linked value's address is this session's cache of the stored path: a file holds none.
    void Serialize(CArchive& archive) override;
    void SerializeExtraData(CArchive& archive) override;
    void OnEditFinished() override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_Relation"); }
    QString GetDescription() override;

private:
    void SetUpRelation();
    CZV_Relation* FindPartnerOn(CZV_Value* linked, qint32 kindOfThis) const;
    // The cell type that holds the relation, asked for up the tree; null outside one.
    CSmartObject* FindCellType() const;

    CPointer m_linked;
    QStringList m_names;
    QStringList m_paths;
    qint32 m_previousKind = -1;
    // The settings when the editor opened, put back when an edit is refused.
    qint32 m_editKind = 2;
    double m_editMultiplier = 1.0;
    double m_editOffset = 0.0;
};
