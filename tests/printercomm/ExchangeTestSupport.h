// Helpers for the exchange tests: a private system root whose cache folder
// holds the reply files, writers for wide and line files, and a print system
// that records the commands it is given.
#pragma once

#include "platform/printing/PrintSystem.h"
#include "printercomm/ReplyFiles.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange_test {

// KWO_ROOT points at a fresh folder with an empty cache folder for the life
// of the object.
class TempRoot {
public:
    TempRoot() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vexta-exchange-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
        char const* old = std::getenv("KWO_ROOT");
        hadRoot = old != nullptr;
        if (old)
            savedRoot = old;
        setenv("KWO_ROOT", path.c_str(), 1);
        std::filesystem::create_directories(CacheFilePath(""));
    }
    ~TempRoot() {
        if (hadRoot)
            setenv("KWO_ROOT", savedRoot.c_str(), 1);
        else
            unsetenv("KWO_ROOT");
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    TempRoot(TempRoot const&) = delete;
    TempRoot& operator=(TempRoot const&) = delete;

    std::string path;

private:
    bool hadRoot = false;
    std::string savedRoot;
};

inline void WriteBytes(std::string const& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Host-order wchar_t text without terminator, as the receiver writes it.
inline void WriteWide(std::string const& path, std::wstring_view text) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char const*>(text.data()),
               static_cast<std::streamsize>(text.size() * sizeof(wchar_t)));
}

inline std::string WideBytes(std::wstring_view text) {
    return std::string(reinterpret_cast<char const*>(text.data()), text.size() * sizeof(wchar_t));
}

// Sets LC_CTYPE for the life of the object.
class ScopedCtype {
public:
    explicit ScopedCtype(char const* name) {
        saved = std::setlocale(LC_CTYPE, nullptr);
        ok = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~ScopedCtype() { std::setlocale(LC_CTYPE, saved.c_str()); }
    bool ok = false;

private:
    std::string saved;
};

struct SentCommand {
    std::string queue;
    std::string title;
    std::string content;
};

// Records commands and cancellations; a hook stands in for the receiver.
class FakePrintSystem : public platform::printing::PrintSystem {
public:
    std::string Name() const override { return "fake"; }
    std::vector<std::string> QueueNames() override { return {"Vexta_Test"}; }
    std::optional<platform::printing::Printer> FindPrinter(std::string_view name) override {
        if (name != "Vexta_Test")
            return std::nullopt;
        return TestPrinter();
    }
    int SendCommand(platform::printing::Printer const& printer, std::string_view title,
                    std::string_view content) override {
        sent.push_back({printer.queueName, std::string(title), std::string(content)});
        if (onCommand)
            onCommand(sent.back());
        return sendStatus;
    }
    int CancelAllJobs(std::string_view queue) override {
        cancels.push_back("all:" + std::string(queue));
        return 0;
    }
    int CancelCurrentJob(std::string_view queue) override {
        cancels.push_back("current:" + std::string(queue));
        return 0;
    }
    int SubmitJob(platform::printing::Printer const&, std::string const&, std::string_view,
                  platform::printing::PrintSettings const&) override {
        return -1;
    }

    static platform::printing::Printer TestPrinter() {
        platform::printing::Printer printer;
        printer.queueName = "Vexta_Test";
        printer.ppdPath = "/tmp/Vexta_Test.ppd";
        return printer;
    }

    std::vector<SentCommand> sent;
    std::vector<std::string> cancels;
    std::function<void(SentCommand const&)> onCommand;
    int sendStatus = 0;
};

} // namespace exchange_test
