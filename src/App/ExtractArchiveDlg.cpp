#include "App/ExtractArchiveDlg.h"

#include "Platform/LogCalls.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CFileNameValidator.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

CExtractArchiveDlg::CExtractArchiveDlg(QWidget* parent, const QString& zipPath, const QString& containingFolder)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_archiveName(CFileUtils::GetCompleteBaseName(zipPath)), m_extractAs(m_archiveName), m_folder(containingFolder),
      m_baseFont(font())
{
}

CExtractArchiveDlg::~CExtractArchiveDlg() = default;

int CExtractArchiveDlg::exec()
{
    // The Qt prompt service runs the dialog through exec again: that run is the real one.
    if (m_running)
        return QDialog::exec();
    SetupUi();
    const QPointer<CExtractArchiveDlg> self(this);
    m_running = true;
    const int result = CPromptService::Instance().ExecDialog(this);
    if (!self)
        return 0;
    m_running = false;
    // The prompt service may answer without the dialog's own buttons: the result decides.
    setResult(result == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected);
    return result == QDialog::Accepted ? 1 : 0;
}

void CExtractArchiveDlg::SetupUi()
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    delete layout();

    QFont bigger = m_baseFont;
    if (bigger.pointSizeF() > 0)
        bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    setFont(bigger);
    setWindowTitle(tr("Extract Archive"));

    const int inchX = logicalDpiX();
    const int inchY = logicalDpiY();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addItem(new QSpacerItem(inchX, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    grid->addItem(new QSpacerItem(inchX, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 4);
    grid->setRowMinimumHeight(0, inchY / 4);
    grid->setColumnMinimumWidth(2, 3 * inchX);

    m_archiveLabel = new QLabel(m_archiveName, this);
    grid->addWidget(new QLabel(tr("Archive to Extract:  "), this), 1, 1);
    grid->addWidget(m_archiveLabel, 1, 2);
    m_nameField = new QLineEdit(m_extractAs, this);
    new CFileNameValidator(m_nameField);
    grid->addWidget(new QLabel(tr("Extract As:  "), this), 2, 1);
    grid->addWidget(m_nameField, 2, 2);
    m_folderField = new QLineEdit(m_folder, this);
    m_browseButton = new QPushButton(tr("Browse..."), this);
    grid->addWidget(new QLabel(tr("Extract to:  "), this), 3, 1);
    grid->addWidget(m_folderField, 3, 2);
    grid->addWidget(m_browseButton, 3, 3);
    layout->addLayout(grid);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    m_extractButton = new QPushButton(tr("Extract"), this);
    m_extractButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(m_extractButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    connect(m_extractButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browseButton, &QPushButton::clicked, this, &CExtractArchiveDlg::OnBrowse);
}

QString CExtractArchiveDlg::GetTargetPath() const
{
    if (result() != QDialog::Accepted || !m_nameField || !m_folderField)
        return QString();
    QString folder = m_folderField->text();
    const QString name = m_nameField->text();
    if (name.trimmed().isEmpty())
        return QString();
    QString path = CFileUtils::NormalizeFolderPath(folder, true) + name;
    if (path.right(4).compare(QStringLiteral(".zvm"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".zvm");
    return CFileUtils::MakeUniqueFileName(path);
}

void CExtractArchiveDlg::OnBrowse()
{
    LogMessage(QStringLiteral("Browse for %1 folder").arg(GetMethodTerm().toLower()), kLogBasic);
    const QString chosen =
        CPromptService::FolderName(CUtils::GetMainWindow(), tr("Select Containing Folder"), m_folderField->text());
    if (chosen.isEmpty())
        return;
    m_folder = chosen;
    m_folderField->setText(chosen);
    LogNameValue(QStringLiteral("%1 folder selected").arg(GetMethodTerm()), chosen, kLogBasic);
}
