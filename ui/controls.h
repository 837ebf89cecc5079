// Form1's 22 controls as data: one loop creates them, one lays them out.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "load_sheet.h"

namespace tarquel {

enum class Role {
    Caption,    // a formula, the legend or the name of a box
    Input,      // a box the user types into
    Result,     // a disabled box the calculation writes
    Calculate,  // the button that runs the calculation
};

struct ControlEntry {
    const wchar_t* name;
    int left, top, width, height;  // twips from the client area's top-left corner
    int tab;                       // place in the focus order
    const wchar_t* text;
    Role role;
    std::optional<Field> field = {};  // the quantity an input or result box holds
};

// In focus order, which is also the order of creation and so of the z-order:
// each caption comes just before the box it names, which is how screen readers
// find a box's name.
inline constexpr std::array<ControlEntry, 22> kControls = {{
    {L"Label1", 120, 120, 2175, 255, 0, L"有功计算负荷Pjs=KxPs", Role::Caption},
    {L"Label2", 120, 360, 2175, 375, 1, L"无功计算负荷Qjs=PjsTanφ", Role::Caption},
    {L"Label3", 120, 600, 3135, 375, 2, L"视在计算负荷Sjs=Sqr（Pjs^2+Qjs^2）", Role::Caption},
    {L"Label4", 120, 840, 2295, 255, 3, L"计算电流Ijs=Sjs/1.732/Un", Role::Caption},
    {L"Label5", 120, 2400, 375, 255, 4, L"Pjs=", Role::Caption},
    {L"Text1", 600, 2280, 615, 375, 5, L"", Role::Result, Field::Pjs},
    {L"Label6", 1320, 2400, 495, 255, 6, L"Qjs=", Role::Caption},
    {L"Text2", 1800, 2280, 615, 375, 7, L"", Role::Result, Field::Qjs},
    {L"Label7", 2640, 2400, 495, 255, 8, L"Sjs=", Role::Caption},
    {L"Text3", 3120, 2280, 615, 375, 9, L"", Role::Result, Field::Sjs},
    {L"Label8", 3960, 2400, 375, 255, 10, L"Ijs=", Role::Caption},
    {L"Text8", 4320, 2280, 615, 375, 11, L"", Role::Result, Field::Ijs},
    {L"Label9", 120, 1560, 255, 255, 12, L"Kx=", Role::Caption},
    {L"Text4", 480, 1440, 615, 375, 13, L"", Role::Input, Field::Kx},
    {L"Label10", 1200, 1560, 375, 255, 14, L"Ps=", Role::Caption},
    {L"Text5", 1560, 1440, 615, 375, 15, L"", Role::Input, Field::Ps},
    {L"Label11", 2520, 1560, 375, 255, 16, L"Un=", Role::Caption},
    {L"Text6", 2880, 1440, 615, 375, 17, L"", Role::Input, Field::Un},
    {L"Label12", 3720, 1560, 615, 255, 18, L"Tanφ=", Role::Caption},
    {L"Text7", 4320, 1440, 615, 375, 19, L"", Role::Input, Field::TanPhi},
    {L"Command1", 4320, 240, 615, 495, 20, L"计算", Role::Calculate},
    {L"Label13", 120, 1080, 3615, 255, 21, L"Ps用电设备的总容量 Tanφ功率因数正切值", Role::Caption},
}};

inline constexpr bool InFocusOrder() {
    for (std::size_t i = 0; i < kControls.size(); ++i)
        if (kControls[i].tab != static_cast<int>(i)) return false;
    return true;
}
static_assert(InFocusOrder(), "the table's order is the focus order");

// Form1's client area, in twips.
inline constexpr int kClientWidth = 5445;
inline constexpr int kClientHeight = 2790;

// Control ids: the table index plus this base, clear of IDOK and IDCANCEL, which
// dialog navigation sends for Enter and Esc.
inline constexpr int kFirstControlId = 100;

}  // namespace tarquel
