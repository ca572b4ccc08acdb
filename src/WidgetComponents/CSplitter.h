#pragma once
// A splitter that remembers how its area is divided.
//
// Each partition's size is kept as a fraction of the splitter's whole extent along its orientation
// (width for side-by-side partitions, height for stacked ones).  The fractions live in a small text
// file named after the splitter ("<objectName>_Splitter.txt" in the splitter folder): a count line,
// then one fraction a line in the "%g" form.  They are read at construction, applied at every show,
// taken back from the sizes whenever the user moves a handle, and written when the splitter goes.
// Owners test PartitionsLoaded to decide whether to set default fractions.
//
// Widgets of the splitter that are objects of the tree (the collapsible tool panel in particular)
// steer their own partition with the splitter's command base + 0 notification: type 1 sets the
// fraction ("Fraction"), 2 the size in pixels ("Size"), 3 applies the fractions, 4096 hides or shows
// the partition ("Status").  A sender that is not one of the splitter's widgets is ignored.
//
// A file brought by a settings import is not trusted: at most 64 fractions are read, and only as
// many lines as the file really has.  Without a splitter folder nothing is read or written, so that
// a splitter made outside the running program never writes into the working folder.  GUI thread.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QList>
#include <QtWidgets/QSplitter>

class CSplitter : public QSplitter, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CSplitter)

public:
    // The notification by which a widget of the splitter steers its partition.
    static constexpr qint64 PARTITION_REQUEST = s_commandBase + 0;
    static constexpr qint32 kSetFraction = 1;
    static constexpr qint32 kSetSize = 2;
    static constexpr qint32 kApply = 3;
    static constexpr qint32 kSetHidden = 4096;
    // The most fractions a partitions file may bring.
    static constexpr int kMaxStoredPartitions = 64;

    CSplitter();
    CSplitter(QWidget* parent, const QString& name);
    CSplitter(Qt::Orientation orientation, QWidget* parent, const QString& name);
    ~CSplitter() override;

    // The program-wide folder of the partitions files (the settings folder followed by
    // "SplitterPartitions"); empty until the application sets it.
    static QString GetSplitterFolder();
    static void SetSplitterFolder(const QString& folder);

    // Stores the fraction of the partition (the list grows with zeros); does not apply it.
    void SetPartition(int index, double fraction);
    // Turns the fractions into pixel sizes; nothing while the splitter has no width or height.
    void ApplyPartitions();
    // Reads and writes the partitions file: the splitter's own, or the one under folder +
    // "SplitterPartitions" when a folder is given.
    void LoadPartitions(const QString& folder);
    void SavePartitions(const QString& folder);
    bool PartitionsLoaded() const { return m_partitionsLoaded; }

    bool IsRememberPartitions() const { return m_rememberPartitions; }
    void SetRememberPartitions(bool remember) { m_rememberPartitions = remember; }
    int GetPartitionCount() const { return m_partitionCount; }
    const QList<double>& GetFractions() const { return m_fractions; }
    bool IsPartitionHidden(int index) const;
    // The file this splitter reads and writes (empty folder: no file); with a folder, the file
    // under that folder.
    QString GetFilePath() const { return m_filePath; }
    QString FilePathUnder(const QString& folder) const;

    // The partitions file's text for the fractions, and the fractions a file's text holds (at most
    // kMaxStoredPartitions, never more than the lines present; a count that is no number reads 0).
    static QByteArray FormatPartitions(const QList<double>& fractions);
    // The pixel sizes of count partitions over extent: hidden ones (non-zero flag) count 0, a
    // missing fraction 0, the rest normalised to their sum (all equal when that is not positive),
    // each truncated toward zero.
    static QList<int> PartitionSizes(const QList<double>& fractions, const QList<quint8>& hidden, int count, int extent);
    static QList<double> ParsePartitions(const QByteArray& text);

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    // Stores the current sizes as fractions of the whole extent; runs whenever a handle moves.
    void UpdatePartitions();

protected:
    void childEvent(QChildEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Initialise();
    // Brings the partition count and the lists up to the splitter's widgets: a partition added is
    // not hidden, and after a removal the partition now last is not hidden.
    void SyncPartitionCount();
    QString PathFor(const QString& folder) const;
    bool SettingsMayBeRead() const;

    int m_partitionCount = 0;
    QList<double> m_fractions;
    QList<quint8> m_hidden;
    bool m_partitionsLoaded = false;
    bool m_rememberPartitions = true;
    QString m_filePath;
};
