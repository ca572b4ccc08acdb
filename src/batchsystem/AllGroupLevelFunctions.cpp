#include "batchsystem/AllGroupLevelFunctions.h"

#include "batchsystem/GroupLevelFunction.h"
#include "Transforms/CColorPalette.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>

ZV_REGISTER_CLASS(CAllGroupLevelFunctions, CTabWidget);

CAllGroupLevelFunctions::CAllGroupLevelFunctions() : CTabWidget(nullptr, QString(), QString()) { SetUpContainer(); }

CAllGroupLevelFunctions::CAllGroupLevelFunctions(QWidget* parent, const QString& name, const QString& description)
    : CTabWidget(parent, name, description)
{
    SetUpContainer();
}

CAllGroupLevelFunctions::~CAllGroupLevelFunctions() = default;

void CAllGroupLevelFunctions::SetUpContainer()
{
    for (const qint32 key : {kFileNameKey, kFilePathKey}) {
        if (CEditPropertyItem* item = AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow))
            item->remembered = true;
    }
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetStringProperty(kFileDescriptionKey, tr("Defines all the functions for batch analysis."), kNotifyWhenKeyNotifies);
    SetIntProperty(kFileFormatKey, 1, kNotifyWhenKeyNotifies);
    tabBar()->setUsesScrollButtons(true);
}

CGroupLevelFunction* CAllGroupLevelFunctions::GetLevel(qint32 index) const
{
    return dynamic_cast<CGroupLevelFunction*>(GetChildAt(index));
}

bool CAllGroupLevelFunctions::TakesNewChildFromStream(const QString& /*name*/, qint32 classId) const
{
    return CIdentificationSystem::IsDerivedFrom(classId, CGroupLevelFunction::s_classId);
}

CDumbObject* CAllGroupLevelFunctions::CreateChild()
{
    return new CGroupLevelFunction(GetStringProperty(kChildBaseNameKey) + QString::number(GetChildCount() + 1),
                                   QString());
}

void CAllGroupLevelFunctions::AddLevel(qint32 index, const QColor& color)
{
    CDumbObject* level = CreateChild();
    if (!level)
        return;
    level->SetStringProperty(kUserNameKey, QStringLiteral("L%1").arg(index + 1), kNotifyWhenKeyNotifies);
    level->SetVariantProperty(kColorKey, ColorToVariant(color), kNotifyWhenKeyNotifies);
    if (!AddChild(level))
        delete level;
}

void CAllGroupLevelFunctions::ShowLevel(qint32 index, const QColor& color)
{
    if (index > GetChildCount() || index < 0)
        return;
    if (index == GetChildCount())
        AddLevel(index, color);
    if (index < count())
        setCurrentIndex(index);
}

bool CAllGroupLevelFunctions::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter,
                                             CDataTransfer* packet)
{
    if (id == ENSURE_LEVELS_MESSAGE) {
        EnsureLevels(parameter);
        return true;
    }
    if (id == METHOD_FOLDER_MESSAGE) {
        const QVariant* address = packet ? packet->GetArg(QStringLiteral("Method Manager Address")) : nullptr;
        if (auto* manager = address ? ::FindLiveObject<CSmartObject>(*address) : nullptr) {
            for (qint32 i = 0; i < GetLevelCount(); ++i) {
                if (CGroupLevelFunction* level = GetLevel(i))
                    level->SetMethodFolder(manager);
            }
        }
        return true;
    }
    return CTabWidget::ProcessMessage(sender, id, parameter, packet);
}

void CAllGroupLevelFunctions::EnsureLevels(qint32 index)
{
    if (index < 0 || index < GetChildCount())
        return;
    const auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette());
    for (qint32 i = GetChildCount(); i <= index; ++i) {
        const QColor color = palette ? QColor::fromRgba(palette->GetColor(i)) : QColor(Qt::black);
        AddLevel(i, color);
    }
}

void CAllGroupLevelFunctions::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    QMenu menu(this);
    QAction* remove = menu.addAction(tr("Delete level"));
    if (CPromptService::Instance().ChooseFromMenu(&menu, event->globalPos()) == remove)
        Notify(LEVEL_DELETE_REQUESTED, currentIndex(), nullptr);
}

QPixmap CAllGroupLevelFunctions::GetClassIcon() { return zv::ClassIcon<CAllGroupLevelFunctions>(); }

QString CAllGroupLevelFunctions::GetSourceFileName() { return QStringLiteral("AllGroupLevelFunctions"); }
