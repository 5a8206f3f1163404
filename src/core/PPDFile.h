// PPDFile: the PPD file the reader reads, made from a path or a file URL.
#pragma once

#include "core/FileMac.h"

namespace cf {
class URL;
}

class PPDFile : public FileMac {
public:
    explicit PPDFile(std::string_view path);
    // A file URL; anything else, or a file that does not exist, gives an
    // object that is not valid.
    explicit PPDFile(cf::URL const* url);
};
