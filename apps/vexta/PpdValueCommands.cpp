// The "ppd" verbs on document values: every option's value as key/value
// strings, the choices the constraints exclude, and the document saved into
// and rebuilt from a settings store.
#include "Commands.h"

#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/Report/KWOPPDReport.h"
#include "core/PPDFile.h"
#include "core/Settings.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFURL.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexta {
namespace {

// Every control takes part: hidden and orphan ones too.
constexpr _PARSE_OPTIONS_ kParseEverything = kParseOrphans | kParseHidden;

// Serves the "values", "constrained" and "save" verbs and a store-based "dump". "values" and
// "constrained" share one path. ReadValueArgs takes FILE and the --set pairs, OpenDocument parses
// the file with hidden and orphan controls, and ApplySettings passes the pairs in one dictionary
// to SetAllValues. The answer is then written as JSON escaped by PutJsonString. "save" writes the
// document's settings block to a file, and RunPpdDumpStore reads such a block back and rebuilds
// the document against a given PPD path. RunPpdValueCommands dispatches, and any other verb goes
// to RunPpdDocument. Document owns the KWOPPD through a unique_ptr whose deleter calls delete.
struct DocumentDeleter {
    void operator()(KWOPPD* document) const { delete document; }
};
using Document = std::unique_ptr<KWOPPD, DocumentDeleter>;

// The arguments after FILE: --set KEY=VALUE, repeated.
struct ValueArgs {
    // Stays empty until the first argument that does not start with "--"; a second such argument
    // is refused as unexpected.
    std::string file;
    // Kept in command-line order; ApplySettings sets them into one dictionary in that order.
    std::vector<std::pair<std::string, std::string>> settings;
};

// Returns false with problem filled in on the first bad argument. Example: "a.ppd --set
// Resolution=600dpi" gives file "a.ppd" and the pair ("Resolution", "600dpi"), and options may
// come before FILE.
bool ReadValueArgs(std::span<char* const> args, char const* verb, ValueArgs& out,
                   std::string& problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--set") {
            if (i + 1 >= args.size()) {
                problem = std::string("\"ppd ") + verb + "\": --set needs KEY=VALUE";
                return false;
            }
            std::string_view pair = args[++i];
            size_t equals = pair.find('=');
            // An '=' at position 0 would make an empty key, so "--set =x" is refused; "--set K="
            // is accepted with an empty value.
            if (equals == std::string_view::npos || equals == 0) {
                problem = std::string("\"ppd ") + verb + "\": --set takes KEY=VALUE, not \"" +
                          std::string(pair) + "\"";
                return false;
            }
            out.settings.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        } else if (out.file.empty() && !arg.starts_with("--")) {
            out.file = arg;
        } else {
            problem = std::string("\"ppd ") + verb + "\": unexpected argument \"" +
                      std::string(arg) + "\"";
            return false;
        }
    }
    if (out.file.empty()) {
        problem = std::string("\"ppd ") + verb + "\" needs a FILE";
        return false;
    }
    return true;
}

// The document of a PPD file, or null (with a message) when the file cannot
// be read or is no PPD file. Errors of the parse itself do not stop the verbs.
Document OpenDocument(std::string const& path) {
    if (ReportUnreadable(path))
        return nullptr;
    // Parsed with hidden and orphan controls so that every option takes part in values and
    // constraints.
    Document document(new KWOPPD(FileRef(path), kParseEverything));
    if (PPDXErrors* errors = document->GetErrors()) {
        for (PPDXErrorObj* e = errors->First(); e; e = errors->Next()) {
            // Only these two codes reject the document; any other parse error leaves it usable by
            // the verbs.
            if (e->Code() == PPDErr_FileError || e->Code() == PPDErr_NotPPDFile) {
                std::fprintf(stderr, "vexta: \"%s\" is not a readable PPD file\n", path.c_str());
                return nullptr;
            }
        }
    }
    return document;
}

cf::Ref<cf::String const> Utf8String(std::string const& text) {
    return cf::Adopt(cf::String::CreateWithUTF8(text));
}

// Applies the --set pairs the way presets and print settings do.
void ApplySettings(KWOPPD& document,
                   std::vector<std::pair<std::string, std::string>> const& settings) {
    // With no pairs SetAllValues is not called at all, so the document keeps the values the parse
    // gave it.
    if (settings.empty())
        return;
    cf::Ref<cf::MutableDictionary> values(cf::MutableDictionary::Create());
    for (auto const& [key, value] : settings) {
        cf::Ref<cf::String const> k = Utf8String(key);
        // A key or value that yields no string is skipped by the test below rather than failing
        // the verb.
        cf::Ref<cf::String const> v = Utf8String(value);
        if (k && v)
            values->SetValue(k.get(), v.get());
    }
    // All pairs go in one call, so the document sees them together rather than one at a time.
    document.SetAllValues(values.get());
}

void PutJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

int Print(std::string const& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

// The choice keywords of a pop-up or boolean control.
std::vector<std::string> Choices(PPDXControl* control) {
    std::vector<std::string> choices;
    // A pop-up gives each item whose keyword is set; items without one are skipped.
    if (auto* popup = dynamic_cast<PPDXPopupControl*>(control)) {
        for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem())
            if (item->keyword && static_cast<char const*>(*item->keyword))
                choices.emplace_back(static_cast<char const*>(*item->keyword));
    } else if (dynamic_cast<PPDXBooleanControl*>(control)) {
        // Booleans always offer these two keywords; any other control kind gives an empty list,
        // which the constrained verb then skips.
        choices = {"True", "False"};
    }
    return choices;
}

} // namespace

namespace {

int RunPpdValues(std::span<char* const> args) {
    ValueArgs values;
    std::string problem;
    if (!ReadValueArgs(args, "values", values, problem))
        return UsageError(problem);
    Document document = OpenDocument(values.file);
    if (!document)
        return kExitUsage;
    // Held until the function returns, so it covers both applying the settings and reading the
    // values back.
    ScopedDisplayOptions all(kDisplayAll);
    ApplySettings(*document, values.settings);

    // Entries whose key or value is not a string are skipped below.
    cf::Ref<cf::Dictionary const> current(document->CopyAllValues());
    std::string out = "{";
    bool first = true;
    for (auto const& [key, value] : current->Entries()) {
        auto const* k = cf::As<cf::String>(key);
        auto const* v = cf::As<cf::String>(value);
        if (!k || !v)
            continue;
        // The first entry opens without a comma. Two entries give {\n  "A": "1",\n  "B": "2"\n}\n,
        // and none give {}\n.
        out += first ? "\n  " : ",\n  ";
        first = false;
        PutJsonString(out, k->ToUTF8());
        out += ": ";
        PutJsonString(out, v->ToUTF8());
    }
    out += first ? "}\n" : "\n}\n";
    return Print(out);
}

int RunPpdConstrained(std::span<char* const> args) {
    ValueArgs values;
    std::string problem;
    if (!ReadValueArgs(args, "constrained", values, problem))
        return UsageError(problem);
    Document document = OpenDocument(values.file);
    if (!document)
        return kExitUsage;
    ScopedDisplayOptions all(kDisplayAll);
    ApplySettings(*document, values.settings);

    // The controls are collected first: the constraint question may walk the list.
    std::vector<PPDXControl*> controls;
    PPDXControls* list = document->GetControls();
    // First and Next set type for each control; only pop-up and boolean controls are kept, since
    // Choices can list only those.
    CNTL_TYPE type;
    for (PPDXControl* c = list->First(type); c; c = list->Next(type))
        if (type == CNTL_POPUP || type == CNTL_BOOLEAN)
            controls.push_back(c);

    std::string out = "{";
    bool first = true;
    for (PPDXControl* control : controls) {
        char const* keyword = control->Keyword();
        if (!keyword)
            continue;
        std::vector<std::string> excluded;
        // Each choice is asked about separately against the values after --set; a control is
        // written only when at least one of its choices is excluded.
        for (std::string const& choice : Choices(control))
            if (document->IsKVConstrained(keyword, choice.c_str()))
                excluded.push_back(choice);
        if (excluded.empty())
            continue;
        out += first ? "\n  " : ",\n  ";
        first = false;
        PutJsonString(out, keyword);
        out += ": [";
        for (size_t i = 0; i < excluded.size(); ++i) {
            if (i)
                out += ", ";
            PutJsonString(out, excluded[i]);
        }
        out += "]";
    }
    out += first ? "}\n" : "\n}\n";
    return Print(out);
}

int RunPpdSave(std::span<char* const> args) {
    // Exactly FILE then STORE; no --set pairs are taken by this verb.
    if (args.size() != 2)
        return UsageError("\"ppd save\" takes a FILE and a STORE");
    Document document = OpenDocument(args[0]);
    if (!document)
        return kExitUsage;
    Settings store;
    std::vector<uint8_t> block;
    // Either Save failing or a nonzero result from GetSettingsHandle aborts before the output file
    // is touched, so no partial store file is created.
    if (!document->Save(store) || store.GetSettingsHandle(block) != 0) {
        std::fprintf(stderr, "vexta: the document could not be saved into a store\n");
        return kExitFailure;
    }
    // trunc replaces any existing file of that name.
    std::ofstream file(args[1], std::ios::binary | std::ios::trunc);
    if (!file.write(reinterpret_cast<char const*>(block.data()),
                    static_cast<std::streamsize>(block.size())) ||
        !file.flush()) {
        std::fprintf(stderr, "vexta: cannot write \"%s\": %s\n", args[1], std::strerror(errno));
        return kExitFailure;
    }
    return kExitOk;
}

// The document saved in the store file, rebuilt with the PPD path as its
// URL; null (with a message) when the store cannot be read or holds none.
Document RebuildFromStore(std::string const& storePath, std::string const& ppdPath) {
    std::ifstream file(storePath, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "vexta: cannot read \"%s\": %s\n", storePath.c_str(),
                     std::strerror(errno));
        return nullptr;
    }
    std::vector<uint8_t> block((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    Settings store(block.data(), block.size());
    // Three gates: the block must form a valid store, the store must report no error, and a saved
    // document must be present.
    if (!store.Valid() || store.LastError() != 0 || !PPDX::HasSavedDocument(store)) {
        std::fprintf(stderr, "vexta: \"%s\" holds no saved document\n", storePath.c_str());
        return nullptr;
    }
    cf::Ref<cf::URL const> url(cf::URL::CreateWithFileSystemPath(ppdPath));
    // The PPD path is given only as the document's URL; it is not opened or checked here.
    return Document(new KWOPPD(store, url.get()));
}

// "dump --store STORE --ppd FILE", in either order.
int RunPpdDumpStore(std::span<char* const> args) {
    std::string store;
    std::string ppd;
    // Reads option/value pairs two at a time, so "--ppd a.ppd --store s.bin" works as well as the
    // reverse; a repeated option is refused.
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        std::string_view option = args[i];
        if (option == "--store" && store.empty())
            store = args[i + 1];
        else if (option == "--ppd" && ppd.empty())
            ppd = args[i + 1];
        else
            return UsageError("\"ppd dump\" takes FILE, or --store STORE --ppd FILE");
    }
    // An odd count means a trailing option without its value, which the loop above stopped before
    // reading.
    if (args.size() % 2 != 0 || store.empty() || ppd.empty())
        return UsageError("\"ppd dump\" takes FILE, or --store STORE --ppd FILE");
    Document document = RebuildFromStore(store, ppd);
    if (!document)
        return kExitUsage;
    WriteDocumentJson(*document, [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    });
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

} // namespace

int RunPpdValueCommands(std::span<char* const> args) {
    if (!args.empty()) {
        std::string_view verb = args[0];
        std::span<char* const> rest = args.subspan(1);
        if (verb == "values")
            return RunPpdValues(rest);
        if (verb == "constrained")
            return RunPpdConstrained(rest);
        if (verb == "save")
            return RunPpdSave(rest);
        // "dump" comes here only when its next argument starts with "--"; "dump FILE" goes on to
        // RunPpdDocument.
        if (verb == "dump" && !rest.empty() && std::string_view(rest[0]).starts_with("--"))
            return RunPpdDumpStore(rest);
    }
    return RunPpdDocument(args);
}

} // namespace vexta
