// The widget services of the object model (SmartSystem/CWidgetServices.h), entered at start-up:
// finding the application's widgets by address, the status bar's texts, the colour and font
// dialogs of properties, the listings of the script commands and the model's tables, the model's
// texts, the pause prompt, the choice among a few options and the buttons objects add to their
// editors.

#include "SmartSystem/CWidgetServices.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CContinueDialog.h"
#include "WidgetComponents/CQlxChoiceDlg.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>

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

// Shows a listing in the table of a modal dialog over the main window, every column sized to its
// contents and the rows sorted by one column, and waits until it is closed; the dialog goes with
// the call, so that a script that lists again and again leaves no windows behind.
void ShowListing(const CWidgetServices::Listing& listing)
{
    QWidget* parent = listing.parent ? listing.parent : CUtils::GetMainWindow(nullptr);
    std::unique_ptr<QDialog> dialog(new QDialog(parent));
    const QPointer<QDialog> alive(dialog.get());
    dialog->setWindowTitle(listing.title);
    auto* layout = new QHBoxLayout(dialog.get());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    const QList<QStringList>& rows = listing.rows;
    const qsizetype columns = listing.headers.size();
    auto* table = new QTableWidget(int(rows.size()), int(columns), dialog.get());
    table->setHorizontalHeaderLabels(listing.headers);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns && c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(r, c, item);
        }
    }
    if (listing.sortColumn >= 0)
        table->sortItems(listing.sortColumn, Qt::AscendingOrder);
    new CSizeColumnsWhenShown(table);
    layout->addWidget(table);
    CPromptService::Instance().ExecDialog(dialog.get());
    // A main window closed while the dialog ran took the dialog with it.
    if (!alive)
        (void)dialog.release();
}

void ShowText(const CWidgetServices::TextDisplay& display)
{
    std::unique_ptr<QDialog> dialog(new QDialog(CUtils::GetMainWindow()));
    const QPointer<QDialog> alive(dialog.get());
    dialog->setObjectName(display.dialogName);
    dialog->setWindowTitle(display.title);
    auto* layout = new QHBoxLayout(dialog.get());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    auto* view = new QPlainTextEdit(dialog.get());
    view->setObjectName(display.viewName);
    view->setPlainText(display.text);
    layout->addWidget(view);
    if (display.width > 0 && display.height > 0)
        dialog->resize(display.width, display.height);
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
    auto* button = new QPushButton(wanted.text, panel);
    button->setToolTip(wanted.toolTip);
    if (wanted.clicked)
        QObject::connect(button, &QPushButton::clicked, wanted.context ? wanted.context : button,
                         [clicked = wanted.clicked] { clicked(); });
    QLayout* layout = panel->layout();
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && wanted.spacingBefore > 0)
        box->addSpacing(wanted.spacingBefore);
    if (layout)
        layout->addWidget(button);
}

const bool s_entered = (CWidgetServices::Enter({.widgetAt = &WidgetAt,
                                                .widgetOf = &WidgetOf,
                                                .statusBarAt = &StatusBarAt,
                                                .showStatus = &ShowStatus,
                                                .chooseColour = &ChooseColour,
                                                .chooseFont = &ChooseFont,
                                                .showListing = &ShowListing,
                                                .showText = &ShowText,
                                                .pause = &Pause,
                                                .chooseOption = &ChooseOption,
                                                .addEditorButton = &AddEditorButton}),
                        true);

}  // namespace
