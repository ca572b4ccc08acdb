#include "CompactListModeSystem/FreshColumnEntry.h"

#include "CompactListModeSystem/CRCColumn.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/StreamValueBytes.h"

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

#include <cstring>
#include <memory>
#include <string_view>

namespace {

// The entry of the column as its group's children block writes it (class definition, body).
QByteArray WrittenEntry(CDumbObject* column)
{
    QByteArray bytes;
    CArchive archive(&bytes, CArchive::kStoring);
    archive.SerializeClassDefinition(column);
    column->Serialize(archive);
    archive.EndClassDefinition();
    return bytes;
}

std::string EncodedText(const QString& text)
{
    std::string bytes;
    zv::archive::AppendString(bytes, text);
    return bytes;
}

}  // namespace

const FreshColumnEntry& FreshColumnEntry::Get()
{
    static const FreshColumnEntry entry;
    return entry;
}

FreshColumnEntry::FreshColumnEntry()
{
    // Two names that nothing else in an entry holds, of different lengths.
    const QString first = QStringLiteral("Column \u00e9 first");
    const QString second = QStringLiteral("Another \u00e9 column 22");
    try {
        const auto fresh = [](const QString& name) {
            const std::unique_ptr<CRCColumn> column(new CRCColumn(name, QString()));
            return WrittenEntry(column.get());
        };
        const QByteArray bytes = fresh(first);
        const std::string name = EncodedText(first);
        std::string_view rest(bytes.constData(), std::size_t(bytes.size()));
        for (;;) {
            const std::size_t at = rest.find(name);
            m_pieces.emplace_back(rest.substr(0, at));
            if (at == std::string_view::npos)
                break;
            rest.remove_prefix(at + name.size());
        }
        // The class definition begins with its tag and class id, then the name and the version.
        constexpr std::size_t kHead = 8;
        if (m_pieces.size() < 2 || m_pieces.front().size() != kHead || m_pieces[1].size() < 2)
            return;
        if (qFromBigEndian<quint32>(m_pieces.front().data()) != CArchive::kClassDefinitionTag)
            return;
        m_classId = qFromBigEndian<qint32>(m_pieces.front().data() + 4);
        m_objectVersion = qFromBigEndian<qint16>(m_pieces[1].data());
        for (const std::string& piece : m_pieces)
            m_fixedBytes += qint64(piece.size());
        // The other name in the same places gives the other entry.
        if (EntryBytes(second) != fresh(second))
            return;
        // Read into a column as a children block reads a new child, and written again: the same
        // bytes, so a column made from the name stands for the entry.
        QByteArray read = bytes;
        CArchive archive(&read, CArchive::kLoading);
        archive.SerializeClassDefinition(nullptr);
        const std::unique_ptr<CRCColumn> column(new CRCColumn());
        if (archive.GetClassId() != column->GetClassID() || archive.GetObjectName() != first)
            return;
        column->Serialize(archive);
        archive.EndClassDefinition();
        if (archive.BytesLeft() != 0 || column->GetName() != first || WrittenEntry(column.get()) != bytes)
            return;
        m_usable = true;
    } catch (...) {
        m_usable = false;
    }
}

bool FreshColumnEntry::Match(const char* data, qint64 size, QString& name, qint64& length) const
{
    if (!m_usable)
        return false;
    const std::string& head = m_pieces.front();
    const qint64 headBytes = qint64(head.size());
    if (size < headBytes + 4 || std::memcmp(data, head.data(), head.size()) != 0)
        return false;
    const quint32 textBytes = qFromBigEndian<quint32>(data + headBytes);
    // Not empty, not the null text, whole UTF-16 units.
    if (textBytes == 0 || textBytes == 0xFFFFFFFFu || textBytes % 2 != 0)
        return false;
    const qint64 nameBytes = 4 + qint64(textBytes);
    const qint64 places = qint64(m_pieces.size()) - 1;
    if (nameBytes > (size - m_fixedBytes) / places)
        return false;
    const qint64 total = m_fixedBytes + places * nameBytes;
    const char* const encoded = data + headBytes;
    qint64 at = headBytes + nameBytes;
    for (std::size_t i = 1; i < m_pieces.size(); ++i) {
        const std::string& piece = m_pieces[i];
        if (std::memcmp(data + at, piece.data(), piece.size()) != 0)
            return false;
        at += qint64(piece.size());
        if (i + 1 < m_pieces.size()) {
            if (std::memcmp(data + at, encoded, std::size_t(nameBytes)) != 0)
                return false;
            at += nameBytes;
        }
    }
    name.resize(qsizetype(textBytes / 2));
    qFromBigEndian<char16_t>(encoded + 4, name.size(), name.data());
    length = total;
    return true;
}

void FreshColumnEntry::Append(std::string& bytes, const QString& name) const
{
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        bytes.append(m_pieces[i]);
        if (i + 1 < m_pieces.size())
            zv::archive::AppendString(bytes, name);
    }
}

QByteArray FreshColumnEntry::EntryBytes(const QString& name) const
{
    std::string bytes;
    Append(bytes, name);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}
