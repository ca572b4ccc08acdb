// The persisted keyword list: reading a segment into keywords, access by name through the index,
// setting and removing, the delimiter key, writing with the running CRC, the encodings kept per
// keyword, and the numbered errors.

#include "ErrorHandling/CErrorCodes.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "filesystem/CFCSKeywords.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "support/CTestLogSink.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using treetest::CTestRoot;

struct Pair
{
    QString name;
    QString value;
    bool operator==(const Pair&) const = default;
};

[[maybe_unused]] void PrintTo(const Pair& p, std::ostream* os)
{
    *os << p.name.toStdString() << "=" << p.value.toStdString();
}

QList<Pair> Pairs(const CFCSKeywords& list)
{
    QList<Pair> pairs;
    for (CDumbObject* child : list.GetChildren()) {
        const auto* keyword = dynamic_cast<const CKeyword*>(child);
        pairs.append({keyword->GetKeywordName(), keyword->GetValue()});
    }
    return pairs;
}

const QList<Pair> kStatus = {{"FCS_READ_STATUS", "OK"}, {"FCS_READ_WARNING", "None"}};

class FcsKeywordsObjectTest : public ::testing::Test
{
protected:
    FcsKeywordsObjectTest() { root.AddChild(list); }

    // Reads the whole block as a segment; the thrown code, if any, in *code.
    bool Read(const QByteArray& block, int versionIndex = kFcsVersion30, std::optional<int>* code = nullptr,
              const QString& delimiter = QString())
    {
        buffer.close();
        data = block;
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        bool result = false;
        const std::optional<int> thrown =
            zvtest::ThrownCode([&] { result = list->Read(&buffer, 0, block.size(), delimiter, versionIndex); });
        if (code)
            *code = thrown;
        else
            EXPECT_FALSE(thrown.has_value()) << "error " << *thrown;
        return result;
    }

    // Writes the list at the offset of an empty buffer; the bytes written.
    QByteArray Written(quint16* crc = nullptr, qint64 offset = 0)
    {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::ReadWrite);
        EXPECT_TRUE(list->Write(&out, offset, crc));
        return bytes;
    }

    CTestRoot root;
    CFCSKeywords* list = new CFCSKeywords();
    QByteArray data;
    QBuffer buffer;
};

TEST_F(FcsKeywordsObjectTest, ReadsASegmentIntoKeywordsAfterTheStatusPair)
{
    ASSERT_TRUE(Read("/$PAR/2/$p1n/FSC/"));
    EXPECT_EQ(Pairs(*list), (kStatus + QList<Pair>{{"$PAR", "2"}, {"$P1N", "FSC"}}));
    EXPECT_EQ(list->GetStringProperty(CFCSKeywords::kKeywordSeparatorKey), QStringLiteral("/"));
    EXPECT_EQ(list->GetDelimiter(), '/');
    EXPECT_EQ(list->GetDoubledDelimiter(), QStringLiteral("//"));
    EXPECT_TRUE(list->IsRead());

    // Any case finds a keyword; the status pair is the system's own and never written.
    for (const char* name : {"$P1N", "$p1n", "$P1n"}) {
        ASSERT_NE(list->FindKeyword(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_EQ(list->GetKeywordValue(QString::fromLatin1(name), QStringLiteral("-")), QStringLiteral("FSC"));
    }
    const CKeyword* status = list->FindKeyword(QStringLiteral("fcs_read_status"));
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->IsNative());
    EXPECT_FALSE(status->IsIncludedInExport());
    const CKeyword* par = list->FindKeyword(QStringLiteral("$PAR"));
    EXPECT_TRUE(par->IsNative());
    EXPECT_TRUE(par->IsIncludedInExport());
    EXPECT_FALSE(par->GetBoolProperty(CDumbObject::kRegisterForFastFindKey));
    EXPECT_EQ(list->GetKeywordValue(QStringLiteral("$TOT"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(list->FindKeyword(QStringLiteral("$TOT")), nullptr);

    // Read once until cleared.
    EXPECT_TRUE(Read("/$PAR/9/"));
    EXPECT_EQ(list->GetKeywordValue(QStringLiteral("$PAR")), QStringLiteral("2"));
    list->Clear();
    EXPECT_EQ(list->GetKeywordCount(), 0);
    EXPECT_FALSE(list->IsRead());
    ASSERT_TRUE(Read("|$PAR|9|"));
    EXPECT_EQ(Pairs(*list), (kStatus + QList<Pair>{{"$PAR", "9"}}));
}

// Clear takes the list apart from the front; every keyword must go, however long the list, and
// the list must read again as if new.
TEST_F(FcsKeywordsObjectTest, ClearDeletesEveryKeywordOfALongList)
{
    QByteArray block("/");
    for (int k = 0; k < 3000; ++k)
        block += "K" + QByteArray::number(k) + "/" + QByteArray::number(k) + "/";
    ASSERT_TRUE(Read(block));
    ASSERT_EQ(list->GetKeywordCount(), 3002);
    const QList<CDumbObject*> before = list->GetChildren();
    list->Clear();
    EXPECT_EQ(list->GetKeywordCount(), 0);
    EXPECT_FALSE(list->IsRead());
    EXPECT_EQ(list->FindKeyword(QStringLiteral("K0")), nullptr);
    EXPECT_EQ(list->FindKeyword(QStringLiteral("K2999")), nullptr);
    int alive = 0;
    for (const CDumbObject* keyword : before)
        alive += IsLiveObject(keyword) ? 1 : 0;
    EXPECT_EQ(alive, 0) << "every keyword is deleted";

    ASSERT_TRUE(Read("/K7/new/"));
    EXPECT_EQ(Pairs(*list), (kStatus + QList<Pair>{{"K7", "new"}}));
    EXPECT_EQ(list->FindKeyword(QStringLiteral("K8")), nullptr);
}

TEST_F(FcsKeywordsObjectTest, SegmentFormsBecomeKeywords)
{
    const struct
    {
        const char* what;
        QByteArray block;
        QList<Pair> keywords;
    } cases[] = {
        {"an escaped delimiter in a value", "/$P3F/488//10/$P4F/x/", {{"$P3F", "488/10"}, {"$P4F", "x"}}},
        {"blanks only, and blanks around a value", "/A/   /B/  x  /", {{"A", " "}, {"B", "x"}}},
        {"a later duplicate keeps the first place", "/A/1/B/2/a/3/", {{"A", "3"}, {"B", "2"}}},
        {"a trailing name without value", "/A/1/B", {{"A", "1"}}},
        {"doubled delimiters for blank values", "/$P3S//$P4S//$P6N/FL1-A/", {{"$P3S", " "}, {"$P4S", " "}, {"$P6N", "FL1-A"}}},
        {"a name with a slash in another delimiter", "\\CD Gag/100 CD4 Cells\\12\\", {{"CD GAG/100 CD4 CELLS", "12"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->Clear();
        ASSERT_TRUE(Read(c.block));
        EXPECT_EQ(Pairs(*list), kStatus + c.keywords);
        for (const Pair& p : c.keywords)
            EXPECT_EQ(list->GetKeywordValue(p.name), p.value) << p.name.toStdString();
    }
}

TEST_F(FcsKeywordsObjectTest, SetKeywordAndRemoveKeyword)
{
    CKeyword* made = list->SetKeyword(QStringLiteral("$fil"), QString(), true, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKeywordName(), QStringLiteral("$FIL"));
    EXPECT_EQ(list->GetKeywordValue(QStringLiteral("$FIL"), QStringLiteral("default")), QStringLiteral(" "));

    list->SetKeyword(QStringLiteral("B"), QStringLiteral("  padded  "), true, true);
    EXPECT_EQ(list->GetKeywordValue(QStringLiteral("B")), QStringLiteral("  padded  ")) << "stored as given";
    // An existing keyword keeps its place and takes the new value and both flags.
    EXPECT_EQ(list->SetKeyword(QStringLiteral("$FIL"), QStringLiteral("a.fcs"), false, false), made);
    EXPECT_EQ(Pairs(*list), (QList<Pair>{{"$FIL", "a.fcs"}, {"B", "  padded  "}}));
    EXPECT_FALSE(made->IsNative());
    EXPECT_FALSE(made->IsIncludedInExport());

    list->RemoveKeyword(QStringLiteral("$Fil"));
    EXPECT_EQ(list->FindKeyword(QStringLiteral("$FIL")), nullptr);
    list->RemoveKeyword(QStringLiteral("$FIL"));
    list->SetKeyword(QStringLiteral("$FIL"), QStringLiteral("b.fcs"), true, true);
    EXPECT_EQ(Pairs(*list), (QList<Pair>{{"B", "  padded  "}, {"$FIL", "b.fcs"}}));
    EXPECT_EQ(list->GetKeywordNames(), (QStringList{"B", "$FIL"}));

    // A keyword deleted as a child leaves the index too.
    list->DeleteChild(list->FindKeyword(QStringLiteral("B")), false, false);
    EXPECT_EQ(list->FindKeyword(QStringLiteral("B")), nullptr);
    delete list->FindKeyword(QStringLiteral("$FIL"));
    EXPECT_EQ(list->FindKeyword(QStringLiteral("$FIL")), nullptr);
    EXPECT_EQ(list->GetKeywordCount(), 0);
}

TEST_F(FcsKeywordsObjectTest, IteratesInListOrder)
{
    EXPECT_EQ(list->FirstKeyword(), nullptr);
    EXPECT_EQ(list->NextKeyword(), nullptr);
    for (const char* name : {"A", "B", "C"})
        list->SetKeyword(QString::fromLatin1(name), QStringLiteral("1"), true, true);
    QStringList seen;
    for (CKeyword* k = list->FirstKeyword(); k; k = list->NextKeyword())
        seen << k->GetKeywordName();
    EXPECT_EQ(seen, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(list->NextKeyword(), nullptr);
    EXPECT_EQ(list->FirstKeyword()->GetKeywordName(), QStringLiteral("A"));
}

TEST_F(FcsKeywordsObjectTest, WritesExportedKeywordsWithTheirSize)
{
    // Never read: a line feed delimits.
    EXPECT_EQ(list->GetWriteSize(), 0);
    EXPECT_TRUE(Written().isEmpty()) << "a list without keywords writes nothing";
    list->SetKeyword(QStringLiteral("NOTE"), QStringLiteral("kept apart"), false, false);
    EXPECT_EQ(list->GetWriteSize(), 1) << "only the delimiter while no keyword is exported";
    EXPECT_EQ(Written(), QByteArray("\n"));
    list->SetKeyword(QStringLiteral("$PAR"), QStringLiteral("2"), true, true);
    list->SetKeyword(QStringLiteral("$P1S"), QString(), true, true);
    list->SetKeyword(QStringLiteral("$P1N"), QStringLiteral("\n\nFSC\nH"), true, true);
    quint16 crc = 0x4321;
    const QByteArray bytes = Written(&crc);
    EXPECT_EQ(bytes, QByteArray("\n$PAR\n2\n$P1S\n \n$P1N\nFSC\n\nH\n"));
    EXPECT_EQ(list->GetWriteSize(), bytes.size());
    EXPECT_EQ(crc, zvtest::FcsFixture::Crc16(bytes, 0x4321));
    EXPECT_EQ(list->GetSegmentBytes(), bytes);

    // At an offset beyond the end of the device.
    const QByteArray placed = Written(nullptr, 5);
    EXPECT_EQ(placed.size(), 5 + bytes.size());
    EXPECT_EQ(placed.mid(5), bytes);
}

TEST_F(FcsKeywordsObjectTest, ReadWriteReadKeepsEveryKeyword)
{
    ASSERT_TRUE(Read("/$P3F/488//10/$P3S//A/1/"));
    const QList<Pair> first = Pairs(*list);
    const QByteArray bytes = Written();
    EXPECT_EQ(bytes, QByteArray("/$P3F/488//10/$P3S/ /A/1/"));
    list->Clear();
    ASSERT_TRUE(Read(bytes));
    EXPECT_EQ(Pairs(*list), first);
}

TEST_F(FcsKeywordsObjectTest, OnlyUsableDelimitersAreTaken)
{
    const struct
    {
        const char* what;
        QString separator;
        char delimiter;
    } cases[] = {
        {"a vertical bar", QStringLiteral("|"), '|'},
        {"code 127", QString(QChar(127)), '|'},
        {"code 200", QString(QChar(200)), '|'},
        {"empty", QString(), '|'},
        {"code 1", QString(QChar(1)), '\x01'},
        {"a slash", QStringLiteral("/x"), '/'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->SetStringProperty(CFCSKeywords::kKeywordSeparatorKey, c.separator, CPropertyManager::kNotifyWhenKeyNotifies);
        EXPECT_EQ(list->GetDelimiter(), c.delimiter);
        EXPECT_EQ(list->GetStringProperty(CFCSKeywords::kKeywordSeparatorKey).at(0), QLatin1Char(c.delimiter));
        EXPECT_EQ(list->GetDoubledDelimiter(), QString(2, QLatin1Char(c.delimiter)));
    }
    list->SetStringProperty(CFCSKeywords::kKeywordSeparatorKey, QStringLiteral("|"), CPropertyManager::kNotifyWhenKeyNotifies);
    list->SetKeyword(QStringLiteral("A"), QStringLiteral("||x|y"), true, true);
    EXPECT_EQ(Written(), QByteArray("|A|x||y|")) << "leading delimiters go, inner ones are doubled";

    // A segment whose first byte cannot delimit is split with the delimiter in use.
    list->Clear();
    ASSERT_TRUE(Read(QByteArray("\x7F" "A|1|", 5)));
    EXPECT_EQ(list->GetDelimiter(), '|');
    EXPECT_EQ(list->GetKeywordValue(QStringLiteral("A")), QStringLiteral("1"));
}

TEST_F(FcsKeywordsObjectTest, GivenDelimiterSplitsTheSegment)
{
    // The ANALYSIS reader passes the TEXT delimiter; the first byte is skipped whatever it is.
    ASSERT_TRUE(Read("*A/1/B/2/", kFcsVersion30, nullptr, QStringLiteral("/")));
    EXPECT_EQ(Pairs(*list), (kStatus + QList<Pair>{{"A", "1"}, {"B", "2"}}));
}

TEST_F(FcsKeywordsObjectTest, ValuesAreWrittenInTheEncodingTheyWereReadIn)
{
    const struct
    {
        const char* what;
        QByteArray block;
        int version;
        QString value;
    } cases[] = {
        {"ISO 8859-1 before 3.1", "/CREATOR/CELLQuest\xAA 3.3/", kFcsVersion30, QString::fromUtf8("CELLQuest\u00AA 3.3")},
        {"UTF-8 from 3.1 on", "/$P6S/Alexa Fluor\xE2\x84\xA2 405-A/", kFcsVersion31, QString::fromUtf8("Alexa Fluor\u2122 405-A")},
        {"invalid UTF-8 in 3.1 read byte for byte", "/$P1S/CD3 \xB5g/", kFcsVersion31, QString::fromUtf8("CD3 \u00B5g")},
        {"UTF-8 bytes in 3.0 read byte for byte", "/$P1S/\xC2\xB5m/", kFcsVersion30, QString::fromUtf8("\u00C2\u00B5m")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->Clear();
        ASSERT_TRUE(Read(c.block, c.version));
        const CKeyword* keyword = list->GetChildAt(2) ? dynamic_cast<CKeyword*>(list->GetChildAt(2)) : nullptr;
        ASSERT_NE(keyword, nullptr);
        EXPECT_EQ(keyword->GetValue(), c.value);
        EXPECT_EQ(Written(), c.block) << "the bytes read are the bytes written";
    }
    // Values the system sets are written in UTF-8, with the delimiter of the segment last read.
    list->Clear();
    list->SetKeyword(QStringLiteral("$P1S"), QString::fromUtf8("\u00B5m"), true, true);
    EXPECT_EQ(Written(), QByteArray("/$P1S/\xC2\xB5m/"));
}

TEST_F(FcsKeywordsObjectTest, DamagedSegmentsGiveNumberedErrors)
{
    QByteArray bytes("/A/1/");
    const struct
    {
        const char* what;
        qint64 offset;
        qint64 length;
        int code;
    } cases[] = {
        {"an offset before the device", -1, 5, CErrorCodes::KeywordReadError},
        {"a length beyond the end", 0, 6, CErrorCodes::KeywordReadError},
        {"an offset beyond the end", 100, 5, CErrorCodes::KeywordReadError},
        {"a length of a terabyte", 0, qint64(1) << 40, CErrorCodes::KeywordReadError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->Clear();
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        EXPECT_EQ(zvtest::ThrownCode([&] { list->Read(&in, c.offset, c.length, QString(), kFcsVersion30); }), c.code);
        EXPECT_FALSE(list->IsRead());
        EXPECT_EQ(Pairs(*list), kStatus) << "the status pair stays after a failed read";
    }
    list->Clear();
    EXPECT_EQ(zvtest::ThrownCode([&] { list->Read(nullptr, 0, 5, QString()); }), CErrorCodes::KeywordReadError);

    list->SetKeyword(QStringLiteral("A"), QStringLiteral("1"), true, true);
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    QBuffer closed;
    EXPECT_EQ(zvtest::ThrownCode([&] { list->Write(&readOnly, 0, nullptr); }), CErrorCodes::KeywordWriteError);
    EXPECT_EQ(zvtest::ThrownCode([&] { list->Write(&closed, 0, nullptr); }), CErrorCodes::KeywordWriteError);
    EXPECT_EQ(zvtest::ThrownCode([&] { list->Write(nullptr, 0, nullptr); }), CErrorCodes::KeywordWriteError);
}

TEST_F(FcsKeywordsObjectTest, PrepareForEditDescribesEveryKeyword)
{
    ASSERT_TRUE(Read("/$P12N/FSC/$PAR/1/ZZZ/q/"));
    list->PrepareForEdit();
    const struct
    {
        const char* name;
        const char* description;
    } cases[] = {
        {"$P12N", "Specifies the short name of parameter n."},
        {"$PAR", "Specifies the number of parameters in the DATA segment.[REQUIRED]"},
        {"ZZZ", "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list->FindKeyword(QString::fromLatin1(c.name))->GetStringProperty(CDumbObject::kDescriptionKey),
                  QString::fromLatin1(c.description))
            << c.name;
}

TEST_F(FcsKeywordsObjectTest, SavedAndReadBackKeepsNamesValuesAndDelimiter)
{
    ASSERT_TRUE(Read("|CD Gag/100 CD4 Cells|12|$P1N|FSC-A|$P1S|a||b|"));
    list->SetKeyword(QStringLiteral("NOTE"), QStringLiteral("made here"), false, false);
    const QByteArray segment = list->GetSegmentBytes();
    const QByteArray saved = archivetest::SaveBytes(list);
    ASSERT_FALSE(saved.isEmpty());

    CTestRoot otherRoot;
    auto* loaded = new CFCSKeywords(QStringLiteral("Loaded"), QString());
    otherRoot.AddChild(loaded);
    ASSERT_EQ(archivetest::LoadBytes(loaded, saved), 0);
    EXPECT_EQ(Pairs(*loaded), Pairs(*list));
    EXPECT_EQ(loaded->GetDelimiter(), '|');
    ASSERT_NE(loaded->FindKeyword(QStringLiteral("cd gag/100 cd4 cells")), nullptr);
    EXPECT_FALSE(loaded->FindKeyword(QStringLiteral("NOTE"))->IsIncludedInExport());
    EXPECT_EQ(loaded->GetSegmentBytes(), segment);
}

TEST(FcsKeywordsFreeStanding, ListWithoutTreeAndItsDefaults)
{
    CFCSKeywords list;
    EXPECT_EQ(list.GetName(), QStringLiteral("Keywords"));
    EXPECT_EQ(list.GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("Contains keywords and their values"));
    EXPECT_EQ(list.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(CFCSKeywords(QStringLiteral("FCSText"), QStringLiteral("TEXT")).GetStringProperty(CDumbObject::kDescriptionKey),
              QStringLiteral("TEXT"));
    QByteArray bytes("/A/1/");
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(list.Read(&in, 0, bytes.size(), QString()));
    EXPECT_EQ(list.GetKeywordValue(QStringLiteral("a")), QStringLiteral("1"));

    CKeyword keyword(QStringLiteral("$p1n"), QString(), QString());
    EXPECT_EQ(keyword.GetName(), QStringLiteral("$P1N"));
    EXPECT_EQ(keyword.GetValue(), QStringLiteral(" "));
}

}  // namespace

// A keyword's editor rows cost more than the keyword itself; a read list has none until it is
// shown, and showing it twice makes them once.
TEST_F(FcsKeywordsObjectTest, EditorRowsAreMadeWhenTheListIsShown)
{
    ASSERT_TRUE(Read("/$P1N/FSC/$PAR/1/NOTE/made here/"));
    const QList<qint32> expected = {CDumbObject::kNameKey, CKeyword::kKWValueKey, CKeyword::kIsNativeKey,
                                    CDumbObject::kDescriptionKey};
    auto rows = [](const CKeyword* keyword) {
        QList<qint32> keys;
        for (const CEditPropertyItem* item : keyword->GetPropertyItems())
            keys.append(item->propertyId);
        return keys;
    };
    QList<const CKeyword*> keywords;
    for (CDumbObject* child : list->GetChildren())
        if (const auto* keyword = dynamic_cast<const CKeyword*>(child))
            keywords.append(keyword);
    ASSERT_EQ(keywords.size(), 5);  // the status pair and the three read
    for (const CKeyword* keyword : keywords)
        EXPECT_TRUE(rows(keyword).isEmpty()) << keyword->GetKeywordName().toStdString();
    for (int shown = 1; shown <= 2; ++shown) {
        list->PrepareForEdit();
        for (const CKeyword* keyword : keywords)
            EXPECT_EQ(rows(keyword), expected) << keyword->GetKeywordName().toStdString() << ", shown " << shown;
    }
}
