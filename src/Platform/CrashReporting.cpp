#include "Platform/CrashReporting.h"

#include "Platform/LogCalls.h"
#include "Platform/CCrossPlatform.h"
#include "Platform/PathText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

const char* const CCrashReporting::kNewOperatorLine = "CR_CPP_NEW_OPERATOR_ERROR in CrashCallback from crash reporter.  ";

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);

// Everything the handler writes, prepared on the GUI thread.  A published state is never changed
// or freed: a new one replaces it (states change only when their content does, a few times a run).
struct PreparedState
{
    std::string reportFolder;    // ends with '/'
    std::string properties;      // "name\tvalue\n" lines
    std::string recoveryFolder;  // ends with '/'
    std::string autoSaveSuffix;
    std::string logFile;
    std::string screenshotFile;  // the window's last picture; empty while none is kept
    bool fullDump = false;
};

std::atomic<const PreparedState*> publishedState{nullptr};
// States replaced by a later one.  A handler may still be reading one when it is replaced, so none
// is ever freed; they are kept here (reachable, and made once, never destroyed at exit) rather
// than dropped.  A new state is published only when what it holds changes: a few per run.
std::vector<const PreparedState*>& retiredStates()
{
    static auto* retired = new std::vector<const PreparedState*>;
    return *retired;
}
std::atomic<CCrashReporting::ReleaseHook> releaseHook{nullptr};
std::atomic<bool> handlerRunning{false};
std::atomic<bool> installed{false};
const char* volatile crashReason = nullptr;

// The GUI thread's view, from which states are published.
struct Sources
{
    QString reportFolder;
    QMap<QString, QString> fixedProperties;
    QMap<QString, QString> applicationProperties;
    QMap<QString, QString> productProperties;
    QString recoveryFolder;
    QString autoSaveSuffix;
    QString logFile;
    bool screenshotKept = false;
    bool fullDump = false;
};

Sources& sources()
{
    static Sources s;
    return s;
}

bool& firstCall()
{
    static bool first = true;
    return first;
}

bool& firstResult()
{
    static bool result = false;
    return result;
}

struct sigaction previousActions[kSignalCount];
std::terminate_handler previousTerminate = nullptr;
std::new_handler previousNewHandler = nullptr;

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Tabs and line breaks inside a value would break the one-line-per-property form.
QString OneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString PropertiesText(const Sources& s)
{
    QString text;
    for (const QMap<QString, QString>* map : {&s.fixedProperties, &s.applicationProperties, &s.productProperties}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it)
            text += OneLine(it.key()) + QLatin1Char('\t') + OneLine(it.value()) + QLatin1Char('\n');
    }
    return text;
}

void Publish()
{
    const Sources& s = sources();
    auto* state = new PreparedState;
    state->reportFolder = Utf8(s.reportFolder);
    state->properties = Utf8(PropertiesText(s));
    state->recoveryFolder = Utf8(s.recoveryFolder);
    state->autoSaveSuffix = Utf8(s.autoSaveSuffix);
    state->logFile = Utf8(s.logFile);
    state->screenshotFile = s.screenshotKept ? Utf8(CCrashReporting::ScreenshotFile()) : std::string();
    state->fullDump = s.fullDump;
    const PreparedState* current = publishedState.load();
    if (current && current->reportFolder == state->reportFolder && current->properties == state->properties
        && current->recoveryFolder == state->recoveryFolder && current->autoSaveSuffix == state->autoSaveSuffix
        && current->logFile == state->logFile && current->screenshotFile == state->screenshotFile
        && current->fullDump == state->fullDump) {
        delete state;
        return;
    }
    if (const PreparedState* previous = publishedState.exchange(state))
        retiredStates().push_back(previous);
}

// --- Async-signal-safe helpers ----------------------------------------------------------------------

void WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        length -= size_t(written);
    }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

// Appends text to a fixed buffer, always zero-terminated; the text is cut when it does not fit.
struct FixedText
{
    char data[4096];
    size_t length = 0;

    FixedText() { data[0] = '\0'; }
    void Append(const char* text)
    {
        while (*text && length + 1 < sizeof data)
            data[length++] = *text++;
        data[length] = '\0';
    }
    void Append(const std::string& text) { Append(text.c_str()); }
    void AppendNumber(long long value, int width = 0)
    {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
        do {
            digits[count++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0);
        while (count < width)
            digits[count++] = '0';
        if (negative)
            Append("-");
        char reversed[2] = {0, 0};
        while (count > 0) {
            reversed[0] = digits[--count];
            Append(reversed);
        }
    }
};

// Civil date of a day count since 1970-01-01 (proleptic Gregorian), without any library call.
void CivilFromDays(long long days, long long& year, int& month, int& day)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

void AppendUtcTime(FixedText& text)
{
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long seconds = now.tv_sec;
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    long long year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    text.AppendNumber(year, 4);
    text.Append("-");
    text.AppendNumber(month, 2);
    text.Append("-");
    text.AppendNumber(day, 2);
    text.Append("_");
    text.AppendNumber(rest / 3600, 2);
    text.Append("-");
    text.AppendNumber((rest / 60) % 60, 2);
    text.Append("-");
    text.AppendNumber(rest % 60, 2);
}

void CopyFile(const char* source, const char* target, bool appendTrace, int signalNumber)
{
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    const int out = ::open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        if (in >= 0)
            ::close(in);
        return;
    }
    if (in >= 0) {
        char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            WriteAll(out, buffer, size_t(got));
        }
        ::close(in);
    }
    if (appendTrace) {
        FixedText heading;
        heading.Append("\r\n---------- Stack trace at the crash, signal ");
        heading.AppendNumber(signalNumber);
        if (crashReason) {
            heading.Append(" (");
            heading.Append(crashReason);
            heading.Append(")");
        }
        heading.Append(" ----------\r\n");
        WriteText(out, heading.data);
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, out);
    }
    ::close(out);
}

struct LinuxDirent64
{
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// Copies the regular files of the folder whose names hold the suffix into the report folder.
void CopyRecoveryFiles(const PreparedState& state, const FixedText& reportFolder)
{
    if (state.recoveryFolder.empty() || state.autoSaveSuffix.empty())
        return;
    const int directory = ::open(state.recoveryFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return;
    alignas(8) char buffer[8192];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, directory, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (long offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            if (!std::strstr(name, state.autoSaveSuffix.c_str()))
                continue;
            struct stat status = {};
            if (::fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
                continue;
            FixedText source;
            source.Append(state.recoveryFolder);
            source.Append(name);
            FixedText target;
            target.Append(reportFolder.data);
            target.Append(name);
            CopyFile(source.data, target.data, false, 0);
        }
    }
    ::close(directory);
}

const char* SignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void WriteReport(int signalNumber)
{
    const PreparedState* state = publishedState.load();
    if (!state || state->reportFolder.empty())
        return;
    ::mkdir(state->reportFolder.c_str(), 0700);
    FixedText folder;
    folder.Append(state->reportFolder);
    folder.Append("Crash_");
    AppendUtcTime(folder);
    folder.Append("_");
    folder.AppendNumber(::getpid());
    folder.Append("/");
    if (::mkdir(folder.data, 0700) != 0 && errno != EEXIST)
        return;

    // The full dump first: it decides the line of the properties.
    const char* dump = "No";
    if (state->fullDump) {
        rlimit limit = {RLIM_INFINITY, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_CORE, &limit) != 0) {
            ::getrlimit(RLIMIT_CORE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_CORE, &limit);
        }
        FixedText dumps;
        dumps.Append(state->reportFolder);
        dumps.Append("FullMemoryDumps/");
        ::mkdir(dumps.data, 0700);
        rlimit now = {};
        dump = (::getrlimit(RLIMIT_CORE, &now) == 0 && now.rlim_cur != 0 && ::chdir(dumps.data) == 0) ? "Yes"
                                                                                                      : "Failed";
    }

    FixedText propertiesPath;
    propertiesPath.Append(folder.data);
    propertiesPath.Append("Properties.txt");
    const int properties = ::open(propertiesPath.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (properties >= 0) {
        WriteAll(properties, state->properties.data(), state->properties.size());
        FixedText lines;
        lines.Append("Signal\t");
        lines.Append(SignalName(signalNumber));
        if (crashReason) {
            lines.Append(" (");
            lines.Append(crashReason);
            lines.Append(")");
        }
        lines.Append("\nFullDumpCreated\t");
        lines.Append(dump);
        lines.Append("\n");
        WriteText(properties, lines.data);
        ::close(properties);
    }

    CopyRecoveryFiles(*state, folder);

    if (!state->screenshotFile.empty()) {
        FixedText screenshot;
        screenshot.Append(folder.data);
        screenshot.Append("Screenshot.jpg");
        CopyFile(state->screenshotFile.c_str(), screenshot.data, false, 0);
    }

    FixedText logCopy;
    logCopy.Append(folder.data);
    logCopy.Append("ApplicationLog.log");
    CopyFile(state->logFile.c_str(), logCopy.data, true, signalNumber);
}

void CrashHandler(int signalNumber, siginfo_t*, void*)
{
    if (!handlerRunning.exchange(true)) {
        WriteReport(signalNumber);
        if (CCrashReporting::ReleaseHook hook = releaseHook.exchange(nullptr))
            hook();
    }
    // The default action ends the process as it would have ended without us: the signal is
    // pending until the handler returns, and a fault repeats at its instruction.
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signalNumber, &defaultAction, nullptr);
    ::raise(signalNumber);
}

[[noreturn]] void TerminateHandler()
{
    crashReason = "uncaught exception";
    std::abort();
}

thread_local bool inNewHandler = false;

void NewHandler()
{
    // Logging needs memory too: a failure inside it just lets the allocation fail.
    if (!inNewHandler) {
        inNewHandler = true;
        try {
            LogMessage(QString::fromLatin1(CCrashReporting::kNewOperatorLine), kLogBasic);
            LogStackTrace();
        } catch (...) {
        }
        inNewHandler = false;
    }
    throw std::bad_alloc();
}

struct ThreadStack
{
    void* memory = nullptr;
    ~ThreadStack()
    {
        if (memory)
            CCrashReporting::UninstallCrashHandlerFromThread();
    }
};
thread_local ThreadStack threadStack;

}  // namespace

// --- Installation ---------------------------------------------------------------------------------------

bool CCrashReporting::SetupCrashReporting(const QString& reportFolder, const QMap<QString, QString>& buildProperties,
                                          const std::function<void(const QString& reason)>& failed)
{
    if (!firstCall())
        return firstResult();
    firstCall() = false;

    Sources& s = sources();
    s.reportFolder = reportFolder;
    for (auto it = buildProperties.cbegin(); it != buildProperties.cend(); ++it)
        s.fixedProperties.insert(it.key(), it.value());
    s.fixedProperties.insert(QStringLiteral("ComputerName"), CCrossPlatform::GetHostName());
    s.fixedProperties.insert(QStringLiteral("UserLoginName"), CCrossPlatform::GetUserName());
    s.fixedProperties.insert(QStringLiteral("IPAddress"), CCrossPlatform::GetIPAddress());
    Publish();

    // The first call of backtrace loads its unwinder, which a signal handler must not do.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    bool ok = InstallCrashHandlerInThread();
    struct sigaction action = {};
    action.sa_sigaction = CrashHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int i = 0; i < kSignalCount && ok; ++i)
        ok = ::sigaction(kSignals[i], &action, &previousActions[i]) == 0;
    if (!ok) {
        const QString message = QString::fromLocal8Bit(std::strerror(errno));
        LogNameValue(QStringLiteral("crInstall error"), message, kLogComprehensive);
        if (failed)
            failed(message);
        firstResult() = false;
        return false;
    }
    previousTerminate = std::set_terminate(TerminateHandler);
    previousNewHandler = std::set_new_handler(NewHandler);
    installed = true;
    firstResult() = true;
    return true;
}

bool CCrashReporting::IsInstalled() { return installed; }

void CCrashReporting::UninstallCrashReporting()
{
    if (!installed.exchange(false))
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &previousActions[i], nullptr);
    std::set_terminate(previousTerminate);
    std::set_new_handler(previousNewHandler);
    UninstallCrashHandlerFromThread();
    // A run that ends in order leaves no picture of its window behind.
    if (sources().screenshotKept) {
        QFile::remove(ScreenshotFile());
        SetScreenshotKept(false);
    }
}

bool CCrashReporting::InstallCrashHandlerInThread()
{
    if (threadStack.memory)
        return true;
    const size_t size = size_t(SIGSTKSZ) < 65536 ? 65536 : size_t(SIGSTKSZ);
    void* memory = std::malloc(size);
    if (!memory)
        return false;
    stack_t stack = {};
    stack.ss_sp = memory;
    stack.ss_size = size;
    stack.ss_flags = 0;
    if (::sigaltstack(&stack, nullptr) != 0) {
        std::free(memory);
        return false;
    }
    threadStack.memory = memory;
    return true;
}

void CCrashReporting::UninstallCrashHandlerFromThread()
{
    if (!threadStack.memory)
        return;
    stack_t stack = {};
    stack.ss_flags = SS_DISABLE;
    ::sigaltstack(&stack, nullptr);
    std::free(threadStack.memory);
    threadStack.memory = nullptr;
}

// --- Prepared state ----------------------------------------------------------------------------------------

void CCrashReporting::AddApplicationProperties(const QMap<QString, QString>& properties)
{
    if (!installed)
        return;
    QMap<QString, QString>& target = sources().applicationProperties;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        target.insert(it.key(), it.value());
    Publish();
}

void CCrashReporting::AddProperty(const QString& name, const QString& value)
{
    sources().fixedProperties.insert(name, value);
    Publish();
}

void CCrashReporting::SetProductProperties(const QMap<QString, QString>& properties)
{
    if (sources().productProperties == properties)
        return;
    sources().productProperties = properties;
    Publish();
}

void CCrashReporting::SetRecoveryFiles(const QString& folder, const QString& autoSaveSuffix)
{
    sources().recoveryFolder = folder.isEmpty() ? QString() : zv::platform::FolderPathText(folder, true);
    sources().autoSaveSuffix = autoSaveSuffix;
    Publish();
}

void CCrashReporting::SetLogFile(const QString& path)
{
    if (sources().logFile == path)
        return;
    sources().logFile = path;
    Publish();
}

QString CCrashReporting::ScreenshotFile()
{
    const QString& folder = sources().reportFolder;
    return folder.isEmpty() ? QString() : folder + QStringLiteral("Screen_%1.jpg").arg(::getpid());
}

void CCrashReporting::SetScreenshotKept(bool kept)
{
    if (sources().screenshotKept == kept)
        return;
    sources().screenshotKept = kept;
    Publish();
}

void CCrashReporting::SetFullDumpWanted(bool wanted)
{
    if (sources().fullDump == wanted)
        return;
    sources().fullDump = wanted;
    Publish();
}

void CCrashReporting::SetReleaseHook(ReleaseHook hook) { releaseHook = hook; }

QString CCrashReporting::PreparedPropertiesText() { return PropertiesText(sources()); }
