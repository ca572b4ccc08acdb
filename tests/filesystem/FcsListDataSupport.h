#pragma once
// Shared by the list-mode DATA tests: a data set read from a file through the read road, and the
// events of a whole read pass of its list-mode DATA.

#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSListData.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace zvtest {

// A file open for reading and its data set read at an offset.
struct OpenedFcs
{
    explicit OpenedFcs(const QString& path, qint32 index = 0) : file(path), dataSet(index) {}
    QFile file;
    CFCSDataSet dataSet;
    CCytometerDictionary dictionary;
    CFCSListData* List() { return dynamic_cast<CFCSListData*>(dataSet.GetData()); }
};

// Opens and reads; null when the file does not open or the road answers false (errors thrown by
// the road pass through).
inline std::unique_ptr<OpenedFcs> OpenFcs(const QString& path, qint64 offset = 0, qint32 index = 0)
{
    auto opened = std::make_unique<OpenedFcs>(path, index);
    if (!opened->file.open(QIODevice::ReadOnly))
        return nullptr;
    if (!opened->dataSet.Read(&opened->file, &opened->dictionary, offset))
        return nullptr;
    return opened;
}

// The events of one read pass, as doubles, row after row.
struct ReadPass
{
    qint64 events = 0;
    qint32 parameters = 0;
    std::vector<std::vector<double>> rows;  // every event when keepAll, else the first three
    std::vector<double> last;
    std::vector<double> sums;
    std::vector<qint32> blockSizes;         // used events of every call
};

// Reads the whole DATA from the source with the buffer kind asked; with other, the values are
// taken from the other kind's buffer (reached through its Ensure call after every read).
inline ReadPass ReadAllEvents(CFCSListData* data, bool floats, bool other = false, bool keepAll = false,
                              qint32 source = CFCSData::kFileDevice)
{
    ReadPass pass;
    const bool started = floats ? data->ResetFloatRead(source) : data->ResetUIntRead(source);
    if (!started)
        return pass;
    bool more = true;
    while (more) {
        more = floats ? data->ReadNextFloatBuffer() : data->ReadNextUIntBuffer();
        const bool takeFloats = floats != other;
        CFloatBuffer* f = takeFloats ? data->EnsureFloatBuffer() : nullptr;
        CUIntBuffer* u = takeFloats ? nullptr : data->EnsureUIntBuffer();
        const qint32 used = takeFloats ? f->GetUsedEvents() : u->GetUsedEvents();
        const qint32 parameters = takeFloats ? f->GetParameters() : u->GetParameters();
        pass.blockSizes.push_back(used);
        pass.parameters = parameters;
        pass.sums.resize(size_t(parameters), 0.0);
        for (qint32 e = 0; e < used; ++e) {
            std::vector<double> row(static_cast<size_t>(parameters), 0.0);
            for (qint32 p = 0; p < parameters; ++p)
                row[size_t(p)] = takeFloats ? double(f->GetRow(e)[p]) : double(u->GetRow(e)[p]);
            for (qint32 p = 0; p < parameters; ++p)
                pass.sums[size_t(p)] += row[size_t(p)];
            if (keepAll || pass.rows.size() < 3)
                pass.rows.push_back(row);
            pass.last = row;
            ++pass.events;
        }
    }
    return pass;
}

}  // namespace zvtest
