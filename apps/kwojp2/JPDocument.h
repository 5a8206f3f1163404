// JPDocument: the options the "Printing Preferences" window shows, read with
// the PPD library from the queue's PPD: every property page with its scroll
// pane's roll-downs and their controls, the job's values set into them, and
// the values the user changed written back into the job list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModuleLists.h"

class KWOPPD;
class PPDXControl;

class JPDocument {
public:
    struct Section {
        std::string title;
        std::vector<PPDXControl*> controls;
    };
    struct Page {
        std::string title;
        std::vector<Section> sections;
    };

    JPDocument();
    ~JPDocument();
    JPDocument(const JPDocument&) = delete;
    JPDocument& operator=(const JPDocument&) = delete;

    // Parses the PPD; false (no document) when it cannot be read.
    bool Open(const std::string& path);
    KWOPPD* Document() const { return mDocument.get(); }
    // Pages, panes and roll-downs in document order; empty sections are left out.
    const std::vector<Page>& Pages() const { return mPages; }

    // Sets every control the list names (keys without "*") and remembers the
    // values as they then are.
    void ApplySettings(const std::vector<KeyValue>& settings);
    // Writes the value of every control changed since ApplySettings into the
    // list (replacing its entry, or appending one); untouched entries stay
    // exactly as they came.
    void StoreSettings(std::vector<KeyValue>& settings) const;

    // The control of a key of the list ("KWDuplex"), or null.
    PPDXControl* ControlForKey(const std::wstring& key) const;
    static std::string UserName(const PPDXControl* control);

private:
    void BuildPages();

    struct DocumentDeleter {
        void operator()(KWOPPD* document) const;
    };
    std::unique_ptr<KWOPPD, DocumentDeleter> mDocument;
    std::vector<Page> mPages;
    std::vector<std::pair<PPDXControl*, std::string>> mApplied;
};
