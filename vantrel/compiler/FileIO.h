// Whole-file reading and the save that never destroys a good target.
#pragma once

#include <span>
#include <stdexcept>
#include <string>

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

// Reads the whole file; throws TFileError ("Cannot open file PATH").
std::string ReadWholeFile(const std::string& path);

// Writes the bytes beside the target under a temporary name and then replaces the target
// in one step. On any failure the old target is left as it was, no temporary file stays
// behind, and TFileError ("Cannot create file PATH") is thrown.
void SaveReplacing(const std::string& path, std::span<const unsigned char> bytes);

} // namespace vantrel
