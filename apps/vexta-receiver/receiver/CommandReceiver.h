// Executes one command job: checks everything it carries, asks the controller
// when the command needs it, and writes or removes the cache folder's files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "receiver/PathGuard.h"
#include "receiver/ReceiverLog.h"
#include "receiver/ReplyFileWriter.h"

namespace vexta::receiver {

class CommandHead;
struct ControllerAnswer;

struct ReceivedCommand {
    std::string title;   // "Command_..."
    std::string content; // the command's text
    std::string queue;   // the queue it came through (for printerqueuename.txt)
    std::string user;    // who submitted it, as the print system tells
};

struct ReceiverSettings {
    std::string cacheFolder; // resolved, ends with "/"
    int controllerPort = 0;
    int timeoutMs = 0; // for each controller answer

    // Cache folder ResolvePath("/Library/Caches/KWO/"), the shared controller
    // port, env VEXTA_CONTROLLER_TIMEOUT_MS (default 40 s: longer than the
    // panel waits, so a slow controller is seen as a time-out there first).
    static ReceiverSettings FromEnvironment();
};

class CommandReceiver {
public:
    enum class Outcome {
        Done,            // executed
        Refused,         // the command failed a check; nothing written
        ConnectionError, // the controller could not answer; the error files are written
        Failed,          // a file could not be written or removed
    };

    CommandReceiver(ReceiverSettings settings, LogSink log);

    Outcome Execute(const ReceivedCommand& command);

    // Removes what an earlier receiver, killed while writing, left in the
    // cache folder; returns how many files went.
    size_t RemoveStaleTemporaries();
    // A name of a file the receiver itself writes or keeps in the cache
    // folder (reply, state, address list, job data), temporary ones included.
    static bool IsOwnFileName(std::string_view name);

    static constexpr size_t kMaxContentBytes = 4u << 20;
    // Requests with the standard head are small: a path, an address, keys.
    static constexpr size_t kMaxRequestBytes = 64u << 10;

private:
    struct Reply {
        enum class Kind { Bytes, Wide } kind;
        std::string name;
        std::string text;
    };

    Outcome GetServerData(const ReceivedCommand& command);
    Outcome UpdateCommands(const ReceivedCommand& command);
    Outcome DeleteServerDataFile(const ReceivedCommand& command);
    Outcome DeleteUpdateFiles(const ReceivedCommand& command);
    Outcome DeleteQueueNameFile(const ReceivedCommand& command);
    Outcome LocaleCode(const ReceivedCommand& command);
    Outcome KWOPrefs(const ReceivedCommand& command);
    Outcome PSTempFileName(const ReceivedCommand& command);
    Outcome WritePSTemp(const ReceivedCommand& command);
    Outcome PSKWDestination(const ReceivedCommand& command);

    Outcome FullRequest(const CommandHead& head, const ReceivedCommand& command);
    Outcome RefreshRequest(const CommandHead& head, const std::string& tail,
                           const ReceivedCommand& command);
    // Parses the head; a refusal or a connection error ends the command.
    bool CheckHead(const ReceivedCommand& command, CommandHead& head, Outcome& outcome);
    // Writes printerqueuename.txt and the request's connection-error file.
    Outcome ConnectionError(const std::string& identifier, const ReceivedCommand& command,
                            std::string_view reason);
    Outcome AnswerFailed(const CommandHead& head, const ReceivedCommand& command,
                         const ControllerAnswer& answer);
    Outcome WriteReplies(const ReceivedCommand& command, const std::vector<Reply>& replies);
    Outcome Remove(const ReceivedCommand& command, std::string_view name, bool quietWhenMissing);
    Outcome Refuse(const ReceivedCommand& command, std::string_view reason);
    void Info(const ReceivedCommand& command, std::string_view text);

    ReceiverSettings mSettings;
    LogSink mLog;
    PathGuard mGuard;
    ReplyFileWriter mWriter;
};

} // namespace vexta::receiver
