// The document an application pipes to the dialog, as it would to lpr: kept
// in a private temporary file for the dialog's lifetime.
#pragma once

#include <istream>
#include <string>

class StdinDocument {
public:
    StdinDocument() = default;
    ~StdinDocument();
    StdinDocument(const StdinDocument&) = delete;
    StdinDocument& operator=(const StdinDocument&) = delete;

    // Copies `in` to the file; false with the reason when it cannot. An empty
    // input leaves no file (Path() is then empty: the dialog asks for one).
    bool Read(std::istream& in, std::string* error);
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};
