#pragma once
// The root of the object tree; the application object is one.
//
// The root makes the fixed children everything else relies on: "CommandProcessor" (added first,
// so that every later object finds it), "Timer" and "Configuration".  They are made through the
// class registry, so that the object model does not depend on their code; a class that is not
// there is logged and left out.  The root answers the request for the configuration, hands the
// tree's fast-find registrations to the command processor, and runs the background processing:
// on every tick of its timer (TimerSpeed, 100 ms by default) it gives one step of work to the
// first registered object, in ascending order value, that has work to do.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QList>

class CTimer;

class CBrilliantObject : public CSmartObject
{
    ZV_CLASS(CBrilliantObject)
    Q_DECLARE_TR_FUNCTIONS(CBrilliantObject)

public:
    // Request: "Return" = the address of the child "Configuration" (0 when there is none).
    static constexpr qint64 CONFIGURATION_REQUEST = s_commandBase + 0;
    // The packet entry in which OPEN_STARTING answers whether processing had been running.
    static constexpr const char* kMultitaskingStatus = "Multitasking Status";

    CBrilliantObject();
    CBrilliantObject(const QString& name, const QString& description, bool searchable = true);
    ~CBrilliantObject() override;

    // Makes "CommandProcessor", "Timer" and "Configuration".
    void CreateChildren() override;

    // Registers the object for background steps.  Lower order values come first; equal values keep
    // the order of registration; a second registration of an object changes nothing.  The entry
    // goes when the object is destroyed.
    void RegisterBackgroundProcess(CSmartObject* object, quint32 order);
    // The registered objects in the order they get their turn.
    QList<CSmartObject*> BackgroundObjects() const;

    bool IsProcessing() const;
    void StartProcessing();
    void StopProcessing();
    // One tick: the first registered object whose step answers true ends it.
    void RunBackgroundTick();

    CTimer* GetTimer() const { return m_timer; }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    // The timer child leaving the tree (an application removes its children before the root's
    // own destructor runs) is forgotten, so nothing reaches it afterwards.
    void OnChildRemoved(CDumbObject* child) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    void DoStartProcessing(CDataTransfer* packet);
    void DoStopProcessing(CDataTransfer* packet);

private:
    struct CBackgroundProcess
    {
        CSmartObject* object;  // not owned
        quint32 order;
    };

    void SetUpRoot();
    // A fixed child made through the class registry, named, described and not deletable by the
    // user; null (logged) when its class is not there.
    CIdentificationSystem* MakeFixedChild(const char* className, const QString& name, const QString& description);

    QList<CBackgroundProcess> m_background;
    CTimer* m_timer = nullptr;
};
