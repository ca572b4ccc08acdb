#include "filesystem/CFCSSaveFile.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QIODevice>

#include <algorithm>
#include <memory>

namespace {

// Bytes per piece when the staged file is handed to the target.
constexpr qint64 kCopyPiece = 1024 * 1024;

}  // namespace

CFCSSaveFile::CFCSSaveFile(const QString& target) : QFile(target), m_target(target) {}

CFCSSaveFile::~CFCSSaveFile()
{
    Discard();
}

void CFCSSaveFile::OpenStaging()
{
    Discard();
    m_committed = false;
    const QString staging = CFileUtils::GetTempFileName();
    if (staging.isEmpty())
        CErrorCodes::Throw(CErrorCodes::CannotBeCreated);
    setFileName(staging);
    if (!open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        QFile::remove(staging);
        setFileName(m_target);
        CErrorCodes::Throw(CErrorCodes::CannotBeCreated);
    }
    m_staging = staging;
}

void CFCSSaveFile::Commit()
{
    if (m_staging.isEmpty() || !isOpen() || !flush())
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    const std::unique_ptr<CReplacingFile> target = CReplacingFile::Create(m_target);
    if (!target->Open())
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    if (!seek(0))
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    QByteArray piece;
    for (qint64 left = size(); left > 0;) {
        piece = read(std::min(left, kCopyPiece));
        if (piece.isEmpty() || target->Device()->write(piece) != piece.size())
            CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
        left -= piece.size();
    }
    if (!target->Commit())
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    close();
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
