// Walks a binarized config back, checking every rule of the format. TBinReader streams:
// it holds the shared-string table and one small frame per open level, never the file,
// so any size and any nesting depth read in little memory. ReadBinarizedConfig collects
// the records of a small file for the tests that want them all at once.
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vantrel {

// One field group of the file, in file order. Depth 0 is the root body.
struct TBinRecord {
    enum Kind : std::uint8_t {
        Class,         // Name, Base, Count = entry count
        StringValue,   // Name, Text
        FloatValue,    // Name, Bits
        IntValue,      // Name, Int
        Array,         // Name, Count = element count
        StringElement, // Text
        FloatElement,  // Bits
        IntElement,    // Int
        NestedArray,   // Count
        Constant       // Name (may be empty), Int
    };
    Kind RecordKind;
    std::int32_t Depth = 0;
    std::string Name;
    std::string Base;
    std::string Text;
    std::uint32_t Bits = 0;
    std::int32_t Int = 0;
    std::uint32_t Count = 0;
};

// What the streaming reader gives: a record, or the end of a class, array or nested array
// (Closes, with the kind and name of what ends). The views stay valid until the next call
// of Next, those into the shared-string table until the reader goes.
struct TBinItem {
    TBinRecord::Kind RecordKind = TBinRecord::Class;
    bool Closes = false;
    std::int32_t Depth = 0;
    std::string_view Name;
    std::string_view Base;
    std::string_view Text;
    std::uint32_t Bits = 0;
    std::int32_t Int = 0;
    std::uint32_t Count = 0;
    // The 1-based references of Name and Text in the shared-string table (0: none).
    std::uint32_t NameRef = 0;
    std::uint32_t TextRef = 0;
    // An inline string of this record repeats one met before: the compiler never writes a
    // string twice.
    bool RepeatsString = false;
};

class TBinReader {
public:
    // Reads bytes in memory; they must outlive the reader.
    explicit TBinReader(std::span<const std::uint8_t> bytes);
    // Reads a stream piece by piece.
    explicit TBinReader(std::istream& in);
    TBinReader(const TBinReader&) = delete;
    TBinReader& operator=(const TBinReader&) = delete;

    // The next item in file order; false at the end of a well-formed file (Failed() false)
    // or at the first broken rule (Failed() true). The header is read by the first call.
    bool Next(TBinItem& item);

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }  // what rule broke
    std::size_t ErrorOffset() const { return errorOffset_; }
    // Where the last item or the failure stands, as a path of names: "CfgTest/weapons[2]",
    // "CfgTest/entry 3" while a name is not yet known, "#define NAME" among the constants;
    // empty in the header.
    std::string Where() const;

    const std::string& RootName() const { return rootName_; }
    std::uint32_t RootCount() const { return rootCount_; }
    const std::deque<std::string>& Strings() const { return strings_; }
    std::size_t Offset() const { return base_ + static_cast<std::size_t>(p_ - begin_); }

private:
    enum class TLevel : std::uint8_t { Body, Array, Nested };
    struct TFrame {
        TLevel Level;
        std::uint32_t Remaining;
        std::uint32_t Started = 0;  // items begun at this level
        std::string_view Name;      // of the class or array
        std::string_view Current;   // body: the name of the entry begun last
        bool CurrentKnown = false;  // its name has been read
    };
    enum class TPhase : std::uint8_t { Header, Entries, Constants, Done };

    bool Fail(const char* what);
    bool Fill();
    bool Byte(std::uint8_t& b);
    bool Compact(std::uint32_t& v);
    bool CString(std::string& s);
    bool Word(std::uint32_t& v);
    bool NameRef(std::string_view& s, std::uint32_t& ref, bool& repeats);
    bool Header();
    bool Entry(TBinItem& item);
    bool Element(TBinItem& item, bool nestedAllowed);
    bool Constant(TBinItem& item);

    const std::uint8_t* begin_ = nullptr;  // the piece in hand
    const std::uint8_t* p_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::size_t base_ = 0;  // file offset of begin_
    std::istream* in_ = nullptr;
    std::vector<std::uint8_t> piece_;

    TPhase phase_ = TPhase::Header;
    std::string error_;
    std::size_t errorOffset_ = 0;
    std::string rootName_;
    std::uint32_t rootCount_ = 0;
    std::deque<std::string> strings_;  // a deque: views into it stay valid as it grows
    std::vector<std::string_view> views_;  // of strings_, for quick lookup by reference
    std::unordered_set<std::string_view> known_;
    std::vector<TFrame> open_;
    std::uint32_t constantsLeft_ = 0;
    std::uint32_t constantsRead_ = 0;
    std::string scratch_;  // base-class and constant names
};

struct TBinConfig {
    std::string RootName;
    std::uint32_t RootCount = 0;
    std::vector<TBinRecord> Records;  // entries and elements, then the constants
    std::vector<std::string> Strings; // the shared-string table rebuilt
};

struct TBinReadResult {
    bool Ok = false;
    std::string Error;       // what rule broke
    std::size_t Offset = 0;  // where
    TBinConfig Config;
};

// Collects every record: for small files.
TBinReadResult ReadBinarizedConfig(std::span<const std::uint8_t> bytes);

// A readable text form of a config, one line per record, for tests and diagnostics.
std::string DumpBinarizedConfig(const TBinConfig& config);

} // namespace vantrel
