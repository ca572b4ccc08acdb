#pragma once
// The statistics list of a definition-point value, its child "AllStats": the correlation
// statistics that relate the value to values of other points over the analysed files.  Its
// editor shows them sorted by p-value, smallest first, and titles the list with the value it
// belongs to.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CZV_AllStats : public CSmartObject
{
    ZV_CLASS(CZV_AllStats)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllStats)

public:
    CZV_AllStats();
    CZV_AllStats(const QString& name, const QString& description);

    // Sets Description to "from <cell type>_<profile>_<point>_<value>" when the list belongs to
    // a value of a definition point of a profile of a cell type (the user names of the cell type
    // and the profile, the names of the point and the value); otherwise changes nothing.
    void UpdateDescription();
    // Stable numeric sort of the members by StatPValue, smallest first.
    void SortByPValue();

    void SetupEditor(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllStats"); }

private:
    void SetUpList();
};
