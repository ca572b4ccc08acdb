#pragma once
// The requests by which plots, their container and the plots canvas find the graph that hosts them
// and the graph's axis areas.  The graph widget answers them with its own command base, computed
// here from its class name so that the objects below the graph need none of its headers.

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIdentity.h"

#include <QtCore/QString>

namespace zv::graphs {

inline constexpr qint64 kGraphCommandBase = zv::CommandBaseOf(zv::ClassIdOf("CGraphWidget"));
// Reply entry "Graph Widget": the graph widget.
inline constexpr qint64 GRAPH_REQUEST = kGraphCommandBase + 0;
// Reply entries "X-Axis Area" and "Y-Axis Area": the graph's axis objects.
inline constexpr qint64 X_AXIS_REQUEST = kGraphCommandBase + 1;
inline constexpr qint64 Y_AXIS_REQUEST = kGraphCommandBase + 2;

inline QString GraphWidgetEntry() { return QStringLiteral("Graph Widget"); }
inline QString XAxisAreaEntry() { return QStringLiteral("X-Axis Area"); }
inline QString YAxisAreaEntry() { return QStringLiteral("Y-Axis Area"); }
inline QString CanvasWidgetEntry() { return QStringLiteral("Canvas Widget"); }
inline QString PopulationInfoEntry() { return QStringLiteral("AllPlotPopulationInfo"); }

// Sends the request up the tree from the asker and answers the live object of class T in the reply
// entry (null when the entry is missing or names no such object); an unanswered request answers
// current, so that a link stays as it was.
template <class T>
T* RequestObject(CCommonInterface& asker, qint64 request, const QString& entry, T* current)
{
    CDataTransfer reply;
    if (!asker.SendRequest(request, &reply))
        return current;
    const QVariant* address = reply.GetArg(entry);
    return address ? ::FindLiveObject<T>(*address) : nullptr;
}

}  // namespace zv::graphs
