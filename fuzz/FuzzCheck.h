// A broken rule ends the fuzz run at once: the message says which rule, and libFuzzer keeps
// the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vantrel::fuzz {

[[noreturn]] inline void Fail(std::string_view rule, std::string_view detail = {})
{
    std::fprintf(stderr, "\n*** broken rule: %.*s\n", static_cast<int>(rule.size()), rule.data());
    if (!detail.empty())
        std::fprintf(stderr, "*** detail: %.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void Expect(bool holds, std::string_view rule, std::string_view detail = {})
{
    if (!holds) Fail(rule, detail);
}

inline bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace vantrel::fuzz
