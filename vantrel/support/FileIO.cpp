#include "FileIO.h"
#include "DeviceNames.h"

#include "TempFiles.h"
#include "Utf8.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel {

namespace {

std::atomic<unsigned> tempCounter{0};

[[noreturn]] void FailOpen(const std::string& path, std::string reason)
{
    throw TFileError("Cannot open file " + path, path, std::move(reason));
}

[[noreturn]] void FailCreate(const std::string& path, std::string reason)
{
    throw TFileError("Cannot create file " + path, path, std::move(reason));
}

#ifdef _WIN32

// Paths are UTF-8 inside; the wide file functions take every name Windows allows.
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

#else

std::string SystemReason(int code) { return std::strerror(code); }

struct TFd {
    int fd;
    ~TFd()
    {
        if (fd >= 0) ::close(fd);
    }
};

#endif

// The folder part of a path, with its separator, and the bare file name.
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
#ifdef _WIN32
    const std::size_t cut = path.find_last_of("\\/:");
#else
    const std::size_t cut = path.find_last_of('/');
#endif
    folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    name = cut == std::string::npos ? path : path.substr(cut + 1);
}

// A short name, whatever the target's length: a target name near the system's limit still
// has room for its temporary file.
std::string TempNameFor(const std::string& path)
{
    std::string folder, name;
    SplitPath(path, folder, name);
#ifdef _WIN32
    const unsigned long pid = GetCurrentProcessId();
#else
    const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
    return folder + ".vantrel-" + std::to_string(pid) + "-" + std::to_string(tempCounter++) + ".tmp";
}

constexpr char kNotRegular[] = "not a regular file (a pipe or a device)";

// Positions in a source are 32-bit, and a sparse file of zeros costs a stranger nothing to
// send: a file beyond this is refused before a byte of it is read.
constexpr unsigned long long kMaxFileBytes = 0x7FFFFFF0;
constexpr char kTooLarge[] = "the file is larger than 2 GB";

} // namespace

TFileBytes::TFileBytes(TFileBytes&& other) noexcept
    : read_(std::move(other.read_)), map_(other.map_), mapSize_(other.mapSize_)
{
    other.map_ = nullptr;
    other.mapSize_ = 0;
}

TFileBytes& TFileBytes::operator=(TFileBytes&& other) noexcept
{
    if (this != &other) {
        Unmap();
        read_ = std::move(other.read_);
        map_ = other.map_;
        mapSize_ = other.mapSize_;
        other.map_ = nullptr;
        other.mapSize_ = 0;
    }
    return *this;
}

TFileBytes::~TFileBytes() { Unmap(); }

std::string TFileBytes::TakeString() &&
{
    std::string bytes = map_ ? std::string(map_, mapSize_) : std::move(read_);
    Unmap();
    read_.clear();
    return bytes;
}

#ifdef _WIN32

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

TReplacingFile::TReplacingFile(std::string path) : path_(std::move(path))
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

void TReplacingFile::Commit(bool replace)
{
    DWORD error = FlushFileBuffers(static_cast<HANDLE>(handle_)) ? 0 : GetLastError();
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!error && !MoveFileExW(WidenUtf8(temp_).c_str(), WidenUtf8(path_).c_str(), flags)) error = GetLastError();
    if (error) {
        Discard();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) FailCreate(path_, "the file exists");
        FailCreate(path_, SystemReason(error));
    }
    UnregisterTempFile(slot_);
    open_ = false;
}

#else

void TFileBytes::Unmap()
{
    if (map_) ::munmap(const_cast<char*>(map_), mapSize_);
    map_ = nullptr;
    mapSize_ = 0;
}

namespace {

// Opens a regular file for reading. O_NONBLOCK: opening a pipe does not wait for a writer,
// so that it can be refused at once; a regular file reads the same with it.
int OpenRegular(const std::string& path, struct stat& st)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) FailOpen(path, SystemReason(errno));
    TFd f{fd};
    if (::fstat(fd, &st) != 0) FailOpen(path, SystemReason(errno));
    if (S_ISDIR(st.st_mode)) FailOpen(path, SystemReason(EISDIR));
    if (!S_ISREG(st.st_mode)) FailOpen(path, kNotRegular);
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) FailOpen(path, kTooLarge);
    f.fd = -1;
    return fd;
}

} // namespace

TFileBytes MapWholeFile(const std::string& path)
{
    {
        struct stat st {};
        TFd f{OpenRegular(path, st)};
        if (st.st_size > 0) {
            const auto size = static_cast<std::size_t>(st.st_size);
            int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
            flags |= MAP_POPULATE;  // all pages at once, not one fault each
#endif
            void* p = ::mmap(nullptr, size, PROT_READ, flags, f.fd, 0);
            if (p != MAP_FAILED) {
                TFileBytes bytes;
                bytes.map_ = static_cast<const char*>(p);
                bytes.mapSize_ = size;
                return bytes;
            }
        }
    }
    return TFileBytes(ReadWholeFile(path));  // empty files, or no mapping
}

std::string ReadWholeFile(const std::string& path)
{
    struct stat st {};
    TFd f{OpenRegular(path, st)};
    std::string bytes;
    // One spare byte lets the read that finds the end land without growing the buffer. A file
    // that says it is empty may still hold bytes (the process file system's do).
    bytes.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(f.fd, bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            FailOpen(path, SystemReason(errno));
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
        if (done > kMaxFileBytes) FailOpen(path, kTooLarge);  // a file that said it was small
    }
    bytes.resize(done);
    // Many small files (includes) must not each keep a buffer of the first guess's size.
    if (bytes.capacity() > done + done / 8 + 64) bytes.shrink_to_fit();
    return bytes;
}

TReplacingFile::TReplacingFile(std::string path) : path_(std::move(path))
{
    // lstat: a link in the target's place is replaced by the new file, and neither the file
    // it points to nor that file's mode has a say.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) FailCreate(path_, SystemReason(EISDIR));
        if (!S_ISREG(st.st_mode)) FailCreate(path_, "not a regular file");
        if ((st.st_mode & 0222) == 0 || ::access(path_.c_str(), W_OK) != 0) FailCreate(path_, SystemReason(EACCES));
        mode_ = st.st_mode & 07777;
        keepMode_ = true;
    }
    temp_ = TempNameFor(path_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepMode_ ? mode_ : 0666);
    if (fd_ < 0) FailCreate(path_, SystemReason(errno));
    open_ = true;
    slot_ = RegisterTempFile(temp_);
}

void TReplacingFile::Discard()
{
    if (!open_) return;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    UnregisterTempFile(slot_);
    open_ = false;
}

TReplacingFile::~TReplacingFile() { Discard(); }

// Written in pieces of this size, each piece's way to the disk is started at once (where the
// system can), so that the flush at Commit finds most of the file already on its way.
constexpr std::size_t kFlushStep = std::size_t{4} << 20;

void TReplacingFile::Write(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t want = std::min(bytes.size() - done, kFlushStep);
        const ssize_t put = ::write(fd_, bytes.data() + done, want);
        if (put < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            Discard();
            FailCreate(path_, SystemReason(error));
        }
        done += static_cast<std::size_t>(put);
        written_ += static_cast<unsigned long long>(put);
#if defined(__linux__) && defined(SYNC_FILE_RANGE_WRITE)
        if (written_ - flushing_ >= kFlushStep) {
            // only a start: a failure here shows again, and counts, at the flush in Commit
            (void)::sync_file_range(fd_, static_cast<off_t>(flushing_), static_cast<off_t>(written_ - flushing_),
                                    SYNC_FILE_RANGE_WRITE);
            flushing_ = written_;
        }
#endif
    }
}

void TReplacingFile::Commit(bool replace)
{
    int error = 0;
    if (keepMode_) (void)::fchmod(fd_, mode_);  // the umask may have narrowed it
    if (::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && !error) error = errno;
    fd_ = -1;
    if (!error) {
        // Without replacing, a hard link puts the file in place only where no file is.
        if (replace) {
            if (::rename(temp_.c_str(), path_.c_str()) != 0) error = errno;
        } else if (::link(temp_.c_str(), path_.c_str()) == 0) {
            ::unlink(temp_.c_str());
        } else if (errno == EEXIST) {
            error = EEXIST;
        } else {
            // A file system without hard links: look, then rename.
            struct stat st {};
            if (::lstat(path_.c_str(), &st) == 0) error = EEXIST;
            else if (::rename(temp_.c_str(), path_.c_str()) != 0) error = errno;
        }
    }
    if (error) {
        Discard();
        FailCreate(path_, error == EEXIST ? std::string("the file exists") : SystemReason(error));
    }
    UnregisterTempFile(slot_);
    open_ = false;
}

#endif

#ifdef _WIN32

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

#else

bool IsSameFile(const std::string& source, const std::string& target)
{
    struct stat a {}, b {};
    return ::stat(source.c_str(), &a) == 0 && ::lstat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

#endif

void SaveReplacing(const std::string& path, std::span<const unsigned char> bytes)
{
    TReplacingFile file(path);
    file.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    file.Commit();
}

} // namespace vantrel
