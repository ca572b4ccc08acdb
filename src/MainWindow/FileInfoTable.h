#pragma once
// The read-only table of a data set's keywords or measurements on the "File Info" pages: one row
// per child of the subject, one column per entry of the subject's list of shown child properties
// (without such a list: the child's name and value).

#include <QtCore/QList>
#include <QtCore/QStringList>

class CSmartObject;
class QWidget;

namespace zv::mainwindow {

struct FileInfoRows
{
    QStringList headers;
    QList<QStringList> rows;
};

// The column titles and the cell texts of the subject's children; nothing for a null subject.
FileInfoRows FileInfoRowsOf(const CSmartObject* subject);

}  // namespace zv::mainwindow

// A table widget showing those rows (a "No File Has Been Read" label for a null subject).
QWidget* MakeFileInfoTable(const CSmartObject* subject, QWidget* parent);
