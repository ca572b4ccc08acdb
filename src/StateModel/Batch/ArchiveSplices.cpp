#include "StateModel/Batch/ArchiveSplices.h"

#include <QtCore/QBuffer>

namespace {

thread_local CArchiveSplices* t_recording = nullptr;

}  // namespace

CArchiveSplices::Recording::Recording(CArchiveSplices& splices) : m_previous(t_recording) { t_recording = &splices; }

CArchiveSplices::Recording::~Recording() { t_recording = m_previous; }

CArchiveSplices* CArchiveSplices::For(const QBuffer* buffer)
{
    if (!t_recording || !buffer)
        return nullptr;
    return &buffer->buffer() == t_recording->m_target ? t_recording : nullptr;
}

void CArchiveSplices::Add(qint64 at, QByteArray bytes) { m_splices.push_back({at, std::move(bytes)}); }

bool CArchiveSplices::WritePieces(const QByteArray& own, const std::vector<Splice>& splices,
                                  const std::function<bool(const char* data, qint64 size)>& write)
{
    qint64 last = 0;
    for (const Splice& splice : splices) {
        if (splice.at < last || splice.at > own.size())
            return false;
        last = splice.at;
    }
    qint64 from = 0;
    for (const Splice& splice : splices) {
        if (splice.at > from && !write(own.constData() + from, splice.at - from))
            return false;
        if (!splice.bytes.isEmpty() && !write(splice.bytes.constData(), splice.bytes.size()))
            return false;
        from = splice.at;
    }
    return from >= own.size() || write(own.constData() + from, own.size() - from);
}
