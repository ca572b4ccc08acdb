// An expression profile's property sheet as the cell-type page's lower pane shows it: the spread,
// the fractions and the peak thresholds each with a slider beside its number.

#include "SceneRegistry.h"

#include "PropertySystem/CSmartPropertyListTable.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

using EP = CZV_CellTypeParameter;

// The sheet's window; it owns the profile it shows.
class CProfileSheetHost : public QWidget
{
public:
    CProfileSheetHost() : m_profile(std::make_unique<EP>(QStringLiteral("CD34"), QStringLiteral("CD34")))
    {
        m_profile->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD34"), CPropertyManager::kSilent);
        m_profile->SetIntProperty(EP::kProfileTypeKey, 5, CPropertyManager::kSilent);
        m_profile->SetDoubleProperty(EP::kLineSpreadValueKey, 4.5, CPropertyManager::kSilent);
        m_profile->SetDoubleProperty(EP::kParameterLowFractionKey, 0.1, CPropertyManager::kSilent);
        m_profile->SetDoubleProperty(EP::kParameterHighFractionKey, 0.9, CPropertyManager::kSilent);
        m_sheet = new CSmartPropertyListTable(m_profile.get(), this, true, false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_sheet);
        m_sheet->horizontalHeader()->resizeSection(0, 220);
    }
    ~CProfileSheetHost() override { m_sheet->SetObject(nullptr); }

private:
    std::unique_ptr<EP> m_profile;
    CSmartPropertyListTable* m_sheet = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("Property sheet", "profile-sheet-sliders", 620, 540)
{
    return std::make_unique<CProfileSheetHost>();
}
