// Owning wrappers for Windows handles: movable, not copyable, released once.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

namespace tarquel {

// `Invalid` is the value that holds nothing, as a number: most handles use
// null, files INVALID_HANDLE_VALUE, which is no constant expression.
template <typename Handle, auto Release, std::intptr_t Invalid = 0>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    Handle release() { return std::exchange(handle_, None()); }
    explicit operator bool() const { return handle_ != None(); }
    void reset(Handle handle = None()) {
        if (handle_ != None()) Release(handle_);
        handle_ = handle;
    }

private:
    static Handle None() { return reinterpret_cast<Handle>(Invalid); }
    Handle handle_ = None();
};

inline void ReleaseGdiFont(HFONT font) { DeleteObject(font); }
inline void ReleaseGdiBitmap(HBITMAP bitmap) { DeleteObject(bitmap); }
inline void ReleaseGdiPen(HPEN pen) { DeleteObject(pen); }
inline void ReleaseIcon(HICON icon) { DestroyIcon(icon); }
inline void ReleaseMenu(HMENU menu) { DestroyMenu(menu); }
inline void ReleaseKernelHandle(HANDLE handle) { CloseHandle(handle); }
inline void ReleaseLocal(void* memory) { LocalFree(memory); }
inline void ReleaseGlobal(HGLOBAL memory) { GlobalFree(memory); }
inline void ReleaseCreatedDC(HDC dc) { DeleteDC(dc); }

using UniqueFont = UniqueHandle<HFONT, ReleaseGdiFont>;
using UniqueBitmap = UniqueHandle<HBITMAP, ReleaseGdiBitmap>;
using UniquePen = UniqueHandle<HPEN, ReleaseGdiPen>;
using UniqueIcon = UniqueHandle<HICON, ReleaseIcon>;
using UniqueMenu = UniqueHandle<HMENU, ReleaseMenu>;
// A file opened by CreateFileW, which answers INVALID_HANDLE_VALUE for none.
// A file written to is closed with CloseHandle(file.release()), whose answer counts.
using UniqueFile = UniqueHandle<HANDLE, ReleaseKernelHandle, -1>;
// Memory that the system allocated for us with LocalAlloc (FormatMessageW's text).
template <typename T>
using LocalMemory = UniqueHandle<T*, ReleaseLocal>;
// Global memory (GlobalAlloc), such as the clipboard takes over.
using UniqueGlobal = UniqueHandle<HGLOBAL, ReleaseGlobal>;
// A device context made for us (CreateDC, a printer's from the print dialog), not one borrowed with GetDC.
using UniqueCreatedDC = UniqueHandle<HDC, ReleaseCreatedDC>;

// Global memory locked for one scope: its address, null if it could not be locked.
template <typename T>
class GlobalLocked {
public:
    explicit GlobalLocked(HGLOBAL memory) : memory_(memory), data_(static_cast<T*>(GlobalLock(memory))) {}
    GlobalLocked(const GlobalLocked&) = delete;
    GlobalLocked& operator=(const GlobalLocked&) = delete;
    ~GlobalLocked() { if (data_) GlobalUnlock(memory_); }
    T* get() const { return data_; }

private:
    HGLOBAL memory_;
    T* data_;
};

// A window's device context, released to that window.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() { if (dc_) ReleaseDC(window_, dc_); }
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a device context for one scope.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() { SelectObject(dc_, previous_); }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace tarquel
