#include "MainWindow/FileInfoTable.h"

#include "PropertySystem/CShowPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>

namespace {

QString ColumnTitle(const CShowPropertyItem* entry)
{
    if (!entry->caption.isEmpty())
        return entry->caption;
    const CPropertyRegisterItem* key = CPropertyManager::FindPropertyDescriptor(entry->propertyId);
    if (!key)
        return QString();
    return key->alias.isEmpty() ? key->keyName : key->alias;
}

}  // namespace

namespace zv::mainwindow {

FileInfoRows FileInfoRowsOf(const CSmartObject* subject)
{
    FileInfoRows out;
    if (!subject)
        return out;
    const QList<CShowPropertyItem*>& shown = subject->GetShownProperties();
    if (shown.isEmpty()) {
        out.headers = {QCoreApplication::translate("CZorvaneMainWindow", "Name"),
                       QCoreApplication::translate("CZorvaneMainWindow", "Value")};
    } else {
        for (const CShowPropertyItem* entry : shown)
            out.headers.append(ColumnTitle(entry));
    }
    for (const CDumbObject* child : subject->GetChildren()) {
        if (!child)
            continue;
        QStringList cells;
        if (shown.isEmpty()) {
            cells << child->GetStringProperty(CDumbObject::kNameKey)
                  << child->GetPropertyValue(CDumbObject::kValueKey).toString();
        } else {
            for (const CShowPropertyItem* entry : shown)
                cells << child->GetPropertyValue(entry->propertyId).toString();
        }
        out.rows.append(cells);
    }
    return out;
}

}  // namespace zv::mainwindow

QWidget* MakeFileInfoTable(const CSmartObject* subject, QWidget* parent)
{
    if (!subject) {
        auto* label = new QLabel(QCoreApplication::translate("CZorvaneMainWindow", "No File Has Been Read"), parent);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    const zv::mainwindow::FileInfoRows content = zv::mainwindow::FileInfoRowsOf(subject);
    auto* table = new QTableWidget(int(content.rows.size()), int(content.headers.size()), parent);
    table->setHorizontalHeaderLabels(content.headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < content.rows.size(); ++row) {
        const QStringList& cells = content.rows[row];
        for (int column = 0; column < cells.size() && column < content.headers.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table->resizeColumnsToContents();
    return table;
}
