// The vexta tool's verbs. Each verb group lives in its own file and is listed
// in the verb table of main.cpp.
#pragma once

#include <span>
#include <string>

namespace vexta {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2; // usage errors, missing or unreadable input

// Prints the usage text to stderr and returns kExitUsage.
int UsageError(std::string const& problem);

// "ppd ...": args are the words after "ppd".
int RunPpd(std::span<char* const> args);
// "ppd check|options|dump FILE" (PpdDocumentCommands.cpp); other sub-verbs go to RunPpd.
int RunPpdDocument(std::span<char* const> args);
// "ppd values|constrained|save" and "ppd dump --store" (PpdValueCommands.cpp);
// other sub-verbs go to RunPpdDocument.
int RunPpdValueCommands(std::span<char* const> args);
// The option tree of the document read from the file, as "ppd options" prints it.
int PrintPpdOptions(std::string const& path);
// "job data|apply" (JobCommands.cpp).
int RunJob(std::span<char* const> args);
// "demo": the main job on the embedded sample.
int RunDemo(std::span<char* const> args);
// "bidi request|wait" (BidiCommands.cpp): exit 0 done, 1 connection error,
// 3 time-out.
int RunBidi(std::span<char* const> args);

// "queue add|remove" (QueueCommands.cpp): a Vexta queue in CUPS.
int RunQueue(std::span<char* const> args);
// "doctor [QUEUE]" (DoctorCommand.cpp): exit 0 only when every check holds.
int RunDoctor(std::span<char* const> args);

// Shared by the verbs: prints every line the PPD line stream yields for the
// file as "<flag>\t<line>" (flag 1 when the line ended with a line break).
int PrintPpdLines(std::string const& path);
// False when the file opens for reading; otherwise tells why on stderr
// ("not a regular file" for a folder, FIFO or device).
bool ReportUnreadable(std::string const& path);

} // namespace vexta
