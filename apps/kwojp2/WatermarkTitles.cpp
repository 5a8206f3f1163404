/*
 * Builds one row title per watermark, in input order. A unique text is used alone, and a repeated
 * text gets its font, size and angle in degrees appended. When whole titles still repeat, " #n" is
 * added.
 */
#include "WatermarkTitles.h"

#include <algorithm>
#include <cstdlib>
#include <map>

std::vector<std::string> WatermarkTitles(const std::vector<WatermarkText>& watermarks) {
    std::map<std::string, int> sameText;
    for (const WatermarkText& watermark : watermarks)
        ++sameText[watermark.Text()];
    std::vector<std::string> titles;
    titles.reserve(watermarks.size());
    for (const WatermarkText& w : watermarks) {
        std::string title = w.Text();
        if (sameText[w.Text()] > 1) {
            // Converts tenths to degrees: 455 gives "45.5", 450 gives "45", and -455 gives
            // "-45.5", since the remainder is printed without its sign.
            std::string angle = std::to_string(w.AngleTenths() / 10);
            if (w.AngleTenths() % 10 != 0)
                angle += "." + std::to_string(std::abs(w.AngleTenths() % 10));
            title += " (" + w.FontName() + " " + std::to_string(w.FontSize()) + " pt, " + angle +
                     "\u00b0)";
        }
        titles.push_back(std::move(title));
    }
    // Still alike: numbered in list order.
    std::map<std::string, int> sameTitle, seen;
    for (const std::string& title : titles)
        ++sameTitle[title];
    for (std::string& title : titles)
        if (sameTitle[title] > 1) {
            const std::string base = title;
            title += " #" + std::to_string(++seen[base]);
        }
    return titles;
}
