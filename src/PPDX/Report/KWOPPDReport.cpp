// Readable views of a parsed document: JSON dump, option tree, error lines.
#include "PPDX/Report/KWOPPDReport.h"

#include "PPDX/PPDObjects/Controls/NumberText.h"
#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXCustomPageSizeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXFloatRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/PPDObjects/PPDXProperty.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/PPDObjects/PPDXScrollPane.h"
#include "PPDX/PPDObjects/Properties/PPDXProperties.h"
#include "PPDX/UIConstraints/UIConstraints.h"
#include "platform/cf/CFString.h"

#include <array>
#include <charconv>
#include <cstring>
#include <set>
#include <string_view>

namespace {

// ---------------------------------------------------------------- JSON text

// What a byte needs inside a JSON string: nothing, an escape, or (in file
// bytes, not in UTF-8 text) its two-byte UTF-8 form as a Latin-1 code point.
enum ByteClass : unsigned char { kPlain, kEscape, kHigh };

// Built at compile time: bytes below 0x20, the quote, the backslash and 0x7F need escaping, every
// byte from 0x80 up is high, and the rest are copied unchanged.
constexpr auto kByteClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (int c = 0; c < 256; ++c)
        classes[c] = c < 0x20 || c == '"' || c == '\\' || c == 0x7F ? kEscape
                     : c >= 0x80                                    ? kHigh
                                                                    : kPlain;
    return classes;
}();

// The letter of a two-byte escape, or 0 for a byte written as "\u00XX".
constexpr char ShortEscape(unsigned char c) {
    switch (c) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    default:
        return 0;
    }
}

// How many bytes each byte takes in a JSON string: of file bytes (a high
// byte as its two-byte UTF-8 form) and of UTF-8 text (a high byte as it is).
constexpr std::array<unsigned char, 256> MakeWidths(bool utf8) {
    std::array<unsigned char, 256> widths{};
    for (int c = 0; c < 256; ++c) {
        ByteClass const kind = kByteClasses[c];
        widths[c] = kind == kPlain                               ? 1
                    : kind == kHigh                              ? (utf8 ? 1 : 2)
                    : ShortEscape(static_cast<unsigned char>(c)) ? 2
                                                                 : 6;
    }
    return widths;
}
// Two tables are built once, and Quote picks one by mode, so the sizing pass and the writing pass
// always agree.
constexpr auto kByteWidths = MakeWidths(false);
constexpr auto kUtf8Widths = MakeWidths(true);

// The JSON text goes straight into one string. With a sink, the string is a
// buffer handed on whenever a member of a long list ends and kSpillSize bytes
// are waiting, so a large document is never held whole.
class JsonWriter {
public:
    // An object or array being written; a long list (depth >= 0) puts each
    // member on a line of its own, indented by its depth, so that dumps diff
    // well.
    struct List {
        // The bracket that Close writes.
        char close;
        // -1 keeps the list on one line; 0 or more is the nesting level used to indent its
        // members.
        int depth;
        // Cleared by the first Member, so every later member is preceded by a comma.
        bool first = true;
    };

    JsonWriter(std::string& text, JsonSink const* sink) : text(text), sink(sink) {}

    // The default depth of -1 gives an inline list, as used for header fields, flags and keyword
    // arrays.
    List Open(char open, char close, int lineDepth = -1) {
        text += open;
        return List{close, lineDepth};
    }
    // Starts the next member of list: the separator and, in a long list, the
    // member's line.
    void Member(List& list) {
        if (!list.first)
            text += ',';
        list.first = false;
        // Members of a long list at depth d start a new line indented (d + 1) * 2 spaces.
        if (list.depth >= 0)
            NewLine(list.depth + 1);
    }
    // Starts the next member of an object; keys are plain names, written
    // with their quotes and colon in one piece.
    template <size_t N> JsonWriter& Key(List& list, char const (&key)[N]) {
        Member(list);
        // N counts the terminating NUL, so the N - 1 key bytes, two quotes and a colon fill N + 2
        // bytes. For example, "code" has N = 5, which gives the seven bytes "code": with its
        // quotes and colon.
        char quoted[N + 2];
        quoted[0] = '"';
        std::memcpy(quoted + 1, key, N - 1);
        quoted[N] = '"';
        quoted[N + 1] = ':';
        text.append(quoted, N + 2);
        return *this;
    }
    void Close(List& list) {
        // The closing bracket goes on its own line at the list's depth only when the list has
        // members, so an empty long list stays "[]".
        if (list.depth >= 0 && !list.first)
            NewLine(list.depth);
        text += list.close;
    }
    // Hands the text on once enough of it waits.
    void Spill() {
        // Called after each member of a long list closes, so the sink receives chunks at member
        // boundaries and only once at least 64 KiB is waiting; joined in order, the chunks form
        // the whole document.
        if (sink && text.size() >= kSpillSize)
            Flush();
    }
    void Flush() {
        // Without a sink this does nothing, which is how DumpDocumentJson keeps the full text in
        // its string.
        if (sink && !text.empty()) {
            (*sink)(text);
            text.clear();
        }
    }

    void Raw(std::string_view raw) { text += raw; }
    void Bool(bool b) { text += b ? std::string_view("true") : std::string_view("false"); }
    void Null() { text += "null"; }
    // Fixed, three decimals, as the value strings write them, whatever the locale.
    void Number(double value) { text += NumberText::FormatFixed(value, 3); }
    template <typename Integer> void Int(Integer value) {
        // 24 bytes hold any long long in decimal: at most 19 digits plus a sign.
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value)).ptr;
        text.append(digits, end);
    }
    // File bytes, each written as the code point of the same number.
    void Bytes(std::string_view bytes) { Quote(bytes, false); }
    // A null pointer becomes JSON null rather than an empty string.
    void Bytes(char const* bytes) {
        if (bytes)
            Bytes(std::string_view(bytes));
        else
            Null();
    }
    // Text that is already UTF-8: only quotes, backslashes and controls are escaped.
    void Utf8(std::string_view utf8) { Quote(utf8, true); }
    void Name(cf::String const* name) {
        if (!name)
            return Null();
        // scratch is reused for every name, so names do not each allocate a buffer; characters
        // that UTF-8 cannot carry become '?'.
        name->GetBytes(platform::kTextEncodingUTF8, scratch, '?'); // as ToUTF8, into a kept buffer
        Utf8(scratch);
    }
    void Code(unsigned char const* code, long length) {
        // A null pointer or a length of zero or less becomes JSON null.
        if (!code || length <= 0)
            return Null();
        Bytes(std::string_view(reinterpret_cast<char const*>(code), static_cast<size_t>(length)));
    }

private:
    static constexpr size_t kSpillSize = 64 * 1024;

    // indent is a nesting level, two spaces per level.
    void NewLine(int indent) {
        text += '\n';
        text.append(static_cast<size_t>(indent) * 2, ' ');
    }

    // Sized first and then written in place: one growth of the text per
    // string, whatever its bytes.
    void Quote(std::string_view s, bool utf8) {
        std::array<unsigned char, 256> const& widths = utf8 ? kUtf8Widths : kByteWidths;
        // Starts at 2 for the two quotes. For example, in file-byte mode the bytes 61 22 E9 size
        // to 2 + 1 + 2 + 2 = 7, and the output is the quote, a, backslash, quote, C3, A9, quote.
        size_t size = 2;
        for (char c : s)
            size += widths[static_cast<unsigned char>(c)];
        size_t const at = text.size();
        // One resize makes room for the whole string; the loop below then writes through a raw
        // pointer and fills exactly the sized bytes.
        text.resize(at + size);
        char* out = text.data() + at;
        *out++ = '"';
        for (char byte : s) {
            unsigned char const c = static_cast<unsigned char>(byte);
            switch (widths[c]) {
            case 1:
                *out++ = byte;
                break;
            case 2:
                // Width 2 covers both high bytes in file mode and two-letter escapes, and the
                // class table tells them apart. In UTF-8 mode high bytes have width 1, so they
                // never reach this case.
                if (kByteClasses[c] == kHigh) {
                    *out++ = static_cast<char>(0xC0 | (c >> 6));
                    *out++ = static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    *out++ = '\\';
                    *out++ = ShortEscape(c);
                }
                break;
            // Width 6: backslash, u, 00 and two lowercase hex digits. Only bytes below 0x80 land
            // here, so the high digit is at most 7.
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                char const escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                std::memcpy(out, escape, sizeof escape);
                out += sizeof escape;
            }
            }
        }
        *out = '"';
    }

    // The caller's string. The writer appends to it and, when there is a sink, clears it after
    // each hand-off.
    std::string& text;
    // May be null, in which case Spill and Flush do nothing.
    JsonSink const* sink;
    std::string scratch;
};

using List = JsonWriter::List;

// element must not be null. The result is null for an element without a parent.
char const* ParentKeyword(PPDXElement const* element) {
    PPDXElement* parent = element->GetParent();
    return parent ? parent->Keyword() : nullptr;
}

// Any type not listed, including unknown ones, is written as "none".
char const* TypeName(CNTL_TYPE type) {
    switch (type) {
    case CNTL_JOBNOTE:
        return "jobnote";
    case CNTL_RANGE:
        return "range";
    case CNTL_FLOATRANGE:
        return "floatrange";
    case CNTL_BOOLEAN:
        return "boolean";
    case CNTL_POPUP:
        return "popup";
    case CNTL_SPECIALOPTION:
        return "specialoption";
    case CNTL_CUSTOMPAGESIZE:
        return "custompagesize";
    default:
        return "none";
    }
}

void WriteValue(JsonWriter& out, PPDXControl& control) {
    // The value string is copied, written (null becomes JSON null inside Name), then released.
    cf::String const* value = control.CopyCurrentControlValueString();
    out.Name(value);
    cf::Release(value);
}

// An inline array of control keywords; a null control list writes [].
void WriteKeywords(JsonWriter& out, PPDXControls* controls) {
    List list = out.Open('[', ']');
    if (controls) {
        CNTL_TYPE type;
        // First and Next fill type, which is not used here.
        for (PPDXControl* c = controls->First(type); c; c = controls->Next(type)) {
            out.Member(list);
            out.Bytes(c->Keyword());
        }
    }
    out.Close(list);
}

// An inline object; any header field the document lacks is written as null by Bytes.
void WriteHeader(JsonWriter& out, KWOPPD& doc) {
    List header = out.Open('{', '}');
    out.Key(header, "formatVersion").Bytes(doc.FormatVersion());
    out.Key(header, "fileVersion").Bytes(doc.FileVersion());
    out.Key(header, "pcFileName").Bytes(doc.PCFileName());
    out.Key(header, "languageVersion").Bytes(doc.LanguageVersion());
    out.Key(header, "languageEncoding").Bytes(doc.LanguageEncoding());
    out.Key(header, "modelName").Bytes(doc.ModelName());
    out.Key(header, "makerVersion").Bytes(doc.MakerVersion());
    out.Key(header, "makerFileVersion").Bytes(doc.MakerFileVersion());
    out.Key(header, "pathToPDE").Bytes(doc.PathToPDE());
    out.Close(header);
}

void WriteErrors(JsonWriter& out, PPDXErrors* errors) {
    // Depth 1 because the list sits inside the root object at depth 0, so each error goes on its
    // own line indented four spaces.
    List list = out.Open('[', ']', 1);
    // With a null list the loop starts at null, so errors->Next is never reached.
    for (PPDXErrorObj* e = errors ? errors->First() : nullptr; e; e = errors->Next()) {
        out.Member(list);
        List item = out.Open('{', '}');
        out.Key(item, "code").Int(e->Code());
        out.Key(item, "name");
        // Codes that PPDErrName cannot name are written as null.
        if (char const* name = PPDErrName(e->Code()))
            out.Utf8(name);
        else
            out.Null();
        out.Key(item, "keyword").Bytes(e->Keyword());
        out.Key(item, "fatal").Bool(e->IsFatal());
        out.Close(item);
        out.Spill();
    }
    out.Close(list);
}

void WriteProperties(JsonWriter& out, PPDXProperties* properties) {
    List list = out.Open('[', ']', 1);
    // Properties are walked with the list's own cursor, so nothing else should walk the same list
    // during this loop.
    for (PPDXProperty* p = properties ? properties->First() : nullptr; p; p = properties->Next()) {
        out.Member(list);
        List item = out.Open('{', '}');
        out.Key(item, "keyword").Bytes(p->Keyword());
        out.Key(item, "name").Name(p->CFStringUserName());
        out.Key(item, "visible").Bool(p->IsVisible());
        out.Key(item, "showInPrintProp").Bool(p->ShowInPrintProp());
        out.Key(item, "showInApp").Bool(p->ShowInApp());
        PPDXScrollPane* pane = p->GetScrollDown();
        // A page without a scroll pane writes "scrollPane": null.
        out.Key(item, "scrollPane").Bytes(pane ? pane->Keyword() : nullptr);
        out.Close(item);
        out.Spill();
    }
    out.Close(list);
}

void WriteGroups(JsonWriter& out, PPDXGroups* groups) {
    List list = out.Open('[', ']', 1);
    for (PPDXGroup* g = groups ? groups->First() : nullptr; g; g = groups->Next()) {
        // Both casts decide the kind; the roll-down check comes first, and a group that is neither
        // is written as "group".
        auto* rollDown = dynamic_cast<PPDXRollDown*>(g);
        auto* pane = dynamic_cast<PPDXScrollPane*>(g);
        out.Member(list);
        List item = out.Open('{', '}');
        out.Key(item, "keyword").Bytes(g->Keyword());
        out.Key(item, "name").Name(g->CFStringUserName());
        out.Key(item, "kind").Utf8(rollDown ? "rolldown" : pane ? "scrollpane" : "group");
        out.Key(item, "visible").Bool(g->IsVisible());
        out.Key(item, "parent").Bytes(ParentKeyword(g));
        out.Key(item, "controls");
        // Only roll-downs carry controls; every other kind writes an empty array.
        WriteKeywords(out, rollDown ? rollDown->Controls() : nullptr);
        out.Key(item, "rollDowns");
        List rollDowns = out.Open('[', ']');
        // Only scroll panes carry roll-downs; for every other kind the array stays empty.
        if (PPDXGroups* children = pane ? pane->RollDowns() : nullptr)
            for (PPDXGroup* r = children->First(); r; r = children->Next()) {
                out.Member(rollDowns);
                out.Bytes(r->Keyword());
            }
        out.Close(rollDowns);
        out.Close(item);
        out.Spill();
    }
    out.Close(list);
}

// Appends fields to the control's object that is already open, so it must run after the common
// keys and before WriteControls closes item.
void WritePopupFields(JsonWriter& out, List& item, PPDXPopupControl& popup) {
    out.Key(item, "multiple").Bool(popup.CanSelectMultipleItems());
    out.Key(item, "installable").Bool(popup.IsInstallableOption());
    out.Key(item, "default").Bytes(popup.GetDefaultKeyword());
    out.Key(item, "choices");
    List choices = out.Open('[', ']');
    // Choices come from the popup's own item cursor, in list order.
    for (_PopupItem* i = popup.FirstItem(); i; i = popup.NextItem()) {
        out.Member(choices);
        List choice = out.Open('{', '}');
        out.Key(choice, "keyword")
            .Bytes(i->keyword ? static_cast<char const*>(*i->keyword) : nullptr);
        out.Key(choice, "name").Name(i->LocalName());
        // The choice's code bytes are written as file bytes, or null when there are none.
        out.Key(choice, "code").Code(i->psData, static_cast<long>(i->psLength));
        out.Key(choice, "selected").Bool(i->selected != 0);
        out.Close(choice);
    }
    out.Close(choices);
}

void WriteBooleanFields(JsonWriter& out, List& item, PPDXBooleanControl& boolean) {
    out.Key(item, "default").Bool(boolean.DefaultState());
    out.Key(item, "state").Bool(boolean.IsTrue());
    out.Key(item, "trueText").Bytes(boolean.TrueDisplayText());
    out.Key(item, "falseText").Bytes(boolean.FalseDisplayText());
    out.Key(item, "trueCode").Code(boolean.TrueCode(), boolean.TrueCodeLength());
    out.Key(item, "falseCode").Code(boolean.FalseCode(), boolean.FalseCodeLength());
}

// The control's code template, as file bytes or null.
void WriteTemplate(JsonWriter& out, List& item, PPDXControl const& control) {
    out.Key(item, "template").Code(control.PSData(), control.PSDataLength());
}

void WriteRangeFields(JsonWriter& out, List& item, PPDXRangeControl& range) {
    out.Key(item, "min").Int(range.MinVal());
    out.Key(item, "max").Int(range.MaxVal());
    out.Key(item, "increment").Int(range.Increment());
    out.Key(item, "default").Int(range.DefaultValue());
    WriteTemplate(out, item, range);
}

void WriteFloatRangeFields(JsonWriter& out, List& item, PPDXFloatRangeControl& range) {
    out.Key(item, "min").Number(range.MinVal());
    out.Key(item, "max").Number(range.MaxVal());
    out.Key(item, "increment").Number(range.Increment());
    out.Key(item, "default").Number(range.DefaultValue());
    WriteTemplate(out, item, range);
}

void WriteJobNoteFields(JsonWriter& out, List& item, PPDXJobNote& note) {
    out.Key(item, "maxLength").Int(note.MaxLength());
    out.Key(item, "minLength").Int(note.MinLength());
    out.Key(item, "flagBits").Int(note.Flags());
    out.Key(item, "notes").Bytes(note.GetNotes());
    out.Key(item, "defaultNotes").Bytes(note.GetDefaultNotes());
    WriteTemplate(out, item, note);
}

void WriteCustomPageSizeFields(JsonWriter& out, List& item, PPDXCustomPageSizeControl& size) {
    out.Key(item, "width").Number(size.GetWidth());
    out.Key(item, "height").Number(size.GetHeight());
    out.Key(item, "minWidth").Number(size.MinWidth());
    out.Key(item, "maxWidth").Number(size.MaxWidth());
    out.Key(item, "minHeight").Number(size.MinHeight());
    out.Key(item, "maxHeight").Number(size.MaxHeight());
}

void WriteControls(JsonWriter& out, PPDXControls* controls) {
    List list = out.Open('[', ']', 1);
    CNTL_TYPE type;
    // Each control is one line-broken object; the type-specific fields below are added to the same
    // object before it closes.
    for (PPDXControl* c = controls ? controls->First(type) : nullptr; c; c = controls->Next(type)) {
        out.Member(list);
        List item = out.Open('{', '}');
        out.Key(item, "keyword").Bytes(c->Keyword());
        out.Key(item, "name").Name(c->CFStringUserName());
        out.Key(item, "type").Utf8(TypeName(c->Type()));
        out.Key(item, "visible").Bool(c->IsVisible());
        out.Key(item, "parent").Bytes(ParentKeyword(c));
        out.Key(item, "flags");
        List flags = out.Open('[', ']');
        // The control's flags come from its own cursor, as an inline array of strings.
        for (char const* f = c->FirstControlFlag(); f; f = c->NextControlFlag()) {
            out.Member(flags);
            out.Bytes(f);
        }
        out.Close(flags);
        out.Key(item, "value");
        WriteValue(out, *c);
        // The first cast that succeeds wins; a control that matches none of these classes gets
        // only the common fields.
        if (auto* popup = dynamic_cast<PPDXPopupControl*>(c))
            WritePopupFields(out, item, *popup);
        else if (auto* boolean = dynamic_cast<PPDXBooleanControl*>(c))
            WriteBooleanFields(out, item, *boolean);
        else if (auto* range = dynamic_cast<PPDXRangeControl*>(c))
            WriteRangeFields(out, item, *range);
        else if (auto* decimal = dynamic_cast<PPDXFloatRangeControl*>(c))
            WriteFloatRangeFields(out, item, *decimal);
        else if (auto* note = dynamic_cast<PPDXJobNote*>(c))
            WriteJobNoteFields(out, item, *note);
        else if (auto* size = dynamic_cast<PPDXCustomPageSizeControl*>(c))
            WriteCustomPageSizeFields(out, item, *size);
        out.Close(item);
        out.Spill();
    }
    out.Close(list);
}

void WriteShortcuts(JsonWriter& out, PPDXShortcuts* shortcuts) {
    List list = out.Open('[', ']');
    for (PPDXControl* c = shortcuts ? shortcuts->First() : nullptr; c; c = shortcuts->Next()) {
        out.Member(list);
        out.Bytes(c->Keyword());
    }
    out.Close(list);
}

// Constraint pairs in forest order: by key, then option, then list order.
void WriteForest(JsonWriter& out, ConstraintForest const& forest, CStringSoup const& strings) {
    List list = out.Open('[', ']', 1);
    // Every index in the string table is tried as a key; indexes without a tree are skipped.
    for (long key = 0; key < static_cast<long>(strings.size()); ++key) {
        KeyConstraintTree const* tree = forest.GetTree(key);
        if (!tree)
            continue;
        // Each option list from ForEachEnabled gives one entry per pair, and all four strings are
        // looked up by index in the same table.
        tree->ForEachEnabled(-1, [&](ItemConstraintList const& options) {
            for (KVPair const& pair : options.Pairs()) {
                out.Member(list);
                List item = out.Open('{', '}');
                out.Key(item, "key1").Bytes(strings.Find(key));
                out.Key(item, "option1").Bytes(strings.Find(options.Option()));
                out.Key(item, "key2").Bytes(strings.Find(pair.first));
                out.Key(item, "option2").Bytes(strings.Find(pair.second));
                out.Close(item);
                out.Spill();
            }
        });
    }
    out.Close(list);
}

void WriteDocument(JsonWriter& out, KWOPPD& doc) {
    // Held for the whole dump, so every walk below runs under kDisplayAll.
    ScopedDisplayOptions all(kDisplayAll);
    // The root is at depth 0, so its keys sit on lines indented two spaces and the final brace is
    // at column 0.
    List root = out.Open('{', '}', 0);
    out.Key(root, "validPPD").Bool(doc.IsValidPPD());
    out.Key(root, "validPrinterName").Bool(doc.IsValidPrinterName());
    out.Key(root, "header");
    WriteHeader(out, doc);
    out.Key(root, "errors");
    WriteErrors(out, doc.GetErrors());
    out.Key(root, "properties");
    WriteProperties(out, doc.GetProperties());
    out.Key(root, "groups");
    WriteGroups(out, doc.GetGroups());
    out.Key(root, "controls");
    WriteControls(out, doc.GetControls());
    out.Key(root, "shortcuts");
    WriteShortcuts(out, doc.GetShortcuts());
    UIConstraints* constraints = doc.GetUIConstraints();
    if (constraints) {
        // The constraint and requires forests share this one string table.
        CStringSoup const& strings = *constraints->GetConstraintStrings();
        out.Key(root, "constraints");
        WriteForest(out, *constraints->GetConstraintForest(), strings);
        out.Key(root, "requires");
        WriteForest(out, *constraints->GetRequiresForest(), strings);
    } else {
        // Without constraints both keys are still written as empty arrays, so the output always
        // has the same top-level keys.
        out.Key(root, "constraints").Raw("[]");
        out.Key(root, "requires").Raw("[]");
    }
    out.Close(root);
    // The trailing newline is added last, then Flush hands whatever is left to the sink.
    out.Raw("\n");
    out.Flush();
}

// ---------------------------------------------------------------- option tree

// The display name, without the blank a group title carries at its end.
std::string NameText(PPDXElement const& element) {
    cf::String const* name = element.CFStringUserName();
    std::string text = name ? name->ToUTF8() : std::string();
    // For example, "Paper Size " becomes "Paper Size".
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// The keyword without its leading "*", as lpoptions shows it.
std::string OptionKeyword(char const* keyword) {
    if (!keyword)
        return {};
    // For example, "*PageSize" becomes "PageSize"; a keyword without the star is kept as it is.
    return keyword[0] == '*' ? keyword + 1 : keyword;
}

std::string ControlLine(PPDXControl& control) {
    // The line has the form keyword/name: followed by values, for example "PageSize/Paper Size:
    // *Letter A4".
    std::string line = OptionKeyword(control.Keyword()) + "/" + NameText(control) + ":";
    if (auto* popup = dynamic_cast<PPDXPopupControl*>(&control)) {
        char const* def = popup->GetDefaultKeyword();
        for (_PopupItem* i = popup->FirstItem(); i; i = popup->NextItem()) {
            // An item without a keyword still adds its separating space, followed by nothing.
            char const* keyword = i->keyword ? static_cast<char const*>(*i->keyword) : "";
            line += ' ';
            // The default choice is starred by byte comparison; with a null default no choice is
            // starred.
            if (def && std::strcmp(def, keyword) == 0)
                line += '*';
            line += keyword;
        }
    } else if (auto* boolean = dynamic_cast<PPDXBooleanControl*>(&control)) {
        // Booleans list both states, with the default starred.
        line += boolean->DefaultState() ? " *True False" : " True *False";
    } else {
        // Other controls show their current value string, or nothing after the space when there is
        // none.
        cf::String const* value = control.CopyCurrentControlValueString();
        line += ' ';
        if (value)
            line += value->ToUTF8();
        cf::Release(value);
    }
    line += '\n';
    return line;
}

std::string Heading(int depth, PPDXElement const& element) {
    // Two spaces per depth, the trimmed name, then the keyword in brackets, which stay empty when
    // there is no keyword.
    return std::string(static_cast<size_t>(depth) * 2, ' ') + NameText(element) + " [" +
           (element.Keyword() ? element.Keyword() : "") + "]\n";
}

} // namespace

void WriteDocumentJson(KWOPPD& doc, JsonSink const& sink) {
    std::string buffer;
    // A local buffer; WriteDocument flushes its last part to the sink before returning.
    JsonWriter out(buffer, &sink);
    WriteDocument(out, doc);
}

std::string DumpDocumentJson(KWOPPD& doc) {
    std::string text;
    // No sink, so Spill and Flush do nothing and the whole document stays in text.
    JsonWriter out(text, nullptr);
    WriteDocument(out, doc);
    return text;
}

std::string FormatOptionsTree(KWOPPD& doc) {
    // The panel's view: visible elements only.
    ScopedDisplayOptions shown(kDisplayDefault);
    std::string out;
    // Records each control written under the page tree so the second pass does not list it again.
    std::set<PPDXControl const*> placed;
    if (PPDXProperties* pages = doc.GetProperties()) {
        for (PPDXProperty* page = pages->First(); page; page = pages->Next()) {
            if (!page->IsVisible())
                continue;
            out += Heading(0, *page);
            PPDXScrollPane* pane = page->GetScrollDown();
            // A page's heading is still written when its pane is missing, hidden or has no
            // roll-downs; only the subtree is skipped.
            if (!pane || !pane->IsVisible() || !pane->RollDowns())
                continue;
            out += Heading(1, *pane);
            PPDXGroups* rollDowns = pane->RollDowns();
            for (PPDXGroup* g = rollDowns->First(); g; g = rollDowns->Next()) {
                auto* rollDown = dynamic_cast<PPDXRollDown*>(g);
                // Entries that are not roll-downs, are hidden, or have no controls add nothing.
                if (!rollDown || !rollDown->IsVisible() || !rollDown->Controls())
                    continue;
                out += Heading(2, *rollDown);
                CNTL_TYPE type;
                PPDXControls* controls = rollDown->Controls();
                for (PPDXControl* c = controls->First(type); c; c = controls->Next(type)) {
                    // Controls sit at the third level, six spaces deep.
                    out += std::string(6, ' ') + ControlLine(*c);
                    placed.insert(c);
                }
            }
        }
    }
    // Controls the tree does not reach (orphans, the installable options section).
    std::string rest;
    if (PPDXControls* controls = doc.GetControls()) {
        // For this walk the display options switch to kDisplayOrphans, then go back to
        // kDisplayDefault when the block ends.
        ScopedDisplayOptions visibleOnly(kDisplayOrphans);
        CNTL_TYPE type;
        for (PPDXControl* c = controls->First(type); c; c = controls->Next(type))
            if (c->IsOrphan() && !placed.count(c))
                rest += "  " + ControlLine(*c);
    }
    // The "Other options" heading appears only when at least one such control exists.
    if (!rest.empty())
        out += "Other options\n" + rest;
    return out;
}

std::string FormatErrorLine(PPDXErrorObj const& error) {
    char const* name = PPDErrName(error.Code());
    // The line has the form "error <code> <name> [keyword] (fatal|not fatal)", and codes without a
    // name read PPDErr_Unknown.
    std::string line =
        "error " + std::to_string(error.Code()) + " " + (name ? name : "PPDErr_Unknown");
    if (char const* keyword = error.Keyword())
        line += std::string(" ") + keyword;
    return line + (error.IsFatal() ? " (fatal)" : " (not fatal)");
}
