// The load table's window, driven as a designer drives it: opened from Form1 by
// keyboard, groups added from Form1, typed, pasted, copied and undone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program.h"
#include "table_view.h"

namespace driver {

extern std::wstring g_exe;

namespace {

using Texts = std::vector<std::wstring>;

class Table : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.form()) << "no window titled Lastrion appeared"; }

    TableView OpenByWindowMenu() { return OpenTableByWindowMenu(program); }

    // Calculates a group in Form1, then adds it with the results' context menu (A).
    Texts AddFromForm1(const Texts& inputs) {
        program.BringToFront(program.form());
        program.SetInputs(inputs[0], inputs[1], inputs[2], inputs[3]);
        program.SetText(L"Text8", L"");
        program.Click(L"Command1");
        EXPECT_TRUE(WaitUntil([&] { return !program.Results()[3].empty(); }, 5s)) << "no result for this group";
        const Texts results = program.Results();
        RECT rect{};
        GetWindowRect(program[L"Text3"], &rect);
        program.RightClickWithMouse({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        WaitUntil([&] { return program.PopupOfClass(L"#32768") != nullptr; }, 5s);
        program.Press('A');
        WaitUntil([&] { return !program.PopupOfClass(L"#32768"); }, 5s);
        program.Settle();
        return results;
    }

    std::vector<Texts> CopyAll(const TableView& view) { return SplitRows(CopyWholeTable(program, view)); }
    void PasteIntoTable(const TableView& view, const std::wstring& text) { driver::PasteIntoTable(program, view, text); }

    // The value of a labelled line after the rows of a copied table.
    static std::wstring Labelled(const std::vector<Texts>& copied, const std::wstring& label) {
        for (const Texts& row : copied)
            if (row.size() == 2 && row[0] == label) return row[1];
        return L"(no line " + label + L")";
    }

    Program program{g_exe};
};

TEST_F(Table, OpensFromTheWindowMenuByKeyboard) {
    RECT before{};
    GetWindowRect(program.form(), &before);
    const TableView view = OpenByWindowMenu();
    ASSERT_TRUE(view) << "Alt+Space, T opened no load table";
    EXPECT_EQ(TextOf(view.window()), L"未命名 - 负荷计算表");
    EXPECT_EQ(program.Focus(), view.grid());
    EXPECT_EQ(view.ItemCount(), 1) << "an empty table shows only the row to type a new group into";
    EXPECT_EQ(view.Total(L"母线电压 Un (V)"), L"380");
    EXPECT_EQ(view.Total(L"有功同时系数 K∑p"), L"0.9");
    EXPECT_EQ(view.Total(L"无功同时系数 K∑q"), L"0.95");
    EXPECT_EQ(view.Total(L"目标功率因数 cosφ₂"), L"0.92");
    EXPECT_EQ(view.Total(L"变压器负荷率上限"), L"0.85");

    // Form1 stays as it was: the same 22 controls in the same place.
    RECT after{};
    GetWindowRect(program.form(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    int children = 0;
    for (HWND child = GetWindow(program.form(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, 22);

    // Opening it again brings the same window forward.
    program.BringToFront(program.form());
    const TableView again = OpenByWindowMenu();
    EXPECT_EQ(again.window(), view.window());
}

// Every group added from Form1 shows, in full, exactly the four texts Form1 showed.
TEST_F(Table, GroupsAddedFromForm1ShowFormsOwnResults) {
    const std::vector<Texts> groups = {
        {L"0.8", L"100", L"380", L"0.75"},
        {L"0.7", L"0.1", L"1", L"3"},
        {L"\uFF10\u3002\uFF18", L"\uFF11\uFF12\uFF10", L"220", L"0.484322104837853"},
        {L"1.078331684491e+23", L"93.5", L"380", L"0.75"},
        {L"-0.8", L"100", L"380", L"0.75"},
        {L"0.123456789012345678", L"987.654321", L"400", L"1.02"},
        {L"1", L"1e-310", L"1", L"2"},
        {L"0.65", L"45", L"10000", L"0.33"},
    };
    std::vector<Texts> shown;
    for (const Texts& group : groups) shown.push_back(AddFromForm1(group));
    const TableView view(program);
    ASSERT_TRUE(view);
    ASSERT_EQ(view.ItemCount(), static_cast<int>(groups.size()) + 1);

    const std::vector<Texts> copied = CopyAll(view);
    ASSERT_GT(copied.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "group " << i + 1);
        const Texts& row = copied[i + 1];
        ASSERT_EQ(row.size(), 13u);
        EXPECT_EQ((Texts{row[8], row[9], row[10], row[11]}), shown[i]);
        EXPECT_EQ(row[6], groups[i][3]) << "Tanφ as Form1 read it";
        EXPECT_EQ(row[12], L"Tanφ") << "the copy says which power factor was typed";
    }
    // The grid shows them rounded to two places; the tooltip and the copy carry them whole.
    EXPECT_EQ(view.Cell(0, 11), L"151.94");
    EXPECT_EQ(view.Cell(0, 5), L"0.80");
}

TEST_F(Table, TypingEditsCellsLikeASpreadsheet) {
    const TableView view = OpenByWindowMenu();
    ASSERT_TRUE(view);
    // On the empty last row, in 用电设备组: typing starts the cell, Tab goes on along the row.
    program.Type(L"照明");
    program.Press(VK_TAB);
    program.Press(VK_TAB);  // 类别 left empty
    program.Type(L"120");
    program.Press(VK_TAB);
    program.Type(L"0.8");
    program.Press(VK_TAB);
    program.Type(L"0.9");
    program.Press(VK_RETURN);
    ASSERT_EQ(view.ItemCount(), 2);
    EXPECT_EQ(view.Row(0), (Texts{L"1", L"照明", L"", L"120", L"0.8", L"0.9", L"0.48", L"380", L"96.00", L"46.49",
                                  L"106.67", L"162.07"}));

    // F2 edits the cell in place; Esc drops what was typed there.
    program.Press(VK_UP);
    program.Press(VK_LEFT);  // from cosφ of the new row to Kx of the first
    program.Press(VK_F2);
    program.Type(L"999");
    program.Press(VK_ESCAPE);
    EXPECT_EQ(view.Cell(0, 4), L"0.8");
    // Typing over the cell replaces it; Enter keeps it and moves down.
    program.Type(L"0.5");
    program.Press(VK_RETURN);
    EXPECT_EQ(view.Cell(0, 4), L"0.5");
    EXPECT_EQ(view.Cell(0, 8), L"60.00");
    EXPECT_EQ(view.FocusedRow(), 1);

    // Typing Tanφ makes it the typed one; cosφ then follows from it.
    program.Press(VK_UP);
    program.Press(VK_RIGHT);
    program.Press(VK_RIGHT);
    program.Type(L"0.75");
    program.Press(VK_RETURN);
    EXPECT_EQ(view.Cell(0, 6), L"0.75");
    EXPECT_EQ(view.Cell(0, 5), L"0.80");

    // Undo steps back through each change, redo forward again.
    program.Chord({VK_CONTROL}, 'Z');
    EXPECT_EQ(view.Cell(0, 6), L"0.48");
    program.Chord({VK_CONTROL}, 'Z');
    EXPECT_EQ(view.Cell(0, 4), L"0.8");
    program.Chord({VK_CONTROL}, 'Y');
    EXPECT_EQ(view.Cell(0, 4), L"0.5");
}

// The worked example of three groups: pasted from a spreadsheet with its header
// row, read by title; the totals, compensation and transformer that follow.
TEST_F(Table, PastedGroupsGiveTheTotalsCompensationAndTransformer) {
    const TableView view = OpenByWindowMenu();
    ASSERT_TRUE(view);
    PasteIntoTable(view,
                   L"用电设备组\tPs (kW)\tKx\tcosφ\tTanφ\tUn (V)\r\n"
                   L"照明\t120\t0.8\t0.9\t\t380\r\n"
                   L"空调\t\uFF13\uFF10\uFF10\t0.75\t\t0.75\t380\r\n"
                   L"水泵\t80\t0.7\t\t1.02\t380\r\n");
    ASSERT_EQ(view.ItemCount(), 4);
    EXPECT_NE(view.Status(0).find(L"已粘贴 3 行"), std::wstring::npos) << testing::PrintToString(view.Status(0));
    EXPECT_EQ(view.Cell(1, 3), L"\uFF13\uFF10\uFF10") << "what was pasted stays as it was typed";
    EXPECT_EQ(view.Cell(1, 8), L"225.00");
    EXPECT_EQ(view.Total(L"有功功率 P (kW)"), L"339.30");
    EXPECT_EQ(view.Total(L"变压器容量"), L"500 kVA");

    const std::vector<Texts> copied = CopyAll(view);
    EXPECT_EQ(copied[1][9], L"46.4949220644339");
    EXPECT_EQ(copied[2][9], L"168.75");
    EXPECT_EQ(copied[3][9], L"57.12");
    EXPECT_EQ(Labelled(copied, L"有功功率 P (kW)"), L"339.3");
    EXPECT_EQ(Labelled(copied, L"变压器容量"), L"500 kVA");

    // One paste is one step to undo.
    program.Chord({VK_CONTROL}, 'Z');
    EXPECT_EQ(view.ItemCount(), 1);
    program.Chord({VK_CONTROL}, 'Y');
    EXPECT_EQ(view.ItemCount(), 4);
}

TEST_F(Table, ABadInputIsMarkedExplainedAndLeftOutOfTheTotals) {
    const TableView view = OpenByWindowMenu();
    ASSERT_TRUE(view);
    PasteIntoTable(view, L"照明\t120\t0.8\t0.9\t\t380\r\n动力\t300\t0.75\t\t0.75\tx\r\n");
    ASSERT_EQ(view.ItemCount(), 3);
    EXPECT_EQ(view.Cell(1, 7), L"x") << "the bad text is kept for correcting";
    EXPECT_EQ(view.Cell(1, 8), L"") << "a faulty row computes nothing";
    EXPECT_EQ(view.Status(1), L"1 行有误，未计入合计");
    program.Press(VK_DOWN);
    EXPECT_NE(view.Status(0).find(L"Un 不是有效的数字。"), std::wstring::npos) << testing::PrintToString(view.Status(0));
    EXPECT_EQ(view.Total(L"设备功率 ΣPs (kW)"), L"120.00") << "only the good row counts";
    EXPECT_FALSE(program.MessageBoxNow()) << "no message box for a bad cell";
}

TEST_F(Table, CopiesTheSelectedRowsForASpreadsheet) {
    const TableView view = OpenByWindowMenu();
    ASSERT_TRUE(view);
    PasteIntoTable(view, L"照明\t120\t0.8\t0.9\t\t380\r\n空调\t300\t0.75\t\t0.75\t380\r\n");
    program.Press(VK_DOWN);  // the second row alone
    SetClipboardText(L"unchanged");
    program.Chord({VK_CONTROL}, 'C');
    const std::vector<Texts> copied = SplitRows(ClipboardText().value_or(L""));
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0], (Texts{L"序号", L"用电设备组", L"类别", L"Ps (kW)", L"Kx", L"cosφ", L"Tanφ", L"Un (V)", L"Pjs (kW)",
                                L"Qjs (kvar)", L"Sjs (kVA)", L"Ijs (A)", L"输入的功率因数"}));
    EXPECT_EQ(copied[1], (Texts{L"2", L"空调", L"", L"300", L"0.75", L"0.8", L"0.75", L"380", L"225", L"168.75",
                                L"281.25", L"427.327701470767", L"Tanφ"}));
}

// Moved to a monitor of another DPI, the table takes the rectangle Windows
// suggests and scales its columns, rows and boxes to the new DPI.
TEST_F(Table, FollowsAMoveToAMonitorOfAnotherDpi) {
    const TableView view = OpenByWindowMenu();
    ASSERT_TRUE(view);
    PasteIntoTable(view, L"照明\t120\t0.8\t0.9\t\t380\r\n");
    const HDC screen = GetDC(nullptr);
    const int start = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const int other = start == 96 ? 144 : 96;
    const auto width = [&](int column) { return static_cast<int>(SendMessageW(view.grid(), LVM_GETCOLUMNWIDTH, column, 0)); };
    const auto boxWidth = [&] {
        RECT rect{};
        GetWindowRect(view.TotalBox(L"有功同时系数 K∑p"), &rect);
        return rect.right - rect.left;
    };
    // Small enough that the scaled window still fits the screen.
    SetWindowPos(view.window(), nullptr, 20, 20, MulDiv(600, start, 144), MulDiv(500, start, 144),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    program.Settle();
    RECT before{};
    GetWindowRect(view.window(), &before);
    const int nameColumn = width(1), box = boxWidth();
    const int rowHeight = view.CellOnScreen(0, 1).bottom - view.CellOnScreen(0, 1).top;

    const auto answered = program.ChangeDpi(view.window(), static_cast<UINT>(other), static_cast<UINT>(start));
    if (!answered && !GetPropW(view.window(), L"Tarquel.test.ScaledSize")) GTEST_SKIP() << "the test hook could not be loaded";
    RECT after{};
    GetWindowRect(view.window(), &after);
    EXPECT_EQ(after.left, before.left) << "not in the suggested rectangle";
    EXPECT_EQ(after.right - after.left, MulDiv(before.right - before.left, other, start));
    EXPECT_EQ(width(1), MulDiv(nameColumn, other, start));
    EXPECT_EQ(boxWidth(), MulDiv(box, other, start));
    const int newRowHeight = view.CellOnScreen(0, 1).bottom - view.CellOnScreen(0, 1).top;
    EXPECT_EQ(newRowHeight > rowHeight, other > start) << "the rows follow the font of the new DPI";
    EXPECT_EQ(view.Cell(0, 8), L"96.00");
}

TEST_F(Table, ClosingForm1ClosesTheTable) {
    const TableView view = OpenByWindowMenu();
    ASSERT_TRUE(view);
    PostMessageW(program.form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
}

}  // namespace
}  // namespace driver
