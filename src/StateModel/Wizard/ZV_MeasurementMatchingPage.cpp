#include "StateModel/Wizard/ZV_MeasurementMatchingPage.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/ParameterNames.h"
#include "Platform/LogCalls.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Wizard/MeasurementWizardModel.h"
#include "StateModel/Wizard/WizardPageLayout.h"
#include "Utilities/CPromptService.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

ZV_REGISTER_CLASS(CZV_MeasurementMatchingPage, CSmartWizardPage);

namespace {

constexpr qint32 kUserNameKey = CDumbObject::kUserNameKey;
constexpr qint32 kLookupKey = CCommonParameter::kLookupParamNameKey;
constexpr qint32 kShortKey = CCommonParameter::kShortParamNameKey;
constexpr qint32 kLongKey = CCommonParameter::kLongParamNameKey;
constexpr qint32 kSearchModeKey = CDumbObject::kSearchModeKey;

const QString& DeletedPrefix()
{
    static const QString prefix = QStringLiteral("<To be deleted> ");
    return prefix;
}

QString Text(const CDumbObject* object, qint32 key) { return object->GetStringProperty(key); }

QString JoinedFcsName(const CCommonParameter* entry)
{
    return MakeShortLongParameterName(Text(entry, kShortKey), Text(entry, kLongKey), QString());
}

bool Shown(const CDumbObject* entry) { return entry->GetBoolProperty(kSearchModeKey); }

CCommonParameter* EntryAt(const CAllCommonParameters* list, qint32 i) { return list->GetEntry(i); }

// A copy of the database measurement for one of the scratch lists, with all its keys.
CCommonParameter* CopyOf(CCommonParameter* measurement)
{
    CDumbObject* copy = measurement->Clone(1);
    auto* entry = dynamic_cast<CCommonParameter*>(copy);
    if (!entry)
        delete copy;
    return entry;
}

// The log line of a match or unmatch; the names are shown as text.
QString LogLine(const QString& fcsName, const char* verb, const QString& modelName)
{
    return QStringLiteral("<b>") + fcsName.toHtmlEscaped() + QStringLiteral("</b> ") + QLatin1String(verb)
           + QStringLiteral(" <b>") + modelName.toHtmlEscaped() + QStringLiteral("</b>");
}

}  // namespace

CZV_MeasurementMatchingPage::CZV_MeasurementMatchingPage() : CSmartWizardPage() { ClearProperties(); }

CZV_MeasurementMatchingPage::CZV_MeasurementMatchingPage(const QString& name, const QString& description, int pageId)
    : CSmartWizardPage(name, description, pageId)
{
    ClearProperties();
}

QPixmap CZV_MeasurementMatchingPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

// --- Layout -------------------------------------------------------------------------------------

void CZV_MeasurementMatchingPage::CreatePageLayout()
{
    using namespace zv::wizard;
    if (m_fcsList)
        return;
    QGridLayout* grid = MakePageGrid(this, 1.0, true);
    auto* heading =
        MakeHeadingLabel(tr("Match <i>FCS</i> measurements to the correct <i>Model</i> measurements."), this);
    heading->setWordWrap(true);
    grid->addWidget(heading, 1, 1);
    grid->setRowStretch(2, 1);

    auto* radios = new QGroupBox(this);
    auto* radioRow = new QHBoxLayout(radios);
    m_showUnmatched = new QRadioButton(tr("Show Unmatched"), radios);
    m_showUnmatched->setToolTip(tr("Show only unmatched measurements"));
    m_showUnmatched->setChecked(true);
    m_showAll = new QRadioButton(tr("Show All"), radios);
    m_showAll->setToolTip(tr("Show all measurements"));
    m_showAll->setChecked(false);
    radioRow->addWidget(m_showUnmatched);
    radioRow->addWidget(m_showAll);
    radioRow->addStretch();
    grid->addWidget(radios, 3, 1);
    connect(m_showUnmatched, &QRadioButton::clicked, this, &CZV_MeasurementMatchingPage::OnShowUnmatched);
    connect(m_showAll, &QRadioButton::clicked, this, &CZV_MeasurementMatchingPage::OnShowAll);

    auto* tables = new QGridLayout;
    QFont bold = QLabel().font();
    bold.setWeight(QFont::Bold);
    auto* fcsLabel = new QLabel(tr("FCS Measurements"), this);
    fcsLabel->setFont(bold);
    tables->addWidget(fcsLabel, 0, 0);

    // The object names keep their stored spelling.
    m_fcsList = new CAllCommonParameters(QStringLiteral("FCS Measurments"), QString());
    m_fcsList->SetRememberActive(false);
    if (!AddChild(m_fcsList)) {
        delete m_fcsList;
        m_fcsList = nullptr;
    }
    m_modelList = new CAllCommonParameters(QStringLiteral("Model Measurments"), QString());
    m_modelList->SetRememberActive(false);
    if (!AddChild(m_modelList)) {
        delete m_modelList;
        m_modelList = nullptr;
    }
    if (m_fcsList) {
        m_fcsList->ClearShownProperties();
        m_fcsList->AddShownProperty(kShortKey, 0, 1, tr("FCS Name"));
        m_fcsList->AddShownProperty(kLongKey, 0, 1, tr("FCS String"));
        m_fcsList->AddShownProperty(kUserNameKey, 0, 1, tr("Matched To"));
    }
    if (m_modelList) {
        m_modelList->ClearShownProperties();
        m_modelList->AddShownProperty(kUserNameKey, 0, 1, tr("Name"));
        m_modelList->AddShownProperty(kLookupKey, 0, 1, tr("Matched To"));
    }

    const auto makeTable = [this](CAllCommonParameters* list) {
        auto* table = new CSmartChildListTable(list, this, QAbstractItemView::SingleSelection, false);
        table->setFont(font());
        // The current row stays marked when the table loses the focus.
        QPalette colours = table->palette();
        colours.setBrush(QPalette::Inactive, QPalette::Highlight, colours.brush(QPalette::Active, QPalette::Highlight));
        colours.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                         colours.brush(QPalette::Active, QPalette::HighlightedText));
        table->setPalette(colours);
        return table;
    };
    m_fcsTable = makeTable(m_fcsList);
    tables->addWidget(m_fcsTable, 1, 0);
    connect(m_fcsTable, &QTableWidget::itemSelectionChanged, this, &CZV_MeasurementMatchingPage::FCSSelectionChanged);

    auto* buttons = new QVBoxLayout;
    m_matchButton = new QPushButton(tr("Match"), this);
    m_matchButton->setEnabled(false);
    m_unmatchButton = new QPushButton(tr("Unmatch"), this);
    m_unmatchButton->setEnabled(false);
    buttons->addWidget(m_matchButton);
    buttons->addWidget(m_unmatchButton);
    buttons->addStretch();
    tables->addLayout(buttons, 1, 1);
    connect(m_matchButton, &QPushButton::clicked, this, &CZV_MeasurementMatchingPage::OnMatch);
    connect(m_unmatchButton, &QPushButton::clicked, this, &CZV_MeasurementMatchingPage::OnUnMatch);

    auto* modelLabel = new QLabel(tr("Model Measurements"), this);
    modelLabel->setFont(bold);
    tables->addWidget(modelLabel, 0, 2);
    m_modelTable = makeTable(m_modelList);
    tables->addWidget(m_modelTable, 1, 2);
    connect(m_modelTable, &QTableWidget::itemSelectionChanged, this,
            &CZV_MeasurementMatchingPage::ModelSelectionChanged);
    tables->setColumnStretch(0, 3);
    tables->setColumnStretch(2, 2);
    grid->addLayout(tables, 4, 1);
    grid->setRowStretch(5, 1);
}

// --- Filling the lists --------------------------------------------------------------------------

bool CZV_MeasurementMatchingPage::IsShowAll() const { return m_showAll && m_showAll->isChecked(); }

void CZV_MeasurementMatchingPage::TidyDatabase()
{
    CZV_CellTypeMap* model = zv::wizard::FindModelFrom(this);
    CAllCommonParameters* database = model ? model->GetParameterDatabase() : nullptr;
    if (!database)
        return;
    // The lookup may still name an entry just deleted (one marked while it kept a condition).
    if (database->DeleteMarkedChildren())
        database->RebuildLookup(false);
    database->UpdateLiveParameters(model->GetListModeEngine());
}

void CZV_MeasurementMatchingPage::FitColumnIfFree(CSmartChildListTable* table, int column)
{
    if (table && column < table->columnCount() && table->GetColumnWidth(column) < 0)
        table->resizeColumnToContents(column);
}

void CZV_MeasurementMatchingPage::FinishFill(CAllCommonParameters* list, CSmartChildListTable* table, qint32 sortKey)
{
    if (list->GetChildCount() > 1)
        list->SortChildren(sortKey, false, Qt::CaseInsensitive);
    else
        list->NotifyChildrenChanged();
    if (!table)
        return;
    table->Rebuild();
    table->clearSelection();
    table->setCurrentItem(nullptr);
    for (int column = 0; column < table->columnCount(); ++column)
        FitColumnIfFree(table, column);
}

void CZV_MeasurementMatchingPage::FillFCSList()
{
    if (!m_fcsList)
        return;
    m_updating = true;
    for (qint32 i = 0; i < m_fcsList->GetChildCount(); ++i)
        EntryAt(m_fcsList, i)->SetBoolProperty(kSearchModeKey, false, kNotifyWhenKeyNotifies);
    CAllCommonParameters* database = zv::wizard::FindModelDatabaseFrom(this);
    if (database) {
        const bool showAll = IsShowAll();
        for (qint32 i = 0; i < database->GetChildCount(); ++i) {
            CCommonParameter* measurement = database->GetEntry(i);
            if (!measurement || measurement->IsObsolete() || !measurement->GetBoolProperty(CCommonParameter::kLiveKey))
                continue;
            const bool used = measurement->GetBoolProperty(CCommonParameter::kUsedKey);
            if (!showAll && used)
                continue;
            const QString lookup = Text(measurement, kLookupKey);
            CCommonParameter* existing = nullptr;
            for (qint32 j = 0; j < m_fcsList->GetChildCount() && !existing; ++j) {
                if (Text(EntryAt(m_fcsList, j), kLookupKey) == lookup)
                    existing = EntryAt(m_fcsList, j);
            }
            if (existing) {
                existing->SetBoolProperty(kSearchModeKey, true, kNotifyWhenKeyNotifies);
                continue;
            }
            CCommonParameter* copy = CopyOf(measurement);
            if (!copy)
                continue;
            if (Text(copy, kShortKey).isEmpty() && Text(copy, kLongKey).isEmpty())
                copy->SetStringProperty(kShortKey, Text(copy, kLookupKey), kSilent);
            // Unless Show All finds it matched already, the entry starts unmatched.
            if (!showAll || (!used && Text(measurement, kUserNameKey) == lookup))
                copy->SetStringProperty(kUserNameKey, QString(), kSilent);
            copy->SetBoolProperty(kSearchModeKey, true, kSilent);
            if (!m_fcsList->AddChild(copy))
                delete copy;
        }
    }
    FinishFill(m_fcsList, m_fcsTable, kShortKey);
    m_updating = false;
}

void CZV_MeasurementMatchingPage::FillModelList()
{
    if (!m_modelList)
        return;
    m_updating = true;
    for (qint32 i = 0; i < m_modelList->GetChildCount(); ++i)
        EntryAt(m_modelList, i)->SetBoolProperty(kSearchModeKey, false, kNotifyWhenKeyNotifies);
    CAllCommonParameters* database = zv::wizard::FindModelDatabaseFrom(this);
    if (database) {
        const bool showAll = IsShowAll();
        for (qint32 i = 0; i < database->GetChildCount(); ++i) {
            CCommonParameter* measurement = database->GetEntry(i);
            if (!measurement || measurement->IsObsolete())
                continue;
            const bool live = measurement->GetBoolProperty(CCommonParameter::kLiveKey);
            const bool used = measurement->GetBoolProperty(CCommonParameter::kUsedKey);
            // Measurements of the file that the model does not use belong to the FCS side only.
            if (showAll ? (live && !used) : (live || !used))
                continue;
            auto* existing = dynamic_cast<CCommonParameter*>(m_modelList->GetChild(measurement->GetName()));
            if (existing) {
                // Show Unmatched keeps the entries matched on this page hidden.
                const bool show = showAll || Text(existing, kLookupKey).isEmpty();
                existing->SetBoolProperty(kSearchModeKey, show, kNotifyWhenKeyNotifies);
                continue;
            }
            CCommonParameter* copy = CopyOf(measurement);
            if (!copy)
                continue;
            if (!showAll || (!used && Text(measurement, kUserNameKey) == Text(measurement, kLookupKey)))
                copy->SetStringProperty(kLookupKey, QString(), kSilent);
            copy->SetBoolProperty(kSearchModeKey, true, kSilent);
            if (!m_modelList->AddChild(copy))
                delete copy;
        }
    }
    FinishFill(m_modelList, m_modelTable, kUserNameKey);
    m_updating = false;
}

void CZV_MeasurementMatchingPage::UpdateMatchButtons()
{
    if (!m_matchButton || !m_unmatchButton)
        return;
    m_matchButton->setEnabled(false);
    m_unmatchButton->setEnabled(false);
    const CCommonParameter* fcs = SelectedFCSEntry();
    const CCommonParameter* model = SelectedModelEntry();
    if (!fcs || !model)
        return;
    const QString fcsMatch = Text(fcs, kUserNameKey);
    if (fcsMatch == Text(model, kUserNameKey))
        m_unmatchButton->setEnabled(true);
    else if (fcsMatch.isEmpty() && Text(model, kLookupKey).isEmpty())
        m_matchButton->setEnabled(true);
}

// --- Selection ----------------------------------------------------------------------------------

CCommonParameter* CZV_MeasurementMatchingPage::SelectedFCSEntry() const
{
    if (!m_fcsTable || !m_fcsTable->currentItem())
        return nullptr;
    return dynamic_cast<CCommonParameter*>(m_fcsTable->GetRowObject(m_fcsTable->currentRow()));
}

CCommonParameter* CZV_MeasurementMatchingPage::SelectedModelEntry() const
{
    if (!m_modelTable || !m_modelTable->currentItem())
        return nullptr;
    return dynamic_cast<CCommonParameter*>(m_modelTable->GetRowObject(m_modelTable->currentRow()));
}

void CZV_MeasurementMatchingPage::SelectEntryRow(CSmartChildListTable* table, CCommonParameter* entry)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->GetRowObject(row) != entry)
            continue;
        table->SelectRow(row, false);
        if (QTableWidgetItem* item = table->item(row, 0))
            table->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        return;
    }
}

void CZV_MeasurementMatchingPage::FCSSelectionChanged()
{
    if (m_updating || !m_fcsTable || !m_modelTable || !m_fcsList || !m_modelList)
        return;
    m_updating = true;
    if (const CCommonParameter* fcs = SelectedFCSEntry()) {
        CCommonParameter* partner = nullptr;
        const QString matched = Text(fcs, kUserNameKey);
        const qint32 count = m_modelList->GetChildCount();
        if (!matched.isEmpty()) {
            for (qint32 i = 0; i < count && !partner; ++i) {
                if (Text(EntryAt(m_modelList, i), kUserNameKey) == matched)
                    partner = EntryAt(m_modelList, i);
            }
        } else {
            const QString shortName = Text(fcs, kShortKey);
            const QString longName = Text(fcs, kLongKey);
            const QString joined = JoinedFcsName(fcs);
            const auto candidate = [](const CCommonParameter* entry) {
                return Shown(entry) && Text(entry, kLookupKey).isEmpty();
            };
            for (qint32 i = 0; i < count && !partner; ++i) {
                CCommonParameter* entry = EntryAt(m_modelList, i);
                const QString name = Text(entry, kUserNameKey);
                if (candidate(entry) && (name.compare(shortName, Qt::CaseInsensitive) == 0
                                         || name.compare(longName, Qt::CaseInsensitive) == 0))
                    partner = entry;
            }
            for (qint32 i = 0; i < count && !partner; ++i) {
                CCommonParameter* entry = EntryAt(m_modelList, i);
                if (candidate(entry) && joined.contains(Text(entry, kUserNameKey), Qt::CaseInsensitive))
                    partner = entry;
            }
        }
        if (partner)
            SelectEntryRow(m_modelTable, partner);
    }
    UpdateMatchButtons();
    m_updating = false;
}

void CZV_MeasurementMatchingPage::ModelSelectionChanged()
{
    if (m_updating || !m_fcsTable || !m_modelTable || !m_fcsList || !m_modelList)
        return;
    m_updating = true;
    if (const CCommonParameter* model = SelectedModelEntry()) {
        CCommonParameter* partner = nullptr;
        const QString lookup = Text(model, kLookupKey);
        const QString name = Text(model, kUserNameKey);
        const qint32 count = m_fcsList->GetChildCount();
        for (qint32 i = 0; i < count && !partner; ++i) {
            if (Text(EntryAt(m_fcsList, i), kLookupKey) == lookup)
                partner = EntryAt(m_fcsList, i);
        }
        const auto candidate = [](const CCommonParameter* entry) {
            return Shown(entry) && Text(entry, kUserNameKey).isEmpty();
        };
        for (qint32 i = 0; i < count && !partner; ++i) {
            CCommonParameter* entry = EntryAt(m_fcsList, i);
            if (candidate(entry) && (Text(entry, kShortKey).compare(name, Qt::CaseInsensitive) == 0
                                     || Text(entry, kLongKey).compare(name, Qt::CaseInsensitive) == 0))
                partner = entry;
        }
        for (qint32 i = 0; i < count && !partner; ++i) {
            CCommonParameter* entry = EntryAt(m_fcsList, i);
            if (candidate(entry) && JoinedFcsName(entry).contains(name, Qt::CaseInsensitive))
                partner = entry;
        }
        if (partner)
            SelectEntryRow(m_fcsTable, partner);
    }
    UpdateMatchButtons();
    m_updating = false;
}

// --- Matching -----------------------------------------------------------------------------------

void CZV_MeasurementMatchingPage::OnMatch()
{
    if (!m_fcsTable || !m_modelTable)
        return;
    CCommonParameter* fcs = SelectedFCSEntry();
    CCommonParameter* model = SelectedModelEntry();
    if (fcs && model) {
        const QString modelName = Text(model, kUserNameKey);
        LogNameValue(QStringLiteral("Measurement Wizard Match"),
                     Text(fcs, kUserNameKey) + QStringLiteral(" to ") + modelName, kLogBasic);
        if (CAllCommonParameters* database = zv::wizard::FindModelDatabaseFrom(this)) {
            CCommonParameter* fromFile = database->FindParameterObject(fcs->GetName());
            CCommonParameter* ofModel = database->FindParameterObject(model->GetName());
            if (ofModel && fromFile != ofModel) {
                if (fromFile)
                    database->MergeParameter(ofModel, fromFile, true);
                ofModel->SetBoolProperty(CCommonParameter::kUsedKey, true, kNotifyWhenKeyNotifies);
            }
        }
        fcs->SetUserName(modelName, kNotifyPartnersOnly);
        const QString joined = JoinedFcsName(fcs);
        SetLookupParamName(model, joined, kNotifyPartnersOnly);
        m_matchLog.append(LogLine(joined, "matched to", modelName));
    }
    UpdateMatchButtons();
    FitColumnIfFree(m_fcsTable, 2);
    FitColumnIfFree(m_modelTable, 1);
}

void CZV_MeasurementMatchingPage::OnUnMatch()
{
    if (!m_fcsTable || !m_modelTable)
        return;
    CCommonParameter* fcs = SelectedFCSEntry();
    CCommonParameter* model = SelectedModelEntry();
    if (fcs && model) {
        const QString modelName = Text(model, kUserNameKey);
        const QString shortName = Text(fcs, kShortKey);
        const QString longName = Text(fcs, kLongKey);
        LogNameValue(QStringLiteral("Measurement Wizard Unmatch"),
                     Text(fcs, kUserNameKey) + QStringLiteral(" to ") + modelName, kLogBasic);
        const QString joined = JoinedFcsName(fcs);
        if (CAllCommonParameters* database = zv::wizard::FindModelDatabaseFrom(this)) {
            if (CCommonParameter* ofModel = database->FindParameterObject(model->GetName())) {
                ofModel->RemoveCondition(shortName, longName);
                SetLookupParamName(ofModel, QString(), kNotifyWhenKeyNotifies);
            }
            // The file's measurement gets its database entry back.
            CCommonParameter* entry = database->FindParameter(joined);
            if (!entry) {
                CCommonParameter* named = database->FindParameterObject(joined);
                const CAllParameterConditions* conditions = named ? named->GetConditions() : nullptr;
                if (named && named->IsObsolete() && (!conditions || conditions->GetChildCount() == 0))
                    entry = named;
            }
            if (entry) {
                const QString userName = Text(entry, kUserNameKey);
                if (userName.startsWith(DeletedPrefix()))
                    entry->SetUserName(userName.mid(DeletedPrefix().size()), kNotifyWhenKeyNotifies);
                entry->SetObsolete(false);
                if (!entry->FindCondition(shortName, longName))
                    entry->AddCondition(shortName, longName);
                database->RebuildLookup(false);
            } else {
                database->FindOrCreateFromFCSNames(shortName, longName);
            }
        }
        fcs->SetUserName(QString(), kNotifyPartnersOnly);
        SetLookupParamName(model, QString(), kNotifyPartnersOnly);
        m_matchLog.append(LogLine(joined, "un-matched from", modelName));
    }
    UpdateMatchButtons();
}

void CZV_MeasurementMatchingPage::OnShowUnmatched(bool /*checked*/)
{
    LogMessage(QStringLiteral("Measurement Wizard Show Unmatched"), kLogBasic);
    initializePage();
}

void CZV_MeasurementMatchingPage::OnShowAll(bool /*checked*/)
{
    LogMessage(QStringLiteral("Measurement Wizard Show All"), kLogBasic);
    initializePage();
}

// --- Entering and leaving -----------------------------------------------------------------------

void CZV_MeasurementMatchingPage::initializePage()
{
    TidyDatabase();
    FillFCSList();
    FillModelList();
    UpdateMatchButtons();
    m_matchLog.clear();
}

void CZV_MeasurementMatchingPage::cleanupPage()
{
    TidyDatabase();
    FillFCSList();
    FillModelList();
    UpdateMatchButtons();
}

bool CZV_MeasurementMatchingPage::validatePage()
{
    CZV_CellTypeMap* model = zv::wizard::FindModelFrom(this);
    if (!model)
        return true;
    TidyDatabase();
    const QStringList missing = model->GetMissingMeasurements(true);
    if (!missing.isEmpty()) {
        QString text = tr("The following required model measurements are not matched to an FCS measurement.  Are "
                          "you sure you want to continue?  \n\n");
        for (const QString& name : missing)
            text += name + QLatin1Char('\n');
        if (CPromptService::Warning(this, tr("Warning"), text, CPromptService::Buttons(CPromptService::Yes) | CPromptService::No)
            != CPromptService::Yes)
            return false;
    }
    if (CAllCommonParameters* database = model->GetParameterDatabase())
        database->NotifyChildrenChanged();
    model->Analyze();
    return true;
}
