// The panel's share of a job-properties launch: the block with 3,000 job
// entries and 20 watermarks becomes the lists the module takes, the lists the
// module returns become the block again (with its snapshot), and the next
// launch compares against that snapshot for the server-preset rule.
// "Typical" entries are short keywords and choices; "FullSlots" fills every
// key and value slot with non-ASCII text, so every entry is cut.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "printercomm/SDMConversions.h"

namespace {

using BlockPtr = std::unique_ptr<SharedMemoryList, SharedMemoryListDeleter>;

BlockPtr MakeBlock(bool fullSlots) {
    BlockPtr block(NewSharedMemoryList());
    SetSharedListFieldNumber(block->entryCount, kSharedListMaxEntries);
    for (size_t i = 0; i < kSharedListMaxEntries; ++i) {
        std::string key = "*KWOption" + std::to_string(i);
        std::string value = "Choice" + std::to_string(i % 10);
        if (fullSlots) {
            key.resize(kSharedListKeyWidth - 1, 'k');
            for (size_t n = 0; value.size() < kSharedListValueWidth; ++n)
                value += n % 2 ? "\xC3\xA9" : "\xE2\x82\xAC"; // é and €
        }
        SetSharedListFieldText(block->keys[i], key);
        SetSharedListFieldText(block->values[i], value);
    }
    SetSharedListFieldText(block->keys[0], "PresetName");
    SetSharedListFieldText(block->values[0], "Fast duplex");
    SetSharedListFieldText(block->values[1], "EFBBBF"
                                             "marked"
                                             "EFBBBF");
    SetSharedListFieldNumber(block->watermarkCount, kSharedListMaxWatermarks);
    for (size_t i = 0; i < kSharedListMaxWatermarks; ++i) {
        SetSharedListFieldNumber(block->watermarkIndexes[i], static_cast<long>(i));
        SetSharedListFieldText(block->watermarkTexts[i],
                               "10,20,255,0,0,x,1,y,450,a,b,48,Helvetica,CONFIDENTIAL " +
                                   std::to_string(i));
    }
    return block;
}

void BM_LaunchRoundTrip(benchmark::State& state) {
    BlockPtr block = MakeBlock(state.range(0) != 0);
    for (auto _ : state) {
        SDMKeyValueList jobs{};
        SDMKeyValueList watermarks{};
        Create_SDMList_From_SharedMemoryList(&jobs, block.get());
        Create_SDMWatermarkList_From_SharedMemoryList(&watermarks, block.get());
        // The module hands back lists of the same shape; ours stand in for them.
        Create_SharedMemoryWatermarkList_From_SDMList(block.get(), &watermarks);
        Create_SharedMemoryList_From_SDMList(block.get(), &jobs);
        benchmark::DoNotOptimize(block->entryCount);
        FreeSDMList(&watermarks);
        FreeSDMList(&jobs);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSharedListMaxEntries));
}
BENCHMARK(BM_LaunchRoundTrip)->ArgName("FullSlots")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BlockToList(benchmark::State& state) {
    BlockPtr block = MakeBlock(state.range(0) != 0);
    // A snapshot equal to the block: the comparison runs over every entry.
    SDMKeyValueList returned{};
    Create_SDMList_From_SharedMemoryList(&returned, block.get());
    Create_SharedMemoryList_From_SDMList(block.get(), &returned);
    FreeSDMList(&returned);
    for (auto _ : state) {
        // Every launch after an accepted result runs the snapshot comparison.
        gotSharedListFromJP = gotServerPresetFromJP = true;
        SDMKeyValueList jobs{};
        Create_SDMList_From_SharedMemoryList(&jobs, block.get());
        benchmark::DoNotOptimize(jobs.pairs);
        FreeSDMList(&jobs);
    }
}
BENCHMARK(BM_BlockToList)->ArgName("FullSlots")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
