#include "BatchFixture.h"

using batchtest::CBatchRecorder;

ZV_REGISTER_CLASS(CBatchRecorder, CSmartObject);
ZV_REGISTER_ACTION(CBatchRecorder, "BatchRecord", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CBatchRecorder, DoRecord));
ZV_REGISTER_ACTION(CBatchRecorder, "BatchFail", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CBatchRecorder, DoFail));
ZV_REGISTER_ACTION(CBatchRecorder, "BatchHook", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CBatchRecorder, DoHook));
