/*
 * Holds a print panel's per-printer state: a local copy of the PPD, the printer's network address
 * in a stored printer list, four special key/value pairs, saved pairs and watermarks. It also
 * reads values from the print system's settings. The constructor copies the PPD, loads the printer
 * list and reads the address (from the list, else from the print queue). It then writes that
 * address back and seeds the special pairs with "-1". Saved pairs and watermarks are owned here
 * and released by the destructor. The keyword tables decide which PPD controls the basic panel
 * shows.
 */
#include "panel/PDEData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "joboutput/KWOWatermark.h"
#include "joboutput/PostScriptJobData.h"
#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFURL.h"
#include "platform/printing/PageFormat.h"
#include "platform/printing/PrintSession.h"
#include "platform/printing/PrintSettings.h"
#include "printercomm/KWOSolvanePrinterPList.h"
#include "printercomm/PrinterAddressText.h"
#include "printercomm/PrinterConnectionType.h"

namespace {

// Keywords of the special pairs, in the index order SetSpecialPairValue uses. The constructor
// widens each into its pair's key and sets its value to "-1".
constexpr const char* kSpecialPairKeys[PDEData::kSpecialPairCount] = {
    "*KWPCMID", "*KWPCName", "*KWCoverSizePCMID", "*KWCoverSizePCName"};

// Keywords, with their "*", that IsValidBasicPanelControl keeps off the basic panel; matching is
// exact and case-sensitive.
constexpr std::array<std::string_view, 35> kNotOnBasicPanel = {"*KWMMInUse",
                                                               "*KWMMInsType",
                                                               "*KWMMCover",
                                                               "*KWImageUnit",
                                                               "*KWImageFlag",
                                                               "*KWImageAlign",
                                                               "*KWRIPBooklet",
                                                               "*KWBookCoverEnabled",
                                                               "*KWBookCoverTray",
                                                               "*KWBookFrCover",
                                                               "*KWBookBkCover",
                                                               "*KWBookCoverInType",
                                                               "*KWBookletCreep",
                                                               "*KWBookletReduce",
                                                               "*KWBookAutoSpine",
                                                               "*KWBookNumSheetPerSubset",
                                                               "*KWBookCentering",
                                                               "*KWNUpOption",
                                                               "*KWIPrintTime",
                                                               "*KWEmbeddedRGB",
                                                               "*KWNUpBoundingBox",
                                                               "*KWClearCoat",
                                                               "*KWTextClearCoat",
                                                               "*KWGraphicClearCoat",
                                                               "*KWImageClearCoat",
                                                               "*KWSpotColorClearCoat",
                                                               "*KWPictoraneRange",
                                                               "*KWPictorane_RangeType",
                                                               "*KWPictorane_RangeValue",
                                                               "*KWEmbeddedCMYK",
                                                               "*KWSubsetFinishingInUse",
                                                               "*KWEnhancedFF",
                                                               "*KWClearDryInk_RangeType",
                                                               "*KWClearDryInk_RangeValue",
                                                               "*KWMMTabShift"};

// Keywords that isExpertTintguardControl matches exactly; these controls are also kept off the
// basic panel.
constexpr std::array<std::string_view, 12> kExpertTintguard = {
    "*KWRGBOverride", "*KWColorRendDict", "*KWRGBSep",       "*KWSimulation",
    "*KWSimSpeed",    "*KWOutProfile",    "*KWSpotColors",   "*KWPureBlack",
    "*KWBlkOvpCtrl",  "*KWKOnlyGrayCMYK", "*KWKOnlyGrayRGB", "*KWPaperSim"};

// Copies UTF-8 text into a terminated buffer, cut before a character that
// would not fit.
void CopyUTF8(std::string_view text, char* buffer, std::size_t size) {
    // Backs off while the first byte left out is a UTF-8 continuation byte. Example: "aé" (61 C3
    // A9) into 3 bytes starts at length 2, finds A9 there, and keeps only "a".
    std::size_t length = std::min(text.size(), size - 1);
    while (length > 0 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

template <std::size_t N> void CopyWide(std::wstring_view text, wchar_t (&out)[N]) {
    // Cuts to N-1 characters so the terminator always fits.
    std::size_t length = std::min(text.size(), N - 1);
    std::wmemcpy(out, text.data(), length);
    out[length] = L'\0';
}

// Reads up to `size` bytes, short only at the end of the file; -1 on an error.
ssize_t ReadFull(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // Loops because read may return fewer bytes than asked; an interrupted read is retried.
        ssize_t n = read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// True when both descriptors read the same bytes to their ends.
bool SameBytes(int a, int b) {
    // Static per-thread buffers keep the two 64 KB blocks off the stack.
    static thread_local char left[65536], right[65536];
    for (;;) {
        ssize_t n = ReadFull(a, left, sizeof left);
        ssize_t m = ReadFull(b, right, sizeof right);
        // ReadFull is short only at the end, so matching blocks at matching offsets mean matching
        // files. A read error or a length difference counts as different.
        if (n < 0 || n != m || std::memcmp(left, right, static_cast<std::size_t>(n)) != 0)
            return false;
        // Both files reached their ends together.
        if (n == 0)
            return true;
    }
}

// True when `destination` is already what a copy would leave: our own plain
// file (not a link), mode 0644, with the source's bytes. Every panel open
// makes the copy, and rewriting an unchanged file costs a rename and a flush.
bool AlreadyCopied(const std::string& source, const std::string& destination) {
    // O_NOFOLLOW makes the open fail on a symbolic link. The link then counts as not copied and is
    // replaced by the full copy.
    int out = open(destination.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (out < 0)
        return false;
    struct stat outInfo {};
    // The owner must be the effective user and the permission bits exactly 0644, the mode CopyFile
    // gives.
    bool same = fstat(out, &outInfo) == 0 && S_ISREG(outInfo.st_mode) &&
                outInfo.st_uid == geteuid() && (outInfo.st_mode & 07777) == 0644;
    if (same) {
        int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat inInfo {};
        // Files of different sizes are settled before any byte is read.
        same = in >= 0 && fstat(in, &inInfo) == 0 && inInfo.st_size == outInfo.st_size;
        same = same && SameBytes(in, out);
        if (in >= 0)
            close(in);
    }
    close(out);
    return same;
}

// Copies `source` to `destination` without a shell: through a new file in the
// destination's folder, renamed into place, so no link at the destination is
// followed and a failed copy leaves what was there. The same file is left as
// it is.
bool CopyFile(const std::string& source, const std::string& destination) {
    std::error_code error;
    // equivalent reports false with an error when either path is missing, so only an existing same
    // file skips the copy here.
    if (std::filesystem::equivalent(source, destination, error))
        return true;
    if (AlreadyCopied(source, destination))
        return true;
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::string temp = destination + ".XXXXXX";
    // mkostemp replaces the six X's with a unique suffix and creates the file for its owner only.
    // The copy therefore sits in the destination's folder, and the rename stays on one file
    // system.
    int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        close(in);
        return false;
    }
    bool good = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            good = n == 0;
            break;
        }
        // Writes may be partial, so the inner loop goes on from where the last write stopped.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                good = false;
                break;
            }
            done += w;
        }
        if (!good)
            break;
    }
    close(in);
    // Readable by the print system, writable only by its owner.
    good = fchmod(out, 0644) == 0 && good;
    good = close(out) == 0 && good;
    // rename replaces whatever is at the destination, a link included, without following it. On
    // any failure the temporary file is removed and the destination stays as it was.
    if (good && std::rename(temp.c_str(), destination.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

} // namespace

bool isExpertTintguardControl(const char* keyword) {
    if (!keyword)
        return false;
    for (std::string_view expert : kExpertTintguard)
        if (expert == keyword)
            return true;
    return false;
}

bool isBidiKeyword(const char* keyword) {
    if (!keyword)
        return false;
    std::string_view text = keyword;
    // Something must come before "Bidi": "*KWBidi" matches, but "Bidi" alone does not.
    return text.size() > 4 && text.ends_with("Bidi");
}

PDEData::PDEData(KWOPPD* document, std::string_view printerName,
                 platform::printing::PrintSession* session)
    : mPPD(document), mWatermarks(std::make_unique<WatermarkTable>()), mPrintSession(session),
      mPrinterName(printerName) {
    // The PPD copy comes first. The printer list is then loaded fresh so the address read next
    // comes from it.
    MakeLocalPPDCopy();

    ResetSolvanePrinterList();
    bool bidi = false;
    // bidi stays false unless the list knows this printer. An address taken from the print queue
    // is written back to the list here.
    std::string address = GetSolvanePrinterAddress(&bidi);
    SetSolvanePrinterAddress(address, bidi);

    mCustomPaper = false;
    for (int i = 0; i < kSpecialPairCount; ++i) {
        // Widens byte by byte, which keeps these plain ASCII keywords unchanged.
        std::wstring key(kSpecialPairKeys[i],
                         kSpecialPairKeys[i] + std::strlen(kSpecialPairKeys[i]));
        CopyWide(key, mSpecialPairs[i].szKey);
        CopyWide(L"-1", mSpecialPairs[i].szValue);
    }
}

PDEData::~PDEData() {
    FreeSavedPairs();
    DeleteWatermarks();
}

void PDEData::MakeLocalPPDCopy() {
    FileRef source;
    // Without a PPD or a file behind it, the function returns without making a copy.
    if (!mPPD || !mPPD->GetFileSpec(source) || source.empty())
        return;
    std::string name = std::filesystem::path(source).filename().string();
    std::string local;
    // ".ppd" may appear anywhere in the name. Example: "Printer.ppd" goes to
    // "/private/etc/cups/ppd/Printer.ppd" when the minor version is above 6. A name without
    // ".ppd", such as "Printer", becomes "/tmp/Printer.ppd".
    if (name.find(".ppd") != std::string::npos) {
        // Before minor version 6 the copy also goes to the temporary folder.
        local = (platform::SystemMinorVersion() > 6 ? "/private/etc/cups/ppd/" : "/tmp/") + name;
    } else {
        local = "/tmp/" + name + ".ppd";
    }
    // Refusing a path of kLocalPPDPathSize bytes or more keeps room for the NUL, so CopyUTF8 never
    // cuts the path.
    if (local.size() >= kLocalPPDPathSize) {
        platform::Log("The PPD's file name is too long for a local copy");
        return;
    }
    // The stored path is the unresolved one and is kept even when the copy fails; the copy itself
    // goes to the resolved path.
    CopyUTF8(local, mLocalPPDPath, kLocalPPDPathSize);
    if (!CopyFile(source, platform::ResolvePath(local)))
        platform::Log("The PPD could not be copied to its local path");
}

std::int32_t PDEData::GetNumCopiesFromOS() const {
    if (!mPrintSettings)
        return 1;
    auto copies = mPrintSettings->GetNumber(kCopiesKey);
    // A missing count, or one below 1 or above INT32_MAX, gives one copy.
    if (!copies || *copies < 1 || *copies > INT32_MAX)
        return 1;
    return static_cast<std::int32_t>(*copies);
}

std::int32_t PDEData::GetPageOrientationFromOS() const {
    // Without a page format, the stored orientation is returned.
    if (!mPageFormat)
        return mOrientation;
    return static_cast<std::int32_t>(mPageFormat->GetOrientation());
}

void PDEData::GetPrimayPaperFeedFromOS(char* buffer, std::size_t size) const {
    if (!buffer || size < 1)
        return;
    buffer[0] = '\0';
    if (!mPrintSettings)
        return;
    std::optional<std::string> slot;
    // Older systems keep the slot as the second element of an array. Later ones keep it as a
    // first-page slot, else as the general one.
    if (platform::SystemMinorVersion() < 6) {
        const cf::Array* feed =
            mPrintSettings->GetArray("com.apple.print.PrintSettings.PMPrimaryPaperFeed");
        if (feed && feed->Count() >= 2)
            if (auto* text = feed->GetValueAtIndexAs<cf::String>(1))
                slot = text->ToUTF8();
    } else {
        slot = mPrintSettings->GetString("AP_FIRSTPAGE_InputSlot");
        if (!slot)
            slot = mPrintSettings->GetString("InputSlot");
    }
    // The buffer stays empty when no slot is found.
    if (slot)
        CopyUTF8(*slot, buffer, size);
}

std::string PDEData::GetPrinterAddress() const {
    if (!mPrintSession || !mPrintSession->CurrentPrinter())
        return "";
    // AppleTalk and Bonjour connections give no address.
    if (isAppleTalkPrinterConnection(mPrintSession) || isBonjourPrinterConnection(mPrintSession))
        return "";
    auto url = cf::Adopt(cf::URL::CreateWithString(mPrintSession->CurrentPrinter()->deviceURI));
    if (!url)
        return "";
    std::string host = url->Host();
    // Only a host made of digits and dots passes, so a named host gives the empty text.
    if (host.empty() || host.find_first_not_of("0123456789.") != std::string::npos)
        return "";
    return host;
}

bool PDEData::SetSolvanePrinterAddress(std::string_view address, bool bidi) {
    // Whatever road an address takes, the list holds only what the address
    // field would accept.
    if (CheckPrinterAddress(address) == AddressCheck::kInvalid) {
        platform::Log("PDEData: the printer address was refused");
        return false;
    }
    // A missing list is loaded before the address is added.
    if (!mPrinterList)
        ResetSolvanePrinterList();
    if (!mPrinterList->Add(mPrinterName, address, bidi))
        return false;
    // The result is whether the list was saved.
    return mPrinterList->Save();
}

std::string PDEData::GetSolvanePrinterAddress(bool* bidi) {
    std::string stored;
    if (mPrinterList) {
        stored = mPrinterList->Find(mPrinterName);
        bool found = false;
        mPrinterList->Exists(mPrinterName, found);
        // bidi is written only when the list holds this printer; otherwise the caller's value
        // stays.
        if (bidi && found)
            *bidi = mPrinterList->getIPEnabled(mPrinterName);
    }
    // mAddressFromQueue records where the address came from: 1 for the print queue, 0 for the
    // list.
    if (stored.empty()) {
        mAddressFromQueue = 1;
        mStoredAddress = GetPrinterAddress();
    } else {
        mAddressFromQueue = 0;
        mStoredAddress = stored;
    }
    return mStoredAddress;
}

bool PDEData::ResetSolvanePrinterList() {
    // Replaces any earlier list; the new one is kept even when it did not load.
    mPrinterList = std::make_unique<KWOSolvanePrinterPList>();
    return mPrinterList->IsLoaded();
}

bool PDEData::isBIDIEnabled() const {
    if (!mPrinterList)
        return false;
    bool found = false;
    mPrinterList->Exists(mPrinterName, found);
    return found && mPrinterList->getIPEnabled(mPrinterName);
}

bool PDEData::IsValidBasicPanelControl(PPDXControl* control) const {
    if (!control)
        return false;
    // Controls grouped under installable options never show on the basic panel.
    if (PPDXElement* parent = control->GetParent())
        if (parent->Keyword() && std::strcmp(parent->Keyword(), "KWPPInstallableOptions") == 0)
            return false;
    const char* keyword = control->Keyword();
    if (isBidiKeyword(keyword) || isExpertTintguardControl(keyword) || control->IsNoVextaDriverUI())
        return false;
    // A control without a keyword skips the table and passes.
    if (keyword)
        for (std::string_view excluded : kNotOnBasicPanel)
            if (excluded == keyword)
                return false;
    return true;
}

bool PDEData::isSpecialTintguardControl(const char* keyword) {
    return PostScriptJobData::isSpecialTintguardControl(keyword);
}

bool PDEData::AddSavedPair(std::wstring_view key, std::wstring_view value) {
    if (mSavedPairCount >= kMaxSavedPairs)
        return false;
    auto copy = [](std::wstring_view text) {
        // calloc zeroes the buffer, so the copy ends in a wide NUL.
        auto* out = static_cast<wchar_t*>(std::calloc(text.size() + 1, sizeof(wchar_t)));
        if (out)
            std::wmemcpy(out, text.data(), text.size());
        return out;
    };
    KeyValuePair pair{copy(key), copy(value)};
    // A pair is stored whole or not at all; free on a null pointer does nothing.
    if (!pair.szKey || !pair.szValue) {
        std::free(pair.szKey);
        std::free(pair.szValue);
        return false;
    }
    // Stored pairs are owned here until FreeSavedPairs releases them with free.
    mSavedPairs.push_back(pair);
    ++mSavedPairCount;
    return true;
}

void PDEData::FreeSavedPairs() {
    for (KeyValuePair& pair : mSavedPairs) {
        std::free(pair.szKey);
        std::free(pair.szValue);
    }
    mSavedPairs.clear();
    mSavedPairCount = 0;
}

void PDEData::SetSpecialPairValue(int index, std::wstring_view value) {
    // An index outside the special pairs is ignored, and longer values are cut to the value
    // buffer.
    if (index >= 0 && index < kSpecialPairCount)
        CopyWide(value, mSpecialPairs[index].szValue);
}

bool PDEData::AddWatermark(KWOWatermark* watermark) {
    if (!watermark)
        return false;
    // The table owns every watermark it takes, so one refused for lack of room is deleted here.
    // The caller must not use it afterwards.
    if (mWatermarks->count >= kMaxWatermarks) {
        delete watermark;
        return false;
    }
    mWatermarks->watermarks[mWatermarks->count++] = watermark;
    return true;
}

void PDEData::DeleteWatermarks() {
    if (!mWatermarks)
        return;
    // Deletes every slot, empty ones included, since deleting a null pointer does nothing. The
    // selection index is left as it is.
    for (KWOWatermark*& watermark : mWatermarks->watermarks) {
        delete watermark;
        watermark = nullptr;
    }
    mWatermarks->count = 0;
}

KWOWatermark* PDEData::SelectedWatermark() const {
    int selected = mWatermarks->selected;
    // A selection outside the stored count gives null, such as -1 or an index left over after
    // DeleteWatermarks.
    if (selected < 0 || selected >= mWatermarks->count)
        return nullptr;
    return mWatermarks->watermarks[selected];
}
