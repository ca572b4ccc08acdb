#pragma once
// A list-mode engine holding the events of a file written for a benchmark: the file (float
// parameters of the names given, a block of random events repeated up to the count) is written
// once in the build folder, read into a data set and processed completely into the engine's
// store, one packet of all the events.  The data set and the open file live as long as this.

#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

class CListModeEngine;

namespace zvbench {

class CBenchEngineEvents
{
public:
    // fileName: under the build folder; values uniform over 0 .. range.
    CBenchEngineEvents(const QString& fileName, const QStringList& names, qint64 events, double range = 262144);
    CBenchEngineEvents(const CBenchEngineEvents&) = delete;
    CBenchEngineEvents& operator=(const CBenchEngineEvents&) = delete;

    // Feeds the engine (undithered, one packet of all the events); false when the file could not
    // be written or read or the store does not hold every event.
    bool Feed(CListModeEngine* engine);
    const QString& Path() const { return m_path; }

private:
    QString m_path;
    QStringList m_names;
    qint64 m_events;
    double m_range;
    QFile m_file;
    CCytometerDictionary m_dictionary;
    CFCSDataSet m_dataSet{0};
};

}  // namespace zvbench
