// System log with capture for tests.
#include "platform/Log.h"

#include <syslog.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// One mutex guards the list of captures, each capture's lines, and the sink with its context.
std::mutex& CaptureMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

LogSink sSink = nullptr;
void* sSinkContext = nullptr;
// Per thread: a Log call made from inside the sink goes to syslog and the captures instead of
// entering the sink again.
thread_local bool tInSink = false;

} // namespace

void SetLogSink(LogSink sink, void* context) {
    std::lock_guard lock(CaptureMutex());
    sSink = sink;
    // The sink and its context change together under the lock. Clearing the sink also clears the
    // context.
    sSinkContext = sink ? context : nullptr;
}

void* LogSinkContext() {
    std::lock_guard lock(CaptureMutex());
    return sSinkContext;
}

void Log(const char* fmt, ...) {
    if (!fmt)
        return;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // The length is measured on a copy of the va_list, because args cannot be traversed twice. The
    // second call writes with room for the terminator, which is then dropped. A length of zero or
    // less logs an empty line.
    int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), fmt, args);
        line.resize(static_cast<size_t>(length));
    }
    va_end(args);
    // Trailing newlines and carriage returns are removed, so "done\r\n" is logged as "done".
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();

    LogSink sink = nullptr;
    void* context = nullptr;
    {
        std::lock_guard lock(CaptureMutex());
        sink = sSink;
        context = sSinkContext;
    }
    // The sink runs outside the lock, so it can call SetLogSink or LogSinkContext without
    // deadlocking on the non-recursive mutex. Lines given to a sink reach neither syslog nor the
    // captures.
    if (sink && !tInSink) {
        tInSink = true;
        sink(context, line.c_str());
        tInSink = false;
        return;
    }

    static std::once_flag opened;
    // openlog runs once per process, with the "vexta" tag and the process id.
    std::call_once(opened, [] { openlog("vexta", LOG_PID, LOG_USER); });
    syslog(LOG_NOTICE, "%s", line.c_str());

    std::lock_guard lock(CaptureMutex());
    // Every line that reaches syslog is also appended to each live capture, under the mutex.
    for (LogCapture* capture : Captures())
        capture->mLines.push_back(line);
}

LogCapture::LogCapture() {
    std::lock_guard lock(CaptureMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(CaptureMutex());
    auto& captures = Captures();
    // Removal takes the same lock that Log holds while appending, so no line is added to a capture
    // being destroyed.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(CaptureMutex());
    return mLines;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(CaptureMutex());
    return std::any_of(mLines.begin(), mLines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(CaptureMutex());
    mLines.clear();
}

} // namespace platform
