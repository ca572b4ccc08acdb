#pragma once
// Replacing files that fail on purpose, for the tables that check every save road.
//
// While a CFailingWrites guard lives, every file that replaces a user's file is written through a
// device that refuses the N-th write (counted over all such files since the guard was made; 0
// never) or fails the commit.  A refused write fails like a full disk does under QSaveFile: it and
// every later write of that file return -1, and the commit then fails, removing the temporary
// file.  Without a failure the file is written and replaced as usual, so a run with no failure
// counts the writes a save makes.

#include "Utilities/CReplacingFile.h"
#include "Utilities/WriteFailure.h"

#include <QtCore/QIODevice>
#include <QtCore/QSaveFile>

#include <memory>

namespace zvtest {

struct FailingWritesCounters
{
    int failAtWrite = 0;
    bool failAtCommit = false;
    int writes = 0;   // writes asked of the devices
    int commits = 0;  // commits asked
    int refused = 0;  // writes and commits refused
};

// The device handed to the writer: forwards to a QSaveFile until its planned failure.
class CFailingDevice : public QIODevice
{
public:
    CFailingDevice(QSaveFile& file, FailingWritesCounters& counters) : m_file(file), m_counters(counters) {}
    bool Failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        ++m_counters.writes;
        if (!m_failed && m_counters.writes == m_counters.failAtWrite) {
            m_failed = true;
            ++m_counters.refused;
            setErrorString(QStringLiteral("No space left on device (failure made by the test)"));
        }
        if (m_failed)
            return -1;
        return m_file.write(data, length);
    }

private:
    QSaveFile& m_file;
    FailingWritesCounters& m_counters;
    bool m_failed = false;
};

class CFailingReplacingFile final : public CReplacingFile
{
public:
    CFailingReplacingFile(const QString& target, FailingWritesCounters& counters)
        : m_file(target), m_device(m_file, counters), m_counters(counters)
    {
    }
    ~CFailingReplacingFile() override { Cancel(); }

    bool Open() override
    {
        return m_file.open(QIODevice::WriteOnly) && m_device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    QIODevice* Device() override { return &m_device; }
    bool Commit() override
    {
        ++m_counters.commits;
        if (!m_file.isOpen())
            return false;
        m_device.close();
        if (m_device.Failed() || m_counters.failAtCommit) {
            if (!m_device.Failed()) {
                ++m_counters.refused;
                // The replacement refused as a folder that turned read-only refuses it.
                m_commitError = QStringLiteral("Read-only file system (failure made by the test)");
            }
            Cancel();
            return false;
        }
        return m_file.commit();
    }
    void Cancel() override
    {
        m_device.close();
        if (m_file.isOpen()) {
            m_file.cancelWriting();
            m_file.commit();
        }
    }
    QString ErrorString() const override { return m_commitError.isEmpty() ? m_device.errorString() : m_commitError; }
    QString DescribeFailure() const override
    {
        if (!m_commitError.isEmpty())
            return zv::DescribeWriteFailure(m_file.fileName(), QFileDevice::RenameError, m_commitError);
        return zv::DescribeWriteFailure(m_file.fileName(), QFileDevice::ResourceError, m_device.errorString());
    }

private:
    QString m_commitError;
    QSaveFile m_file;
    CFailingDevice m_device;
    FailingWritesCounters& m_counters;
};

// Puts the failing files in place for its lifetime.
class CFailingWrites
{
public:
    explicit CFailingWrites(int failAtWrite, bool failAtCommit = false)
    {
        m_counters->failAtWrite = failAtWrite;
        m_counters->failAtCommit = failAtCommit;
        std::shared_ptr<FailingWritesCounters> counters = m_counters;
        CReplacingFile::SetFactory([counters](const QString& target) -> std::unique_ptr<CReplacingFile> {
            return std::make_unique<CFailingReplacingFile>(target, *counters);
        });
    }
    ~CFailingWrites() { CReplacingFile::SetFactory({}); }
    CFailingWrites(const CFailingWrites&) = delete;
    CFailingWrites& operator=(const CFailingWrites&) = delete;

    const FailingWritesCounters& Counters() const { return *m_counters; }

private:
    std::shared_ptr<FailingWritesCounters> m_counters = std::make_shared<FailingWritesCounters>();
};

}  // namespace zvtest

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace zvtest {

// The bytes of a file; empty when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names in a folder, sorted.
inline QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Checks a save road against failing writes.  `target` holds the user's old file; `save` replaces it
// and answers whether it reports success.  The save runs once without failure (it must succeed and
// change the file) to count its writes, then once failing at each of those writes and once failing
// at the commit: each failing run must report failure, leave the old file byte for byte and leave
// no other file in the target's folder.  `reported`, when given, checks after each failing run
// that the failure was shown (it is called with the run's description).
inline void ExpectFailedSavesKeepTheFile(const QString& target, const std::function<bool()>& save,
                                         const std::function<void(const QString&)>& reported = {})
{
    const QByteArray old = FileBytes(target);
    ASSERT_FALSE(old.isEmpty()) << "the road needs an old file to keep";
    const QString folder = QFileInfo(target).absolutePath();
    const QStringList entries = FolderEntries(folder);

    int writes = 0;
    {
        CFailingWrites counting(0);
        ASSERT_TRUE(save()) << "the save without failure";
        writes = counting.Counters().writes;
        ASSERT_GT(writes, 0) << "the save did not write through a replacing file";
        ASSERT_EQ(counting.Counters().commits, 1);
    }
    ASSERT_NE(FileBytes(target), old) << "the save without failure did not change the file";
    ASSERT_EQ(FolderEntries(folder), entries);

    const auto putBack = [&] {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(old), old.size());
    };
    for (int n = 0; n <= writes; ++n) {
        const bool atCommit = n == writes;
        const QString what = atCommit ? QStringLiteral("failing at the commit")
                                      : QStringLiteral("failing at write %1 of %2").arg(n + 1).arg(writes);
        SCOPED_TRACE(what.toStdString());
        putBack();
        CFailingWrites failing(atCommit ? 0 : n + 1, atCommit);
        EXPECT_FALSE(save()) << "a failed save reported success";
        EXPECT_EQ(failing.Counters().refused, 1);
        EXPECT_TRUE(FileBytes(target) == old) << "the old file changed";
        EXPECT_EQ(FolderEntries(folder), entries) << "a temporary file was left";
        if (reported)
            reported(what);
    }
}

}  // namespace zvtest
