#include "platform/printing/CupsQueueAdmin.h"

#include <cstdlib>

#include <cups/cups.h>

namespace platform::printing {

namespace {

// Connect timeout handed to httpConnect2: 30 seconds.
constexpr int kTimeoutMilliseconds = 30000;

std::string LastError() {
    const char* text = cupsLastErrorString();
    // Falls back to fixed text when libcups has no error string, so a reported failure never
    // leaves `why` empty.
    return text && *text ? text : "no answer";
}

} // namespace

// Kept out of the header so that only this file needs cups.h; `http` stays null until the first
// Connect.
struct CupsQueueAdmin::Connection {
    std::string host;
    int port = 0;
    http_t* http = nullptr;
};

CupsQueueAdmin::CupsQueueAdmin(std::string server) : mConnection(new Connection) {
    // The client's configured IPP port is the default, kept unless `server` names a port.
    mConnection->port = ippPort();
    if (server.empty()) {
        mConnection->host = cupsServer();
        return;
    }
    size_t colon = server.rfind(':');
    // "printhost:8631" gives host "printhost" and port 8631; "[::1]:631" gives host "[::1]" and
    // port 631, because no ']' follows the last colon; a bare "[::1]" has a ']' after its last
    // colon, so it keeps the default port; a path starting with '/' is never split.
    if (server.front() != '/' && colon != std::string::npos &&
        server.find(']', colon) == std::string::npos) {
        mConnection->port = std::atoi(server.c_str() + colon + 1);
        server.erase(colon);
    }
    mConnection->host = server;
}

CupsQueueAdmin::~CupsQueueAdmin() {
    if (mConnection->http)
        httpClose(mConnection->http);
    delete mConnection;
}

// A socket path has no port, so it is returned as is; otherwise, for example, "localhost:631".
std::string CupsQueueAdmin::ServerName() const {
    if (!mConnection->host.empty() && mConnection->host.front() == '/')
        return mConnection->host;
    return mConnection->host + ":" + std::to_string(mConnection->port);
}

namespace {

// Reuses the connection cached in `http`; after a failed connect the cache stays null, so the next
// request tries again.
http_t* Connect(const std::string& host, int port, http_t*& http, std::string* why) {
    if (http)
        return http;
    http = httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                        kTimeoutMilliseconds, nullptr);
    if (!http && why)
        *why = "cannot connect to the scheduler";
    return http;
}

std::string QueueURI(const std::string& name) {
    char uri[HTTP_MAX_URI];
    // Always names localhost: the scheduler picks the queue by the /printers/<name> path,
    // whichever host the connection reaches.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", name.c_str());
    return uri;
}

// Sends the request (with the file as its document when one is named); true
// when the scheduler accepted it.
bool Ask(http_t* http, ipp_t* request, const char* resource, const std::string& file,
         std::string* why) {
    // Both libcups calls free `request` themselves, so callers never delete it; an empty `file`
    // sends the request without a document.
    ipp_t* response = file.empty() ? cupsDoRequest(http, request, resource)
                                   : cupsDoFileRequest(http, request, resource, file.c_str());
    // Status codes up to OK_CONFLICTING are the successful-ok family, so "ok, some attributes
    // ignored" still counts as success.
    bool ok = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    if (!ok && why)
        *why = LastError();
    ippDelete(response);
    return ok;
}

} // namespace

bool CupsQueueAdmin::SchedulerReachable(std::string* why) {
    http_t* http = Connect(mConnection->host, mConnection->port, mConnection->http, why);
    if (!http)
        return false;
    // Any response counts as reachable, whatever its status; only printer-name is asked for, to
    // keep the answer small.
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ipp_t* response = cupsDoRequest(http, request, "/");
    // "No default printer" is an answer too.
    bool answered = response != nullptr;
    if (!answered && why)
        *why = LastError();
    ippDelete(response);
    return answered;
}

bool CupsQueueAdmin::AddQueue(const std::string& name, const std::string& deviceURI,
                              const std::string& ppdPath, std::string* why) {
    http_t* http = Connect(mConnection->host, mConnection->port, mConnection->http, why);
    if (!http)
        return false;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QueueURI(name).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, deviceURI.c_str());
    // State and accepting-jobs go in the same request, so the queue takes jobs as soon as it is
    // created, with no separate enable step.
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    // PostScript made from PDF by Poppler keeps the job data's page code
    // working (Ghostscript's ps2write output runs its own showpage).
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, "pdftops-renderer-default", nullptr,
                 "pdftops");
    // The PPD at `ppdPath` travels as the request's file body.
    return Ask(http, request, "/admin/", ppdPath, why);
}

bool CupsQueueAdmin::RemoveQueue(const std::string& name, std::string* why) {
    http_t* http = Connect(mConnection->host, mConnection->port, mConnection->http, why);
    if (!http)
        return false;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_DELETE_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QueueURI(name).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // Deletion carries no document, so the file name is empty.
    return Ask(http, request, "/admin/", "", why);
}

} // namespace platform::printing
