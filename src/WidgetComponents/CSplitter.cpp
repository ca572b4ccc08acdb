#include "WidgetComponents/CSplitter.h"

#include "SmartSystem/CAppInfo.h"
#include "Configuration/CRemember.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QChildEvent>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cmath>

// Registered below CDumbObject, which it is: the object model finds, adds and addresses tree
// objects by the registered class line, and a splitter outside it could not be reached by scripts.
ZV_REGISTER_CLASS(CSplitter, CDumbObject);

namespace {

QString& splitterFolder()
{
    static QString folder;
    return folder;
}

// The folder cleaned and ending with '/'; an empty folder stays empty.
QString WithSlash(const QString& folder)
{
    if (folder.isEmpty())
        return QString();
    QString cleaned = QDir::cleanPath(folder);
    if (!cleaned.endsWith(QLatin1Char('/')))
        cleaned += QLatin1Char('/');
    return cleaned;
}

}  // namespace

CSplitter::CSplitter() : QSplitter(nullptr), CDumbObject(QString(), QString())
{
    Initialise();
}

CSplitter::CSplitter(QWidget* parent, const QString& name) : QSplitter(parent), CDumbObject(name, QString())
{
    setObjectName(name);
    Initialise();
}

CSplitter::CSplitter(Qt::Orientation orientation, QWidget* parent, const QString& name)
    : QSplitter(orientation, parent), CDumbObject(name, QString())
{
    setObjectName(name);
    Initialise();
}

CSplitter::~CSplitter()
{
    SavePartitions(QString());
}

QString CSplitter::GetSplitterFolder() { return splitterFolder(); }

void CSplitter::SetSplitterFolder(const QString& folder) { splitterFolder() = folder; }

void CSplitter::Initialise()
{
    m_filePath = PathFor(QString());
    m_partitionCount = 0;
    m_rememberPartitions = true;
    m_partitionsLoaded = false;
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, &CSplitter::UpdatePartitions);
    LoadPartitions(QString());
}

QString CSplitter::PathFor(const QString& folder) const
{
    const QString base = folder.isEmpty() ? WithSlash(GetSplitterFolder())
                                          : WithSlash(folder) + QStringLiteral("SplitterPartitions/");
    if (base.isEmpty())
        return QString();
    return base + objectName() + QStringLiteral("_Splitter.txt");
}

QString CSplitter::FilePathUnder(const QString& folder) const { return folder.isEmpty() ? m_filePath : PathFor(folder); }

bool CSplitter::IsPartitionHidden(int index) const
{
    return index >= 0 && index < m_hidden.size() && m_hidden.at(index) != 0;
}

// --- Fractions ------------------------------------------------------------------------------------

void CSplitter::SetPartition(int index, double fraction)
{
    if (index < 0)
        return;
    while (m_fractions.size() <= index)
        m_fractions.append(0.0);
    m_fractions[index] = fraction;
}

QList<int> CSplitter::PartitionSizes(const QList<double>& fractions, const QList<quint8>& hidden, int count, int extent)
{
    QList<double> values(count, 0.0);
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const bool isHidden = i < hidden.size() && hidden.at(i) != 0;
        values[i] = isHidden ? 0.0 : (i < fractions.size() ? fractions.at(i) : 0.0);
        sum += values[i];
    }
    if (sum <= 0) {
        values.fill(1.0);
        sum = count;
    }
    QList<int> sizes(count, 0);
    for (int i = 0; i < count; ++i)
        sizes[i] = int(std::trunc(extent * (values.at(i) / sum)));
    return sizes;
}

void CSplitter::ApplyPartitions()
{
    SyncPartitionCount();
    if (count() == 0 || width() == 0 || height() == 0)
        return;
    const int extent = orientation() == Qt::Horizontal ? width() : height();
    setSizes(PartitionSizes(m_fractions, m_hidden, count(), extent));
}

void CSplitter::UpdatePartitions()
{
    SyncPartitionCount();
    const QList<int> current = sizes();
    const int extent = orientation() == Qt::Horizontal ? width() : height();
    while (m_fractions.size() < current.size())
        m_fractions.append(0.0);
    if (extent <= 0)
        return;
    for (int i = 0; i < current.size(); ++i)
        m_fractions[i] = double(current.at(i)) / extent;
}

// --- The partitions file --------------------------------------------------------------------------

QByteArray CSplitter::FormatPartitions(const QList<double>& fractions)
{
    QByteArray text = QByteArray::number(fractions.size()) + '\n';
    for (double fraction : fractions)
        text += QString::asprintf("%g\n", fraction).toLatin1();
    return text;
}

QList<double> CSplitter::ParsePartitions(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<double> fractions;
    if (lines.isEmpty())
        return fractions;
    bool ok = false;
    int n = lines.first().trimmed().toInt(&ok);
    if (!ok || n < 0)
        n = 0;
    n = qMin(n, kMaxStoredPartitions);
    for (int i = 0; i < n && i + 1 < lines.size(); ++i)
        fractions.append(lines.at(i + 1).trimmed().toDouble());
    return fractions;
}

bool CSplitter::SettingsMayBeRead() const
{
    return m_rememberPartitions && CRemember::AreSettingsNotificationsEnabled();
}

void CSplitter::LoadPartitions(const QString& folder)
{
    if (!SettingsMayBeRead())
        return;
    const QString path = FilePathUnder(folder);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A partitions file is a few lines; anything much longer is not one and is read no further.
    const QList<double> fractions = ParsePartitions(file.read(64 * 1024));
    for (int i = 0; i < fractions.size(); ++i)
        SetPartition(i, fractions.at(i));
    m_partitionsLoaded = true;
}

void CSplitter::SavePartitions(const QString& folder)
{
    if (!SettingsMayBeRead())
        return;
    if (CAppInfo* info = GetAppInfo()) {
        if (const QVariant* readOnly = info->GetArg(QStringLiteral("ReadOnlySettings")); readOnly && readOnly->toBool())
            return;
    }
    const QString path = FilePathUnder(folder);
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The partitions are a convenience: a file that cannot be written keeps its last ones.
    CReplacingFile::WriteWhole(path, FormatPartitions(m_fractions));
}

// --- Partition counting ---------------------------------------------------------------------------

void CSplitter::SyncPartitionCount()
{
    const int n = count();
    while (m_partitionCount < n) {
        ++m_partitionCount;
        while (m_fractions.size() < m_partitionCount)
            m_fractions.append(0.0);
        while (m_hidden.size() < m_partitionCount)
            m_hidden.append(0);
        m_hidden[m_partitionCount - 1] = 0;
    }
    while (m_partitionCount > n) {
        --m_partitionCount;
        if (m_partitionCount > 0)
            m_hidden[m_partitionCount - 1] = 0;
    }
}

void CSplitter::childEvent(QChildEvent* event)
{
    QSplitter::childEvent(event);
    // A widget added with addWidget joins the list only after its own child event, so the count is
    // also brought up to date wherever the partitions are used.
    SyncPartitionCount();
}

void CSplitter::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    ApplyPartitions();
}

// --- Object model ---------------------------------------------------------------------------------

bool CSplitter::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CRemember::SAVE_SETTINGS || id == CRemember::LOAD_SETTINGS) {
        QString folder;
        if (packet) {
            if (const QVariant* other = packet->GetArg(QStringLiteral("OtherSettingsPath")))
                folder = other->toString();
        }
        if (id == CRemember::SAVE_SETTINGS)
            SavePartitions(folder);
        else
            LoadPartitions(folder);
        return CDumbObject::OnNotify(sender, id, code, packet);
    }
    if (id != PARTITION_REQUEST)
        return CDumbObject::OnNotify(sender, id, code, packet);

    SyncPartitionCount();
    auto* senderWidget = dynamic_cast<QWidget*>(sender);
    const int index = senderWidget ? indexOf(senderWidget) : -1;
    if (index < 0)
        return false;
    const QVariant* value = nullptr;
    auto arg = [&](const char* name) { return packet ? packet->GetArg(QString::fromLatin1(name)) : nullptr; };
    switch (code) {
    case kSetFraction:
        if ((value = arg("Fraction")))
            SetPartition(index, value->toDouble());
        break;
    case kSetSize:
        if ((value = arg("Size")) && index < count()) {
            update();
            const int extent = orientation() == Qt::Horizontal ? width() : height();
            if (extent > 0)
                SetPartition(index, value->toDouble() / extent);
        }
        break;
    case kApply:
        ApplyPartitions();
        update();
        break;
    case kSetHidden:
        if ((value = arg("Status"))) {
            m_hidden[index] = value->toBool() ? 1 : 0;
            ApplyPartitions();
            update();
        }
        break;
    default:
        break;
    }
    return true;
}

quint16 CSplitter::GetClassVersion() const { return 0; }

QPixmap CSplitter::GetClassIcon() { return zv::ClassIcon<CSplitter>(); }

QString CSplitter::GetSourceFileName() { return QStringLiteral("Splitter"); }
