// Every file of the shared corpus through the HEADER and keyword objects: each data set along the
// $NEXTDATA chain read, its TEXT written back and read again with the same keywords in the same
// order, and the files that are no FCS files refused by the HEADER.

#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSKeywords.h"
#include "support/FcsCorpus.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

struct ExportedKeyword
{
    QString name;
    QString value;
    bool latin1;
    bool operator==(const ExportedKeyword&) const = default;
};

QList<ExportedKeyword> Exported(const CFCSKeywords& list)
{
    QList<ExportedKeyword> pairs;
    for (CDumbObject* child : list.GetChildren()) {
        const auto* keyword = dynamic_cast<const CKeyword*>(child);
        if (keyword && keyword->IsIncludedInExport())
            pairs.append({keyword->GetKeywordName(), keyword->GetValue(), keyword->IsLatin1Value()});
    }
    return pairs;
}

TEST(FcsObjectsCorpus, TextWrittenBackReadsTheSame)
{
    ZV_REQUIRE_FCS_CORPUS();
    int dataSets = 0;
    int refused = 0;
    int notFcs = 0;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest())
        notFcs += row.Value(QStringLiteral("version")) == QLatin1String("-") ? 1 : 0;
    for (const QString& name : zvtest::FcsCorpusFiles()) {
        SCOPED_TRACE(name.toStdString());
        QFile file(zvtest::FcsCorpusPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        qint64 offset = 0;
        for (int guard = 0; guard < 100; ++guard) {
            CFCSConfig config;
            CFCSKeywords text(QStringLiteral("FCSText"), QString());
            try {
                if (!config.ReadHeader(&file, offset)) {
                    if (offset == 0)
                        ++refused;
                    break;
                }
                const CFCSConfigSection* segment = config.GetSection(CFCSConfig::TEXT);
                text.Read(&file, offset + segment->GetStart(), segment->GetLength(), QString(), config.GetVersionIndex());
            } catch (int code) {
                // Damaged HEADERs of the corpus are refused with their number (checked at the
                // byte level); nothing else may throw.
                EXPECT_EQ(code, CErrorCodes::IllegalConfiguration);
                break;
            }
            ++dataSets;
            const QList<ExportedKeyword> first = Exported(text);
            ASSERT_FALSE(first.isEmpty());

            QByteArray bytes;
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            quint16 crc = 0;
            text.Write(&out, 0, &crc);
            out.close();
            EXPECT_EQ(bytes.size(), text.GetWriteSize());

            CFCSKeywords again;
            out.open(QIODevice::ReadOnly);
            again.Read(&out, 0, bytes.size(), QString(), config.GetVersionIndex());
            EXPECT_EQ(Exported(again), first);
            EXPECT_EQ(again.GetDelimiter(), text.GetDelimiter());

            const qint64 next = text.GetKeywordValue(QStringLiteral("$NEXTDATA")).trimmed().toLongLong();
            if (next <= 0)
                break;
            offset += next;
        }
    }
    EXPECT_GE(dataSets, 80);
    EXPECT_EQ(refused, notFcs) << "the files of the manifest that are no FCS files are refused by the HEADER";
    EXPECT_GE(notFcs, 1);
}

}  // namespace
