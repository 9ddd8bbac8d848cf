// The constant records of a config, read by the checking pass and kept for the writing pass
// in little memory: the names one after another in one string, so that ten million records
// cost about what they take in the file, not a string object each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::decompile {

class TConstantList {
public:
    void Add(std::string_view name, std::int32_t value)
    {
        names_.append(name);
        ends_.push_back(names_.size());
        values_.push_back(value);
    }
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    std::string_view Name(std::size_t i) const
    {
        const std::size_t begin = i ? ends_[i - 1] : 0;
        return std::string_view(names_).substr(begin, ends_[i] - begin);
    }
    std::int32_t Value(std::size_t i) const { return values_[i]; }

private:
    std::string names_;
    std::vector<std::size_t> ends_;
    std::vector<std::int32_t> values_;
};

} // namespace vantrel::decompile
