// OTHER segments: their length, the copy of their bytes into a file being written with the CRC
// over every byte, the segment objects the read road makes, and the file-information packet
// through which a data set reaches the open file for its ANALYSIS keywords.
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSOtherSegment.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using zvtest::FcsDataSetLayout;
using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A buffer that records the size of every write it is handed, and can be made to write short.
class RecordingBuffer : public QBuffer
{
public:
    QList<qint64> writes;
    bool writeShort = false;

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        writes.append(length);
        return QBuffer::writeData(data, writeShort ? length / 2 : length);
    }
};

TEST(FcsOtherSegment, LengthAndWrittenBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("source.fcs");
    const QByteArray sourceBytes = FcsFixture::PatternBytes(300);
    ASSERT_TRUE(WriteBytes(source, sourceBytes));

    struct Case
    {
        const char* what;
        qint32 type;
        qint64 start, end;  // type 0
        QByteArray held;    // type 1
        qint64 length;
        QByteArray written;
    };
    const std::vector<Case> cases = {
        {"range 100-199", 0, 100, 199, {}, 100, sourceBytes.mid(100, 100)},
        {"range from the first byte", 0, 0, 99, {}, 100, sourceBytes.left(100)},
        {"both offsets 0", 0, 0, 0, {}, 0, {}},
        {"negative start", 0, -1, 50, {}, 0, {}},
        {"negative end", 0, 50, -1, {}, 0, {}},
        {"source ends early", 0, 250, 349, {}, 100, sourceBytes.mid(250)},
        {"held bytes", 1, 0, 0, "protocol", 8, "protocol"},
        {"no held bytes", 1, 0, 0, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFCSOtherSegment segment(QStringLiteral("OtherSegment_0"), QString());
        if (c.type == 0)
            segment.SetSourceRange(source, c.start, c.end);
        else
            segment.SetHeldBytes(c.held);
        EXPECT_EQ(segment.GetLength(), c.length);

        QBuffer out;
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        quint16 crc = 0x5555;
        ASSERT_FALSE(zvtest::ThrownCode([&] { segment.Write(&out, 5, &crc); }).has_value());
        if (c.length == 0) {
            EXPECT_EQ(out.size(), 0) << "nothing written, not even the way to the offset";
        } else {
            EXPECT_EQ(out.data().mid(5), c.written);
        }
        EXPECT_EQ(crc, FcsFixture::Crc16(c.written, 0x5555));
        // Without a CRC the same bytes are written.
        QBuffer plain;
        ASSERT_TRUE(plain.open(QIODevice::ReadWrite));
        segment.Write(&plain, 5, nullptr);
        EXPECT_EQ(plain.data(), out.data());
    }
    CFCSOtherSegment fresh;
    EXPECT_EQ(fresh.GetSourceType(), CFCSOtherSegment::HeldBytes);
    EXPECT_EQ(fresh.GetLength(), 0);
    EXPECT_TRUE(fresh.GetPropertyItems().isEmpty());
}

TEST(FcsOtherSegment, LargeRangeIsCopiedInBoundedChunks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("large.fcs");
    const QByteArray sourceBytes = FcsFixture::PatternBytes(2500020);
    ASSERT_TRUE(WriteBytes(source, sourceBytes));

    CFCSOtherSegment segment(QStringLiteral("OtherSegment_0"), QString());
    segment.SetSourceRange(source, 7, 7 + 2500000 - 1);
    ASSERT_EQ(segment.GetLength(), 2500000);
    RecordingBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    quint16 crc = 0x0101;
    segment.Write(&out, 0, &crc);
    EXPECT_EQ(out.writes, (QList<qint64>{1000000, 1000000, 500000}));
    const QByteArray expected = sourceBytes.mid(7, 2500000);
    EXPECT_TRUE(out.data() == expected);
    EXPECT_EQ(crc, FcsFixture::Crc16(expected, 0x0101));
}

TEST(FcsOtherSegment, WriteFailures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("gone.fcs");
    ASSERT_TRUE(WriteBytes(source, FcsFixture::PatternBytes(64)));

    const auto segmentOf = [](const QString& path) {
        auto segment = std::make_unique<CFCSOtherSegment>(QStringLiteral("OtherSegment_0"), QString());
        segment->SetSourceRange(path, 10, 19);
        return segment;
    };
    struct Case
    {
        const char* what;
        QString source;
        std::function<QIODevice*(RecordingBuffer&)> device;
        int code;
    };
    const std::vector<Case> cases = {
        {"no device", source, [](RecordingBuffer&) -> QIODevice* { return nullptr; }, 4},
        {"closed device", source, [](RecordingBuffer& b) -> QIODevice* { return &b; }, 4},
        {"read-only device", source,
         [](RecordingBuffer& b) -> QIODevice* {
             b.open(QIODevice::ReadOnly);
             return &b;
         },
         5},
        {"short write", source,
         [](RecordingBuffer& b) -> QIODevice* {
             b.open(QIODevice::WriteOnly);
             b.writeShort = true;
             return &b;
         },
         5},
        {"source deleted", dir.filePath("deleted.fcs"),
         [](RecordingBuffer& b) -> QIODevice* {
             b.open(QIODevice::WriteOnly);
             return &b;
         },
         1},
        {"source cannot be opened", dir.path(),
         [](RecordingBuffer& b) -> QIODevice* {
             b.open(QIODevice::WriteOnly);
             return &b;
         },
         4},
    };
    ASSERT_TRUE(WriteBytes(dir.filePath("deleted.fcs"), FcsFixture::PatternBytes(64)));
    ASSERT_TRUE(QFile::remove(dir.filePath("deleted.fcs")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBuffer buffer;
        QIODevice* device = c.device(buffer);
        const auto segment = segmentOf(c.source);
        quint16 crc = 0;
        EXPECT_EQ(zvtest::ThrownCode([&] { segment->Write(device, 0, &crc); }), c.code);
    }
    // Held bytes that cannot all be written fail the same way.
    CFCSOtherSegment held;
    held.SetHeldBytes("abcdef");
    RecordingBuffer shortBuffer;
    shortBuffer.open(QIODevice::WriteOnly);
    shortBuffer.writeShort = true;
    EXPECT_EQ(zvtest::ThrownCode([&] { held.Write(&shortBuffer, 0, nullptr); }), 5);
}

TEST(FcsOtherSegment, ReadRoadMakesOneSegmentPerOtherSection)
{
    FcsDataSetPlan first;
    first.keywords = FcsFixture::ListModeKeywords(1, 4, "I", {32});
    first.data = FcsFixture::PatternBytes(16);
    FcsDataSetPlan second = first;
    second.otherSegments = {FcsFixture::PatternBytes(40), QByteArray("second OTHER segment")};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("others.fcs");
    QList<FcsDataSetLayout> layout;
    ASSERT_TRUE(FcsFixture::WriteFile(path, {first, second}, &layout));
    ASSERT_EQ(layout.size(), 2);
    ASSERT_EQ(layout[1].others.size(), 2);

    CCytometerDictionary dictionary;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CFCSDataSet dataSet(1);
    ASSERT_TRUE(dataSet.Read(&file, &dictionary, layout[1].offset));
    const QList<CDumbObject*> segments = dataSet.GetOtherSegments()->GetChildren();
    ASSERT_EQ(segments.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto* segment = dynamic_cast<const CFCSOtherSegment*>(segments[i]);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->GetName(), QStringLiteral("OtherSegment_%1").arg(i));
        EXPECT_EQ(segment->GetSourceType(), CFCSOtherSegment::SourceFileRange);
        EXPECT_EQ(segment->GetSourceFile(), path);
        EXPECT_EQ(segment->GetAbsoluteStart(), layout[1].offset + layout[1].others[i].start);
        EXPECT_EQ(segment->GetAbsoluteEnd(), layout[1].offset + layout[1].others[i].end);
        // The bytes copied from the file are the segment's own.
        QBuffer out;
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        segment->Write(&out, 0, nullptr);
        EXPECT_EQ(out.data(), second.otherSegments[i]);
    }
    // The CRC field stands after the last segment, OTHER segments included.
    EXPECT_EQ(dataSet.GetStoredCRC(), layout[1].crc);

    dataSet.Reset();
    EXPECT_EQ(dataSet.GetOtherSegments()->GetChildCount(), 0);

    // A device that is no file leaves the path empty.
    QBuffer buffer;
    buffer.setData(FcsFixture::Build(second));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    CFCSDataSet fromMemory(0);
    ASSERT_TRUE(fromMemory.Read(&buffer, &dictionary, 0));
    ASSERT_EQ(fromMemory.GetOtherSegments()->GetChildCount(), 2);
    EXPECT_TRUE(dynamic_cast<CFCSOtherSegment*>(fromMemory.GetOtherSegments()->GetChildren()[0])
                    ->GetSourceFile()
                    .isEmpty());
}

// Stands in for the file manager: answers the file-information request with its file.
class FileHolder : public CSmartObject
{
public:
    FileHolder() : CSmartObject(QStringLiteral("Files"), QString()) {}
    QIODevice* file = nullptr;
    bool answers = true;
    int asked = 0;

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        auto* info = dynamic_cast<CFCSInfo*>(packet);
        if (id != CFCSInfo::kFileInformationRequest || !info || !answers)
            return CSmartObject::ProcessRequest(sender, id, packet);
        ++asked;
        info->SetFile(file);
        return true;
    }
};

TEST(FcsInfo, FileEntryIsGuarded)
{
    CFCSInfo info;
    EXPECT_EQ(info.GetFile(), nullptr);
    auto file = std::make_unique<QBuffer>();
    info.SetFile(file.get());
    EXPECT_EQ(info.GetFile(), file.get());
    EXPECT_NE(info.GetArg("File"), nullptr);
    file.reset();
    EXPECT_EQ(info.GetFile(), nullptr) << "a destroyed device reads as none";
    info.SetArg("File", 12345);
    EXPECT_EQ(info.GetFile(), nullptr) << "a number is no device";
}

TEST(FcsInfo, AnalysisKeywordsComeFromTheAnsweredFile)
{
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(1, 4, "I", {32});
    plan.data = FcsFixture::PatternBytes(16);
    plan.analysisKeywords = {{"GATE1", "lymphocytes"}, {"COUNT", "1234"}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("analysis.fcs");
    ASSERT_TRUE(FcsFixture::WriteFile(path, {plan}));

    struct Case
    {
        const char* what;
        bool parent, answers, giveFile, keepOpen;
        bool read;      // AnalysisKeywordsRead afterwards
        int keywords;   // ANALYSIS keywords besides the read-status pair
    };
    const std::vector<Case> cases = {
        {"the manager's closed file", true, true, true, false, true, 2},
        {"the manager has no file", true, true, false, true, true, 0},
        {"no answer: the kept device", true, false, false, true, true, 2},
        {"no parent: the kept device", false, false, false, true, true, 2},
        {"no answer and the device closed", false, false, false, false, false, 0},
    };
    CCytometerDictionary dictionary;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        FileHolder holder;
        holder.answers = c.answers;
        holder.file = c.giveFile ? &file : nullptr;
        auto* dataSet = new CFCSDataSet(0);
        std::unique_ptr<CFCSDataSet> orphan;
        if (c.parent)
            ASSERT_NE(holder.AddChild(dataSet), nullptr);
        else
            orphan.reset(dataSet);
        ASSERT_TRUE(dataSet->Read(&file, &dictionary, 0));
        if (!c.keepOpen)
            file.close();

        const CFCSKeywords* analysis = dataSet->GetAnalysisKeywords();
        ASSERT_NE(analysis, nullptr);
        EXPECT_EQ(dataSet->GetBoolProperty(CFCSDataSet::kAnalysisKeywordsReadKey), c.read);
        EXPECT_EQ(analysis->GetKeywordValue("GATE1"), c.keywords ? "lymphocytes" : "");
        EXPECT_EQ(analysis->GetKeywordValue("COUNT"), c.keywords ? "1234" : "");
        EXPECT_EQ(file.isOpen(), c.keepOpen) << "a file opened for the read is closed again";
        EXPECT_EQ(holder.asked, c.parent && c.answers ? 1 : 0);
    }
}

}  // namespace
