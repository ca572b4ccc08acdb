#include "SmartSystem/CWidgetServices.h"

#include <utility>

namespace {

CWidgetServices::Services& entered()
{
    static CWidgetServices::Services services;
    return services;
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

void CWidgetServices::ShowText(const TextDisplay& display)
{
    if (const auto show = entered().showText)
        show(display);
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
