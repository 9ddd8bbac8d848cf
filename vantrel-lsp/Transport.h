// The protocol's framing over a byte stream: "Content-Length: N" headers, a blank line,
// then N bytes of JSON. Reads and writes whole messages; never logs to the output stream.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::lsp {

// A message larger than this is read past and dropped: the open documents bound memory.
inline constexpr std::size_t kMaxMessageBytes = std::size_t{128} << 20;

struct TIncoming {
    enum TKind { Message, TooLarge, Malformed, End } Kind = End;
    std::string Body;     // the JSON text for Message
    std::string Problem;  // what was wrong, for the log
};

class TReader {
public:
    explicit TReader(std::FILE* in) : in_(in) {}
    // The next framed message; End when the stream has ended (the client went away).
    TIncoming Next();

private:
    bool ReadLine(std::string& line);
    std::FILE* in_;
};

class TWriter {
public:
    explicit TWriter(std::FILE* out) : out_(out) {}
    // One framed message, flushed; false when the stream is gone.
    bool Write(std::string_view json);

private:
    std::FILE* out_;
};

} // namespace vantrel::lsp
