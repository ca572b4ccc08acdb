#include "support/TestStatusBar.h"

#include "SmartSystem/CWidgetServices.h"

#include <QtCore/QSet>

namespace testsupport {

// The recorder stands where the status bar would: the services hand its address on as the bar
// and write into it, and nothing ever reads it as a widget.
struct TestStatusBar::Data
{
    QString message;
};

namespace {

QSet<const TestStatusBar::Data*>& Live()
{
    static QSet<const TestStatusBar::Data*> live;
    return live;
}

// The services before the first recorder, entered again when the last one goes.
CWidgetServices::Services& Before()
{
    static CWidgetServices::Services before;
    return before;
}

QStatusBar* RecorderAt(qulonglong address)
{
    const auto* data = reinterpret_cast<const TestStatusBar::Data*>(quintptr(address));
    return Live().contains(data) ? reinterpret_cast<QStatusBar*>(quintptr(address)) : nullptr;
}

void Record(QStatusBar* bar, const QString& text, int)
{
    auto* data = reinterpret_cast<TestStatusBar::Data*>(bar);
    if (Live().contains(data))
        data->message = text;
}

}  // namespace

TestStatusBar::TestStatusBar() : m_data(std::make_unique<Data>())
{
    if (Live().isEmpty()) {
        Before() = CWidgetServices::Enter({});
        CWidgetServices::Services services = Before();
        services.statusBarAt = &RecorderAt;
        services.showStatus = &Record;
        CWidgetServices::Enter(services);
    }
    Live().insert(m_data.get());
}

TestStatusBar::~TestStatusBar()
{
    Live().remove(m_data.get());
    if (Live().isEmpty())
        CWidgetServices::Enter(Before());
}

qulonglong TestStatusBar::Address() const
{
    return qulonglong(reinterpret_cast<quintptr>(m_data.get()));
}

QString TestStatusBar::currentMessage() const
{
    return m_data->message;
}

void TestStatusBar::clearMessage()
{
    m_data->message.clear();
}

QStatusBar* TestStatusBar::get() const
{
    return nullptr;
}

}  // namespace testsupport
