// A whole job-properties launch with the real module in plain mode (accepts
// unchanged): the block with 3,000 job entries and 20 watermarks becomes the
// lists the module takes, the module copies them, fetches its local server
// data through the callbacks, returns its lists, and they become the block
// again with its snapshot. Two-way communication is off, so no reply file is
// waited for: the figure is the launch's own cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "printercomm/JPLaunch.h"
#include "printercomm/SDMConversions.h"
#include "printercomm/SharedMemoryList.h"

namespace {

using BlockPtr = std::unique_ptr<SharedMemoryList, SharedMemoryListDeleter>;

BlockPtr MakeBlock() {
    BlockPtr block(NewSharedMemoryList());
    SetSharedListFieldNumber(block->entryCount, kSharedListMaxEntries);
    for (size_t i = 0; i < kSharedListMaxEntries; ++i) {
        SetSharedListFieldText(block->keys[i], "KWOption" + std::to_string(i));
        SetSharedListFieldText(block->values[i], "Choice" + std::to_string(i % 10));
    }
    SetSharedListFieldNumber(block->watermarkCount, kSharedListMaxWatermarks);
    for (size_t i = 0; i < kSharedListMaxWatermarks; ++i) {
        SetSharedListFieldNumber(block->watermarkIndexes[i], static_cast<long>(i));
        SetSharedListFieldText(block->watermarkTexts[i],
                               "10,20,255,0,0,x,1,y,450,a,b,48,Helvetica,CONFIDENTIAL " +
                                   std::to_string(i));
    }
    SetSharedListFieldText(block->installedOptionList, "3,7,");
    SetSharedListFieldText(block->twoWayFlag, "0");
    SetSharedListFieldText(block->ppdPath, "/tmp/VextaSample.ppd");
    return block;
}

void BM_JPLaunchRoundTrip(benchmark::State& state) {
    unsetenv("VEXTA_JP_SCRIPT");
    unsetenv("VEXTA_JP_TRANSCRIPT");
    SetJPModulePath(std::string(VEXTA_BINARY_DIR) + "/apps/kwojp2/libkwojp2.dylib");
    BlockPtr block = MakeBlock();
    sSharedList = block.get();
    if (mainJP() != 0 || SharedListFieldText(block->result) != "0") {
        state.SkipWithError("the module could not be launched");
        return;
    }
    for (auto _ : state) {
        mainJP();
        benchmark::DoNotOptimize(block->result[0]);
    }
    if (SharedListStoredEntryCount(*block) != kSharedListMaxEntries)
        state.SkipWithError("the block lost entries");
    sSharedList = nullptr;
    UnloadJPModule();
}
BENCHMARK(BM_JPLaunchRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
