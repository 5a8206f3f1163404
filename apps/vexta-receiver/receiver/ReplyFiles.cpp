/*
 * Builds and recognizes the cache folder's file names: reply files as a request prefix, a request
 * identifier and ".txt", the queue-name file, and job-data files.
 */
#include "receiver/ReplyFiles.h"

#include <cctype>

#include "receiver/CommandHead.h"

namespace vexta::receiver::ReplyFiles {

std::string Name(std::string_view prefix, std::string_view identifier) {
    return std::string(prefix) + std::string(identifier) + ".txt";
}

bool IsReplyFileName(std::string_view name) {
    if (name == kQueueName)
        return true;
    if (!name.ends_with(".txt"))
        return false;
    name.remove_suffix(4);
    // Every prefix is tried, and what follows a matching prefix must pass
    // CommandHead::IsRequestIdentifier.
    for (std::string_view prefix : kRequestPrefixes)
        if (name.starts_with(prefix) && CommandHead::IsRequestIdentifier(name.substr(prefix.size())))
            return true;
    return false;
}

bool IsJobDataFileName(std::string_view name) {
    if (!name.starts_with(kJobDataPrefix))
        return false;
    std::string_view rest = name.substr(kJobDataPrefix.size());
    // "Vexta.temp3f-A9" passes; "Vexta.temp" alone, or a name holding "_", fails.
    if (rest.empty() || rest.size() > 64)
        return false;
    for (char c : rest)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            return false;
    return true;
}

} // namespace vexta::receiver::ReplyFiles
