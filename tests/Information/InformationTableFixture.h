#pragma once
// A canvas information table as the application holds it: a rooted tree that hands out the
// information collection, the configuration and the application information (settings in a
// temporary folder), a canvas shown offscreen, and the table on it.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Information/CAllInformation.h"
#include "Information/CAllInformationTableHeaders.h"
#include "Graphics/DragObjects/CDragInformationTable.h"
#include "Information/CInformationTable.h"
#include "Information/CInformationTableColumn.h"
#include "Information/CInformationTableHeader.h"
#include "Information/CInformationTableRow.h"
#include "PropertySystem/CSmartChildListTable.h"

#include "support/PreferencesFixture.h"

#include <QtCore/QStringList>

namespace infotable {

inline constexpr qint64 kAllInformationRequest = treetest::kApplicationRequestBase + 5;

class CTableFixture : public preftest::CPreferencesFixture
{
public:
    CTableFixture()
        : preftest::CPreferencesFixture({CDragInformationTable::kNumTableRowsKey,
                                         CDragInformationTable::kNumTableColumnsKey,
                                         CDragInformationTable::kInfoTableFontKey,
                                         CDragInformationTable::kInfoTableNumDecimalsKey,
                                         CAllInformation::kInfoNumDecimalsKey})
    {
        information = new CAllInformation(QStringLiteral("All Information"), QStringLiteral("All information"));
        root->AddChild(information);
        root->answers.insert(kAllInformationRequest, ObjectAddress(information));
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        root->AddChild(canvas);
        canvas->resize(700, 500);
        canvas->show();
    }

    // A new table on the canvas.
    CDragInformationTable* AddTable(const QString& name = QStringLiteral("InfoTable1"))
    {
        auto* table = new CDragInformationTable(name, QString());
        table->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(20, 20, 560, 220)));
        canvas->AddDragWidget(table, false);
        return table;
    }

    CCanvasWidget* canvas = nullptr;
    CAllInformation* information = nullptr;
};

inline QStringList ChildNames(const CSmartObject* object)
{
    QStringList names;
    if (object)
        for (const CDumbObject* child : object->GetChildren())
            names.append(child->GetName());
    return names;
}

inline QStringList RowNames(const CDragInformationTable* table)
{
    return ChildNames(table->GetInformationTable());
}

inline QStringList HeaderNames(const CDragInformationTable* table)
{
    return ChildNames(table->GetHeaders());
}

// Every row has one cell per header, named like it; the first mismatch is described.
inline QString CellsMismatch(const CDragInformationTable* table)
{
    const QStringList headers = HeaderNames(table);
    const CInformationTable* model = table->GetInformationTable();
    for (const CDumbObject* row : model->GetChildren()) {
        const QStringList cells = ChildNames(dynamic_cast<const CSmartObject*>(row));
        if (cells != headers)
            return row->GetName() + QStringLiteral(": ") + cells.join(u',') + QStringLiteral(" against ") +
                   headers.join(u',');
    }
    return QString();
}

inline QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

}  // namespace infotable
