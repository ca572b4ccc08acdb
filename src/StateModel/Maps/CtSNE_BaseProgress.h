#pragma once
// The map engine's progress interface.  The engine sends two kinds of packet: an error packet
// ("Error Code": integer, "Error String": text) and a progress packet ("Iteration": integer,
// "Percent Done" and "Fit Status": single-precision reals, "Update Graphics" and "Done":
// Booleans).  The engine owns the receiver it is given.

class CDataTransfer;

class CtSNE_BaseProgress
{
public:
    virtual ~CtSNE_BaseProgress() = default;
    virtual void Update(CDataTransfer* packet) = 0;
};
