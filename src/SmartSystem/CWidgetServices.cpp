#include "SmartSystem/CWidgetServices.h"

#include <utility>

namespace {

CWidgetServices::Services& entered()
{
    static CWidgetServices::Services services;
    return services;
}

CWidgetServices::WindowServices& enteredWindows()
{
    static CWidgetServices::WindowServices services;
    return services;
}

void tellProgress(QObject* bar, CWidgetServices::ProgressStep step, int value)
{
    const auto progress = enteredWindows().progress;
    if (bar && progress)
        progress(bar, step, value);
}

}  // namespace

CWidgetServices::Services CWidgetServices::Enter(const Services& services)
{
    return std::exchange(entered(), services);
}

QWidget* CWidgetServices::WidgetAt(qulonglong address)
{
    const Services& services = entered();
    return address != 0 && services.widgetAt ? services.widgetAt(address) : nullptr;
}

QWidget* CWidgetServices::WidgetOf(CCommonInterface* object)
{
    const Services& services = entered();
    return object && services.widgetOf ? services.widgetOf(object) : nullptr;
}

QStatusBar* CWidgetServices::StatusBarAt(qulonglong address)
{
    const Services& services = entered();
    return address != 0 && services.statusBarAt ? services.statusBarAt(address) : nullptr;
}

bool CWidgetServices::ShowStatus(QStatusBar* bar, const QString& text, int timeoutMs)
{
    const Services& services = entered();
    if (!bar || !services.showStatus)
        return false;
    services.showStatus(bar, text, timeoutMs);
    return true;
}

std::optional<QColor> CWidgetServices::ChooseColour(const QColor& current, QWidget* parent)
{
    const Services& services = entered();
    return services.chooseColour ? services.chooseColour(current, parent) : std::nullopt;
}

std::optional<QFont> CWidgetServices::ChooseFont(const QFont& current, QWidget* parent)
{
    const Services& services = entered();
    return services.chooseFont ? services.chooseFont(current, parent) : std::nullopt;
}

void CWidgetServices::ShowListing(const Listing& listing)
{
    if (const auto show = entered().showListing)
        show(listing);
}

bool CWidgetServices::Pause(const PausePrompt& prompt)
{
    const auto pause = entered().pause;
    return pause ? pause(prompt) : false;
}

std::optional<int> CWidgetServices::ChooseOption(const OptionChoice& choice)
{
    const auto choose = entered().chooseOption;
    return choose ? choose(choice) : std::nullopt;
}

bool CWidgetServices::AddEditorButton(QWidget* panel, const EditorButton& button)
{
    const auto add = entered().addEditorButton;
    if (!panel || !add)
        return false;
    add(panel, button);
    return true;
}

std::optional<int> CWidgetServices::ChoosePopupEntry(const PopupMenu& menu)
{
    const auto choose = entered().choosePopupEntry;
    return choose && !menu.entries.isEmpty() ? choose(menu) : std::nullopt;
}

QObject* CWidgetServices::AddStatusCheckBox(QStatusBar* bar, const StatusCheckBox& box)
{
    const auto add = entered().addStatusCheckBox;
    return bar && add ? add(bar, box) : nullptr;
}

bool CWidgetServices::SetUpdatesEnabled(QWidget* window, bool enabled)
{
    const auto set = entered().setUpdatesEnabled;
    return window && set ? set(window, enabled) : true;
}

void CWidgetServices::CommitPendingEdit(QWidget* window)
{
    if (const auto commit = entered().commitPendingEdit; window && commit)
        commit(window);
}

QColor CWidgetServices::CustomColour(int index)
{
    const auto colour = entered().customColour;
    return colour && index >= 0 && index < 16 ? colour(index) : QColor(Qt::white);
}

CWidgetServices::WindowServices CWidgetServices::EnterWindows(const WindowServices& services)
{
    return std::exchange(enteredWindows(), services);
}

QObject* CWidgetServices::ProgressBarAt(qulonglong address)
{
    const auto find = enteredWindows().progressBarAt;
    return address != 0 && find ? find(address) : nullptr;
}

QObject* CWidgetServices::AddProgressBar(QWidget* parent, int maximum)
{
    const auto add = enteredWindows().addProgressBar;
    return parent && add ? add(parent, maximum) : nullptr;
}

void CWidgetServices::ShowProgress(QObject* bar, int maximum) { tellProgress(bar, ProgressStep::Show, maximum); }

void CWidgetServices::ResetProgress(QObject* bar) { tellProgress(bar, ProgressStep::Reset, 0); }

void CWidgetServices::SetProgressValue(QObject* bar, int value) { tellProgress(bar, ProgressStep::Value, value); }

void CWidgetServices::HideProgress(QObject* bar) { tellProgress(bar, ProgressStep::Hide, 0); }

void CWidgetServices::ShowText(const TextView& view)
{
    if (const auto show = enteredWindows().showText)
        show(view);
}

std::optional<int> CWidgetServices::ChooseRow(const RowChoice& choice)
{
    const auto choose = enteredWindows().chooseRow;
    return choose ? choose(choice) : std::nullopt;
}
