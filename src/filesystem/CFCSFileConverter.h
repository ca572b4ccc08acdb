#pragma once
// The converter of text files into FCS files.
//
// CFCSFileConverter turns a text file that is not an FCS file into a one-data-set FCS file in the
// file manager it is made for.  It has two reading roads and one building step:
//  - ReadHistogram reads channel counts (one number per channel, optionally after a channel index
//    on each line) for a one-parameter histogram;
//  - Convert reads a tab- or comma-delimited table: header lines with keyword pairs and column
//    names, then one event per line, kept as 32-bit floats in the DATA object's temporary event
//    file block by block, so memory does not grow with the file;
//  - BuildDataSet sets the keywords of the data set that the last successful read prepared, lets
//    it prepare itself for writing and writes it as a new FCS file.
// The converter works on the manager's data set 0 and makes none of its own; it is a short-lived
// local object of one conversion.  Both reads close the manager's file first and BuildDataSet
// closes it at its end.  A value above a column's range asks the user through the prompt service
// for a greater range.
//
// Lines are matched by hand rather than by regular expressions: the data-line pattern nests
// repetitions, which a backtracking matcher takes exponential time over on long lines that almost
// match.  The hand matchers accept exactly the same lines.
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class CFCSDataSet;
class CFCSFileManager;

class CFCSFileConverter
{
    Q_DECLARE_TR_FUNCTIONS(CFCSFileConverter)

public:
    // What the last read produced: the parameter list's DataMode values.
    enum Mode : qint32 { NothingRead = 0, ChannelCounts = 1, ListMode = 3 };

    // Block size of the channel-count reader and longest line it skips in one piece.
    static constexpr qint64 kReadBlockSize = 8192;
    // The float buffer of a table holds at most this many values; a wide table gets fewer rows
    // per block than its data set's EventsPerBuffer.
    static constexpr qint64 kMaxBufferValues = qint64(1) << 24;

    explicit CFCSFileConverter(CFCSFileManager* manager);
    virtual ~CFCSFileConverter();

    // Channel counts, after `linesToSkip` lines; with `skipFirstNumber` the first number of each
    // line is a channel index and is dropped.  False for a file that cannot be opened, too few
    // lines to skip, a byte that no text holds, or no count at all.
    bool ReadHistogram(const QString& path, int linesToSkip, bool skipFirstNumber);
    // A delimited table; `defaultRange` is every column's first range (0 or less: the ranges
    // follow the values).  False for a file that cannot be opened, without a line holding a tab
    // or comma, or with a line holding a byte other than tab, line end and printable ASCII.
    // Throws the codes of the DATA object's temporary event file.
    bool Convert(const QString& path, qint32 defaultRange);
    // Writes the data set the last read prepared to the target; true when it was saved.
    bool BuildDataSet(const QString& target);

    qint32 GetMode() const { return m_mode; }
    const std::vector<quint32>& GetChannelCounts() const { return m_counts; }
    const QMap<QString, QString>& GetKeywordPairs() const { return m_keywordPairs; }
    const QStringList& GetColumnNames() const { return m_columnNames; }
    const QList<qint32>& GetRanges() const { return m_ranges; }
    qint32 GetEventCount() const { return m_eventCount; }
    qint32 GetParameterCount() const { return m_parameterCount; }

    // A line of a table holds no NUL and only tab, line feed, carriage return and 0x20 to 0x7E.
    static bool IsAcceptableLine(const QByteArray& line);
    // One or more runs of digits, '.', '-' or '|', each followed by at most one delimiter, then
    // optional white space to the end.
    static bool IsDataLine(const char* line, qsizetype length, char delimiter);

private:
    void SetHistogramKeywords(CFCSDataSet* dataSet);
    void SetListModeKeywords(CFCSDataSet* dataSet, const QString& target);
    // Writes the manager's data sets marked for export to the target; errors are shown through
    // the manager's error table.
    bool Save(const QString& target);

    CFCSFileManager* m_manager = nullptr;  // not owned
    qint32 m_mode = NothingRead;
    std::vector<quint32> m_counts;
    QMap<QString, QString> m_keywordPairs;
    QStringList m_columnNames;
    QList<qint32> m_ranges;
    qint32 m_eventCount = 0;
    qint32 m_parameterCount = 0;
};
