// Parse errors: codes, error objects, the list cursor and the flat functions.
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/PPDObjects/Interface/PPDXErrorsC.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(PPDErrCodes, ExactlyTheAssignedNumbersHaveNames) {
    std::set<int> named;
    // Codes -1 through 64 are scanned; exactly the 28 listed codes must have a name, and each name
    // must start with "PPDErr_".
    for (int code = -1; code <= 64; ++code)
        if (char const* name = PPDErrName(static_cast<int16_t>(code))) {
            named.insert(code);
            // rfind with position 0 only matches at the start, so this is a prefix test.
            EXPECT_EQ(std::string(name).rfind("PPDErr_", 0), 0u) << code;
        }
    std::set<int> const assigned = {1,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 16, 18,
                                    19, 21, 23, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36};
    EXPECT_EQ(named, assigned);
    EXPECT_STREQ(PPDErrName(PPDErr_NoDefaultValueFlag), "PPDErr_NoDefaultValueFlag");
    EXPECT_STREQ(PPDErrName(28), "PPDErr_NotPPDFile");
    EXPECT_STREQ(PPDErrName(36), "PPDErr_BadConstraint");
    // The code constants are int16_t const, the type PPDErrName takes.
    static_assert(std::is_same_v<decltype(PPDErr_FileError), int16_t const>);
}

TEST(CError, FieldsAndComparison) {
    CError empty;
    // A default CError compares equal to code 0, has no description, and is not fatal.
    EXPECT_TRUE(empty == 0);
    EXPECT_EQ(empty.Description(), nullptr);
    EXPECT_FALSE(empty.IsFatal());

    CError e(PPDErr_FileError, "cannot open", true);
    EXPECT_TRUE(e == PPDErr_FileError);
    EXPECT_TRUE(e != PPDErr_NotPPDFile);
    EXPECT_STREQ(e.Description(), "cannot open");
    CError copy(e);
    // Setting an empty description leaves it null. The copy keeps "cannot open", so it holds its
    // own text.
    e.Description("");
    EXPECT_EQ(e.Description(), nullptr);
    EXPECT_STREQ(copy.Description(), "cannot open");
    empty = copy;
    EXPECT_TRUE(empty == PPDErr_FileError);
    EXPECT_TRUE(empty.IsFatal());

    PPDXErrorObj withKeyword(PPDErr_NoDefaultValueFlag, "*Duplex", false);
    // The form without a keyword leaves both keyword and description null.
    PPDXErrorObj wholeFile(PPDErr_NotPPDFile, true);
    EXPECT_STREQ(withKeyword.Keyword(), "*Duplex");
    EXPECT_EQ(wholeFile.Keyword(), nullptr);
    EXPECT_EQ(wholeFile.Description(), nullptr);
    // Assignment takes the keyword, code and fatal flag from the source.
    wholeFile = withKeyword;
    EXPECT_STREQ(wholeFile.Keyword(), "*Duplex");
    EXPECT_TRUE(wholeFile == PPDErr_NoDefaultValueFlag);
    EXPECT_FALSE(wholeFile.IsFatal());
}

TEST(PPDXErrors, SharedCursorRestartsOnFirst) {
    PPDXErrors errors;
    EXPECT_EQ(errors.First(), nullptr);
    EXPECT_EQ(errors.Next(), nullptr);

    auto* a = new PPDXErrorObj(PPDErr_NoParent, "*A", false);
    auto* b = new PPDXErrorObj(PPDErr_Duplicate, false);
    auto* c = new PPDXErrorObj(PPDErr_NoControls, false);
    errors.Add(a);
    // Adding null is ignored, so three errors are counted.
    errors.Add(nullptr); // a failed allocation is not reported
    errors.Add(b);
    errors.Add(c);
    EXPECT_EQ(ErrorCount(&errors), 3u);
    EXPECT_FALSE(ErrorListIsEmpty(&errors));

    // Next before any First gives null; each First resets the shared cursor to the first error.
    EXPECT_EQ(NextError(&errors), nullptr); // no First yet
    EXPECT_EQ(FirstError(&errors), a);
    EXPECT_EQ(NextError(&errors), b);
    EXPECT_EQ(FirstError(&errors), a);
    EXPECT_EQ(NextError(&errors), b);
    EXPECT_EQ(NextError(&errors), c);
    EXPECT_EQ(NextError(&errors), nullptr);
    // Past the end, Next keeps returning null until First is called again.
    EXPECT_EQ(NextError(&errors), nullptr);
    EXPECT_EQ(FirstError(&errors), a);

    // DeleteErrors leaves the list empty, and First then returns null.
    errors.DeleteErrors();
    EXPECT_TRUE(errors.Empty());
    EXPECT_EQ(errors.First(), nullptr);
}

TEST(PPDXErrors, FlatFunctionsAcceptNull) {
    // Every flat function accepts null: pointers come back null, counts and codes 0, the empty
    // test true and the fatal test false.
    EXPECT_EQ(FirstError(nullptr), nullptr);
    EXPECT_EQ(NextError(nullptr), nullptr);
    EXPECT_EQ(ErrorCount(nullptr), 0u);
    EXPECT_TRUE(ErrorListIsEmpty(nullptr));
    EXPECT_EQ(GetErrorKeyword(nullptr), nullptr);
    EXPECT_EQ(GetErrorDescription(nullptr), nullptr);
    EXPECT_FALSE(IsErrorFatal(nullptr));
    EXPECT_EQ(GetErrorCode(nullptr), 0);

    PPDXErrorObj notPPD(PPDErr_NotPPDFile, true);
    // PPDErr_NotPPDFile is code 28, matching its name in the table test above.
    EXPECT_EQ(GetErrorCode(&notPPD), 28);
    EXPECT_TRUE(IsErrorFatal(&notPPD));
    EXPECT_EQ(GetErrorKeyword(&notPPD), nullptr);
    EXPECT_EQ(GetErrorDescription(&notPPD), nullptr);
}
