#pragma once
// The numbered file and data failures of the error table.
//
// Code that reads or writes files throws one of these codes as a bare int; the owner of an error
// table (CAllErrors) catches it and shows the entry of that code.  The codes are kept apart from
// the table's entry class so that low-level readers and writers can throw them without pulling in
// the object tree.  CError derives from this struct, so the codes read CError::FileNotFCS and the
// enumeration CError::ERROR_CODE.

struct CErrorCodes
{
    enum ERROR_CODE : int {
        NoError = 0,
        FileDoesntExist = 1,
        CannotBeCreated = 3,
        CannotBeOpened = 4,
        CannotBeWritten = 5,
        FileNotFCS = 6,
        IllegalConfiguration = 7,
        RequiredKeywordsMissing = 8,
        KeywordReadError = 9,
        KeywordWriteError = 10,
        DataReadError = 11,
        DataWriteError = 12,
        IllegalModeValue = 13,
        UnknownByteOrder = 14,
        UnknownPlatform = 15,
        MODEKeywordMissing = 16,
        PARKeywordMissing = 17,
        IllegalNumberOfParameters = 18,
        ResolutionKeywordMissing = 19,
        IllegalValueOfKeyword = 20,
        ParamSizeKeywordMissing = 21,
        PnEKeywordMissing = 22,
        IllegalLogDecades = 23,
        PnBKeywordMissing = 24,
        PnBUnimplementedValue = 25,
        DATATYPEKeywordMissing = 26,
        DATATYPEUnimplementedValue = 27,
        IllegalDataSegmentOffsets = 28,
        IllegalNextdataValue = 29,
        MemoryAllocationError = 30,
        DatasetWriteCRCError = 38,
        // Acquisition templates.
        TemplateNotWellFormed = 45,
        TemplateNestedTooDeeply = 46,
    };

    // Throws the code as a bare int, the form every catcher of these codes expects.
    [[noreturn]] static void Throw(ERROR_CODE code) { throw static_cast<int>(code); }
};
