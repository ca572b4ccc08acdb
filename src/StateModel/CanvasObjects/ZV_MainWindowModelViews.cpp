// The main window's views as the model document follows them (StateModel/Document/ZV_ModelViews.h),
// entered at start-up.  The cell-type tabs are the main window's tab widget named "CTTabWidget".

#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Document/ZV_ModelViews.h"

#include <QtWidgets/QTabWidget>

namespace {

class CZV_MainWindowModelViews : public CZV_ModelViews
{
public:
    bool FollowCellTypeTabs(QWidget* mainWindow, CZV_CellTypeMap& document) override
    {
        auto* tabs = mainWindow ? mainWindow->findChild<QTabWidget*>(QStringLiteral("CTTabWidget")) : nullptr;
        if (!tabs)
            return false;
        QObject::connect(tabs, &QTabWidget::currentChanged, &document, &CZV_CellTypeMap::OnCellTypeChanged,
                         Qt::UniqueConnection);
        return true;
    }
};

CZV_MainWindowModelViews s_views;
const bool s_entered = (CZV_ModelViews::Set(&s_views), true);

}  // namespace
