#pragma once
// The status bar a test tree answers the application's status-bar request with.
//
// In the tests with widgets it is a real QStatusBar (TestStatusBarWidgets.cpp).  The headless
// tests have no widget: there it records the texts the objects write through the widget services
// (TestStatusBarHeadless.cpp), so a test that only reads the current message runs in either.

#include <QtCore/QString>

#include <memory>

class QStatusBar;

namespace testsupport {

class TestStatusBar
{
public:
    TestStatusBar();
    ~TestStatusBar();
    TestStatusBar(const TestStatusBar&) = delete;
    TestStatusBar& operator=(const TestStatusBar&) = delete;

    // The address the tree answers the request with.
    qulonglong Address() const;
    QString currentMessage() const;
    void clearMessage();
    // The real status bar; null in the headless tests.
    QStatusBar* get() const;
    operator QStatusBar&() const { return *get(); }

    struct Data;

private:
    std::unique_ptr<Data> m_data;
};

}  // namespace testsupport
