// PPDOptionSet: the options of any queue's PPD as the print system's own PPD
// reader (libcups) sees them, for queues no panel serves: groups (and their
// subgroups, flattened) in the file's order, each option with its choices, the
// current choice of each, and the choices the PPD's constraints exclude given
// the others.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::printing {

struct PPDChoiceInfo {
    std::string keyword, text;
};

struct PPDOptionInfo {
    std::string keyword, text; // keyword without "*"
    bool boolean = false;
    std::vector<PPDChoiceInfo> choices;
};

struct PPDGroupInfo {
    std::string name, text;
    std::vector<PPDOptionInfo> options;
};

class PPDOptionSet {
public:
    // How ExcludedBy finds what excludes a choice: asking libcups only about
    // choices a two-option constraint of the file ties to the marked choices
    // (its answer is the same, found faster), or asking it about every one.
    enum class Lookup { Indexed, AskEveryChoice };

    // Nothing when the print system's reader refuses the file.
    static std::unique_ptr<PPDOptionSet> Open(const std::string& path,
                                              Lookup lookup = Lookup::Indexed);
    ~PPDOptionSet();
    PPDOptionSet(const PPDOptionSet&) = delete;
    PPDOptionSet& operator=(const PPDOptionSet&) = delete;

    const std::vector<PPDGroupInfo>& Groups() const { return mGroups; }
    // The chosen choice of an option (its default until Choose), empty for none.
    std::string Chosen(const std::string& option) const;
    // False for an option or choice the PPD does not have.
    bool Choose(const std::string& option, const std::string& choice);
    // The other options' current choices that exclude `choice` of `option`,
    // as "Option text: Choice text"; empty when nothing excludes it.
    std::vector<std::string> ExcludedBy(const std::string& option, const std::string& choice) const;
    // Whether the current choices break a constraint.
    bool HasConflicts() const;

private:
    PPDOptionSet() = default;
    // False when no constraint of two options ties the choice to the marked
    // ones (the choice makes no clash of its own).
    bool TiedToMarks(const std::string& option, const std::string& choice) const;
    std::vector<std::string> AskLibcups(const std::string& option, const std::string& choice) const;
    struct File;
    std::unique_ptr<File> mFile;
    std::vector<PPDGroupInfo> mGroups;
};

} // namespace platform::printing
