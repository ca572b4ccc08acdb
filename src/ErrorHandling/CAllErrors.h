#pragma once
// A table of numbered file and data failures, and the one place where they are shown.
//
// A subsystem that can meet such failures owns a table, catches the code thrown by the reader or
// writer and calls ShowError with the thing concerned (usually a file name).  ErrorOrigin is the
// first word of the title ("File Manager Error For a.fcs"); ErrorMessageType says how the error
// is shown: 0 not at all, 1 a warning box, anything else a self-closing message of 5 seconds.
// Entries are found by their code, never by their position.

#include "ErrorHandling/CError.h"
#include "SmartSystem/CSmartObject.h"

#include <functional>

class CAllErrors : public CSmartObject
{
    ZV_CLASS(CAllErrors)
    Q_DECLARE_TR_FUNCTIONS(CAllErrors)

public:
    static constexpr qint32 kErrorMessageTypeKey = zv::KeyIdOf("ErrorMessageType");
    static constexpr qint32 kErrorOriginKey = zv::KeyIdOf("ErrorOrigin");
    static constexpr qint32 kLastErrorKey = zv::KeyIdOf("LastError");

    // Values of ErrorMessageType.
    static constexpr qint32 kShowNothing = 0;
    static constexpr qint32 kShowMessageBox = 1;
    static constexpr qint32 kShowTimedMessage = 2;
    // How long the self-closing message stays.
    static constexpr int kTimedMessageSeconds = 5;

    // "AllErrors" with an empty description.
    CAllErrors();
    CAllErrors(const QString& name, const QString& description);
    ~CAllErrors() override;

    // Shows the entry of the code with the context (usually a file name) in the title and the
    // details on a line of their own, as ErrorMessageType says, and records the code in
    // LastError.  A code without entry is shown as an unknown error and still recorded.  With
    // ErrorMessageType 0 nothing happens at all.
    void ShowError(qint32 code, const QString& context = QString(), const QString& details = QString());
    // Shows the entry of the code like ShowError, but with the known cause of the failure (for
    // instance why a file could not be written) in place of the entry's corrective action, which
    // would guess at a cause.  An empty cause shows the entry as ShowError does.
    void ShowErrorWithCause(qint32 code, const QString& context, const QString& cause);
    // The entry of the code, searching the children and then their descendants; null when none.
    CError* FindError(qint32 code) const;
    qint32 GetLastError() const { return GetIntProperty(kLastErrorKey); }

    // The title and text ShowError uses for the code (the text with line feeds).
    void ComposeMessage(qint32 code, const QString& context, const QString& details, QString* title,
                        QString* text) const;
    // The same with the cause in place of the corrective action.
    void ComposeMessageWithCause(qint32 code, const QString& context, const QString& cause, QString* title,
                                 QString* text) const;

    // Opens the children editor without buttons.
    int Edit(bool modal, QWidget* parent) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    // Adds one CError per known code, in the table's fixed order; an entry whose name is
    // already a child is left as it is.
    void CreateChildren() override;

private:
    void SetUpTable();
    // Unless messages are off: composes the message of the code, puts it in a box or a
    // self-closing message as the message type says, and records the code as the last error.
    void ShowComposed(qint32 code, const std::function<void(QString* title, QString* text)>& compose);
};
