// The project a load table belongs to, as the calculation report's cover names
// it and the file keeps it: free texts, all optional (a file from before they
// existed opens with them empty).
//   ProjectDetails details;
//   details.Text(Detail::Project) = "一号楼";
//   Label(Detail::Project) -> "工程名称"
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarquel {

enum class Detail { Project, Part, Designer, Checker, Approver, Date };

inline constexpr std::size_t kDetailCount = 6;

inline constexpr std::array<Detail, kDetailCount> kAllDetails = {Detail::Project,  Detail::Part,     Detail::Designer,
                                                                 Detail::Checker,  Detail::Approver, Detail::Date};

// "工程名称", "子项/变电所", "设计", "校对", "审核", "日期": the report's words and the file's labels.
constexpr std::string_view Label(Detail detail) {
    constexpr std::array<std::string_view, kDetailCount> kLabels = {"工程名称", "子项/变电所", "设计",
                                                                    "校对",     "审核",        "日期"};
    return kLabels[static_cast<std::size_t>(detail)];
}

struct ProjectDetails {
    std::array<std::string, kDetailCount> texts;  // indexed by Detail, UTF-8

    std::string& Text(Detail detail) { return texts[static_cast<std::size_t>(detail)]; }
    const std::string& Text(Detail detail) const { return texts[static_cast<std::size_t>(detail)]; }
    bool Empty() const {
        for (const std::string& text : texts) {
            if (!text.empty()) return false;
        }
        return true;
    }
    friend bool operator==(const ProjectDetails&, const ProjectDetails&) = default;
};

}  // namespace tarquel
