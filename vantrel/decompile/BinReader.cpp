#include "BinReader.h"

#include <cstring>

namespace vantrel {

namespace {

constexpr std::uint8_t kHeader[] = {0x00, 0x72, 0x61, 0x50, 0x04, 0x00, 0x00, 0x00, 0x00};
constexpr std::size_t kPieceSize = 1 << 16;

// Longer names show their first bytes and an ellipsis: a message stays a line.
constexpr std::size_t kShownNameBytes = 60;
constexpr char kEllipsis[] = "\xE2\x80\xA6";  // U+2026
// Of a deep path, the classes shown at each end.
constexpr std::size_t kShownAtEachEnd = 5;

// A name in a path, quoted when it is empty or holds what would make the path unclear.
std::string Shown(std::string_view name)
{
    const bool cut = name.size() > kShownNameBytes;
    if (cut) {
        std::size_t n = kShownNameBytes;  // not inside a UTF-8 sequence
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
        name = name.substr(0, n);
    }
    std::string shown;
    if (!name.empty() && name.find_first_of(" \t\r\n=[]:{,;}/\"") == std::string_view::npos) {
        shown = name;
    } else {
        shown = "\"";
        for (char c : name) shown += c == '"' ? std::string("\"\"") : std::string(1, c);
        shown += '"';
    }
    return cut ? shown + kEllipsis : shown;
}

} // namespace

TBinReader::TBinReader(std::span<const std::uint8_t> bytes)
    : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size())
{
}

TBinReader::TBinReader(std::istream& in) : in_(&in) {}

// ---------------------------------------------------------------- the bytes

bool TBinReader::Fail(const char* what)
{
    if (error_.empty()) {
        error_ = what;
        errorOffset_ = Offset();
    }
    return false;
}

// The next piece of a stream, once the one in hand is used up.
bool TBinReader::Fill()
{
    if (!in_ || !*in_) return false;
    piece_.resize(kPieceSize);
    in_->read(reinterpret_cast<char*>(piece_.data()), static_cast<std::streamsize>(piece_.size()));
    const auto got = static_cast<std::size_t>(in_->gcount());
    if (in_->bad()) {
        Fail("the file could not be read");
        return false;
    }
    base_ += static_cast<std::size_t>(end_ - begin_);
    begin_ = p_ = piece_.data();
    end_ = begin_ + got;
    return got > 0;
}

bool TBinReader::Byte(std::uint8_t& b)
{
    if (p_ == end_ && !Fill()) return Fail("unexpected end of file");
    b = *p_++;
    return true;
}

bool TBinReader::Compact(std::uint32_t& v)
{
    std::uint8_t first, second;
    if (!Byte(first)) return false;
    if (!(first & 0x80)) {
        v = first;
        return true;
    }
    if (!Byte(second)) return false;
    if (second == 0) return Fail("two-byte compact integer below 128");
    v = (first & 0x7Fu) + second * 128u;
    return true;
}

bool TBinReader::CString(std::string& s)
{
    s.clear();
    for (;;) {
        const void* z = std::memchr(p_, 0, static_cast<std::size_t>(end_ - p_));
        if (z) {
            const auto* stop = static_cast<const std::uint8_t*>(z);
            s.append(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(stop - p_));
            p_ = stop + 1;
            return true;
        }
        s.append(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(end_ - p_));
        p_ = end_;
        if (!Fill()) return Fail("string without its zero byte");
    }
}

bool TBinReader::Word(std::uint32_t& v)
{
    std::uint8_t b[4];
    if (end_ - p_ >= 4) {
        std::memcpy(b, p_, 4);
        p_ += 4;
    } else {
        for (std::uint8_t& x : b) {
            if (p_ == end_ && !Fill()) return Fail("unexpected end of file in a 4-byte number");
            x = *p_++;
        }
    }
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

// A name reference: a known string, or the next one with its inline text.
bool TBinReader::NameRef(std::string_view& s, std::uint32_t& ref, bool& repeats)
{
    if (!Compact(ref)) return false;
    if (ref == 0) return Fail("name reference 0");
    if (ref <= views_.size()) {
        s = views_[ref - 1];
        return true;
    }
    if (ref != strings_.size() + 1) return Fail("name reference before its inline string");
    strings_.emplace_back();
    if (!CString(strings_.back())) return false;
    s = strings_.back();
    views_.push_back(s);
    repeats = !known_.insert(s).second || repeats;
    return true;
}

// ---------------------------------------------------------------- the fields

bool TBinReader::Header()
{
    for (std::uint8_t want : kHeader) {
        std::uint8_t b = 0;
        if ((p_ == end_ && !Fill()) || (b = *p_++) != want) {
            error_ = "no signature and header";
            errorOffset_ = 0;
            return false;
        }
    }
    std::uint8_t second;
    if (!CString(rootName_) || !Byte(second)) return false;
    if (second != 0) {
        --p_;
        return Fail("root name not followed by two zero bytes");
    }
    if (!Compact(rootCount_)) return false;
    open_.push_back(TFrame{TLevel::Body, rootCount_, 0, {}, {}, false});
    return true;
}

bool TBinReader::Entry(TBinItem& item)
{
    open_.back().Current = {};
    open_.back().CurrentKnown = false;
    std::uint8_t kind;
    if (!Byte(kind)) return false;
    auto named = [&] {
        if (!NameRef(item.Name, item.NameRef, item.RepeatsString)) return false;
        open_.back().Current = item.Name;
        open_.back().CurrentKnown = true;
        return true;
    };
    switch (kind) {
    case 0:
        item.RecordKind = TBinRecord::Class;
        if (!named() || !CString(scratch_) || !Compact(item.Count)) return false;
        item.Base = scratch_;
        open_.push_back(TFrame{TLevel::Body, item.Count, 0, item.Name, {}, false});
        return true;
    case 1: {
        std::uint8_t valueKind;
        if (!Byte(valueKind)) return false;
        if (valueKind > 2) return Fail("unknown value kind");
        if (!named()) return false;
        if (valueKind == 0) {
            item.RecordKind = TBinRecord::StringValue;
            return NameRef(item.Text, item.TextRef, item.RepeatsString);
        }
        item.RecordKind = valueKind == 1 ? TBinRecord::FloatValue : TBinRecord::IntValue;
        if (!Word(item.Bits)) return false;
        if (valueKind == 2) {
            item.Int = static_cast<std::int32_t>(item.Bits);
            item.Bits = 0;
        }
        return true;
    }
    case 2:
        item.RecordKind = TBinRecord::Array;
        if (!named() || !Compact(item.Count)) return false;
        open_.push_back(TFrame{TLevel::Array, item.Count, 0, item.Name, {}, false});
        return true;
    default:
        return Fail("unknown entry kind");
    }
}

bool TBinReader::Element(TBinItem& item, bool nestedAllowed)
{
    std::uint8_t kind;
    if (!Byte(kind)) return false;
    switch (kind) {
    case 0:
        item.RecordKind = TBinRecord::StringElement;
        return NameRef(item.Text, item.TextRef, item.RepeatsString);
    case 1:
        item.RecordKind = TBinRecord::FloatElement;
        return Word(item.Bits);
    case 2:
        item.RecordKind = TBinRecord::IntElement;
        if (!Word(item.Bits)) return false;
        item.Int = static_cast<std::int32_t>(item.Bits);
        item.Bits = 0;
        return true;
    case 3:
        if (!nestedAllowed) return Fail("list nested more than one level");
        item.RecordKind = TBinRecord::NestedArray;
        if (!Compact(item.Count)) return false;
        open_.push_back(TFrame{TLevel::Nested, item.Count, 0, {}, {}, false});
        return true;
    default:
        return Fail("unknown element kind");
    }
}

bool TBinReader::Constant(TBinItem& item)
{
    item.RecordKind = TBinRecord::Constant;
    std::uint32_t value;
    if (!CString(scratch_) || !Word(value)) return false;
    item.Name = scratch_;
    item.Int = static_cast<std::int32_t>(value);
    return true;
}

bool TBinReader::Next(TBinItem& item)
{
    if (Failed()) return false;
    item = TBinItem{};
    if (phase_ == TPhase::Header) {
        if (!Header()) return false;
        phase_ = TPhase::Entries;
    }
    if (phase_ == TPhase::Entries) {
        TFrame& top = open_.back();
        if (top.Remaining == 0 && open_.size() > 1) {
            item.Closes = true;
            item.RecordKind = top.Level == TLevel::Body    ? TBinRecord::Class
                              : top.Level == TLevel::Array ? TBinRecord::Array
                                                           : TBinRecord::NestedArray;
            item.Name = top.Name;
            item.Depth = static_cast<std::int32_t>(open_.size()) - 2;
            open_.pop_back();
            return true;
        }
        if (top.Remaining > 0) {
            --top.Remaining;
            ++top.Started;
            const TLevel level = top.Level;
            item.Depth = static_cast<std::int32_t>(open_.size()) - 1;
            return level == TLevel::Body ? Entry(item) : Element(item, level == TLevel::Array);
        }
        open_.clear();
        phase_ = TPhase::Constants;
        std::uint32_t count;
        if (!Word(count)) return false;
        if (count > 0x7FFFFFFFu) return Fail("negative constant count");
        constantsLeft_ = count;
    }
    if (phase_ == TPhase::Constants) {
        if (constantsLeft_ > 0) {
            --constantsLeft_;
            ++constantsRead_;
            scratch_.clear();
            return Constant(item);
        }
        phase_ = TPhase::Done;
        if (p_ != end_ || Fill()) return Fail("bytes after the constants");
    }
    return false;
}

std::string TBinReader::Where() const
{
    if (phase_ == TPhase::Header) return {};
    if (phase_ == TPhase::Done) return "end";
    if (phase_ != TPhase::Entries) {
        if (constantsRead_ == 0) return "constant count";
        if (!scratch_.empty()) return "#define " + scratch_;
        return "constant " + std::to_string(constantsRead_);
    }
    // A deep path shows its first and last few classes, with an ellipsis between.
    std::size_t steps = 0;
    for (const TFrame& f : open_) {
        if (f.Started == 0) break;
        steps += f.Level == TLevel::Body;
    }
    const bool shortened = steps > 2 * kShownAtEachEnd + 1;
    std::string path;
    std::size_t step = 0;
    for (const TFrame& f : open_) {
        if (f.Started == 0) break;
        if (f.Level == TLevel::Body) ++step;
        if (shortened && step > kShownAtEachEnd && step <= steps - kShownAtEachEnd) {
            if (step == kShownAtEachEnd + 1 && f.Level == TLevel::Body) path += std::string("/") + kEllipsis;
            continue;
        }
        if (f.Level == TLevel::Body) {
            if (!path.empty()) path += '/';
            path += f.CurrentKnown ? Shown(f.Current) : "entry " + std::to_string(f.Started);
        } else {
            path += '[' + std::to_string(f.Started - 1) + ']';
        }
    }
    return path;
}

// ---------------------------------------------------------------- collected

TBinReadResult ReadBinarizedConfig(std::span<const std::uint8_t> bytes)
{
    TBinReadResult result;
    TBinReader reader(bytes);
    TBinItem item;
    while (reader.Next(item)) {
        if (item.Closes) continue;
        TBinRecord rec{};
        rec.RecordKind = item.RecordKind;
        rec.Depth = item.RecordKind == TBinRecord::Constant ? 0 : item.Depth;
        rec.Name = item.Name;
        rec.Base = item.Base;
        rec.Text = item.Text;
        rec.Bits = item.Bits;
        rec.Int = item.Int;
        rec.Count = item.Count;
        result.Config.Records.push_back(std::move(rec));
    }
    result.Config.RootName = reader.RootName();
    result.Config.RootCount = reader.RootCount();
    if (reader.Failed()) {
        result.Error = reader.Error();
        result.Offset = reader.ErrorOffset();
        return result;
    }
    result.Config.Strings.assign(reader.Strings().begin(), reader.Strings().end());
    result.Ok = true;
    return result;
}
std::string DumpBinarizedConfig(const TBinConfig& config)
{
    std::string out = "root " + config.RootName + " (" + std::to_string(config.RootCount) + ")\n";
    for (const TBinRecord& rec : config.Records) {
        out.append(static_cast<std::size_t>(rec.Depth + 1) * 2, ' ');
        switch (rec.RecordKind) {
        case TBinRecord::Class:
            out += "class " + rec.Name + (rec.Base.empty() ? "" : " : " + rec.Base) + " (" + std::to_string(rec.Count) + ")";
            break;
        case TBinRecord::StringValue: out += rec.Name + " = \"" + rec.Text + "\""; break;
        case TBinRecord::FloatValue: {
            float f;
            std::memcpy(&f, &rec.Bits, 4);
            out += rec.Name + " = float " + std::to_string(f);
            break;
        }
        case TBinRecord::IntValue: out += rec.Name + " = " + std::to_string(rec.Int); break;
        case TBinRecord::Array: out += rec.Name + "[] (" + std::to_string(rec.Count) + ")"; break;
        case TBinRecord::StringElement: out += "\"" + rec.Text + "\""; break;
        case TBinRecord::FloatElement: {
            float f;
            std::memcpy(&f, &rec.Bits, 4);
            out += "float " + std::to_string(f);
            break;
        }
        case TBinRecord::IntElement: out += std::to_string(rec.Int); break;
        case TBinRecord::NestedArray: out += "{} (" + std::to_string(rec.Count) + ")"; break;
        case TBinRecord::Constant: out += "#define " + rec.Name + " " + std::to_string(rec.Int); break;
        }
        out += '\n';
    }
    return out;
}

} // namespace vantrel
