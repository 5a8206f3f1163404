// Constraint store at the size of a large controller PPD: 3,000 keys of 10
// choices each and 20,000 constraint pairs (10,000 lines stated both ways).
// Measures the menu-redraw question (IsKVConstrained over every key and
// choice), solving a chain of conflicts, and the memory the store takes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "PPDX/KVEngine/ConstraintsEngine.h"
#include "PPDX/UIConstraints/UIConstraints.h"

namespace {

constexpr int kKeys = 3000;
constexpr int kChoices = 10;
constexpr int kPairs = 20000;

struct Names {
    std::vector<std::string> keys;
    std::vector<std::vector<std::string>> choices;

    Names() {
        for (int k = 0; k < kKeys; ++k) {
            keys.push_back("*KWOption" + std::to_string(k));
            choices.emplace_back();
            // Choice keywords differ from key to key: the string table's worst case.
            for (int c = 0; c < kChoices; ++c) {
                choices.back().push_back("Choice" + std::to_string(k) + "_" + std::to_string(c));
            }
        }
    }
};

const Names& AllNames() {
    static const Names names;
    return names;
}

// What the parser and the controls do: every choice, every constraint line,
// the wildcard pass, then each control's default as current value.
std::unique_ptr<UIConstraints> BuildStore(const Names& names) {
    auto store = std::make_unique<UIConstraints>();
    for (int k = 0; k < kKeys; ++k) {
        for (int c = 0; c < kChoices; ++c)
            store->KVSInsert(names.keys[k].c_str(), names.choices[k][c].c_str());
    }
    std::mt19937 random(1234);
    for (int line = 0; line < kPairs / 2; ++line) {
        int k1 = static_cast<int>(random() % kKeys);
        int k2 = static_cast<int>(random() % (kKeys - 1));
        if (k2 >= k1)
            ++k2;
        int c1 = static_cast<int>(random() % kChoices);
        int c2 = static_cast<int>(random() % kChoices);
        const char* key1 = names.keys[k1].c_str();
        const char* key2 = names.keys[k2].c_str();
        const char* option1 = names.choices[k1][c1].c_str();
        const char* option2 = names.choices[k2][c2].c_str();
        store->Add(key1, option1, key2, option2, false);
        store->Add(key2, option2, key1, option1, false);
    }
    store->Resolve();
    for (int k = 0; k < kKeys; ++k)
        store->UpdateKVCache(names.keys[k].c_str(), names.choices[k][0].c_str());
    return store;
}

UIConstraints& SharedStore() {
    static std::unique_ptr<UIConstraints> store = BuildStore(AllNames());
    return *store;
}

long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * 4096;
}

void BM_BuildStore(benchmark::State& state) {
    const Names& names = AllNames();
    for (auto _ : state) {
        auto store = BuildStore(names);
        benchmark::DoNotOptimize(store.get());
    }
    // Memory of one store: heap in use and resident size around building it.
    malloc_trim(0);
    const std::size_t heapBefore = mallinfo2().uordblks;
    const long rssBefore = ResidentBytes();
    auto store = BuildStore(names);
    const std::size_t heapAfter = mallinfo2().uordblks;
    const long rssAfter = ResidentBytes();
    state.counters["heap_MB"] = static_cast<double>(heapAfter - heapBefore) / (1024.0 * 1024.0);
    state.counters["rss_MB"] = static_cast<double>(rssAfter - rssBefore) / (1024.0 * 1024.0);
    state.counters["strings"] = static_cast<double>(store->GetConstraintStrings()->size());
}
BENCHMARK(BM_BuildStore)->Unit(benchmark::kMillisecond)->Iterations(3);

// The parser's share: constraint lines shaped like those of large real PPDs
// (each stated both ways, in runs over the choices of a few dozen keys) fed
// to AddWords, the lists built, and the store torn down.
void BM_ConstraintLines(benchmark::State& state) {
    std::vector<std::string> keys, choices;
    for (int k = 0; k < 50; ++k)
        keys.push_back("*Option" + std::to_string(k) + (k % 2 ? "Tray" : "Finishing"));
    for (int c = 0; c < 12; ++c)
        choices.push_back((c % 3 ? "Choice" : "Tray") + std::to_string(c));
    std::vector<std::string> lines;
    std::mt19937 random(99);
    while (lines.size() < 9000) {
        const int k1 = static_cast<int>(random() % 50);
        const int k2 = (k1 + 1 + static_cast<int>(random() % 49)) % 50;
        const int c2 = static_cast<int>(random() % 12);
        for (int c1 = 0; c1 < 12; c1 += 1 + static_cast<int>(random() % 3)) {
            const std::string a = keys[k1] + " " + choices[c1];
            const std::string b = keys[k2] + " " + choices[c2];
            lines.push_back(a + " " + b);
            lines.push_back(b + " " + a);
        }
    }
    struct Words {
        std::string_view w[4];
    };
    std::vector<Words> words;
    for (const std::string& line : lines) {
        Words split;
        std::size_t from = 0;
        for (auto& word : split.w) {
            const std::size_t to = std::min(line.find(' ', from), line.size());
            word = std::string_view(line).substr(from, to - from);
            from = to + 1;
        }
        words.push_back(split);
    }
    for (auto _ : state) {
        UIConstraints store;
        for (const Words& line : words)
            store.AddWords(line.w[0], line.w[1], line.w[2], line.w[3], false);
        store.Resolve();
        benchmark::DoNotOptimize(store.GetConstraintForest()->size());
    }
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(words.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConstraintLines)->Unit(benchmark::kMillisecond);

// The question a pop-up asks for each of its items, by text as the document
// forwards it; one iteration asks it for all 30,000 (key, choice) pairs.
void BM_IsKVConstrainedText(benchmark::State& state) {
    const UIConstraints& store = SharedStore();
    const Names& names = AllNames();
    long constrained = 0;
    for (auto _ : state) {
        constrained = 0;
        for (int k = 0; k < kKeys; ++k) {
            for (int c = 0; c < kChoices; ++c) {
                constrained +=
                    store.IsKVConstrained(names.keys[k].c_str(), names.choices[k][c].c_str());
            }
        }
        benchmark::DoNotOptimize(constrained);
    }
    state.counters["calls"] = kKeys * kChoices;
    state.counters["constrained"] = static_cast<double>(constrained);
    state.counters["per_call"] =
        benchmark::Counter(kKeys * kChoices, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_IsKVConstrainedText)->Unit(benchmark::kMillisecond);

// The same by identifier.
void BM_IsKVConstrainedId(benchmark::State& state) {
    const UIConstraints& store = SharedStore();
    const Names& names = AllNames();
    std::vector<KVPair> pairs;
    const CStringSoup& soup = *store.GetConstraintStrings();
    for (int k = 0; k < kKeys; ++k) {
        for (int c = 0; c < kChoices; ++c) {
            pairs.emplace_back(soup.Find(names.keys[k].c_str()),
                               soup.Find(names.choices[k][c].c_str()));
        }
    }
    for (auto _ : state) {
        long constrained = 0;
        for (const KVPair& pair : pairs)
            constrained += store.IsKVConstrained(pair.first, pair.second);
        benchmark::DoNotOptimize(constrained);
    }
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(pairs.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_IsKVConstrainedId)->Unit(benchmark::kMillisecond);

// Full Test() with conflicts and alternatives for every constrained pair.
void BM_TestConstrainedPairs(benchmark::State& state) {
    const UIConstraints& store = SharedStore();
    ConstraintsEngine& engine = store.GetEngine();
    std::vector<KVCache> deltas;
    for (int k = 0; k < kKeys; ++k) {
        for (int c = 0; c < kChoices; ++c) {
            const CStringSoup& soup = *store.GetConstraintStrings();
            long key = soup.Find(AllNames().keys[k].c_str());
            long option = soup.Find(AllNames().choices[k][c].c_str());
            if (store.IsKVConstrained(key, option))
                deltas.push_back(KVCache{{key, option}});
        }
    }
    for (auto _ : state) {
        for (const KVCache& delta : deltas)
            benchmark::DoNotOptimize(engine.Test(&delta));
    }
    state.counters["deltas"] = static_cast<double>(deltas.size());
    state.counters["per_test"] = benchmark::Counter(static_cast<double>(deltas.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_TestConstrainedPairs)->Unit(benchmark::kMillisecond);

// A chain of conflicts: keys K0..Kn with choices c0 c1, all at c0, each
// (Ki, c1) excluding (Ki+1, c0). Setting K0 to c1 takes one search level per link.
void BM_SolveChain(benchmark::State& state) {
    const int links = static_cast<int>(state.range(0));
    UIConstraints store;
    auto keyName = [](int i) {
        std::string name("K");
        name += std::to_string(i);
        return name;
    };
    for (int i = 0; i <= links; ++i) {
        const std::string key = keyName(i);
        store.KVSInsert(key.c_str(), "c0");
        store.KVSInsert(key.c_str(), "c1");
        store.UpdateKVCache(key.c_str(), "c0");
        if (i < links)
            store.Add(key.c_str(), "c1", keyName(i + 1).c_str(), "c0", false);
    }
    const CStringSoup& soup = *store.GetConstraintStrings();
    const KVPair start{soup.Find("K0"), soup.Find("c1")};
    ConstraintsEngine& engine = store.GetEngine();
    std::size_t solvedSize = 0;
    bool consistent = false;
    for (auto _ : state) {
        KVCache delta{start};
        _KVErrorSet result = engine.Solve(&delta, true);
        consistent = result.conflicts.empty();
        solvedSize = delta.size();
    }
    state.counters["solved"] = consistent;
    state.counters["delta_pairs"] = static_cast<double>(solvedSize);
}
BENCHMARK(BM_SolveChain)->Arg(16)->Arg(64)->Arg(128)->Arg(200)->Unit(benchmark::kMicrosecond);

// Solve of each constrained single choice in the large store, keeping it.
void BM_SolveLargeStore(benchmark::State& state) {
    const UIConstraints& store = SharedStore();
    ConstraintsEngine& engine = store.GetEngine();
    std::vector<KVPair> starts;
    const CStringSoup& soup = *store.GetConstraintStrings();
    for (int k = 0; k < kKeys && starts.size() < 200; ++k) {
        for (int c = 0; c < kChoices; ++c) {
            KVPair pair{soup.Find(AllNames().keys[k].c_str()),
                        soup.Find(AllNames().choices[k][c].c_str())};
            if (store.IsKVConstrained(pair.first, pair.second))
                starts.push_back(pair);
        }
    }
    long solved = 0;
    for (auto _ : state) {
        solved = 0;
        for (const KVPair& start : starts) {
            KVCache delta{start};
            solved += engine.Solve(&delta, true).conflicts.empty();
        }
    }
    state.counters["solves"] = static_cast<double>(starts.size());
    state.counters["solved"] = static_cast<double>(solved);
    state.counters["per_solve"] = benchmark::Counter(static_cast<double>(starts.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_SolveLargeStore)->Unit(benchmark::kMillisecond);

// Solve with n alternatives: setting *A to On excludes (*B, b0), the current
// choice of *B; *B's n other choices are the alternatives, and each of them
// but b1 excludes (*C, c0), the current choice of *C. The solver tries them
// from the last choice back and keeps b1, the last it tries: its work should
// grow linearly with n.
void BM_SolveManyAlternatives(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    UIConstraints store;
    store.KVSInsert("*A", "Off");
    store.KVSInsert("*A", "On");
    store.KVSInsert("*C", "c0");
    store.KVSInsert("*C", "c1");
    std::vector<std::string> choices;
    for (int i = 0; i <= n; ++i)
        choices.push_back("b" + std::to_string(i));
    for (const std::string& choice : choices)
        store.KVSInsert("*B", choice.c_str());
    store.Add("*A", "On", "*B", "b0", false);
    for (int i = 2; i <= n; ++i)
        store.Add("*B", choices[static_cast<std::size_t>(i)].c_str(), "*C", "c0", false);
    store.UpdateKVCache("*A", "Off");
    store.UpdateKVCache("*B", "b0");
    store.UpdateKVCache("*C", "c0");
    const CStringSoup& soup = *store.GetConstraintStrings();
    const KVPair start{soup.Find("*A"), soup.Find("On")};
    ConstraintsEngine& engine = store.GetEngine();
    bool consistent = false;
    long chosen = -1;
    for (auto _ : state) {
        KVCache delta{start};
        // The delta's own keys may change: every choice of *B is tried.
        consistent = engine.Solve(&delta, false).conflicts.empty();
        chosen = delta.GetItem(soup.Find("*B"));
    }
    state.counters["solved"] = consistent && chosen == soup.Find("b1");
    state.counters["per_alternative"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_SolveManyAlternatives)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
