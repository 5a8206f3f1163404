// Queue administration on a CUPS scheduler through libcups (IPP requests,
// never a shell): add or change a queue with its PPD, remove it, and tell
// whether the scheduler answers.
#pragma once

#include <string>

namespace platform::printing {

class CupsQueueAdmin {
public:
    // The client's default scheduler, or `server` ("host:port" or a socket path).
    explicit CupsQueueAdmin(std::string server = {});
    ~CupsQueueAdmin();
    CupsQueueAdmin(const CupsQueueAdmin&) = delete;
    CupsQueueAdmin& operator=(const CupsQueueAdmin&) = delete;

    // Where requests go ("host:port" or a socket path).
    std::string ServerName() const;
    bool SchedulerReachable(std::string* why);
    // CUPS-Add-Modify-Printer with the PPD file: the queue accepts jobs, is
    // enabled, and has PDF turned into PostScript by Poppler.
    bool AddQueue(const std::string& name, const std::string& deviceURI, const std::string& ppdPath,
                  std::string* why);
    // CUPS-Delete-Printer.
    bool RemoveQueue(const std::string& name, std::string* why);

private:
    struct Connection;
    Connection* mConnection;
};

} // namespace platform::printing
