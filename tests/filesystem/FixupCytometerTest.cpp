// The repairs of the fix-up dictionary and of the generic, XL, Accuri, Fluidigm and FACScan
// dictionaries:
// keyword sets before and after the attachment, the read warnings raised, the errors passed on,
// which keywords are marked as repaired, and that a second attachment changes nothing more.
#include "SmartSystem/CPropertyManager.h"
#include "filesystem/CAccuriDictionary.h"
#include "filesystem/CFACSCANCytometer.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFixupCytometer.h"
#include "filesystem/CFluidigmCytometer.h"
#include "filesystem/CGenericCytometer.h"
#include "filesystem/CXLCytometer.h"
#include "support/ThrownCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Keywords = QList<QPair<QString, QString>>;

// An expected value meaning that the keyword must not exist; in With, that it is left out.
const QString kAbsent = QStringLiteral("<absent>");

enum class Kind { Fixup, Generic, XL, Accuri, Fluidigm, FACScan };

std::unique_ptr<CCytometerDictionary> Make(Kind kind)
{
    switch (kind) {
    case Kind::Fixup:
        return std::make_unique<CFixupCytometer>();
    case Kind::Generic:
        return std::make_unique<CGenericCytometer>(QStringLiteral("Generic"), QString());
    case Kind::XL:
        return std::make_unique<CXLCytometer>(QStringLiteral("XL"), QString());
    case Kind::Accuri:
        return std::make_unique<CAccuriDictionary>(QStringLiteral("ACCURI"), QString());
    case Kind::Fluidigm:
        return std::make_unique<CFluidigmCytometer>(QStringLiteral("FLUIDIGM"), QString());
    case Kind::FACScan:
        return std::make_unique<CFACSCANCytometer>(QStringLiteral("FACSCAN"), QString());
    }
    return nullptr;
}

// The keywords of the base, with each of the changes put in place of the keyword of its name (or
// added); a change to kAbsent leaves the keyword out.
Keywords With(const Keywords& base, const Keywords& changes)
{
    Keywords result = base;
    for (const auto& [name, value] : changes) {
        const auto at = std::find_if(result.begin(), result.end(), [&](const auto& pair) { return pair.first == name; });
        if (value == kAbsent) {
            if (at != result.end())
                result.erase(at);
        } else if (at != result.end()) {
            at->second = value;
        } else {
            result.append({name, value});
        }
    }
    return result;
}

// List-mode integer data of `count` 16-bit parameters with names, amplifiers and ranges.
Keywords IntegerList(int count, const QString& total)
{
    Keywords keywords{{"$MODE", "L"}, {"$DATATYPE", "I"}, {"$BYTEORD", "1,2,3,4"}, {"$PAR", QString::number(count)}};
    if (!total.isEmpty())
        keywords.append({"$TOT", total});
    for (int n = 1; n <= count; ++n) {
        const QString p = "$P" + QString::number(n);
        keywords.append({p + "B", "16"});
        keywords.append({p + "N", "FL" + QString::number(n)});
        keywords.append({p + "E", "0,0"});
        keywords.append({p + "R", "1024"});
    }
    return keywords;
}

// Histogram data of `count` 16-bit parameters (FSC, SSC, FL1, ...) as FACScan acquisition systems
// write them: no $BYTEORD, $PnE, $PnR or $PnG.
Keywords AcquiredKeywords(int count)
{
    const QStringList names{"FSC", "SSC", "FL1", "FL2", "FL3", "FL4"};
    Keywords keywords{{"$MODE", "U"}, {"$DATATYPE", "I"}, {"$PAR", QString::number(count)}};
    for (int n = 1; n <= count; ++n) {
        const QString p = "$P" + QString::number(n);
        keywords.append({p + "B", "16"});
        keywords.append({p + "N", names.value(n - 1, "FL" + QString::number(n))});
    }
    return keywords;
}

// $P<n><suffix> = value for parameters 1 to count.
Keywords EachParameter(const char* suffix, int count, const QString& value)
{
    Keywords keywords;
    for (int n = 1; n <= count; ++n)
        keywords.append({"$P" + QString::number(n) + suffix, value});
    return keywords;
}

QStringList NamesOf(const Keywords& keywords)
{
    QStringList names;
    for (const auto& pair : keywords)
        names << pair.first;
    return names;
}

class FixupFixture
{
public:
    FixupFixture(Kind kind, const Keywords& keywords, const QString& version, qint64 dataLength)
        : dictionary(Make(kind))
    {
        dataSet.CreateChildren();
        dataSet.GetConfig()->SetStringProperty(CFCSConfig::kFCSVersionKey, version, CPropertyManager::kSilent);
        if (dataLength > 0)
            dataSet.GetConfig()->GetSection(CFCSConfig::DATA)->SetOffsets(1000, 1000 + dataLength - 1);
        // As the TEXT reader leaves them.
        Text()->SetKeyword("FCS_READ_STATUS", "OK", false, false);
        Text()->SetKeyword("FCS_READ_WARNING", "None", false, false);
        for (const auto& [name, value] : keywords)
            Text()->SetKeyword(name, value, true, true);
    }
    CFCSKeywords* Text() { return dataSet.GetTextKeywords(); }
    std::optional<int> Attach()
    {
        return zvtest::ThrownCode([&] { dictionary->SetDataSet(&dataSet); });
    }
    // name=value of every keyword, in list order.
    QStringList Snapshot()
    {
        QStringList pairs;
        for (const QString& name : Text()->GetKeywordNames())
            pairs << name + "=" + Text()->GetKeywordValue(name);
        return pairs;
    }

    CFCSDataSet dataSet{0};
    std::unique_ptr<CCytometerDictionary> dictionary;
};

struct FixupCase
{
    const char* what;
    Kind kind;
    Keywords before;
    Keywords after;         // values expected afterwards; kAbsent: no such keyword
    QStringList repaired;   // keywords marked as made by the system (IsNative false), still exported
    QString warning = QStringLiteral("None");  // FCS_READ_WARNING afterwards
    int code = 0;           // the error the attachment throws
    qint64 dataLength = 80000;
    QString version = QStringLiteral("FCS3.0");
};

TEST(FixupCytometer, RepairsKeywordSets)
{
    const QString reduced = "Data segment smaller than expected, $TOT reduced by %1 events";
    const QString noType = "$DATATYPE not found assuming int data type.  ";
    const QString noOrder = "$BYTEORD not found assuming Intel byte order.  ";
    const Keywords list4 = IntegerList(4, "10000");  // 4 x 16 bits: 80000 bytes hold 10000 events
    const Keywords floats{{"$MODE", "L"}, {"$DATATYPE", "F"}, {"$PAR", "3"}, {"$P1B", "32"}, {"$P3B", "32"}};
    // The gains of 1.0 and the ranges of 16 bits that FACScan repairs give parameters 1 to count.
    const auto gains = [](int count) { return EachParameter("G", count, "1.0"); };
    const auto ranges = [](int count) { return EachParameter("R", count, "65536"); };

    const std::vector<FixupCase> cases = {
        // Event count of list-mode data.
        {"missing $TOT counted from DATA", Kind::Fixup, With(list4, {{"$TOT", kAbsent}}), {{"$TOT", "10000"}}, {"$TOT"}},
        {"$TOT one too many", Kind::Fixup, With(list4, {{"$TOT", "10001"}}), {{"$TOT", "10000"}}, {},
         reduced.arg(1)},
        {"$TOT one short", Kind::Fixup, With(list4, {{"$TOT", "9999"}}), {{"$TOT", "9999"}}, {}},
        {"$TOT of letters counts as 0", Kind::Fixup, With(list4, {{"$TOT", "many"}}), {{"$TOT", "many"}}, {}},
        {"$TOT beyond 32 bits", Kind::Fixup, With(list4, {{"$TOT", "5000000000"}}), {{"$TOT", "10000"}}, {},
         reduced.arg(4999990000LL)},
        {"histogram data keep $TOT", Kind::Fixup, With(list4, {{"$MODE", "U"}, {"$TOT", "99999"}}),
         {{"$TOT", "99999"}}, {}},
        {"lower-case l is no list mode", Kind::Fixup, With(list4, {{"$MODE", "l"}, {"$TOT", kAbsent}}),
         {{"$TOT", kAbsent}}, {}},
        {"FCS 4.0 is list mode whatever $MODE says", Kind::Fixup, With(list4, {{"$MODE", "U"}, {"$TOT", "20000"}}),
         {{"$TOT", "10000"}}, {}, reduced.arg(10000), 0, 80000, "FCS4.0"},
        {"mixed widths", Kind::Fixup, With(list4, {{"$P4B", "32"}, {"$TOT", kAbsent}}), {{"$TOT", "8000"}}, {"$TOT"}},
        {"float data count 4 bytes a value", Kind::Fixup,
         With(floats, {{"$P2B", "32"}, {"$TOT", "7000"}}), {{"$TOT", "6666"}}, {}, reduced.arg(334)},
        {"double data count 8 bytes a value", Kind::Fixup,
         {{"$MODE", "L"}, {"$DATATYPE", "D"}, {"$PAR", "2"}}, {{"$TOT", "5000"}, {"$P1B", "64"}, {"$P2B", "64"}},
         {"$TOT", "$P1B", "$P2B"}},
        {"no DATA section gives 0 events", Kind::Fixup, With(list4, {{"$TOT", kAbsent}}), {{"$TOT", "0"}}, {"$TOT"},
         "None", 0, 0},
        // Widths and count.
        {"float width filled", Kind::Fixup, With(floats, {{"$MODE", "U"}}), {{"$P2B", "32"}, {"$TOT", kAbsent}},
         {"$P2B"}},
        {"double width filled", Kind::Fixup, With(floats, {{"$MODE", "U"}, {"$DATATYPE", "D"}}), {{"$P2B", "64"}},
         {"$P2B"}},
        {"lower-case f gets widths", Kind::Fixup, With(floats, {{"$MODE", "U"}, {"$DATATYPE", "f"}}),
         {{"$P2B", "32"}}, {"$P2B"}},
        {"lower-case f of list mode fails after the widths", Kind::Fixup, With(floats, {{"$DATATYPE", "f"}}),
         {{"$P2B", "32"}}, {"$P2B"}, "None", 27},
        {"integer widths stay missing", Kind::Fixup, With(list4, {{"$MODE", "U"}, {"$P2B", kAbsent}}),
         {{"$P2B", kAbsent}}, {}},
        {"$PAR counted up to the first gap", Kind::Fixup,
         {{"$MODE", "U"}, {"$DATATYPE", "I"}, {"$P1B", "16"}, {"$P2B", "16"}, {"$P4B", "16"}}, {{"$PAR", "2"}},
         {"$PAR"}},
        {"$PAR counted for list mode", Kind::Fixup, With(list4, {{"$PAR", kAbsent}, {"$P3B", kAbsent}}),
         {{"$PAR", "2"}, {"$TOT", "10000"}}, {"$PAR"}},
        {"huge $PAR makes no keywords", Kind::Fixup, {{"$MODE", "U"}, {"$DATATYPE", "F"}, {"$PAR", "2000000000"}},
         {{"$P1B", kAbsent}}, {}},
        {"Generic: huge $PAR makes no keywords", Kind::Generic, With(list4, {{"$MODE", "U"}, {"$PAR", "2000000000"}}),
         {{"$P5E", kAbsent}, {"$P5N", kAbsent}}, {}},
        {"XL: huge $PAR makes no keywords", Kind::XL, With(list4, {{"$MODE", "U"}, {"$PAR", "2000000000"}}),
         {{"$P5E", kAbsent}, {"$P5R", kAbsent}, {"$P5G", kAbsent}}, {}},
        // Data type and the errors passed on.
        {"missing $DATATYPE is integer", Kind::Fixup, With(list4, {{"$DATATYPE", kAbsent}}), {{"$DATATYPE", "I"}},
         {"$DATATYPE"}, noType},
        {"list mode without $PAR and $P1B", Kind::Fixup, {{"$MODE", "L"}, {"$DATATYPE", "I"}}, {{"$PAR", "0"}},
         {"$PAR"}, "None", 18},
        {"integer list mode without a width", Kind::Fixup, With(list4, {{"$P3B", kAbsent}}), {}, {}, "None", 24},
        {"integer list mode with 12 bits", Kind::Fixup, With(list4, {{"$P3B", "12"}}), {}, {}, "None", 25},
        {"ASCII list mode", Kind::Fixup, With(list4, {{"$DATATYPE", "A"}}), {}, {}, "None", 27},

        // Generic.
        {"Generic: FACStar amplifiers from _PnG", Kind::Generic,
         With(list4, {{"$CYT", "FACStar Plus"}, {"_P1G", "LOG"}, {"_P2G", "LIN"}, {"$P1E", kAbsent},
                      {"$P2E", kAbsent}, {"$P3E", kAbsent}}),
         {{"$P1E", "4,0"}, {"$P2E", "0,0"}, {"$P3E", kAbsent}}, {"$P1E", "$P2E"}},
        {"Generic: FACStar LOG is case-sensitive", Kind::Generic,
         With(list4, {{"$CYT", "FACSTAR"}, {"_P1G", "log"}}), {{"$P1E", "0,0"}}, {"$P1E"}},
        {"Generic: FACStar without _P1G fills from names", Kind::Generic,
         With(list4, {{"$CYT", "FACStar Plus"}, {"_P2G", "LOG"}, {"$P2N", "FL2 Log"}, {"$P2E", kAbsent}}),
         {{"$P2E", "4,0"}}, {"$P2E"}},
        {"Generic: amplifiers from short names", Kind::Generic,
         With(list4, {{"$P3N", "FL3 Log"}, {"$P3E", kAbsent}, {"$P4N", kAbsent}, {"$P4E", kAbsent}}),
         {{"$P3E", "4,0"}, {"$P4N", "Parameter4"}, {"$P4E", "0,0"}, {"$P1E", "0,0"}},
         {"$P3E", "$P4N", "$P4E"}},
        {"Generic: a blank $PnE stays", Kind::Generic, With(list4, {{"$P1E", " "}}), {{"$P1E", " "}}, {}},
        {"Generic: byte order 1,2", Kind::Generic, With(list4, {{"$BYTEORD", "1,2"}}), {{"$BYTEORD", "1,2,3,4"}},
         {"$BYTEORD"}},
        {"Generic: byte order 1,2,3", Kind::Generic, With(list4, {{"$BYTEORD", "1,2,3"}}),
         {{"$BYTEORD", "1,2,3,4"}}, {"$BYTEORD"}},
        {"Generic: byte order 4,3,2,1 stays", Kind::Generic, With(list4, {{"$BYTEORD", "4,3,2,1"}}),
         {{"$BYTEORD", "4,3,2,1"}}, {}},
        {"Generic: byte order 2,1 stays", Kind::Generic, With(list4, {{"$BYTEORD", "2,1"}}), {{"$BYTEORD", "2,1"}},
         {}},
        {"Generic: byte order 1,2,3,4 stays native", Kind::Generic, list4, {{"$BYTEORD", "1,2,3,4"}}, {}},
        {"Generic: byte order 1,2,4,3 has 7 characters", Kind::Generic, With(list4, {{"$BYTEORD", "1,2,4,3"}}),
         {{"$BYTEORD", "1,2,4,3"}}, {}},
        {"Generic: missing byte order", Kind::Generic, With(list4, {{"$BYTEORD", kAbsent}}),
         {{"$BYTEORD", "1,2,3,4"}}, {"$BYTEORD"}, noOrder},
        {"Generic: the latest warning wins", Kind::Generic, With(list4, {{"$DATATYPE", kAbsent}, {"$BYTEORD", kAbsent}}),
         {{"$DATATYPE", "I"}, {"$BYTEORD", "1,2,3,4"}}, {"$DATATYPE", "$BYTEORD"}, noOrder},
        {"Generic: DGEN_TOTAL overrides the reduced $TOT", Kind::Generic,
         With(list4, {{"$TOT", "20000"}, {"DGEN_TOTAL", "5000"}}), {{"$TOT", "5000"}}, {"$TOT"}, reduced.arg(10000)},

        // XL.
        {"XL: byte order 12", Kind::XL, With(list4, {{"$BYTEORD", "12"}}), {{"$BYTEORD", "1,2,3,4"}}, {"$BYTEORD"}},
        {"XL: byte order 1,2", Kind::XL, With(list4, {{"$BYTEORD", "1,2"}}), {{"$BYTEORD", "1,2,3,4"}}, {"$BYTEORD"}},
        {"XL: blank byte order", Kind::XL, With(list4, {{"$BYTEORD", " "}}), {{"$BYTEORD", "1,2,3,4"}}, {"$BYTEORD"}},
        {"XL: missing byte order without a warning", Kind::XL, With(list4, {{"$BYTEORD", kAbsent}}),
         {{"$BYTEORD", "1,2,3,4"}}, {"$BYTEORD"}},
        {"XL: byte order 1,2,3 stays", Kind::XL, With(list4, {{"$BYTEORD", "1,2,3"}}), {{"$BYTEORD", "1,2,3"}}, {}},
        {"XL: blank and missing amplifiers", Kind::XL,
         With(list4, {{"$P1E", " "}, {"$P2N", "FL2 LOG"}, {"$P2E", kAbsent}, {"$P3N", kAbsent}, {"$P3E", kAbsent}}),
         {{"$P1E", "0,0"}, {"$P2E", "4,0"}, {"$P3N", "Parameter3"}, {"$P3E", "0,0"}}, {"$P1E", "$P2E", "$P3N", "$P3E"}},
        {"XL: ranges", Kind::XL,
         With(list4, {{"$P1R", "0"}, {"$P2R", kAbsent}, {"$P3R", "-5"}, {"$P4R", " "}}),
         {{"$P1R", "32"}, {"$P2R", "32"}, {"$P3R", "32"}, {"$P4R", "32"}}, {"$P1R", "$P2R", "$P3R", "$P4R"}},
        {"XL: gains", Kind::XL,
         With(list4, {{"P1GAIN", " 2.5 "}, {"P2GAIN", "high"}, {"P4GAIN", "nan"}, {"$P3G", "7"}}),
         {{"$P1G", "2.5"}, {"$P2G", "1.0"}, {"$P3G", "7"}, {"$P4G", "1.0"}}, {"$P1G", "$P2G", "$P4G"}},
        {"XL: common repairs first", Kind::XL, With(list4, {{"$TOT", "10002"}, {"$DATATYPE", kAbsent}}),
         {{"$TOT", "10000"}, {"$DATATYPE", "I"}}, {"$DATATYPE"}, reduced.arg(2)},

        // Accuri and Fluidigm make the common repairs only.
        {"Accuri: common repairs only", Kind::Accuri,
         With(list4, {{"$TOT", kAbsent}, {"$BYTEORD", kAbsent}, {"$P1E", kAbsent}, {"$P2N", kAbsent}}),
         {{"$TOT", "10000"}, {"$BYTEORD", kAbsent}, {"$P1E", kAbsent}, {"$P2N", kAbsent}}, {"$TOT"}},
        {"Fluidigm: common repairs only", Kind::Fluidigm,
         With(list4, {{"$DATATYPE", kAbsent}, {"$BYTEORD", "1,2"}, {"$P1E", kAbsent}}),
         {{"$DATATYPE", "I"}, {"$BYTEORD", "1,2"}, {"$P1E", kAbsent}}, {"$DATATYPE"}, noType},

        // FACScan: CONSORT 30 takes the amplifiers from the gain keywords of its $GnN detectors.
        {"FACScan: CONSORT amplifiers up to the first detector without a gain keyword", Kind::FACScan,
         With(AcquiredKeywords(3), {{"$SYS", "consort 30 release 2"}, {"$G1N", "FS"}, {"FS GAIN", "LIN"},
                                    {"$G2N", "FL1"}, {"FL1 GAIN", "LOG"}, {"$G3N", "FL2"}, {"$P2B", "10"}}),
         Keywords{{"$P1E", "0,0"}, {"$P2E", "4,0"}, {"$P3E", kAbsent}, {"$P1R", "65536"}, {"$P2R", "1024"},
                  {"$P3R", kAbsent}} + gains(3),
         QStringList{"$P1E", "$P2E", "$P1R", "$P2R"} + NamesOf(gains(3))},
        {"FACScan: CONSORT LOG is case-sensitive and replaces $PnE", Kind::FACScan,
         With(AcquiredKeywords(1), {{"$SYS", "CONSORT 30"}, {"$G1N", "FL1"}, {"FL1 GAIN", "log"}, {"$P1E", "4,0"}}),
         Keywords{{"$P1E", "0,0"}, {"$P1R", "65536"}} + gains(1), QStringList{"$P1E", "$P1R"} + NamesOf(gains(1))},
        {"FACScan: CONSORT before LYSYS, without $G1N only $P1R", Kind::FACScan,
         With(AcquiredKeywords(2), {{"$SYS", "LYSYS on CONSORT 30"}, {"$P1M", "4"}}),
         Keywords{{"$P1E", kAbsent}, {"$P2E", kAbsent}, {"$P1R", "65536"}, {"$P2R", kAbsent}} + gains(2),
         QStringList{"$P1R"} + NamesOf(gains(2))},
        // LYSYS: the log decades of $PnM, up to the first parameter without one.
        {"FACScan: LYSYS amplifiers from $PnM", Kind::FACScan,
         With(AcquiredKeywords(5), {{"$SYS", "LYSYS II"}, {"$P1M", "0"}, {"$P2M", "4"}, {"$P1E", "2,0"}, {"$P4M", "3"}}),
         Keywords{{"$P1E", "0,0"}, {"$P2E", "4,0"}, {"$P3E", kAbsent}, {"$P4E", kAbsent}, {"$P1R", kAbsent}} + gains(5),
         QStringList{"$P1E", "$P2E"} + NamesOf(gains(5))},
        // Pascal version 3: $PnM, else the gain keyword of $PnN in any case; no ranges.
        {"FACScan: Pascal 3 amplifiers", Kind::FACScan,
         With(AcquiredKeywords(4), {{"$SYS", "FACScan Pascal Version 3.1"}, {"$P1M", "2"}, {"FL1 GAIN", "log"},
                                    {"$G5N", "FL3"}, {"FL3 GAIN", "LOG"}, {"$P4N", kAbsent}}),
         Keywords{{"$P1E", "2,0"}, {"$P2E", "0,0"}, {"$P3E", "4,0"}, {"$P4E", "0,0"}, {"$P1R", kAbsent}} + gains(4),
         QStringList{"$P1E", "$P2E", "$P3E", "$P4E"} + NamesOf(gains(4))},
        {"FACScan: Pascal 3 stops at the first $PnE", Kind::FACScan,
         With(AcquiredKeywords(3), {{"$SYS", "Pascal Version 3.0"}, {"$P2E", "1,0"}}),
         Keywords{{"$P1E", "0,0"}, {"$P2E", "1,0"}, {"$P3E", kAbsent}} + gains(3),
         QStringList{"$P1E"} + NamesOf(gains(3))},
        {"FACScan: Pascal Version 3 without its point is the default repair", Kind::FACScan,
         With(AcquiredKeywords(1), {{"$SYS", "Pascal Version 3"}}), Keywords{{"$P1E", "0,0"}} + ranges(1) + gains(1),
         QStringList{"$P1E"} + NamesOf(ranges(1)) + NamesOf(gains(1))},
        // Default repair: $PnM, the gain keyword of $PnN, else that of $G(n+1)N, in any case.
        {"FACScan: default amplifiers", Kind::FACScan,
         With(AcquiredKeywords(5), {{"$SYS", "Macintosh"}, {"FSC GAIN", "LIN"}, {"$G3N", "FL9"}, {"FL9 GAIN", "Log"},
                                    {"$P3M", "3"}, {"$G2N", "FL8"}, {"FL8 GAIN", "LIN"}, {"$P5E", "0,0"}}),
         Keywords{{"$P1E", "0,0"}, {"$P2E", "4,0"}, {"$P3E", "3,0"}, {"$P4E", "0,0"}, {"$P5E", "0,0"}} + ranges(5)
             + gains(5),
         QStringList{"$P1E", "$P2E", "$P3E", "$P4E"} + NamesOf(ranges(5)) + NamesOf(gains(5))},
        {"FACScan: default repair with $P1E fills only ranges and gains", Kind::FACScan,
         With(AcquiredKeywords(2), {{"$P1E", "4,0"}, {"$P2R", "512"}}),
         Keywords{{"$P1E", "4,0"}, {"$P2E", kAbsent}, {"$P1R", "65536"}, {"$P2R", "512"}} + gains(2),
         QStringList{"$P1R"} + NamesOf(gains(2))},
        {"FACScan: ranges from bit counts, up to a missing $PnB", Kind::FACScan,
         With(AcquiredKeywords(6), {{"$P1E", "0,0"}, {"$P1B", "8"}, {"$P2B", "bits"}, {"$P3B", "0"}, {"$P4B", "70"},
                                    {"$P5B", kAbsent}}),
         Keywords{{"$P1R", "256"}, {"$P2R", "1"}, {"$P3R", "1"}, {"$P4R", "18446744073709551616"}, {"$P5R", kAbsent},
                  {"$P6R", kAbsent}} + gains(6),
         QStringList{"$P1R", "$P2R", "$P3R", "$P4R"} + NamesOf(gains(6))},
        // Gains from PnAMP for every parameter of $PAR.
        {"FACScan: gains from PnAMP", Kind::FACScan,
         With(AcquiredKeywords(4), {{"$P1E", "0,0"}, {"P2AMP", " 2.5 "}, {"P1AMP", "high"}, {"$P3G", "7"},
                                    {"P3AMP", "2"}}),
         Keywords{{"$P1G", "1.0"}, {"$P2G", "2.5"}, {"$P3G", "7"}, {"$P4G", "1.0"}} + ranges(4),
         QStringList{"$P1G", "$P2G", "$P4G"} + NamesOf(ranges(4))},
        {"FACScan: no parameters, nothing to repair", Kind::FACScan, {{"$MODE", "U"}, {"$DATATYPE", "I"}},
         {{"$PAR", "0"}, {"$P1E", kAbsent}, {"$P1R", kAbsent}, {"$P1G", kAbsent}}, {"$PAR"}},
        {"FACScan: huge $PAR makes no keywords", Kind::FACScan, With(AcquiredKeywords(2), {{"$PAR", "2000000000"}}),
         Keywords{{"$P1E", kAbsent}, {"$P1G", kAbsent}, {"$P3R", kAbsent}} + ranges(2), NamesOf(ranges(2))},
        {"FACScan: common repairs first, byte order left missing", Kind::FACScan,
         With(AcquiredKeywords(1), {{"$DATATYPE", kAbsent}}),
         Keywords{{"$DATATYPE", "I"}, {"$BYTEORD", kAbsent}, {"$P1E", "0,0"}} + ranges(1) + gains(1),
         QStringList{"$DATATYPE", "$P1E"} + NamesOf(ranges(1)) + NamesOf(gains(1)), noType},
    };
    for (const FixupCase& c : cases) {
        SCOPED_TRACE(c.what);
        FixupFixture fixture(c.kind, c.before, c.version, c.dataLength);
        EXPECT_EQ(fixture.Attach(), c.code ? std::optional<int>(c.code) : std::nullopt);
        CFCSKeywords* text = fixture.Text();
        for (const auto& [name, value] : c.after) {
            const CKeyword* keyword = text->FindKeyword(name);
            if (value == kAbsent) {
                EXPECT_EQ(keyword, nullptr) << name.toStdString();
                continue;
            }
            ASSERT_NE(keyword, nullptr) << name.toStdString();
            EXPECT_EQ(keyword->GetValue(), value) << name.toStdString();
            EXPECT_EQ(keyword->IsNative(), !c.repaired.contains(name)) << name.toStdString();
            EXPECT_TRUE(keyword->IsIncludedInExport()) << name.toStdString();
        }
        for (const QString& name : c.repaired)
            EXPECT_TRUE(std::any_of(c.after.begin(), c.after.end(), [&](const auto& p) { return p.first == name; }))
                << "repaired keyword without an expected value: " << name.toStdString();
        EXPECT_EQ(text->GetKeywordValue("FCS_READ_WARNING"), c.warning);
        EXPECT_EQ(text->GetKeywordValue("FCS_READ_STATUS"), c.warning == "None" ? "OK" : "WARNING");
        // Warnings stay out of the export.
        if (c.warning != "None") {
            EXPECT_FALSE(text->FindKeyword("FCS_READ_WARNING")->IsIncludedInExport());
        }

        // Repaired keywords need no further repair.
        if (c.code == 0) {
            const QStringList once = fixture.Snapshot();
            EXPECT_FALSE(fixture.Attach().has_value());
            EXPECT_EQ(fixture.Snapshot(), once);
        }
    }
}

TEST(FixupCytometer, ClassesAndTheirKinds)
{
    struct Kinds
    {
        Kind kind;
        const char* className;
        int type;
        const char* source;
    };
    for (const Kinds& k : {Kinds{Kind::Fixup, "CFixupCytometer", 2, "filesystem\\FixupCytometer"},
                           Kinds{Kind::Generic, "CGenericCytometer", 3, "filesystem\\GenericCytometer"},
                           Kinds{Kind::XL, "CXLCytometer", 5, "filesystem\\XLCytometer"},
                           Kinds{Kind::Accuri, "CAccuriDictionary", 9, "filesystem\\AccuriDictionary"},
                           Kinds{Kind::Fluidigm, "CFluidigmCytometer", 10, "filesystem\\FluidigmCytometer"},
                           Kinds{Kind::FACScan, "CFACSCANCytometer", 4, "filesystem\\FACSCANCytometer"}}) {
        SCOPED_TRACE(k.className);
        const std::unique_ptr<CCytometerDictionary> named = Make(k.kind);
        EXPECT_EQ(named->GetClassName(), k.className);
        EXPECT_EQ(named->GetIntProperty(CCytometerDictionary::kCytometerTypeKey), k.type);
        EXPECT_EQ(named->GetSourceFileName(), k.source);
        EXPECT_EQ(named->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
        // The registry makes the default object of the class, of the same kind.
        std::unique_ptr<CIdentificationSystem> made(
            CIdentificationSystem::CreateObject(CIdentificationSystem::ClassNameToId(k.className)));
        auto* dictionary = dynamic_cast<CCytometerDictionary*>(made.get());
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->GetIntProperty(CCytometerDictionary::kCytometerTypeKey), k.type);
        EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(dictionary->GetClassID(), CCytometerDictionary::s_classId));
    }
    // Names are kept in upper case, so that recognition finds them.
    EXPECT_EQ(CGenericCytometer(QStringLiteral("Generic"), QString()).GetName(), "GENERIC");
    EXPECT_TRUE(CAccuriDictionary().GetClassIcon().isNull());
    EXPECT_FALSE(CXLCytometer().GetClassIcon().isNull());
    EXPECT_FALSE(CFACSCANCytometer().GetClassIcon().isNull());
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(CFACSCANCytometer::s_classId, CFixupCytometer::s_classId));
}

}  // namespace
