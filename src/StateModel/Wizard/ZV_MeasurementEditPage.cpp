#include "StateModel/Wizard/ZV_MeasurementEditPage.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CGraph1P.h"
#include "Graphics/Graphs/CPlot1P.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "Platform/LogCalls.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Wizard/MassCytometerRange.h"
#include "StateModel/Wizard/MeasurementWizardModel.h"
#include "StateModel/Wizard/WizardPageLayout.h"
#include "Transforms/CSmartTransform.h"
#include "Utilities/CPromptService.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSFileManager.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWizard>

#include <algorithm>
#include <iterator>

ZV_REGISTER_CLASS(CZV_MeasurementEditPage, CSmartWizardPage);

namespace {

constexpr qint32 kPriority = 10;
constexpr qint32 kMassCytometerType = CCytometerDictionary::FluidigmCytometer;

// The transform keys whose change rescales the preview, with the measurement's abbreviation.
constexpr qint32 kPreviewKeys[] = {
    CCommonParameter::kAbbreviationKey,   CSmartTransform::kTransformTypeKey,
    CSmartTransform::kLockMaxLinearRangeKey, CSmartTransform::kMaxLinearRangeKey,
    CSmartTransform::kMinLinearOptionKey, CSmartTransform::kAutoMinVisibleAreaKey,
    CSmartTransform::kNegativePercentKey, CSmartTransform::kMinLinearRangeKey,
    CSmartTransform::kCalculateNumDecadesKey, CSmartTransform::kTransformDecadesKey,
    CSmartTransform::kAutoBKey,           CSmartTransform::kTransformBCoefKey,
    CSmartTransform::kVLogAlphaKey,       CSmartTransform::kVLogBetaKey,
};

// While alive: the wait cursor and the wizard disabled; afterwards enabled again when it was.
class CBusyWizard
{
public:
    explicit CBusyWizard(QWizard* wizard) : m_wizard(wizard)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_wasEnabled = m_wizard && m_wizard->isEnabled();
        if (m_wizard)
            m_wizard->setEnabled(false);
    }
    ~CBusyWizard()
    {
        if (m_wizard && m_wasEnabled)
            m_wizard->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    CBusyWizard(const CBusyWizard&) = delete;
    CBusyWizard& operator=(const CBusyWizard&) = delete;

private:
    QWizard* m_wizard;
    bool m_wasEnabled = false;
};

void MarkNotifying(CEditPropertyItem* item)
{
    if (item)
        item->notifyChanges = true;
}

void SetUpNavigationButton(QToolButton* button, const QString& icon, const QString& text, const QString& tip)
{
    button->setIcon(QIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setText(text);
    button->setIconSize(QSize(64, 64));
    button->setAutoRaise(true);
    button->setToolTip(tip);
}

}  // namespace

CZV_MeasurementEditPage::CZV_MeasurementEditPage() : CSmartWizardPage() { ClearProperties(); }

CZV_MeasurementEditPage::CZV_MeasurementEditPage(const QString& name, const QString& description, int pageId)
    : CSmartWizardPage(name, description, pageId)
{
    ClearProperties();
}

CZV_MeasurementEditPage::~CZV_MeasurementEditPage() = default;

QPixmap CZV_MeasurementEditPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

// --- Layout -------------------------------------------------------------------------------------

void CZV_MeasurementEditPage::CreatePageLayout()
{
    using namespace zv::wizard;
    if (m_progress)
        return;
    setStyleSheet(QStringLiteral("QToolButton {background: none;}"));
    QGridLayout* grid = MakePageGrid(this, 1.0, true);
    m_heading = MakeHeadingLabel(tr("Edit the measurement's properties. "), this);
    grid->addWidget(m_heading, 1, 1);
    grid->addItem(new QSpacerItem(0, logicalDpiY() / 4, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 1);
    grid->setRowStretch(2, 2);

    auto* column = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    m_previousButton = new QToolButton(this);
    SetUpNavigationButton(m_previousButton, QStringLiteral(":/Tools/NavigateLeft.png"), tr("Previous\nMeasurement"),
                          tr("Previous measurement"));
    m_nextButton = new QToolButton(this);
    SetUpNavigationButton(m_nextButton, QStringLiteral(":/Tools/NavigateRight.png"), tr("Next\nMeasurement"),
                          tr("Next measurement"));
    for (QToolButton* button : {m_previousButton, m_nextButton}) {
        button->adjustSize();
        button->setMinimumWidth(button->sizeHint().width());
    }
    connect(m_previousButton, &QToolButton::clicked, this, &CZV_MeasurementEditPage::OnPreviousMeasurement);
    connect(m_nextButton, &QToolButton::clicked, this, &CZV_MeasurementEditPage::OnNextMeasurement);

    const auto makeTable = [this] {
        auto* table = new CSmartPropertyListTable(nullptr, this);
        table->setFrameShape(QFrame::NoFrame);
        table->setShowGrid(false);
        table->verticalHeader()->hide();
        table->setFont(font());
        table->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
        return table;
    };
    m_measurementTable = makeTable();
    m_transformTable = makeTable();

    CZV_CellTypeMap* model = FindModelFrom(this);
    CListModeEngine* engine = model ? model->GetListModeEngine() : nullptr;
    const QColor plotColour =
        engine ? QColor::fromRgba(engine->GetUIntProperty(CListModeEngine::kNoGateColorKey)) : QColor(0x77, 0x77, 0x77);
    m_previewGraph = new CGraph1P(this, engine, QStringLiteral("Preview Graph"), QString());
    if (!AddChild(m_previewGraph)) {
        delete m_previewGraph;
        m_previewGraph = nullptr;
    }
    if (m_previewGraph) {
        m_previewGraph->SetIntProperty(kUserDeletableKey, 0, kNotifyWhenKeyNotifies);
        m_previewGraph->SetBoolProperty(kEditEnableKey, false, kNotifyWhenKeyNotifies);
        m_previewGraph->SetStringProperty(CGraphCommon::kGraphTitleKey, QString(), kNotifyWhenKeyNotifies);
        m_previewGraph->SetIntProperty(CGraphWidget::kXAxisMarkerHeightKey, 0, kNotifyWhenKeyNotifies);
        m_previewGraph->SetIntProperty(CGraphWidget::kTitleHeightKey, 0, kNotifyWhenKeyNotifies);
        CGraphWidget::SetAxisAreasEnabled(m_previewGraph, false);
        for (CAxisWidget* axis : {m_previewGraph->GetXAxisArea(), m_previewGraph->GetYAxisArea()}) {
            if (!axis)
                continue;
            // The label menu is what highlights the axis name under the mouse.
            axis->LabelMenuEnabled = false;
            axis->SetBoolProperty(kEditEnableKey, false, kNotifyWhenKeyNotifies);
        }
        if (CAxisWidget* axis = m_previewGraph->GetYAxisArea())
            axis->SetBoolProperty(CAxisWidget::kShowAxisLabelKey, false, kNotifyWhenKeyNotifies);
        if (CPlotsWidget* canvas = m_previewGraph->GetPlotsWidget()) {
            canvas->SetBoolProperty(kEditEnableKey, false, kNotifyWhenKeyNotifies);
            canvas->SetBoolProperty(kSearchModeKey, false, kNotifyWhenKeyNotifies);
        }
        if (CPlot1P* plot = m_previewGraph->GetHistogramPlot()) {
            plot->SetIntProperty(CPlot1P::kPlotFillHistogramKey, 0, kNotifyWhenKeyNotifies);
            plot->SetUIntProperty(CPlot1P::kPlotColorKey, plotColour.rgba(), kNotifyWhenKeyNotifies);
        }
    }

    auto* tables = new QVBoxLayout;
    tables->addWidget(m_measurementTable);
    auto* lower = new QHBoxLayout;
    lower->addWidget(m_transformTable);
    if (m_previewGraph)
        lower->addWidget(m_previewGraph, 1);
    tables->addLayout(lower, 1);
    row->addWidget(m_previousButton, 0, Qt::AlignLeft);
    row->addLayout(tables, 1);
    row->addWidget(m_nextButton, 0, Qt::AlignRight);
    column->addLayout(row, 1);

    m_progress = new QProgressBar(this);
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->setTextVisible(true);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar::chunk {background-color: #06B025;}"));
    column->addWidget(m_progress);
    grid->addLayout(column, 3, 1);
    grid->setRowStretch(4, 1);
    if (model)
        CIRegisterNotify(model, CZV_CellTypeMap::MODEL_NOTIFICATION, kAliasSameAsId, kPriority);
}

// --- The list -----------------------------------------------------------------------------------

QList<CCommonParameter*> CZV_MeasurementEditPage::GetEditedMeasurements() const
{
    QList<CCommonParameter*> list;
    for (const auto& pointer : m_edited) {
        if (auto* measurement = dynamic_cast<CCommonParameter*>(pointer->Get()))
            list.append(measurement);
    }
    return list;
}

CCommonParameter* CZV_MeasurementEditPage::GetShownMeasurement() const
{
    return dynamic_cast<CCommonParameter*>(m_shown.Get());
}

void CZV_MeasurementEditPage::initializePage()
{
    m_allVisited = false;
    m_edited.clear();
    if (CAllCommonParameters* database = zv::wizard::FindModelDatabaseFrom(this)) {
        for (qint32 i = 0; i < database->GetChildCount(); ++i) {
            CCommonParameter* measurement = database->GetEntry(i);
            if (!measurement || !measurement->GetBoolProperty(CCommonParameter::kSelectedForEditKey))
                continue;
            auto pointer = std::make_unique<CPointer>();
            pointer->Set(measurement);
            m_edited.push_back(std::move(pointer));
        }
    }
    m_currentIndex = -1;
    // With nothing to edit the page only shows its buttons; it does not move on while entered.
    if (m_edited.empty())
        ShowMeasurement();
    else
        OnNextMeasurement();
}

void CZV_MeasurementEditPage::cleanupPage() { m_currentIndex = 0; }

bool CZV_MeasurementEditPage::validatePage()
{
    if (!m_allVisited
        && CPromptService::Question(this, tr("Are You Done"),
                                    tr("Some measurements have not been setup.\nAre you sure you want to move on?  "))
               != CPromptService::Yes)
        return false;
    RestoreEditors(GetShownMeasurement());
    return true;
}

// --- Stepping -----------------------------------------------------------------------------------

void CZV_MeasurementEditPage::OnNextMeasurement()
{
    if (m_currentIndex < EditedCount() - 1) {
        CBusyWizard busy(wizard());
        ++m_currentIndex;
        ShowMeasurement();
        if (const CCommonParameter* measurement = GetShownMeasurement())
            LogNameValue(QStringLiteral("Measurement Wizard Next Measurement"),
                         measurement->GetStringProperty(kUserNameKey), kLogBasic);
        else
            LogMessage(QStringLiteral("Measurement Wizard Next Measurement: Unknown"), kLogBasic);
        return;
    }
    if (QWizard* owner = wizard())
        owner->next();
}

void CZV_MeasurementEditPage::OnPreviousMeasurement()
{
    if (m_currentIndex <= 0) {
        if (QWizard* owner = wizard())
            owner->back();
        return;
    }
    CBusyWizard busy(wizard());
    --m_currentIndex;
    ShowMeasurement();
}

void CZV_MeasurementEditPage::RestoreEditors(CCommonParameter* measurement)
{
    if (!measurement)
        return;
    measurement->AddEditors();
    if (CSmartTransform* transform = measurement->GetNewLinearTransform())
        transform->AddEditors();
}

void CZV_MeasurementEditPage::AddTransformRows(CSmartTransform* transform)
{
    transform->ClearProperties();
    const auto add = [transform](qint32 key) {
        MarkNotifying(transform->AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow));
    };
    const auto heading = [transform](const QString& text) {
        MarkNotifying(transform->AddNamedProperty(text, QColor(), QColor(Qt::gray)));
    };
    for (qint32 key : {CSmartTransform::kTransformTypeKey, CSmartTransform::kCalculateNumDecadesKey,
                       CSmartTransform::kTransformDecadesKey, CSmartTransform::kTransformBCoefKey,
                       CSmartTransform::kVLogBetaKey})
        add(key);
    heading(tr("Maximum"));
    add(CSmartTransform::kLockMaxLinearRangeKey);
    add(CSmartTransform::kMaxLinearRangeKey);
    heading(tr("Minimum"));
    for (qint32 key : {CSmartTransform::kMinLinearOptionKey, CSmartTransform::kNegativePercentKey,
                       CSmartTransform::kAutoMinVisibleAreaKey, CSmartTransform::kMinLinearRangeKey})
        add(key);
}

CListModeEngine* CZV_MeasurementEditPage::EngineOf(CCommonParameter* measurement)
{
    // The database's engine; a database that does not know one works with the model's.
    CAllCommonParameters* database = measurement ? measurement->GetDatabase() : nullptr;
    CListModeEngine* engine = database ? database->GetEngine() : nullptr;
    if (!engine) {
        CZV_CellTypeMap* model = zv::wizard::FindModelFrom(this);
        engine = model ? model->GetListModeEngine() : nullptr;
    }
    return engine;
}

qint32 CZV_MeasurementEditPage::ColumnOf(CCommonParameter* measurement)
{
    CListModeEngine* engine = EngineOf(measurement);
    if (!engine || !engine->GetTransformedParamGroup())
        return -1;
    return measurement->GetIntProperty(CCommonParameter::kCurrentParamIndexKey);
}

void CZV_MeasurementEditPage::ApplyMassCytometerRange(CCommonParameter* measurement, CSmartTransform* transform,
                                                      qint32 column)
{
    CDataTransfer request;
    if (!SendRequest(CFCSFileManager::FILE_MANAGER_REQUEST, &request))
        return;
    const QVariant* address = request.GetArg(QStringLiteral("FCS File Manager"));
    const CFCSFileManager* manager = address ? ::FindLiveObject<CFCSFileManager>(*address) : nullptr;
    const CCytometerDictionary* dictionary = manager ? manager->GetCytometerDictionary() : nullptr;
    if (!dictionary || dictionary->GetIntProperty(CCytometerDictionary::kCytometerTypeKey) != kMassCytometerType
        || column < 0 || transform->HasProperty(CSmartTransform::kLockMaxLinearRangeKey))
        return;
    // A column whose upper end reads back as no finite value keeps the transform as it is.
    CListModeEngine* engine = EngineOf(measurement);
    CTransformedParamGroup* group = engine ? engine->GetTransformedParamGroup() : nullptr;
    CTransformedParam* data = group ? group->GetColumn(column) : nullptr;
    double linear = 0.0;
    if (data)
        linear = data->TransformedToLinear(data->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey), true);
    const std::optional<double> range = zv::wizard::MassCytometerMaxRange(linear);
    if (!range)
        return;
    transform->SetIntProperty(CSmartTransform::kLockMaxLinearRangeKey, 1, kNotifyWhenKeyNotifies);
    transform->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, *range, kNotifyWhenKeyNotifies);
    transform->NotifyChanged(CSmartTransform::kMaxLinearRangeKey);
}

void CZV_MeasurementEditPage::RescalePreview()
{
    if (!m_previewGraph)
        return;
    m_previewGraph->RescaleAxes();
    if (CAxisWidget* axis = m_previewGraph->GetXAxisArea())
        axis->SetHover(false);
}

void CZV_MeasurementEditPage::ShowMeasurement()
{
    const int count = EditedCount();
    const int index = m_currentIndex;
    if (m_previousButton && m_nextButton) {
        if (index < 1) {
            m_previousButton->setText(tr("Select\nPage"));
            m_previousButton->setToolTip(tr("Move to the previous page"));
        } else {
            m_previousButton->setText(tr("Previous\nMeasurement"));
            m_previousButton->setToolTip(tr("Previous measurement"));
        }
        if (index < count - 1) {
            m_nextButton->setText(tr("Next\nMeasurement"));
            m_nextButton->setToolTip(tr("Next measurement"));
        } else {
            m_nextButton->setText(tr("Next\nPage"));
            m_nextButton->setToolTip(tr("Move to the next page"));
        }
    }
    if (index >= count - 1) {
        m_allVisited = true;
        emit completeChanged();
    }
    CBusyWizard busy(wizard());
    if (CCommonParameter* previous = GetShownMeasurement()) {
        RemoveNotify(previous, PROPERTY_CHANGED);
        RestoreEditors(previous);
    }
    CCommonParameter* measurement =
        index >= 0 && index < count ? dynamic_cast<CCommonParameter*>(m_edited[size_t(index)]->Get()) : nullptr;
    m_shown.Set(measurement);
    if (measurement) {
        if (m_heading)
            m_heading->setText(tr("Edit the properties of %1. ")
                                   .arg(measurement->GetStringProperty(CCommonParameter::kLookupParamNameKey)));
        measurement->ClearProperties();
        CEditPropertyItem* name =
            measurement->AddProperty(kUserNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        if (name)
            name->name = tr("Measurement");
        MarkNotifying(name);
        MarkNotifying(measurement->AddProperty(CCommonParameter::kAbbreviationKey, CEditPropertyItem::Unlocked,
                                               CEditPropertyItem::PropertyRow));
        measurement->AddProperty(CCommonParameter::kCPColorKey, CEditPropertyItem::Unlocked,
                                 CEditPropertyItem::PropertyRow);
        if (m_measurementTable) {
            m_measurementTable->SetObject(measurement);
            // Three rows: the table takes no more height than they need.
            m_measurementTable->ResizeToContents();
            m_measurementTable->setFixedHeight(m_measurementTable->horizontalHeader()->sizeHint().height()
                                               + m_measurementTable->verticalHeader()->length()
                                               + 2 * m_measurementTable->frameWidth());
        }
        CIRegisterNotify(measurement, PROPERTY_CHANGED, kAliasSameAsId, kPriority);

        if (CSmartTransform* transform = measurement->GetNewLinearTransform()) {
            AddTransformRows(transform);
            CIRegisterNotify(transform, PROPERTY_CHANGED, kAliasSameAsId, kPriority);
            const qint32 column = ColumnOf(measurement);
            ApplyMassCytometerRange(measurement, transform, column);
            transform->ValidateSettings();
            transform->UpdateEditorStates();
            if (m_transformTable)
                m_transformTable->SetObject(transform);
            if (m_previewGraph) {
                CGraphWidget::SetAxisParameter(m_previewGraph, m_previewGraph->GetXAxisArea(), column);
                if (m_transformTable) {
                    m_transformTable->ResizeToContents();
                    // At least as wide as the table, whatever the page's width when it is entered
                    // (the wizard grows to hold both): a narrower graph shows no histogram.
                    m_previewGraph->setMinimumWidth(std::max(logicalDpiX(), m_transformTable->sizeHint().width()));
                }
            }
            RescalePreview();
        }
    }
    if (m_progress) {
        m_progress->setFormat(QStringLiteral("%v of %m"));
        m_progress->setRange(0, count);
        m_progress->setValue(index + 1);
    }
}

bool CZV_MeasurementEditPage::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == PROPERTY_CHANGED && packet) {
        const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
        const QVariant* key = packet->GetArg(QStringLiteral("PropID"));
        if (key && !(control && control->toInt() == kNotifyLoaded)
            && std::find(std::begin(kPreviewKeys), std::end(kPreviewKeys), key->toInt()) != std::end(kPreviewKeys))
            RescalePreview();
    }
    return CSmartWizardPage::OnNotify(sender, id, code, packet);
}
