// What the cell type's page and canvas objects ask of it: the messages that climb the tree from
// the page (profile selection, marker moves, profile database and file actions, animation suspend
// and resume, tab and node clicks), the requests for its address, its stage list and its canvas,
// the action buttons of its property sheet and the registry of classification animations.
//
// Message numbers are relative to the class base of the sender's class; the senders are widgets
// that this file must not know, so their bases are computed from their class names.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIdentity.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <cmath>

namespace {

constexpr qint64 kCanvasBase = zv::CommandBaseOf(zv::ClassIdOf("CCanvasWidget"));
constexpr qint64 kDefinitionPointBase = zv::CommandBaseOf(zv::ClassIdOf("CZV_DragDefinitionPoint"));
constexpr qint64 kMarkerBase = zv::CommandBaseOf(zv::ClassIdOf("CMarkerWidget"));
constexpr qint64 kTabBase = zv::CommandBaseOf(zv::ClassIdOf("CTabWidget"));
constexpr qint64 kNodeBase = zv::CommandBaseOf(zv::ClassIdOf("CFDNode"));

template <typename T>
T* ObjectEntry(const CDataTransfer* packet, const char* name)
{
    const QVariant* entry = packet ? packet->GetArg(QString::fromLatin1(name)) : nullptr;
    return entry ? ::FindLiveObject<T>(*entry) : nullptr;
}

// The script line that fetches the cell type by name and then runs the call on it.
QString CellTypeScript(const QString& name, const QString& call)
{
    return QStringLiteral("cellType = GetCellType(") + ScriptQuote(name) + QStringLiteral("); ") + call;
}

}  // namespace

bool CZV_CellType::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (!m_editingUnlocked)
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);

    if (id == kCanvasBase + 4) {
        if (auto* profile = ObjectEntry<CZV_CellTypeParameter>(packet, "Parameter Address"))
            ShowParameterProperties(profile);
        return true;
    }
    if (id == kCanvasBase + 5 || id == kCanvasBase + 6) {
        if (CZV_AllCellTypeParameters* profiles = GetAllCellTypeParameters()) {
            if (id == kCanvasBase + 5)
                profiles->ShowPreviousParameter();
            else
                profiles->ShowNextParameter();
        }
        return true;
    }
    if (id == kDefinitionPointBase + 0) {
        auto* point = ObjectEntry<CSmartObject>(packet, "DefinitionPointLabel");
        if (!point)
            return false;
        // The point sits in its profile's definition-point list.
        CDumbObject* list = point->GetParentObject();
        if (auto* profile = dynamic_cast<CZV_CellTypeParameter*>(list ? list->GetParentObject() : nullptr))
            ShowParameterProperties(profile);
        return true;
    }
    if (id == kMarkerBase + 0 && packet) {
        const QVariant* position = packet->GetArg(QStringLiteral("Marker Position"));
        const QVariant* name = packet->GetArg(QStringLiteral("Marker Name"));
        const qint32 value = position ? qint32(std::trunc(position->toDouble())) : 0;
        if (name && name->toString() == QLatin1String("Low SI"))
            m_lowMarkerPosition = value;
        else
            m_highMarkerPosition = value;
        Notify(s_commandBase + 2, -1, nullptr);
        return true;
    }
    if (id >= s_commandBase + 3 && id <= s_commandBase + 7 && id != s_commandBase + 5) {
        if (CZV_CellTypeParameter* profile = GetShownProfile()) {
            if (id == s_commandBase + 3)
                profile->StoreInDatabase(true);
            else if (id == s_commandBase + 4)
                profile->MatchToCommonParameter();
            else if (id == s_commandBase + 6)
                profile->Open(QString(), false, true);
            else
                profile->Save(QString(), false, true, true);
        }
        return true;
    }
    if (id == kCanvasBase + 8) {
        // A suspend remembers whether the animation ran, so that the resume restarts only that.
        m_animationSuspended = GetBoolProperty(kStartAnimationKey);
        if (m_animationSuspended)
            SetBoolProperty(kStartAnimationKey, false, kNotifyWhenKeyNotifies);
        return true;
    }
    if (id == kCanvasBase + 9) {
        if (m_animationSuspended)
            SetBoolProperty(kStartAnimationKey, true, kNotifyWhenKeyNotifies);
        m_animationSuspended = false;
        return true;
    }
    if (id == kTabBase + 0) {
        EditCommonProperties();
        return true;
    }
    if (id == kNodeBase + 0) {
        // IDs count the list's members from 1, tabs from 0.
        if (CZV_CellTypeMap* model = GetModelDocument())
            model->ShowCellTypeTab(m_id - 1);
        return true;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

bool CZV_CellType::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && id == s_commandBase + 0) {
        packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(this)));
        return true;
    }
    if (packet && id == s_commandBase + 1) {
        CZV_AllCellTypeZones* stages = GetAllCellTypeZones();
        packet->SetArg(QStringLiteral("All CellType Zones Address"),
                       ObjectAddress(stages ? static_cast<CCommonInterface*>(stages) : nullptr));
        return true;
    }
    if (packet && id == kCanvasBase + 3) {
        CSmartObject* canvas = GetPageCanvas();
        packet->SetArg(QStringLiteral("Canvas Widget"),
                       ObjectAddress(canvas ? static_cast<CCommonInterface*>(canvas) : nullptr));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

void CZV_CellType::OnActionProperty(qint32 propertyId)
{
    if (propertyId == kEditAllParametersKey)
        DelayedSubmit(CellTypeScript(GetName(), QStringLiteral("cellType.EditCellTypeParameters();")));
    else if (propertyId == kEditAllZonesKey)
        DelayedSubmit(CellTypeScript(GetName(), QStringLiteral("cellType.EditCellTypeZones();")));
}

CSmartObject* CZV_CellType::GetPageCanvas() const
{
    const CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    return layer ? layer->GetCanvas(*this) : nullptr;
}

// --- Classification animations --------------------------------------------------------------------

void CZV_CellType::AnimateProgression(CDataTransfer* packet)
{
    if (m_beingDestroyed || !packet)
        return;
    const QVariant* on = packet->GetArg(QStringLiteral("Animate On"));
    const QVariant* nameEntry = packet->GetArg(QStringLiteral("Animate Name"));
    const QString name = nameEntry ? nameEntry->toString() : QString();
    if (on && on->toBool()) {
        delete m_animations.value(name, nullptr);
        m_animations.insert(name, new CDataTransfer(*packet));
    } else {
        delete m_animations.take(name);
    }
    if (m_animations.isEmpty()) {
        Notify(s_commandBase + 9, 4096, nullptr);
        if (m_animationTimer != -1)
            killTimer(m_animationTimer);
        m_animationTimer = -1;
        return;
    }
    if (m_animationTimer == -1) {
        m_animationTimer = startTimer(qMax(1, GetIntProperty(kAnimationClassificationSpeedKey)), Qt::CoarseTimer);
        m_animationTick = 0;
    }
}

QStringList CZV_CellType::GetAnimationNames() const
{
    return m_animations.keys();
}
