// PPDFile construction from a path or a file URL.
#include "core/PPDFile.h"

#include "platform/Log.h"
#include "platform/cf/CFURL.h"

#include <sys/stat.h>

// The look-up is deferred by FileMac's path constructor.
PPDFile::PPDFile(std::string_view path) : FileMac(path) {}

PPDFile::PPDFile(cf::URL const* url) {
    if (!url || !url->IsFileURL() || url->Path().empty() ||
        getFileInfo(url->Path()) != kFileNoErr) {
        platform::Log("reCheck as to what is failing here in convertURLtoFSRef()");
        valid = false;
        return;
    }
    struct stat st;
    // A directory passes getFileInfo and is only logged. The object stays valid, and openDataFork
    // later refuses it.
    if (::stat(reference.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        platform::Log("It is a directory");
}
