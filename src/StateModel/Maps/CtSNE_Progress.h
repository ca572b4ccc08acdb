#pragma once
// The engine's default progress receiver: writes the "Percent Done" of a progress packet (general
// format, six significant digits) and a line break to the debugger output; other packets are
// ignored.

#include "StateModel/Maps/CtSNE_BaseProgress.h"

class CtSNE_Progress : public CtSNE_BaseProgress
{
public:
    void Update(CDataTransfer* packet) override;
};
