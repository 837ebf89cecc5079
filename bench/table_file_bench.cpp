// Writing and reading the load table's file of 10,000 rows, the model's side
// of saving and opening: reading includes working out the table (goal: under
// 50 ms each). tools/bench.sh prints them.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>
#include <vector>

#include "load_table.h"
#include "table_file.h"

namespace {

using namespace tarquel;

constexpr std::size_t kRows = 10'000;

// A large building: groups by Tanφ and by cosφ, names with commas and quotes now and then.
LoadTable LargeTable() {
    const char* const names[] = {"一层照明", "空调机组 AHU-2", "消防水泵,备用", "\"B\" 区插座", "-1F 配电"};
    std::vector<GroupInput> rows;
    for (std::size_t row = 0; row < kRows; ++row) {
        GroupInput input;
        input.group = names[row % 5] + std::to_string(row);
        input.ps = std::to_string(5 + row % 300);
        input.kx = row % 2 ? "0.75" : "0.8";
        input.un = "380";
        if (row % 3 == 0) {
            input.cosPhi = "0.85";
            input.typed = PowerFactor::CosPhi;
        } else {
            input.tanPhi = "1.02";
        }
        rows.push_back(std::move(input));
    }
    LoadTable table;
    table.Load(std::move(rows), DefaultParameters());
    return table;
}

void WriteTableFile10000(benchmark::State& state) {
    const LoadTable table = LargeTable();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = WriteTableFile(table);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void ReadTableFile10000(benchmark::State& state) {
    const std::string file = WriteTableFile(LargeTable());
    for (auto _ : state) {
        auto read = ReadTableFile(file, AnsiDecoder());
        if (!std::holds_alternative<TableFile>(read)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(read);
    }
}

}  // namespace

BENCHMARK(WriteTableFile10000)->Name("write_file_10000_rows")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTableFile10000)->Name("read_file_10000_rows")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
