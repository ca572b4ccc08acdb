#include "filesystem/CFCSKeywordTable.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Names whose characters all lie in ISO 8859-1 hash as those bytes, so that a name read from a
// segment hashes without being widened first; other names hash as their UTF-16 units, with a
// different seed (such a name never equals an ISO 8859-1 one).
// The most characters or bytes a table's positions reach.
constexpr qsizetype kMostUnits = qsizetype(0xffffffffu);

quint32 Fold(size_t hash)
{
    return quint32(quint64(hash) ^ (quint64(hash) >> 32));
}

// The seed of every table's hashes, taken once: a random one per process, as QHash has, so that
// crafted names cannot be made to share a hash, and one that stays while tables live.
size_t Seed()
{
    static const size_t seed = qGlobalQHashSeed();
    return seed;
}

// The 128-bit product of two words folded to one.
quint64 MultiplyFold(quint64 a, quint64 b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return quint64(product) ^ quint64(product >> 64);
}

// Two secret words drawn from the seed, which every byte hash mixes in.
struct HashSecrets
{
    quint64 first;
    quint64 second;
};

const HashSecrets& Secrets()
{
    static const HashSecrets secrets = [] {
        // splitmix64 steps from the seed: well spread words whatever the seed.
        quint64 state = quint64(Seed());
        const auto next = [&state] {
            quint64 z = (state += 0x9e3779b97f4a7c15ull);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            return z ^ (z >> 31);
        };
        const quint64 first = next() | 1;
        const quint64 second = next() | 1;
        return HashSecrets{first, second};
    }();
    return secrets;
}

// The bytes' hash: 16 bytes a step multiplied with the secrets, the length mixed in last; the
// last (or only) piece read as two words that may overlap, so that every read has a fixed width.
// A table hashes a name per keyword, and names are short: an inline hash of a few
// multiplications instead of a call into the library's general one, still keyed by the process's
// random seed.
quint32 HashLatin1(QByteArrayView bytes)
{
    const HashSecrets& secrets = Secrets();
    const char* p = bytes.data();
    const std::size_t length = std::size_t(bytes.size());
    const auto word8 = [](const char* at) {
        quint64 value;
        std::memcpy(&value, at, 8);
        return value;
    };
    const auto word4 = [](const char* at) {
        quint32 value;
        std::memcpy(&value, at, 4);
        return quint64(value);
    };
    quint64 hash = secrets.first;
    quint64 low = 0;
    quint64 high = 0;
    if (length <= 16) {
        if (length >= 8) {
            low = word8(p);
            high = word8(p + length - 8);
        } else if (length >= 4) {
            low = word4(p);
            high = word4(p + length - 4);
        } else if (length > 0) {
            low = (quint64(quint8(p[0])) << 16) | (quint64(quint8(p[length / 2])) << 8) | quint8(p[length - 1]);
        }
    } else {
        std::size_t left = length;
        while (left > 16) {
            hash = MultiplyFold(word8(p) ^ secrets.second, word8(p + 8) ^ hash);
            p += 16;
            left -= 16;
        }
        low = word8(p + left - 16);
        high = word8(p + left - 8);
    }
    hash = MultiplyFold(low ^ secrets.second, high ^ hash);
    return Fold(MultiplyFold(hash ^ secrets.first, quint64(length) ^ secrets.second));
}

quint32 HashName(QStringView name)
{
    QVarLengthArray<char, 256> narrow(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c > 0xff)
            return Fold(qHashBits(name.data(), std::size_t(name.size()) * sizeof(char16_t), Seed() ^ 1));
        narrow[i] = char(c);
    }
    return HashLatin1(QByteArrayView(narrow.constData(), narrow.size()));
}

// Whether the characters are the bytes, read as ISO 8859-1 (the lengths are equal).
bool SameLatin1(QStringView chars, QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (chars[i].unicode() != static_cast<unsigned char>(bytes[i]))
            return false;
    }
    return true;
}

}  // namespace

CFCSKeywordTable::CFCSKeywordTable(const CFCSKeywordTable& other)
    : m_segment(other.m_segment), m_rows(other.m_rows), m_firstAdded(other.m_firstAdded), m_adding(other.m_adding),
      m_slots(other.m_slots), m_rowBits(other.m_rowBits)
{
    if (other.m_used > 0) {
        m_chars.reset(new char16_t[std::size_t(other.m_used)]);
        std::memcpy(m_chars.get(), other.m_chars.get(), std::size_t(other.m_used) * sizeof(char16_t));
    }
    m_used = m_capacity = other.m_used;
    m_dead = other.m_dead;
}

CFCSKeywordTable::CFCSKeywordTable(CFCSKeywordTable&& other) noexcept
    : m_segment(std::exchange(other.m_segment, QByteArray())), m_chars(std::move(other.m_chars)),
      m_used(std::exchange(other.m_used, 0)), m_capacity(std::exchange(other.m_capacity, 0)),
      m_dead(std::exchange(other.m_dead, 0)), m_rows(std::exchange(other.m_rows, {})),
      m_firstAdded(std::exchange(other.m_firstAdded, 0)), m_adding(std::exchange(other.m_adding, false)),
      m_slots(std::exchange(other.m_slots, {})), m_rowBits(std::exchange(other.m_rowBits, 0u))
{
}

CFCSKeywordTable& CFCSKeywordTable::operator=(CFCSKeywordTable&& other) noexcept
{
    if (this != &other) {
        m_segment = std::exchange(other.m_segment, QByteArray());
        m_chars = std::move(other.m_chars);
        m_used = std::exchange(other.m_used, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_dead = std::exchange(other.m_dead, 0);
        m_rows = std::exchange(other.m_rows, {});
        m_firstAdded = std::exchange(other.m_firstAdded, 0);
        m_adding = std::exchange(other.m_adding, false);
        m_slots = std::exchange(other.m_slots, {});
        m_rowBits = std::exchange(other.m_rowBits, 0u);
    }
    return *this;
}

CFCSKeywordTable& CFCSKeywordTable::operator=(const CFCSKeywordTable& other)
{
    if (this != &other)
        *this = CFCSKeywordTable(other);
    return *this;
}

QString CFCSKeywordTable::Text(qsizetype at, qsizetype length, bool wide) const
{
    if (wide)
        return QString(reinterpret_cast<const QChar*>(m_chars.get() + at), length);
    return QString::fromLatin1(m_segment.constData() + at, length);
}

QString CFCSKeywordTable::Name(qsizetype row) const
{
    const Row& r = m_rows[std::size_t(row)];
    return Text(r.nameAt, r.nameLength, r.flags & kWideName);
}

QString CFCSKeywordTable::Value(qsizetype row) const
{
    const Row& r = m_rows[std::size_t(row)];
    return Text(r.valueAt, r.valueLength, r.flags & kWideValue);
}

void CFCSKeywordTable::SetFlags(qsizetype row, quint8 flags)
{
    Row& r = m_rows[std::size_t(row)];
    r.flags = quint8((r.flags & ~kPublicFlags) | (flags & kPublicFlags));
}

bool CFCSKeywordTable::SameName(const Row& row, QStringView name) const
{
    if (row.nameLength != name.size())
        return false;
    if (row.flags & kWideName)
        return QStringView(m_chars.get() + row.nameAt, row.nameLength) == name;
    return SameLatin1(name, QByteArrayView(m_segment.constData() + row.nameAt, row.nameLength));
}

template <typename Same>
qsizetype CFCSKeywordTable::Lookup(quint32 hash, Same&& same, std::size_t* slot) const
{
    if (m_slots.empty()) {
        *slot = 0;
        return -1;
    }
    const std::size_t mask = m_slots.size() - 1;
    const quint32 rowMask = quint32((quint64(1) << m_rowBits) - 1);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const quint32 entry = m_slots[at];
        if (entry == 0) {
            *slot = at;
            return -1;
        }
        if ((quint64(entry ^ hash) >> m_rowBits) != 0)
            continue;
        const std::size_t row = std::size_t(entry & rowMask) - 1;
        if (m_rows[row].hash == hash && same(m_rows[row])) {
            *slot = at;
            return qsizetype(row);
        }
    }
}

qsizetype CFCSKeywordTable::Find(QStringView name) const
{
    std::size_t slot = 0;
    return Lookup(HashName(name), [&](const Row& row) { return SameName(row, name); }, &slot);
}

qsizetype CFCSKeywordTable::Grow(qsizetype count)
{
    if (m_used + count > m_capacity) {
        if (count > kMostUnits - m_used)
            throw std::bad_alloc();
        const qsizetype capacity = std::min(std::max({m_capacity * 2, m_used + count, qsizetype(64)}), kMostUnits);
        std::unique_ptr<char16_t[]> chars(new char16_t[std::size_t(capacity)]);
        if (m_used > 0)
            std::memcpy(chars.get(), m_chars.get(), std::size_t(m_used) * sizeof(char16_t));
        m_chars = std::move(chars);
        m_capacity = capacity;
    }
    const qsizetype at = m_used;
    m_used += count;
    return at;
}

qsizetype CFCSKeywordTable::AppendChars(QStringView text)
{
    // Text that lies in the buffer itself is found again after the buffer has moved.
    const char16_t* from = reinterpret_cast<const char16_t*>(text.data());
    const bool inside = m_chars && from >= m_chars.get() && from < m_chars.get() + m_used;
    const qsizetype offset = inside ? qsizetype(from - m_chars.get()) : 0;
    const qsizetype at = Grow(text.size());
    if (inside)
        from = m_chars.get() + offset;
    if (text.size() > 0)
        std::memmove(m_chars.get() + at, from, std::size_t(text.size()) * sizeof(char16_t));
    return at;
}

qsizetype CFCSKeywordTable::AddRow(const Row& row, std::size_t slot)
{
    const qsizetype position = qsizetype(m_rows.size());
    m_rows.push_back(row);
    if (m_rows.size() * 2 > m_slots.size())
        Rehash(std::max<std::size_t>(16, m_slots.size() * 2), m_rows.size());
    else
        m_slots[slot] = SlotOf(row.hash, std::size_t(position));
    return position;
}

void CFCSKeywordTable::Rehash(std::size_t slotCount, std::size_t rows)
{
    m_slots.assign(slotCount, 0);
    m_rowBits = unsigned(std::bit_width(slotCount));
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < rows; ++i) {
        std::size_t at = m_rows[i].hash & mask;
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = SlotOf(m_rows[i].hash, i);
    }
}

void CFCSKeywordTable::NoteDead(qsizetype characters)
{
    m_dead += characters;
    if (m_dead > 4096 && m_dead * 2 > m_used)
        Compact();
}

void CFCSKeywordTable::Compact()
{
    qsizetype live = 0;
    for (const Row& row : m_rows)
        live += (row.flags & kWideName ? row.nameLength : 0) + (row.flags & kWideValue ? row.valueLength : 0);
    const qsizetype capacity = std::max<qsizetype>(live, 64);
    std::unique_ptr<char16_t[]> chars(new char16_t[std::size_t(capacity)]);
    qsizetype at = 0;
    auto move = [&](quint32& from, quint32 length) {
        std::memcpy(chars.get() + at, m_chars.get() + from, std::size_t(length) * sizeof(char16_t));
        from = quint32(at);
        at += length;
    };
    for (Row& row : m_rows) {
        if (row.flags & kWideName)
            move(row.nameAt, row.nameLength);
        if (row.flags & kWideValue)
            move(row.valueAt, row.valueLength);
    }
    m_chars = std::move(chars);
    m_used = live;
    m_capacity = capacity;
    m_dead = 0;
}

void CFCSKeywordTable::SetValue(qsizetype row, QStringView value, bool latin1)
{
    const qsizetype at = AppendChars(value);
    Row& r = m_rows[std::size_t(row)];
    const qsizetype old = r.flags & kWideValue ? r.valueLength : 0;
    r.valueAt = quint32(at);
    r.valueLength = quint32(value.size());
    r.flags = quint8((latin1 ? (r.flags | kLatin1Value) : (r.flags & ~kLatin1Value)) | kWideValue);
    NoteDead(old);
}

qsizetype CFCSKeywordTable::Put(QStringView name, QStringView value, bool latin1, quint8 flagsOfNew)
{
    const quint32 hash = HashName(name);
    std::size_t slot = 0;
    const qsizetype found = Lookup(hash, [&](const Row& row) { return SameName(row, name); }, &slot);
    if (found >= 0) {
        SetValue(found, value, latin1);
        return found;
    }
    Row row{};
    row.nameAt = quint32(AppendChars(name));
    row.nameLength = quint32(name.size());
    row.valueAt = quint32(AppendChars(value));
    row.valueLength = quint32(value.size());
    row.hash = hash;
    row.flags = quint8((flagsOfNew & (kPublicFlags & ~kLatin1Value)) | (latin1 ? kLatin1Value : 0) | kWideName | kWideValue);
    return AddRow(row, slot);
}

void CFCSKeywordTable::AddSegmentKeyword(qsizetype nameAt, qsizetype nameLength, qsizetype valueAt,
                                         qsizetype valueLength, quint8 flags)
{
    Row row{};
    row.nameAt = quint32(nameAt);
    row.nameLength = quint32(nameLength);
    row.valueAt = quint32(valueAt);
    row.valueLength = quint32(valueLength);
    row.hash = HashLatin1(QByteArrayView(m_segment.constData() + nameAt, nameLength));
    row.flags = quint8((flags & kPublicFlags) | kLatin1Value);
    m_rows.push_back(row);
}

void CFCSKeywordTable::AddTextKeyword(QStringView name, QStringView value, bool latin1, quint8 flags)
{
    Row row{};
    row.nameAt = quint32(AppendChars(name));
    row.nameLength = quint32(name.size());
    row.valueAt = quint32(AppendChars(value));
    row.valueLength = quint32(value.size());
    row.hash = HashName(name);
    row.flags = quint8((flags & (kPublicFlags & ~kLatin1Value)) | (latin1 ? kLatin1Value : 0) | kWideName | kWideValue);
    m_rows.push_back(row);
}

bool CFCSKeywordTable::SameNames(const Row& a, const Row& b) const
{
    if (a.nameLength != b.nameLength)
        return false;
    const bool wideA = a.flags & kWideName;
    const bool wideB = b.flags & kWideName;
    if (!wideA && !wideB)
        return std::memcmp(m_segment.constData() + a.nameAt, m_segment.constData() + b.nameAt, std::size_t(a.nameLength)) == 0;
    if (wideA && wideB)
        return std::memcmp(m_chars.get() + a.nameAt, m_chars.get() + b.nameAt, std::size_t(a.nameLength) * sizeof(char16_t)) == 0;
    const Row& wide = wideA ? a : b;
    const Row& narrow = wideA ? b : a;
    return SameLatin1(QStringView(m_chars.get() + wide.nameAt, wide.nameLength),
                      QByteArrayView(m_segment.constData() + narrow.nameAt, narrow.nameLength));
}

void CFCSKeywordTable::IndexAdded()
{
    if (!m_adding)
        return;
    m_adding = false;
    const std::size_t first = std::min(m_firstAdded, m_rows.size());
    const std::size_t count = m_rows.size();
    if (first == count)
        return;
    const std::size_t slotCount = std::bit_ceil(std::max<std::size_t>(16, count * 2));
    if (slotCount > m_slots.size())
        Rehash(slotCount, first);
    const std::size_t mask = m_slots.size() - 1;
    constexpr std::size_t kAhead = 32;
    bool gone = false;
    for (std::size_t j = first; j < count; ++j) {
        if (j + kAhead < count)
            __builtin_prefetch(&m_slots[m_rows[j + kAhead].hash & mask]);
        Row& row = m_rows[j];
        std::size_t slot = 0;
        const qsizetype found = Lookup(row.hash, [&](const Row& other) { return SameNames(other, row); }, &slot);
        if (found < 0) {
            m_slots[slot] = SlotOf(row.hash, j);
            continue;
        }
        // A later keyword of a name gives the earlier one its value; the earlier keeps its place.
        Row& earlier = m_rows[std::size_t(found)];
        m_dead += (earlier.flags & kWideValue ? earlier.valueLength : 0) + (row.flags & kWideName ? row.nameLength : 0);
        earlier.valueAt = row.valueAt;
        earlier.valueLength = row.valueLength;
        earlier.flags = quint8((earlier.flags & ~(kWideValue | kLatin1Value)) | (row.flags & (kWideValue | kLatin1Value)));
        row.flags = kGone;
        gone = true;
    }
    if (gone) {
        m_rows.erase(std::remove_if(m_rows.begin() + qsizetype(first), m_rows.end(),
                                    [](const Row& row) { return row.flags == kGone; }),
                     m_rows.end());
        Rehash(m_slots.size(), m_rows.size());
    }
    NoteDead(0);
}

void CFCSKeywordTable::WidenSegmentTexts()
{
    for (Row& row : m_rows) {
        if (!(row.flags & kWideName)) {
            const QString name = QString::fromLatin1(m_segment.constData() + row.nameAt, row.nameLength);
            row.nameAt = quint32(AppendChars(name));
            row.flags |= kWideName;
        }
        if (!(row.flags & kWideValue)) {
            const QString value = QString::fromLatin1(m_segment.constData() + row.valueAt, row.valueLength);
            row.valueAt = quint32(AppendChars(value));
            row.flags |= kWideValue;
        }
    }
    m_segment = QByteArray();
}

char* CFCSKeywordTable::TakeSegment(QByteArray bytes, qsizetype rows)
{
    IndexAdded();
    if (bytes.size() > kMostUnits)
        throw std::bad_alloc();
    if (!m_segment.isNull())
        WidenSegmentTexts();
    m_segment = std::move(bytes);
    m_rows.reserve(m_rows.size() + std::size_t(std::max<qsizetype>(rows, 0)));
    m_firstAdded = m_rows.size();
    m_adding = true;
    return m_segment.data();
}

void CFCSKeywordTable::RemoveAt(qsizetype row)
{
    if (row < 0 || row >= Size())
        return;
    const Row& r = m_rows[std::size_t(row)];
    const qsizetype freed = (r.flags & kWideName ? r.nameLength : 0) + (r.flags & kWideValue ? r.valueLength : 0);
    m_rows.erase(m_rows.begin() + row);
    Rehash(m_slots.size(), m_rows.size());
    NoteDead(freed);
}

void CFCSKeywordTable::Clear()
{
    *this = CFCSKeywordTable();
}
