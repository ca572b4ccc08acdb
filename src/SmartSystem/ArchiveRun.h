#pragma once
// Running one whole-object archive operation and turning its failure into the text to show.
//
// The archive raises its failures by throwing; the code that began the archive catches them here,
// ends the archive (a second failure while ending is dropped: the first one is what the user is
// told about) and gets the cause as text.  GUI thread only, as the archive is.

#include "SmartSystem/CArchive.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <cerrno>

namespace zv {

inline void EndArchiveAfterFailure()
{
    try {
        CArchive::EndArchive();
    } catch (...) {
    }
}

// Runs work; false, with the cause in failure, when it raised.  emptyFile tells a file that held
// nothing.
template <class Work>
bool RunArchive(Work work, QString& failure, bool& emptyFile)
{
    emptyFile = false;
    try {
        work();
        return true;
    } catch (CSerializeError* error) {
        EndArchiveAfterFailure();
        emptyFile = error->GetCode() == CSerializeError::kEmptyFile;
        failure = error->GetMessage();
    } catch (const char* text) {
        EndArchiveAfterFailure();
        failure = QString::fromLocal8Bit(text);
    } catch (...) {
        EndArchiveAfterFailure();
        failure = QCoreApplication::translate("CSmartObject", "Unknown Reason") + QStringLiteral(":  ")
                  + QString::number(errno);
    }
    return false;
}

}  // namespace zv
