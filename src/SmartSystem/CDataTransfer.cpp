#include "SmartSystem/CDataTransfer.h"

#include <array>

ZV_REGISTER_CLASS(CDataTransfer, CIdentificationSystem);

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
    for (auto it = source.m_entries.cbegin(); it != source.m_entries.cend(); ++it)
        m_entries.insert(it.key(), new QVariant(*it.value()));
}

QVariant* CDataTransfer::GetArg(const QString& name)
{
    return m_entries.value(name, nullptr);
}

const QVariant* CDataTransfer::GetArg(const QString& name) const
{
    return m_entries.value(name, nullptr);
}

bool CDataTransfer::SetArg(const QString& name, const QVariant& value)
{
    if (QVariant* stored = m_entries.value(name, nullptr))
        *stored = value;
    else
        m_entries.insert(name, new QVariant(value));
    return true;
}

bool CDataTransfer::RemoveArg(const QString& name)
{
    QVariant* stored = m_entries.take(name);
    delete stored;
    return stored != nullptr;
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
    qDeleteAll(m_entries);
    m_entries.clear();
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
