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

#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>

namespace {

// ---------------------------------------------------------------- JSON text

void AppendEscaped(std::string& out, uint32_t codePoint) {
    switch (codePoint) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    if (codePoint < 0x20 || codePoint == 0x7F) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", codePoint);
        out += escape;
    } else if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else {
        // Only Latin-1 code points come here: two bytes of UTF-8.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Bytes, each written as the code point of the same number.
std::string BytesJson(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes)
        AppendEscaped(out, c);
    return out + "\"";
}

std::string BytesJson(char const* bytes) { return bytes ? BytesJson(std::string_view(bytes)) : "null"; }

// Text that is already UTF-8: only quotes, backslashes and controls are escaped.
std::string Utf8Json(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c < 0x80)
            AppendEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

std::string NameJson(cf::String const* name) { return name ? Utf8Json(name->ToUTF8()) : "null"; }

std::string BoolJson(bool b) { return b ? "true" : "false"; }

std::string CodeJson(unsigned char const* code, long length) {
    if (!code || length <= 0)
        return "null";
    return BytesJson(std::string_view(reinterpret_cast<char const*>(code), static_cast<size_t>(length)));
}

// A JSON object or array written member by member; a long list puts each
// member on a line of its own (indented by its depth) so that dumps diff well.
// With a sink the text goes out as it is made and Done() returns nothing, so
// a large list is never held whole.
class JsonList {
public:
    JsonList(char open, char close, int lineDepth = -1, JsonSink const* sink = nullptr)
        : close(close), depth(lineDepth), sink(sink) {
        text += open;
    }
    void Add(std::string const& value) {
        BeginMember();
        text += value;
        if (text.size() >= kSpillSize)
            Flush();
    }
    void Add(char const* key, std::string const& value) { Add(Utf8Json(key) + ":" + value); }
    // Starts a member whose value the caller then writes through the sink.
    void AddKey(char const* key) {
        BeginMember();
        text += Utf8Json(key) + ":";
        Flush();
    }
    std::string Done() {
        if (depth >= 0 && !first)
            NewLine(depth);
        text += close;
        if (!sink)
            return std::move(text);
        Flush();
        return {};
    }

private:
    static constexpr size_t kSpillSize = 64 * 1024;

    void BeginMember() {
        if (!first)
            text += ',';
        first = false;
        if (depth >= 0)
            NewLine(depth + 1);
    }
    void NewLine(int indent) {
        text += '\n';
        text.append(static_cast<size_t>(indent) * 2, ' ');
    }
    void Flush() {
        if (sink && !text.empty()) {
            (*sink)(text);
            text.clear();
        }
    }

    std::string text;
    char close;
    int depth;
    JsonSink const* sink;
    bool first = true;
};

char const* ParentKeyword(PPDXElement const* element) {
    PPDXElement* parent = element->GetParent();
    return parent ? parent->Keyword() : nullptr;
}

char const* TypeName(CNTL_TYPE type) {
    switch (type) {
    case CNTL_JOBNOTE: return "jobnote";
    case CNTL_RANGE: return "range";
    case CNTL_FLOATRANGE: return "floatrange";
    case CNTL_BOOLEAN: return "boolean";
    case CNTL_POPUP: return "popup";
    case CNTL_SPECIALOPTION: return "specialoption";
    case CNTL_CUSTOMPAGESIZE: return "custompagesize";
    default: return "none";
    }
}

std::string ValueJson(PPDXControl& control) {
    cf::String const* value = control.CopyCurrentControlValueString();
    std::string json = NameJson(value);
    cf::Release(value);
    return json;
}

std::string KeywordsJson(PPDXControls* controls) {
    JsonList list('[', ']');
    if (controls) {
        CNTL_TYPE type;
        for (PPDXControl* c = controls->First(type); c; c = controls->Next(type))
            list.Add(BytesJson(c->Keyword()));
    }
    return list.Done();
}

std::string HeaderJson(KWOPPD& doc) {
    JsonList header('{', '}');
    header.Add("formatVersion", BytesJson(doc.FormatVersion()));
    header.Add("fileVersion", BytesJson(doc.FileVersion()));
    header.Add("pcFileName", BytesJson(doc.PCFileName()));
    header.Add("languageVersion", BytesJson(doc.LanguageVersion()));
    header.Add("languageEncoding", BytesJson(doc.LanguageEncoding()));
    header.Add("modelName", BytesJson(doc.ModelName()));
    header.Add("makerVersion", BytesJson(doc.MakerVersion()));
    header.Add("makerFileVersion", BytesJson(doc.MakerFileVersion()));
    header.Add("pathToPDE", BytesJson(doc.PathToPDE()));
    return header.Done();
}

std::string ErrorsJson(PPDXErrors* errors, JsonSink const* sink = nullptr) {
    JsonList list('[', ']', 1, sink);
    if (!errors)
        return list.Done();
    for (PPDXErrorObj* e = errors->First(); e; e = errors->Next()) {
        JsonList item('{', '}');
        item.Add("code", std::to_string(e->Code()));
        char const* name = PPDErrName(e->Code());
        item.Add("name", name ? Utf8Json(name) : "null");
        item.Add("keyword", BytesJson(e->Keyword()));
        item.Add("fatal", BoolJson(e->IsFatal()));
        list.Add(item.Done());
    }
    return list.Done();
}

std::string PropertiesJson(PPDXProperties* properties, JsonSink const* sink = nullptr) {
    JsonList list('[', ']', 1, sink);
    if (!properties)
        return list.Done();
    for (PPDXProperty* p = properties->First(); p; p = properties->Next()) {
        JsonList item('{', '}');
        item.Add("keyword", BytesJson(p->Keyword()));
        item.Add("name", NameJson(p->CFStringUserName()));
        item.Add("visible", BoolJson(p->IsVisible()));
        item.Add("showInPrintProp", BoolJson(p->ShowInPrintProp()));
        item.Add("showInApp", BoolJson(p->ShowInApp()));
        PPDXScrollPane* pane = p->GetScrollDown();
        item.Add("scrollPane", BytesJson(pane ? pane->Keyword() : nullptr));
        list.Add(item.Done());
    }
    return list.Done();
}

std::string GroupsJson(PPDXGroups* groups, JsonSink const* sink = nullptr) {
    JsonList list('[', ']', 1, sink);
    if (!groups)
        return list.Done();
    for (PPDXGroup* g = groups->First(); g; g = groups->Next()) {
        auto* rollDown = dynamic_cast<PPDXRollDown*>(g);
        auto* pane = dynamic_cast<PPDXScrollPane*>(g);
        JsonList item('{', '}');
        item.Add("keyword", BytesJson(g->Keyword()));
        item.Add("name", NameJson(g->CFStringUserName()));
        item.Add("kind", Utf8Json(rollDown ? "rolldown" : pane ? "scrollpane" : "group"));
        item.Add("visible", BoolJson(g->IsVisible()));
        item.Add("parent", BytesJson(ParentKeyword(g)));
        item.Add("controls", KeywordsJson(rollDown ? rollDown->Controls() : nullptr));
        JsonList rollDowns('[', ']');
        if (PPDXGroups* children = pane ? pane->RollDowns() : nullptr)
            for (PPDXGroup* r = children->First(); r; r = children->Next())
                rollDowns.Add(BytesJson(r->Keyword()));
        item.Add("rollDowns", rollDowns.Done());
        list.Add(item.Done());
    }
    return list.Done();
}

void AddPopupFields(JsonList& item, PPDXPopupControl& popup) {
    item.Add("multiple", BoolJson(popup.CanSelectMultipleItems()));
    item.Add("installable", BoolJson(popup.IsInstallableOption()));
    item.Add("default", BytesJson(popup.GetDefaultKeyword()));
    JsonList choices('[', ']');
    for (_PopupItem* i = popup.FirstItem(); i; i = popup.NextItem()) {
        JsonList choice('{', '}');
        choice.Add("keyword", BytesJson(i->keyword ? static_cast<char const*>(*i->keyword) : nullptr));
        choice.Add("name", NameJson(i->LocalName()));
        choice.Add("code", CodeJson(i->psData, static_cast<long>(i->psLength)));
        choice.Add("selected", BoolJson(i->selected != 0));
        choices.Add(choice.Done());
    }
    item.Add("choices", choices.Done());
}

void AddBooleanFields(JsonList& item, PPDXBooleanControl& boolean) {
    item.Add("default", BoolJson(boolean.DefaultState()));
    item.Add("state", BoolJson(boolean.IsTrue()));
    item.Add("trueText", BytesJson(boolean.TrueDisplayText()));
    item.Add("falseText", BytesJson(boolean.FalseDisplayText()));
    item.Add("trueCode", CodeJson(boolean.TrueCode(), boolean.TrueCodeLength()));
    item.Add("falseCode", CodeJson(boolean.FalseCode(), boolean.FalseCodeLength()));
}

// Decimal values as the value strings write them, without regard to the locale.
std::string NumberJson(double value) { return NumberText::FormatFixed(value, 3); }

std::string TemplateJson(PPDXControl const& control) {
    return CodeJson(control.PSData(), control.PSDataLength());
}

void AddRangeFields(JsonList& item, PPDXRangeControl& range) {
    item.Add("min", std::to_string(range.MinVal()));
    item.Add("max", std::to_string(range.MaxVal()));
    item.Add("increment", std::to_string(range.Increment()));
    item.Add("default", std::to_string(range.DefaultValue()));
    item.Add("template", TemplateJson(range));
}

void AddFloatRangeFields(JsonList& item, PPDXFloatRangeControl& range) {
    item.Add("min", NumberJson(range.MinVal()));
    item.Add("max", NumberJson(range.MaxVal()));
    item.Add("increment", NumberJson(range.Increment()));
    item.Add("default", NumberJson(range.DefaultValue()));
    item.Add("template", TemplateJson(range));
}

void AddJobNoteFields(JsonList& item, PPDXJobNote& note) {
    item.Add("maxLength", std::to_string(note.MaxLength()));
    item.Add("minLength", std::to_string(note.MinLength()));
    item.Add("flagBits", std::to_string(note.Flags()));
    item.Add("notes", BytesJson(note.GetNotes()));
    item.Add("defaultNotes", BytesJson(note.GetDefaultNotes()));
    item.Add("template", TemplateJson(note));
}

void AddCustomPageSizeFields(JsonList& item, PPDXCustomPageSizeControl& size) {
    item.Add("width", NumberJson(size.GetWidth()));
    item.Add("height", NumberJson(size.GetHeight()));
    item.Add("minWidth", NumberJson(size.MinWidth()));
    item.Add("maxWidth", NumberJson(size.MaxWidth()));
    item.Add("minHeight", NumberJson(size.MinHeight()));
    item.Add("maxHeight", NumberJson(size.MaxHeight()));
}

std::string ControlsJson(PPDXControls* controls, JsonSink const* sink = nullptr) {
    JsonList list('[', ']', 1, sink);
    if (!controls)
        return list.Done();
    CNTL_TYPE type;
    for (PPDXControl* c = controls->First(type); c; c = controls->Next(type)) {
        JsonList item('{', '}');
        item.Add("keyword", BytesJson(c->Keyword()));
        item.Add("name", NameJson(c->CFStringUserName()));
        item.Add("type", Utf8Json(TypeName(c->Type())));
        item.Add("visible", BoolJson(c->IsVisible()));
        item.Add("parent", BytesJson(ParentKeyword(c)));
        JsonList flags('[', ']');
        for (char const* f = c->FirstControlFlag(); f; f = c->NextControlFlag())
            flags.Add(BytesJson(f));
        item.Add("flags", flags.Done());
        item.Add("value", ValueJson(*c));
        if (auto* popup = dynamic_cast<PPDXPopupControl*>(c))
            AddPopupFields(item, *popup);
        else if (auto* boolean = dynamic_cast<PPDXBooleanControl*>(c))
            AddBooleanFields(item, *boolean);
        else if (auto* range = dynamic_cast<PPDXRangeControl*>(c))
            AddRangeFields(item, *range);
        else if (auto* decimal = dynamic_cast<PPDXFloatRangeControl*>(c))
            AddFloatRangeFields(item, *decimal);
        else if (auto* note = dynamic_cast<PPDXJobNote*>(c))
            AddJobNoteFields(item, *note);
        else if (auto* size = dynamic_cast<PPDXCustomPageSizeControl*>(c))
            AddCustomPageSizeFields(item, *size);
        list.Add(item.Done());
    }
    return list.Done();
}

std::string ShortcutsJson(PPDXShortcuts* shortcuts) {
    JsonList list('[', ']');
    if (shortcuts)
        for (PPDXControl* c = shortcuts->First(); c; c = shortcuts->Next())
            list.Add(BytesJson(c->Keyword()));
    return list.Done();
}

// Constraint pairs in forest order: by key, then option, then list order.
std::string ForestJson(ConstraintForest const& forest, CStringSoup const& strings,
                       JsonSink const* sink = nullptr) {
    JsonList list('[', ']', 1, sink);
    for (long key = 0; key < static_cast<long>(strings.size()); ++key) {
        KeyConstraintTree const* tree = forest.GetTree(key);
        if (!tree)
            continue;
        tree->ForEachEnabled(-1, [&](ItemConstraintList const& options) {
            for (KVPair const& pair : options.Pairs()) {
                JsonList item('{', '}');
                item.Add("key1", BytesJson(strings.Find(key)));
                item.Add("option1", BytesJson(strings.Find(options.Option())));
                item.Add("key2", BytesJson(strings.Find(pair.first)));
                item.Add("option2", BytesJson(strings.Find(pair.second)));
                list.Add(item.Done());
            }
        });
    }
    return list.Done();
}

// ---------------------------------------------------------------- option tree

// The display name, without the blank a group title carries at its end.
std::string NameText(PPDXElement const& element) {
    cf::String const* name = element.CFStringUserName();
    std::string text = name ? name->ToUTF8() : std::string();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// The keyword without its leading "*", as lpoptions shows it.
std::string OptionKeyword(char const* keyword) {
    if (!keyword)
        return {};
    return keyword[0] == '*' ? keyword + 1 : keyword;
}

std::string ControlLine(PPDXControl& control) {
    std::string line = OptionKeyword(control.Keyword()) + "/" + NameText(control) + ":";
    if (auto* popup = dynamic_cast<PPDXPopupControl*>(&control)) {
        char const* def = popup->GetDefaultKeyword();
        for (_PopupItem* i = popup->FirstItem(); i; i = popup->NextItem()) {
            char const* keyword = i->keyword ? static_cast<char const*>(*i->keyword) : "";
            line += ' ';
            if (def && std::strcmp(def, keyword) == 0)
                line += '*';
            line += keyword;
        }
    } else if (auto* boolean = dynamic_cast<PPDXBooleanControl*>(&control)) {
        line += boolean->DefaultState() ? " *True False" : " True *False";
    } else {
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
    return std::string(static_cast<size_t>(depth) * 2, ' ') + NameText(element) + " [" +
           (element.Keyword() ? element.Keyword() : "") + "]\n";
}

} // namespace

void WriteDocumentJson(KWOPPD& doc, JsonSink const& sink) {
    ScopedDisplayOptions all(kDisplayAll);
    JsonList root('{', '}', 0, &sink);
    root.Add("validPPD", BoolJson(doc.IsValidPPD()));
    root.Add("validPrinterName", BoolJson(doc.IsValidPrinterName()));
    root.Add("header", HeaderJson(doc));
    root.AddKey("errors");
    ErrorsJson(doc.GetErrors(), &sink);
    root.AddKey("properties");
    PropertiesJson(doc.GetProperties(), &sink);
    root.AddKey("groups");
    GroupsJson(doc.GetGroups(), &sink);
    root.AddKey("controls");
    ControlsJson(doc.GetControls(), &sink);
    root.Add("shortcuts", ShortcutsJson(doc.GetShortcuts()));
    UIConstraints* constraints = doc.GetUIConstraints();
    if (constraints) {
        CStringSoup const& strings = *constraints->GetConstraintStrings();
        root.AddKey("constraints");
        ForestJson(*constraints->GetConstraintForest(), strings, &sink);
        root.AddKey("requires");
        ForestJson(*constraints->GetRequiresForest(), strings, &sink);
    } else {
        root.Add("constraints", "[]");
        root.Add("requires", "[]");
    }
    root.Done();
    sink("\n");
}

std::string DumpDocumentJson(KWOPPD& doc) {
    std::string out;
    WriteDocumentJson(doc, [&out](std::string_view text) { out += text; });
    return out;
}

std::string FormatOptionsTree(KWOPPD& doc) {
    // The panel's view: visible elements only.
    ScopedDisplayOptions shown(kDisplayDefault);
    std::string out;
    std::set<PPDXControl const*> placed;
    if (PPDXProperties* pages = doc.GetProperties()) {
        for (PPDXProperty* page = pages->First(); page; page = pages->Next()) {
            if (!page->IsVisible())
                continue;
            out += Heading(0, *page);
            PPDXScrollPane* pane = page->GetScrollDown();
            if (!pane || !pane->IsVisible() || !pane->RollDowns())
                continue;
            out += Heading(1, *pane);
            PPDXGroups* rollDowns = pane->RollDowns();
            for (PPDXGroup* g = rollDowns->First(); g; g = rollDowns->Next()) {
                auto* rollDown = dynamic_cast<PPDXRollDown*>(g);
                if (!rollDown || !rollDown->IsVisible() || !rollDown->Controls())
                    continue;
                out += Heading(2, *rollDown);
                CNTL_TYPE type;
                PPDXControls* controls = rollDown->Controls();
                for (PPDXControl* c = controls->First(type); c; c = controls->Next(type)) {
                    out += std::string(6, ' ') + ControlLine(*c);
                    placed.insert(c);
                }
            }
        }
    }
    // Controls the tree does not reach (orphans, the installable options section).
    std::string rest;
    if (PPDXControls* controls = doc.GetControls()) {
        ScopedDisplayOptions visibleOnly(kDisplayOrphans);
        CNTL_TYPE type;
        for (PPDXControl* c = controls->First(type); c; c = controls->Next(type))
            if (c->IsOrphan() && !placed.count(c))
                rest += "  " + ControlLine(*c);
    }
    if (!rest.empty())
        out += "Other options\n" + rest;
    return out;
}

std::string FormatErrorLine(PPDXErrorObj const& error) {
    char const* name = PPDErrName(error.Code());
    std::string line = "error " + std::to_string(error.Code()) + " " + (name ? name : "PPDErr_Unknown");
    if (char const* keyword = error.Keyword())
        line += std::string(" ") + keyword;
    return line + (error.IsFatal() ? " (fatal)" : " (not fatal)");
}
