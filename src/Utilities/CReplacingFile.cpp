#include "Utilities/CReplacingFile.h"

#include "Platform/HeldFile.h"
#include "Utilities/WriteFailure.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Brings the written bytes of an open file to the disk; empty when they are there (or the file
// cannot be synchronised at all, as a pipe or a special file), else the system's text.
QString SyncFailure(int handle)
{
#ifdef Q_OS_UNIX
    if (handle < 0)
        return QString();
    int result = 0;
    do {
#ifdef Q_OS_LINUX
        result = ::fdatasync(handle);
#else
        result = ::fsync(handle);
#endif
    } while (result != 0 && errno == EINTR);
    if (result == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS)
        return QString();
    return QString::fromLocal8Bit(std::strerror(errno));
#else
    Q_UNUSED(handle);
    return QString();
#endif
}

// A save file whose writes and flushes take every byte or fail with the system's cause.  A
// regular file takes fewer bytes than asked only when the space (or the size the process may
// write) runs out, and Qt reports such a short write without the system's text ("Unknown
// error"), or not at all; asking for the rest then fails with the cause, which the device keeps,
// so that the caller's check, the description and the commit all see it.
class CWholeWritesSaveFile final : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;

    // False with the cause when the buffer did not reach the file whole.
    bool FlushWhole()
    {
        if (flush())
            return true;
        // What a short write left in the buffer is asked for again.
        flush();
        return false;
    }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        qint64 done = 0;
        while (done < length) {
            const qint64 written = QSaveFile::writeData(data + done, length - done);
            if (written < 0) {
                // A full buffer's flush that was cut short: its rest gives the cause.
                flush();
                return -1;
            }
            if (written == 0)
                break;
            done += written;
        }
        return done;
    }
};

class CSaveFileReplacing final : public CReplacingFile
{
public:
    explicit CSaveFileReplacing(const QString& target) : m_file(target) {}
    ~CSaveFileReplacing() override { Cancel(); }

    bool Open() override { return m_file.open(QIODevice::WriteOnly); }
    QIODevice* Device() override { return &m_file; }
    bool Commit() override
    {
        if (!m_file.isOpen())
            return false;
        // QSaveFile's commit closes the file without asking whether its buffer reached the disk,
        // and ignores a failing sync: a small file on a full disk would be cut short (or empty)
        // and still renamed over the target.  Both are asked here, before the commit.
        if (!m_file.FlushWhole() || m_file.error() != QFileDevice::NoError) {
            Refuse(m_file.error() == QFileDevice::NoError ? QFileDevice::WriteError : m_file.error(),
                   m_file.errorString());
            return false;
        }
        if (const QString failure = SyncFailure(m_file.handle()); !failure.isEmpty()) {
            Refuse(QFileDevice::WriteError, failure);
            return false;
        }
        // The file replaced is freed when it is let go, on a thread of its own, not in the rename.
        const int replaced = zv::platform::HoldFile(m_file.fileName());
        const bool committed = m_file.commit();
        zv::platform::ReleaseHeldFileLater(replaced);
        return committed;
    }
    void Cancel() override
    {
        if (m_file.isOpen()) {
            m_file.cancelWriting();
            // commit after cancelWriting closes the file and removes the temporary file.
            m_file.commit();
        }
    }
    QString ErrorString() const override { return m_error.isEmpty() ? m_file.errorString() : m_error; }
    QString DescribeFailure() const override
    {
        if (m_errorKind != QFileDevice::NoError)
            return zv::DescribeWriteFailure(m_file.fileName(), m_errorKind, m_error);
        return zv::DescribeWriteFailure(m_file.fileName(), m_file);
    }
    bool ReplaceWith(const QString& staged) override
    {
        // An existing target keeps its permissions, as QSaveFile keeps them.
        const QString target = m_file.fileName();
        if (QFile::exists(target) && !QFile::setPermissions(staged, QFile::permissions(target))) {
            m_errorKind = QFileDevice::PermissionsError;
            m_error = QStringLiteral("The permissions of %1 cannot be given to the staged file").arg(target);
            return false;
        }
        // rename replaces an existing target atomically; the staged file is then gone.  The
        // replaced file is freed when it is let go, on a thread of its own.
        const int replaced = zv::platform::HoldFile(target);
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(staged.toStdU16String()),
                                std::filesystem::path(target.toStdU16String()), error);
        zv::platform::ReleaseHeldFileLater(replaced);
        if (error) {
            m_errorKind = QFileDevice::RenameError;
            m_error = QString::fromStdString(error.message());
            return false;
        }
        return true;
    }

private:
    // Drops what was written, keeping the cause: the cancel gives the device a text of its own.
    void Refuse(QFileDevice::FileError kind, const QString& text)
    {
        m_errorKind = kind;
        m_error = text;
        Cancel();
    }

    CWholeWritesSaveFile m_file;
    QFileDevice::FileError m_errorKind = QFileDevice::NoError;  // a failure found here, not by the device
    QString m_error;
};

CReplacingFile::Factory& FactoryInUse()
{
    static CReplacingFile::Factory factory;
    return factory;
}

}  // namespace

bool CReplacingFile::ReplaceWith(const QString& staged)
{
    // Bytes per piece of the copy.
    constexpr qint64 kPiece = 1024 * 1024;
    QFile source(staged);
    if (!source.open(QIODevice::ReadOnly) || !Open())
        return false;
    QByteArray piece;
    for (qint64 left = source.size(); left > 0;) {
        piece = source.read(std::min(left, kPiece));
        if (piece.isEmpty() || Device()->write(piece) != piece.size()) {
            Cancel();
            return false;
        }
        left -= piece.size();
    }
    return Commit();
}

std::unique_ptr<CReplacingFile> CReplacingFile::Create(const QString& target)
{
    if (const Factory& factory = FactoryInUse())
        return factory(target);
    return CreateSaveFile(target);
}

bool CReplacingFile::WriteWhole(const QString& target, const QByteArray& bytes, QString* failure)
{
    const std::unique_ptr<CReplacingFile> file = Create(target);
    if (file->Open() && file->Device()->write(bytes) == bytes.size() && file->Commit())
        return true;
    if (failure)
        *failure = file->DescribeFailure();
    file->Cancel();
    return false;
}

void CReplacingFile::SetFactory(Factory factory)
{
    FactoryInUse() = std::move(factory);
}

std::unique_ptr<CReplacingFile> CReplacingFile::CreateSaveFile(const QString& target)
{
    return std::make_unique<CSaveFileReplacing>(target);
}
