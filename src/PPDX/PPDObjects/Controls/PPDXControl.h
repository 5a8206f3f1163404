// PPDXControl: the abstract option control. It knows its keyword, display
// name, control-flag words and PostScript data, writes itself into and reads
// itself back from a Settings store, builds feature blocks, injects values into
// PostScript templates and reports its choice to the document's constraint store.
#pragma once

#include "KWOUtils/PointerList.h"
#include "PPDX/PPDObjects/Controls/ControlFlagWords.h"
#include "PPDX/PPDObjects/PPDXElement.h"

#include <cstdint>

class Settings;
class UIConstraints;
namespace cf {
class String;
}

enum CNTL_TYPE : std::int32_t {
    CNTL_NONE = 0,
    CNTL_JOBNOTE = 1,
    CNTL_RANGE = 2,
    CNTL_FLOATRANGE = 3,
    CNTL_BOOLEAN = 4,
    CNTL_POPUP = 5,
    CNTL_SPECIALOPTION = 6,
    CNTL_CUSTOMPAGESIZE = 7,
};

// Records every control writes under its own record id.
inline constexpr std::uint32_t tagCNTL_Order = FourCharTag("Ordr");
inline constexpr std::uint32_t tagCNTL_PSData = FourCharTag("PSDt");
inline constexpr std::uint32_t tagCNTL_CntlFlags = FourCharTag("CFlg");

// The kind markers the control list probes for when it rebuilds a control set.
inline constexpr std::uint32_t tagBooleanControl = FourCharTag("BlnC");
inline constexpr std::uint32_t tagJobNote = FourCharTag("JbNt");
inline constexpr std::uint32_t tagPopupControl = FourCharTag("PopC");
inline constexpr std::uint32_t tagRangeControl = FourCharTag("RngC");
inline constexpr std::uint32_t tagFloatRangeControl = FourCharTag("FrgC");
inline constexpr std::uint32_t tagSO_SpecialOptionControl = FourCharTag("soCN");

// The content of every one-byte kind marker (readers only test presence).
inline constexpr std::uint8_t kControlMarkerByte = 1;

class PPDXControl : public PPDXElement {
public:
    PPDXControl();
    // Copies the keyword and takes over the flag words: the CString objects
    // move into the control and controlFlags is left empty, so a caller that
    // deletes what its list still holds deletes nothing twice. Takes
    // ownership of the PostScript buffer (C allocator).
    PPDXControl(char const* keyword, cf::String const* localName, PointerList& controlFlags,
                unsigned char* psData, long psLength, bool visible, UIConstraints* constraints);
    // Rebuilt from the records saved under id.
    PPDXControl(Settings& settings, int id, UIConstraints* constraints);
    ~PPDXControl() override;

    CNTL_TYPE Type() const { return mType; }
    std::int16_t Order() const { return mOrder; }

    std::uint64_t ControlFlagCount() const { return mControlFlags.Count(); }
    // Walk of the flag words; null at the end or when there are none.
    char const* FirstControlFlag();
    char const* NextControlFlag();
    bool FindControlFlag(char const* flag) const;

    bool IsDynamic() const { return FindControlFlag("Dynamic"); }
    bool IsCommand() const { return FindControlFlag("Command"); }
    bool IsSpooler() const { return FindControlFlag("Spooler"); }
    bool IsSetup() const { return FindControlFlag("Setup"); }
    bool IsMacFJN() const { return FindControlFlag("MacFJN"); }
    bool IsMacImgShift() const { return FindControlFlag("MacIS"); }
    bool IsNoVextaDriverUI() const;

    // False for null and for the keywords that may not become quick-access shortcuts.
    static bool ValidKeyword(char const* keyword);

    // A feature block around data (begin line with keyword and option, the
    // data or one line feed, end line); without wrap only the middle part.
    // Returns its length; writes only when out is not null.
    long GeneratePSOutputData(unsigned char* out, unsigned char const* data, long length,
                              char const* option, bool wrap) const;

    // The template with every "<" tag ">" replaced by value, in a new
    // NUL-terminated buffer (C allocator) the caller frees; returns its
    // length. A job note's value becomes a PostScript hex string unless the
    // template is a "%%" comment.
    long Inject(char const* tag, unsigned char const* templ, long templateLength, char const* value,
                unsigned char*& out);
    // True once Inject wrote a value as a hex string.
    bool HexEncoded() const { return mHexEncoded; }

    // Forwarded to the constraint store, when there is one.
    void UpdateKVCache(char const* key, char const* option);
    void UpdateKVCache(long keyId, long optionId);

    std::int32_t Save(Settings& settings, int const& id) override;
    virtual void ResetToDefaultValue() = 0;
    // The control's PostScript data, unwrapped; 0 when it has none.
    virtual long PostScript(unsigned char* out);
    virtual std::int32_t Restore(Settings& settings, int id) = 0;
    // A new string the caller releases.
    virtual cf::String const* CopyCurrentControlValueString() = 0;
    virtual void SetCurrentControlWithCFString(cf::String const* value) = 0;
    virtual cf::String const* CopyPresetValueString();
    virtual void SetPresetValueString(cf::String const* value);
    virtual bool IsInstallableOption() const;

    unsigned char const* PSData() const { return mPSData; }
    long PSDataLength() const { return static_cast<long>(mPSDataLength); }
    UIConstraints* Constraints() const { return mConstraints; }

protected:
    CNTL_TYPE mType = CNTL_NONE;

private:
    std::int16_t mOrder = 0;
    ControlFlagWords mControlFlags;
    unsigned char* mPSData = nullptr;
    std::int64_t mPSDataLength = 0;
    UIConstraints* mConstraints = nullptr;
    bool mHexEncoded = false;
};
