#include "ErrorHandling/CAllErrors.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

ZV_REGISTER_PROPERTY_KEY(CAllErrors::kErrorMessageTypeKey, "ErrorMessageType", PropertyType::Choice,
                         CAllErrors::kShowMessageBox);
ZV_REGISTER_PROPERTY_KEY(CAllErrors::kErrorOriginKey, "ErrorOrigin", PropertyType::Text,
                         QStringLiteral(QT_TRANSLATE_NOOP("CAllErrors", "Application")));
ZV_REGISTER_PROPERTY_KEY(CAllErrors::kLastErrorKey, "LastError", PropertyType::Integer, 0);

ZV_REGISTER_CLASS(CAllErrors, CSmartObject);

namespace {

struct ErrorRow
{
    CErrorCodes::ERROR_CODE code;
    const char* name;
    const char* message;
    const char* correctiveAction;
};

// The entries in the order the table adds them.  Messages and corrective actions are translated
// with the table's context; the names are identifiers and stay as they are.
const ErrorRow kErrorRows[] = {
    {CErrorCodes::NoError, "NoError", QT_TRANSLATE_NOOP("CAllErrors", "No error"), ""},
    {CErrorCodes::FileDoesntExist, "FileDoesntExist", QT_TRANSLATE_NOOP("CAllErrors", "File does not exist."),
     QT_TRANSLATE_NOOP("CAllErrors", "The file could have been moved or deleted.")},
    {CErrorCodes::CannotBeCreated, "CannotBeCreated", QT_TRANSLATE_NOOP("CAllErrors", "File cannot be created."),
     QT_TRANSLATE_NOOP("CAllErrors", "Make sure you have sufficient access rights.")},
    {CErrorCodes::CannotBeOpened, "CannotBeOpened", QT_TRANSLATE_NOOP("CAllErrors", "File cannot be opened."),
     QT_TRANSLATE_NOOP("CAllErrors", "Make sure you have sufficient access rights.")},
    {CErrorCodes::CannotBeWritten, "CannotBeWritten", QT_TRANSLATE_NOOP("CAllErrors", "File cannot be written."),
     QT_TRANSLATE_NOOP("CAllErrors", "Make sure you have sufficient access rights.")},
    {CErrorCodes::MemoryAllocationError, "MemoryAllocationError",
     QT_TRANSLATE_NOOP("CAllErrors", "Memory could not be allocated."),
     QT_TRANSLATE_NOOP("CAllErrors", "Your system is running low on memory.")},
    {CErrorCodes::FileNotFCS, "FileNotFCS", QT_TRANSLATE_NOOP("CAllErrors", "File is not a FCS file."),
     QT_TRANSLATE_NOOP("CAllErrors", "The file that is being opened is not a legal FCS file.")},
    {CErrorCodes::IllegalConfiguration, "IllegalConfiguration",
     QT_TRANSLATE_NOOP("CAllErrors", "Illegal configuration data."),
     QT_TRANSLATE_NOOP("CAllErrors", "Possibly damaged file. Check the file's header with a text editor.")},
    {CErrorCodes::RequiredKeywordsMissing, "RequiredKeywordsMissing",
     QT_TRANSLATE_NOOP("CAllErrors", "One or more important system keywords are missing."),
     QT_TRANSLATE_NOOP("CAllErrors", "The keywords that would cause this error are $Mode, $PnR, or $PnB.  Contact "
                                     "manufacturer of software that generated the file.")},
    {CErrorCodes::KeywordReadError, "KeywordReadError",
     QT_TRANSLATE_NOOP("CAllErrors", "An error was encountered when trying to read keywords."),
     QT_TRANSLATE_NOOP("CAllErrors", "The  file's configuration could be corrupted.")},
    {CErrorCodes::KeywordWriteError, "KeywordWriteError",
     QT_TRANSLATE_NOOP("CAllErrors", "An error was encountered when trying to write keywords."),
     QT_TRANSLATE_NOOP("CAllErrors", "Please contact technical support and report this error.")},
    {CErrorCodes::DataReadError, "DataReadError",
     QT_TRANSLATE_NOOP("CAllErrors", "An error was encountered reading the FCS data segment."),
     QT_TRANSLATE_NOOP("CAllErrors", "The FCS file may be invalid.")},
    {CErrorCodes::DataWriteError, "DataWriteError",
     QT_TRANSLATE_NOOP("CAllErrors", "An error was encountered writing the FCS data segment."),
     QT_TRANSLATE_NOOP("CAllErrors", "Make sure you have sufficient access rights.")},
    {CErrorCodes::IllegalModeValue, "IllegalModeValue",
     QT_TRANSLATE_NOOP("CAllErrors", "An illegal keyword value was found for $MODE."),
     QT_TRANSLATE_NOOP("CAllErrors", "$MODE must be U, C, or L.  Check with file manufacturer.")},
    {CErrorCodes::UnknownByteOrder, "UnknownByteOrder",
     QT_TRANSLATE_NOOP("CAllErrors", "An illegal byte order was found for $BYTEORDER."),
     QT_TRANSLATE_NOOP("CAllErrors",
                       "$BYTEORDER is either 1,2,3,4 (PC) or 4,3,2,1 (Mac). Check with file manufacturer.")},
    {CErrorCodes::UnknownPlatform, "UnknownPlatform", QT_TRANSLATE_NOOP("CAllErrors", "Platform has unknown byte order."),
     QT_TRANSLATE_NOOP("CAllErrors", "Cannot determine byte order from platform. Please contact technical support and "
                                     "report this error.")},
    {CErrorCodes::MODEKeywordMissing, "MODEKeywordMissing",
     QT_TRANSLATE_NOOP("CAllErrors", "Missing required system keyword $MODE"),
     QT_TRANSLATE_NOOP("CAllErrors",
                       "Cannot determine whether this is a 1P, 2P, or listmode. Please contact manufacturer of file.")},
    {CErrorCodes::PARKeywordMissing, "PARKeywordMissing",
     QT_TRANSLATE_NOOP("CAllErrors", "Missing required system keyword $PAR"),
     QT_TRANSLATE_NOOP("CAllErrors", "Cannot determine number of parameters. Please contact manufacturer of file.")},
    {CErrorCodes::IllegalNumberOfParameters, "IllegalNumberOfParameters",
     QT_TRANSLATE_NOOP("CAllErrors", "$PAR contains an illegal number of parameters: it must be a whole number "
                                     "from 1 to 16384, and no more than the number of keywords of the data set, "
                                     "as every parameter has keywords of its own ($PnB, $PnE, $PnR)."),
     QT_TRANSLATE_NOOP("CAllErrors", "Please contact manufacturer of file.")},
    {CErrorCodes::ResolutionKeywordMissing, "ResolutionKeywordMissing",
     QT_TRANSLATE_NOOP("CAllErrors", "Missing required system keyword $PnR"),
     QT_TRANSLATE_NOOP("CAllErrors",
                       "Cannot determine the resolution of the parameter. Please contact manufacturer of file.")},
    {CErrorCodes::IllegalValueOfKeyword, "IllegalValueOfKeyword",
     QT_TRANSLATE_NOOP("CAllErrors", "Illegal value of keyword $PnR"),
     QT_TRANSLATE_NOOP("CAllErrors",
                       "Cannot determine the resolution of the parameter. Please contact manufacturer of file.")},
    {CErrorCodes::ParamSizeKeywordMissing, "ParamSizeKeywordMissing",
     QT_TRANSLATE_NOOP("CAllErrors", "Missing required system keyword $PnB"),
     QT_TRANSLATE_NOOP("CAllErrors",
                       "Cannot determine the size in bytes for the parameter. Please contact manufacturer of file.")},
    {CErrorCodes::PnEKeywordMissing, "PnEKeywordMissing",
     QT_TRANSLATE_NOOP("CAllErrors", "Missing required system keyword $PnE"),
     QT_TRANSLATE_NOOP("CAllErrors", "Cannot determine whether the parameter is log or not. Please contact "
                                     "manufacturer of file.")},
    {CErrorCodes::IllegalLogDecades, "IllegalLogDecades",
     QT_TRANSLATE_NOOP("CAllErrors", "$PnE contains an illegal value for logdecades (<0.0)"),
     QT_TRANSLATE_NOOP("CAllErrors", "Please contact manufacturer of file.")},
    {CErrorCodes::PnBKeywordMissing, "PnBKeywordMissing",
     QT_TRANSLATE_NOOP("CAllErrors", "Missing required system keyword $PnB"),
     QT_TRANSLATE_NOOP("CAllErrors",
                       "Cannot determine the storage size for the parameter. Please contact manufacturer of file.")},
    {CErrorCodes::PnBUnimplementedValue, "PnBUnimplementedValue",
     QT_TRANSLATE_NOOP("CAllErrors", "$PnB is not 8, 16, 24, or 32."),
     QT_TRANSLATE_NOOP("CAllErrors", "This version of file manager only supports 8, 16, 24, or 32 parameter sizes. "
                                     "Please contact technical support and report this error.")},
    {CErrorCodes::DATATYPEKeywordMissing, "DATATYPEKeywordMissing",
     QT_TRANSLATE_NOOP("CAllErrors", "Missing required system keyword $DATATYPE."),
     QT_TRANSLATE_NOOP("CAllErrors", "Cannot determine whether the data is float or integer based. Please contact "
                                     "manufacturer of file.")},
    {CErrorCodes::DATATYPEUnimplementedValue, "DATATYPEUnimplementedValue",
     QT_TRANSLATE_NOOP("CAllErrors", "$DATATYPE is not F or I."),
     QT_TRANSLATE_NOOP("CAllErrors", "This version of file manager only supports integer and floating parameter "
                                     "types. Please contact technical support and report this error.")},
    {CErrorCodes::IllegalDataSegmentOffsets, "IllegalDataSegmentOffsets",
     QT_TRANSLATE_NOOP("CAllErrors", "Data segment offsets are invalid.  "),
     QT_TRANSLATE_NOOP("CAllErrors", "One or both of the offsets to the data segment are invalid.  ")},
    {CErrorCodes::IllegalNextdataValue, "IllegalNextdataValue",
     QT_TRANSLATE_NOOP("CAllErrors", "$NEXTDATA contains an illegal value (<=0)"),
     QT_TRANSLATE_NOOP("CAllErrors", "Please contact manufacturer of file.")},
    {CErrorCodes::DatasetWriteCRCError, "DatasetWriteCRCError",
     QT_TRANSLATE_NOOP("CAllErrors", "An error occurred when writing the file."),
     QT_TRANSLATE_NOOP("CAllErrors", "The content of the file appears to be corrupted.")},
    {CErrorCodes::TemplateNotWellFormed, "TemplateNotWellFormed",
     QT_TRANSLATE_NOOP("CAllErrors", "The acquisition template is no well-formed XML."),
     QT_TRANSLATE_NOOP("CAllErrors", "The file may be damaged or cut short.  Save the template again on the "
                                     "instrument.")},
    {CErrorCodes::TemplateNestedTooDeeply, "TemplateNestedTooDeeply",
     QT_TRANSLATE_NOOP("CAllErrors", "The acquisition template nests its elements more than 256 levels deep."),
     QT_TRANSLATE_NOOP("CAllErrors", "Instrument templates are a few levels deep; this file is damaged or was "
                                     "not written by an instrument.")},
};

QString Translated(const char* text)
{
    return *text ? QCoreApplication::translate("CAllErrors", text) : QString();
}

}  // namespace

CAllErrors::CAllErrors() : CSmartObject(QStringLiteral("AllErrors"), QString())
{
    SetUpTable();
}

CAllErrors::CAllErrors(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpTable();
}

CAllErrors::~CAllErrors() = default;

void CAllErrors::SetUpTable()
{
    // The property list shows the last code alone, read-only.
    ClearProperties();
    AddProperty(kLastErrorKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    // The table of entries: the name, the code, the message and the corrective action, with the
    // captions of the keys.
    ClearShownProperties();
    for (const qint32 key : {kNameKey, CError::kErrorCodeKey, kDescriptionKey, CError::kCorrectiveActionKey})
        AddShownProperty(key, 0, 1, QString());
}

void CAllErrors::CreateChildren()
{
    for (const ErrorRow& row : kErrorRows) {
        const QString name = QString::fromLatin1(row.name);
        if (GetChild(name))
            continue;
        AddChild(new CError(name, row.code, Translated(row.message), Translated(row.correctiveAction)));
    }
}

CError* CAllErrors::FindError(qint32 code) const
{
    CDumbObject* found = FindChildByPropertyValue(CError::kErrorCodeKey, QVariant(code), true);
    return IsKindOf(found, CError::s_classId) ? static_cast<CError*>(found) : nullptr;
}

void CAllErrors::ComposeMessage(qint32 code, const QString& context, const QString& details, QString* title,
                                QString* text) const
{
    const QString forContext = context.isEmpty() ? QString() : tr(" For ") + context;
    if (const CError* entry = FindError(code)) {
        *title = GetStringProperty(kErrorOriginKey) + tr(" Error") + forContext;
        *text = entry->GetStringProperty(kDescriptionKey) + QLatin1Char('\n');
        if (!details.isEmpty())
            *text += details + QLatin1Char('\n');
        *text += entry->GetCorrectiveAction();
    } else {
        *title = QStringLiteral("Unknown Error:  ") + forContext;
        *text = QStringLiteral("Unknown error:  %1.").arg(code);
    }
}

void CAllErrors::ComposeMessageWithCause(qint32 code, const QString& context, const QString& cause, QString* title,
                                         QString* text) const
{
    ComposeMessage(code, context, QString(), title, text);
    const CError* entry = FindError(code);
    if (!entry || cause.isEmpty())
        return;
    *text = entry->GetStringProperty(kDescriptionKey) + QLatin1Char('\n') + cause;
}

void CAllErrors::ShowErrorWithCause(qint32 code, const QString& context, const QString& cause)
{
    ShowComposed(code, [&](QString* title, QString* text) {
        ComposeMessageWithCause(code, context, cause, title, text);
    });
}

void CAllErrors::ShowError(qint32 code, const QString& context, const QString& details)
{
    ShowComposed(code, [&](QString* title, QString* text) { ComposeMessage(code, context, details, title, text); });
}

void CAllErrors::ShowComposed(qint32 code, const std::function<void(QString* title, QString* text)>& compose)
{
    const qint32 type = GetIntProperty(kErrorMessageTypeKey);
    if (type == kShowNothing)
        return;
    QString title;
    QString text;
    compose(&title, &text);
    if (type == kShowMessageBox) {
        CPromptService::Warning(CUtils::GetMainWindow(), title, text, CPromptService::Ok);
    } else {
        // The self-closing message has no title and shows rich text.
        text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        CPromptService::TimedPopup(text, kTimedMessageSeconds);
    }
    SetIntProperty(kLastErrorKey, code, kNotifyAlways);
}

int CAllErrors::Edit(bool modal, QWidget* parent)
{
    SetIntProperty(kEditButtonStatesKey, 0, kNotifyWhenKeyNotifies);
    return CSmartObject::Edit(modal, parent);
}

quint16 CAllErrors::GetClassVersion() const
{
    return 0;
}

QPixmap CAllErrors::GetClassIcon()
{
    return zv::ClassIcon<CAllErrors>([] { return CError::ErrorIcon(); });
}

QString CAllErrors::GetSourceFileName()
{
    return QStringLiteral("ErrorHandling/");
}
