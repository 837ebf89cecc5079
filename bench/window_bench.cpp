// Start-up and click timings of the real program under the same Wine as a bare
// window and as the floor (a bare window that loads common controls 6 as
// Tarquel must), and optionally as another build of Tarquel (an earlier commit),
// run alternately; the load table's window with 10,000 groups, the size of the
// release and the working set.
//   window_bench Tarquel.exe bare_window.exe common_controls_window.exe [release Tarquel.exe] [runs] [baseline Tarquel.exe]
#include <windows.h>
#include <psapi.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "key_chord.h"

namespace {

using Clock = std::chrono::steady_clock;
using driver::SendChord;

std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text; ++text) wide += static_cast<wchar_t>(*text == '/' ? '\\' : *text);
    if (!wide.empty() && wide[0] == L'\\') wide = L"Z:" + wide;
    return wide;
}

struct Launch {
    PROCESS_INFORMATION process{};
    HWND window = nullptr;
    double readyMs = 0;
};

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info) || !info.hwndFocus) return TRUE;  // shown, and taking keys
    search.found = window;
    return FALSE;
}

// Starts a program and measures the time until its window is shown with the focus in it.
Launch Start(const std::wstring& exe) {
    Launch launch;
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const auto begin = Clock::now();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &launch.process)) {
        return launch;
    }
    Search search{launch.process.dwProcessId, nullptr};
    while (!search.found && Clock::now() - begin < std::chrono::seconds(30)) {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.found) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    launch.window = search.found;
    launch.readyMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    return launch;
}

void Stop(Launch& launch) {
    if (launch.window) PostMessageW(launch.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(launch.process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(launch.process.hProcess, 1);
    CloseHandle(launch.process.hProcess);
    CloseHandle(launch.process.hThread);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

HWND ChildWithText(HWND parent, const wchar_t* text) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t buffer[32] = {};
        SendMessageW(child, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(buffer));
        if (std::wstring(buffer) == text) return child;
    }
    return nullptr;
}

// The edit boxes in creation order: Pjs, Qjs, Sjs, Ijs, Kx, Ps, Un, Tanφ.
std::vector<HWND> Boxes(HWND form) {
    std::vector<HWND> boxes;
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (_wcsicmp(name, L"Edit") == 0) boxes.push_back(child);
    }
    return boxes;
}

void SetClipboard(const std::wstring& text) {
    OpenClipboard(nullptr);
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

std::size_t ClipboardLength() {
    std::size_t length = 0;
    if (!OpenClipboard(nullptr)) return 0;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            length = wcslen(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return length;
}

template <typename Condition>
double MillisecondsUntil(Condition condition) {
    const auto begin = Clock::now();
    while (!condition() && Clock::now() - begin < std::chrono::seconds(120)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// The load table with 10,000 groups, worked through its window as a user does:
// pasted from a spreadsheet, a cell typed at the end, everything copied.
void TableTimings(const std::wstring& tarquel) {
    Launch t = Start(tarquel);
    PostMessageW(t.window, WM_SYSCOMMAND, 0x0110, 0);  // 负荷计算表(&T)… in the window menu
    HWND table = nullptr, grid = nullptr;
    MillisecondsUntil([&] {
        table = FindWindowW(L"TarquelLoadTable", nullptr);
        grid = table ? FindWindowExW(table, nullptr, L"SysListView32", nullptr) : nullptr;
        return grid != nullptr && IsWindowVisible(table);
    });
    if (!grid) {
        std::fprintf(stderr, "the load table did not open\n");
        Stop(t);
        return;
    }
    constexpr int kRows = 10000;
    std::wstring rows;
    for (int i = 0; i < kRows; ++i) {
        rows += L"组" + std::to_wstring(i + 1) + L"\t" + std::to_wstring(10 + i % 90) + L".5\t0.7\t0.85\t\t380\r\n";
    }
    SetClipboard(rows);
    SetForegroundWindow(table);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SendChord({VK_CONTROL}, 'V');
    const double pasteMs = MillisecondsUntil([&] { return SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0) == kRows + 1; });

    // A new Kx in the last group, and the totals that follow from it.
    const HWND sumPs = GetWindow(FindWindowExW(table, nullptr, L"Static", L"设备功率 ΣPs (kW)"), GW_HWNDNEXT);
    wchar_t before[64] = {};
    SendMessageW(sumPs, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(before));
    SendChord({VK_CONTROL}, VK_END);  // the last group
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto editBegin = Clock::now();
    for (WORD key : {WORD('9'), WORD(VK_RETURN)}) SendChord({}, key);  // the current column is 用电设备组: a name
    SendChord({}, VK_UP);
    SendChord({}, VK_RIGHT);  // 类别
    SendChord({}, VK_RIGHT);
    for (WORD key : {WORD('1'), WORD(VK_RETURN)}) SendChord({}, key);  // Ps of the last group: 1
    MillisecondsUntil([&] {
        wchar_t now[64] = {};
        SendMessageW(sumPs, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(now));
        return std::wstring(now) != before;
    });
    const double editMs = std::chrono::duration<double, std::milli>(Clock::now() - editBegin).count();

    SetClipboard(L"");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SendChord({VK_CONTROL, VK_SHIFT}, 'C');
    // Polled gently: each look holds the clipboard, which the program needs to copy.
    const double copyMs = MillisecondsUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return ClipboardLength() > 100000;
    });
    std::printf("load table of %d groups, through its window (key presses to the effect, under Wine):\n", kRows);
    std::printf("  paste from the clipboard   %8.1f ms\n", pasteMs);
    std::printf("  two cells typed at the end, to new totals %8.1f ms\n", editMs);
    std::printf("  copy all with totals       %8.1f ms\n", copyMs);
    PostMessageW(table, WM_CLOSE, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (HWND question = FindWindowW(L"#32770", L"Tarquel")) {
        PostMessageW(question, WM_COMMAND, IDNO, 0);  // the 10,000 rows are not kept
    }
    Stop(t);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: window_bench Tarquel.exe bare_window.exe common_controls_window.exe "
                             "[release.exe] [runs] [baseline Tarquel.exe]\n");
        return 2;
    }
    const std::wstring tarquel = Widen(argv[1]), bare = Widen(argv[2]), floor = Widen(argv[3]);
    const int runs = argc > 5 ? std::atoi(argv[5]) : 15;
    const std::wstring baseline = argc > 6 ? Widen(argv[6]) : std::wstring();

    // Start-up, alternating, after one unmeasured start of each to warm the caches.
    for (const std::wstring* exe : {&tarquel, &bare, &floor, &baseline}) {
        if (exe->empty()) continue;
        Launch warm = Start(*exe);
        Stop(warm);
    }
    std::vector<double> tarquelMs, bareMs, floorMs, baselineMs;
    SIZE_T workingSet = 0, peakWorkingSet = 0;
    for (int i = 0; i < runs; ++i) {
        Launch t = Start(tarquel);
        if (!t.window) {
            std::fprintf(stderr, "Tarquel did not start\n");
            return 1;
        }
        tarquelMs.push_back(t.readyMs);
        if (i == 0) {
            PROCESS_MEMORY_COUNTERS memory{};
            memory.cb = sizeof memory;
            GetProcessMemoryInfo(t.process.hProcess, &memory, sizeof memory);
            workingSet = memory.WorkingSetSize;
            peakWorkingSet = memory.PeakWorkingSetSize;
        }
        Stop(t);
        for (auto [exe, times] : {std::pair{&bare, &bareMs}, std::pair{&floor, &floorMs}, std::pair{&baseline, &baselineMs}}) {
            if (exe->empty()) continue;
            Launch b = Start(*exe);
            times->push_back(b.readyMs);
            Stop(b);
        }
    }
    std::printf("launch to ready (window shown, focus in it), median of %d alternating runs:\n", runs);
    std::printf("  Tarquel                                  %8.1f ms\n", Median(tarquelMs));
    std::printf("  bare window                              %8.1f ms\n", Median(bareMs));
    std::printf("  floor: bare window with common controls 6 %7.1f ms\n", Median(floorMs));
    std::printf("  ratio to the bare window                 %8.2f\n", Median(tarquelMs) / Median(bareMs));
    std::printf("  ratio to the floor                       %8.2f   (goal <= 1.10)\n",
                Median(tarquelMs) / Median(floorMs));
    if (!baselineMs.empty()) {
        std::printf("  baseline build of Tarquel                %8.1f ms\n", Median(baselineMs));
        std::printf("  ratio to the baseline                    %8.2f\n", Median(tarquelMs) / Median(baselineMs));
    }
    // The machine's load varies from one start to the next: the spread of the
    // ratios of starts made one after the other says how far the medians can be trusted.
    for (auto [name, times] : {std::pair{"bare window", &bareMs}, std::pair{"floor", &floorMs}, std::pair{"baseline", &baselineMs}}) {
        if (runs < 1 || times->empty()) continue;
        std::vector<double> ratios;
        for (int i = 0; i < runs; ++i) ratios.push_back(tarquelMs[i] / (*times)[i]);
        std::sort(ratios.begin(), ratios.end());
        std::printf("  ratio to the %-11s run by run: median %.2f, quartiles %.2f-%.2f, range %.2f-%.2f\n", name,
                    Median(ratios), ratios[runs / 4], ratios[(3 * runs) / 4], ratios.front(), ratios.back());
    }

    // Click to results: a sent BM_CLICK returns when the click has been handled;
    // the round trip of a sent WM_NULL is the cost of asking across processes.
    Launch t = Start(tarquel);
    const std::vector<HWND> boxes = Boxes(t.window);
    const HWND button = ChildWithText(t.window, L"计算");
    if (boxes.size() != 8 || !button) {
        std::fprintf(stderr, "controls not found\n");
        return 1;
    }
    const wchar_t* inputs[] = {L"0.8", L"100", L"380", L"0.75"};
    for (int i = 0; i < 4; ++i) SendMessageW(boxes[4 + i], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(inputs[i]));
    std::vector<double> clickUs, nullUs;
    for (int i = 0; i < 200; ++i) {
        SendMessageW(boxes[3], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        auto begin = Clock::now();
        SendMessageW(t.window, WM_NULL, 0, 0);
        nullUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
        begin = Clock::now();
        SendMessageW(button, BM_CLICK, 0, 0);
        clickUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
    wchar_t ijs[64] = {};
    SendMessageW(boxes[3], WM_GETTEXT, 64, reinterpret_cast<LPARAM>(ijs));
    Stop(t);
    std::printf("click to results, median of 200 (Ijs = %ls):\n", ijs);
    std::printf("  sent click     %8.1f us   (goal < 1000)\n", Median(clickUs));
    std::printf("  of which asking across processes, about %6.1f us\n", Median(nullUs));
    std::printf("working set after start, as Wine reports it: %u KB (peak %u KB)\n",
                static_cast<unsigned>(workingSet / 1024), static_cast<unsigned>(peakWorkingSet / 1024));

    TableTimings(tarquel);

    if (argc > 4) {
        const std::wstring release = Widen(argv[4]);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExW(release.c_str(), GetFileExInfoStandard, &data)) {
            std::printf("release executable (32-bit): %lu KB   (goal < 400)\n", data.nFileSizeLow / 1024);
        }
    }
    return 0;
}
