// PPDXElement: keyword, display name, visible flag and parent of a tree node
// or control, its display test and its saved items.
#include "PPDX/PPDObjects/PPDXElement.h"

#include "core/Settings.h"
#include "core/SettingsUtils.h"
#include "core/TextConverter.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace {

// A heap copy of a text; null for null and, unless keepEmpty, for "".
std::unique_ptr<char[]> CopyText(char const* text, bool keepEmpty = false) {
    // With keepEmpty an empty text still yields a one-byte copy, so a keyword read back from a
    // store stays non-null even when it is empty.
    if (!text || (text[0] == '\0' && !keepEmpty))
        return nullptr;
    std::size_t const size = std::strlen(text) + 1;
    // With nothrow new, a failed allocation returns null instead of throwing.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
    if (copy)
        std::memcpy(copy.get(), text, size);
    return copy;
}

char const* Text(std::unique_ptr<CString> const& s) {
    return s ? static_cast<char const*>(*s) : nullptr;
}

std::int32_t AddBytes(Settings& settings, std::uint32_t tag, std::uint32_t id, void const* data,
                      std::uint32_t size) {
    // The store is never handed a null pointer: null data is replaced by one static zero byte,
    // while the size passed in is kept.
    static constexpr char kNothing = 0;
    return settings.Add(tag, id, data ? data : &kNothing, size);
}

std::int32_t AddText(Settings& settings, std::uint32_t tag, std::uint32_t id, CString const& text,
                     std::uint32_t limit = UINT32_MAX) {
    // The size is the smaller of the text's size and the limit; for example, a 600-byte name with
    // limit 511 is stored as its first 511 bytes.
    std::uint64_t size = std::min<std::uint64_t>(text.Size(), limit);
    return AddBytes(settings, tag, id, static_cast<char const*>(text),
                    static_cast<std::uint32_t>(size));
}

} // namespace

PPDXElement::PPDXElement() = default;

PPDXElement::PPDXElement(char const* keyword, cf::String const* userName, bool visible)
    : mKeyword(CopyText(keyword)), mVisible(visible) {
    // A null name leaves the state at Default, so MakeUserName builds the name from the keyword on
    // first request.
    if (userName)
        mCFUserName = cf::Retain(userName);
    else
        mNameState = NameState::Default;
}

PPDXElement::PPDXElement(Settings& settings, int const& itemNumber) {
    std::uint32_t id = static_cast<std::uint32_t>(itemNumber);
    std::unique_ptr<CString> keyword(GetSettingsString(&settings, tagElement_Keyword, id));
    mKeyword = CopyText(Text(keyword), true);
    mCFUserName = GetSettingsCFString(&settings, tagElement_LocalCFName, id);

    std::uint32_t size = 0;
    // The first Get only asks for the size. The value is read and used only when exactly four
    // bytes are stored; otherwise mVisible keeps its default of false.
    if (settings.Get(tagElement_Visible, id, nullptr, &size) == 0 && size == sizeof(std::int32_t)) {
        std::int32_t visible = 0;
        if (settings.Get(tagElement_Visible, id, &visible, &size, true) == 0 &&
            size == sizeof visible)
            mVisible = visible != 0;
    }

    mPendingParent.reset(GetSettingsString(&settings, tagElement_Parent, id));
}

PPDXElement::~PPDXElement() {
    cf::Release(mCFUserName);
}

bool PPDXElement::OkayToDisplay(_DISPLAY_OPTIONS_ const& options) const {
    switch (options) {
    case kDisplayDefault:
        // Default needs both a parent and the visible flag. Orphans drops the parent test, Hidden
        // drops the visible test, and All or any other value shows everything.
        return mParent != nullptr && mVisible != 0;
    case kDisplayOrphans:
        return mVisible != 0;
    case kDisplayHidden:
        return mParent != nullptr;
    default:
        return true;
    }
}

std::int32_t PPDXElement::Save(Settings& settings, int const& itemNumber) {
    std::uint32_t id = static_cast<std::uint32_t>(itemNumber);
    std::int32_t result = 0;

    // strlen stops at the keyword's NUL, so a deferred translation stored after it is not written
    // under the keyword tag.
    if (mKeyword &&
        (result = AddBytes(settings, tagElement_Keyword, id, mKeyword.get(),
                           static_cast<std::uint32_t>(std::strlen(mKeyword.get())))) != 0)
        return result;

    // UserName() can build and cache the name first, and that may run MakeUserName.
    if (UserName() && (result = AddText(settings, tagElement_LocalName, id, *mUserName,
                                        kSavedLocalNameLimit)) != 0)
        return result;

    if (cf::String const* name = CFStringUserName()) {
        std::vector<std::uint8_t> external = CFStringToExternal(name);
        if ((result = AddBytes(settings, tagElement_LocalCFName, id, external.data(),
                               static_cast<std::uint32_t>(external.size()))) != 0)
            return result;
    }

    std::int32_t const visible = mVisible ? 1 : 0;
    if ((result = AddBytes(settings, tagElement_Visible, id, &visible, sizeof visible)) != 0)
        return result;

    // An element rebuilt but not yet placed in the tree still knows its
    // parent's keyword; saving it again must not lose it.
    char const* parent = mParent ? mParent->Keyword() : PendingParentKeyword();
    if (parent)
        result = AddBytes(settings, tagElement_Parent, id, parent,
                          static_cast<std::uint32_t>(std::strlen(parent)));
    // When there is no parent, result is still 0 from the last successful store.
    return result;
}

char const* PPDXElement::Keyword() const {
    return mKeyword.get();
}

char const* PPDXElement::UserName() const {
    // The bytes are converted once from the platform string and cached in the mutable mUserName;
    // SetCFStringUserName and DeferUserName clear the cache.
    if (!mUserName && CFStringUserName())
        mUserName = ConvertToBytes(mCFUserName);
    return Text(mUserName);
}

cf::String const* PPDXElement::CFStringUserName() const {
    if (mNameState != NameState::Made)
        MakeUserName();
    return mCFUserName;
}

void PPDXElement::MakeUserName() const {
    NameState const state = mNameState;
    // The state is set to Made before anything is built, so a failed build is not retried on later
    // calls and the name stays null.
    mNameState = NameState::Made;
    if (state == NameState::Translation) {
        char const* keyword = mKeyword.get();
        mCFUserName =
            TextConverter::TranslationString(mPendingEncoding, keyword + std::strlen(keyword) + 1);
    }
    if (!mCFUserName)
        mCFUserName = CopyDefaultUserName(Keyword());
}

void PPDXElement::DeferUserName(std::string_view bytes, std::uint32_t encoding) {
    cf::Release(mCFUserName);
    mCFUserName = nullptr;
    mUserName.reset();
    mNameState = NameState::Default;
    std::size_t const length = mKeyword ? std::strlen(mKeyword.get()) : 0;
    // The block holds the keyword, a NUL, the bytes and a NUL. For keyword "*A" (length 2) and two
    // bytes "xy", it is 2+1+2+1 = 6 bytes: '*','A',0,'x','y',0.
    std::unique_ptr<char[]> block(mKeyword ? new (std::nothrow) char[length + 1 + bytes.size() + 1]
                                           : nullptr);
    // This branch runs when there is no keyword or the allocation fails. If the conversion also
    // fails, the state is Default, so a later request builds the name from the keyword, or "" when
    // there is no keyword.
    if (!block) {
        // No keyword to keep the bytes beside: the name is made now.
        std::string const text(bytes);
        mCFUserName = TextConverter::TranslationString(encoding, text.c_str());
        mNameState = mCFUserName ? NameState::Made : NameState::Default;
        return;
    }
    std::memcpy(block.get(), mKeyword.get(), length + 1);
    // The guard skips memcpy for an empty view, whose data pointer may be null.
    if (!bytes.empty())
        std::memcpy(block.get() + length + 1, bytes.data(), bytes.size());
    block[length + 1 + bytes.size()] = '\0';
    mKeyword = std::move(block);
    mPendingEncoding = encoding;
    mNameState = NameState::Translation;
}

char const* PPDXElement::PendingParentKeyword() const {
    return Text(mPendingParent);
}

bool PPDXElement::operator==(PPDXElement const& other) const {
    // Two elements without keywords compare unequal, so an element with no keyword equals no
    // element, not even itself.
    if (!Keyword() || !other.Keyword())
        return false;
    return std::strcmp(Keyword(), other.Keyword()) == 0;
}

bool PPDXElement::operator==(char const* keyword) const {
    if (!Keyword() || !keyword)
        return false;
    return std::strcmp(Keyword(), keyword) == 0;
}

std::unique_ptr<CString> PPDXElement::ConvertToBytes(cf::String const* string) {
    if (!string)
        return nullptr;
    std::unique_ptr<CString> out;
    if (string->Length() == 0) {
        out.reset(new (std::nothrow) CString(""));
    } else {
        // Four bytes of room per character; for example, 10 characters get 40 bytes.
        std::uint64_t room = 4 * static_cast<std::uint64_t>(string->Length());
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[room]);
        if (!buffer)
            return nullptr;
        TextConverter::CFStringToCstring(string, buffer.get(), room);
        out.reset(new (std::nothrow) CString(buffer.get()));
    }
    // A CString that holds no text is treated as a failed conversion.
    if (out && static_cast<char const*>(*out) == nullptr)
        return nullptr;
    return out;
}

cf::String const* PPDXElement::CopyDefaultUserName(char const* keyword) {
    std::string_view name = keyword ? keyword : "";
    // Only one leading '*' is removed: "*PageSize" becomes "PageSize".
    if (!name.empty() && name.front() == '*')
        name.remove_prefix(1);
    cf::String const* s = cf::String::Create(name, platform::SystemTextEncoding());
    // If the string cannot be made in the system encoding, the same bytes are tried as MacRoman.
    return s ? s : cf::String::Create(name, platform::kTextEncodingMacRoman);
}

void PPDXElement::SetCFStringUserName(cf::String const* userName) {
    cf::String const* old = mCFUserName;
    // The new string is retained before the old one is released, so passing the current name again
    // keeps it alive.
    mCFUserName = cf::Retain(userName);
    cf::Release(old);
    mUserName.reset();
    mNameState = NameState::Made;
}
