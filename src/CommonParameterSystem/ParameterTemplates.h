#pragma once
// The profile templates of a parameter-database entry: its child "All Parameter Templates", a
// plain list whose members are expression profiles stored from cell types, each named after the
// cell type it came from.  The list is made the first time a template is stored, so entries that
// never held a template keep their usual children.

class CCommonParameter;
class CSmartObject;

// The entry's template list; with create it is made (and added to the entry) when missing.  Null
// for a null entry, and without create for an entry that has none.
CSmartObject* GetAllParameterTemplates(CCommonParameter* entry, bool create);
