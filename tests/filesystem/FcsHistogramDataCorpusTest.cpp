// The histogram data sets ($MODE U and C) of the shared corpus, read through the data set's own
// read road.  The public readers decode these files as list mode; where every parameter has the
// same width their events are the same fields in file order, so the first counts of the first
// histogram can be checked against them (under the readers' $PnR bit mask).
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCS1PData.h"
#include "filesystem/CFCS2PData.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsCorpus.h"
#include "support/ThrownCode.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The first events that a reader decoded from the file, fields in file order.
std::vector<double> ReaderFieldsInFileOrder(const QString& file)
{
    QFile expected(QDir(zvtest::FcsCorpusDir()).filePath("expected.jsonl"));
    if (!expected.open(QIODevice::ReadOnly))
        return {};
    while (!expected.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(expected.readLine()).object();
        if (line.value("file").toString() != file || line.contains("error") || line.value("dataset").toInt() != 1)
            continue;
        std::vector<double> fields;
        for (const QJsonValue& row : line.value("first_events").toArray())
            for (const QJsonValue& v : row.toArray())
                fields.push_back(v.toDouble());
        return fields;
    }
    return {};
}

quint32 RangeMask(double range)
{
    quint64 power = 1;
    while (power < quint64(range) && power < (quint64(1) << 32))
        power <<= 1;
    return quint32(power - 1);
}

TEST(FcsHistogramDataCorpus, HistogramDataSetsLoadTheirCounts)
{
    ZV_REQUIRE_FCS_CORPUS();
    int histograms = 0;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        const QString mode = row.Value("$MODE");
        if ((mode != "U" && mode != "C") || row.Value("dataset") != "1")
            continue;
        const QString name = row.Value("file");
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<zvtest::OpenedFcs> opened;
        ASSERT_FALSE(zvtest::ThrownCode([&] { opened = zvtest::OpenFcs(zvtest::FcsCorpusPath(name)); }).has_value());
        ASSERT_NE(opened, nullptr);
        CAllFCSParameters* parameters = opened->dataSet.GetParameters();
        CFCSData* data = nullptr;
        ASSERT_FALSE(zvtest::ThrownCode([&] { data = opened->dataSet.GetData(); }).has_value());
        ++histograms;
        if (mode == "C") {
            auto* matrix = dynamic_cast<CFCS2PData*>(data);
            ASSERT_NE(matrix, nullptr);
            EXPECT_TRUE(matrix->IsLoaded());
            EXPECT_EQ(matrix->GetXChannels(), qint32(parameters->GetResolution(0)));
            continue;
        }
        auto* histogram = dynamic_cast<CFCS1PData*>(data);
        ASSERT_NE(histogram, nullptr);
        EXPECT_TRUE(histogram->IsLoaded());
        const double range = parameters->GetResolution(0);
        ASSERT_EQ(histogram->GetChannels(), qint32(range));
        qint64 size = 0;
        bool sameWidths = true;
        const qint32 width = parameters->GetParameterAt(0)->GetNumberOfBytes();
        for (qint32 p = 0; p < parameters->GetParameterCount(); ++p) {
            const CFCSParameter* parameter = parameters->GetParameterAt(p);
            size += qint64(std::ceil(parameter->GetResolution() * parameter->GetNumberOfBytes()));
            sameWidths = sameWidths && parameter->GetNumberOfBytes() == width;
        }
        EXPECT_EQ(histogram->GetDataSize(), size);

        const std::vector<double> fields = ReaderFieldsInFileOrder(name);
        if (!sameWidths || fields.empty())
            continue;
        const quint32* counts = histogram->GetCounts();
        const quint32 mask = RangeMask(range);
        for (size_t c = 0; c < fields.size() && c < size_t(histogram->GetChannels()); ++c)
            EXPECT_EQ(double(counts[c] & mask), fields[c]) << "channel " << c;
    }
    if (histograms == 0)
        GTEST_SKIP() << "the corpus lists no histogram data sets";
}

}  // namespace
