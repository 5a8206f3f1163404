// The papers a dialog offers for a queue: the page sizes of the queue's PPD
// (their names, texts and dimensions) and its default, read without the PPD
// library the panel uses: the dialog's own view of the PPD.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/PageFormat.h"

class QueuePapers {
public:
    struct Paper {
        std::string name;             // PPD choice ("A4", "Letter")
        std::string text;             // its translation, else the name
        double width = 0, height = 0; // points; 0 when unknown
    };

    // Reads `ppdPath`; an unreadable file gives an empty list.
    static QueuePapers Read(const std::string& ppdPath);

    const std::vector<Paper>& Papers() const { return mPapers; }
    // By PPD name, case-insensitively; nothing when the queue has no such paper.
    std::optional<Paper> Find(std::string_view name) const;
    // "*DefaultPageSize", else the first paper; nothing when there are none.
    std::optional<Paper> Default() const;

    // The page format's paper for a paper of the list, named as the desktop
    // names it ("US Letter", "US Legal", else the PPD's text).
    static platform::printing::PaperInfo PaperInfoFor(const Paper& paper);
    // A custom paper of `width` x `height` points.
    static platform::printing::PaperInfo CustomPaperInfo(const std::string& name, double width,
                                                         double height);

private:
    std::vector<Paper> mPapers;
    std::string mDefault;
};
