// A large building for the benchmarks of the model's files and report: groups
// by Tanφ and by cosφ, names with the characters CSV and XML must escape now
// and then.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "load_table.h"

namespace tarquel {

inline LoadTable LargeTable(std::size_t rowCount) {
    const char* const names[] = {"一层照明", "空调机组 AHU-2", "消防水泵,备用", "\"B\" 区插座 <2>", "-1F 配电 & 动力"};
    std::vector<GroupInput> rows;
    for (std::size_t row = 0; row < rowCount; ++row) {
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

}  // namespace tarquel
