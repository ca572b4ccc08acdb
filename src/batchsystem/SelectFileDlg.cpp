#include "batchsystem/SelectFileDlg.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/FileTreeControl.h"
#include "Help/HelpEditor.h"
#include "Help/HelpPageBuilder.h"
#include "Information/CAllDescriptiveInformation.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CWaitCursor.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <QtGui/QPainter>

ZV_REGISTER_CLASS(CSelectFileDlg, CDumbObject);

namespace {

constexpr qint64 kPathNotification = CSelectFileDlg::s_commandBase + 0;
constexpr qint32 kExtendedSelection = 3;

QString Tr(const char* text) { return QCoreApplication::translate("CSelectFileDlg", text); }

// The patterns of a filter: split at ";" when it holds one, else at blanks; "*" when none is left.
QList<QRegularExpression> FilterPatterns(const QString& filter)
{
    QStringList parts;
    if (filter.contains(QLatin1Char(';')))
        parts = filter.split(QLatin1Char(';'));
    else if (filter.contains(QLatin1Char(' ')))
        parts = filter.split(QLatin1Char(' '));
    else
        parts = {filter};
    QList<QRegularExpression> patterns;
    for (const QString& part : parts) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
    }
    if (patterns.isEmpty())
        patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(QStringLiteral("*"))));
    return patterns;
}

QIcon FavoriteIcon(bool add)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 90, 0), 1));
    painter.setBrush(QColor(250, 200, 40));
    const QPointF star[] = {{8, 1}, {10, 6}, {15, 6}, {11, 9.5}, {12.5, 15}, {8, 11.5},
                            {3.5, 15}, {5, 9.5},  {1, 6},   {6, 6}};
    painter.drawPolygon(star, 10);
    painter.setPen(QPen(add ? QColor(20, 120, 20) : QColor(180, 20, 20), 2));
    painter.drawLine(9, 12, 15, 12);
    if (add)
        painter.drawLine(12, 9, 12, 15);
    painter.end();
    return QIcon(picture);
}

}  // namespace

CSelectFileDlg::CSelectFileDlg() : QDialog(nullptr), CDumbObject(QStringLiteral("CSelectFileDlg"), QString()) {}

CSelectFileDlg::CSelectFileDlg(CAllFileSelectedInformation* listing, QWidget* parent, const QString& name,
                               const QString& description)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      CDumbObject(name, description),
      m_listing(listing)
{
    Build();
}

CSelectFileDlg::~CSelectFileDlg() = default;

void CSelectFileDlg::Build()
{
    auto* outer = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter);

    auto* folderPanel = new QWidget(splitter);
    auto* folderLayout = new QVBoxLayout(folderPanel);
    folderLayout->setContentsMargins(8, 8, 8, 8);
    folderLayout->setSpacing(5);
    auto* pathRow = new QHBoxLayout;
    m_pathEdit = new QLineEdit(folderPanel);
    m_favoritesButton = new QToolButton(folderPanel);
    m_favoritesButton->setArrowType(Qt::DownArrow);
    m_favoritesMenu = new QMenu(m_favoritesButton);
    const auto favoriteButton = [folderPanel](bool add, const QString& text, const QString& tip) {
        auto* button = new QToolButton(folderPanel);
        button->setIcon(FavoriteIcon(add));
        button->setIconSize(QSize(16, 16));
        button->setText(text);
        button->setToolTip(tip);
        button->setAutoRaise(true);
        return button;
    };
    m_addFavoriteButton = favoriteButton(true, Tr("Add to favorites"), Tr("Save Favorite"));
    m_deleteFavoriteButton = favoriteButton(false, Tr("Delete from favorites"), Tr("Delete Favorite"));
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(m_favoritesButton);
    pathRow->addWidget(m_addFavoriteButton);
    pathRow->addWidget(m_deleteFavoriteButton);
    folderLayout->addLayout(pathRow);
    m_tree = new CFileTreeControl(folderPanel);
    folderLayout->addWidget(m_tree);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(Tr("Files of type:  "), folderPanel), 0, Qt::AlignLeft);
    m_filterBox = new QComboBox(folderPanel);
    m_filterBox->setEditable(true);
    m_filterBox->setToolTip(Tr("Select a file filter"));
    m_filterBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    filterRow->addWidget(m_filterBox, 1);
    folderLayout->addLayout(filterRow);

    auto* filePanel = new QWidget(splitter);
    auto* fileLayout = new QHBoxLayout(filePanel);
    fileLayout->setContentsMargins(8, 8, 8, 8);
    fileLayout->setSpacing(5);
    auto* left = new QVBoxLayout;
    m_table = new CSmartChildListTable(m_listing, filePanel, kExtendedSelection, false);
    m_table->setMinimumWidth(m_tree->PreferredWidth() * 5 / 4);
    m_table->SetVisibleRowCount(15);
    m_table->setShowGrid(false);
    left->addWidget(m_table);
    auto* details = new QHBoxLayout;
    m_detailsBox = new QCheckBox(Tr("Show details"), filePanel);
    m_sortingBox = new QCheckBox(Tr("Sorting"), filePanel);
    m_selectedLabel = new QLabel(filePanel);
    m_totalLabel = new QLabel(filePanel);
    details->addWidget(m_detailsBox);
    details->addWidget(m_sortingBox);
    details->addWidget(m_selectedLabel);
    details->addWidget(new QLabel(Tr(" selected out of "), filePanel));
    details->addWidget(m_totalLabel);
    AddDetailsRowWidgets(filePanel, details);
    details->addStretch();
    left->addLayout(details);
    fileLayout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    const auto button = [&](const QString& text, void (CSelectFileDlg::*slot)()) {
        auto* push = new QPushButton(text, filePanel);
        connect(push, &QPushButton::clicked, this, slot);
        m_buttons.append(push);
        right->addWidget(push);
        return push;
    };
    button(Tr("Open"), &CSelectFileDlg::OnOpen);
    button(Tr("Add"), &CSelectFileDlg::OnAdd);
    button(Tr("Close"), &CSelectFileDlg::OnClose);
    right->addSpacing(3);
    button(Tr("Select All"), &CSelectFileDlg::OnSelectAll);
    button(Tr("Find Files..."), &CSelectFileDlg::OnFindFiles)->setVisible(false);
    right->addSpacing(3);
    button(Tr("Columns..."), &CSelectFileDlg::OnEditColumns);
    button(Tr("Information..."), &CSelectFileDlg::OnShowInformation);
    AddButtonColumnWidgets(filePanel, right);
    right->addStretch();
    right->addSpacing(3);
    button(Tr("Help"), &CSelectFileDlg::OnHelp);
    fileLayout->addLayout(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The folders take about a third of the width at first.
    splitter->setSizes({320, 680});

    SetOwner(m_table);
    m_listing->SetBoolProperty(CAllFileSelectedInformation::kShowAllDetailsKey, false, kNotifyWhenKeyNotifies);
    m_detailsBox->setChecked(false);
    m_sortingBox->setChecked(false);

    CIRegisterNotify(m_tree, CFileTreeControl::PATH_CHANGED, kPathNotification, kDefaultPriority);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &CSelectFileDlg::OnTableContextMenu);
    connect(m_pathEdit, &QLineEdit::editingFinished, this, &CSelectFileDlg::OnCurrentPathEdited);
    connect(m_favoritesButton, &QToolButton::clicked, this, &CSelectFileDlg::ChooseFavorite);
    connect(m_filterBox, &QComboBox::textActivated, this, &CSelectFileDlg::OnFilterChange);
    connect(m_addFavoriteButton, &QToolButton::clicked, this, &CSelectFileDlg::OnAddToFavorites);
    connect(m_deleteFavoriteButton, &QToolButton::clicked, this, &CSelectFileDlg::OnDeleteFavorite);
    connect(m_detailsBox, &QCheckBox::clicked, this, &CSelectFileDlg::OnShowDetails);
    connect(m_sortingBox, &QCheckBox::clicked, this, &CSelectFileDlg::OnSort);

    LoadFilters();
    LoadFavorites();

    m_tree->SetLastDomain(m_listing->GetStringProperty(CAllFileSelectedInformation::kLastSearchedDomainKey));
    const QString start = m_listing->GetStringProperty(CAllFileSelectedInformation::kCurrentPathKey);
    m_tree->SetTreePath(start.isEmpty() ? CFileTreeControl::DocumentsCaption() : start, kNotifyWhenKeyNotifies);
    UpdateControls();
    setWindowTitle(Tr("Select Files"));
}

bool CSelectFileDlg::RunModal()
{
    return CPromptService::Instance().ExecDialog(this) == QDialog::Accepted;
}

QPushButton* CSelectFileDlg::Button(const QString& text) const
{
    for (QPushButton* button : m_buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QString CSelectFileDlg::SelectedText() const
{
    return m_selectedLabel ? m_selectedLabel->text() + Tr(" selected out of ") + m_totalLabel->text() : QString();
}

// --- Listing ----------------------------------------------------------------------------------------

void CSelectFileDlg::RefreshFileList()
{
    if (!m_listing)
        return;
    CWaitCursor wait;
    m_listing->RemoveChildren(true);
    const QString system = m_listing->GetStringProperty(CAllFileSelectedInformation::kCurrentSystemPathKey);
    if (!system.isEmpty() && QFileInfo(system).isDir()) {
        const QList<QRegularExpression> patterns =
            FilterPatterns(m_listing->GetStringProperty(CAllFileSelectedInformation::kCurrentFilterKey));
        const QStringList files =
            m_tree->GetFolderFiles(m_listing->GetStringProperty(CAllFileSelectedInformation::kCurrentPathKey));
        for (const QString& file : files) {
            const QString name = QFileInfo(file).fileName();
            for (const QRegularExpression& pattern : patterns) {
                if (pattern.match(name).hasMatch()) {
                    QString path = file;
                    m_listing->CheckFile(path, true, false, 0, false);
                    break;
                }
            }
        }
    }
    m_listing->NotifyChildrenChanged();
    // The information cells are read-only, which the table draws as disabled cells; here they
    // are what the user picks from, so every cell can be selected.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        for (int column = 0; column < m_table->columnCount(); ++column) {
            if (QTableWidgetItem* cell = m_table->item(row, column))
                cell->setFlags(cell->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    UpdateControls();
}

void CSelectFileDlg::UpdateControls()
{
    if (!m_table)
        return;
    const int selected = m_table->GetSelectedRowCount();
    for (const char* text : {"Open", "Add", "Information..."}) {
        if (QPushButton* button = Button(Tr(text)))
            button->setEnabled(selected > 0);
    }
    if (QPushButton* all = Button(Tr("Select All")))
        all->setEnabled(m_table->rowCount() > 0);
    m_deleteFavoriteButton->setEnabled(!m_favoritesMenu->actions().isEmpty());
    m_selectedLabel->setText(QString::number(selected));
    m_totalLabel->setText(QString::number(m_listing->GetChildCount()));
}

QStringList CSelectFileDlg::SelectedFiles() const
{
    QStringList files;
    if (!m_table)
        return files;
    for (CDumbObject* object : m_table->GetSelectedObjects()) {
        const auto* item = dynamic_cast<CFileSelectedInformation*>(object);
        if (item)
            files.append(m_listing->GetItemPath(item));
    }
    return files;
}

bool CSelectFileDlg::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CSmartChildListTable::SELECTION_CHANGED) {
        UpdateControls();
        return true;
    }
    if (id == CSmartChildListTable::CELL_DOUBLE_CLICKED) {
        OnAdd();
        return true;
    }
    return CDumbObject::ProcessMessage(sender, id, parameter, packet);
}

bool CSelectFileDlg::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id != kPathNotification || !packet || !m_listing)
        return CDumbObject::OnNotify(sender, id, code, packet);
    const auto text = [packet](const char* name) {
        const QVariant* value = packet->GetArg(QString::fromLatin1(name));
        return value ? value->toString() : QString();
    };
    using List = CAllFileSelectedInformation;
    m_listing->SetStringProperty(List::kCurrentSystemPathKey, text("SystemPathChange"), kNotifyWhenKeyNotifies);
    const QString shown = text("DisplayPathChange");
    m_pathEdit->setText(m_tree->TreePathToSystemPath(shown));
    m_favoritesButton->setToolTip(QDir::toNativeSeparators(shown));
    m_listing->SetStringProperty(List::kCurrentPathKey, shown, kNotifyWhenKeyNotifies);
    m_listing->SetStringProperty(List::kLastSearchedDomainKey, text("LastDomainChanged"), kNotifyWhenKeyNotifies);
    RefreshFileList();
    return true;
}

// --- Navigation -------------------------------------------------------------------------------------

void CSelectFileDlg::OnCurrentPathEdited()
{
    const QString treePath = m_tree->SystemPathToTreePath(m_pathEdit->text());
    if (treePath != m_tree->GetTreePath())
        m_tree->SetTreePath(treePath, kNotifyWhenKeyNotifies);
}

void CSelectFileDlg::ChooseFavorite()
{
    QAction* chosen = CPromptService::Instance().ChooseFromMenu(
        m_favoritesMenu, m_favoritesButton->mapToGlobal(QPoint(0, m_favoritesButton->height())));
    if (chosen)
        OnFavoritesChanged(chosen);
}

void CSelectFileDlg::OnFavoritesChanged(QAction* action)
{
    if (action)
        m_tree->SetTreePath(m_tree->SystemPathToTreePath(action->text()), kNotifyWhenKeyNotifies);
}

// --- Filters ----------------------------------------------------------------------------------------

void CSelectFileDlg::LoadFilters()
{
    const QStringList parts =
        m_listing->GetStringProperty(CAllFileSelectedInformation::kFileFiltersKey).split(QLatin1Char('\t'));
    const qsizetype count = qMin<qsizetype>(parts.size(), m_listing->GetIntProperty(CAllFileSelectedInformation::kMaxFiltersKey));
    m_filterBox->clear();
    for (qsizetype i = 0; i < count; ++i)
        m_filterBox->addItem(parts[i]);
    m_filterBox->setEditText(m_listing->GetStringProperty(CAllFileSelectedInformation::kCurrentFilterKey));
}

void CSelectFileDlg::OnFilterChange(const QString& pattern)
{
    const QString filter = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    m_listing->SetStringProperty(CAllFileSelectedInformation::kCurrentFilterKey, filter, kNotifyWhenKeyNotifies);
    RefreshFileList();
}

void CSelectFileDlg::SaveFilters()
{
    const int count = qMin(m_filterBox->count(), m_listing->GetIntProperty(CAllFileSelectedInformation::kMaxFiltersKey));
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries.append(m_filterBox->itemText(i));
    const QString current = m_filterBox->currentText();
    QString stored;
    if (!entries.contains(current))
        stored = current + QLatin1Char('\t');
    for (const QString& entry : entries)
        stored += entry + QLatin1Char('\t');
    m_listing->SetStringProperty(CAllFileSelectedInformation::kFileFiltersKey, stored, kNotifyWhenKeyNotifies);
    m_listing->SetStringProperty(CAllFileSelectedInformation::kCurrentFilterKey, current, kNotifyWhenKeyNotifies);
}

// --- Favourites -------------------------------------------------------------------------------------

void CSelectFileDlg::LoadFavorites()
{
    const QStringList parts = m_listing->GetStringProperty(CAllFileSelectedInformation::kFavoritePathsKey)
                                  .split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    const int most = m_listing->GetIntProperty(CAllFileSelectedInformation::kMaxFavoritesKey);
    m_favorites = parts.mid(qMax<qsizetype>(0, parts.size() - most));
    m_favoritesMenu->clear();
    for (const QString& favorite : m_favorites)
        m_favoritesMenu->addAction(m_tree->TreePathToSystemPath(favorite));
    const QString current = m_listing->GetStringProperty(CAllFileSelectedInformation::kCurrentPathKey);
    m_pathEdit->setText(m_tree->TreePathToSystemPath(current));
    m_favoritesButton->setToolTip(QDir::toNativeSeparators(current));
}

void CSelectFileDlg::OnAddToFavorites()
{
    const QString path = m_listing->GetStringProperty(CAllFileSelectedInformation::kCurrentPathKey);
    for (const QString& favorite : m_favorites) {
        if (CFileTreeControl::IsSameTreePath(favorite, path, Qt::CaseInsensitive)) {
            CPromptService::Information(this, Tr("Favorites"), Tr("The favorite you are adding already exists."));
            return;
        }
    }
    m_favorites.append(path);
    m_favoritesMenu->addAction(m_tree->TreePathToSystemPath(path));
    if (m_favorites.size() > m_listing->GetIntProperty(CAllFileSelectedInformation::kMaxFavoritesKey)) {
        m_favorites.removeFirst();
        QAction* oldest = m_favoritesMenu->actions().value(0);
        m_favoritesMenu->removeAction(oldest);
        delete oldest;
    }
    UpdateControls();
}

void CSelectFileDlg::OnDeleteFavorite()
{
    const QString treePath = m_tree->SystemPathToTreePath(m_pathEdit->text());
    const qsizetype index = m_favorites.indexOf(treePath);
    if (index < 0)
        return;
    m_favorites.removeAt(index);
    QAction* action = m_favoritesMenu->actions().value(int(index));
    m_favoritesMenu->removeAction(action);
    delete action;
}

void CSelectFileDlg::SaveFavorites()
{
    QString stored;
    for (const QString& favorite : m_favorites)
        stored += favorite + QLatin1Char('\t');
    m_listing->SetStringProperty(CAllFileSelectedInformation::kFavoritePathsKey, stored, kNotifyWhenKeyNotifies);
}

// --- Handing over -----------------------------------------------------------------------------------

bool CSelectFileDlg::SendSelected(qint32 type, qint32* added)
{
    const QStringList files = SelectedFiles();
    if (files.isEmpty())
        return false;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("AddFiles"), files.join(QLatin1Char('\n')));
    m_listing->Notify(CAllFileSelectedInformation::ADD_FILES_NOTIFICATION, type, &packet);
    if (added) {
        const QVariant* reply = packet.GetArg(CDataTransfer::ReturnName());
        *added = reply ? reply->toInt() : 0;
    }
    return true;
}

void CSelectFileDlg::OnAdd()
{
    if (!SendSelected(kNoParameter, nullptr))
        return;
    if (QStatusBar* bar = m_listing->GetStatusBar())
        bar->showMessage(QStringLiteral("File(s) have been added."));
}

void CSelectFileDlg::OnOpen()
{
    if (!m_listing)
        return;
    SaveFilters();
    SaveFavorites();
    hide();
    qint32 added = 0;
    if (SendSelected(CAllFileSelectedInformation::kOpenMode, &added) && added > 0)
        m_listing->Notify(CAllFileSelectedInformation::OPEN_CURRENT_FILE_REQUESTED, kNoParameter, nullptr);
    done(QDialog::Rejected);
}

void CSelectFileDlg::OnClose()
{
    done(QDialog::Rejected);
    if (!m_listing)
        return;
    SaveFilters();
    SaveFavorites();
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("AddFiles"), QString());
    m_listing->Notify(CAllFileSelectedInformation::ADD_FILES_NOTIFICATION, kNoParameter, &packet);
}

// --- Other actions ----------------------------------------------------------------------------------

void CSelectFileDlg::OnSelectAll()
{
    if (m_table->rowCount() == 0)
        return;
    m_table->setCurrentCell(0, 0);
    m_table->selectAll();
    UpdateControls();
}

void CSelectFileDlg::OnShowDetails()
{
    m_listing->SetBoolProperty(CAllFileSelectedInformation::kShowAllDetailsKey, m_detailsBox->isChecked(),
                               kNotifyWhenKeyNotifies);
    RefreshFileList();
}

void CSelectFileDlg::OnSort()
{
    m_listing->SetBoolProperty(CSmartObject::kAllowTableSortKey, m_sortingBox->isChecked(), kNotifyWhenKeyNotifies);
    m_table->SetObject(m_listing);
}

void CSelectFileDlg::OnFindFiles() {}

void CSelectFileDlg::OnShowInformation()
{
    const QStringList files = SelectedFiles();
    if (files.isEmpty())
        return;
    QString path = files.first();
    if (!m_listing->ReadFileInformation(path, CAllFileSelectedInformation::kReadInformation, true, false, false))
        CPromptService::Warning(this, Tr("File Reader Error"), Tr("File is not the appropriate type to view its information."));
}

void CSelectFileDlg::OnEditColumns()
{
    CAllDescriptiveInformation* columns = m_listing->GetColumnInformation();
    if (!columns)
        return;
    QString file = columns->GetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey);
    if (!file.isEmpty())
        m_listing->ReadFileInformation(file, CAllFileSelectedInformation::kReadInformation, false, false, false);
    columns->Edit(true, nullptr);
}

void CSelectFileDlg::OnTableContextMenu(const QPoint& position)
{
    QMenu menu(QStringLiteral("TableClickMenu"), this);
    menu.setTitle(QStringLiteral("TableClickMenu"));
    QAction* edit = menu.addAction(Tr("Edit columns..."));
    QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu, m_table->viewport()->mapToGlobal(position));
    if (chosen == edit)
        OnEditColumns();
}

void CSelectFileDlg::OnHelp()
{
    CHelpEditor help(this, m_listing->GetHelpFileName(), 0, this,
                     Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    struct Entry
    {
        const char* label;
        const char* text;
    };
    const auto section = [](const char* heading, std::initializer_list<Entry> entries) {
        QString html = HtmlHeading(Tr(heading));
        for (const Entry& entry : entries)
            html += HtmlPropertyEntry(Tr(entry.label), Tr(entry.text), false);
        return html;
    };
    QString page = BuildPropertyHelpPage(Tr("Selecting Files"), kDialogHelpPage);
    page += HtmlDescription(m_listing->GetDescription());
    page += section("Navigation",
                    {{"Folder Navigation:", "Navigate to the desired folder. Files satisfying the filter will appear "
                                            "in the main file list (right side)."},
                     {"Filter:", "Choose or type in a filter for the files.  Use '*' for all files. Remembers the last "
                                 "five filters."},
                     {"Current Path:", "Current path is shown in the edit box above the folder selection tree.  You "
                                       "can type in a path if desired."},
                     {"Add Favorite:", "Select to remember the current path.  Once remembered, choose from combo box "
                                       "to quickly navigate to favorite locations."},
                     {"Delete Favorite:", "Select to delete the current path from the favorite path list."}});
    page += section("Files",
                    {{"Files:", "Displays a list of the files in the selected path."},
                     {"Show Details:", "Check to see detailed information about the files.  Only FCS files will be "
                                       "listed if true."},
                     {"Sort:", "Check to be able to sort the information. Click on the column to sort. Best used with "
                               "Show Details checked.  May be slow for folders with many files."}});
    page += section("Actions",
                    {{"Open:", "Adds all the files, selects and reads the first, and closes the dialog."},
                     {"Add:", "Select to add all the files to the attached batch list."},
                     {"Close:", "Select to close the file selection dialog."},
                     {"Select All:", "Choose to select all the files."},
                     {"Columns:", "Select to edit the columns of the file list."},
                     {"Help:", "Show this help document."}});
    help.SetHelpHtml(page);
    help.exec();
}

void CSelectFileDlg::AddDetailsRowWidgets(QWidget* /*panel*/, QBoxLayout* /*layout*/) {}

void CSelectFileDlg::AddButtonColumnWidgets(QWidget* /*panel*/, QBoxLayout* /*layout*/) {}

QPixmap CSelectFileDlg::GetClassIcon()
{
    return zv::ClassIcon<CSelectFileDlg>([] {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(QColor(250, 220, 120));
        painter.drawRect(2, 8, 27, 20);
        painter.setBrush(Qt::white);
        painter.drawRect(8, 3, 16, 18);
        painter.setPen(QColor(40, 90, 170));
        for (int y = 8; y <= 16; y += 4)
            painter.drawLine(11, y, 21, y);
        painter.end();
        return picture;
    });
}

QString CSelectFileDlg::GetSourceFileName() { return QStringLiteral("SelectFileDlg"); }

QString CSelectFileDlg::GetDescription()
{
    return Tr("This dialog allows the user to select data files to be analyzed.  This is a special File Open dialog "
              "designed to make selection of FCS files efficient and easy.  ");
}
