#include "StateModel/Wizard/ZV_MeasurementSummaryPage.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Wizard/MeasurementWizardModel.h"
#include "StateModel/Wizard/WizardPageLayout.h"
#include "StateModel/Wizard/ZV_MeasurementEditPage.h"
#include "StateModel/Wizard/ZV_MeasurementWizard.h"
#include "Transforms/CSmartTransform.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QTextEdit>

ZV_REGISTER_CLASS(CZV_MeasurementSummaryPage, CSmartWizardPage);

CZV_MeasurementSummaryPage::CZV_MeasurementSummaryPage() : CSmartWizardPage() { ClearProperties(); }

CZV_MeasurementSummaryPage::CZV_MeasurementSummaryPage(const QString& name, const QString& description, int pageId)
    : CSmartWizardPage(name, description, pageId)
{
    ClearProperties();
}

QPixmap CZV_MeasurementSummaryPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

void CZV_MeasurementSummaryPage::CreatePageLayout()
{
    if (m_summaryView)
        return;
    QGridLayout* grid = zv::wizard::MakePageGrid(this, 1.0);
    m_summaryView = new QTextEdit(this);
    m_summaryView->setReadOnly(true);
    m_summaryView->setStyleSheet(QStringLiteral("border: 0;"));
    m_summaryView->setFont(font());
    m_summaryView->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    grid->addWidget(m_summaryView, 0, 1);

    const auto box = [this](const QString& text, const QString& tip) {
        auto* check = new QCheckBox(text, this);
        check->setToolTip(tip);
        check->setChecked(false);
        return check;
    };
    m_addToOstrelBox = box(tr("Add to Ostrel'"), tr("Add the new measurements to Ostrel'"));
    m_launchCellTypeWizardBox =
        box(tr("Launch Cell Type Wizard"), tr("Launch the Cell Type Wizard to create or edit cell types"));
    m_updatePreferencesBox =
        box(tr("Update Preferences"), tr("Update the measurement preferences with the changes made"));
    auto* group = new QGroupBox(tr("Finish Up"), this);
    auto* options = new QGridLayout(group);
    options->addWidget(m_addToOstrelBox, 0, 0);
    options->addWidget(m_launchCellTypeWizardBox, 1, 0);
    options->addWidget(m_updatePreferencesBox, 2, 0);
    grid->addWidget(group, 1, 1);
}

void CZV_MeasurementSummaryPage::initializePage()
{
    if (m_summaryView)
        m_summaryView->setHtml(BuildSummaryHtml());
}

QString CZV_MeasurementSummaryPage::BuildSummaryHtml()
{
    QString html = QStringLiteral(
        "<head><style>ul { list-style-type: none; margin: 0; padding: 0;}</style></head><body>");
    if (const auto* owner = dynamic_cast<CZV_MeasurementWizard*>(wizard())) {
        const QStringList log = owner->GetMatchLog();
        if (!log.isEmpty()) {
            html += QStringLiteral("<ul>");
            for (const QString& line : log)
                html += QStringLiteral("<li>%1</li>").arg(line);
            html += QStringLiteral("</ul>");
        }
        if (const CZV_MeasurementEditPage* edit = owner->GetEditPage()) {
            for (CCommonParameter* measurement : edit->GetEditedMeasurements()) {
                CSmartTransform* transform = measurement->GetNewLinearTransform();
                if (!transform)
                    continue;
                const qint32 typeKey = CSmartTransform::kTransformTypeKey;
                html += QStringLiteral("<b>%1</b><ul><li>Abbreviation:  %2</li><li>Transform:  %3</li></ul>")
                            .arg(measurement->GetStringProperty(kUserNameKey).toHtmlEscaped(),
                                 measurement->GetStringProperty(CCommonParameter::kAbbreviationKey).toHtmlEscaped(),
                                 transform->FormatPropertyValue(typeKey, transform->GetPropertyValue(typeKey), true)
                                     .toHtmlEscaped());
            }
        }
    }
    CZV_CellTypeMap* model = zv::wizard::FindModelFrom(this);
    const CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    bool listed = false;
    for (qint32 i = 0; all && i < all->GetChildCount(); ++i) {
        const auto* cellType = dynamic_cast<const CZV_CellType*>(all->GetChildAt(i));
        if (!cellType || !cellType->GetBoolProperty(CZV_CellType::kSelectedKey))
            continue;
        if (!listed)
            html += QStringLiteral("<br><br><b>Added to cell types:  </b><ul>");
        listed = true;
        html += QStringLiteral("<li>%1</li>").arg(cellType->GetStringProperty(kUserNameKey).toHtmlEscaped());
    }
    if (listed)
        html += QStringLiteral("</ul>");
    html += QStringLiteral("</body>");
    return html;
}
