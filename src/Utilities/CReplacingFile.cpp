#include "Utilities/CReplacingFile.h"

#include <QtCore/QSaveFile>

namespace {

class CSaveFileReplacing final : public CReplacingFile
{
public:
    explicit CSaveFileReplacing(const QString& target) : m_file(target) {}
    ~CSaveFileReplacing() override { Cancel(); }

    bool Open() override { return m_file.open(QIODevice::WriteOnly); }
    QIODevice* Device() override { return &m_file; }
    bool Commit() override { return m_file.isOpen() && m_file.commit(); }
    void Cancel() override
    {
        if (m_file.isOpen()) {
            m_file.cancelWriting();
            // commit after cancelWriting closes the file and removes the temporary file.
            m_file.commit();
        }
    }
    QString ErrorString() const override { return m_file.errorString(); }

private:
    QSaveFile m_file;
};

CReplacingFile::Factory& FactoryInUse()
{
    static CReplacingFile::Factory factory;
    return factory;
}

}  // namespace

std::unique_ptr<CReplacingFile> CReplacingFile::Create(const QString& target)
{
    if (const Factory& factory = FactoryInUse())
        return factory(target);
    return CreateSaveFile(target);
}

void CReplacingFile::SetFactory(Factory factory)
{
    FactoryInUse() = std::move(factory);
}

std::unique_ptr<CReplacingFile> CReplacingFile::CreateSaveFile(const QString& target)
{
    return std::make_unique<CSaveFileReplacing>(target);
}
