#pragma once
// A method folder of realistic weight for the method library's benchmarks: 96 FCS files copied in
// turn from the list-mode files of the corpus (real data with their real compressibility) into
// "FCS Files/Original" and "FCS Files/Exported", beside a batch file, a settings file, a version
// file and a model document.  Made once per process in a temporary folder; empty (Made() false)
// when the corpus holds no list-mode file.

#include "StateModel/Methods/ZV_MethodManager.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>

namespace zvbench {

class BenchMethodFolder
{
public:
    static constexpr int kFcsFiles = 96;

    static const BenchMethodFolder& Instance()
    {
        static const BenchMethodFolder folder;
        return folder;
    }
    bool Made() const { return m_made; }
    // The library holding the method, with "/".
    QString Library() const { return m_root.path() + QStringLiteral("/Project Library/"); }
    QString Method() const { return Library() + QStringLiteral("Bench.zvm"); }
    qint64 Bytes() const { return m_bytes; }
    int Files() const { return m_files; }

private:
    BenchMethodFolder()
    {
        QStringList sources;
        QDirIterator it(QStringLiteral(ZORVANE_FCS_CORPUS) + QStringLiteral("/files"), {QStringLiteral("*.fcs")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // List-mode files of a useful size; histograms and tiny samples are left out.
            if (QFileInfo(path).size() > 200 * 1024)
                sources.append(path);
        }
        std::sort(sources.begin(), sources.end());
        if (sources.isEmpty() || !m_root.isValid())
            return;
        CZV_MethodManager manager(QStringLiteral("Project Manager"), QString());
        QDir().mkpath(Method());
        if (!manager.CreateMethodFolders(Method()))
            return;
        const QString base = Method() + QStringLiteral("/");
        for (int i = 0; i < kFcsFiles; ++i) {
            const QString folder = i % 2 == 0 ? QStringLiteral("FCS Files/Original/") : QStringLiteral("FCS Files/Exported/");
            if (!QFile::copy(sources[i % sources.size()], base + folder + QStringLiteral("Tube%1.fcs").arg(i, 3, 10, QChar('0'))))
                return;
        }
        auto write = [&](const QString& relative, qint64 size) {
            QFile file(base + relative);
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(size, 'b'));
        };
        write(QStringLiteral("Batch System/BatchSystem.zbv"), 64 * 1024);
        write(QStringLiteral("Settings/Bench_Settings.zvs"), 256 * 1024);
        write(QStringLiteral("Fitted Models/Bench fit.zv"), 2 * 1024 * 1024);
        qint32 version = 0;
        bool readOnly = false;
        manager.ReadMethodVersion(Method(), version, readOnly);
        QDirIterator all(Method(), QDir::Files, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            m_bytes += QFileInfo(all.next()).size();
            ++m_files;
        }
        m_made = true;
    }

    QTemporaryDir m_root;
    bool m_made = false;
    qint64 m_bytes = 0;
    int m_files = 0;
};

}  // namespace zvbench
