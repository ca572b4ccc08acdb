#include "StateModel/Wizard/ZV_CTWizardEPPage.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CDrawerWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "WidgetComponents/CToolArea.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Wizard/EPPropertyObject.h"
#include "StateModel/Wizard/WizardPageLayout.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"
#include "Utilities/CPromptService.h"
#include "Utilities/UserAbort.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

ZV_REGISTER_CLASS(CZV_CTWizardEPPage, CSmartWizardPage);

namespace {

constexpr qint32 kStagingKind = 2;
constexpr qint32 kStepUp = 4;
constexpr qint32 kThreeLevels = 6;

// The wait cursor and the disabled wizard for the length of a step.
class BusyScope
{
public:
    explicit BusyScope(QWidget* wizard) : m_wizard(wizard), m_wasEnabled(wizard && wizard->isEnabled())
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_wizard)
            m_wizard->setEnabled(false);
    }
    ~BusyScope()
    {
        if (m_wizard)
            m_wizard->setEnabled(m_wasEnabled);
        QApplication::restoreOverrideCursor();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QWidget* m_wizard;
    bool m_wasEnabled;
};

QString HexOf(const QColor& colour)
{
    return QStringLiteral("#") + QStringLiteral("%1").arg(colour.rgb() | 0xff000000u, 8, 16, QLatin1Char('0'));
}

}  // namespace

CZV_CTWizardEPPage::CZV_CTWizardEPPage() : CSmartWizardPage() { ClearProperties(); }

CZV_CTWizardEPPage::CZV_CTWizardEPPage(const QString& name, const QString& description, int pageId)
    : CSmartWizardPage(name, description, pageId)
{
    ClearProperties();
}

CZV_CTWizardEPPage::~CZV_CTWizardEPPage()
{
    GiveGraphBack();
    if (m_sheet)
        m_sheet->SetObject(nullptr);
}

QPixmap CZV_CTWizardEPPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

CZV_CellTypeWizard* CZV_CTWizardEPPage::GetCellTypeWizard() const
{
    return dynamic_cast<CZV_CellTypeWizard*>(wizard());
}

CZV_CellType* CZV_CTWizardEPPage::GetCellType() const
{
    const CZV_CellTypeWizard* owner = GetCellTypeWizard();
    return owner ? owner->GetEditedCellType() : nullptr;
}

CZV_CellTypeParameter* CZV_CTWizardEPPage::GetProfile() const
{
    return dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get());
}

int CZV_CTWizardEPPage::ProfileCount() const
{
    const CZV_CellType* cellType = GetCellType();
    const CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    return profiles ? profiles->GetChildCount() : 0;
}

CZV_CellTypeParameter* CZV_CTWizardEPPage::ProfileAt(int index) const
{
    const CZV_CellType* cellType = GetCellType();
    const CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    return profiles ? dynamic_cast<CZV_CellTypeParameter*>(profiles->GetParameterAt(index)) : nullptr;
}

void CZV_CTWizardEPPage::SetPageTitle(const QString& title, qint32 notification)
{
    SetStringProperty(kPageTitleKey, title, notification);
}

// --- Widgets ------------------------------------------------------------------------------------

void CZV_CTWizardEPPage::CreatePageLayout()
{
    using namespace zv::wizard;
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    setStyleSheet(QStringLiteral("QToolButton {background: none;}"));
    QGridLayout* grid = MakePageGrid(this);
    const QFont headingFont = ScaledFont(font(), 1.1);

    auto* bandRow = new QHBoxLayout;
    bandRow->setSpacing(0);
    m_band = new QLabel(this);
    m_band->setObjectName(QStringLiteral("WizardEPEditor"));
    m_band->setFixedHeight(dpiY / 4);
    m_band->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    m_eventCount = new QLabel(QStringLiteral(" "), this);
    m_eventCount->setObjectName(QStringLiteral("WizardEventCount"));
    m_eventCount->setFont(font());
    m_eventCount->setMinimumWidth(2 * dpiX);
    m_eventCount->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_eventCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bandRow->addWidget(m_band, 1);
    bandRow->addWidget(m_eventCount);
    grid->addLayout(bandRow, 0, 1);

    m_intro = new QLabel(QString(), this);
    m_intro->setFont(headingFont);
    m_intro->setWordWrap(true);
    grid->addWidget(m_intro, 1, 1);
    grid->setRowMinimumHeight(2, dpiY / 4);
    m_profileName = new QLabel(QStringLiteral(" "), this);
    QFont nameFont = headingFont;
    nameFont.setPointSize(24);
    m_profileName->setFont(nameFont);
    grid->addWidget(m_profileName, 3, 1, Qt::AlignTop);
    grid->setRowStretch(4, 1);

    auto* navigation = new QHBoxLayout;
    m_previousButton = new QToolButton(this);
    m_previousButton->setIcon(QIcon(QStringLiteral(":/Tools/NavigateLeft.png")));
    m_previousButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_previousButton->setText(tr("Previous\nProfile"));
    m_previousButton->setIconSize(QSize(64, 64));
    m_previousButton->setAutoRaise(true);
    m_previousButton->setToolTip(tr("Previous expression profile"));
    navigation->addWidget(m_previousButton, 0, Qt::AlignLeft);

    auto* editorColumn = new QVBoxLayout;
    m_editorWidget = new QWidget(this);
    auto* editorLayout = new QVBoxLayout(m_editorWidget);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    auto* sheetRow = new QHBoxLayout;
    m_sheet = new CSmartPropertyListTable(nullptr, m_editorWidget);
    m_sheet->setFrameShape(QFrame::NoFrame);
    m_sheet->setShowGrid(false);
    m_sheet->setFont(font());
    m_sheet->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    m_sheet->horizontalHeader()->hide();
    sheetRow->addWidget(m_sheet);
    auto* graphColumn = new QVBoxLayout;
    auto* linkRow = new QHBoxLayout;
    linkRow->addSpacing(dpiX / 6);
    m_linksButton = new QPushButton(QObject::tr("Links..."), m_editorWidget);
    m_linkLabel = new QLabel(QStringLiteral(" "), m_editorWidget);
    m_linkLabel->setObjectName(QStringLiteral("WizardLinkLabel"));
    m_linkLabel->setFont(font());
    m_previewBox = new QCheckBox(QObject::tr("Preview"), m_editorWidget);
    linkRow->addWidget(m_linksButton);
    linkRow->addWidget(m_linkLabel);
    linkRow->addStretch();
    linkRow->addWidget(m_previewBox);
    graphColumn->addLayout(linkRow);
    m_graphHolder = new QWidget(m_editorWidget);
    m_graphHolder->setMinimumWidth(3 * dpiX);
    m_graphHolderLayout = new QHBoxLayout(m_graphHolder);
    m_graphHolderLayout->setContentsMargins(0, 0, 0, 0);
    graphColumn->addWidget(m_graphHolder);
    graphColumn->addStretch();
    sheetRow->addLayout(graphColumn);
    editorLayout->addLayout(sheetRow);
    m_disableBox = new QCheckBox(tr("Disable Expression Profile"), m_editorWidget);
    m_disableBox->setFont(headingFont);
    m_disableBox->setToolTip(tr("Check to disable this expression profile."));
    editorLayout->addWidget(m_disableBox);
    editorColumn->addWidget(m_editorWidget);
    navigation->addLayout(editorColumn, 1);

    m_nextButton = new QToolButton(this);
    m_nextButton->setIcon(QIcon(QStringLiteral(":/Tools/NavigateRight.png")));
    m_nextButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_nextButton->setText(tr("Next\nProfile"));
    m_nextButton->setIconSize(QSize(64, 64));
    const int margin = m_nextButton->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, m_nextButton);
    m_nextButton->setMinimumWidth(
        std::max(64, 2 * margin + m_nextButton->fontMetrics().horizontalAdvance(tr("Summary"))));
    m_nextButton->setAutoRaise(true);
    m_nextButton->setToolTip(tr("Next expression profile"));
    navigation->addWidget(m_nextButton, 0, Qt::AlignRight);
    grid->addLayout(navigation, 5, 1);

    m_progress = new QProgressBar(this);
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->setTextVisible(true);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar::chunk {background-color: #06B025;}"));
    grid->addWidget(m_progress, 6, 1);
    grid->setRowStretch(7, 1);

    connect(m_previousButton, &QToolButton::clicked, this, &CZV_CTWizardEPPage::OnPreviousEP);
    connect(m_nextButton, &QToolButton::clicked, this, &CZV_CTWizardEPPage::OnNextEP);
    connect(m_previewBox, &QCheckBox::clicked, this, &CZV_CTWizardEPPage::OnPreview);
    connect(m_linksButton, &QPushButton::clicked, this, &CZV_CTWizardEPPage::OnLinkTo);
    connect(m_disableBox, &QCheckBox::toggled, this, &CZV_CTWizardEPPage::OnDisableChecked);
}

// --- The borrowed graph -------------------------------------------------------------------------

void CZV_CTWizardEPPage::SetGraphDecorations(bool on)
{
    auto* graph = qobject_cast<CGraphWidget*>(m_borrowedGraph.data());
    if (!graph)
        return;
    if (CAxisWidget* axis = graph->GetYAxisArea())
        axis->SetBoolProperty(CAxisWidget::kShowAxisLabelKey, on, kNotifyWhenKeyNotifies);
    if (CPlotsWidget* canvas = graph->GetPlotsWidget()) {
        canvas->setContextMenuPolicy(on ? Qt::DefaultContextMenu : Qt::NoContextMenu);
        for (CCanvasActionMode* mode : canvas->GetActionModes())
            mode->setEnabled(on);
    }
    if (QWidget* tools = graph->GetToolArea())
        tools->setVisible(on);
    if (QWidget* drawer = graph->GetToolsDrawer())
        drawer->setEnabled(on);
    if (CZV_CellTypeParameter* profile = GetProfile())
        profile->SetPointsEditable(on);
}

void CZV_CTWizardEPPage::BorrowGraph()
{
    CZV_CellTypeParameter* profile = GetProfile();
    auto* graph = profile ? qobject_cast<QWidget*>(profile->GetGraph()) : nullptr;
    m_borrowedGraph = graph;
    if (!graph)
        return;
    if (graph->parentWidget() != m_graphHolder) {
        m_graphHome = graph->parentWidget();
        m_graphHomeLayout = m_graphHome ? m_graphHome->layout() : nullptr;
        graph->setParent(m_graphHolder);
        m_graphHolderLayout->addWidget(graph);
    }
    SetGraphDecorations(false);
    graph->show();
}

void CZV_CTWizardEPPage::GiveGraphBack()
{
    QWidget* graph = m_borrowedGraph;
    if (!graph)
        return;
    if (m_graphHome && graph->parentWidget() != m_graphHome) {
        graph->setParent(m_graphHome);
        if (m_graphHomeLayout)
            m_graphHomeLayout->addWidget(graph);
    }
    SetGraphDecorations(true);
    graph->show();
    m_borrowedGraph = nullptr;
    m_graphHomeLayout = nullptr;
}

// --- Showing a profile --------------------------------------------------------------------------

void CZV_CTWizardEPPage::ShowCurrentProfile(bool applySettings)
{
    if (!m_previousButton)
        return;
    const int count = ProfileCount();
    if (m_index < 1) {
        m_previousButton->setText(tr("Marker\nPage"));
        m_previousButton->setToolTip(tr("Move to the previous page"));
    } else {
        m_previousButton->setText(tr("Previous\nProfile"));
        m_previousButton->setToolTip(tr("Previous expression profile"));
    }
    if (m_index < count - 1) {
        m_nextButton->setText(tr("Next\nProfile"));
        m_nextButton->setToolTip(tr("Next expression profile"));
    } else {
        m_nextButton->setText(tr("Summary\nPage"));
        m_nextButton->setToolTip(tr("Move to the next page"));
    }
    if (m_index >= count - 1) {
        m_complete = true;
        emit completeChanged();
    }
    GiveGraphBack();
    CZV_CellTypeParameter* profile = ProfileAt(m_index);
    m_profile.Set(profile);
    if (!profile)
        return;

    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    BusyScope busy(owner);
    CZV_CellType* cellType = GetCellType();
    const qint32 kind = profile->GetMarkerKind();
    const QString hex = HexOf(MarkerKindColor(kind));
    switch (kind) {
    case 1: SetPageTitle(tr("Selection Profiles"), kNotifyWhenKeyNotifies); break;
    case 2: SetPageTitle(tr("Staging Profiles"), kNotifyWhenKeyNotifies); break;
    case 3: SetPageTitle(tr("Functional Profiles"), kNotifyWhenKeyNotifies); break;
    default: break;
    }
    if (kind == 1)
        m_band->setStyleSheet(QStringLiteral("QWidget#WizardEPEditor {background-color: ") + hex + QStringLiteral("; }"));
    else if (kind == 2 || kind == 3)
        m_band->setStyleSheet(QStringLiteral("QWidget#WizardEPEditor {background-color: ") + hex + QStringLiteral(";}"));
    else
        m_band->setStyleSheet(QString());

    const QString profileName = profile->GetStringProperty(kUserNameKey);
    QString intro = tr("Define the expression of %1 in the %2 cell type.  ").arg(profileName);
    if (cellType)
        intro = intro.arg(cellType->GetStringProperty(kUserNameKey));
    m_intro->setText(intro + tr("<br>Use the <i>Next Profile</i> and <i>Previous Profile</i> arrows to set up each "
                                "expression profile.  "));
    m_profileName->setText(profileName);
    m_eventCount->setText(tr("Cell Type Events: %1")
                              .arg(cellType ? cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey) : 0));
    m_eventCount->setStyleSheet(QStringLiteral("QWidget#WizardEventCount {color: White; background-color: ") + hex
                                + QStringLiteral("; padding-left: .25em; padding-top: 0; padding-right: .25em; "
                                                 "padding-bottom: 0; }"));

    const bool disabled = profile->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey);
    {
        const QSignalBlocker block(m_disableBox);
        m_disableBox->setChecked(disabled);
    }
    m_sheet->setEnabled(!disabled);
    m_linkLabel->setEnabled(!disabled);
    m_linksButton->setEnabled(!disabled && kind != kStagingKind);
    m_previewBox->setEnabled(!disabled);
    m_graphHolder->setEnabled(!disabled);

    CZV_CellTypeParameter* linked = profile->FindLinkedConstantProfile(0);
    if (linked) {
        const CZV_CellType* linkedType = linked->GetCellType();
        m_linkLabel->setText(profile->CountLinkedConstantProfiles() < 2
                                 ? tr("Linked to %1").arg(linkedType ? linkedType->GetStringProperty(kUserNameKey) : QString())
                                 : tr("Linked"));
    } else {
        m_linkLabel->setText(QString());
    }
    m_previewBox->setChecked(profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey) && !disabled
                             && profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));

    m_sheet->SetObject(nullptr);
    if (!m_settings) {
        m_settings = std::make_unique<CEPPropertyObject>();
        m_settings->SetWizard(owner);
    }
    m_settings->SetProfile(profile, linked != nullptr);
    m_settings->SetStringProperty(kNameKey, profile->GetName(), kNotifyWhenKeyNotifies);
    m_settings->SetStringProperty(kUserNameKey, profileName, kNotifyWhenKeyNotifies);
    m_settings->LoadFromProfile();
    m_settings->RefreshPhenotype(false);
    m_sheet->SetObject(m_settings.get());
    m_sheet->horizontalHeader()->hide();
    // The settings are shown whole: the page gives the sheet the width of its columns, and of the
    // scroll bar that a staging profile's long list needs, and the graph the rest.
    m_sheet->setMinimumWidth(m_sheet->sizeHint().width()
                             + (kind == kStagingKind ? m_sheet->verticalScrollBar()->sizeHint().width() : 0));

    profile->AutoChooseProfileType();
    if (!disabled && owner) {
        QByteArray& setup = owner->ProfilesNeedSetup();
        const bool firstSetUp = m_index < setup.size() && setup[m_index] != 0;
        if (firstSetUp) {
            if (kind == kStagingKind && profile->GetProfileChoices().size() == 1
                && profile->GetProfileSuggestion().contains(QLatin1String("Suggest"))) {
                qint32 peak = 0;
                const qint32 type =
                    std::clamp(profile->ParseProfileTypeKeyword(profile->GetProfileSuggestion(), peak), kStepUp, kThreeLevels);
                m_settings->SetIntProperty(CEPPropertyObject::kEPShapeKey, type, kNotifyWhenKeyNotifies);
            }
            if (applySettings)
                m_settings->RefitProfile(true);
        } else if (m_settings->GetIntProperty(CEPPropertyObject::kFirstPeakEstimateKey) != 0) {
            profile->RestorePointValues(true, true);
        }
    }
    BorrowGraph();
    m_progress->setFormat(QStringLiteral("%v of %m"));
    m_progress->setRange(0, count);
    m_progress->setValue(m_index + 1);
}

// --- Entering and leaving -----------------------------------------------------------------------

void CZV_CTWizardEPPage::initializePage()
{
    m_complete = false;
    m_index = -1;
    OnNextEP();
}

bool CZV_CTWizardEPPage::isComplete() const { return m_complete; }

bool CZV_CTWizardEPPage::validatePage()
{
    if (!m_complete) {
        const CPromptService::Button answer = CPromptService::Question(
            this, tr("Are You Done"),
            tr("Some expression profiles have not been set up.\nAre you sure you want to move on?  "),
            CPromptService::Yes | CPromptService::No);
        if (answer != CPromptService::Yes)
            return false;
    }
    if (CZV_CellTypeParameter* profile = GetProfile();
        profile && !profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey))
        OnPreview();
    GiveGraphBack();
    return true;
}

void CZV_CTWizardEPPage::cleanupPage()
{
    GiveGraphBack();
    m_profile.Set(nullptr);
    m_index = 0;
    CSmartWizardPage::cleanupPage();
}

// --- Navigation ---------------------------------------------------------------------------------

void CZV_CTWizardEPPage::OnNextEP()
{
    const int count = ProfileCount();
    if (m_index < count - 1) {
        {
            BusyScope busy(GetCellTypeWizard());
            if (CZV_CellTypeParameter* profile = GetProfile();
                profile && !profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey))
                OnPreview();
            ++m_index;
            ShowCurrentProfile(true);
            if (CZV_CellTypeParameter* profile = GetProfile())
                LogNameValue(QStringLiteral("CT Wizard Next EP"), profile->GetStringProperty(kUserNameKey), kLogBasic);
        }
        if (layout())
            layout()->activate();
        return;
    }
    if (QWizard* owner = wizard())
        owner->next();
}

void CZV_CTWizardEPPage::OnPreviousEP()
{
    if (m_index < 1) {
        if (QWizard* owner = wizard())
            owner->back();
        return;
    }
    {
        BusyScope busy(GetCellTypeWizard());
        if (CZV_CellTypeParameter* profile = GetProfile())
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, kNotifyWhenKeyNotifies);
        --m_index;
        ShowCurrentProfile(true);
        if (CZV_CellTypeParameter* profile = GetProfile()) {
            LogNameValue(QStringLiteral("CT Wizard Previous EP"), profile->GetStringProperty(kUserNameKey), kLogBasic);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, kNotifyWhenKeyNotifies);
            m_previewBox->setChecked(false);
        }
    }
    if (layout())
        layout()->activate();
}

void CZV_CTWizardEPPage::OnPreview()
{
    CZV_CellTypeParameter* profile = GetProfile();
    if (!profile || !profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey)
        || profile->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey)
        || profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == 0) {
        m_previewBox->setChecked(false);
        return;
    }
    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    BusyScope busy(owner);
    const bool on = !profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey);
    m_previewBox->setChecked(on);
    LogNameValue(QStringLiteral("CT Wizard EP Preview"),
                 profile->GetStringProperty(kUserNameKey) + QStringLiteral(":") + (on ? QStringLiteral("1") : QStringLiteral("0")),
                 kLogBasic);
    CZV_CellType* cellType = GetCellType();
    if (on) {
        const CSmartListMode* packet = cellType ? cellType->GetModelListModePacket() : nullptr;
        if (packet && packet->GetUsedRows() > 0) {
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, kNotifyWhenKeyNotifies);
            if (m_settings)
                m_settings->RefitProfile(false);
            if (!profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey)) {
                m_previewBox->setChecked(false);
                ResetUserAbort();
            }
        } else {
            m_previewBox->setChecked(false);
        }
        if (owner && m_index >= 0 && m_index < owner->ProfilesNeedSetup().size())
            owner->ProfilesNeedSetup()[m_index] = 0;
    } else {
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, kNotifyWhenKeyNotifies);
        if (m_settings) {
            m_settings->RefitProfile(false);
            if (m_settings->GetIntProperty(CEPPropertyObject::kFirstPeakEstimateKey) != 0)
                profile->RestorePointValues(true, true);
        }
    }
    m_eventCount->setText(
        tr("Cell Type Events: %1").arg(cellType ? cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey) : 0));
}

void CZV_CTWizardEPPage::OnLinkTo()
{
    CZV_CellTypeParameter* profile = GetProfile();
    if (!profile || !profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey)
        || profile->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey))
        return;
    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    const bool wasEnabled = owner && owner->isEnabled();
    if (owner)
        owner->setEnabled(false);
    LogMessage(QStringLiteral("CT Wizard Link To"), kLogBasic);
    if (profile->ShowLinkMenu(this)) {
        profile->SetStringProperty(CZV_CellTypeParameter::kParameterPhenotypeKey, QString(), kNotifyWhenKeyNotifies);
        ShowCurrentProfile(false);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, kNotifyWhenKeyNotifies);
    }
    if (owner)
        owner->setEnabled(wasEnabled);
}

void CZV_CTWizardEPPage::OnDisableChecked(bool disable)
{
    if (CZV_CellTypeParameter* profile = GetProfile())
        profile->SetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey, disable, kNotifyWhenKeyNotifies);
    ShowCurrentProfile(true);
}
