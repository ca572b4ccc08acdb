// The window services of the engine and the analyses (SmartSystem/CWidgetServices.h), entered at
// start-up: the progress bars found by address or made in a status bar, the read-only text
// window of the status views, and the table from which a row is picked.

#include "SmartSystem/CWidgetServices.h"

#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

QObject* ProgressBarAt(qulonglong address) { return qobject_cast<QProgressBar*>(CWidgetServices::WidgetAt(address)); }

QObject* AddProgressBar(QWidget* parent, int maximum)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, maximum);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFixedWidth(200);
    if (auto* statusBar = qobject_cast<QStatusBar*>(parent))
        statusBar->insertPermanentWidget(1, bar, 0);
    bar->setTextVisible(true);
    bar->show();
    return bar;
}

void Progress(QObject* object, CWidgetServices::ProgressStep step, int value)
{
    auto* bar = qobject_cast<QProgressBar*>(object);
    if (!bar)
        return;
    switch (step) {
    case CWidgetServices::ProgressStep::Show:
        bar->setRange(0, value);
        bar->show();
        break;
    case CWidgetServices::ProgressStep::Reset: bar->reset(); break;
    case CWidgetServices::ProgressStep::Value: bar->setValue(value); break;
    case CWidgetServices::ProgressStep::Hide: bar->hide(); break;
    }
}

void ShowText(const CWidgetServices::TextView& view)
{
    std::unique_ptr<QDialog> dialog(new QDialog(view.parent ? view.parent : CUtils::GetMainWindow()));
    const QPointer<QDialog> alive(dialog.get());
    dialog->setObjectName(view.objectName);
    dialog->setWindowTitle(view.title);
    auto* layout = new QHBoxLayout(dialog.get());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    QWidget* box = nullptr;
    if (view.editable) {
        auto* plain = new QPlainTextEdit(dialog.get());
        plain->setPlainText(view.text);
        box = plain;
    } else {
        auto* rich = new QTextEdit(dialog.get());
        rich->setReadOnly(true);
        rich->setPlainText(view.text);
        box = rich;
    }
    box->setObjectName(view.textName);
    layout->addWidget(box);
    if (!view.size.isEmpty())
        dialog->resize(view.size);
    CPromptService::Instance().ExecDialog(dialog.get());
    // A parent closed while the window ran took the window with it.
    if (!alive)
        (void)dialog.release();
}

std::optional<int> ChooseRow(const CWidgetServices::RowChoice& choice)
{
    QDialog dialog(choice.parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setWindowTitle(choice.title);
    const int rows = int(choice.rows.size());
    const qsizetype columns = choice.headers.size();
    auto* table = new QTableWidget(rows, int(columns), &dialog);
    table->setHorizontalHeaderLabels(choice.headers);
    for (int r = 0; r < rows; ++r) {
        const QStringList& row = choice.rows.at(r);
        for (qsizetype c = 0; c < columns && c < row.size(); ++c)
            table->setItem(r, int(c), new QTableWidgetItem(row.at(c)));
    }
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (choice.current >= 0 && choice.current < rows)
        table->setCurrentCell(choice.current, 0);

    auto* label = new QLabel(choice.message, &dialog);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* accept = new QPushButton(choice.acceptText, &dialog);
    QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(table, &QTableWidget::cellDoubleClicked, &dialog, [&dialog](int, int) { dialog.accept(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(label);
    buttons->addStretch(1);
    buttons->addWidget(accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(table, 10);
    layout->addLayout(buttons);
    if (!choice.size.isEmpty())
        dialog.resize(choice.size);

    if (CPromptService::Instance().ExecDialog(&dialog) != QDialog::Accepted)
        return std::nullopt;
    // The row picked is the selected one; a table that gets the focus makes its first cell
    // current without selecting it, which is no choice.
    const QList<QTableWidgetSelectionRange> selected = table->selectedRanges();
    return selected.isEmpty() ? -1 : selected.first().topRow();
}

const bool s_entered = (CWidgetServices::EnterWindows({.progressBarAt = &ProgressBarAt,
                                                       .addProgressBar = &AddProgressBar,
                                                       .progress = &Progress,
                                                       .showText = &ShowText,
                                                       .chooseRow = &ChooseRow}),
                        true);

}  // namespace
