/*
 * Carries out one received command: Execute looks the title up in a fixed table of handlers,
 * applies the size limit, makes sure the cache folder is ready and then calls the handler.
 * Handlers that need the controller parse the request head with CheckHead and ask through a
 * ControllerClient. They turn the answer's JSON parts into reply texts with ReplyFormatter and
 * write them through the shared ReplyFileWriter; a failed answer instead becomes a queue-name file
 * and a connection-error file. Other handlers remove cache files through PathGuard or record
 * per-queue settings in ReceiverState. PSTempFileName and WritePSTemp use that state in that order
 * to pair a user's job-data name with the data that follows. Every failed check goes through
 * Refuse, which logs the reason and writes nothing.
 */
#include "receiver/CommandReceiver.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <unordered_map>

#include "ControllerProtocol.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/PropertyList.h"
#include "receiver/CommandHead.h"
#include "receiver/ControllerClient.h"
#include "receiver/ReceiverState.h"
#include "receiver/ReplyFiles.h"
#include "receiver/ReplyFormatter.h"

namespace vexta::receiver {

namespace {

namespace proto = vexta::controller;
using Json = nlohmann::json;
using Kind = std::string_view;

// Per-answer time-out in milliseconds, used when the environment variable is absent or not a valid
// number.
constexpr int kDefaultTimeoutMs = 40000;
// A temporary file is written in well under a second; one this old was left
// by a receiver that was killed.
constexpr std::chrono::seconds kStaleTemporaryAge{60};
// A longer queue name is left out of the connection-error replies rather than cut, so the panel
// never reads a truncated name.
constexpr size_t kMaxQueueNameBytes = 127;

// Returns body[key], or a shared null value when the body is not an object or has no such member.
// Callers always get a reference, and a formatter sees null for a missing part.
const Json& Part(const Json& body, const char* key) {
    static const Json kNone;
    return body.is_object() && body.contains(key) ? body[key] : kNone;
}

// Accepts 2 to 6 letters or underscores, such as "en" or "pt_BR"; digits, hyphens and anything
// else are refused. The cast to unsigned char keeps std::isalpha defined for bytes above 127.
bool IsLocaleCode(std::string_view code) {
    if (code.size() < 2 || code.size() > 6)
        return false;
    for (char c : code)
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// Puts the separator only between parts: {"a","b","c"} with ',' gives "a,b,c", and an empty vector
// gives "". The test is on joined being empty, so leading empty parts add no separator: {"", "b"}
// gives "b".
std::string Join(const std::vector<std::string>& parts, char separator) {
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : std::string(1, separator)) + part;
    return joined;
}

} // namespace

ReceiverSettings ReceiverSettings::FromEnvironment() {
    ReceiverSettings settings;
    settings.cacheFolder = platform::ResolvePath("/Library/Caches/KWO/");
    settings.controllerPort = proto::ControllerPort();
    settings.timeoutMs = kDefaultTimeoutMs;
    // The variable is taken only if it is a decimal number from 1 to 3600000 (one hour) with
    // nothing after it. "15000" gives 15 s, while "15s", "", "0" or "-5" keep the default. An
    // out-of-range number comes back from strtol as LONG_MAX and fails the upper bound.
    if (const char* text = std::getenv("VEXTA_CONTROLLER_TIMEOUT_MS")) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        if (*text && !*end && value > 0 && value <= 3600 * 1000)
            settings.timeoutMs = static_cast<int>(value);
    }
    return settings;
}

// The log sink is wrapped in EscapingSink before it is stored, so every message below, including
// titles and reasons taken from the command, goes through it. mGuard and mWriter read
// mSettings.cacheFolder after mSettings has been moved in, which depends on the members'
// declaration order.
CommandReceiver::CommandReceiver(ReceiverSettings settings, LogSink log)
    : mSettings(std::move(settings)), mLog(EscapingSink(std::move(log))),
      mGuard(mSettings.cacheFolder), mWriter(mSettings.cacheFolder) {}

CommandReceiver::Outcome CommandReceiver::Execute(const ReceivedCommand& command) {
    using Handler = Outcome (CommandReceiver::*)(const ReceivedCommand&);
    // Built once, on first use. Titles must match exactly, case included, and any other title is
    // refused before a file is touched.
    static const std::unordered_map<std::string_view, Handler> kHandlers = {
        {"Command_GetServerData", &CommandReceiver::GetServerData},
        {"Command_UpdateCommands", &CommandReceiver::UpdateCommands},
        {"Command_DeleteServerDataFile", &CommandReceiver::DeleteServerDataFile},
        {"Command_DeleteUpdateFiles", &CommandReceiver::DeleteUpdateFiles},
        {"Command_printerqueuenameTXTDelete", &CommandReceiver::DeleteQueueNameFile},
        {"Command_LocaleCode", &CommandReceiver::LocaleCode},
        {"Command_KWOPrefs", &CommandReceiver::KWOPrefs},
        {"Command_PSTempFileName", &CommandReceiver::PSTempFileName},
        {"Command_WritePSTemp", &CommandReceiver::WritePSTemp},
        {"Command_PSKWDestination", &CommandReceiver::PSKWDestination},
    };
    auto handler = kHandlers.find(command.title);
    if (handler == kHandlers.end())
        return Refuse(command, "unknown command");
    // Job data checks its size itself: refused, it still uses up its name.
    bool jobData = handler->second == &CommandReceiver::WritePSTemp;
    // The limit is 4 MiB (4 << 20 bytes).
    if (command.content.size() > kMaxContentBytes && !jobData)
        return Refuse(command, "the content is larger than the limit");
    std::string error;
    // EnsureFolder must succeed before any handler runs. When it fails, every command ends as
    // Failed, even one that only removes files, and no refusal is logged.
    if (!mWriter.EnsureFolder(error)) {
        mLog(LogLevel::Error, command.title + ": " + error);
        return Outcome::Failed;
    }
    return (this->*handler->second)(command);
}

// A temporary name is first mapped to the final name it belongs to, when FinalNameOfTemporary
// gives one. Temporaries of reply, job-data, address-list and state files then pass the same tests
// as the files themselves.
bool CommandReceiver::IsOwnFileName(std::string_view name) {
    std::string final = ReplyFileWriter::FinalNameOfTemporary(name);
    if (!final.empty())
        name = final;
    return ReplyFiles::IsReplyFileName(name) || name == ReplyFiles::kAddressListCopy ||
           ReplyFiles::IsJobDataFileName(name) || ReceiverState::IsFileName(name);
}

// The predicate limits removal to names this receiver owns, and kStaleTemporaryAge (60 s) limits
// it by age. The count is logged only when it is nonzero.
size_t CommandReceiver::RemoveStaleTemporaries() {
    size_t removed = mWriter.RemoveStaleTemporaries(
        [](std::string_view name) { return IsOwnFileName(name); }, kStaleTemporaryAge);
    if (removed > 0)
        mLog(LogLevel::Info, "removed " + std::to_string(removed) + " stale temporary file(s)");
    return removed;
}

// ---- requests to the controller ----

bool CommandReceiver::CheckHead(const ReceivedCommand& command, CommandHead& head,
                                Outcome& outcome) {
    // The 64 KiB limit is checked before parsing, so the parser never sees larger content. These
    // early failures are refusals: there is no sound identifier yet to name an error file.
    if (command.content.size() > kMaxRequestBytes) {
        outcome = Refuse(command, "the request is larger than the limit");
        return false;
    }
    // Malformed and BadIdentifier end the command as refusals; only Ok leaves the switch.
    switch (CommandHead::Parse(command.content, head)) {
    case CommandHead::Status::Malformed:
        outcome = Refuse(command, "the content has no request head");
        return false;
    case CommandHead::Status::BadIdentifier:
        outcome = Refuse(command, "the request identifier is not a UUID");
        return false;
    case CommandHead::Status::Ok:
        break;
    }
    // The identifier is sound, so the panel can be told at once that this
    // address leads nowhere instead of waiting for its time-out.
    if (!CommandHead::IsControllerAddress(head.Address())) {
        // Unlike the refusals above, this writes the queue-name and connection-error files under
        // the parsed identifier and returns ConnectionError.
        outcome = ConnectionError(head.Identifier(), command, "the controller address is refused");
        return false;
    }
    return true;
}

// An empty refresh tail asks for the full server data; any other tail selects one refresh request,
// and an unknown tail is refused there.
CommandReceiver::Outcome CommandReceiver::GetServerData(const ReceivedCommand& command) {
    CommandHead head;
    Outcome outcome = Outcome::Done;
    if (!CheckHead(command, head, outcome))
        return outcome;
    std::string tail = head.RefreshTail();
    return tail.empty() ? FullRequest(head, command) : RefreshRequest(head, tail, command);
}

CommandReceiver::Outcome CommandReceiver::FullRequest(const CommandHead& head,
                                                      const ReceivedCommand& command) {
    // The language that LocaleCode stored for this queue is sent as lang, or "en" when none was
    // saved.
    ReceiverState state(mSettings.cacheFolder, command.queue);
    std::string language = state.LocaleCode().empty() ? "en" : state.LocaleCode();
    ControllerClient client(head.Address(), mSettings.controllerPort, mSettings.timeoutMs);
    // The dynamic keys are joined with commas and then percent-escaped by the client: {"A","B"} is
    // sent as keys=A%2CB.
    ControllerAnswer answer = client.Get(
        proto::kLaunchPath, {{"lang", language}, {"keys", Join(head.DynamicKeys(), ',')}});
    // Any status but Ok, NotFound included, ends with a connection-error file.
    if (answer.status != ControllerAnswer::Status::Ok)
        return AnswerFailed(head, command, answer);

    const Json& body = answer.body;
    const std::string& id = head.Identifier();
    using F = ReplyFormatter;
    // One reply file: the prefix of its name, whether it goes through WriteBytes or WriteWide, and
    // the formatted text, which is nullopt when the formatter rejected its part of the answer.
    struct Piece {
        std::string_view prefix;
        Reply::Kind kind;
        std::optional<std::string> text;
    };
    // The panel waits only for the server information and the two-way data,
    // then reads the others at once: so those two come last.
    const Piece pieces[] = {
        {ReplyFiles::kFeatureSupport, Reply::Kind::Bytes, F::Features(Part(body, "features"))},
        {ReplyFiles::kHelpStrings, Reply::Kind::Bytes, F::HelpStrings(Part(body, "helpStrings"))},
        {ReplyFiles::kPresetsList, Reply::Kind::Wide, F::PresetNames(Part(body, "presets"))},
        {ReplyFiles::kPresetsData, Reply::Kind::Wide, F::PresetData(Part(body, "presets"))},
        {ReplyFiles::kPpdDefaults, Reply::Kind::Wide, F::PpdDefaults(Part(body, "ppdDefaults"))},
        {ReplyFiles::kTonerInfo, Reply::Kind::Bytes, F::Toners(Part(body, "toners"))},
        {ReplyFiles::kTrayInfo, Reply::Kind::Wide, F::Trays(Part(body, "trays"))},
        {ReplyFiles::kServerInfo, Reply::Kind::Bytes, F::ServerInfo(Part(body, "serverInfo"))},
        {ReplyFiles::kBidiData, Reply::Kind::Wide, F::Text(Part(body, "bidiData"))},
    };
    std::vector<Reply> replies;
    for (const Piece& piece : pieces) {
        // Every piece is formatted before anything is written. The first missing text turns the
        // whole answer into BadAnswer, so no reply file from this answer is written.
        if (!piece.text) {
            answer.status = ControllerAnswer::Status::BadAnswer;
            answer.detail = "the answer lacks " + std::string(piece.prefix);
            return AnswerFailed(head, command, answer);
        }
        // ReplyFiles::Name combines the prefix with the request identifier, so each request has
        // its own set of files, which DeleteServerDataFile later removes by the same identifier.
        replies.push_back({piece.kind, ReplyFiles::Name(piece.prefix, id), *piece.text});
    }
    // WriteReplies stops at the first failed write, and the files written before it stay in place.
    return WriteReplies(command, replies);
}

CommandReceiver::Outcome CommandReceiver::RefreshRequest(const CommandHead& head,
                                                         const std::string& tail,
                                                         const ReceivedCommand& command) {
    // Ties one refresh tail to the controller path to ask, the JSON member that holds the data,
    // its formatter, and the prefix and kind of the single reply file.
    struct Refresh {
        std::string_view tail;
        std::string_view path;
        const char* part;
        std::optional<std::string> (*format)(const Json&);
        std::string_view prefix;
        Reply::Kind kind;
    };
    static const Refresh kRefreshes[] = {
        {"UpdateTonerInfo", proto::kTonersPath, "toners", ReplyFormatter::Toners,
         ReplyFiles::kUpdatedTonerInfo, Reply::Kind::Bytes},
        {"UpdateTrayInfo", proto::kTraysPath, "trays", ReplyFormatter::Trays,
         ReplyFiles::kUpdatedTrayInfo, Reply::Kind::Wide},
        {"UpdateDeviceLinkProfiles", proto::kDeviceLinkProfilesPath, "profiles",
         ReplyFormatter::DeviceLinkProfiles, ReplyFiles::kDeviceLinkProfiles, Reply::Kind::Wide},
        {"UpdateFFMasters", proto::kFreeFormMastersPath, "text", ReplyFormatter::Text,
         ReplyFiles::kFreeFormMasters, Reply::Kind::Wide},
    };
    // The tail must equal an entry exactly. For example, "UpdateTrayInfo" asks kTraysPath, formats
    // body["trays"] with Trays and writes one wide file under kUpdatedTrayInfo.
    for (const Refresh& refresh : kRefreshes) {
        if (tail != refresh.tail)
            continue;
        ControllerClient client(head.Address(), mSettings.controllerPort, mSettings.timeoutMs);
        ControllerAnswer answer = client.Get(refresh.path);
        if (answer.status != ControllerAnswer::Status::Ok)
            return AnswerFailed(head, command, answer);
        std::optional<std::string> text = refresh.format(Part(answer.body, refresh.part));
        // A rejected part is reported the same way as a failed connection, and "the answer has the
        // wrong shape" ends up in both the log and the error file.
        if (!text) {
            answer.status = ControllerAnswer::Status::BadAnswer;
            answer.detail = "the answer has the wrong shape";
            return AnswerFailed(head, command, answer);
        }
        return WriteReplies(
            command, {{refresh.kind, ReplyFiles::Name(refresh.prefix, head.Identifier()), *text}});
    }
    // Reached only when no entry matched. The refusal writes nothing, so the panel gets no error
    // file for this.
    return Refuse(command, "unknown refresh request");
}

CommandReceiver::Outcome CommandReceiver::UpdateCommands(const ReceivedCommand& command) {
    CommandHead head;
    Outcome outcome = Outcome::Done;
    if (!CheckHead(command, head, outcome))
        return outcome;
    std::string_view marker;
    std::string argument;
    // UpdateCommand gives the marker and its argument; false means the head carries no update
    // command it knows.
    if (!head.UpdateCommand(marker, argument))
        return Refuse(command, "unknown update command");

    const std::string& id = head.Identifier();
    // One client serves whichever of the three requests the marker selects.
    ControllerClient client(head.Address(), mSettings.controllerPort, mSettings.timeoutMs);
    if (marker == "::UpdatePreviewCount::") {
        ControllerAnswer answer = client.Get(proto::kPreviewCountPath, {{"arg", argument}});
        std::optional<std::string> text;
        // text stays empty both when the status is not Ok and when PageCount rejects the count;
        // either way AnswerFailed reports it. If the client left no detail, the reason becomes
        // "unexpected answer".
        if (answer.status == ControllerAnswer::Status::Ok)
            text = ReplyFormatter::PageCount(Part(answer.body, "count"));
        if (!text)
            return AnswerFailed(head, command, answer);
        return WriteReplies(
            command, {{Reply::Kind::Bytes, ReplyFiles::Name(ReplyFiles::kPagesCount, id), *text}});
    }
    if (marker == "::UpdateColorProfiles::") {
        ControllerAnswer answer = client.Get(proto::kCalibrationPath, {{"profile", argument}});
        std::optional<std::string> text;
        // For a calibration profile, a 404 is an answer and not an error.
        if (answer.status == ControllerAnswer::Status::NotFound)
            text = "0"; // a first line of one character is the panel's "no calibration"
        else if (answer.status == ControllerAnswer::Status::Ok)
            text = ReplyFormatter::Lines(Part(answer.body, "lines"));
        if (!text)
            return AnswerFailed(head, command, answer);
        return WriteReplies(
            command, {{Reply::Kind::Wide, ReplyFiles::Name(ReplyFiles::kCalibration, id), *text}});
    }
    // Any other marker that UpdateCommand accepted falls through to the tint-guard request, which
    // sends no argument.
    ControllerAnswer answer = client.Get(proto::kTintGuardPath);
    std::optional<std::string> text;
    if (answer.status == ControllerAnswer::Status::Ok)
        text = ReplyFormatter::Text(Part(answer.body, "text"));
    if (!text)
        return AnswerFailed(head, command, answer);
    return WriteReplies(command,
                        {{Reply::Kind::Wide, ReplyFiles::Name(ReplyFiles::kTintGuard, id), *text}});
}

CommandReceiver::Outcome CommandReceiver::AnswerFailed(const CommandHead& head,
                                                       const ReceivedCommand& command,
                                                       const ControllerAnswer& answer) {
    // Gives a reason such as "controller <address>: status 500"; an empty detail becomes
    // "unexpected answer".
    std::string reason = "controller " + head.Address() + ": " +
                         (answer.detail.empty() ? "unexpected answer" : answer.detail);
    return ConnectionError(head.Identifier(), command, reason);
}

CommandReceiver::Outcome CommandReceiver::ConnectionError(const std::string& identifier,
                                                          const ReceivedCommand& command,
                                                          std::string_view reason) {
    mLog(LogLevel::Error, command.title + ": " + std::string(reason));
    std::vector<Reply> replies;
    // The panel reads the queue name after it has seen the error file.
    std::string queue = ReplyFormatter::Field(command.queue);
    // A queue name is written only when Field leaves it nonempty and no longer than 127 bytes. It
    // is written before the error file, so it already exists when the panel sees that file.
    if (!queue.empty() && queue.size() <= kMaxQueueNameBytes)
        replies.push_back({Reply::Kind::Bytes, std::string(ReplyFiles::kQueueName), queue + "\n"});
    replies.push_back({Reply::Kind::Bytes,
                       ReplyFiles::Name(ReplyFiles::kConnectionError, identifier),
                       std::string(reason) + "\n"});
    Outcome written = WriteReplies(command, replies);
    // A successful write becomes ConnectionError, so callers can tell it apart from a fulfilled
    // request; a failed write stays Failed.
    return written == Outcome::Done ? Outcome::ConnectionError : written;
}

CommandReceiver::Outcome CommandReceiver::WriteReplies(const ReceivedCommand& command,
                                                       const std::vector<Reply>& replies) {
    // Writes in order and stops at the first failure, logging the writer's error. The count goes
    // to the log only when every reply was written.
    for (const Reply& reply : replies) {
        std::string error;
        bool ok = reply.kind == Reply::Kind::Wide
                      ? mWriter.WriteWide(reply.name, reply.text, error)
                      : mWriter.WriteBytes(reply.name, reply.text, error);
        if (!ok) {
            mLog(LogLevel::Error, command.title + ": " + error);
            return Outcome::Failed;
        }
    }
    Info(command, "wrote " + std::to_string(replies.size()) + " file(s)");
    return Outcome::Done;
}

// ---- removals ----

CommandReceiver::Outcome CommandReceiver::Remove(const ReceivedCommand& command,
                                                 std::string_view name, bool quietWhenMissing) {
    std::string reason;
    // A missing file counts as done (logged unless quietWhenMissing is set), a refused name
    // becomes a refusal, and only Failed leaves the switch to be logged as an error.
    switch (mGuard.RemoveRegularFile(name, reason)) {
    case PathGuard::Removal::Removed:
        return Outcome::Done;
    case PathGuard::Removal::Missing:
        if (!quietWhenMissing)
            Info(command, std::string(name) + " does not exist");
        return Outcome::Done;
    case PathGuard::Removal::Refused:
        return Refuse(command, std::string(name) + ": " + reason);
    case PathGuard::Removal::Failed:
        break;
    }
    mLog(LogLevel::Error, command.title + ": " + std::string(name) + ": " + reason);
    return Outcome::Failed;
}

CommandReceiver::Outcome CommandReceiver::DeleteServerDataFile(const ReceivedCommand& command) {
    // The whole content must be the identifier, with no head around it.
    if (!CommandHead::IsRequestIdentifier(command.content))
        return Refuse(command, "the request identifier is not a UUID");
    Outcome outcome = Outcome::Done;
    // Every prefix is tried even after a failure, and missing files are quiet. The last outcome
    // that is not Done is returned: Refused for one prefix and then Failed for a later one gives
    // Failed.
    for (std::string_view prefix : ReplyFiles::kRequestPrefixes) {
        Outcome removed = Remove(command, ReplyFiles::Name(prefix, command.content), true);
        if (removed != Outcome::Done)
            outcome = removed;
    }
    if (outcome == Outcome::Done)
        Info(command, "removed the files of " + command.content);
    return outcome;
}

CommandReceiver::Outcome CommandReceiver::DeleteUpdateFiles(const ReceivedCommand& command) {
    std::string reason;
    // The content is a path that must lie directly in the cache folder and name a reply file. Only
    // the bare name is removed.
    std::string name = mGuard.CacheFileName(command.content, reason);
    if (name.empty())
        return Refuse(command, reason);
    if (!ReplyFiles::IsReplyFileName(name))
        return Refuse(command, name + " is not a reply file");
    Outcome outcome = Remove(command, name, false);
    if (outcome == Outcome::Done)
        Info(command, "removed " + name);
    return outcome;
}

CommandReceiver::Outcome CommandReceiver::DeleteQueueNameFile(const ReceivedCommand& command) {
    // The queue-name file has a fixed name, so the content is not used.
    return Remove(command, ReplyFiles::kQueueName, false);
}

// ---- settings and job data ----

CommandReceiver::Outcome CommandReceiver::LocaleCode(const ReceivedCommand& command) {
    if (!IsLocaleCode(command.content))
        return Refuse(command, "not a language code");
    // The code is saved in this queue's state, where FullRequest reads it as the lang parameter.
    ReceiverState state(mSettings.cacheFolder, command.queue);
    state.SetLocaleCode(command.content);
    std::string error;
    if (!state.Save(error)) {
        mLog(LogLevel::Error, command.title + ": " + error);
        return Outcome::Failed;
    }
    Info(command, "controller language " + command.content);
    return Outcome::Done;
}

CommandReceiver::Outcome CommandReceiver::KWOPrefs(const ReceivedCommand& command) {
    std::string error;
    // The content must parse to a property list whose top object is an array. It is then written
    // out again by WritePropertyList, not copied as sent, under the fixed address-list name.
    cf::Ref<const cf::Object> list = cf::ReadPropertyList(command.content, &error);
    if (!cf::As<cf::Array>(list.get()))
        return Refuse(command, "the content is not a property-list array");
    std::string xml;
    if (!cf::WritePropertyList(*list, xml, &error) ||
        !mWriter.WriteBytes(ReplyFiles::kAddressListCopy, xml, error)) {
        mLog(LogLevel::Error, command.title + ": " + error);
        return Outcome::Failed;
    }
    Info(command, "stored the printer address list");
    return Outcome::Done;
}

CommandReceiver::Outcome CommandReceiver::PSTempFileName(const ReceivedCommand& command) {
    std::string reason;
    std::string name = mGuard.CacheFileName(command.content, reason);
    if (name.empty())
        return Refuse(command, reason);
    if (!ReplyFiles::IsJobDataFileName(name))
        return Refuse(command, name + " is not a job-data file name");
    // The name is only recorded as pending for this user; nothing is created until WritePSTemp
    // takes it.
    ReceiverState state(mSettings.cacheFolder, command.queue);
    // Dialogs of several users may send names and data interleaved: each
    // data text goes to a name its own user gave.
    state.AddPendingName(command.user, name);
    std::string error;
    if (!state.Save(error)) {
        mLog(LogLevel::Error, command.title + ": " + error);
        return Outcome::Failed;
    }
    Info(command, "next job data goes to " + name);
    return Outcome::Done;
}

CommandReceiver::Outcome CommandReceiver::WritePSTemp(const ReceivedCommand& command) {
    ReceiverState state(mSettings.cacheFolder, command.queue);
    // A name serves one job only, whatever happens to this one.
    std::string name = state.TakePendingName(command.user);
    if (name.empty())
        return Refuse(command, "no job-data file name was given before by this user");
    std::string error;
    // A failed save is only logged, and the command goes on with the name it already took.
    if (!state.Save(error))
        mLog(LogLevel::Error, command.title + ": " + error);
    // The state file lies in a shared folder: its name is checked again.
    if (!PathGuard::IsPlainName(name) || !ReplyFiles::IsJobDataFileName(name))
        return Refuse(command, "the stored job-data file name is not one");
    // This applies the size limit that Execute skipped for this command, after the name has been
    // used up.
    if (command.content.size() > kMaxContentBytes)
        return Refuse(command, "the content is larger than the limit");
    // The data must parse as a property list but is stored exactly as it was received.
    if (!cf::ReadPropertyList(command.content))
        return Refuse(command, "the job data is not a property list");
    // A failure to create the file ends as a refusal that carries the writer's error, not as
    // Failed.
    if (!mWriter.CreateExclusive(name, command.content, error))
        return Refuse(command, error);
    Info(command, "wrote the job data " + name);
    return Outcome::Done;
}

CommandReceiver::Outcome CommandReceiver::PSKWDestination(const ReceivedCommand& command) {
    std::string reason;
    std::string name = mGuard.CacheFileName(command.content, reason);
    if (name.empty())
        return Refuse(command, reason);
    // The name must be neither hidden nor one of the receiver's own files, so a job cannot be
    // aimed at a reply, state, address-list or job-data file.
    if (name.starts_with(".") || IsOwnFileName(name))
        return Refuse(command, name + " is not a destination file name");
    ReceiverState state(mSettings.cacheFolder, command.queue);
    // The full path (cache folder plus name) is stored, not the bare name.
    state.SetPSKWDestination(mSettings.cacheFolder + name);
    std::string error;
    if (!state.Save(error)) {
        mLog(LogLevel::Error, command.title + ": " + error);
        return Outcome::Failed;
    }
    Info(command, "job destination " + name);
    return Outcome::Done;
}

// ---- log ----

CommandReceiver::Outcome CommandReceiver::Refuse(const ReceivedCommand& command,
                                                 std::string_view reason) {
    // The title may be any text, since unknown titles are refused too, so it passes through Field
    // and is cut to 64 before it is logged.
    std::string title = ReplyFormatter::Cut(ReplyFormatter::Field(command.title), 64);
    mLog(LogLevel::Error, "refused " + title + ": " + std::string(reason));
    return Outcome::Refused;
}

void CommandReceiver::Info(const ReceivedCommand& command, std::string_view text) {
    mLog(LogLevel::Info, command.title + ": " + std::string(text));
}

} // namespace vexta::receiver
