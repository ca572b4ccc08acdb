#include "StateModel/Wizard/ZV_CTWizardPropertiesPage.h"

#include "PropertySystem/CSmartPropertyListTable.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Wizard/WizardPageLayout.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"
#include "Utilities/CPromptService.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>

ZV_REGISTER_CLASS(CZV_CTWizardPropertiesPage, CSmartWizardPage);

namespace {

constexpr qint32 kCompetitive = 0;
constexpr qint32 kSelective = 1;

}  // namespace

CZV_CTWizardPropertiesPage::CZV_CTWizardPropertiesPage() : CSmartWizardPage() { ClearProperties(); }

CZV_CTWizardPropertiesPage::CZV_CTWizardPropertiesPage(const QString& name, const QString& description, int pageId)
    : CSmartWizardPage(name, description, pageId)
{
    ClearProperties();
}

QPixmap CZV_CTWizardPropertiesPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

CZV_CellTypeWizard* CZV_CTWizardPropertiesPage::GetCellTypeWizard() const
{
    return dynamic_cast<CZV_CellTypeWizard*>(wizard());
}

void CZV_CTWizardPropertiesPage::CreatePageLayout()
{
    using namespace zv::wizard;
    QGridLayout* grid = MakePageGrid(this);
    grid->addWidget(MakeHeadingLabel(tr("Edit the properties for this cell type."), this), 1, 1);
    grid->setRowStretch(2, 1);
    m_propertySheet = new CSmartPropertyListTable(nullptr, this, false, true);
    m_propertySheet->setFrameShape(QFrame::NoFrame);
    m_propertySheet->setShowGrid(false);
    m_propertySheet->setFont(font());
    m_propertySheet->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    grid->addWidget(m_propertySheet, 3, 1);
    grid->setRowStretch(4, 1);
}

void CZV_CTWizardPropertiesPage::initializePage()
{
    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    CZV_CellType* cellType = owner ? owner->GetEditedCellType() : nullptr;
    if (!m_propertySheet)
        return;
    m_propertySheet->SetObject(cellType ? cellType->GetWizardPropertyObject() : nullptr);
    m_propertySheet->horizontalHeader()->hide();
    // The values take the width of the page, so that a name is edited with room to spare.
    m_propertySheet->horizontalHeader()->setStretchLastSection(true);
}

bool CZV_CTWizardPropertiesPage::validatePage()
{
    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    CZV_CellType* cellType = owner ? owner->GetEditedCellType() : nullptr;
    if (!cellType)
        return true;
    const QString name = cellType->GetStringProperty(kUserNameKey);
    CZV_CellTypeMap* model = cellType->GetModelDocument();
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    if (all) {
        QList<CZV_CellType*> cellTypes;
        all->CollectCellTypes(cellTypes);
        for (const CZV_CellType* other : std::as_const(cellTypes)) {
            if (other != cellType && other->GetStringProperty(kUserNameKey).compare(name, Qt::CaseInsensitive) == 0) {
                CPromptService::Information(this, tr("Duplicate Cell Type Name"),
                                            tr("Another cell type is already named \"%1\".\nPlease edit the name.")
                                                .arg(name),
                                            CPromptService::Ok);
                return false;
            }
        }
    }
    if (cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey) == kSelective) {
        owner->SetRestoreSelective(true);
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, kCompetitive, kNotifyWhenKeyNotifies);
    }
    return true;
}
