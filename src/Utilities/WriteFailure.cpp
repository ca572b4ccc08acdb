#include "Utilities/WriteFailure.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace zv {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("WriteFailure", text); }

// Whether the device's text carries the system's message for one of the error numbers.
bool Says(const QString& systemText, std::initializer_list<int> numbers)
{
    for (const int number : numbers) {
        const QString message = QString::fromLocal8Bit(std::strerror(number));
        if (!message.isEmpty() && systemText.contains(message, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Characters no file name may hold on any of the systems the program runs on.
bool HasForbiddenCharacter(const QString& name)
{
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            return true;
#ifdef Q_OS_WIN
        if (QStringLiteral("<>:\"|?*").contains(c))
            return true;
#endif
    }
    return false;
}

QString FolderOf(const QString& filePath) { return QFileInfo(filePath).absolutePath(); }

}  // namespace

WriteFailureCause WriteFailureCauseOf(const QString& filePath, QFileDevice::FileError error,
                                      const QString& systemText)
{
    if (Says(systemText, {ENOSPC, EDQUOT, EFBIG}))
        return WriteFailureCause::DeviceFull;
    const QFileInfo file(filePath);
    if (Says(systemText, {ENAMETOOLONG, EILSEQ}) || HasForbiddenCharacter(file.fileName()))
        return WriteFailureCause::NameNotAllowed;
    const QFileInfo folder(FolderOf(filePath));
    if (!folder.exists() || Says(systemText, {ENOENT, ENOTDIR}))
        return folder.isDir() ? WriteFailureCause::Other : WriteFailureCause::FolderMissing;
    if (Says(systemText, {EROFS}) || !folder.isWritable())
        return WriteFailureCause::FolderNotWritable;
    if (Says(systemText, {EINVAL}))
        return WriteFailureCause::NameNotAllowed;
    // Qt gives a write that found the device full its resource error even when the text is
    // missing.
    if (error == QFileDevice::ResourceError && (systemText.isEmpty() || Says(systemText, {EIO})))
        return WriteFailureCause::DeviceFull;
    return WriteFailureCause::Other;
}

QString DescribeWriteFailure(const QString& filePath, QFileDevice::FileError error, const QString& systemText)
{
    const QString name = QDir::toNativeSeparators(filePath);
    switch (WriteFailureCauseOf(filePath, error, systemText)) {
    case WriteFailureCause::DeviceFull:
        return Tr("%1 could not be written: the device is full.").arg(name);
    case WriteFailureCause::FolderNotWritable:
        return Tr("%1 could not be written: the folder %2 cannot be written.")
            .arg(name, QDir::toNativeSeparators(FolderOf(filePath)));
    case WriteFailureCause::FolderMissing:
        return Tr("%1 could not be written: the folder %2 does not exist.")
            .arg(name, QDir::toNativeSeparators(FolderOf(filePath)));
    case WriteFailureCause::NameNotAllowed:
        return Tr("%1 could not be written: the name is not allowed.").arg(name);
    case WriteFailureCause::Other:
        break;
    }
    QString cause = systemText.trimmed();
    while (cause.endsWith(QLatin1Char('.')))
        cause.chop(1);
    if (cause.isEmpty())
        cause = Tr("unknown error");
    return Tr("%1 could not be written: %2.").arg(name, cause);
}

QString DescribeWriteFailure(const QString& filePath, const QFileDevice& file)
{
    return DescribeWriteFailure(filePath, file.error(), file.errorString());
}

}  // namespace zv
