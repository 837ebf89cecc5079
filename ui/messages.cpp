#include "messages.h"

#include <iterator>

namespace tarquel {

namespace {
constexpr int kFatalExitCode = 3;
}  // namespace

// This path may run out of memory itself, so it builds its report in a fixed
// buffer: the fixed text, then the failure's own description as far as it is
// plain ASCII.
void ExitAfterFatal(HWND owner, const char* what) noexcept {
    wchar_t report[320];
    std::size_t length = 0;
    for (const wchar_t* c = kFatalMessage; *c; ++c) report[length++] = *c;
    if (what) {
        report[length++] = L'\n';
        report[length++] = L'\n';
        for (; *what && length + 1 < std::size(report); ++what) {
            const auto byte = static_cast<unsigned char>(*what);
            report[length++] = byte < 0x80 ? static_cast<wchar_t>(byte) : L'?';
        }
    }
    report[length] = L'\0';
    MessageBoxW(owner, report, kAppTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ExitProcess(kFatalExitCode);
}

}  // namespace tarquel
