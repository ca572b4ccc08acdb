#include "App/SaveArchiveDlg.h"

#include "Platform/LogCalls.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CClock.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

CSaveArchiveDlg::CSaveArchiveDlg(QWidget* parent, CZV_MethodManager* manager)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_manager(manager),
      m_baseFont(font())
{
}

CSaveArchiveDlg::~CSaveArchiveDlg() = default;

int CSaveArchiveDlg::exec()
{
    // The Qt prompt service runs the dialog through exec again: that run is the real one.
    if (m_running)
        return QDialog::exec();
    SetupUi();
    const QPointer<CSaveArchiveDlg> self(this);
    m_running = true;
    const int result = CPromptService::Instance().ExecDialog(this);
    if (!self)
        return 0;
    m_running = false;
    if (result != QDialog::Accepted)
        return 0;
    methodName = m_methodList->currentText();
    archiveName = m_nameField->text();
    location = m_locationField->text();
    tags = m_tagsField->text();
    if (m_manager)
        m_manager->SetStringProperty(CZV_MethodManager::kLastArchiveMethodPathKey, location,
                                     CPropertyManager::kNotifyWhenKeyNotifies);
    return 1;
}

void CSaveArchiveDlg::SetupUi()
{
    // A second run starts from fresh contents.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    delete layout();

    QFont bigger = m_baseFont;
    if (bigger.pointSizeF() > 0)
        bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    setFont(bigger);
    const QString term = GetMethodTerm();
    setWindowTitle(tr("Archive %1").arg(term));

    const int inchX = logicalDpiX();
    const int inchY = logicalDpiY();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addItem(new QSpacerItem(inchX, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    grid->addItem(new QSpacerItem(inchX, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 4);
    grid->setRowMinimumHeight(0, inchY / 4);
    grid->setRowMinimumHeight(6, inchY / 4);
    grid->setColumnMinimumWidth(2, 3 * inchX);

    m_methodList = new QComboBox(this);
    grid->addWidget(new QLabel(tr("%1 to Archive:").arg(term), this), 1, 1);
    grid->addWidget(m_methodList, 1, 2);
    m_nameField = new QLineEdit(this);
    grid->addWidget(new QLabel(tr("Archive Name:"), this), 2, 1);
    grid->addWidget(m_nameField, 2, 2);
    m_locationField = new QLineEdit(this);
    m_browseButton = new QPushButton(tr("Browse..."), this);
    grid->addWidget(new QLabel(tr("Location:"), this), 3, 1);
    grid->addWidget(m_locationField, 3, 2);
    grid->addWidget(m_browseButton, 3, 3);
    m_tagsField = new QLineEdit(this);
    grid->addWidget(new QLabel(tr("Tags:"), this), 4, 1);
    grid->addWidget(m_tagsField, 4, 2);
    m_noteLabel = new QLabel(tr("FCS file names are automatically included as tags."), this);
    grid->addWidget(m_noteLabel, 5, 2);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    m_saveButton = new QPushButton(tr("Save"), this);
    m_saveButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(m_saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browseButton, &QPushButton::clicked, this, &CSaveArchiveDlg::OnBrowse);
    connect(m_methodList, &QComboBox::textActivated, this, &CSaveArchiveDlg::SelectMethod);

    QStringList names;
    QList<bool> readOnly;
    QString current;
    QString lastPath;
    QString archiveFolder;
    if (m_manager) {
        m_manager->ListLibraryMethods(names, readOnly);
        current = m_manager->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey);
        lastPath = m_manager->GetStringProperty(CZV_MethodManager::kLastArchiveMethodPathKey);
        archiveFolder = m_manager->GetStringProperty(CZV_MethodManager::kArchivedMethodsPathwayKey);
    }
    m_methodList->addItems(names);
    const qsizetype at = names.lastIndexOf(current);
    m_methodList->setCurrentIndex(at > 0 ? int(at) : 0);
    SelectMethod(current);
    location = lastPath.isEmpty() ? archiveFolder : lastPath;
    m_locationField->setText(location);
}

void CSaveArchiveDlg::SelectMethod(QString method)
{
    LogNameValue(QStringLiteral("Archive %1 selected").arg(GetMethodTerm()), method, kLogBasic);
    if (method.isEmpty())
        return;
    // Month names in English whatever the user's locale.
    const QString date =
        QLocale(QLocale::English).toString(CClock::Instance().Now().date(), QStringLiteral("' 'yyyy-MMM-dd"));
    m_nameField->setText(method + date + QStringLiteral(".zip"));
}

void CSaveArchiveDlg::OnBrowse()
{
    LogMessage(QStringLiteral("Browse for %1 folder").arg(GetMethodTerm().toLower()), kLogBasic);
    const QString chosen =
        CPromptService::FolderName(CUtils::GetMainWindow(), tr("Select Archive Location"), m_locationField->text());
    if (chosen.isEmpty())
        return;
    location = chosen;
    m_locationField->setText(chosen);
    LogNameValue(QStringLiteral("%1 folder selected").arg(GetMethodTerm()), chosen, kLogBasic);
}
