// The Beckman Coulter dictionaries on keyword lists made by hand: the bit-width repair and the
// acquisition-protocol section of the attachment, the common merge, the FC 500 completion by
// detector names and the Gallios/Navios completion by detector addresses, and the write
// preparation of the second data set of a file.
#include "ErrorHandling/CErrorCodes.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CBeckmanCoulterDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFC500Dictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSOtherSegment.h"
#include "filesystem/CGalliosNaviosDictionary.h"
#include "support/FileManagerStandIn.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Keywords = QList<QPair<QString, QString>>;

void SetKeywords(CFCSDataSet& dataSet, const Keywords& keywords)
{
    dataSet.CreateChildren();
    for (const auto& [name, value] : keywords)
        dataSet.GetTextKeywords()->SetKeyword(name, value, true, true);
}

QString Value(const CFCSDataSet& dataSet, const QString& name)
{
    return dataSet.GetTextKeywords()->GetKeywordValue(name);
}

bool Has(const CFCSDataSet& dataSet, const QString& name)
{
    return dataSet.GetTextKeywords()->FindKeyword(name) != nullptr;
}

// A file manager stand-in that also answers the file-information request with a file of the
// given size.
class CFileOwnerStandIn : public CFileManagerStandIn
{
public:
    explicit CFileOwnerStandIn(qint64 fileSize)
    {
        if (fileSize >= 0) {
            m_file.setData(QByteArray(fileSize, ' '));
            m_file.open(QIODevice::ReadOnly);
        }
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == CFCSInfo::kFileInformationRequest && packet) {
            if (auto* info = dynamic_cast<CFCSInfo*>(packet))
                info->SetFile(m_file.isOpen() ? &m_file : nullptr);
            return true;
        }
        return CFileManagerStandIn::ProcessRequest(sender, id, packet);
    }

private:
    QBuffer m_file;
};

TEST(BeckmanCoulterDictionary, ClassesAndTheirKinds)
{
    CBeckmanCoulterDictionary base;
    CFC500Dictionary fc500(QStringLiteral("FC500"), QStringLiteral("FC500 cytometer dictionary"));
    CGalliosNaviosDictionary gallios;
    struct Case
    {
        CCytometerDictionary* dictionary;
        const char* className;
        int type;
        const char* source;
    };
    for (const Case& c : {Case{&base, "CBeckmanCoulterDictionary", 6, "filesystem\\BeckmanCoulterDictionary"},
                          Case{&fc500, "CFC500Dictionary", 7, "filesystem\\FC500Dictionary"},
                          Case{&gallios, "CGalliosNaviosDictionary", 8, "filesystem\\GalliosNaviosDictionary"}}) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(c.dictionary->GetClassName(), c.className);
        EXPECT_EQ(c.dictionary->GetIntProperty(CCytometerDictionary::kCytometerTypeKey), c.type);
        EXPECT_EQ(c.dictionary->GetSourceFileName(), c.source);
        EXPECT_EQ(c.dictionary->GetClassVersion(), 0);
        std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(c.dictionary->GetClassID()));
        auto* copy = dynamic_cast<CCytometerDictionary*>(made.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetClassName(), c.className);
        EXPECT_EQ(copy->GetIntProperty(CCytometerDictionary::kCytometerTypeKey), c.type);
    }
    EXPECT_EQ(base.GetKeywordSourceIndex(), -1);
}

TEST(BeckmanCoulterDictionary, WidensTenBitWidthsOfThousandChannelParameters)
{
    struct Case
    {
        const char* range;
        const char* bits;
        const char* expected;
        bool native;
    };
    const Case cases[] = {
        {"1024", "10", "16", false},
        {"1024", "16", "16", true},
        {"1023", "10", "10", true},
        {" 1024 ", "10", "16", false},
        {"1024.0", "10", "10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " / " + c.bits);
        CFCSDataSet dataSet(0);
        SetKeywords(dataSet, {{"$DATATYPE", "I"}, {"$PAR", "3"}, {"$P1R", "1024"}, {"$P1B", "10"}, {"$P2R", "256"},
                              {"$P2B", "8"}, {"$P3R", c.range}, {"$P3B", c.bits}, {"$COM", "last"}});
        CFC500Dictionary dictionary;
        dictionary.SetDataSet(&dataSet);
        const CKeyword* bits = dataSet.GetTextKeywords()->FindKeyword("$P3B");
        EXPECT_EQ(bits->GetValue(), c.expected);
        EXPECT_EQ(bits->IsNative(), c.native);
        EXPECT_TRUE(bits->IsIncludedInExport());
        EXPECT_EQ(Value(dataSet, "$P1B"), "16");
        EXPECT_EQ(Value(dataSet, "$P2B"), "8");
        // The keyword keeps its place.
        EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordNames().indexOf("$P3B"), 7);

        // A second attachment changes nothing more.
        dictionary.SetDataSet(&dataSet);
        EXPECT_EQ(Value(dataSet, "$P3B"), c.expected);
    }

    // A parameter without $PnB stops the repair there, and the protocol section is not made.
    CFCSDataSet partial(0);
    SetKeywords(partial, {{"$DATATYPE", "I"}, {"$PAR", "5"}, {"$P1R", "1024"}, {"$P1B", "10"}, {"$P2R", "1024"},
                          {"$P2B", "10"}, {"$P3R", "1024"}, {"$P3B", "10"}, {"$P4R", "1024"}, {"$P5R", "1024"},
                          {"$P5B", "10"}, {"@Acquisition Protocol Offset", "1200"}});
    partial.GetConfig()->GetSection(CFCSConfig::DATA)->SetOffsets(2000, 2999);
    CGalliosNaviosDictionary gallios;
    gallios.SetDataSet(&partial);
    EXPECT_EQ(Value(partial, "$P3B"), "16");
    EXPECT_EQ(Value(partial, "$P5B"), "10");
    EXPECT_EQ(partial.GetConfig()->GetSections().size(), 3);
}

TEST(BeckmanCoulterDictionary, AcquisitionProtocolBecomesAnOtherSection)
{
    struct Case
    {
        const char* what;
        std::optional<QString> offset;
        std::optional<QString> nextData;
        qint64 dataStart;        // 0: DATA left empty
        bool existingOther;
        qint64 fileSize;         // -1: the file-information request brings no file
        qint64 absoluteOffset;
        std::optional<std::pair<qint64, qint64>> section;
    };
    const Case cases[] = {
        {"up to DATA", "1200", "0", 2000, false, 5000, 0, std::make_pair(1200LL, 1999LL)},
        {"up to the next data set", "1200", "4000", 0, false, 5000, 0, std::make_pair(1200LL, 3999LL)},
        {"to the end of the file", "1200", "0", 0, false, 5000, 0, std::make_pair(1200LL, 4999LL)},
        {"to the end of the file from a later data set", "1200", std::nullopt, 0, false, 5000, 1000,
         std::make_pair(1200LL, 3999LL)},
        {"DATA before the protocol", "1200", "0", 600, false, 5000, 0, std::make_pair(1200LL, 4999LL)},
        {"$NEXTDATA before the protocol", "1200", "900", 0, false, 5000, 0, std::make_pair(1200LL, 4999LL)},
        {"no file to measure", "1200", "0", 0, false, -1, 0, std::nullopt},
        {"an OTHER section is there already", "1200", "0", 2000, true, 5000, 0, std::nullopt},
        {"beyond the end of the file", "7000", "0", 0, false, 5000, 0, std::nullopt},
        {"before the data set", "-10", "0", 2000, false, 5000, 0, std::nullopt},
        {"no number", "12x", "0", 2000, false, 5000, 0, std::nullopt},
        {"no offset", std::nullopt, "0", 2000, false, 5000, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileOwnerStandIn owner(c.fileSize);
        CDictionaryKeywords* recognition = owner.Recognition();
        recognition->CreateChildren();
        CCytometerDictionary* dictionary = recognition->GetDictionary("FC500");
        ASSERT_NE(dictionary, nullptr);

        CFCSDataSet dataSet(0);
        Keywords keywords{{"$DATATYPE", "I"}, {"$PAR", "1"}, {"$P1R", "1024"}, {"$P1B", "10"}};
        if (c.offset)
            keywords.append({"@Acquisition Protocol Offset", *c.offset});
        if (c.nextData)
            keywords.append({"$NEXTDATA", *c.nextData});
        SetKeywords(dataSet, keywords);
        dataSet.SetLongLongProperty(CFCSDataSet::kAbsoluteDataSetOffsetKey, c.absoluteOffset, CPropertyManager::kSilent);
        CFCSConfig* config = dataSet.GetConfig();
        config->GetSection(CFCSConfig::TEXT)->SetOffsets(58, 1100);
        if (c.dataStart > 0)
            config->GetSection(CFCSConfig::DATA)->SetOffsets(c.dataStart, c.dataStart + 99);
        if (c.existingOther) {
            auto* other = new CFCSConfigSection("OTHER_1", QString());
            other->SetOffsets(1101, 1150);
            config->AddChild(other);
        }
        const qsizetype before = config->GetSections().size();

        dictionary->SetDataSet(&dataSet);
        const QList<CFCSConfigSection*> sections = config->GetSections();
        if (!c.section) {
            EXPECT_EQ(sections.size(), before);
            continue;
        }
        ASSERT_EQ(sections.size(), 4);
        EXPECT_EQ(sections.at(3)->GetName(), "OTHER_1");
        EXPECT_EQ(sections.at(3)->GetStart(), c.section->first);
        EXPECT_EQ(sections.at(3)->GetEnd(), c.section->second);
        // Attached again: the section is not made twice.
        dictionary->SetDataSet(&dataSet);
        EXPECT_EQ(config->GetSections().size(), 4);
    }
}

TEST(BeckmanCoulterDictionary, CommonMergeCopiesDescriptiveKeywords)
{
    CFCSDataSet source(0);
    SetKeywords(source, {{"$CYT", "Cytomics FC 500"}, {"$DATE", "01-JAN-2008"}, {"$SYS", "CXP"},
                         {"$OP", "Lab"}, {"$INST", "Inst"}, {"@PANEL", "Panel A"}, {"$PROJ", "P"},
                         {"@Acquisition Protocol Offset", "298208"}, {"$SMNO", "7"}});
    CFCSDataSet target(1);
    SetKeywords(target, {{"$DATE", "02-JAN-2008"}, {"$OP", "Other"}, {"@Acquisition Protocol Offset", "1"}});

    CBeckmanCoulterDictionary dictionary;
    dictionary.SetDataSet(&target);
    dictionary.MergeKeywordsFrom(source.GetTextKeywords());

    struct Expected
    {
        const char* name;
        std::optional<QString> value;
    };
    for (const Expected& e : {Expected{"$DATE_FCS2", std::nullopt}, Expected{"$OP_FCS2", std::nullopt},
                              Expected{"$SYS_FCS2", "CXP"}, Expected{"$CYT_FCS2", "Cytomics FC 500"},
                              Expected{"$INST_FCS2", "Inst"}, Expected{"@PANEL_FCS2", "Panel A"},
                              Expected{"$PROJ_FCS2", "P"}, Expected{"$SMNO_FCS2", "7"},
                              Expected{"$EXP_FCS2", std::nullopt},
                              Expected{"@Acquisition Protocol Offset_FCS2", "298208"}}) {
        SCOPED_TRACE(e.name);
        const CKeyword* keyword = target.GetTextKeywords()->FindKeyword(e.name);
        EXPECT_EQ(keyword != nullptr, e.value.has_value());
        if (keyword && e.value) {
            EXPECT_EQ(keyword->GetValue(), *e.value);
            EXPECT_FALSE(keyword->IsNative());
            EXPECT_TRUE(keyword->IsIncludedInExport());
        }
    }
    // The copies follow the order of the list.
    const QStringList names = target.GetTextKeywords()->GetKeywordNames();
    EXPECT_LT(names.indexOf("$PROJ_FCS2"), names.indexOf("@PANEL_FCS2"));
    EXPECT_LT(names.indexOf("$CYT_FCS2"), names.indexOf("$SYS_FCS2"));
    EXPECT_EQ(names.last(), "@ACQUISITION PROTOCOL OFFSET_FCS2");
    EXPECT_EQ(Value(target, "$DATE"), "02-JAN-2008");
}

TEST(BeckmanCoulterDictionary, KeywordSourceOfEachInstrument)
{
    struct Case
    {
        const char* cytometer;  // nullptr: no $CYT
        int fc500;
        int gallios;
    };
    const Case cases[] = {
        {"CYTOMICS FC 500 MPL", -1, 0}, {"Cytomics FC 500", -1, 0}, {"FC500", 0, 0},   {"Gallios", 0, -1},
        {"navios 1.2", 0, -1},          {nullptr, 0, 0},
    };
    CFC500Dictionary fc500;
    CGalliosNaviosDictionary gallios;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cytometer ? c.cytometer : "no $CYT");
        CFCSDataSet dataSet(1);
        SetKeywords(dataSet, {{"$DATATYPE", "I"}});
        if (c.cytometer)
            dataSet.GetTextKeywords()->SetKeyword("$CYT", c.cytometer, true, true);
        fc500.SetDataSet(&dataSet);
        EXPECT_EQ(fc500.GetKeywordSourceIndex(), c.fc500);
        gallios.SetDataSet(&dataSet);
        EXPECT_EQ(gallios.GetKeywordSourceIndex(), c.gallios);
    }
}

TEST(FC500Dictionary, TargetNumbersOfDetectorNames)
{
    struct Case
    {
        QStringList names;
        QList<int> targets;
    };
    const Case cases[] = {
        {{"FS", "SS", "FL1 Log", "FL2 Log"}, {1, 2, 3, 4}},
        {{"FS", "FS Peak", "SS"}, {1, -1, 2}},
        {{"FS", "FL1 Lin", "FL1 Log"}, {1, 3, 3}},
        {{"SS", "FL"}, {2, 2}},
        {{"TIME", "fs", "FL4 Log", "SS INT", "FSC"}, {-1, -1, 6, 2, 1}},
        {{"FL10", "FL2FS"}, {12, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(", ").toStdString());
        bool seenFS = false;
        bool seenSS = false;
        QList<int> targets;
        for (const QString& name : c.names)
            targets.append(CFC500Dictionary::TargetOf(name, seenFS, seenSS));
        EXPECT_EQ(targets, c.targets);
    }
}

// A source data set of the FC 500 with the parameter names given, each with $PjS, $PjV, $PjG and
// $PjE, and compensation between every pair.
Keywords FC500Source(const QStringList& names, const QString& cytometer = "Cytomics FC 500")
{
    Keywords keywords{{"$CYT", cytometer}, {"$PAR", QString::number(names.size())}, {"$SYS", "CXP"}};
    for (int j = 1; j <= names.size(); ++j) {
        const QString n = QString::number(j);
        keywords.append({"$P" + n + "N", names.at(j - 1)});
        keywords.append({"$P" + n + "S", "Stain " + n});
        keywords.append({"$P" + n + "V", QString::number(400 + j)});
        keywords.append({"$P" + n + "G", QString::number(j) + ".5"});
        keywords.append({"$P" + n + "E", j % 2 ? "4,1" : "0,0"});
        for (int k = 1; k <= names.size(); ++k) {
            if (k != j)
                keywords.append({"$DFC" + n + "TO" + QString::number(k), QString::number(10 * j + k)});
        }
    }
    return keywords;
}

struct Merged
{
    CFCSDataSet source{0};
    CFCSDataSet target{1};
    CFC500Dictionary fc500;
    CGalliosNaviosDictionary gallios;
};

TEST(FC500Dictionary, CompletesTheSecondDataSetByDetectorNames)
{
    Merged m;
    SetKeywords(m.source, FC500Source({"FS", "SS", "FL1 Log", "FL2 Log", "FL3", "FL4", "FL5", "AUX"}));
    SetKeywords(m.target, {{"$DATATYPE", "I"}, {"$PAR", "8"}, {"$P1N", "FS"}, {"$P2N", "SS"}, {"$P3N", "FL1"},
                           {"$P4D", "Linear,0,1024"}});
    m.fc500.SetDataSet(&m.target);
    m.fc500.MergeKeywordsFrom(m.source.GetTextKeywords());

    struct Expected
    {
        const char* name;
        std::optional<QString> value;
    };
    const Expected expected[] = {
        {"$P1N", "FS"}, {"$P3N", "FL1 Log"}, {"$P4N", "FL2 Log"}, {"$P5N", "FL3"}, {"$P7N", "FL5"},
        {"$P3S", "Stain 3"}, {"$P3V", "403"}, {"$P4G", "4.5"},
        // $PjE 4,1 gives logarithmic scaling, 0,0 linear without $PnD; an existing $PnD stays.
        {"P1DISPLAY", "LOG"}, {"$P1D", "Logarithmic,4,1"}, {"P2DISPLAY", "LIN"}, {"$P2D", std::nullopt},
        {"P4DISPLAY", "LIN"}, {"$P4D", "Linear,0,1024"}, {"P5DISPLAY", "LOG"}, {"$P5D", "Logarithmic,4,1"},
        // FL3 (source parameter 5) goes to 5, FL4 (6) to 6, FL5 (7) to 7; AUX goes nowhere.
        {"$P6S", "Stain 6"}, {"$P8N", std::nullopt}, {"P8DISPLAY", std::nullopt},
        // Compensation towards every parameter but the last, under the source's numbers.
        {"$DFC1TO2_FCS2", "12"}, {"$DFC3TO7_FCS2", "37"}, {"$DFC3TO8_FCS2", std::nullopt},
        {"$DFC2TO1_FCS2", "21"}, {"$DFC8TO1_FCS2", std::nullopt},
        // The common merge ran.
        {"$SYS_FCS2", "CXP"}, {"$CYT_FCS2", "Cytomics FC 500"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const CKeyword* keyword = m.target.GetTextKeywords()->FindKeyword(e.name);
        ASSERT_EQ(keyword != nullptr, e.value.has_value());
        if (keyword) {
            EXPECT_EQ(keyword->GetValue(), *e.value);
        }
    }
    EXPECT_FALSE(m.target.GetTextKeywords()->FindKeyword("$P3N")->IsNative());
}

TEST(FC500Dictionary, MergeStopsWhereTheDataSetsDisagree)
{
    struct Case
    {
        const char* what;
        QStringList sourceNames;
        Keywords target;
        QStringList copied;     // names that must be the source's
        QStringList untouched;  // names that must not be there
        bool commonMerge;
    };
    const Case cases[] = {
        {"$P3N FL2 against FL1 Log", {"FS", "SS", "FL1 Log", "FL2 Log"},
         {{"$P1N", "fs"}, {"$P3N", "FL2"}},
         {"$P1N", "$P2N"}, {"$P4N", "$P3S"}, true},
        {"a missing $P3N passes", {"FS", "SS", "FL1 Log", "FL2 Log"}, {{"$P1N", "FS"}}, {"$P3N", "$P4N"}, {}, true},
        {"FL1 Lin and FL1 Log are ambiguous", {"FS", "SS", "FL1 Lin", "FL1 Log"}, {}, {}, {"$P1N", "$P1S", "$P3N"}, true},
        {"FL without digits collides with SS", {"FS", "SS", "FL"}, {}, {}, {"$P1N", "$P2N"}, true},
        {"a source of another instrument", {"FS", "SS"}, {}, {}, {"$P1N", "$SYS_FCS2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Merged m;
        const bool otherInstrument = !c.commonMerge;
        SetKeywords(m.source, FC500Source(c.sourceNames, otherInstrument ? "Gallios" : "Cytomics FC 500"));
        Keywords target{{"$DATATYPE", "I"}, {"$PAR", "4"}};
        target.append(c.target);
        SetKeywords(m.target, target);
        m.fc500.SetDataSet(&m.target);
        m.fc500.MergeKeywordsFrom(m.source.GetTextKeywords());
        for (const QString& name : c.copied) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(Has(m.target, name));
            EXPECT_EQ(Value(m.target, name), Value(m.source, name));
        }
        for (const QString& name : c.untouched) {
            SCOPED_TRACE(name.toStdString());
            if (Has(m.target, name)) {
                EXPECT_TRUE(m.target.GetTextKeywords()->FindKeyword(name)->IsNative());
            }
        }
        EXPECT_EQ(Has(m.target, "$SYS_FCS2"), c.commonMerge);
    }
}

TEST(GalliosNaviosDictionary, CompletesTheSecondDataSetByDetectorAddresses)
{
    Merged m;
    SetKeywords(m.source, {{"$CYT", "Navios"}, {"$PAR", "3"}, {"$P1N", "FS"}, {"@P1ADDRESS", "1A"},
                           {"$P2N", "FL1"}, {"$P2S", "CD3"}, {"$P2V", "600"}, {"$P2G", "2"}, {"$P2E", "4,1"},
                           {"@P2ADDRESS", "2B"}, {"$P3N", "FL1 late"}, {"@P3ADDRESS", "3C"}, {"$P3E", "0,0"},
                           {"@Acquisition Protocol Offset", "900"}});
    SetKeywords(m.target, {{"$MODE", "U"}, {"$DATATYPE", "I"}, {"$PAR", "3"}, {"$P1N", "A"}, {"@P1ADDRESS", "2B"},
                           {"$P2N", "B"}, {"$P3N", "C"}, {"@P3ADDRESS", "3c"}});
    m.gallios.SetDataSet(&m.target);
    m.gallios.MergeKeywordsFrom(m.source.GetTextKeywords());
    EXPECT_EQ(Value(m.target, "$P1N"), "FL1");
    EXPECT_EQ(Value(m.target, "$P1S"), "CD3");
    EXPECT_EQ(Value(m.target, "$P1V"), "600");
    EXPECT_EQ(Value(m.target, "$P1G"), "2");
    EXPECT_EQ(Value(m.target, "$P1D"), "Logarithmic,4,1");
    EXPECT_EQ(Value(m.target, "P1DISPLAY"), "LOG");
    // Without an address, or with an address of another letter case, the parameter is left alone.
    EXPECT_EQ(Value(m.target, "$P2N"), "B");
    EXPECT_EQ(Value(m.target, "$P3N"), "C");
    EXPECT_FALSE(Has(m.target, "P2DISPLAY"));
    EXPECT_EQ(Value(m.target, "@Acquisition Protocol Offset_FCS2"), "900");
    EXPECT_FALSE(Has(m.target, "$DFC1TO2_FCS2"));

    // A later source parameter of the same address wins; a source name that is missing is
    // stored as one blank.
    Merged later;
    SetKeywords(later.source, {{"$CYT", "Gallios"}, {"$PAR", "3"}, {"$P1N", "first"}, {"@P1ADDRESS", "7"},
                               {"@P2ADDRESS", "5"}, {"$P3N", "third"}, {"@P3ADDRESS", "7"}});
    SetKeywords(later.target, {{"$MODE", "U"}, {"$DATATYPE", "I"}, {"$PAR", "2"}, {"@P1ADDRESS", "7"}, {"$P2N", "x"},
                               {"@P2ADDRESS", "5"}});
    later.gallios.SetDataSet(&later.target);
    later.gallios.MergeKeywordsFrom(later.source.GetTextKeywords());
    EXPECT_EQ(Value(later.target, "$P1N"), "third");
    EXPECT_EQ(Value(later.target, "$P2N"), " ");

    // A source of another instrument changes nothing; a receiving data set without $PAR fails
    // as its parameter count does.
    Merged other;
    SetKeywords(other.source, {{"$CYT", "Cytomics FC 500"}, {"$PAR", "1"}, {"$P1N", "FS"}, {"@P1ADDRESS", "1"}});
    SetKeywords(other.target, {{"$MODE", "U"}, {"$DATATYPE", "I"}, {"$PAR", "1"}, {"@P1ADDRESS", "1"}});
    other.gallios.SetDataSet(&other.target);
    const int count = other.target.GetTextKeywords()->GetKeywordCount();
    other.gallios.MergeKeywordsFrom(other.source.GetTextKeywords());
    EXPECT_EQ(other.target.GetTextKeywords()->GetKeywordCount(), count);
    other.source.GetTextKeywords()->SetKeyword("$CYT", "Gallios", true, true);
    other.target.GetTextKeywords()->RemoveKeyword("$PAR");
    EXPECT_EQ(zvtest::ThrownCode([&] { other.gallios.MergeKeywordsFrom(other.source.GetTextKeywords()); }),
              CErrorCodes::PARKeywordMissing);
}

}  // namespace
