#include "WidgetComponents/CQlxChoiceDlg.h"

#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

CQlxChoiceDlg::CQlxChoiceDlg(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent ? parent : CUtils::GetMainWindow())
{
    setWindowTitle(title.isEmpty() ? tr("Choose an option") : title);
    auto* outer = new QVBoxLayout(this);
    m_optionsLayout = new QVBoxLayout;
    auto* label = new QLabel(message, this);
    label->setWordWrap(true);
    m_optionsLayout->addWidget(label);
    m_optionsLayout->addSpacing(25);
    outer->addLayout(m_optionsLayout);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    outer->addLayout(buttons);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CQlxChoiceDlg::~CQlxChoiceDlg() = default;

void CQlxChoiceDlg::AddOption(const QString& text, int id)
{
    if (id < 0)
        id = int(m_options.size());
    QAbstractButton* button = nullptr;
    if (m_exclusive)
        button = new QRadioButton(text, this);
    else
        button = new QCheckBox(text, this);
    // Radio buttons with one parent are exclusive by themselves.
    m_optionsLayout->addWidget(button);
    m_options.append({id, button});
}

void CQlxChoiceDlg::SetOptions(const QStringList& texts, const QList<int>& ids, bool exclusive)
{
    m_exclusive = exclusive;
    for (qsizetype i = 0; i < texts.size(); ++i)
        AddOption(texts.at(i), i < ids.size() ? ids.at(i) : int(i));
}

int CQlxChoiceDlg::GetCheckedId() const
{
    for (const auto& option : m_options)
        if (option.second->isChecked())
            return option.first;
    return -1;
}

void CQlxChoiceDlg::SetCheckedId(int id)
{
    for (const auto& option : m_options)
        if (option.first == id)
            option.second->setChecked(true);
}

QAbstractButton* CQlxChoiceDlg::OptionButton(qsizetype index) const
{
    return index >= 0 && index < m_options.size() ? m_options.at(index).second : nullptr;
}

int CQlxChoiceDlg::Exec()
{
    return CPromptService::Instance().ExecDialog(this);
}
