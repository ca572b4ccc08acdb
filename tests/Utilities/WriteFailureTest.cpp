// The words for a failed write: from the error kind and the system's text a device reports, and
// from real devices that fail (a full device, a missing folder, a name too long).

#include "Utilities/WriteFailure.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using zv::WriteFailureCause;

QString SystemText(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

TEST(WriteFailure, TheCauseIsReadFromTheErrorKindAndTheSystemsText)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.zv"));
    const QString name = QDir::toNativeSeparators(path);
    const QString where = QDir::toNativeSeparators(folder.path());
    struct Case
    {
        QFileDevice::FileError error;
        QString text;
        WriteFailureCause cause;
        QString sentence;
    };
    const Case cases[] = {
        {QFileDevice::ResourceError, SystemText(ENOSPC), WriteFailureCause::DeviceFull,
         name + QStringLiteral(" could not be written: the device is full.")},
        {QFileDevice::WriteError, SystemText(ENOSPC) + QStringLiteral(" (while flushing)"), WriteFailureCause::DeviceFull,
         name + QStringLiteral(" could not be written: the device is full.")},
        {QFileDevice::WriteError, SystemText(EDQUOT), WriteFailureCause::DeviceFull,
         name + QStringLiteral(" could not be written: the device is full.")},
        {QFileDevice::ResourceError, QString(), WriteFailureCause::DeviceFull,
         name + QStringLiteral(" could not be written: the device is full.")},
        {QFileDevice::RenameError, SystemText(EROFS), WriteFailureCause::FolderNotWritable,
         name + QStringLiteral(" could not be written: the folder ") + where + QStringLiteral(" cannot be written.")},
        {QFileDevice::OpenError, SystemText(ENAMETOOLONG), WriteFailureCause::NameNotAllowed,
         name + QStringLiteral(" could not be written: the name is not allowed.")},
        {QFileDevice::OpenError, SystemText(EINVAL), WriteFailureCause::NameNotAllowed,
         name + QStringLiteral(" could not be written: the name is not allowed.")},
        {QFileDevice::WriteError, SystemText(EIO) + QStringLiteral("."), WriteFailureCause::Other,
         name + QStringLiteral(" could not be written: ") + SystemText(EIO) + QStringLiteral(".")},
        {QFileDevice::WriteError, QString(), WriteFailureCause::Other,
         name + QStringLiteral(" could not be written: unknown error.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(zv::WriteFailureCauseOf(path, c.error, c.text), c.cause);
        EXPECT_EQ(zv::DescribeWriteFailure(path, c.error, c.text), c.sentence);
    }
    // A folder that is gone, and a name no file system takes, whatever the text says.
    const QString gone = folder.filePath(QStringLiteral("gone/doc.zv"));
    EXPECT_EQ(zv::DescribeWriteFailure(gone, QFileDevice::OpenError, SystemText(ENOENT)),
              QDir::toNativeSeparators(gone) + QStringLiteral(" could not be written: the folder ") +
                  QDir::toNativeSeparators(folder.filePath(QStringLiteral("gone"))) + QStringLiteral(" does not exist."));
    EXPECT_EQ(zv::WriteFailureCauseOf(folder.filePath(QStringLiteral("bad\x01name.zv")), QFileDevice::OpenError, QString()),
              WriteFailureCause::NameNotAllowed);
}

TEST(WriteFailure, RealDevicesThatFailAreNamedByTheirCause)
{
    QTemporaryDir folder;
    // A device that is always full.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        EXPECT_EQ(full.write(QByteArray(4096, 'x')), -1);
        EXPECT_EQ(zv::WriteFailureCauseOf(full.fileName(), full.error(), full.errorString()),
                  WriteFailureCause::DeviceFull)
            << full.errorString().toStdString();
    }
    // A save file into a folder that does not exist.
    const QString missing = folder.filePath(QStringLiteral("no/such/doc.zv"));
    QSaveFile save(missing);
    EXPECT_FALSE(save.open(QIODevice::WriteOnly));
    EXPECT_EQ(zv::WriteFailureCauseOf(missing, save.error(), save.errorString()), WriteFailureCause::FolderMissing)
        << save.errorString().toStdString();
    // A name longer than any file system allows.
    const QString tooLong = folder.filePath(QString(300, QLatin1Char('n')) + QStringLiteral(".zv"));
    QFile longName(tooLong);
    EXPECT_FALSE(longName.open(QIODevice::WriteOnly));
    EXPECT_EQ(zv::DescribeWriteFailure(tooLong, longName),
              QDir::toNativeSeparators(tooLong) + QStringLiteral(" could not be written: the name is not allowed."))
        << longName.errorString().toStdString();
}

}  // namespace
