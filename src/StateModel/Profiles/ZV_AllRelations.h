#pragma once
// The relation list of a point value, its child "AllRelations" (members "Relation%1"): the
// relations that constrain the value, in the order in which they are applied.  The list keeps
// relations reciprocal: a relation added to it (through its editor or by reading) applies itself
// through the owning value, which also writes the inverse relation into the linked value's list;
// a relation removed from it marks the linked value's inverse relation for removal; later
// duplicates of a relation can be eliminated.  The owning value adds the relations it makes
// itself without that reaction (AddRelationQuietly), since it makes their inverses on its own.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>

class CZV_Relation;
class CZV_Value;

class CZV_AllRelations : public CSmartObject
{
    ZV_CLASS(CZV_AllRelations)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllRelations)

public:
    CZV_AllRelations();
    CZV_AllRelations(const QString& name, const QString& description);

    // The members that are relations, in list order.
    QList<CZV_Relation*> GetRelationList() const;
    // The first relation whose linked value is the one given (null: a relation without resolved
    // link) and whose kind matches.
    CZV_Relation* FindRelation(const CZV_Value* linked, qint32 kind) const;
    // The first relation without linked value and without link path of the kind (a constant one).
    CZV_Relation* FindConstantRelation(qint32 kind) const;
    CZV_Relation* FindUnlinkedRelation(qint32 kind) const { return FindConstantRelation(kind); }
    // Deletes every later relation that IsSameAs an earlier one, logging each.
    void EliminateDuplicateRelations();
    // Adds a relation without applying it through the owner.
    bool AddRelationQuietly(CZV_Relation* relation);
    CZV_Value* GetOwnerValue() const;
    bool IsBusy() const { return m_busy; }

    void CreateAllCommunications() override;
    void OnChildrenLoaded() override;
    CDumbObject* CreateChild() override;
    void OnChildAdded(CDumbObject* child) override;
    void OnChildRemoved(CDumbObject* child) override;
    void SetupEditor(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllRelations"); }

private:
    void SetUpList();

    bool m_busy = false;
    bool m_addingQuietly = false;
};
