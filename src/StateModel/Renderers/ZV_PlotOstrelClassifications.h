#pragma once
// The group classifications of an Ostrel' map: the mapped events of the current file and of every
// stored file of the map library, in the file's or the group's colour.  This class holds the
// renderer's registration, its option keys and its page; PlotGroupTransparency is stored with it
// but not on the page.  GUI thread only.

#include "Graphics/Graphs/CPlot.h"

class CZV_PlotOstrelClassifications : public CPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotOstrelClassifications)

public:
    static constexpr qint32 kEnableClassSystemKey = zv::KeyIdOf("PlotEnableClassSystem");
    static constexpr qint32 kGroupClassModeKey = zv::KeyIdOf("PlotGroupClassMode");
    static constexpr qint32 kGroupTransparencyKey = zv::KeyIdOf("PlotGroupTransparency");
    enum GroupClassMode : qint32 { kShowAllFiles = 0, kShowAllGroups = 1 };

    CZV_PlotOstrelClassifications();
    CZV_PlotOstrelClassifications(const QString& name, const QString& description);
    ~CZV_PlotOstrelClassifications() override;

    QString GetSourceFileName() override;

private:
    void InitClassificationProperties();
};
