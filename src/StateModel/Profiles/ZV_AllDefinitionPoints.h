#pragma once
// The control definition points of one expression profile, its child "AllDefPts", in state order
// (the first point starts the profile, the last ends it); also the class of the working copies of
// a point list that a profile keeps aside ("TempAllDefPts%1"), which carry the temporary mark so
// that changes of their points' values mark nothing in the model.

#include "SmartSystem/CCheckedChild.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

#include <array>
#include <vector>

class CZV_ParameterDefinitionPoint;

class CZV_AllDefinitionPoints : public CSmartObject
{
    ZV_CLASS(CZV_AllDefinitionPoints)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllDefinitionPoints)

public:
    // Value kinds counted by CountFittedValues: 0 Param ... 8 Extra, 9 all six optional values.
    static constexpr qint32 kAllOptionalValues = 9;

    CZV_AllDefinitionPoints();
    CZV_AllDefinitionPoints(const QString& name, const QString& description);

    CZV_ParameterDefinitionPoint* GetPointAt(qint32 index) const;
    CZV_ParameterDefinitionPoint* GetNextPoint(const CZV_ParameterDefinitionPoint* point) const;
    CZV_ParameterDefinitionPoint* GetPreviousPoint(const CZV_ParameterDefinitionPoint* point) const;
    // The number of points whose value of the kind has FitStatus set; 0 for unknown kinds.
    qint32 CountFittedValues(qint32 kind) const;

    bool IsTemporary() const { return m_temporary; }
    void SetTemporary(bool temporary) { m_temporary = temporary; }

    // Removes its deletable points first, then copies properties and points.
    void CopyFrom(CDumbObject* source) override;
    // Reading removes the deletable points first, so that the points read replace them.
    void PrepareSerialize(CArchive& archive) override;
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllDefinitionPoints"); }

private:
    void SetUpList();

    bool m_temporary = false;
    // Per place in the list, the point's value of each kind found last: every analysis counts the
    // fitted values of every profile.
    mutable std::vector<std::array<CCheckedChild<CDumbObject>, kAllOptionalValues>> m_keptValues;
};
