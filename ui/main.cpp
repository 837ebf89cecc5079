// Tarquel: the load calculation of a group of electrical equipment by the
// demand-coefficient method in Form1, and of a whole building in the load table.
#include <windows.h>
#include <commctrl.h>
#include <float.h>
#include <stdlib.h>

#include <string>
#include <utility>

#include "form1.h"
#include "table_window.h"

namespace tarquel {
namespace {

// The program's windows: Form1 for the whole run, and the load table while it
// is open (a table lives as long as its window, which the user may close).
class Program final : private TableRequests {
public:
    explicit Program(HINSTANCE instance) : instance_(instance), form_(instance, *this) {}

    // Shows Form1, then opens `file` in the load table if one was given, and
    // runs until Form1 closes. Returns the exit code.
    int Run(int show, const wchar_t* file) {
        if (!form_.Create(show)) return 1;
        if (file) OpenInTable(file);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (!PreTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        return static_cast<int>(message.wParam);
    }

private:
    // Keyboard navigation and command keys, before a message is dispatched.
    bool PreTranslate(MSG& message) {
        if (TableWindow* table = TableWindow::Of(table_); table && table->PreTranslate(message)) return true;
        return form_.PreTranslate(message);
    }

    // The open table, or a new one beside the form, shown in front.
    TableWindow* ShownTable() {
        TableWindow* table = TableWindow::Of(table_);
        if (!table) {
            table = TableWindow::Create(instance_, form_.window());
            if (!table) return nullptr;
            table_ = table->window();
        }
        table->Show();
        return table;
    }

    void ShowTable() override { ShownTable(); }
    void AddGroup(GroupInput group) override {
        if (TableWindow* table = ShownTable()) table->AddGroup(std::move(group));
    }
    void OpenInTable(const std::wstring& path) override {
        if (TableWindow* table = ShownTable()) table->OpenFile(path);
    }
    bool CloseTable() override {
        TableWindow* table = TableWindow::Of(table_);
        return !table || table->Close();
    }

    HINSTANCE instance_;
    Form1 form_;
    HWND table_ = nullptr;  // the load table's window once made; it may have been closed since
};

}  // namespace
}  // namespace tarquel

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
#if defined(__i386__)
    // Our own arithmetic is SSE2, but precompiled library code still computes on
    // the x87, which the C runtime starts at 64-bit precision: round it to
    // doubles, so the 32-bit program computes bit for bit what the 64-bit one does.
    _controlfp(_PC_53, _MCW_PC);
#endif
    // The interface is Chinese whatever the language of Windows, and so are the
    // system's own texts in it (the message boxes' 确定). Numbers do not depend on it.
    constexpr LANGID kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
    SetThreadUILanguage(kChinese);
    SetThreadLocale(MAKELCID(kChinese, SORT_DEFAULT));

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    // A file handed over at start (dragged onto Tarquel.exe, 打开方式) opens in
    // the load table beside the form; without one the program starts as ever.
    // The C runtime has split the command line already (shell32 need not load for it).
    tarquel::Program program(instance);
    return program.Run(show, __argc > 1 ? __wargv[1] : nullptr);
}
