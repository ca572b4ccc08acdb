#include "WidgetComponents/CNewItemDialog.h"

#include "Utilities/CPromptService.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

[[maybe_unused]] const CThesaurus::NewEntryAsker kEntered = CThesaurus::EnterNewEntryAsker(&CNewItemDialog::Ask);

}  // namespace

CNewItemDialog::CNewItemDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewItemDialog"));
}

CNewItemDialog::~CNewItemDialog() = default;

void CNewItemDialog::BuildLayout()
{
    if (m_nameField)
        return;
    auto* main = new QVBoxLayout(this);
    main->setSpacing(5);
    auto* row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    const auto addField = [&](int line, const QString& label, QLineEdit* field) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        grid->addWidget(caption, line, 0);
        grid->addWidget(field, line, 1);
    };
    m_nameField = new QLineEdit(m_proposedName, this);
    m_nameField->setObjectName(QStringLiteral("ItemName"));
    addField(0, tr("Item name: "), m_nameField);
    for (int i = 0; i < CThesaurus::kNewItemSynonyms; ++i) {
        m_synonymFields[size_t(i)] = new QLineEdit(this);
        m_synonymFields[size_t(i)]->setObjectName(QStringLiteral("Synonym%1").arg(i + 1));
        addField(i + 1, tr("%1. Synonym: ").arg(i + 1), m_synonymFields[size_t(i)]);
    }
    row->addLayout(grid, 1);

    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    row->addLayout(buttons);
    main->addLayout(row);

    main->addSpacing(5);
    auto* prompt = new QLabel(tr("Enter the name for this new thesaurus item,\nand fill in up to 5 synonyms."), this);
    prompt->setObjectName(QStringLiteral("NewItemPrompt"));
    prompt->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    main->addWidget(prompt);
    m_nameField->selectAll();
    m_nameField->setFocus();
}

QLineEdit* CNewItemDialog::GetSynonymField(int field) const
{
    if (field < 1 || field > CThesaurus::kNewItemSynonyms)
        return nullptr;
    return m_synonymFields[size_t(field - 1)];
}

CThesaurus::NewEntry CNewItemDialog::Entry() const
{
    CThesaurus::NewEntry entry;
    entry.name = m_nameField ? m_nameField->text() : m_proposedName;
    for (const QLineEdit* field : m_synonymFields)
        if (field && !field->text().isEmpty())
            entry.synonyms.append(field->text());
    return entry;
}

std::optional<CThesaurus::NewEntry> CNewItemDialog::Ask(QWidget* parent, const QString& title,
                                                         const QString& proposedName)
{
    auto dialog = std::make_unique<CNewItemDialog>(parent);
    dialog->setWindowTitle(title);
    dialog->SetProposedName(proposedName);
    dialog->BuildLayout();
    if (CPromptService::Instance().ExecDialog(dialog.get()) != QDialog::Accepted)
        return std::nullopt;
    return dialog->Entry();
}
