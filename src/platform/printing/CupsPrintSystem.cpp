// The CUPS print system through libcups: queues and their attributes over IPP,
// PPD copies, command jobs, cancelling and job submission. One object is used
// from one thread at a time (libcups keeps its last error per thread).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include <cups/cups.h>
// cupsGetPPD3 lives with the deprecated PPD interface; queues still carry PPDs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include "platform/Log.h"
#include "platform/printing/JobOptions.h"
#include "platform/printing/PrintSystem.h"
#include "platform/printing/SetUpFault.h"

namespace platform::printing {

namespace {

// How long httpConnect2 may wait for the connection: 30 seconds.
constexpr int kTimeoutMilliseconds = 30000;

// An IPP error status from this thread's last call is returned negated, so callers can tell it
// from -1, which covers any other failure, such as a successful reply without a job id.
int Failure() {
    ipp_status_t status = cupsLastError();
    return status > IPP_STATUS_OK_CONFLICTING ? -static_cast<int>(status) : -1;
}

// Most calls share mHttp, opened lazily by Connection and dropped after a failed exchange; mPPDs
// maps queues to PPD copies; the last command job sits behind mCommandMutex because
// LastCommandOutcome runs on another thread with its own connection.
class CupsPrintSystem : public PrintSystem {
public:
    explicit CupsPrintSystem(std::string server) : mServer(std::move(server)) {}

    ~CupsPrintSystem() override {
        // The PPD copies live as long as this object (the panel reads them).
        for (auto& [queue, copy] : mPPDs)
            unlink(copy.path.c_str());
        if (mHttp)
            httpClose(mHttp);
    }

    std::string Name() const override { return "cups"; }

    // Asks CUPS-Get-Printers for printer-name only and collects the values in the reply's order.
    std::vector<std::string> QueueNames() override {
        std::vector<std::string> names;
        http_t* http = Connection();
        if (!http)
            return names;
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "printer-name");
        ipp_t* response = Ask(http, request, "/");
        for (ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); a;
             a = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
            names.emplace_back(ippGetString(a, 0, nullptr));
        ippDelete(response);
        return names;
    }

    std::optional<Printer> FindPrinter(std::string_view queueName) override {
        http_t* http = Connection();
        if (!http)
            return std::nullopt;
        std::string name(queueName);
        static const char* const kAttributes[] = {"printer-name", "device-uri", "printer-state",
                                                  "printer-state-message",
                                                  "printer-make-and-model"};
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     PrinterURI(name).c_str());
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      sizeof kAttributes / sizeof kAttributes[0], nullptr, kAttributes);
        ipp_t* response = Ask(http, request, "/");
        // An error status or a reply without printer-state both count as an unknown queue.
        if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING ||
            !ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
            ippDelete(response);
            return std::nullopt;
        }
        Printer printer;
        printer.queueName = StringOf(response, "printer-name", IPP_TAG_NAME);
        if (printer.queueName.empty())
            printer.queueName = name;
        printer.deviceURI = StringOf(response, "device-uri", IPP_TAG_URI);
        printer.stateMessage = StringOf(response, "printer-state-message", IPP_TAG_TEXT);
        printer.makeAndModel = StringOf(response, "printer-make-and-model", IPP_TAG_TEXT);
        int state = ippGetInteger(ippFindAttribute(response, "printer-state", IPP_TAG_ENUM), 0);
        // Only states from idle to stopped are cast; any other value leaves printer.state at its
        // default.
        if (state >= IPP_PSTATE_IDLE && state <= IPP_PSTATE_STOPPED)
            printer.state = static_cast<PrinterState>(state);
        ippDelete(response);
        // The reply is freed before the PPD is fetched on the same connection.
        printer.ppdPath = FetchPPD(http, printer.queueName);
        return printer;
    }

    int SendCommand(const Printer& printer, std::string_view title,
                    std::string_view content) override {
        // Sent as a CUPS command file; queue and id are kept for LastCommandOutcome, and the
        // caller gets 0 instead of the id, or PrintJob's negative failure.
        int job = PrintJob(printer.queueName, title, CUPS_FORMAT_COMMAND, {}, content);
        if (job > 0) {
            std::lock_guard<std::mutex> lock(mCommandMutex);
            mLastCommandQueue = printer.queueName;
            mLastCommandJob = job;
        }
        return job > 0 ? 0 : job;
    }

    // Asked from a wait's own thread: it keeps to a connection of its own.
    CommandOutcome LastCommandOutcome() override {
        std::string queue;
        int job = 0;
        {
            std::lock_guard<std::mutex> lock(mCommandMutex);
            queue = mLastCommandQueue;
            job = mLastCommandJob;
        }
        // Before any command was accepted the default outcome comes back without asking the
        // server.
        if (job <= 0)
            return {};
        http_t* http = Connect();
        if (!http)
            return {};
        static const char* const kAttributes[] = {"job-state", "job-printer-state-message"};
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     PrinterURI(queue).c_str());
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      sizeof kAttributes / sizeof kAttributes[0], nullptr, kAttributes);
        // cupsDoRequest rather than Ask, so a failure cannot close the shared connection; this
        // private one is closed below.
        ipp_t* response = cupsDoRequest(http, request, "/");
        CommandOutcome outcome;
        if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
            int state = ippGetInteger(ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0);
            // Canceled, aborted and completed are the states from canceled up, so processed means
            // the job ended in any way.
            outcome.processed = state >= IPP_JSTATE_CANCELED;
            // The receiver's last message stays with the job once it ended.
            outcome.setUpFault =
                SetUpFaultIn(StringOf(response, "job-printer-state-message", IPP_TAG_TEXT));
        }
        ippDelete(response);
        httpClose(http);
        return outcome;
    }

    // CUPS_JOBID_ALL cancels every job of the queue; CUPS_JOBID_CURRENT below, only the one being
    // printed.
    int CancelAllJobs(std::string_view queueName) override {
        return Cancel(queueName, CUPS_JOBID_ALL);
    }

    int CancelCurrentJob(std::string_view queueName) override {
        return Cancel(queueName, CUPS_JOBID_CURRENT);
    }

    int SubmitJob(const Printer& printer, const std::string& documentPath, std::string_view title,
                  const PrintSettings& settings) override {
        // The whole document is read into memory and sent as CUPS_FORMAT_AUTO, leaving its type to
        // the server.
        std::ifstream file(documentPath, std::ios::binary);
        if (!file) {
            Log("Job %.*s not submitted: cannot read %s", static_cast<int>(title.size()),
                title.data(), documentPath.c_str());
            return -1;
        }
        std::string document((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
        return PrintJob(printer.queueName, title, CUPS_FORMAT_AUTO,
                        JobOptionsFromSettings(settings), document);
    }

private:
    struct PPDCopy {
        std::string path;
        time_t modified = 0;
    };

    http_t* Connection() {
        if (!mHttp)
            mHttp = Connect();
        return mHttp;
    }

    http_t* Connect() const {
        std::string host;
        int port = ippPort();
        if (mServer.empty()) {
            host = cupsServer();
        } else {
            host = mServer;
            // A trailing ":port" is split off unless the name starts with '/' or a ']' follows the
            // last colon: "print.local:8631" gives print.local and 8631, while "[::1]" stays whole
            // with ippPort().
            size_t colon = host.rfind(':');
            if (host.front() != '/' && colon != std::string::npos &&
                host.find(']', colon) == std::string::npos) {
                port = std::atoi(host.c_str() + colon + 1);
                host.erase(colon);
            }
        }
        http_t* http = httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                    kTimeoutMilliseconds, nullptr);
        if (!http)
            Log("Cannot connect to the print system at %s:%d", host.c_str(), port);
        return http;
    }

    // cupsDoRequest, dropping the connection after a transport failure so the
    // next call connects afresh.
    ipp_t* Ask(http_t* http, ipp_t* request, const char* resource) {
        ipp_t* response = cupsDoRequest(http, request, resource);
        // Only a missing reply with a status from server-error-internal up drops the connection; a
        // refused request keeps it. Callers must not reuse their copy of the pointer after a null
        // reply.
        if (!response && cupsLastError() >= IPP_STATUS_ERROR_INTERNAL) {
            httpClose(mHttp);
            mHttp = nullptr;
        }
        return response;
    }

    static std::string PrinterURI(const std::string& name) {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                         ippPort(), "/printers/%s", name.c_str());
        return uri;
    }

    static std::string StringOf(ipp_t* response, const char* name, ipp_tag_t tag) {
        ipp_attribute_t* attribute = ippFindAttribute(response, name, tag);
        const char* text = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
        return text ? text : "";
    }

    // The queue's PPD in a file of our own (fetched again only when it changed);
    // empty when the queue has none.
    std::string FetchPPD(http_t* http, const std::string& queue) {
        PPDCopy& copy = mPPDs[queue];
        // cupsGetPPD3 reuses a filename already in the buffer and answers not-modified when the
        // PPD is no newer than copy.modified; a new entry's empty buffer makes it create a
        // temporary file. Zeroing and copying at most 1023 bytes keep the name terminated.
        char buffer[1024] = {};
        copy.path.copy(buffer, sizeof buffer - 1);
        http_status_t status =
            cupsGetPPD3(http, queue.c_str(), &copy.modified, buffer, sizeof buffer);
        copy.path = buffer;
        if (status == HTTP_STATUS_OK || status == HTTP_STATUS_NOT_MODIFIED)
            return copy.path;
        // On any other status the file and the entry go, so a later call starts over with an empty
        // buffer.
        if (!copy.path.empty())
            unlink(copy.path.c_str());
        mPPDs.erase(queue);
        return "";
    }

    // One Print-Job request streaming `document`; the job id, or a negative status.
    // (cupsCreateJob and cupsPrintFile2 go through the destination's device URI
    // for some queues; a plain request to the queue's own URI does not.)
    int PrintJob(const std::string& queue, std::string_view title, const char* format,
                 const std::vector<JobOption>& jobOptions, std::string_view document) {
        http_t* http = Connection();
        if (!http)
            return -1;
        std::string titleText(title);
        std::string resource = "/printers/" + queue;
        ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     PrinterURI(queue).c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                     titleText.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                     format);
        // cupsEncodeOptions2 adds each option only to the group it belongs to, hence one call for
        // the operation group and one for the job group.
        cups_option_t* options = nullptr;
        int count = 0;
        for (auto& option : jobOptions)
            count = cupsAddOption(option.name.c_str(), option.value.c_str(), count, &options);
        cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
        cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
        cupsFreeOptions(count, options);

        // The body goes chunked; HTTP_STATUS_CONTINUE means the server takes the document, and an
        // empty document sends no data.
        http_status_t status =
            cupsSendRequest(http, request, resource.c_str(), CUPS_LENGTH_VARIABLE);
        if (status == HTTP_STATUS_CONTINUE && !document.empty())
            status = cupsWriteRequestData(http, document.data(), document.size());
        ipp_t* response =
            status == HTTP_STATUS_CONTINUE ? cupsGetResponse(http, resource.c_str()) : nullptr;
        // cupsSendRequest leaves the request to the caller, unlike cupsDoRequest.
        ippDelete(request);
        int job = 0;
        if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING)
            job = ippGetInteger(ippFindAttribute(response, "job-id", IPP_TAG_INTEGER), 0);
        ippDelete(response);
        if (job <= 0) {
            Log("Job %s for %s not accepted: %s", titleText.c_str(), queue.c_str(),
                cupsLastErrorString());
            // The status is taken before closing; only a missing reply drops the connection, so a
            // refused job keeps it.
            int failure = Failure();
            if (!response) {
                httpClose(mHttp);
                mHttp = nullptr;
            }
            return failure;
        }
        return job;
    }

    int Cancel(std::string_view queueName, int jobId) {
        http_t* http = Connection();
        if (!http)
            return -1;
        std::string name(queueName);
        // Purge flag 0 cancels without purging; unlike PrintJob, a failure here keeps the shared
        // connection.
        ipp_status_t status = cupsCancelJob2(http, name.c_str(), jobId, 0);
        if (status > IPP_STATUS_OK_CONFLICTING) {
            Log("Cancelling jobs of %s: %s", name.c_str(), cupsLastErrorString());
            return -static_cast<int>(status);
        }
        return 0;
    }

    std::string mServer;
    http_t* mHttp = nullptr;
    std::map<std::string, PPDCopy> mPPDs;
    // Guards only the two last-command fields below.
    std::mutex mCommandMutex;
    std::string mLastCommandQueue;
    int mLastCommandJob = 0;
};

} // namespace

// No server named: Connect asks cupsServer() each time it connects.
std::unique_ptr<PrintSystem> CreateCupsPrintSystem() {
    return std::make_unique<CupsPrintSystem>(std::string());
}

std::unique_ptr<PrintSystem> CreateCupsPrintSystem(std::string_view server) {
    return std::make_unique<CupsPrintSystem>(std::string(server));
}

} // namespace platform::printing

#pragma GCC diagnostic pop
