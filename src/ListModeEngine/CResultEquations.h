#pragma once
// The equation object of the results collection: compiles result equations, gathers the
// summations that the due equations use over the events of a run, and evaluates the equations.
//
// The language itself lives in ResultEquationKernel and the gathering in ResultSummationKernel
// (plain functions, tested without a tree); this object adds what the tree gives.  Compile and
// Evaluate show their errors in warning boxes through the prompt service ("Compiler Error",
// "Interpretor Error").  A run binds the engine's packet: Prepare locks it seven times, once per
// packet group that the summations may read, and takes each group's row-0 address and stride;
// the summation table is filled by AddSummations (one record per distinct text, however many
// equations use it) and compiled once against that layout; EndRun gives the locks back.
// Summations that fail to compile are dropped from the table (an equation using one reads 0),
// their messages logged and shown once per run.
//
// The engine is the collection's parent, found when a run is prepared, or the one given at
// construction.  The information object answers bracketed unit names.  GUI thread only.

#include "CompactListModeSystem/CRowColumn.h"
#include "ListModeEngine/ResultSummationKernel.h"
#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QHash>

#include <memory>
#include <vector>

class CListModeEngine;
class CResultEqError;
class CSmartListMode;

class CResultEquations : public CSmartObject
{
    ZV_CLASS(CResultEquations)
    Q_DECLARE_TR_FUNCTIONS(CResultEquations)

public:
    CResultEquations();
    // owner: the results collection, whose parent is the engine (engine, when given, wins).
    CResultEquations(const QString& name, CListModeEngine* engine, const QString& description,
                     CDumbObject* owner = nullptr);
    ~CResultEquations() override;

    // The "All Information" object (a CAllInformation), or null.
    void SetInformation(CSmartObject* information);
    CSmartObject* GetInformation() const;
    CListModeEngine* GetEngine() const;

    // --- Language ---------------------------------------------------------------------------------

    // Compiles text; on success code and summations hold the outputs and the result is true.  On
    // an error the expanded, upper-cased text with "<--" at the error's position, a line break
    // and the message are shown in a warning box titled "Compiler Error"; the outputs are kept.
    bool Compile(const QString& text, QString& code, QString& summations);
    // The same without the box; error says why it failed.
    static bool CompileQuietly(const QString& text, QString& code, QString& summations, CResultEqError& error);
    // The value of a compiled code over the summations of the run; complete tells whether every
    // information unit it read was there and set.  An illegal code shows "Interpretor Error" and
    // gives 0.
    double Evaluate(const QString& code, bool& complete);

    // --- Runs -------------------------------------------------------------------------------------

    void Prepare();
    void AddSummations(const QString& list);
    void CompileSummations();
    void ResetSummations();
    void AccumulateSummations();
    void FinishSummations();
    void EndRun();

    bool IsBound() const { return m_packet != nullptr; }
    // The record of a summation text in the table, or null.
    const zv::result::SummationRecord* FindSummation(const QString& text) const;
    qint32 GetSummationCount() const { return qint32(m_records.size()); }
    // The messages of the summations that the last CompileSummations dropped.
    const QStringList& GetSummationMessages() const { return m_messages; }

    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    class Operands;
    void SetUp();
    // Gives the packet's locks back and forgets the layout.
    void Unbind();
    zv::result::PacketLayout BuildLayout(CSmartListMode* packet, CRowColumn::RowTable data);
    qint32 ColumnRange(const zv::result::PacketGroup& group, qint32 column);

    CListModeEngine* m_fixedEngine = nullptr;
    CDumbObject* m_owner = nullptr;
    CPointer m_information;
    CPointer m_boundEngine;
    CSmartListMode* m_packet = nullptr;
    CPointer m_packetGuard;
    CRowColumn::RowTable m_data = nullptr;
    qint32 m_locks = 0;
    zv::result::PacketLayout m_layout;
    std::vector<std::unique_ptr<zv::result::SummationRecord>> m_records;
    QHash<QString, zv::result::SummationRecord*> m_table;
    std::vector<zv::result::SummationRecord*> m_active;
    QStringList m_messages;
};
