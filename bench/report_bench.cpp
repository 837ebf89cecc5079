// The calculation report of a 10,000-row table: its content, and the Word
// file written from it (goal: export well under a second). tools/bench.sh prints them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "docx.h"
#include "load_table.h"
#include "report.h"

namespace {

using namespace tarquel;

constexpr std::size_t kRows = 10'000;

LoadTable LargeTable() {
    const char* const names[] = {"一层照明", "空调机组 AHU-2", "消防水泵,备用", "\"B\" 区插座 <2>", "-1F 配电 & 动力"};
    std::vector<GroupInput> rows;
    for (std::size_t row = 0; row < kRows; ++row) {
        GroupInput input;
        input.group = names[row % 5] + std::to_string(row);
        input.ps = std::to_string(5 + row % 300);
        input.kx = row % 2 ? "0.75" : "0.8";
        input.un = "380";
        input.tanPhi = "1.02";
        rows.push_back(std::move(input));
    }
    LoadTable table;
    table.Load(std::move(rows), DefaultParameters());
    return table;
}

void ReportContent(benchmark::State& state) {
    const LoadTable table = LargeTable();
    for (auto _ : state) benchmark::DoNotOptimize(BuildReport(table, 2));
}
BENCHMARK(ReportContent)->Unit(benchmark::kMillisecond);

// What 导出计算书 does before the file is saved: the content and the .docx bytes.
void ExportDocx(benchmark::State& state) {
    const LoadTable table = LargeTable();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string docx = WriteDocx(BuildReport(table, 2));
        bytes = docx.size();
        benchmark::DoNotOptimize(docx.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(ExportDocx)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
