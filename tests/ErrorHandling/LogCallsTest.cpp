// The global log calls: their exact texts, the sink they reach, and the stack trace.
#include "Platform/LogCalls.h"
#include "support/CTestLogSink.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointF>
#include <QtCore/QRegularExpression>

#include <functional>
#include <limits>

namespace {

TEST(LogCallsTest, CallsWithoutSinkAreDroppedAndNotKept)
{
    ASSERT_EQ(CurrentLogSink(), nullptr);
    LogMessage(QStringLiteral("early"), kLogBasic);
    LogNameValue(QStringLiteral("Count"), 12, kLogBasic);
    LogNameHex(QStringLiteral("Mask"), 255, kLogBasic);
    LogNameString(QStringLiteral("Path"), "x", kLogBasic);
    LogNameSecret(QStringLiteral("Password"), kLogBasic);
    LogStackTrace();

    CTestLogSink sink;
    EXPECT_TRUE(sink.Lines().empty()) << "lines logged before a sink existed must not be replayed";
}

TEST(LogCallsTest, FormatsEachCallExactly)
{
    struct Case
    {
        const char* label;
        std::function<void()> call;
        QString expected;
        int level;
    };
    const std::vector<Case> cases = {
        {"message", [] { LogMessage(QStringLiteral("Start\tstep"), kLogComprehensive); }, QStringLiteral("Start\tstep"),
         kLogComprehensive},
        {"int value", [] { LogNameValue(QStringLiteral("Count"), 12, kLogBasic); }, QStringLiteral("Count: 12"),
         kLogBasic},
        {"double value", [] { LogNameValue(QStringLiteral("Ratio"), 0.1, kLogBasic); },
         QStringLiteral("Ratio: 0.1"), kLogBasic},
        {"bool value", [] { LogNameValue(QStringLiteral("Flag"), true, kLogBasic); }, QStringLiteral("Flag: true"),
         kLogBasic},
        {"text value", [] { LogNameValue(QStringLiteral("Name"), QStringLiteral("AppRoot"), kLogBasic); },
         QStringLiteral("Name: AppRoot"), kLogBasic},
        {"byte array", [] { LogNameValue(QStringLiteral("Count"), QByteArray("abc"), kLogBasic); },
         QStringLiteral("Count: Unhandled type"), kLogBasic},
        {"no text form", [] { LogNameValue(QStringLiteral("Where"), QPointF(1, 2), kLogBasic); },
         QStringLiteral("Where: Unhandled type"), kLogBasic},
        {"empty value", [] { LogNameValue(QStringLiteral("Count"), QVariant(), kLogComprehensive); },
         QStringLiteral("Count: Invalid Variant"), kLogComprehensive},
        {"hex 255", [] { LogNameHex(QStringLiteral("Mask"), 255, kLogBasic); }, QStringLiteral("Mask: ff"),
         kLogBasic},
        {"hex 8000", [] { LogNameHex(QStringLiteral("Mask"), 8000, kLogBasic); }, QStringLiteral("Mask: 1f40"),
         kLogBasic},
        {"hex 0", [] { LogNameHex(QStringLiteral("Mask"), 0, kLogBasic); }, QStringLiteral("Mask: 0"), kLogBasic},
        {"hex 64-bit",
         [] { LogNameHex(QStringLiteral("Address"), std::numeric_limits<quint64>::max(), kLogBasic); },
         QStringLiteral("Address: ffffffffffffffff"), kLogBasic},
        {"utf-8 string", [] { LogNameString(QStringLiteral("Folder"), "Z\xC3\xBCrich", kLogBasic); },
         QStringLiteral("Folder: Z\u00FCrich"), kLogBasic},
        {"null string", [] { LogNameString(QStringLiteral("Folder"), nullptr, kLogBasic); },
         QStringLiteral("Folder: "), kLogBasic},
        {"secret", [] { LogNameSecret(QStringLiteral("ModelAuthorPassword"), kLogBasic); },
         QStringLiteral("ModelAuthorPassword: ********"), kLogBasic},
    };
    for (const Case& c : cases) {
        CTestLogSink sink;
        c.call();
        const auto lines = sink.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.label;
        EXPECT_EQ(lines[0].text, c.expected) << c.label;
        EXPECT_EQ(lines[0].level, c.level) << c.label;
    }
}

class CCountingSink : public CLogSink
{
public:
    void WriteLine(const QString&, int) override { ++count; }
    int count = 0;
};

TEST(LogCallsTest, FirstSinkStaysCurrentUntilItRemovesItself)
{
    ASSERT_EQ(CurrentLogSink(), nullptr);
    CCountingSink first;
    CCountingSink second;
    EXPECT_FALSE(InstallLogSink(nullptr));
    ASSERT_TRUE(InstallLogSink(&first));
    EXPECT_FALSE(InstallLogSink(&second)) << "a second log must not take over the current one";
    RemoveLogSink(&second);  // not current: changes nothing
    EXPECT_EQ(CurrentLogSink(), &first);
    LogMessage(QStringLiteral("one"), kLogBasic);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 0);

    RemoveLogSink(&first);
    EXPECT_EQ(CurrentLogSink(), nullptr);
    LogMessage(QStringLiteral("dropped"), kLogBasic);
    EXPECT_EQ(first.count, 1);

    ASSERT_TRUE(InstallLogSink(&second)) << "a log made after the current one was destroyed becomes current";
    LogMessage(QStringLiteral("two"), kLogBasic);
    EXPECT_EQ(second.count, 1);
    RemoveLogSink(&second);
}

// Numbers of "<n> <name> <address>" stack lines, or -1 for a line of another form.
std::vector<int> StackLineNumbers(const QStringList& lines)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+) (.+) (\\d+)$"));
    std::vector<int> numbers;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = form.match(line);
        numbers.push_back(m.hasMatch() ? m.captured(1).toInt() : -1);
    }
    return numbers;
}

std::vector<int> Countdown(int from)
{
    std::vector<int> numbers;
    for (int n = from; n >= 1; --n)
        numbers.push_back(n);
    return numbers;
}

Q_NEVER_INLINE int LogFromDepth(int depth)
{
    if (depth == 0) {
        LogStackTrace();
        return 0;
    }
    const int below = LogFromDepth(depth - 1);
    asm volatile("" ::: "memory");  // keeps the recursion from becoming a loop
    return below + 1;
}

TEST(LogCallsTest, DeepStackLogsFiftyFramesNumberedDownToOne)
{
    CTestLogSink sink;
    LogFromDepth(70);
    const auto lines = sink.Lines();
    for (const auto& line : lines)
        EXPECT_EQ(line.level, kLogBasic);
    EXPECT_EQ(StackLineNumbers(sink.Texts()), Countdown(50));
}

TEST(LogCallsTest, ShallowStackLogsEveryFrameOnce)
{
    CTestLogSink sink;
    LogStackTrace();
    const QStringList texts = sink.Texts();
    ASSERT_FALSE(texts.isEmpty());
    ASSERT_LE(texts.size(), 50);
    EXPECT_EQ(StackLineNumbers(texts), Countdown(static_cast<int>(texts.size())));
}

TEST(LogCallsTest, StackFramesWithoutSymbolAndEmptyCapture)
{
    CTestLogSink sink;
    int markers[3];
    void* frames[3] = {&markers[0], &markers[1], &markers[2]};
    zv::detail::LogStackFrames(frames, 3, [&](void* address) {
        if (address == frames[1])
            return zv::platform::SymbolInfo{};
        return zv::platform::SymbolInfo{QStringLiteral("Outer::Step(int)"), address == frames[0] ? 4096u : 8192u};
    });
    EXPECT_EQ(sink.Texts(), (QStringList{QStringLiteral("3 Outer::Step(int) 4096"),
                                         QStringLiteral("2 unknown symbol 0"),
                                         QStringLiteral("1 Outer::Step(int) 8192")}));

    sink.Clear();
    zv::detail::LogStackFrames(frames, 0, [](void*) { return zv::platform::SymbolInfo{}; });
    EXPECT_TRUE(sink.Texts().isEmpty());
}

}  // namespace
