#include "support/TestStatusBar.h"

#include <QtWidgets/QStatusBar>

namespace testsupport {

struct TestStatusBar::Data
{
    QStatusBar bar;
};

TestStatusBar::TestStatusBar() : m_data(std::make_unique<Data>()) {}
TestStatusBar::~TestStatusBar() = default;

qulonglong TestStatusBar::Address() const
{
    return qulonglong(reinterpret_cast<quintptr>(&m_data->bar));
}

QString TestStatusBar::currentMessage() const
{
    return m_data->bar.currentMessage();
}

void TestStatusBar::clearMessage()
{
    m_data->bar.clearMessage();
}

QStatusBar* TestStatusBar::get() const
{
    return &m_data->bar;
}

}  // namespace testsupport
