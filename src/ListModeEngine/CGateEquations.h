#pragma once
// The gate equation object of the gate-state group: compiles a gate's equation into its code and
// evaluates codes over the rows of a packet.
//
// The language itself lives in GateEquationKernel (plain functions, tested without a tree); this
// object adds what the tree gives: the names of the packet's region and gate columns resolved at
// compile time, the warning box of a compile error (through the prompt service) and the two locks
// of the store held between AttachPacket and DetachPacket, during which the bit groups
// "RegionStates" and "GateStates" are read through their row-0 addresses and strides.

#include "CompactListModeSystem/CRowColumn.h"
#include "ListModeEngine/GateEquationKernel.h"
#include "SmartSystem/CSmartObject.h"

class CSmartListMode;

class CGateEquations : public CSmartObject
{
    ZV_CLASS(CGateEquations)
    Q_DECLARE_TR_FUNCTIONS(CGateEquations)

public:
    CGateEquations();
    // owner: the gate-state group, through whose engine the current packet is found.
    CGateEquations(const QString& name, const QString& description, CDumbObject* owner);
    ~CGateEquations() override;

    // The packet used for name look-ups and by AttachPacket without an argument: the one given by
    // SetPacket, else the store of the owner's engine.
    void SetPacket(CSmartListMode* packet) { m_fixedPacket = packet; }
    CSmartListMode* CurrentPacket() const;

    // Compiles text; on success code holds the units and the result is true.  On an error the text
    // with "<--" at the error's position, a line break and the message are shown in a warning box
    // titled "Compiler Error"; code is unchanged.  The last error stays readable.
    bool Compile(int gateLimit, const QString& text, QString& code);
    const CGateEqError& LastError() const { return m_lastError; }
    // The same without the box, for recompiling a gate whose columns moved.
    bool CompileQuietly(int gateLimit, const QString& text, QString& code);

    // Binds a packet (or the current one), locks the store twice and takes the two bit groups.
    // False when there is no packet or it cannot be locked.
    bool AttachPacket(CSmartListMode* packet = nullptr);
    bool Evaluate(const QString& code, int row, int& errorCode);
    void DetachPacket();
    bool IsAttached() const { return m_packet != nullptr; }
    const zv::gate::BitColumns& RegionColumns() const { return m_regions; }
    const zv::gate::BitColumns& GateColumns() const { return m_gates; }

    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    zv::gate::OperandResolver Resolver() const;

    CDumbObject* m_owner = nullptr;
    CSmartListMode* m_fixedPacket = nullptr;
    CSmartListMode* m_packet = nullptr;
    CRowColumn::RowTable m_regionTable = nullptr;
    CRowColumn::RowTable m_gateTable = nullptr;
    zv::gate::BitColumns m_regions;
    zv::gate::BitColumns m_gates;
    CGateEqError m_lastError;
};
