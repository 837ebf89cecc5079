/* Preloaded into Debian's i386 Wine while qemu-i386 7.2 emulates it (see tools/wine32-setup.sh).
 * It makes up for three things that this qemu does differently from a 32-bit kernel, each of
 * which Wine relies on:
 *
 * 1. MAP_FIXED_NOREPLACE is taken as a mere hint: the mapping lands elsewhere instead of failing.
 *    Wine looks for free address space with such mappings and, never seeing a failure, probes the
 *    whole address space in 64 KiB steps (some 130,000 mmaps, 40 s per process start). Here a
 *    misplaced mapping is undone and fails with EEXIST, as the kernel's would.
 *
 * 2. All emulated threads share one GDT, so a GDT selector means the same base in every thread:
 *    the base of whichever thread wrote that entry last. Wine keeps each thread's TEB in %fs and
 *    glibc each thread's TLS in %gs through such entries, and Wine reloads both on every system
 *    call and signal, so a second thread silently swaps both for the others' (exceptions then
 *    unwind on the wrong stack; the stack protector sees the wrong canary). The LDT is shared
 *    too, but every thread gets an entry of its own there: Wine is pushed onto its LDT code path
 *    for %fs by failing its set_thread_area, and each thread's %gs is moved to a private LDT
 *    entry as it starts (Wine then keeps LDT entries below 512 for libc).
 *
 * 3. The signal frame's trap number is -1, so Wine takes every page fault for an illegal
 *    instruction and cannot handle guard pages or report access violations. Here SIGSEGV says
 *    "page fault" (14); qemu fills in the error code itself.
 *
 * Built with gcc -m32 against the host's 32-bit glibc (the same release as the sysroot's). */
#define _GNU_SOURCE
#include <asm/ldt.h>
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/ucontext.h>
#include <unistd.h>

enum { kPageFault = 14, kFirstLibcLdtEntry = 1, kFirstWineLdtEntry = 512, kGlibcTlsGdtEntry = 6 };

static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

static long RealSyscall(long number, long a, long b, long c, long d, long e, long f) {
    static long (*real)(long, ...);
    if (!real) real = (long (*)(long, ...))Next("syscall");
    return real(number, a, b, c, d, e, f);
}

/* --- 1. MAP_FIXED_NOREPLACE ------------------------------------------------------------------- */

static void* Map(void* address, size_t length, int protection, int flags, int fd, long long offset) {
    if (offset & 4095) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    void* mapped = (void*)RealSyscall(SYS_mmap2, (long)address, (long)length, protection, flags, fd, (long)(offset >> 12));
    if (mapped != MAP_FAILED && (flags & MAP_FIXED_NOREPLACE) && mapped != address) {
        munmap(mapped, length);
        errno = EEXIST;
        return MAP_FAILED;
    }
    return mapped;
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
    return Map(address, length, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset) {
    return Map(address, length, protection, flags, fd, offset);
}

/* --- 2. One segment entry per thread ----------------------------------------------------------- */

/* Wine calls set_thread_area through syscall(); glibc sets its TLS entry without it. */
long syscall(long number, ...) {
    va_list list;
    va_start(list, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(list, long);
    va_end(list);
    if (number == SYS_set_thread_area) {
        errno = ENOSYS;  /* Wine then gives each thread's TEB an LDT entry of its own */
        return -1;
    }
    return RealSyscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

static unsigned short Gs(void) {
    unsigned short selector;
    __asm__ volatile("movw %%gs, %0" : "=r"(selector));
    return selector;
}

static void SetGs(unsigned short selector) { __asm__ volatile("movw %0, %%gs" ::"r"(selector)); }

static void* TlsBase(void) {
    void* base;  /* glibc's thread control block starts with a pointer to itself */
    __asm__ volatile("movl %%gs:0, %0" : "=r"(base));
    return base;
}

static struct user_desc TlsDescriptor(unsigned entry, void* base) {
    struct user_desc descriptor = {0};
    descriptor.entry_number = entry;
    descriptor.base_addr = (unsigned)base;
    descriptor.limit = 0xfffff;
    descriptor.seg_32bit = 1;
    descriptor.limit_in_pages = 1;
    descriptor.useable = 1;
    return descriptor;
}

/* Moves the calling thread's %gs to a fresh LDT entry holding its own TLS base. Entries are
 * not reused: a process of these tests starts a handful of threads, not hundreds. */
static void MoveTlsToLdt(void) {
    static atomic_uint next = kFirstLibcLdtEntry;
    const unsigned entry = atomic_fetch_add(&next, 1);
    if (entry >= kFirstWineLdtEntry) return;  /* keep the shared entry rather than take Wine's */
    struct user_desc descriptor = TlsDescriptor(entry, TlsBase());
    if (RealSyscall(SYS_modify_ldt, 1, (long)&descriptor, sizeof descriptor, 0, 0, 0) == 0) SetGs((unsigned short)(entry << 3 | 7));
}

struct Start {
    void* (*routine)(void*);
    void* argument;
};

static void* StartThread(void* data) {
    const struct Start start = *(struct Start*)data;
    free(data);
    MoveTlsToLdt();
    return start.routine(start.argument);
}

/* glibc gives the new thread the GDT entry that the creating thread's %gs names, so the creating
 * thread goes back to that entry, with its own base written into it, for the duration. */
int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*), void* argument) {
    static int (*real)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    if (!real) real = (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))Next("pthread_create");
    struct Start* start = malloc(sizeof *start);
    if (!start) return EAGAIN;
    start->routine = routine;
    start->argument = argument;

    const unsigned short own = Gs();
    struct user_desc shared = TlsDescriptor(kGlibcTlsGdtEntry, TlsBase());
    RealSyscall(SYS_set_thread_area, (long)&shared, 0, 0, 0, 0, 0);
    SetGs((unsigned short)(kGlibcTlsGdtEntry << 3 | 3));
    const int result = real(thread, attributes, StartThread, start);
    SetGs(own);
    if (result != 0) free(start);
    return result;
}

/* --- 3. Trap number of a page fault ------------------------------------------------------------ */

static void (*wine_segv_handler)(int, siginfo_t*, void*);

static void FillInTrap(int signal, siginfo_t* info, void* context) {
    ucontext_t* registers = context;
    if (registers->uc_mcontext.gregs[REG_TRAPNO] == -1) registers->uc_mcontext.gregs[REG_TRAPNO] = kPageFault;
    wine_segv_handler(signal, info, context);
}

int sigaction(int signal, const struct sigaction* action, struct sigaction* old) {
    static int (*real)(int, const struct sigaction*, struct sigaction*);
    if (!real) real = (int (*)(int, const struct sigaction*, struct sigaction*))Next("sigaction");
    if (signal != SIGSEGV || !action || !(action->sa_flags & SA_SIGINFO) || action->sa_sigaction == FillInTrap)
        return real(signal, action, old);
    struct sigaction wrapped = *action;
    wine_segv_handler = action->sa_sigaction;
    wrapped.sa_sigaction = FillInTrap;
    return real(signal, &wrapped, old);
}

/* --- Start-up ---------------------------------------------------------------------------------- */

__attribute__((constructor)) static void Start(void) {
    unsetenv("LD_PRELOAD");  /* not for the 64-bit processes that this one starts */
    MoveTlsToLdt();
}
