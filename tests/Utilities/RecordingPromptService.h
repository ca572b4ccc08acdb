#pragma once
// A prompt service for tests that answers every message with OK and keeps what it was shown.
// The guard installs it and puts the previous service back.

#include "Utilities/CPromptService.h"

#include <QtCore/QList>

#include <memory>
#include <utility>

class CRecordingPromptService : public CPromptService
{
public:
    QList<Message> messages;

    QMessageBox::StandardButton ShowMessage(const Message& message) override
    {
        messages.append(message);
        return QMessageBox::Ok;
    }
    QMessageBox::StandardButton ShowCountdown(const Countdown& countdown) override
    {
        return ShowMessage(countdown.message);
    }
    std::optional<QString> GetText(const TextInput&) override { return std::nullopt; }
    std::optional<double> GetNumber(const NumberInput&) override { return std::nullopt; }
    std::optional<QString> GetItem(const ItemChoice&) override { return std::nullopt; }
    QStringList GetFiles(const FileRequest&) override { return {}; }
    QAction* ChooseFromMenu(QMenu*, const QPoint&) override { return nullptr; }
    int ExecDialog(QDialog*) override { return 0; }
    void ShowWindow(QWidget*) override {}
    bool OpenUrl(const QUrl&) override { return false; }
};

class CPromptGuard
{
public:
    CPromptGuard() : m_service(new CRecordingPromptService)
    {
        m_previous = CPromptService::Install(std::unique_ptr<CPromptService>(m_service));
    }
    ~CPromptGuard() { CPromptService::Install(std::move(m_previous)); }
    CPromptGuard(const CPromptGuard&) = delete;
    CPromptGuard& operator=(const CPromptGuard&) = delete;

    CRecordingPromptService& service() { return *m_service; }

private:
    CRecordingPromptService* m_service;
    std::unique_ptr<CPromptService> m_previous;
};
