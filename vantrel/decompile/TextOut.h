// The text being written: lines with tab indentation, gathered into pieces for the sink.
#pragma once

#include "Decompiler.h"

#include <string>
#include <string_view>

namespace vantrel::decompile {

// Indentation stops growing here, so that the text stays linear in the file's size however
// deep the classes nest.
inline constexpr int kMaxIndent = 32;
inline constexpr char kLineEnd[] = "\r\n";

class TTextOut {
public:
    explicit TTextOut(const TTextSink& sink) : sink_(sink) {}

    void Indent(int depth) { text_.append(static_cast<std::size_t>(depth < kMaxIndent ? depth : kMaxIndent), '\t'); }
    void Append(std::string_view s) { text_.append(s); }
    void EndLine()
    {
        text_.append(kLineEnd);
        if (text_.size() >= kPiece) Flush();
    }
    void Line(int depth, std::string_view s)
    {
        Indent(depth);
        Append(s);
        EndLine();
    }
    void Flush()
    {
        if (text_.empty()) return;
        written_ += text_.size();
        sink_(text_);
        text_.clear();
    }
    std::uint64_t Written() const { return written_ + text_.size(); }

private:
    static constexpr std::size_t kPiece = 1 << 16;
    const TTextSink& sink_;
    std::string text_;
    std::uint64_t written_ = 0;
};

} // namespace vantrel::decompile
