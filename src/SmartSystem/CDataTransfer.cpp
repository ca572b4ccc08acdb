#include "SmartSystem/CDataTransfer.h"

#include <array>

ZV_REGISTER_CLASS(CDataTransfer, CIdentificationSystem);

namespace {

// From this many entries on, names are found through the hash.
constexpr std::size_t kIndexedEntries = 16;

}  // namespace

CDataTransfer::CDataTransfer() = default;

CDataTransfer::CDataTransfer(const CDataTransfer& other) : CIdentificationSystem()
{
    CopyArgs(other);
}

CDataTransfer::~CDataTransfer()
{
    ClearArgs();
}

void CDataTransfer::CopyArgs(const CDataTransfer& source)
{
    if (&source == this)
        return;
    m_errorCode = source.m_errorCode;
    m_errorMessage = source.m_errorMessage;
    ClearArgs();
    m_entries.reserve(source.m_entries.size());
    for (const Entry& entry : source.m_entries)
        SetArg(entry.name, *entry.value);
}

qsizetype CDataTransfer::IndexOf(const QString& name) const
{
    if (m_index)
        return m_index->value(name, -1);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name)
            return qsizetype(i);
    }
    return -1;
}

QVariant* CDataTransfer::GetArg(const QString& name)
{
    const qsizetype index = IndexOf(name);
    return index >= 0 ? m_entries[std::size_t(index)].value : nullptr;
}

const QVariant* CDataTransfer::GetArg(const QString& name) const
{
    const qsizetype index = IndexOf(name);
    return index >= 0 ? m_entries[std::size_t(index)].value : nullptr;
}

bool CDataTransfer::SetArg(const QString& name, const QVariant& value)
{
    if (QVariant* stored = GetArg(name)) {
        *stored = value;
        return true;
    }
    // Packets mostly carry a few entries: one block for them.
    if (m_entries.empty())
        m_entries.reserve(4);
    m_entries.push_back({name, new QVariant(value)});
    if (m_index) {
        m_index->insert(name, qsizetype(m_entries.size()) - 1);
    } else if (m_entries.size() >= kIndexedEntries) {
        m_index = std::make_unique<QHash<QString, qsizetype>>();
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            m_index->insert(m_entries[i].name, qsizetype(i));
    }
    return true;
}

bool CDataTransfer::RemoveArg(const QString& name)
{
    const qsizetype index = IndexOf(name);
    if (index < 0)
        return false;
    delete m_entries[std::size_t(index)].value;
    m_entries.erase(m_entries.begin() + index);
    if (m_index) {
        // The entries after it moved up by one.
        m_index->remove(name);
        for (auto it = m_index->begin(); it != m_index->end(); ++it) {
            if (it.value() > index)
                --it.value();
        }
    }
    return true;
}

void CDataTransfer::CopyArg(const QString& name, const CDataTransfer& source, const QString& newName)
{
    const QVariant* value = source.GetArg(name);
    if (!value)
        return;
    // Copy first: source may be this packet and the target entry the one being read.
    const QVariant copy = *value;
    SetArg(newName.isEmpty() ? name : newName, copy);
}

void CDataTransfer::ClearArgs()
{
    for (const Entry& entry : m_entries)
        delete entry.value;
    m_entries.clear();
    m_index.reset();
}

QString CDataTransfer::ArgName(int number)
{
    static const std::array<QString, 10> names = [] {
        std::array<QString, 10> n;
        for (int i = 0; i < 10; ++i)
            n[i] = QStringLiteral("Arg") + QString::number(i + 1);
        return n;
    }();
    if (number >= 1 && number <= 10)
        return names[number - 1];
    return QStringLiteral("Arg") + QString::number(number);
}

const QString& CDataTransfer::ReturnName()
{
    static const QString name = QStringLiteral("Return");
    return name;
}

const QString& CDataTransfer::UndoName()
{
    static const QString name = QStringLiteral("Undo");
    return name;
}

const QString& CDataTransfer::RedoName()
{
    static const QString name = QStringLiteral("Redo");
    return name;
}
