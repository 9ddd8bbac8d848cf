// vantrel_probe.exe: looks into the running vantrel.exe from outside, for the end-to-end
// test, the way a screen reader would: window texts, the progress bar, the message box.
//
//   vantrel_probe state        the main window, any message box and any open-file dialog,
//                              one "key=value" a line; being answered at all means the
//                              program has handled what was sent to it before
//   vantrel_probe close        asks the main window to close, and returns once it has been
//                              handled
//   vantrel_probe syscommand N sends the system menu's command N to the main window, and
//                              returns once it has been handled
//   vantrel_probe hold PATH    keeps PATH open without sharing until stdin ends
//   vantrel_probe icon EXE     the images of the program's MAINICON group
//   vantrel_probe clipboard    the clipboard's text, as it is
#include "vantrel/support/Utf8.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kTitle[] = "Vantrel v1.2";
constexpr char kDialogTitle[] = "Open";
constexpr UINT kAnswerMs = 60000;  // a busy machine may be slow, a hung program is not

// The text as the control itself gives it (an edit keeps its text where GetWindowText of
// another process does not look), in UTF-8: every letter as the window holds it.
std::string Text(HWND window)
{
    std::vector<wchar_t> buffer(8192, L'\0');
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(),
                             reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL, kAnswerMs, &length))
        return "<no answer>";
    return vantrel::Utf8FromWide({buffer.data(), std::min<std::size_t>(length, buffer.size())});
}

std::string ClassOf(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof(name));
    return name;
}

struct TWindows {
    HWND Main = nullptr;
    std::vector<HWND> Boxes;    // message boxes with the program's title
    std::vector<HWND> Dialogs;  // open-file dialogs
    std::vector<HWND> TextBoxes;  // the program's boxes of many lines
    unsigned Menus = 0;         // open menus (the system menu among them)
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param)
{
    auto& found = *reinterpret_cast<TWindows*>(param);
    if (ClassOf(window) == "#32768" && IsWindowVisible(window)) ++found.Menus;
    const std::string title = Text(window);
    if (title == kDialogTitle && ClassOf(window) == "#32770" && IsWindowVisible(window))
        found.Dialogs.push_back(window);
    if (title != kTitle) return TRUE;
    if (ClassOf(window) == "TfrmMain")
        found.Main = window;
    else if (ClassOf(window) == "#32770" && IsWindowVisible(window))
        found.Boxes.push_back(window);
    else if (ClassOf(window) == "VantrelTextBox" && IsWindowVisible(window))
        found.TextBoxes.push_back(window);
    return TRUE;
}

TWindows FindWindows()
{
    TWindows found;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM param)
{
    const char* prefix = reinterpret_cast<const char*>(param);
    const std::string cls = ClassOf(child);
    if (cls == "Edit")
        std::printf("%sedit=%s\n", prefix, Text(child).c_str());
    else if (cls == "Static")
        std::printf("%sstatic=%s\n", prefix, Text(child).c_str());
    else if (cls == PROGRESS_CLASSA) {
        std::printf("%sprogress=%ld/%ld..%ld\n", prefix,
                    static_cast<long>(SendMessageA(child, PBM_GETPOS, 0, 0)),
                    static_cast<long>(SendMessageA(child, PBM_GETRANGE, TRUE, 0)),
                    static_cast<long>(SendMessageA(child, PBM_GETRANGE, FALSE, 0)));
        std::printf("%sprogress_style=%lx\n", prefix,
                    static_cast<unsigned long>(GetWindowLongA(child, GWL_STYLE)));
    }
    return TRUE;
}

// The control that has the keyboard focus in window's thread (where typed keys go).
void PrintFocus(HWND window, const char* prefix)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus) {
        std::printf("%sfocus=none\n", prefix);
        return;
    }
    std::printf("%sfocus=%s\n", prefix, ClassOf(info.hwndFocus).c_str());
    std::printf("%sfocus_text=%s\n", prefix, Text(info.hwndFocus).c_str());
}

// The box's frame and style, its buttons, each line of its edit, and its focus.
BOOL CALLBACK PrintTextBoxChild(HWND child, LPARAM)
{
    const std::string cls = ClassOf(child);
    if (cls == "Button") {
        RECT r;
        GetWindowRect(child, &r);
        std::printf("textbox_button=%s@%ld,%ld,%ld,%ld\n", Text(child).c_str(), r.left, r.top, r.right, r.bottom);
    } else if (cls == "Edit") {
        const auto length = static_cast<std::size_t>(SendMessageW(child, WM_GETTEXTLENGTH, 0, 0));
        std::vector<wchar_t> buffer(length + 1, L'\0');
        SendMessageW(child, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
        std::wstring text(buffer.data());
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find(L"\r\n", start);
            if (end == std::wstring::npos) end = text.size();
            std::printf("textbox_line=%s\n", vantrel::Utf8FromWide(text.substr(start, end - start)).c_str());
            start = end + 2;
        }
        std::printf("textbox_edit_style=%lx\n", static_cast<unsigned long>(GetWindowLongW(child, GWL_STYLE)));
    }
    return TRUE;
}

void PrintTextBox(HWND box)
{
    RECT frame;
    GetWindowRect(box, &frame);
    std::printf("textbox_frame=%ld,%ld,%ld,%ld\n", frame.left, frame.top, frame.right, frame.bottom);
    std::printf("textbox_style=%lx\n", static_cast<unsigned long>(GetWindowLongW(box, GWL_STYLE)));
    std::printf("textbox_owner=%s\n", ClassOf(GetWindow(box, GW_OWNER)).c_str());
    EnumChildWindows(box, PrintTextBoxChild, 0);
    PrintFocus(box, "textbox_");
}

int Clipboard()
{
    if (!OpenClipboard(nullptr)) return 1;
    std::string text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = vantrel::Utf8FromWide(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int State()
{
    const TWindows found = FindWindows();
    if (!found.Main) {
        std::printf("main=none\n");
        return 1;
    }
    RECT frame, client;
    GetWindowRect(found.Main, &frame);
    GetClientRect(found.Main, &client);
    std::printf("main=found\n");
    std::printf("frame=%ld,%ld\n", frame.left, frame.top);
    std::printf("client=%ldx%ld\n", client.right, client.bottom);
    std::printf("style=%lx\n", static_cast<unsigned long>(GetWindowLongA(found.Main, GWL_STYLE)));
    EnumChildWindows(found.Main, PrintChild, reinterpret_cast<LPARAM>(""));
    std::printf("boxes=%u\n", static_cast<unsigned>(found.Boxes.size()));
    for (const HWND box : found.Boxes) {
        EnumChildWindows(box, PrintChild, reinterpret_cast<LPARAM>("box_"));
        PrintFocus(box, "box_");
    }
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    std::printf("work=%ld,%ld,%ld,%ld\n", work.left, work.top, work.right, work.bottom);
    std::printf("textboxes=%u\n", static_cast<unsigned>(found.TextBoxes.size()));
    for (const HWND box : found.TextBoxes) PrintTextBox(box);
    std::printf("dialogs=%u\n", static_cast<unsigned>(found.Dialogs.size()));
    for (const HWND dialog : found.Dialogs) PrintFocus(dialog, "dialog_");
    std::printf("menus=%u\n", static_cast<unsigned>(found.Menus));
    return 0;
}

int Close()
{
    const TWindows found = FindWindows();
    if (!found.Main) return 1;
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(found.Main, WM_CLOSE, 0, 0, SMTO_NORMAL, kAnswerMs, &ignored) ? 0 : 1;
}

int SysCommand(const char* command)
{
    const TWindows found = FindWindows();
    if (!found.Main) return 1;
    DWORD_PTR ignored = 0;
    const WPARAM id = static_cast<WPARAM>(std::strtoul(command, nullptr, 0));
    return SendMessageTimeoutA(found.Main, WM_SYSCOMMAND, id, 0, SMTO_NORMAL, kAnswerMs, &ignored) ? 0 : 1;
}

int Hold(const char* path)
{
    const HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("failed %lu\n", GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char buffer[64];
    while (std::fgets(buffer, sizeof(buffer), stdin)) {
    }
    CloseHandle(file);
    return 0;
}

// The icon group as the file carries it (another process cannot ask the window for its
// icon under every system, so the file is the reliable witness).
int Icon(const char* exePath)
{
    const HMODULE module = LoadLibraryExA(exePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 1;
    const HRSRC info = FindResourceA(module, "MAINICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    if (!info) {
        std::printf("icon=none\n");
        return 1;
    }
    const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(module, info)));
    const WORD count = *reinterpret_cast<const WORD*>(group + 4);
    std::printf("icon_images=%u\n", count);
    for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = group + 6 + 14 * i;  // width, height, colours, reserved, ...
        const WORD bits = *reinterpret_cast<const WORD*>(entry + 6);
        std::printf("icon=%ux%u colours=%u bits=%u\n", entry[0] ? entry[0] : 256u,
                    entry[1] ? entry[1] : 256u, entry[2], bits);
    }
    FreeLibrary(module);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "state") return State();
    if (command == "close") return Close();
    if (command == "syscommand" && argc > 2) return SysCommand(argv[2]);
    if (command == "hold" && argc > 2) return Hold(argv[2]);
    if (command == "icon" && argc > 2) return Icon(argv[2]);
    if (command == "clipboard") return Clipboard();
    std::fprintf(stderr, "usage: vantrel_probe state | close | syscommand N | hold PATH | icon EXE | clipboard\n");
    return 2;
}
