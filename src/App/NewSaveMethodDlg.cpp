#include "App/NewSaveMethodDlg.h"

#include "Platform/LogCalls.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

namespace {

const QString kNone = QStringLiteral("None");

}  // namespace

CNewSaveMethodDlg::CNewSaveMethodDlg(QWidget* parent, CZV_MethodManager* owner, int mode)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(owner), m_mode(mode),
      m_baseFont(font())
{
}

CNewSaveMethodDlg::~CNewSaveMethodDlg() = default;

int CNewSaveMethodDlg::exec()
{
    // The Qt prompt service runs the dialog through exec again: that run is the real one.
    if (m_running)
        return QDialog::exec();
    BuildContents();
    const QPointer<CNewSaveMethodDlg> self(this);
    m_running = true;
    const int result = CPromptService::Instance().ExecDialog(this);
    if (self)
        m_running = false;
    return result == QDialog::Accepted ? 1 : 0;
}

void CNewSaveMethodDlg::BuildContents()
{
    // A second run starts from fresh contents.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    delete layout();

    QFont bigger = m_baseFont;
    if (bigger.pointSizeF() > 0)
        bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    setFont(bigger);

    const int inchX = logicalDpiX();
    const int inchY = logicalDpiY();
    const QString term = GetMethodTerm();

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addItem(new QSpacerItem(inchX, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    grid->addItem(new QSpacerItem(inchX, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 4);
    grid->setRowMinimumHeight(0, inchY / 4);
    grid->setRowMinimumHeight(4, inchY / 4);
    grid->setColumnMinimumWidth(2, 3 * inchX);

    m_basedOnLabel = new QLabel(tr("Based on:"), this);
    m_basedOnList = new QComboBox(this);
    grid->addWidget(m_basedOnLabel, 1, 1);
    grid->addWidget(m_basedOnList, 1, 2);

    m_nameField = new QLineEdit(methodName, this);
    grid->addWidget(new QLabel(tr("%1 Name:").arg(term), this), 2, 1);
    grid->addWidget(m_nameField, 2, 2);

    m_locationField = new QLineEdit(location, this);
    m_browseButton = new QPushButton(tr("Browse..."), this);
    grid->addWidget(new QLabel(tr("Location:"), this), 3, 1);
    grid->addWidget(m_locationField, 3, 2);
    grid->addWidget(m_browseButton, 3, 3);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(m_basedOnList, &QComboBox::textActivated, this, &CNewSaveMethodDlg::OnSelectBasedOnMethod);
    connect(m_okButton, &QPushButton::clicked, this, &CNewSaveMethodDlg::OnOK);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browseButton, &QPushButton::clicked, this, &CNewSaveMethodDlg::OnBrowse);

    if (m_mode != kNewMethod) {
        setWindowTitle(tr("Save %1 As").arg(term));
        m_basedOnLabel->hide();
        m_basedOnList->hide();
        return;
    }
    setWindowTitle(tr("New %1").arg(term));
    FillBasedOnList();
}

void CNewSaveMethodDlg::FillBasedOnList()
{
    m_basedOnList->clear();
    m_basedOnList->addItem(kNone);

    QStringList names;
    QList<bool> readOnly;
    QString current;
    if (m_owner) {
        m_owner->ListLibraryMethods(names, readOnly);
        current = StripLeadingAsterisk(m_owner->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey));
    }
    const qsizetype currentIndex = names.indexOf(current);
    const bool currentIsReadOnly = currentIndex >= 0 && readOnly.at(currentIndex);

    // Read-only methods first, each with its mark; the current one is proposed when it is one of
    // them, else the first of them.
    int chosen = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!readOnly.at(i))
            continue;
        m_basedOnList->addItem(QStringLiteral("*") + names.at(i));
        if (chosen < 0 || (currentIsReadOnly && i == currentIndex))
            chosen = m_basedOnList->count() - 1;
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!readOnly.at(i))
            m_basedOnList->addItem(names.at(i));
    }
    m_basedOnList->setCurrentIndex(chosen < 0 ? 0 : chosen);
    OnSelectBasedOnMethod(chosen < 0 ? QString() : m_basedOnList->itemText(chosen));
}

void CNewSaveMethodDlg::OnSelectBasedOnMethod(QString text)
{
    if (text.isEmpty() || text == kNone)
        return;
    const QString name = StripLeadingAsterisk(text);
    LogNameValue(QStringLiteral("On Select Based On %1").arg(GetMethodTerm()), name, kLogBasic);
    // Month names in English whatever the user's locale, so that names sort and read alike.
    const QString date = QLocale(QLocale::English).toString(CClock::Instance().Now().date(), QStringLiteral("' 'dd-MMM-yyyy"));
    m_nameField->setText(name + date);
}

void CNewSaveMethodDlg::OnBrowse()
{
    const QString chosen = CPromptService::FolderName(CUtils::GetMainWindow(),
                                                      tr("Select %1 Location").arg(GetMethodTerm()), location);
    LogNameValue(QStringLiteral("New/Save %1 Dlg On Browse").arg(GetMethodTerm()), chosen, kLogBasic);
    if (chosen.isEmpty())
        return;
    location = QDir::toNativeSeparators(chosen);
    m_locationField->setText(location);
}

void CNewSaveMethodDlg::OnOK()
{
    const QString name = StripLeadingAsterisk(m_nameField->text());
    const QString basedOn = StripLeadingAsterisk(m_basedOnList->currentText());
    QString folder = m_locationField->text();
    CFileUtils::NormalizeFolderPath(folder, true);
    LogNameValue(QStringLiteral("New/Save %1 Dlg On OK").arg(GetMethodTerm()), name, kLogBasic);

    const QString lowerTerm = GetMethodTerm().toLower();
    if (name.isEmpty()) {
        CPromptService::Information(this, tr("Correction"),
                                    tr("Sorry, the %1 name cannot be empty.\nPlease enter a %1 name.").arg(lowerTerm));
        return;
    }
    if (QFileInfo::exists(folder + name + QStringLiteral(".zvm"))) {
        CPromptService::Information(
            this, tr("Correction"),
            tr("Sorry, this %1 already exists.\nPlease choose a different name or location.").arg(lowerTerm));
        return;
    }
    // The caller's values change only with an accepted entry, so that Cancel after a refusal
    // still leaves them as they were.
    methodName = name;
    basedOnMethod = basedOn;
    location = folder;
    accept();
}
