#include "FileIO.h"

#include "FileIOParts.h"

#include <atomic>

namespace vantrel {

namespace fileio {

namespace {

std::atomic<unsigned> tempCounter{0};

} // namespace

void FailOpen(const std::string& path, std::string reason)
{
    throw TFileError("Cannot open file " + path, path, std::move(reason));
}

void FailCreate(const std::string& path, std::string reason)
{
    throw TFileError("Cannot create file " + path, path, std::move(reason));
}

std::string TempNameFor(const std::string& path)
{
    return path.substr(0, FolderPartLength(path)) + ".vantrel-" + std::to_string(CurrentProcessId()) + "-" +
           std::to_string(tempCounter++) + ".tmp";
}

} // namespace fileio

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

void SaveReplacing(const std::string& path, std::span<const unsigned char> bytes, TSaveFlush flush)
{
    TReplacingFile file(path, flush);
    file.Reserve(bytes.size());
    file.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    file.Commit();
}

} // namespace vantrel
