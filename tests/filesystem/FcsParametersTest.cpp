// The parameter list of a data set: read through the standard dictionary from TEXT segments
// built in memory, byte orders, look-ups, the text forms of mode and type, and the keywords it
// writes back.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include "ErrorHandling/CErrorCodes.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zvtest::FcsDataSetLayout;
using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;
using zvtest::FcsKeywordPairs;
using Orders = CAllFCSParameters::ByteOrderTable;

// A data set read through the road from the bytes of a fixture plan, with the standard dictionary.
class RoadFixture
{
public:
    explicit RoadFixture(const FcsDataSetPlan& plan) : bytes(FcsFixture::Build(plan, &layout))
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        code = zvtest::ThrownCode([&] { read = dataSet.Read(&buffer, &dictionary, 0); });
    }
    CAllFCSParameters* List() { return dataSet.GetParameters(); }

    FcsDataSetLayout layout;
    QByteArray bytes;
    QBuffer buffer;
    CFCSDataSet dataSet{0};
    CCytometerDictionary dictionary;
    std::optional<int> code;
    bool read = false;
};

FcsDataSetPlan ListPlan(const FcsKeywordPairs& extra, int parameters = 3, const QList<int>& bits = {16, 32, 8},
                        qint64 events = 10, const QByteArray& order = "1,2,3,4")
{
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(parameters, events, "I", bits, order);
    plan.keywords.append(extra);
    qint64 perEvent = 0;
    for (int p = 0; p < parameters; ++p)
        perEvent += bits.at(qMin<qsizetype>(p, bits.size() - 1)) / 8;
    plan.data = QByteArray(perEvent * events, '\x02');
    return plan;
}

// Replaces the value of one keyword of a plan (appends it when missing).
void SetKeyword(FcsDataSetPlan& plan, const QByteArray& name, const QByteArray& value)
{
    for (auto& pair : plan.keywords) {
        if (pair.first == name) {
            pair.second = value;
            return;
        }
    }
    plan.keywords.append({name, value});
}

void RemoveKeyword(FcsDataSetPlan& plan, const QByteArray& name)
{
    plan.keywords.removeIf([&](const auto& pair) { return pair.first == name; });
}

TEST(FcsParameters, RoadReadsLayoutAndEveryParameter)
{
    RoadFixture road(ListPlan({{"$P1S", "Forward scatter"},
                               {"$P2V", "450"},
                               {"$P2G", "2.5"},
                               {"$P3D", "Linear,10,110"},
                               {"Q1S", "2.5"},
                               {"Q1I", "-3"},
                               {"Q1U", "MESF"},
                               {"P3ClusterIDs", "Yes"}}));
    ASSERT_FALSE(road.code.has_value());
    ASSERT_TRUE(road.read);
    CAllFCSParameters* list = road.List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetName(), "FCSParameters");
    EXPECT_TRUE(list->AreParametersUpdated());
    EXPECT_EQ(list->GetDataMode(), CAllFCSParameters::kModeList);
    EXPECT_EQ(list->GetStringProperty(CAllFCSParameters::kDataModeStrKey), "FCS_LIST");
    EXPECT_EQ(list->GetDataType(), CAllFCSParameters::kTypeInteger);
    EXPECT_EQ(list->GetStringProperty(CAllFCSParameters::kDataTypeStrKey), "FCS_INT");
    EXPECT_EQ(list->GetTotalNumberOfEvents(), 10);
    EXPECT_EQ(list->GetNumBytesForAllParameters(), 2 + 4 + 1);
    ASSERT_EQ(list->GetParameterCount(), 3);

    struct Expected
    {
        const char* name;
        const char* shortName;
        const char* longName;
        int bytes;
        double voltage, gain, slope, intercept;
        const char* unit;
        bool quantOn, cluster, display;
    };
    const Expected expected[] = {
        {"Param0", "P1", "Forward scatter", 2, 0, 0, 2.5, -3, "MESF", true, false, false},
        {"Param1", "P2", "", 4, 450, 2.5, 1, 0, "Molecules", false, false, false},
        {"Param2", "P3", "", 1, 0, 0, 1, 0, "Molecules", false, true, true},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CFCSParameter* p = list->GetParameterAt(i);
        ASSERT_NE(p, nullptr);
        const Expected& e = expected[i];
        EXPECT_EQ(p->GetName(), e.name);
        EXPECT_EQ(p->GetShortName(), e.shortName);
        EXPECT_EQ(p->GetLongName(), e.longName);
        EXPECT_DOUBLE_EQ(p->GetResolution(), 1024);
        EXPECT_DOUBLE_EQ(list->GetResolution(i), 1024);
        EXPECT_EQ(p->GetNumberOfBytes(), e.bytes);
        EXPECT_DOUBLE_EQ(p->GetLogDecades(), 0);
        EXPECT_DOUBLE_EQ(p->GetPMTVoltage(), e.voltage);
        EXPECT_DOUBLE_EQ(p->GetAmpGain(), e.gain);
        EXPECT_DOUBLE_EQ(p->GetQuantSlope(), e.slope);
        EXPECT_DOUBLE_EQ(p->GetQuantIntercept(), e.intercept);
        EXPECT_EQ(p->GetQuantUnit(), e.unit);
        EXPECT_EQ(p->IsQuantOn(), e.quantOn);
        EXPECT_EQ(p->ContainsClusterIDs(), e.cluster);
        // Display values are the parameter's own only when the file has a display keyword.
        EXPECT_EQ(p->HasProperty(CFCSParameter::kPreferredRangeKey), e.display);
        EXPECT_EQ(p->HasProperty(CFCSParameter::kPreferredTransformKey), e.display);
    }
    const CFCSParameter* third = list->GetParameterAt(2);
    EXPECT_EQ(third->GetPreferredTransform(), 0);
    EXPECT_DOUBLE_EQ(third->GetPreferredMinimum(), 10);
    EXPECT_DOUBLE_EQ(third->GetPreferredRange(), 100);
    // Without a display keyword the registered defaults stand.
    EXPECT_EQ(list->GetParameterAt(0)->GetPreferredTransform(), 4);
    EXPECT_DOUBLE_EQ(list->GetParameterAt(0)->GetPreferredRange(), 64);
    EXPECT_DOUBLE_EQ(list->GetResolution(3), 0);
    EXPECT_DOUBLE_EQ(list->GetResolution(-1), 0);
}

TEST(FcsParameters, DataSizeIsCheckedAgainstTheParametersRead)
{
    // 7 bytes per event and 10 events: 70 bytes expected, 13 more written.
    FcsDataSetPlan plan = ListPlan({});
    plan.data.append(QByteArray(13, '\x03'));
    RoadFixture road(plan);
    ASSERT_FALSE(road.code.has_value());
    ASSERT_TRUE(road.read);
    EXPECT_EQ(road.dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_WARNING"),
              "Data segment larger than expected, ignored 13 bytes of data");
    EXPECT_EQ(road.dataSet.GetConfig()->GetSection(CFCSConfig::DATA)->GetLength(), 70);

    // The exact size reads without warning.
    RoadFixture exact(ListPlan({}));
    ASSERT_TRUE(exact.read);
    EXPECT_EQ(exact.dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_STATUS"), "OK");
    EXPECT_EQ(exact.dataSet.GetConfig()->GetSection(CFCSConfig::DATA)->GetLength(), 70);
}

TEST(FcsParameters, ReadsOnceUntilCleared)
{
    RoadFixture road(ListPlan({}));
    ASSERT_TRUE(road.read);
    CAllFCSParameters* list = road.List();
    list->GetParameterAt(0)->SetStringProperty(CFCSParameter::kShortNameKey, "Changed", CPropertyManager::kSilent);
    CFCSParameter* before = list->GetParameterAt(0);

    road.dataSet.ReadParameters(&road.dictionary);
    EXPECT_EQ(list->GetParameterAt(0), before);
    EXPECT_EQ(list->GetParameterAt(0)->GetShortName(), "Changed");

    list->RemoveAllParameters();
    EXPECT_EQ(list->GetParameterCount(), 0);
    EXPECT_FALSE(list->AreParametersUpdated());
    road.dataSet.ReadParameters(&road.dictionary);
    ASSERT_EQ(list->GetParameterCount(), 3);
    EXPECT_EQ(list->GetParameterAt(0)->GetShortName(), "P1");
    // Names come from the child count at the time, so they start again at Param0.
    EXPECT_EQ(list->GetParameterAt(0)->GetName(), "Param0");

    // Reset empties the list; the data set can then be read again.
    road.dataSet.Reset();
    EXPECT_EQ(list->GetParameterCount(), 0);
    EXPECT_FALSE(list->AreParametersUpdated());
}

TEST(FcsParameters, ModeAndTypeFromTheKeywords)
{
    struct Case
    {
        const char* mode;
        const char* type;
        int bits;
        int modeCode;
        int typeCode;
        int count;
    };
    const Case cases[] = {
        {"L", "I", 16, 3, 1, 3},
        {"L", "F", 32, 3, 2, 3},
        {"L", "D", 64, 3, 3, 3},
        {"U", "I", 16, 1, 1, 3},
        {"C", "I", 16, 2, 1, 2},  // a two-parameter histogram always has two parameters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.type);
        FcsDataSetPlan plan = ListPlan({}, 3, {c.bits});
        SetKeyword(plan, "$MODE", c.mode);
        SetKeyword(plan, "$DATATYPE", c.type);
        RoadFixture road(plan);
        ASSERT_FALSE(road.code.has_value()) << *road.code;
        CAllFCSParameters* list = road.List();
        EXPECT_EQ(list->GetDataMode(), c.modeCode);
        EXPECT_EQ(list->GetStringProperty(CAllFCSParameters::kDataModeStrKey),
                  CAllFCSParameters::GetDataModeText(c.modeCode));
        EXPECT_EQ(list->GetDataType(), c.typeCode);
        EXPECT_EQ(list->GetStringProperty(CAllFCSParameters::kDataTypeStrKey),
                  CAllFCSParameters::GetDataTypeText(c.typeCode));
        EXPECT_EQ(list->GetParameterCount(), c.count);
        EXPECT_EQ(list->GetNumBytesForAllParameters(), c.count * c.bits / 8);
    }
}

TEST(FcsParameters, ReadFailuresCarryTheirCodeAndLeaveTheListUnread)
{
    struct Case
    {
        const char* what;
        std::function<void(FcsDataSetPlan&)> change;
        int code;
    };
    const Case cases[] = {
        {"no $PAR", [](FcsDataSetPlan& p) { RemoveKeyword(p, "$PAR"); }, CErrorCodes::PARKeywordMissing},
        {"$PAR 0", [](FcsDataSetPlan& p) { SetKeyword(p, "$PAR", "0"); }, CErrorCodes::IllegalNumberOfParameters},
        // More parameters than the TEXT has keywords: refused before any child is made.
        {"$PAR huge", [](FcsDataSetPlan& p) { SetKeyword(p, "$PAR", "2000000000"); },
         CErrorCodes::IllegalNumberOfParameters},
        {"$PAR beyond the keywords", [](FcsDataSetPlan& p) { SetKeyword(p, "$PAR", "4"); },
         CErrorCodes::ResolutionKeywordMissing},
        {"no $P2R", [](FcsDataSetPlan& p) { RemoveKeyword(p, "$P2R"); }, CErrorCodes::ResolutionKeywordMissing},
        {"no $P2E", [](FcsDataSetPlan& p) { RemoveKeyword(p, "$P2E"); }, CErrorCodes::PnEKeywordMissing},
        {"$P3B 12", [](FcsDataSetPlan& p) { SetKeyword(p, "$P3B", "12"); }, CErrorCodes::PnBUnimplementedValue},
        {"no $P1B", [](FcsDataSetPlan& p) { RemoveKeyword(p, "$P1B"); }, CErrorCodes::PnBKeywordMissing},
        {"$MODE X", [](FcsDataSetPlan& p) { SetKeyword(p, "$MODE", "X"); }, CErrorCodes::IllegalModeValue},
        {"$DATATYPE A", [](FcsDataSetPlan& p) { SetKeyword(p, "$DATATYPE", "A"); },
         CErrorCodes::DATATYPEUnimplementedValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FcsDataSetPlan plan = ListPlan({});
        c.change(plan);
        RoadFixture road(plan);
        ASSERT_TRUE(road.code.has_value());
        EXPECT_EQ(*road.code, c.code);
        EXPECT_FALSE(road.List()->AreParametersUpdated());
        EXPECT_LE(road.List()->GetParameterCount(), 4);
    }

    // A list without keywords at all.
    CAllFCSParameters list;
    CFCSKeywords empty;
    CCytometerDictionary dictionary;
    EXPECT_EQ(zvtest::ThrownCode([&] { list.ReadParameters(&empty, &dictionary); }),
              CErrorCodes::RequiredKeywordsMissing);
    EXPECT_FALSE(list.AreParametersUpdated());
}

TEST(FcsParameters, ByteOrdersFillTheReadTable)
{
    struct Case
    {
        const char* order;
        Orders expected;
        bool swap;
    };
    const Case cases[] = {
        {"1,2,3,4", {{{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}}}, false},
        {"4,3,2,1", {{{0}, {1, 0}, {2, 1, 0}, {3, 2, 1, 0}}}, true},
        {"2,1,4,3", {{{0}, {1, 0}, {1, 0, 2}, {1, 0, 3, 2}}}, true},
        {"2,1", {{{0}, {1, 0}, {2, 1, 0}, {3, 2, 1, 0}}}, true},  // the two-byte forms widen
        {"1,2", {{{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}}}, false},
        {"3,1,2,4", {{{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}}}, false},  // unknown reads as little-endian
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        RoadFixture road(ListPlan({}, 3, {16, 32, 8}, 10, c.order));
        ASSERT_FALSE(road.code.has_value());
        EXPECT_EQ(road.List()->GetReadOrders(), c.expected);
        EXPECT_EQ(road.List()->IsByteSwapOnRead(), c.swap);
        // The write table is not touched by reading.
        EXPECT_EQ(road.List()->GetWriteOrders(), cases[0].expected);
    }
}

// A list of parameters with the given short names, made by the list itself.
std::unique_ptr<CAllFCSParameters> NamedList(const QStringList& names)
{
    auto list = std::make_unique<CAllFCSParameters>();
    for (const QString& name : names) {
        CDumbObject* child = list->AddChild(list->CreateChild());
        child->SetStringProperty(CFCSParameter::kShortNameKey, name, CPropertyManager::kSilent);
    }
    return list;
}

TEST(FcsParameters, FindByShortNameIgnoresCaseButNotLength)
{
    const auto list = NamedList({"FSC-H", "FL1-H", "fl1-h", "FL10-H"});
    struct Case
    {
        const char* text;
        int index;
    };
    const Case cases[] = {{"fl1-h", 1}, {"FL1-H", 1}, {"FL1", -1}, {"FL1-H ", -1}, {"fl10-h", 3},
                          {"fsc-h", 0}, {"", -1},     {"SSC-H", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(list->FindByShortName(c.text), c.index);
        EXPECT_EQ(list->FindParameterByShortName(c.text), list->GetParameterAt(c.index));
    }
    EXPECT_EQ(list->GetParameterAt(-1), nullptr);
    EXPECT_EQ(list->GetParameterAt(4), nullptr);
}

TEST(FcsParameters, IterationWalksTheChildrenInOrder)
{
    const auto list = NamedList({"A", "B", "C"});
    QStringList walked;
    for (CFCSParameter* p = list->GetFirstParameter(); p; p = list->GetNextParameter())
        walked << p->GetShortName();
    EXPECT_EQ(walked, QStringList({"A", "B", "C"}));
    EXPECT_EQ(list->GetNextParameter(), nullptr);
    EXPECT_EQ(list->GetFirstParameter()->GetShortName(), "A");

    const auto empty = NamedList({});
    EXPECT_EQ(empty->GetFirstParameter(), nullptr);
    EXPECT_EQ(empty->GetNextParameter(), nullptr);
}

TEST(FcsParameters, ModeAndTypeKeepTheirTextForm)
{
    CAllFCSParameters list;
    EXPECT_EQ(list.GetStringProperty(CAllFCSParameters::kDataModeStrKey), "FCS_LIST");
    EXPECT_EQ(list.GetStringProperty(CAllFCSParameters::kDataTypeStrKey), "FCS_INT");
    const std::pair<int, const char*> types[] = {
        {2, "FCS_FLOAT"}, {3, "FCS_DOUBLE"}, {7, "FCS_TYPE_UNKNOWN"}, {0, "FCS_TYPE_UNKNOWN"}, {1, "FCS_INT"}};
    for (const auto& [code, text] : types) {
        list.SetIntProperty(CAllFCSParameters::kDataTypeKey, code, CPropertyManager::kNotifyWhenKeyNotifies);
        EXPECT_EQ(list.GetStringProperty(CAllFCSParameters::kDataTypeStrKey), text) << code;
    }
    const std::pair<int, const char*> modes[] = {
        {1, "FCS_1P"}, {2, "FCS_2P"}, {4, "FCS_MODE_UNKNOWN"}, {0, "FCS_MODE_UNKNOWN"}, {3, "FCS_LIST"}};
    for (const auto& [code, text] : modes) {
        list.SetIntProperty(CAllFCSParameters::kDataModeKey, code, CPropertyManager::kNotifyWhenKeyNotifies);
        EXPECT_EQ(list.GetStringProperty(CAllFCSParameters::kDataModeStrKey), text) << code;
    }
}

TEST(FcsParameters, CopyKeepsTheValuesAndTheirOwnership)
{
    CFCSParameter source(QStringLiteral("Source"), QString());
    source.SetStringProperty(CFCSParameter::kShortNameKey, "FL2-A", CPropertyManager::kSilent);
    source.SetDoubleProperty(CFCSParameter::kPMTVoltageKey, 300, CPropertyManager::kSilent);
    CAllFCSParameters list;
    CFCSParameter* copy = list.AddParameterCopy(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &source);
    EXPECT_EQ(source.GetParent(), nullptr);
    EXPECT_EQ(list.GetParameterAt(0), copy);
    EXPECT_EQ(copy->GetShortName(), "FL2-A");
    EXPECT_DOUBLE_EQ(copy->GetPMTVoltage(), 300);
    EXPECT_TRUE(copy->HasProperty(CFCSParameter::kPMTVoltageKey));
    EXPECT_FALSE(copy->HasProperty(CFCSParameter::kAmpGainKey));
    EXPECT_EQ(list.AddParameterCopy(nullptr), nullptr);
}

// --- Writing --------------------------------------------------------------------------------------

// A data set with a few TEXT keywords that the writer is pointed at.
class WriteTarget
{
public:
    WriteTarget()
    {
        dataSet.CreateChildren();
        dataSet.GetTextKeywords()->SetKeyword("$FIL", "x.fcs", true, true);
        dictionary.SetDataSet(&dataSet);
    }
    QString Value(const QString& name) { return dataSet.GetTextKeywords()->GetKeywordValue(name, "<none>"); }

    CFCSDataSet dataSet{0};
    CCytometerDictionary dictionary;
};

TEST(FcsParameters, WritesWhatTheParametersHold)
{
    CAllFCSParameters list;
    list.SetIntProperty(CAllFCSParameters::kDataTypeKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);
    const auto add = [&](const QString& shortName) {
        auto* p = static_cast<CFCSParameter*>(list.AddChild(list.CreateChild()));
        p->SetStringProperty(CFCSParameter::kShortNameKey, shortName, CPropertyManager::kSilent);
        p->SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, CPropertyManager::kSilent);
        return p;
    };
    // 1: calibration, voltage and gain of its own; all three display values.
    CFCSParameter* first = add("FSC");
    first->SetStringProperty(CFCSParameter::kLongNameKey, "Forward", CPropertyManager::kSilent);
    first->SetDoubleProperty(CFCSParameter::kPMTVoltageKey, 500, CPropertyManager::kSilent);
    first->SetDoubleProperty(CFCSParameter::kAmpGainKey, 2, CPropertyManager::kSilent);
    first->SetDoubleProperty(CFCSParameter::kQuantSlopeKey, 1.5, CPropertyManager::kSilent);
    first->SetDoubleProperty(CFCSParameter::kQuantInterceptKey, 0.25, CPropertyManager::kSilent);
    first->SetStringProperty(CFCSParameter::kQuantUnitKey, "MESF", CPropertyManager::kSilent);
    first->SetIntProperty(CFCSParameter::kPreferredTransformKey, 0, CPropertyManager::kSilent);
    first->SetDoubleProperty(CFCSParameter::kPreferredMinimumKey, 5, CPropertyManager::kSilent);
    first->SetDoubleProperty(CFCSParameter::kPreferredRangeKey, 100, CPropertyManager::kSilent);
    first->SetBoolProperty(CFCSParameter::kContainsClusterIDsKey, true, CPropertyManager::kSilent);
    first->SetBoolProperty(CFCSParameter::kQuantOnKey, true, CPropertyManager::kSilent);
    // 2: slope exactly 1 with intercept and unit, voltage 0, empty long name, two display values.
    CFCSParameter* second = add("SSC");
    second->SetStringProperty(CFCSParameter::kLongNameKey, "", CPropertyManager::kSilent);
    second->SetDoubleProperty(CFCSParameter::kPMTVoltageKey, 0, CPropertyManager::kSilent);
    second->SetDoubleProperty(CFCSParameter::kQuantSlopeKey, 1, CPropertyManager::kSilent);
    second->SetDoubleProperty(CFCSParameter::kQuantInterceptKey, 7, CPropertyManager::kSilent);
    second->SetStringProperty(CFCSParameter::kQuantUnitKey, "MESF", CPropertyManager::kSilent);
    second->SetDoubleProperty(CFCSParameter::kPreferredMinimumKey, 5, CPropertyManager::kSilent);
    second->SetDoubleProperty(CFCSParameter::kPreferredRangeKey, 100, CPropertyManager::kSilent);
    // 3: nothing of its own but name and width: the long name is the default "Param".
    add("FL1");

    WriteTarget target;
    list.WriteKeywords(&target.dictionary);

    struct Expected
    {
        const char* keyword;
        const char* value;  // "<none>": not written
    };
    const Expected expected[] = {
        {"$MODE", "L"},
        {"$DATATYPE", "F"},
        {"$BYTEORD", "1,2,3,4"},
        {"$PAR", "3"},
        {"$P1N", "FSC"},
        {"$P1R", "64"},
        {"$P1E", "4,1.0"},
        {"$P1B", "32"},
        {"$P1S", "Forward"},
        {"$P1V", "500"},
        {"$P1G", "2"},
        {"Q1S", "1.5"},
        {"Q1I", "0.25"},
        {"Q1U", "MESF"},
        {"$P1D", "LINEAR,5,105"},
        {"P1ClusterIDs", "<none>"},
        {"$P2N", "SSC"},
        {"$P2S", "<none>"},
        {"$P2V", "<none>"},
        {"$P2G", "<none>"},
        {"Q2S", "<none>"},
        {"Q2I", "<none>"},
        {"Q2U", "<none>"},
        {"$P2D", "<none>"},
        {"$P3N", "FL1"},
        {"$P3S", "Param"},
        {"$P3V", "<none>"},
        {"Q3S", "<none>"},
        {"$P3D", "<none>"},
        {"$P4N", "<none>"},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(target.Value(e.keyword), e.value) << e.keyword;
    EXPECT_EQ(list.GetNumBytesForAllParameters(), 12);
    EXPECT_EQ(list.GetWriteOrders(), (Orders{{{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}}}));
    EXPECT_FALSE(list.IsByteSwapOnWrite());
}

// A dictionary whose $BYTEORD is the one given, known or not.
class FixedOrderDictionary : public CCytometerDictionary
{
public:
    explicit FixedOrderDictionary(QString order) : m_order(std::move(order)) {}
    void WriteByteOrder() override { Set(QStringLiteral("$BYTEORD"), m_order); }

private:
    QString m_order;
};

TEST(FcsParameters, WriteOrdersFollowTheByteOrderWritten)
{
    const auto list = NamedList({"A"});
    {
        WriteTarget target;
        FixedOrderDictionary dictionary(QStringLiteral("4,3,2,1"));
        dictionary.SetDataSet(&target.dataSet);
        list->WriteKeywords(&dictionary);
        EXPECT_EQ(list->GetWriteOrders(), (Orders{{{0}, {1, 0}, {2, 1, 0}, {3, 2, 1, 0}}}));
        EXPECT_TRUE(list->IsByteSwapOnWrite());
    }
    // An order the dictionary does not know fails and leaves the table as it was.
    WriteTarget target;
    FixedOrderDictionary dictionary(QStringLiteral("3,1,2,4"));
    dictionary.SetDataSet(&target.dataSet);
    EXPECT_EQ(zvtest::ThrownCode([&] { list->WriteKeywords(&dictionary); }), CErrorCodes::UnknownByteOrder);
    EXPECT_EQ(list->GetWriteOrders(), (Orders{{{0}, {1, 0}, {2, 1, 0}, {3, 2, 1, 0}}}));
    EXPECT_TRUE(list->IsByteSwapOnWrite());
}

TEST(FcsParameters, WrittenKeywordsReadBackTheSame)
{
    RoadFixture source(ListPlan({{"$P1S", "Forward"}, {"$P2V", "450"}, {"Q3S", "2"}, {"Q3U", "MESF"},
                                 {"$P3D", "Logarithmic,4,1"}},
                                3, {16, 32, 8}, 10, "4,3,2,1"));
    ASSERT_TRUE(source.read);
    CAllFCSParameters copy;
    for (CFCSParameter* p = source.List()->GetFirstParameter(); p; p = source.List()->GetNextParameter())
        copy.AddParameterCopy(p);
    WriteTarget target;
    target.dataSet.GetTextKeywords()->SetKeyword("$TOT", "10", true, true);
    copy.WriteKeywords(&target.dictionary);

    CAllFCSParameters again;
    again.ReadParameters(target.dataSet.GetTextKeywords(), &target.dictionary);
    ASSERT_EQ(again.GetParameterCount(), 3);
    EXPECT_EQ(again.GetNumBytesForAllParameters(), source.List()->GetNumBytesForAllParameters());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CFCSParameter* a = source.List()->GetParameterAt(i);
        const CFCSParameter* b = again.GetParameterAt(i);
        EXPECT_EQ(b->GetShortName(), a->GetShortName());
        EXPECT_EQ(b->GetLongName(), a->GetLongName());
        EXPECT_DOUBLE_EQ(b->GetResolution(), a->GetResolution());
        EXPECT_EQ(b->GetNumberOfBytes(), a->GetNumberOfBytes());
        EXPECT_DOUBLE_EQ(b->GetPMTVoltage(), a->GetPMTVoltage());
        EXPECT_DOUBLE_EQ(b->GetQuantSlope(), a->GetQuantSlope());
        EXPECT_EQ(b->GetQuantUnit(), a->GetQuantUnit());
        EXPECT_EQ(b->GetPreferredTransform(), a->GetPreferredTransform());
        EXPECT_DOUBLE_EQ(b->GetPreferredRange(), a->GetPreferredRange());
    }
}

}  // namespace
