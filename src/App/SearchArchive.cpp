#include "App/SearchArchive.h"

#include "App/ExtractArchiveDlg.h"
#include "Platform/LogCalls.h"
#include "StateModel/Methods/ArchiveCatalogueModel.h"
#include "StateModel/Methods/CArchiveMethod.h"
#include "StateModel/Methods/MethodFileOperations.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "Utilities/ScriptQuoting.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTableView>

namespace {

QString Normalized(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

// Column positions in the catalogue's stored order.
constexpr int kArchiveNameColumn = 2;
constexpr int kArchiveLocationColumn = 3;

}  // namespace

CSearchArchive::CSearchArchive(QWidget* parent, CArchiveMethod* archive) : QDialog(parent), m_archive(archive)
{
    setWindowTitle(tr("Search Archives"));
    QFont bigger = font();
    if (bigger.pointSizeF() > 0)
        bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    setFont(bigger);
    const int inchX = logicalDpiX();

    m_model = new CArchiveCatalogueModel(archive ? archive->GetConnectionName() : QString(), this);
    const bool listed = m_model->Select(archivecatalogue::BuildSearch(QString(), QString(), QString()));

    auto* outer = new QHBoxLayout(this);
    outer->addItem(new QSpacerItem(inchX / 2, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* column = new QVBoxLayout;
    outer->addLayout(column);
    outer->addItem(new QSpacerItem(inchX / 2, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));

    column->addStretch();
    column->addWidget(new QLabel(tr("Fill in keywords to search for, then click Search."), this));
    auto* grid = new QGridLayout;
    m_tagsField = new QLineEdit(this);
    m_methodField = new QLineEdit(this);
    m_archiveField = new QLineEdit(this);
    grid->addWidget(new QLabel(tr("Tags:"), this), 0, 0);
    grid->addWidget(m_tagsField, 0, 1);
    grid->addWidget(new QLabel(tr("%1 name:").arg(GetMethodTerm()), this), 1, 0);
    grid->addWidget(m_methodField, 1, 1);
    grid->addWidget(new QLabel(tr("Archive name:"), this), 2, 0);
    grid->addWidget(m_archiveField, 2, 1);
    grid->setColumnMinimumWidth(1, 3 * inchX);
    column->addLayout(grid);
    column->addStretch();

    auto* searchRow = new QHBoxLayout;
    m_searchButton = new QPushButton(tr("&Search"), this);
    m_searchButton->setDefault(true);
    searchRow->addStretch();
    searchRow->addWidget(m_searchButton);
    searchRow->addStretch();
    column->addLayout(searchRow);

    m_table = new QTableView(this);
    m_table->setMinimumWidth(6 * inchX);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    // Shown as ID, Date, ProjectName, ArchiveName, Tags, ArchiveLocation.
    m_table->horizontalHeader()->moveSection(3, 5);
    m_table->horizontalHeader()->moveSection(3, 1);
    m_table->resizeColumnsToContents();
    column->addWidget(m_table);
    m_emptyLabel = new QLabel(this);
    m_emptyLabel->setObjectName(QStringLiteral("EmptyArchiveSearch"));
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_emptyLabel);
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    m_extractButton = new QPushButton(tr("&Extract"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(m_extractButton);
    buttons->addWidget(cancel);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();

    ShowEmptyState(listed, false);

    connect(m_searchButton, &QPushButton::clicked, this, &CSearchArchive::Search);
    connect(m_extractButton, &QPushButton::clicked, this, &CSearchArchive::Extract);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CSearchArchive::~CSearchArchive() = default;

void CSearchArchive::Search()
{
    const archivecatalogue::Search search =
        archivecatalogue::BuildSearch(m_tagsField->text(), m_methodField->text(), m_archiveField->text());
    QString error;
    const bool selected = m_model->Select(search, &error);
    ShowEmptyState(selected, !search.values.isEmpty());
    if (!selected)
        CPromptService::Critical(this, tr("Archive Database Error"), error);
    LogNameValue(QStringLiteral("Archive %1 search query").arg(GetMethodTerm()), search.readable, kLogBasic);
}

void CSearchArchive::ShowEmptyState(bool read, bool searched)
{
    // Nothing to extract without a row.
    m_extractButton->setEnabled(m_model->rowCount() > 0);
    // A catalogue that could not be read has said so in its box.
    if (!read || m_model->rowCount() > 0) {
        m_emptyLabel->hide();
        return;
    }
    const QString term = GetMethodTerm();
    m_emptyLabel->setText(
        searched ? tr("No archive matches these words.  Search with fewer or shorter words, or clear the fields and "
                      "search again to list every archive.")
                 : tr("The archive holds no %1 yet.  Archive the current %1 with Archive %2 on the File menu.")
                       .arg(term.toLower(), term));
    m_emptyLabel->show();
}

void CSearchArchive::Extract()
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid() || !m_archive)
        return;
    LogMessage(QStringLiteral("Extract archive"), kLogBasic);
    const int row = current.row();
    const QString zip = Normalized(m_model->CellText(row, kArchiveLocationColumn))
                        + m_model->CellText(row, kArchiveNameColumn);
    CZV_MethodManager* manager = m_archive->GetManager();
    const QString library = Normalized(manager->GetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey));

    CExtractArchiveDlg dialog(this, zip, library);
    dialog.exec();
    const QString target = dialog.GetTargetPath();
    if (target.isEmpty())
        return;
    const bool made = CFileUtils::CreateFolder(target);
    accept();

    QString message;
    const bool extracted = made && m_archive->ExtractArchive(zip, target, message);
    QWidget* window = CUtils::GetMainWindow();
    if (extracted) {
        LogNameValue(QStringLiteral("Archive extracted"), target, kLogBasic);
        message += tr("\n\nWould you like to open the %1 now?").arg(GetMethodTerm().toLower());
        if (CPromptService::Information(window, tr("Extract Archive Success"), message,
                                        CPromptService::Buttons(CPromptService::Yes) | CPromptService::No,
                                        CPromptService::NoButton)
            == CPromptService::Yes) {
            manager->DelayedSubmit(QStringLiteral("LoadMethod(") + ScriptQuote(target) + QStringLiteral(");"));
            LogMessage(QStringLiteral("Open extracted archive"), kLogBasic);
        }
        return;
    }
    // The folder was made for this extraction: without it the library lists no empty method.
    if (QFileInfo::exists(target))
        CMethodFileOperations::Remove(target);
    manager->UpdateMainWindowTitle();
    if (!made && message.isEmpty())
        message = tr("Sorry, the folder could not be created:\n\n%1").arg(QDir::toNativeSeparators(target));
    LogNameValue(QStringLiteral("Archive extraction error"), message, kLogBasic);
    CPromptService::Information(window, tr("Extract Archive Error"), message);
}
