// The stack protector's guard value, drawn from RtlGenRandom. GCC's own
// runtime for the protector (libssp) asks a cryptographic service provider for
// it, and that loads three DLLs (rsaenh, crypt32, bcrypt) before the first
// window shows; these two definitions keep its object out of the link.
#include <windows.h>
#include <ntsecapi.h>

extern "C" {

// Read by every protected function on entry and compared on return: set once,
// before any of them can have returned across the change (in a constructor,
// called by the C runtime's start-up, which is not protected).
void* __stack_chk_guard = nullptr;

// A protected function found its frame overwritten: nothing of ours may run
// any more, so the process ends at once, as the Windows runtime's own check does.
[[noreturn]] void __stack_chk_fail() { __builtin_trap(); }

}  // extern "C"

namespace {

__attribute__((constructor, no_stack_protector)) void SetStackGuard() {
    void* guard = nullptr;
    if (!RtlGenRandom(&guard, sizeof guard) || !guard) {
        // Nothing random to be had: what the Windows runtime mixes into its own cookie.
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        const auto mixed = static_cast<ULONG_PTR>(counter.QuadPart) ^ GetCurrentProcessId() ^
                           (static_cast<ULONG_PTR>(GetCurrentThreadId()) << 16) ^ GetTickCount() ^
                           reinterpret_cast<ULONG_PTR>(&guard);
        guard = reinterpret_cast<void*>(mixed | 1);
    }
    __stack_chk_guard = guard;
}

}  // namespace
