// The texts the program shows in its message boxes.
#pragma once

#include <windows.h>

namespace tarquel {

inline constexpr const wchar_t* kAppTitle = L"Tarquel";

// The report of a failure the program cannot recover from. A fixed text: the
// path that shows it must not allocate, or it could fail in turn.
inline constexpr const wchar_t* kFatalMessage = L"程序遇到无法恢复的错误，即将退出。";

// Ends the program after a failure it cannot recover from, with a report that
// names it. No exception may unwind through the system's frames, so every
// window procedure ends here for what it cannot handle.
[[noreturn]] void ExitAfterFatal(HWND owner, const char* what) noexcept;

}  // namespace tarquel
