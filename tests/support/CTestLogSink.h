#pragma once
// A log sink that captures every line handed to the log, for tests.  It installs itself as the
// current sink for its lifetime; lines may arrive from any thread.

#include "Platform/LogCalls.h"

#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <mutex>
#include <vector>

class CTestLogSink : public CLogSink
{
public:
    struct Line
    {
        QString text;
        int level = 0;
    };

    CTestLogSink()
    {
        installed_ = InstallLogSink(this);
        EXPECT_TRUE(installed_) << "another log sink is still installed";
    }
    ~CTestLogSink() override
    {
        if (installed_)
            RemoveLogSink(this);
    }
    CTestLogSink(const CTestLogSink&) = delete;
    CTestLogSink& operator=(const CTestLogSink&) = delete;

    void WriteLine(const QString& text, int level) override
    {
        std::lock_guard lock(mutex_);
        if (onLine)
            onLine(text, level);
        lines_.push_back({text, level});
    }

    std::vector<Line> Lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    QStringList Texts() const
    {
        std::lock_guard lock(mutex_);
        QStringList texts;
        for (const Line& line : lines_)
            texts << line.text;
        return texts;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

    // Called, under the sink's lock, as each line arrives.
    std::function<void(const QString&, int)> onLine;

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    bool installed_ = false;
};
