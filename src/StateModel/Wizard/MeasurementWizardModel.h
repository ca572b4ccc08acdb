#pragma once
// How the measurement wizard and its pages reach the model document: the model request climbs the
// object tree from the asker and the document answers with its address.

class CAllCommonParameters;
class CCommonInterface;
class CZV_CellTypeMap;

namespace zv::wizard {

// The document that answers the request sent from the asker; null when nobody answers.
CZV_CellTypeMap* FindModelFrom(CCommonInterface* asker);
// The parameter database of that document; null without document or database.
CAllCommonParameters* FindModelDatabaseFrom(CCommonInterface* asker);

}  // namespace zv::wizard
