// Fuzz target: the bytes as a TEXT segment (its first byte the delimiter: escaped delimiters,
// empty values, names without values, ISO 8859-1 and UTF-8 values) read into a keyword list.
// The first input byte chooses the version the list is read for (FCS 3.1 and later decode UTF-8)
// and whether the delimiter is taken from the segment or given; the rest is the segment.  The list
// is then written back and the written form read again, and it must give the same keywords
// (apart from the forms the writer never produces).
#include "FuzzSupport.h"

#include "filesystem/CFCSKeywords.h"
#include "filesystem/FCSVersion.h"
#include "support/FcsFixture.h"

#include <QtCore/QBuffer>

#include <cstdio>
#include <cstdlib>

namespace {

using zvtest::FcsFixture;

QByteArray Segment(char delimiter, const zvtest::FcsKeywordPairs& pairs)
{
    QByteArray text(1, delimiter);
    for (const auto& [name, value] : pairs) {
        QByteArray escaped = value;
        escaped.replace(delimiter, QByteArray(2, delimiter));
        text += name + delimiter + escaped + delimiter;
    }
    return text;
}

void WriteSeeds(const QString& folder)
{
    zvtest::FcsKeywordPairs pairs = FcsFixture::ListModeKeywords(3, 1000, "I", {16, 16, 16});
    pairs.emplaceBack("$FIL", "tube/1.fcs");
    pairs.emplaceBack("SAMPLE ID", "Probe \xc3\xa4 7");  // UTF-8
    pairs.emplaceBack("$COM", "caf\xe9");                // ISO 8859-1
    pairs.emplaceBack("$SPILLOVER", "2,FL1-H,FL2-H,1,0.1,0.2,1");
    zvfuzz::WriteSeed(folder, "slash-3.1", QByteArray(1, char(0x31)) + Segment('/', pairs));
    zvfuzz::WriteSeed(folder, "bar-3.0", QByteArray(1, char(0x30)) + Segment('|', pairs));
    zvfuzz::WriteSeed(folder, "fcs2-blank-values", QByteArray(1, char(0x20)) + "/$P3S//$P4S//$P6N/FL1-A/");
    zvfuzz::WriteSeed(folder, "escapes", QByteArray(1, char(0x31)) + "/A///x/B/a//b/C/ /");
    zvfuzz::WriteSeed(folder, "given-delimiter", QByteArray(1, char(0x80 | 0x31)) + "\x0c$TOT\x0c" "12\x0c$PAR\x0c" "2\x0c");
}

// Reads the segment into a fresh list.
bool ReadList(CFCSKeywords& list, const QByteArray& segment, const QString& delimiter, int version)
{
    QByteArray bytes = segment;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        return list.Read(&buffer, 0, bytes.size(), delimiter, version);
    } catch (int) {
        return false;
    }
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const zvfuzz::InputScope input;
    const int version = (data[0] & 0x0f) % 6 - 1;  // -1 (unknown) to 4
    const bool givenDelimiter = (data[0] & 0x80) != 0;
    const QByteArray segment = zvfuzz::InputBytes(data, size, 1);
    const QString delimiter =
        givenDelimiter && !segment.isEmpty() ? QString(QChar(uchar(segment.at(0)))) : QString();

    CFCSKeywords list(QStringLiteral("TextKeywords"), QString());
    if (!ReadList(list, segment, delimiter, version))
        return 0;
    if (list.GetDelimiter() == 0)
        return 0;
    const QByteArray written = list.GetSegmentBytes();
    CFCSKeywords again(QStringLiteral("TextKeywords"), QString());
    if (!ReadList(again, written, QString(), version))
        return 0;
    // What the list writes reads back as the same keywords (the read status pair stands first in
    // both and is not written).
    for (const QString& name : list.GetKeywordNames()) {
        const CKeyword* keyword = list.FindKeyword(name);
        const CKeyword* back = again.FindKeyword(name);
        if (!keyword || !keyword->IsIncludedInExport())
            continue;
        // A value read with a leading delimiter (from a doubled one) is written without it: the
        // writer never produces such a value, and a name without text cannot be written.
        if (name.trimmed().isEmpty() || keyword->GetValue().startsWith(QChar(uchar(list.GetDelimiter()))))
            continue;
        if (!back || back->GetValue() != keyword->GetValue()) {
            std::fprintf(stderr, "keyword %s: \"%s\" written reads back as \"%s\"\n", qPrintable(name),
                         qPrintable(keyword->GetValue()), back ? qPrintable(back->GetValue()) : "(missing)");
            std::abort();
        }
    }
    return 0;
}
