// PreviewRenderer: the job as it will print, page by page, as pictures. The
// document (a PDF turned into PostScript as the local print system does) gets
// the job data the way the queue's job filter applies it, then Ghostscript
// renders the pages asked for onto the chosen paper in the chosen orientation.
// Everything it writes stays in a private folder of its own, removed with it.
//
// Prepare and RenderPage block (run them off a window's thread); Cancel may be
// called from any thread and ends the work under way.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "joboutput/JobDataFile.h"
#include "platform/GhostscriptRunner.h"

struct PreviewRequest {
    std::string document;
    std::vector<JobDataEntry> jobData;
    // The paper upright, in points.
    double paperWidth = 595, paperHeight = 842;
    // 1 portrait, 2 landscape, 3 reverse portrait, 4 reverse landscape.
    int orientation = 1;
    int resolution = 72; // dots per inch
    bool operator==(const PreviewRequest&) const = default;
};

class PreviewRenderer {
public:
    static constexpr int kMinResolution = 10, kMaxResolution = 300;

    explicit PreviewRenderer(PreviewRequest request);
    ~PreviewRenderer();
    PreviewRenderer(const PreviewRenderer&) = delete;
    PreviewRenderer& operator=(const PreviewRenderer&) = delete;

    const PreviewRequest& Request() const { return mRequest; }

    // Builds the job and counts its pages (done once; later calls answer the
    // first outcome). False with `error` set when there is nothing to render.
    bool Prepare(std::string* error);
    // Pages of the prepared job (0 before Prepare).
    int PageCount() const { return mPageCount; }
    // The picture (PNG) of page `page` (1-based), rendered once; nothing with
    // `error` set when it cannot be had. Prepares first when needed.
    std::optional<std::string> RenderPage(int page, std::string* error);
    // The sheet as rendered, in points: the paper turned by the orientation.
    double SheetWidth() const;
    double SheetHeight() const;

    void Cancel() { mGhostscript.Cancel(); }
    bool Canceled() const { return mGhostscript.Canceled(); }

    // Width and height of a PNG file; nothing when it is not one.
    static std::optional<std::pair<int, int>> PictureSize(const std::string& path);

private:
    bool BuildJob(std::string* error);
    int CountPages();

    PreviewRequest mRequest;
    platform::GhostscriptRunner mGhostscript;
    std::string mFolder;
    std::string mJob;
    std::optional<bool> mPrepared;
    std::string mPrepareError;
    int mPageCount = 0;
    std::map<int, std::string> mPages;
};
