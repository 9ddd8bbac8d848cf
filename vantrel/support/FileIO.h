// Whole-file reading and the save that never destroys a good target.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// A failure of file access. what() is the text shown to the user ("Cannot open file X");
// Reason is the system's explanation.
class TFileError : public std::runtime_error {
public:
    TFileError(std::string message, std::string path, std::string reason)
        : std::runtime_error(std::move(message)), Path(std::move(path)), Reason(std::move(reason)) {}
    std::string Path;
    std::string Reason;
};

// Reads the whole file; throws TFileError ("Cannot open file PATH"). Only a regular file is
// read: a folder, a pipe or a device is refused at once, without waiting for a writer.
std::string ReadWholeFile(const std::string& path);

// A whole file's bytes, either mapped (a file in the page cache then costs neither a copy
// nor fresh memory) or read into a string.
class TFileBytes {
public:
    TFileBytes() = default;
    explicit TFileBytes(std::string bytes) : read_(std::move(bytes)) {}
    TFileBytes(TFileBytes&& other) noexcept;
    TFileBytes& operator=(TFileBytes&& other) noexcept;
    ~TFileBytes();

    std::string_view View() const { return map_ ? std::string_view(map_, mapSize_) : std::string_view(read_); }
    bool Mapped() const { return map_ != nullptr; }
    // The bytes as a string of their own (a copy when they are mapped).
    std::string TakeString() &&;

private:
    friend TFileBytes MapWholeFile(const std::string& path);
    void Unmap();
    std::string read_;
    const char* map_ = nullptr;
    std::size_t mapSize_ = 0;
};

// Maps a non-empty regular file where the system can, else reads it as ReadWholeFile does;
// throws TFileError ("Cannot open file PATH"). Only the POSIX build maps: a file that
// another program cuts short while it is mapped ends the process there (SIGBUS), so the
// mapping lives only as long as the compile reads it. The Windows build reads.
TFileBytes MapWholeFile(const std::string& path);

// True when both paths name one existing file. The last part of `target` is not followed
// when it is a link: a link in a target's place is replaced, not written through.
bool IsSameFile(const std::string& source, const std::string& target);

// Whether a save waits for its bytes to reach the disk before the file takes the target's
// place. ToDisk always, but for measuring what the flush costs (the bench): a file saved
// with Skip may be lost, or found empty, after a power cut.
enum class TSaveFlush { ToDisk, Skip };

// Writes the bytes beside the target under a temporary name, flushes them to the disk and
// then replaces the target in one step. On any failure the old target is left as it was,
// no temporary file stays behind, and TFileError ("Cannot create file PATH") is thrown. A
// target that is a link is replaced by the new file itself: the file it points to is never
// written.
void SaveReplacing(const std::string& path, std::span<const unsigned char> bytes,
                   TSaveFlush flush = TSaveFlush::ToDisk);

// The same save for a file written piece by piece: the pieces go to a temporary file beside
// the target, which takes the target's place only at Commit. Until then, and on any failure,
// the old target is left as it was; a file never committed leaves nothing behind. Every
// failure throws TFileError ("Cannot create file PATH").
class TReplacingFile {
public:
    explicit TReplacingFile(std::string path, TSaveFlush flush = TSaveFlush::ToDisk);
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // Room on the disk for a file of this size, taken at once where the system can: a save
    // of known size then writes without growing the file piece by piece. The file still
    // holds only what is written; a refusal is no error (the writes find out).
    void Reserve(unsigned long long bytes);
    void Write(std::string_view bytes);
    // Sends the bytes written so far to the disk and waits until they are there. Commit
    // does it first (unless made with Skip); on its own it is for measuring.
    void Flush();
    // Puts the file in place. replace false: fails, keeping the existing file, when one
    // has appeared under the name meanwhile (reason "the file exists").
    void Commit(bool replace = true);

private:
    void Discard();
    std::string path_;    // where the file goes, and the name in the messages
    std::string temp_;
    int slot_ = -1;       // in the table of files a signal removes
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
    unsigned mode_ = 0;
    bool keepMode_ = false;
    unsigned long long written_ = 0;  // bytes written so far
    unsigned long long flushing_ = 0; // bytes whose write to the disk has been started
#endif
    bool open_ = false;
    bool flush_ = true;
};

} // namespace vantrel
