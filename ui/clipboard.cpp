#include "clipboard.h"

#include <cstring>

#include "handles.h"
#include "text.h"

namespace tarquel {

namespace {

// The clipboard for one scope.
class OpenedClipboard {
public:
    // Another program (a clipboard manager, a remote desktop) may hold the
    // clipboard for a moment: a few tries before giving up.
    explicit OpenedClipboard(HWND owner) {
        for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
            open_ = OpenClipboard(owner) != FALSE;
            if (!open_) Sleep(10);
        }
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    ~OpenedClipboard() { if (open_) CloseClipboard(); }
    bool open() const { return open_; }

private:
    bool open_ = false;
};

// The text in global memory of its own, with its null, as the clipboard takes it.
UniqueGlobal GlobalText(std::wstring_view text) {
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
    if (!memory) return memory;
    const GlobalLocked<wchar_t> target(memory.get());
    if (!target.get()) return {};
    std::memcpy(target.get(), text.data(), text.size() * sizeof(wchar_t));
    target.get()[text.size()] = L'\0';
    return memory;
}

}  // namespace

bool CopyToClipboard(HWND owner, std::wstring_view text) {
    UniqueGlobal memory = GlobalText(text);
    if (!memory) return false;
    const OpenedClipboard clipboard(owner);
    if (!clipboard.open() || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory.get())) return false;
    static_cast<void>(memory.release());  // the clipboard owns it now
    return true;
}

std::optional<std::wstring> ClipboardText(HWND owner) {
    const OpenedClipboard clipboard(owner);
    if (!clipboard.open()) return std::nullopt;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return std::nullopt;
    const GlobalLocked<const wchar_t> chars(data);
    if (!chars.get()) return std::nullopt;
    // A well-formed text ends in a null; a broken one ends where its memory does.
    return std::wstring(chars.get(), wcsnlen(chars.get(), GlobalSize(data) / sizeof(wchar_t)));
}

std::wstring AsSpreadsheetRows(const std::array<std::wstring, kFieldCount>& texts) {
    std::wstring rows;
    for (const Field field : kAllFields) {
        if (field != kAllFields.front()) rows += L'\t';
        rows += ToUtf16(Symbol(field));
    }
    rows += L"\r\n";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) rows += L'\t';
        rows += OneLine(texts[i]);
    }
    rows += L"\r\n";
    return rows;
}

}  // namespace tarquel
