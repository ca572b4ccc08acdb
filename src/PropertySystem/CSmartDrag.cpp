#include "PropertySystem/CSmartDrag.h"

#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CLinkageSystem.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>

namespace {

const QString kTab = QStringLiteral("\t");

}  // namespace

CSmartDrag::CSmartDrag(const QString& text, QObject* dragSource, const QString& objectName) : QDrag(dragSource)
{
    setObjectName(objectName);
    auto* data = new QMimeData;
    data->setText(text);
    setMimeData(data);
}

CSmartDrag::~CSmartDrag() = default;

bool CSmartDrag::HasDropText(const QDropEvent* event)
{
    return event && HasDropText(event->mimeData());
}

bool CSmartDrag::HasDropText(const QMimeData* mimeData)
{
    return mimeData && mimeData->hasText();
}

bool CSmartDrag::ParseDropText(const QDropEvent* event, QStringList& fields)
{
    return event && ParseDropText(event->mimeData(), fields);
}

bool CSmartDrag::ParseDropText(const QMimeData* mimeData, QStringList& fields)
{
    if (!HasDropText(mimeData))
        return false;
    fields = mimeData->text().split(kTab, Qt::SkipEmptyParts, Qt::CaseSensitive);
    return fields.size() >= 2 && ModeOfWord(fields.first()) != kNoMode;
}

int CSmartDrag::ModeOfWord(const QString& word)
{
    if (word == QLatin1String("Add"))
        return kAdd;
    if (word == QLatin1String("Insert"))
        return kInsert;
    if (word == QLatin1String("AddLink"))
        return kAddLink;
    return kNoMode;
}

QString CSmartDrag::WordOfMode(int mode)
{
    switch (mode) {
    case kAdd:
        return QStringLiteral("Add");
    case kInsert:
        return QStringLiteral("Insert");
    case kAddLink:
        return QStringLiteral("AddLink");
    default:
        return {};
    }
}

bool CSmartDrag::IsDraggable(const CDumbObject* object)
{
    return object && object->GetBoolProperty(CDumbObject::kCanBeDraggedOrCopiedKey);
}

QString CSmartDrag::BuildText(int mode, const QList<CDumbObject*>& objects)
{
    QString text = WordOfMode(mode) + kTab;
    for (const CDumbObject* object : objects) {
        if (IsDraggable(object))
            text += CLinkageSystem::BuildObjectPath(object) + kTab;
    }
    return text;
}

void CSmartDrag::Start(QObject* source, const QString& text)
{
    auto* drag = new CSmartDrag(text, source, QStringLiteral("SmartDrag"));
    drag->exec(Qt::MoveAction);
}
