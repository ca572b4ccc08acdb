// The persisted HEADER object: its sections as children, reading once, what a failed read leaves,
// writing with the running CRC, and the fresh state after ResetSections.

#include "filesystem/CFCSConfig.h"
#include "filesystem/FCSVersion.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using treetest::CTestRoot;

struct Place
{
    QString name;
    qint64 start;
    qint64 end;
    bool operator==(const Place&) const = default;
};

[[maybe_unused]] void PrintTo(const Place& p, std::ostream* os)
{
    *os << p.name.toStdString() << " " << p.start << "-" << p.end;
}

QList<Place> Places(const CFCSConfig& config)
{
    QList<Place> places;
    for (const CFCSConfigSection* section : config.GetSections())
        places.append({section->GetName(), section->GetStart(), section->GetEnd()});
    return places;
}

QByteArray Field(qint64 value) { return QByteArray::number(value).rightJustified(8, ' '); }

QByteArray Header(const QList<qint64>& fields, const QByteArray& tail = QByteArray(), const QByteArray& version = "FCS3.0    ")
{
    QByteArray bytes = version;
    for (qint64 f : fields)
        bytes.append(Field(f));
    return bytes + tail;
}

// A HEADER object in a tree, as a data set holds it.
class FcsConfigObjectTest : public ::testing::Test
{
protected:
    FcsConfigObjectTest() { root.AddChild(config); }

    // ReadHeader over the bytes; the thrown code, if any, in *code.
    bool Read(const QByteArray& bytes, std::optional<int>* code = nullptr, qint64 offset = 0)
    {
        buffer.close();
        data = bytes;
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        bool result = false;
        const std::optional<int> thrown = zvtest::ThrownCode([&] { result = config->ReadHeader(&buffer, offset); });
        if (code)
            *code = thrown;
        else
            EXPECT_FALSE(thrown.has_value()) << "error " << *thrown;
        return result;
    }

    CTestRoot root;
    CFCSConfig* config = new CFCSConfig();
    QByteArray data;
    QBuffer buffer;
};

TEST_F(FcsConfigObjectTest, FixedSectionsComeFirstAndCannotBeDeleted)
{
    EXPECT_EQ(config->GetName(), QStringLiteral("Config"));
    EXPECT_EQ(Places(*config), (QList<Place>{{"TEXT", 0, 0}, {"DATA", 0, 0}, {"ANALYSIS", 0, 0}}));
    for (int k = CFCSConfig::TEXT; k <= CFCSConfig::ANALYSIS; ++k) {
        ASSERT_NE(config->GetSection(k), nullptr);
        EXPECT_EQ(config->GetSection(k), config->GetChildAt(k));
        EXPECT_FALSE(config->DeleteChild(config->GetSection(k), true, false)) << k;
    }
    EXPECT_EQ(config->GetSection(3), nullptr);
    EXPECT_EQ(config->GetSection(-1), nullptr);
    config->CreateChildren();
    EXPECT_EQ(config->GetChildCount(), 3);
    EXPECT_EQ(config->GetVersion(), QStringLiteral("FCS3.0"));
    EXPECT_EQ(config->GetHeaderSize(), 64);
}

TEST_F(FcsConfigObjectTest, ReadHeaderFillsTheSections)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        bool result;
        std::optional<int> code;
        QString version;
        QList<Place> places;
    } cases[] = {
        {"standard fields", Header({58, 1000, 1001, 5000, 0, 0}) + QByteArray(100, ' '), true, {}, "FCS3.0",
         {{"TEXT", 58, 1000}, {"DATA", 1001, 5000}, {"ANALYSIS", 0, 0}}},
        {"DATA only in the keywords", Header({58, 1000, 0, 0, 0, 0}), true, {}, "FCS3.0",
         {{"TEXT", 58, 1000}, {"DATA", 0, 0}, {"ANALYSIS", 0, 0}}},
        {"one OTHER pair before TEXT", Header({256, 1000, 1001, 5000, 0, 0}, Field(100) + Field(199) + QByteArray(182, ' ')),
         true, {}, "FCS3.0",
         {{"TEXT", 256, 1000}, {"DATA", 1001, 5000}, {"ANALYSIS", 0, 0}, {"OTHER_1", 100, 199}}},
        {"two OTHER pairs", Header({106, 1000, 1001, 5000, 0, 0}, Field(5001) + Field(5100) + Field(5101) + Field(5200)),
         true, {}, "FCS3.0",
         {{"TEXT", 106, 1000}, {"DATA", 1001, 5000}, {"ANALYSIS", 0, 0}, {"OTHER_1", 5001, 5100}, {"OTHER_2", 5101, 5200}}},
        {"a version with a blank keeps six characters", Header({58, 1000, 1001, 5000, 0, 0}, {}, "FCS 3.0   "), true, {},
         "FCS 3.", {{"TEXT", 58, 1000}, {"DATA", 1001, 5000}, {"ANALYSIS", 0, 0}}},
        {"not an FCS file", QByteArray("<html><body>not FCS</body></html>").leftJustified(100, ' '), false, {}, "FCS3.0",
         {{"TEXT", 0, 0}, {"DATA", 0, 0}, {"ANALYSIS", 0, 0}}},
        {"fewer than 58 bytes", QByteArray("FCS3.0    "), false, {}, "FCS3.0",
         {{"TEXT", 0, 0}, {"DATA", 0, 0}, {"ANALYSIS", 0, 0}}},
        {"TEXT starting at 0", Header({0, 1000, 1001, 5000, 0, 0}), false, CErrorCodes::IllegalConfiguration, "FCS3.0",
         {{"TEXT", 0, 0}, {"DATA", 0, 0}, {"ANALYSIS", 0, 0}}},
        {"negative DATA keeps the TEXT read before it", Header({58, 1000, -5, 5000, 0, 0}, {}, "FCS3.1    "), false,
         CErrorCodes::IllegalConfiguration, "FCS3.1", {{"TEXT", 58, 1000}, {"DATA", 0, 0}, {"ANALYSIS", 0, 0}}},
        {"ANALYSIS 0 to 500", Header({58, 1000, 1001, 5000, 0, 500}), false, CErrorCodes::IllegalConfiguration, "FCS3.0",
         {{"TEXT", 58, 1000}, {"DATA", 1001, 5000}, {"ANALYSIS", 0, 500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config->ResetSections();
        config->RemoveProperty(CFCSConfig::kFCSVersionKey);
        std::optional<int> code;
        EXPECT_EQ(Read(c.bytes, &code), c.result);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(config->IsHeaderRead(), c.result);
        EXPECT_EQ(config->GetVersion(), c.version);
        EXPECT_EQ(Places(*config), c.places);
    }
}

TEST_F(FcsConfigObjectTest, ReadsOnceUntilReset)
{
    ASSERT_TRUE(Read(Header({256, 1000, 1001, 5000, 0, 0}, Field(100) + Field(199))));
    ASSERT_EQ(config->GetChildCount(), 4);
    EXPECT_EQ(config->GetHeaderSize(), 80);
    // Read already: other bytes change nothing.
    EXPECT_TRUE(Read(Header({58, 2000, 2001, 3000, 0, 0})));
    EXPECT_EQ(config->GetSection(CFCSConfig::TEXT)->GetEnd(), 1000);

    config->ResetSections();
    EXPECT_FALSE(config->IsHeaderRead());
    EXPECT_EQ(Places(*config), (QList<Place>{{"TEXT", 0, 0}, {"DATA", 0, 0}, {"ANALYSIS", 0, 0}}));
    EXPECT_FALSE(config->GetSection(CFCSConfig::TEXT)->HasProperty(CFCSConfigSection::kStartRelativeOffsetKey));
    ASSERT_TRUE(Read(Header({58, 2000, 2001, 3000, 0, 0})));
    EXPECT_EQ(config->GetSection(CFCSConfig::TEXT)->GetEnd(), 2000);
}

TEST_F(FcsConfigObjectTest, ReadsAtTheDataSetOffset)
{
    const QByteArray second = Header({58, 300, 301, 400, 0, 0}, {}, "FCS3.1    ");
    ASSERT_TRUE(Read(QByteArray(1000, 'x') + second, nullptr, 1000));
    EXPECT_EQ(config->GetVersion(), QStringLiteral("FCS3.1"));
    EXPECT_EQ(config->GetVersionIndex(), kFcsVersion31);
    EXPECT_EQ(config->GetSection(CFCSConfig::DATA)->GetOffsets(), (CFCSSectionOffsets{301, 400}));
}

TEST_F(FcsConfigObjectTest, WriteHeaderLaysOutEverySectionAndAdvancesTheCrc)
{
    config->SetStringProperty(CFCSConfig::kFCSVersionKey, QStringLiteral("FCS3.1"), CPropertyManager::kSilent);
    config->GetSection(CFCSConfig::TEXT)->SetOffsets(64, 1000);
    config->GetSection(CFCSConfig::DATA)->SetOffsets(1001, 5000);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::ReadWrite);
    quint16 crc = 0x1234;
    config->WriteHeader(&out, 0, &crc);
    EXPECT_EQ(bytes, QByteArray("FCS3.1    ") + Field(64) + Field(1000) + Field(1001) + Field(5000) + Field(0) + Field(0)
                         + QByteArray(6, ' '));
    EXPECT_EQ(bytes.size(), config->GetHeaderSize());
    EXPECT_EQ(crc, zvtest::FcsFixture::Crc16(bytes, 0x1234));

    // Two OTHER sections: 96 bytes, read back into the same sections.
    auto* first = new CFCSConfigSection(QStringLiteral("OTHER_1"), QString());
    auto* second = new CFCSConfigSection(QStringLiteral("OTHER_2"), QString());
    config->AddChild(first);
    config->AddChild(second);
    config->GetSection(CFCSConfig::TEXT)->SetOffsets(96, 1000);
    first->SetOffsets(5001, 5100);
    second->SetOffsets(5101, 5200);
    bytes.clear();
    out.seek(0);
    config->WriteHeader(&out, 0, nullptr);
    ASSERT_EQ(bytes.size(), 96);
    EXPECT_EQ(config->GetEndOfSections(), 5201);

    CFCSConfig again;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(again.ReadHeader(&in, 0));
    EXPECT_EQ(Places(again), Places(*config));
    EXPECT_EQ(again.GetVersion(), QStringLiteral("FCS3.1"));
}

TEST_F(FcsConfigObjectTest, StrictOnWritingLenientOnReading)
{
    // DATA starting on the last TEXT byte.
    ASSERT_TRUE(Read(Header({58, 1000, 1000, 5000, 0, 0})));
    EXPECT_TRUE(config->CheckSectionOverlaps(false));
    EXPECT_FALSE(config->CheckSectionOverlaps(true));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    quint16 crc = 7;
    EXPECT_EQ(zvtest::ThrownCode([&] { config->WriteHeader(&out, 0, &crc); }), CErrorCodes::IllegalConfiguration);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(crc, 7);
}

TEST_F(FcsConfigObjectTest, DevicesThatCannotServe)
{
    QBuffer closed;
    QByteArray bytes = Header({58, 1000, 1001, 5000, 0, 0});
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    QByteArray sink;
    QBuffer writeOnly(&sink);
    writeOnly.open(QIODevice::WriteOnly);
    config->GetSection(CFCSConfig::TEXT)->SetOffsets(64, 100);
    const struct
    {
        const char* what;
        std::function<void()> call;
        int code;
    } cases[] = {
        {"read without device", [&] { config->ReadHeader(nullptr, 0); }, CErrorCodes::CannotBeOpened},
        {"read a closed device", [&] { config->ReadHeader(&closed, 0); }, CErrorCodes::CannotBeOpened},
        {"read a write-only device", [&] { config->ReadHeader(&writeOnly, 0); }, CErrorCodes::CannotBeOpened},
        {"write without device", [&] { config->WriteHeader(nullptr, 0, nullptr); }, CErrorCodes::CannotBeOpened},
        {"write a closed device", [&] { config->WriteHeader(&closed, 0, nullptr); }, CErrorCodes::CannotBeOpened},
        {"write a read-only device", [&] { config->WriteHeader(&readOnly, 0, nullptr); }, CErrorCodes::CannotBeWritten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zvtest::ThrownCode(c.call), c.code);
        EXPECT_FALSE(config->IsHeaderRead());
    }
}

TEST_F(FcsConfigObjectTest, SavedAndReadBackKeepsVersionAndSections)
{
    ASSERT_TRUE(Read(Header({256, 1000, 1001, 5000, 0, 0}, Field(100) + Field(199), "FCS3.1    ")));
    const QByteArray saved = archivetest::SaveBytes(config);
    ASSERT_FALSE(saved.isEmpty());

    CTestRoot otherRoot;
    auto* loaded = new CFCSConfig();
    otherRoot.AddChild(loaded);
    ASSERT_EQ(archivetest::LoadBytes(loaded, saved), 0);
    EXPECT_EQ(Places(*loaded), Places(*config));
    EXPECT_EQ(loaded->GetVersion(), QStringLiteral("FCS3.1"));
    EXPECT_FALSE(loaded->IsHeaderRead()) << "a HEADER read is no state of the saved object";
    EXPECT_EQ(loaded->ToHeader().GetHeaderBytes(), config->ToHeader().GetHeaderBytes());
}

TEST(FcsConfigSection, LengthAndReset)
{
    const struct
    {
        qint64 start;
        qint64 end;
        qint64 length;
    } cases[] = {{0, 0, 0}, {58, 58, 1}, {0, 57, 58}, {1001, 5000, 4000}};
    CFCSConfigSection section;
    EXPECT_EQ(section.GetName(), QStringLiteral("ConfigSection"));
    for (const auto& c : cases) {
        section.SetOffsets(c.start, c.end);
        EXPECT_EQ(section.GetLength(), c.length) << c.start << "-" << c.end;
    }
    section.ResetOffsets();
    EXPECT_FALSE(section.HasProperty(CFCSConfigSection::kStartRelativeOffsetKey));
    EXPECT_FALSE(section.HasProperty(CFCSConfigSection::kEndRelativeOffsetKey));
    EXPECT_EQ(section.GetLength(), 0);
}

TEST(FcsConfigFreeStanding, ReadsWithoutATree)
{
    // Made by the class registry, as an archive reader makes it: the sections come with the read.
    CFCSConfig config;
    ASSERT_EQ(config.GetChildCount(), 0);
    QByteArray bytes = Header({58, 1000, 1001, 5000, 0, 0});
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(config.ReadHeader(&in, 0));
    EXPECT_EQ(Places(config), (QList<Place>{{"TEXT", 58, 1000}, {"DATA", 1001, 5000}, {"ANALYSIS", 0, 0}}));
}

}  // namespace
