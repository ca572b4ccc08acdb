#pragma once
// What the list-mode engine asks of a parameter database: the measurements that the FCS
// parameters of a file are matched with, their display transforms, and the transforms that the
// transformed columns take from them and give back.
//
// The engine's groups know a database only through this interface; the database
// (CommonParameterSystem/CAllCommonParameters) implements it and is found by the engine through
// the application's requests (CListModeEngine::GetParameterSource), so the engine builds and runs
// without the database's classes.  A measurement is an object of the tree that the source made or
// found (its properties are read and written under the keys below); the operations that need
// more than its properties go through the source that holds it.  Without a source the engine
// matches nothing and chooses every transform itself.  GUI thread only.

#include "SmartSystem/CPropertyRegisterItem.h"

#include <QtCore/QString>

class CSmartObject;
class CSmartTransform;
class CTransformedParam;

class CParameterSource
{
public:
    // The properties of a measurement that the engine reads and writes.
    static constexpr qint32 kAbbreviationKey = zv::KeyIdOf("Abbreviation");
    static constexpr qint32 kCPColorKey = zv::KeyIdOf("CPColor");
    static constexpr qint32 kLongParamNameKey = zv::KeyIdOf("LongParamName");
    static constexpr qint32 kLookupParamNameKey = zv::KeyIdOf("LookupParamName");
    static constexpr qint32 kShortParamNameKey = zv::KeyIdOf("ShortParamName");

    virtual ~CParameterSource() = default;

    // --- Finding and creating ------------------------------------------------------------------

    // The measurement of the lookup key (used as it is), or null; never creates one.
    virtual CSmartObject* FindMeasurement(const QString& key) const = 0;
    // The measurement whose object Name is name, or null.
    virtual CSmartObject* FindMeasurementObject(const QString& name) const = 0;
    // The measurement of the lookup name, or a new one named name with the lookup name as its
    // only condition; never null.
    virtual CSmartObject* FindOrCreateMeasurement(const QString& name, const QString& lookupName) = 0;
    // The measurement of the joined FCS names, or a new one named after them; never null.  A new
    // measurement's lookup name, colour and transform are left to the caller.
    virtual CSmartObject* FindOrCreateMeasurementFromFCSNames(const QString& shortName, const QString& longName) = 0;
    // Rebuilds the lookup from the measurements' conditions (after a measurement took over
    // another's values and, with them, conditions).
    virtual void RebuildMeasurementLookup() = 0;

    // --- One measurement -----------------------------------------------------------------------

    // The display transform of a measurement of any source; null for an object that is none.
    virtual CSmartTransform* MeasurementTransform(const CSmartObject* measurement) const = 0;
    // The measurement no longer matches the FCS names; one left without names is marked for
    // removal.
    virtual void RemoveMeasurementCondition(CSmartObject* measurement, const QString& shortName,
                                            const QString& longName) = 0;
    // The measurement takes its lookup name as its object Name again and announces it.
    virtual void RestoreMeasurementName(CSmartObject* measurement) = 0;

    // --- The transformed columns ---------------------------------------------------------------

    // The column's measurement (found, or made from the FCS names of the column's source) gives
    // the column its display transform and becomes live at the column's index; false when the
    // column has no measurement and none can be made, and the caller chooses a default transform.
    virtual bool UpdateFromEngine(CTransformedParam* column) = 0;
    // The column's measurement takes the column's adjusted transform; false without measurement
    // or transform.
    virtual bool UpdateTransformFromColumn(CTransformedParam* column) = 0;
};
