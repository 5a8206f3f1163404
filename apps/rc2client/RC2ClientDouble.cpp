// Stands in for the workflow client in tests: RCOpenSession, RCCreateNewJobEx
// and RCCloseSession, each recorded as one line of the log file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define RC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int sSessions = 0;
int sJobs = 0;

void Record(const std::string& line) {
    const char* path = std::getenv("VEXTA_RC2_LOG");
    if (!path || !*path)
        return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

std::string Text(const char* text) {
    return text ? text : "(null)";
}

} // namespace

// Fails (no session) when VEXTA_RC2_REFUSE is set.
RC_EXPORT int RCOpenSession(const char* address, const char* user, const char* password,
                            const char* language, void** session, int flags) {
    Record("RCOpenSession\t" + Text(address) + "\t" + Text(user) +
           "\tpassword-bytes=" + std::to_string(password ? std::strlen(password) : 0) + "\t" +
           Text(language) + "\t" + std::to_string(flags));
    if (!session)
        return -1;
    if (std::getenv("VEXTA_RC2_REFUSE")) {
        *session = nullptr;
        return -1;
    }
    *session = reinterpret_cast<void*>(static_cast<intptr_t>(++sSessions));
    return 0;
}

// The identifier is written into `jobIdentifier`, which the caller sizes; it
// is kept short ("RCJOB-<n>").
RC_EXPORT int RCCreateNewJobEx(void* session, const char* folder, const char* jobName,
                               const char* workflowPath, char* jobIdentifier) {
    Record("RCCreateNewJobEx\t" + std::to_string(reinterpret_cast<intptr_t>(session)) + "\t" +
           Text(folder) + "\t" + Text(jobName) + "\t" + Text(workflowPath));
    if (!session || !jobIdentifier)
        return -1;
    std::string identifier = "RCJOB-" + std::to_string(++sJobs);
    std::memcpy(jobIdentifier, identifier.c_str(), identifier.size() + 1);
    return 0;
}

RC_EXPORT void RCCloseSession(void* session) {
    Record("RCCloseSession\t" + std::to_string(reinterpret_cast<intptr_t>(session)));
}
