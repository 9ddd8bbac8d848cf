// The file code on Windows: paths are UTF-8 inside and go to the wide file functions.
#include "FileIO.h"

#include "DeviceNames.h"
#include "FileIOParts.h"
#include "TempFiles.h"
#include "Utf8.h"

#include <algorithm>

#include <windows.h>

namespace vantrel {

using namespace fileio;

namespace {

std::string SystemReason(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = n ? Utf8FromWide({text, n}) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

struct THandle {
    HANDLE h;
    ~THandle()
    {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

} // namespace

std::size_t fileio::FolderPartLength(const std::string& path)
{
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? 0 : cut + 1;
}

unsigned long fileio::CurrentProcessId() { return GetCurrentProcessId(); }

void TFileBytes::Unmap() {}

TFileBytes MapWholeFile(const std::string& path) { return TFileBytes(ReadWholeFile(path)); }

std::string ReadWholeFile(const std::string& path)
{
    if (const std::string device = ReservedDeviceName(path); !device.empty())
        FailOpen(path, ReservedDeviceReason(device));
    const std::wstring wide = WidenUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) FailOpen(path, "Is a directory");
    THandle f{CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
    if (f.h == INVALID_HANDLE_VALUE) FailOpen(path, SystemReason(GetLastError()));
    if (GetFileType(f.h) != FILE_TYPE_DISK) FailOpen(path, kNotRegular);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(f.h, &size)) FailOpen(path, SystemReason(GetLastError()));
    if (static_cast<unsigned long long>(size.QuadPart) > kMaxFileBytes) FailOpen(path, kTooLarge);
    std::string bytes(static_cast<std::size_t>(size.QuadPart) + 1, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        if (!ReadFile(f.h, bytes.data() + done, want, &got, nullptr)) FailOpen(path, SystemReason(GetLastError()));
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

TReplacingFile::TReplacingFile(std::string path, TSaveFlush flush)
    : path_(std::move(path)), flush_(flush == TSaveFlush::ToDisk)
{
    if (const std::string device = ReservedDeviceName(path_); !device.empty())
        FailCreate(path_, ReservedDeviceReason(device));
    const DWORD attributes = GetFileAttributesW(WidenUtf8(path_).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        FailCreate(path_, SystemReason(ERROR_ACCESS_DENIED));
    temp_ = TempNameFor(path_);
    // FILE_SHARE_DELETE: the handler of Ctrl+C may remove the file while it is being written.
    HANDLE h = CreateFileW(WidenUtf8(temp_).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) FailCreate(path_, SystemReason(GetLastError()));
    handle_ = h;
    open_ = true;
    slot_ = RegisterTempFile(temp_);
}

void TReplacingFile::Discard()
{
    if (!open_) return;
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    DeleteFileW(WidenUtf8(temp_).c_str());
    UnregisterTempFile(slot_);
    open_ = false;
}

TReplacingFile::~TReplacingFile() { Discard(); }

// Nothing taken ahead here: setting the allocation first (FileAllocationInfo) made the save
// slower where it is measured (wine), and the writes of a save are few and large.
void TReplacingFile::Reserve(unsigned long long) {}

void TReplacingFile::Write(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        if (!WriteFile(static_cast<HANDLE>(handle_), bytes.data() + done, want, &put, nullptr) || put == 0) {
            const DWORD error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
            Discard();
            FailCreate(path_, SystemReason(error));
        }
        done += put;
    }
}

void TReplacingFile::Flush()
{
    if (FlushFileBuffers(static_cast<HANDLE>(handle_))) return;
    const DWORD error = GetLastError();
    Discard();
    FailCreate(path_, SystemReason(error));
}

void TReplacingFile::Commit(bool replace)
{
    DWORD error = !flush_ || FlushFileBuffers(static_cast<HANDLE>(handle_)) ? 0 : GetLastError();
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    const DWORD flags = (flush_ ? MOVEFILE_WRITE_THROUGH : 0) | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!error && !MoveFileExW(WidenUtf8(temp_).c_str(), WidenUtf8(path_).c_str(), flags)) error = GetLastError();
    if (error) {
        Discard();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) FailCreate(path_, "the file exists");
        FailCreate(path_, SystemReason(error));
    }
    UnregisterTempFile(slot_);
    open_ = false;
}

bool IsSameFile(const std::string& source, const std::string& target)
{
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::string* paths[2] = {&source, &target};
    for (int i = 0; i < 2; ++i) {
        const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (i == 1 ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
        THandle f{CreateFileW(WidenUtf8(*paths[i]).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, flags, nullptr)};
        if (f.h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(f.h, &info[i])) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

} // namespace vantrel
