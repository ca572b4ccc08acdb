#include "Utilities/CReplacingFile.h"

#include "Utilities/WriteFailure.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

class CSaveFileReplacing final : public CReplacingFile
{
public:
    explicit CSaveFileReplacing(const QString& target) : m_file(target) {}
    ~CSaveFileReplacing() override { Cancel(); }

    bool Open() override { return m_file.open(QIODevice::WriteOnly); }
    QIODevice* Device() override { return &m_file; }
    bool Commit() override { return m_file.isOpen() && m_file.commit(); }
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
        if (!m_error.isEmpty())
            return zv::DescribeWriteFailure(m_file.fileName(), QFileDevice::RenameError, m_error);
        return zv::DescribeWriteFailure(m_file.fileName(), m_file);
    }
    bool ReplaceWith(const QString& staged) override
    {
        // An existing target keeps its permissions, as QSaveFile keeps them.
        const QString target = m_file.fileName();
        if (QFile::exists(target) && !QFile::setPermissions(staged, QFile::permissions(target))) {
            m_error = QStringLiteral("The permissions of %1 cannot be given to the staged file").arg(target);
            return false;
        }
        // rename replaces an existing target atomically; the staged file is then gone.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(staged.toStdU16String()),
                                std::filesystem::path(target.toStdU16String()), error);
        if (error) {
            m_error = QString::fromStdString(error.message());
            return false;
        }
        return true;
    }

private:
    QSaveFile m_file;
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

void CReplacingFile::SetFactory(Factory factory)
{
    FactoryInUse() = std::move(factory);
}

std::unique_ptr<CReplacingFile> CReplacingFile::CreateSaveFile(const QString& target)
{
    return std::make_unique<CSaveFileReplacing>(target);
}
