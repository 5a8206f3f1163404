// WatermarkTitles: how the watermark list names its rows. A text shared by
// several watermarks is followed by what sets them apart (font, size, angle),
// and by a number when even that is the same, so every row can be told apart.
#pragma once

#include <string>
#include <vector>

#include "WatermarkText.h"

std::vector<std::string> WatermarkTitles(const std::vector<WatermarkText>& watermarks);
