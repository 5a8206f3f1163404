// A private system root with a launch identifier, an exchange block and a
// print session whose print system records the commands the callbacks send
// (and may answer them by writing reply files), for the callback tests.
#pragma once

#include <memory>
#include <string>

#include "platform/printing/PrintSession.h"
#include "printercomm/ExchangeTestSupport.h"
#include "printercomm/ReplyFiles.h"
#include "printercomm/SDMAllocMemory.h"
#include "printercomm/SDMConversions.h"
#include "printercomm/ServerDataCallbacks.h"
#include "printercomm/ServerDataExchange.h"
#include "printercomm/SharedMemoryList.h"
#include "printercomm/WaitClock.h"

namespace jobprops_test {

class CallbackFixture : public ::testing::Test {
protected:
    CallbackFixture() : session(system) {}

    void SetUp() override {
        ASSERT_TRUE(ctype.ok);
        block.reset(NewSharedMemoryList());
        sSharedList = block.get();
        SetSharedListFieldText(block->printerAddress, "10.0.0.7");
        SetSharedListFieldText(block->ppdPath, "/tmp/Vexta.ppd");
        session.SetCurrentPrinter(exchange_test::FakePrintSystem::TestPrinter());
        platform::printing::SetCurrentPrintSession(&session);
        SetServerDataCallbackClock(&clock);
        SetSDMMemoryHooks(nullptr, nullptr);
        randomStringForBIDIFile = "11111111-2222-3333-4444-555555555555";
        ResetServerDataPollingState();
    }

    void TearDown() override {
        sSharedList = nullptr;
        platform::printing::SetCurrentPrintSession(nullptr);
        SetServerDataCallbackClock(nullptr);
        randomStringForBIDIFile.clear();
        ResetServerDataPollingState();
    }

    std::string Launch(ReplyFile kind) const {
        return ReplyFilePath(kind, randomStringForBIDIFile);
    }

    // The identifier a command's content begins with.
    static std::string IdentifierOf(const exchange_test::SentCommand& command) {
        return command.content.substr(0, command.content.find("::DELIMIT::"));
    }

    // Answers every command with the reply file of `kind` for its identifier.
    void AnswerWith(ReplyFile kind, std::string bytes) {
        system.onCommand = [kind, bytes](const exchange_test::SentCommand& command) {
            exchange_test::WriteBytes(ReplyFilePath(kind, IdentifierOf(command)), bytes);
        };
    }

    exchange_test::TempRoot root;
    exchange_test::ScopedCtype ctype{"C.UTF-8"};
    exchange_test::FakePrintSystem system;
    platform::printing::PrintSession session;
    FakeWaitClock clock;
    std::unique_ptr<SharedMemoryList, SharedMemoryListDeleter> block;
};

} // namespace jobprops_test
