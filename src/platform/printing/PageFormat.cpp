// Page format: orientation and the paper-info ticket of the print settings.
#include "platform/printing/PageFormat.h"

#include "platform/cf/CFArray.h"
#include "platform/cf/CFBoolean.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/CFString.h"

namespace platform::printing {

namespace {

// The ticket's keys for the PPD paper name, the display paper name, the custom-paper flag and the
// unadjusted paper rectangle; StorePaperTicket writes them and LoadPaperTicket reads the same keys
// back.
constexpr const char* kPPDPaperNameKey = "com.apple.print.PaperInfo.ppd.PMPaperName";
constexpr const char* kPaperNameKey = "com.apple.print.PaperInfo.PMPaperName";
constexpr const char* kCustomPaperKey = "com.apple.print.PaperInfo.PMCustomPaper";
constexpr const char* kUnadjustedPaperRectKey = "com.apple.print.PaperInfo.PMUnadjustedPaperRect";

// Adopt takes ownership of the newly created string; when the UTF-8 cannot be turned into a
// string, the key is left out of the ticket rather than set to null.
void SetString(cf::MutableDictionary& ticket, const char* key, const std::string& utf8) {
    auto value = cf::Adopt(cf::String::CreateWithUTF8(utf8));
    if (value)
        ticket.SetValue(key, value.get());
}

} // namespace

// The enum's values are 1 to 4, so a valid number casts straight to it: 2 becomes Landscape, while
// 0 or 5 return false with mOrientation unchanged.
bool PageFormat::SetOrientation(int orientation) {
    if (orientation < 1 || orientation > 4)
        return false;
    mOrientation = static_cast<Orientation>(orientation);
    return true;
}

void PageFormat::StorePaperTicket(PrintSettings& settings) const {
    // The ticket is built afresh from mPaper alone, so nothing from an earlier ticket in
    // `settings` is carried into this one.
    auto ticket = cf::Adopt(cf::MutableDictionary::Create());
    SetString(*ticket, kPPDPaperNameKey, mPaper.ppdPaperName);
    SetString(*ticket, kPaperNameKey, mPaper.paperName);
    ticket->SetValue(kCustomPaperKey, cf::Boolean::Get(mPaper.customPaper));
    // Top, left, bottom, right, as the ticket lists them.
    const PaperRect& r = mPaper.unadjustedPaperRect;
    // The numbers stay owned by these Refs while the array is built from their raw pointers.
    cf::Ref<const cf::Number> sides[] = {
        cf::Adopt(cf::Number::CreateReal(r.top)), cf::Adopt(cf::Number::CreateReal(r.left)),
        cf::Adopt(cf::Number::CreateReal(r.bottom)), cf::Adopt(cf::Number::CreateReal(r.right))};
    auto rect = cf::Adopt(cf::Array::Create(
        {sides[0].get(), sides[1].get(), sides[2].get(), sides[3].get()}));
    ticket->SetValue(kUnadjustedPaperRectKey, rect.get());
    settings.SetValue(kPaperInfoTicketKey, ticket.get());
}

bool PageFormat::LoadPaperTicket(const PrintSettings& settings) {
    const cf::Dictionary* ticket = settings.GetDictionary(kPaperInfoTicketKey);
    if (!ticket)
        return false;
    auto* ppdName = ticket->GetValueAs<cf::String>(kPPDPaperNameKey);
    auto* name = ticket->GetValueAs<cf::String>(kPaperNameKey);
    auto* custom = ticket->GetValueAs<cf::Boolean>(kCustomPaperKey);
    auto* rect = ticket->GetValueAs<cf::Array>(kUnadjustedPaperRectKey);
    // A ticket that has neither paper name is refused, and mPaper keeps its old value.
    if (!ppdName && !name)
        return false;
    PaperInfo paper;
    // Without a rectangle the paper keeps a zero rectangle; a rectangle that is not exactly four
    // numbers refuses the whole ticket.
    if (rect) {
        if (rect->Count() != 4)
            return false;
        double sides[4];
        for (size_t i = 0; i < 4; ++i) {
            auto* side = rect->GetValueAtIndexAs<cf::Number>(i);
            if (!side)
                return false;
            sides[i] = side->DoubleValue();
        }
        paper.unadjustedPaperRect = {sides[0], sides[1], sides[2], sides[3]};
    }
    if (ppdName)
        paper.ppdPaperName = ppdName->ToUTF8();
    if (name)
        paper.paperName = name->ToUTF8();
    // A missing custom-paper flag, or one that is not a boolean, counts as false.
    paper.customPaper = custom && custom->Value();
    mPaper = paper;
    return true;
}

} // namespace platform::printing
