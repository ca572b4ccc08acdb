#pragma once
// One shown cell type of a radial plot: a segment of the first ring around the centre disc.  Its
// classifying expression profiles are bands inside it (internal children, the first the
// outermost), its stages the next ring outward.  Its depth is the room for as many bands as the
// fullest cell type has (maxProfiles) plus its segment space (55) in proportional mode, or 10 in
// equal mode.

#include "StateModel/Halvex/ZV_RadialBaseSection.h"

class CZV_CellType;

class CZV_RadialCellTypeSection : public CZV_RadialBaseSection
{
    ZV_CLASS(CZV_RadialCellTypeSection)

public:
    CZV_RadialCellTypeSection();
    explicit CZV_RadialCellTypeSection(const QString& name);

    // The label: UserName, then " (%" + CellTypePercent with one decimal + ")"; the colour
    // CellTypeColor.
    void BindCellType(const CZV_CellType* cellType);

    qint32 GetMaxProfiles() const { return m_maxProfiles; }
    void SetMaxProfiles(qint32 count) { m_maxProfiles = count; }

    void Paint(QPainter* painter) override;
    void Layout(double startPercent, double startRadius) override;
    // New internal children are expression-profile sections.
    CZV_RadialBaseSection* CreateInternalChild() override;
    // New ring children are stage sections.
    CDumbObject* CreateChild() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_RadialCellTypeSection"); }

protected:
    // "EP".
    QString InternalChildBaseName() const override;

private:
    void SetUpCellTypeSection();

    qint32 m_maxProfiles = 0;
};
