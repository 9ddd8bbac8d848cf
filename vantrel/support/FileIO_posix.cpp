// The file code on POSIX systems.
#include "FileIO.h"

#include "FileIOParts.h"
#include "TempFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

using namespace fileio;

namespace {

std::string SystemReason(int code) { return std::strerror(code); }

struct TFd {
    int fd;
    ~TFd()
    {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::size_t fileio::FolderPartLength(const std::string& path)
{
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? 0 : cut + 1;
}

unsigned long fileio::CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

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

TReplacingFile::TReplacingFile(std::string path, TSaveFlush flush)
    : path_(std::move(path)), flush_(flush == TSaveFlush::ToDisk)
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

void TReplacingFile::Reserve(unsigned long long bytes)
{
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    // The blocks taken now, not at the writes: on ext4 a file written into room of its own
    // writes faster, and replacing a target does not make the rename allocate the new
    // file's blocks. KEEP_SIZE: the size stays what the writes make it, never a tail of
    // zeros. (posix_fallocate is not used: where the system cannot, it writes zeros.)
    if (fd_ >= 0 && bytes > 0) (void)::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
#else
    (void)bytes;
#endif
}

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
        if (flush_ && written_ - flushing_ >= kFlushStep) {
            // only a start: a failure here shows again, and counts, at the flush in Commit
            (void)::sync_file_range(fd_, static_cast<off_t>(flushing_), static_cast<off_t>(written_ - flushing_),
                                    SYNC_FILE_RANGE_WRITE);
            flushing_ = written_;
        }
#endif
    }
}

void TReplacingFile::Flush()
{
    if (::fsync(fd_) == 0) return;
    const int error = errno;
    Discard();
    FailCreate(path_, SystemReason(error));
}

void TReplacingFile::Commit(bool replace)
{
    int error = 0;
    if (keepMode_) (void)::fchmod(fd_, mode_);  // the umask may have narrowed it
    // fsync, not fdatasync: no slower for a new file (its size and blocks go to the disk
    // either way), and the mode just restored goes with it.
    if (flush_ && ::fsync(fd_) != 0) error = errno;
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

bool IsSameFile(const std::string& source, const std::string& target)
{
    struct stat a {}, b {};
    return ::stat(source.c_str(), &a) == 0 && ::lstat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace vantrel
