#include "filesystem/CFCSSaveFile.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Utilities/CReplacingFile.h"
#include "Utilities/WriteFailure.h"

#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

// Fresh names tried before the staging file is given up.
constexpr int kStagingAttempts = 32;

}  // namespace

CFCSSaveFile::CFCSSaveFile(const QString& target) : QFile(target), m_target(target) {}

CFCSSaveFile::~CFCSSaveFile()
{
    Discard();
}

QString CFCSSaveFile::ReplacedPath() const
{
    const QFileInfo info(m_target);
    return info.isSymLink() ? info.symLinkTarget() : m_target;
}

void CFCSSaveFile::OpenStaging()
{
    Discard();
    m_committed = false;
    m_failure.clear();
    // Beside the file that is replaced, so that the rename of Commit stays on one file system.
    // NewOnly creates the file exclusively: an existing file of that name is never opened.
    const QString replaced = ReplacedPath();
    for (int attempt = 0; attempt < kStagingAttempts; ++attempt) {
        const QString staging =
            replaced + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        setFileName(staging);
        if (open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            m_staging = staging;
            return;
        }
        if (QFileInfo::exists(staging))
            continue;  // the name was taken: another one
        m_failure = zv::DescribeWriteFailure(m_target, error(), errorString());
        break;
    }
    setFileName(m_target);
    CErrorCodes::Throw(CErrorCodes::CannotBeCreated);
}

void CFCSSaveFile::Reserve(qint64 offset, qint64 count)
{
#ifdef Q_OS_LINUX
    if (!m_staging.isEmpty() && isOpen() && offset >= 0 && count > 0)
        (void)::fallocate(handle(), FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(count));
#else
    Q_UNUSED(offset);
    Q_UNUSED(count);
#endif
}

QString CFCSSaveFile::DescribeFailure() const
{
    if (!m_failure.isEmpty())
        return m_failure;
    if (error() != QFileDevice::NoError)
        return zv::DescribeWriteFailure(m_target, *this);
    return QString();
}

void CFCSSaveFile::Commit()
{
    if (m_staging.isEmpty() || !isOpen() || !flush()) {
        m_failure = zv::DescribeWriteFailure(m_target, *this);
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    }
#ifdef Q_OS_UNIX
    const auto systemFailure = [this] {
        m_failure = zv::DescribeWriteFailure(m_target, QFileDevice::WriteError,
                                             QString::fromLocal8Bit(std::strerror(errno)));
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    };
    // Blocks reserved beyond what was written are given back: cutting the file to its own size
    // frees them.
    if (::ftruncate(handle(), off_t(size())) != 0)
        systemFailure();
    // On disk before it takes the target's name, so that a crash leaves the old file or the new
    // one, never a truncated one.
    if (::fsync(handle()) != 0)
        systemFailure();
#endif
    close();
    const std::unique_ptr<CReplacingFile> target = CReplacingFile::Create(ReplacedPath());
    if (!target->ReplaceWith(m_staging)) {
        m_failure = target->DescribeFailure();
        // The staged bytes stay, open as before, for another try or a Discard.
        if (!open(QIODevice::ReadWrite)) {
            QFile::remove(m_staging);
            m_staging.clear();
            setFileName(m_target);
        }
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    }
    if (QFile::exists(m_staging))
        QFile::remove(m_staging);
    m_staging.clear();
    setFileName(m_target);
    m_committed = true;
}

void CFCSSaveFile::Discard()
{
    if (m_staging.isEmpty())
        return;
    close();
    QFile::remove(m_staging);
    m_staging.clear();
    setFileName(m_target);
}
