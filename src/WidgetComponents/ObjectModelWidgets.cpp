// The widget services of the object model (SmartSystem/CWidgetServices.h), entered at start-up:
// finding the application's widgets by address, the status bar's texts, the colour and font
// dialogs of properties, the listings of the script commands and the model's tables, the pause
// prompt, the choice among a few options, the buttons objects add to their
// editors, popup menus, the status bar's check boxes, held painting, pending edits
// and the colour dialog's custom colours.

#include "SmartSystem/CWidgetServices.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CContinueDialog.h"
#include "WidgetComponents/CQlxChoiceDlg.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// The widget at an address: a scriptable widget through the live objects, any other widget only
// when it is one of the application's widgets.  The last widget found among them is kept,
// guarded, since most of those lookups ask again for the same status bar.
QWidget* WidgetAt(qulonglong address)
{
    if (CActionManager* object = ::FindLiveObject<CActionManager>(address))
        return dynamic_cast<QWidget*>(object);
    static QPointer<QWidget> last;
    if (last && qulonglong(reinterpret_cast<quintptr>(last.data())) == address)
        return last;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (qulonglong(reinterpret_cast<quintptr>(widget)) == address) {
            last = widget;
            return widget;
        }
    }
    return nullptr;
}

QWidget* WidgetOf(CCommonInterface* object) { return dynamic_cast<QWidget*>(object); }

QStatusBar* StatusBarAt(qulonglong address) { return qobject_cast<QStatusBar*>(WidgetAt(address)); }

void ShowStatus(QStatusBar* bar, const QString& text, int timeoutMs) { bar->showMessage(text, timeoutMs); }

std::optional<QColor> ChooseColour(const QColor& current, QWidget* parent)
{
    QColorDialog dialog(current, parent);
    if (CPromptService::Instance().ExecDialog(&dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QFont> ChooseFont(const QFont& current, QWidget* parent)
{
    QFontDialog dialog(current, parent);
    if (CPromptService::Instance().ExecDialog(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

// Sizes every column of a table to its contents when the table is first shown.  Measuring the
// text of hundreds of rows is most of the cost of a listing, and a listing that a script answers
// is never shown: it pays nothing for widths nobody sees.
class CSizeColumnsWhenShown : public QObject
{
public:
    explicit CSizeColumnsWhenShown(QTableWidget* table) : QObject(table), m_table(table)
    {
        table->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_table && event->type() == QEvent::Show) {
            m_table->removeEventFilter(this);
            m_table->resizeColumnsToContents();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableWidget* m_table;
};

QPushButton* MakeButton(const CWidgetServices::EditorButton& wanted, QWidget* parent)
{
    auto* button = new QPushButton(wanted.text, parent);
    button->setToolTip(wanted.toolTip);
    if (wanted.clicked)
        QObject::connect(button, &QPushButton::clicked, wanted.context ? wanted.context : button,
                         [clicked = wanted.clicked] { clicked(); });
    return button;
}

// The table of a listing, its cells read-only unless the listing lets them be edited.
QTableWidget* MakeListingTable(const CWidgetServices::Listing& listing, QWidget* parent)
{
    const QList<QStringList>& rows = listing.rows;
    const qsizetype columns = listing.headers.size();
    auto* table = new QTableWidget(int(rows.size()), int(columns), parent);
    table->setObjectName(listing.tableName);
    if (listing.fitToContents) {
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    table->setHorizontalHeaderLabels(listing.headers);
    if (!listing.rowHeaders.isEmpty())
        table->setVerticalHeaderLabels(listing.rowHeaders);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns && c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            if (listing.readOnly)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(r, c, item);
        }
    }
    if (listing.sortColumn >= 0)
        table->sortItems(listing.sortColumn, Qt::AscendingOrder);
    return table;
}

// Lays the listing out in the dialog: the table alone, or with the note above it and the footer,
// the buttons and the Close button under it; answers the table.
QTableWidget* LayOutListing(const CWidgetServices::Listing& listing, QDialog* dialog)
{
    dialog->setObjectName(listing.objectName);
    dialog->setWindowTitle(listing.title);
    QTableWidget* table = MakeListingTable(listing, dialog);
    const bool under = !listing.footer.isEmpty() || !listing.buttons.isEmpty() || listing.closeButton;
    const bool bare = listing.note.isEmpty() && !under;
    QBoxLayout* layout = bare ? static_cast<QBoxLayout*>(new QHBoxLayout(dialog)) : new QVBoxLayout(dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    if (!listing.note.isEmpty())
        layout->addWidget(new QLabel(listing.note, dialog));
    layout->addWidget(table);
    if (under) {
        auto* row = new QHBoxLayout;
        if (!listing.footer.isEmpty())
            row->addWidget(new QLabel(listing.footer, dialog), 0, Qt::AlignLeft);
        row->addStretch();
        for (const CWidgetServices::EditorButton& button : listing.buttons)
            row->addWidget(MakeButton(button, dialog), 0, Qt::AlignRight);
        if (listing.closeButton) {
            auto* close = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
            QObject::connect(close, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
            row->addWidget(close, 0, Qt::AlignRight);
        }
        layout->addLayout(row);
    }
    if (!listing.size.isEmpty())
        dialog->resize(listing.size);
    return table;
}

// Shows a listing in a dialog over its parent, or the main window when it names none.  A modal
// listing has every column sized to its contents when it is first shown and waits until it is
// closed; the dialog goes with the call, so that a script that lists again and again leaves no
// windows behind.  A modeless listing is a window of its own that goes when it is closed, its
// table sized once it is shown.
void ShowListing(const CWidgetServices::Listing& listing)
{
    QWidget* parent = listing.parent ? listing.parent : CUtils::GetMainWindow(nullptr);
    if (listing.modeless) {
        auto* dialog = new QDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QTableWidget* table = LayOutListing(listing, dialog);
        CPromptService::Instance().ShowWindow(dialog);
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
        return;
    }
    std::unique_ptr<QDialog> dialog(new QDialog(parent));
    const QPointer<QDialog> alive(dialog.get());
    new CSizeColumnsWhenShown(LayOutListing(listing, dialog.get()));
    CPromptService::Instance().ExecDialog(dialog.get());
    // A main window closed while the dialog ran took the dialog with it.
    if (!alive)
        (void)dialog.release();
}

bool Pause(const CWidgetServices::PausePrompt& prompt)
{
    CContinueDialog dialog(prompt.parent, prompt.title, prompt.message, prompt.settings, prompt.checkBoxText);
    dialog.Exec(prompt.seconds);
    return dialog.IsChecked();
}

std::optional<int> ChooseOption(const CWidgetServices::OptionChoice& choice)
{
    CQlxChoiceDlg dialog(choice.title, choice.message, choice.parent);
    QList<int> ids;
    for (int i = 0; i < choice.options.size(); ++i)
        ids.append(i);
    dialog.SetOptions(choice.options, ids, true);
    dialog.SetCheckedId(choice.checked);
    if (dialog.Exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetCheckedId();
}

void AddEditorButton(QWidget* panel, const CWidgetServices::EditorButton& wanted)
{
    QPushButton* button = MakeButton(wanted, panel);
    QLayout* layout = panel->layout();
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && wanted.spacingBefore > 0)
        box->addSpacing(wanted.spacingBefore);
    if (layout)
        layout->addWidget(button);
}

std::optional<int> ChoosePopupEntry(const CWidgetServices::PopupMenu& wanted)
{
    QMenu menu(wanted.parent);
    menu.setTitle(wanted.title);
    QList<QAction*> actions;
    for (int i = 0; i < wanted.entries.size(); ++i) {
        QAction* action = menu.addAction(wanted.entries[i]);
        if (i < wanted.checked.size()) {
            action->setCheckable(true);
            action->setChecked(wanted.checked[i]);
        }
        actions.append(action);
    }
    const QPoint at = wanted.at ? *wanted.at : QCursor::pos();
    const qsizetype index = actions.indexOf(CPromptService::Instance().ChooseFromMenu(&menu, at));
    return index >= 0 ? std::optional<int>(int(index)) : std::nullopt;
}

QObject* AddStatusCheckBox(QStatusBar* bar, const CWidgetServices::StatusCheckBox& wanted)
{
    auto* box = new QCheckBox(wanted.text);
    box->setToolTip(wanted.toolTip);
    if (wanted.width > 0)
        box->setFixedWidth(wanted.width);
    if (wanted.maximumWidth > 0)
        box->setMaximumWidth(wanted.maximumWidth);
    if (wanted.permanent)
        bar->insertPermanentWidget(0, box, 0);
    else
        bar->insertWidget(0, box, 0);
    box->show();
    if (wanted.toggled)
        QObject::connect(box, &QCheckBox::toggled, wanted.context ? wanted.context : box,
                         [toggled = wanted.toggled](bool checked) { toggled(checked); });
    return box;
}

bool SetUpdatesEnabled(QWidget* window, bool enabled)
{
    const bool before = window->updatesEnabled();
    window->setUpdatesEnabled(enabled);
    return before;
}

void CommitPendingEdit(QWidget* window)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QWidget* focused = QApplication::focusWidget();
    window->setFocus();
    if (focused)
        focused->setFocus();
}

QColor CustomColour(int index) { return QColorDialog::customColor(index); }

const bool s_entered = (CWidgetServices::Enter({.widgetAt = &WidgetAt,
                                                .widgetOf = &WidgetOf,
                                                .statusBarAt = &StatusBarAt,
                                                .showStatus = &ShowStatus,
                                                .chooseColour = &ChooseColour,
                                                .chooseFont = &ChooseFont,
                                                .showListing = &ShowListing,
                                                .pause = &Pause,
                                                .chooseOption = &ChooseOption,
                                                .addEditorButton = &AddEditorButton,
                                                .choosePopupEntry = &ChoosePopupEntry,
                                                .addStatusCheckBox = &AddStatusCheckBox,
                                                .setUpdatesEnabled = &SetUpdatesEnabled,
                                                .commitPendingEdit = &CommitPendingEdit,
                                                .customColour = &CustomColour}),
                        true);

}  // namespace
