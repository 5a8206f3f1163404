// Launching the real module in-process: its path in this build, a script file,
// and the transcript the module writes of what it received.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "jobprops/CallbackTestSupport.h"
#include "printercomm/JPLaunch.h"

namespace jobprops_test {

// One parsed transcript line: the text before the first tab, the number between the first and
// second tab, and everything after the second tab with its escapes undone.
struct TranscriptRecord {
    std::string name;
    int result = 0;
    std::string payload;
};

// Reverses the transcript's escaping: a backslash before n gives a newline, before t a tab, and
// before any other character that character itself, so "\\" gives one backslash. For example,
// "a\nb" (backslash, n) comes back as a, newline, b.
inline std::string Unescape(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that is the last character has nothing to escape, so it is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        char next = text[++i];
        plain += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return plain;
}

// A file that cannot be opened makes the first getline fail, so the result is empty rather than an
// error.
inline std::vector<TranscriptRecord> ReadTranscript(const std::string& path) {
    std::vector<TranscriptRecord> records;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        size_t tab1 = line.find('\t');
        // If there is no first tab, tab1 + 1 wraps around to 0; the search then also finds
        // nothing, and the check below skips the line.
        size_t tab2 = line.find('\t', tab1 + 1);
        // Lines with fewer than two tabs are dropped without notice, so a malformed record simply
        // disappears from the result.
        if (tab1 == std::string::npos || tab2 == std::string::npos)
            continue;
        // atoi gives 0 for a result field that is not a number. Only the first two tabs split the
        // line, so a payload may itself contain tabs.
        records.push_back({line.substr(0, tab1),
                           std::atoi(line.substr(tab1 + 1, tab2 - tab1 - 1).c_str()),
                           Unescape(line.substr(tab2 + 1))});
    }
    return records;
}

// Copies the records with this name, keeping their transcript order, so tests can check the calls
// to one function in sequence.
inline std::vector<TranscriptRecord> Named(const std::vector<TranscriptRecord>& records,
                                           const std::string& name) {
    std::vector<TranscriptRecord> hits;
    for (const TranscriptRecord& record : records)
        if (record.name == name)
            hits.push_back(record);
    return hits;
}

// Points at the module built in this same build tree, so the tests load the code they were built
// with.
inline std::string ModuleBuildPath() {
    return std::string(VEXTA_BINARY_DIR) + "/apps/kwojp2/libkwojp2.dylib";
}

// The block's job entries as "key=value" texts.
inline std::vector<std::string> BlockEntries(const SharedMemoryList& block) {
    // Only the entries the block counts as stored are listed, in index order.
    std::vector<std::string> entries;
    for (size_t i = 0; i < SharedListStoredEntryCount(block); ++i)
        entries.push_back(std::string(SharedListFieldText(block.keys[i])) + "=" +
                          std::string(SharedListFieldText(block.values[i])));
    return entries;
}

class LaunchFixture : public CallbackFixture {
protected:
    // The base SetUp runs first because the transcript and script paths below are built from its
    // root directory, which gives each test its own files.
    void SetUp() override {
        CallbackFixture::SetUp();
        // Pins LANGUAGE to en for every launch test.
        setenv("LANGUAGE", "en", 1);
        transcript = root.path + "/transcript.txt";
        scriptPath = root.path + "/script.txt";
        setenv("VEXTA_JP_TRANSCRIPT", transcript.c_str(), 1);
        // The module path, the fake clock and the environment are all in place before any test
        // body launches the module.
        SetJPModulePath(ModuleBuildPath());
        SetJPLaunchClock(&launchClock);
    }

    // Clears each hook SetUp installed, and any launch strings a test installed, before the base
    // TearDown removes the root, so no later test sees this test's clock, script or files.
    void TearDown() override {
        unsetenv("VEXTA_JP_SCRIPT");
        unsetenv("VEXTA_JP_TRANSCRIPT");
        SetJPLaunchClock(nullptr);
        SetJPLaunchStrings(nullptr);
        CallbackFixture::TearDown();
    }

    void Script(const std::string& text) {
        // The temporary stream is closed, and its text flushed, at the end of this statement, so
        // the file is complete before its path is published. VEXTA_JP_SCRIPT is set only in tests
        // that call Script.
        std::ofstream(scriptPath) << text;
        setenv("VEXTA_JP_SCRIPT", scriptPath.c_str(), 1);
    }

    // Reads the file again on each call, so it shows everything the module has written up to that
    // point.
    std::vector<TranscriptRecord> Transcript() const { return ReadTranscript(transcript); }

    // The text of the shared block's result field.
    std::string Result() const { return std::string(SharedListFieldText(block->result)); }

    // Installed as the launch clock in SetUp and removed in TearDown.
    FakeWaitClock launchClock;
    std::string transcript;
    std::string scriptPath;
};

// Defined in LocalServerDataTest.cpp.
std::string GoldenLocalXML();
void FillGoldenBlock(SharedMemoryList& block);

} // namespace jobprops_test
