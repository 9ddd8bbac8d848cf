#include "Decompiler.h"

#include "BinReader.h"
#include "ListLayout.h"
#include "QuickDecompile.h"
#include "TextForms.h"
#include "TextOut.h"

namespace vantrel {

namespace {

using namespace decompile;

constexpr std::size_t kMaxInexactListed = 100;

// What the checking pass learnt for the writing pass.
struct TPlan {
    TConstantList Constants;
    // the constants no #define line gives, by their index, in order, with the reason
    std::vector<std::pair<std::size_t, std::string>> InexactConstants;
    bool GuardFirstLine = false;  // the first entry's name would be cut by the loading of a source
    std::uint32_t RootCount = 0;
};

// The one place a config is refused: where and why, and both together.
void Refuse(TDecompileResult& result, std::string where, std::string reason)
{
    result.Error = where.empty() ? reason : where + ": " + reason;
    result.ErrorWhere = std::move(where);
    result.ErrorReason = std::move(reason);
}

void RefuseRead(TDecompileResult& result, const TBinReader& r, std::string_view more = {})
{
    const std::string where = r.Where();
    Refuse(result, where.empty() ? std::string("header") : where,
           r.Error() + " (offset " + std::to_string(r.ErrorOffset()) + ")" + std::string(more));
}

// What the text needs of each string of the shared-string table, found at its first use.
struct TStringChecks {
    std::vector<std::uint8_t> Known;  // per reference: kChecked and the problems found

    static constexpr std::uint8_t kChecked = 1, kNoName = 2, kNoString = 4;

    std::uint8_t Of(std::uint32_t ref, std::string_view s)
    {
        if (Known.size() < ref) Known.resize(ref, 0);
        std::uint8_t& k = Known[ref - 1];
        if (!k) k = kChecked | (ClassNameProblem(s).empty() ? 0 : kNoName) | (StringProblem(s).empty() ? 0 : kNoString);
        return k;
    }
    std::string NameProblem(std::uint32_t ref, std::string_view s, bool entry)
    {
        if (Of(ref, s) & kNoName) return ClassNameProblem(s);
        return entry ? EntryKeywordProblem(s) : std::string();
    }
    std::string TextProblem(std::uint32_t ref, std::string_view s)
    {
        return Of(ref, s) & kNoString ? StringProblem(s) : std::string();
    }
};

// The problem of one record, or empty.
std::string RecordProblem(const TBinItem& it, TStringChecks& checks)
{
    std::string p;
    switch (it.RecordKind) {
    case TBinRecord::Class:
        p = checks.NameProblem(it.NameRef, it.Name, false);
        if (p.empty() && !(p = ClassNameProblem(it.Base)).empty()) p = "base class: " + p;
        return p;
    case TBinRecord::StringValue:
        p = checks.NameProblem(it.NameRef, it.Name, true);
        return p.empty() ? checks.TextProblem(it.TextRef, it.Text) : p;
    case TBinRecord::FloatValue:
        p = checks.NameProblem(it.NameRef, it.Name, true);
        return p.empty() && !IsFiniteFloat(it.Bits) ? "the float is not a number or infinite" : p;
    case TBinRecord::IntValue:
    case TBinRecord::Array: return checks.NameProblem(it.NameRef, it.Name, true);
    case TBinRecord::StringElement: return checks.TextProblem(it.TextRef, it.Text);
    case TBinRecord::FloatElement: return IsFiniteFloat(it.Bits) ? std::string() : "the float is not a number or infinite";
    case TBinRecord::Constant: return ConstantNameProblem(it.Name);
    default: return {};
    }
}

// The first pass: every rule of the format and of the source language, before a byte of
// text goes out.
bool CheckAll(TBinReader& r, TDecompileResult& result, TPlan& plan)
{
    TBinItem it;
    TStringChecks checks;
    bool first = true;
    std::size_t moreInexact = 0;
    auto inexact = [&](const std::string& what) {
        if (result.Inexact.size() < kMaxInexactListed)
            result.Inexact.push_back(r.Where() + ": " + what);
        else
            ++moreInexact;
    };
    while (r.Next(it)) {
        if (it.Closes) continue;
        const std::string problem = RecordProblem(it, checks);
        if (!problem.empty()) {
            Refuse(result, r.Where(), problem);
            result.Inexact.clear();  // a refusal is all there is to say
            return false;
        }
        if (it.RepeatsString)
            inexact("a string stored a second time; a source stores each string once");
        if (it.RecordKind == TBinRecord::Constant) {
            std::string why = ConstantInexact(it.Name, it.Int);
            if (!why.empty()) inexact(why);
            if (!why.empty()) plan.InexactConstants.emplace_back(plan.Constants.size(), std::move(why));
            plan.Constants.Add(it.Name, it.Int);
        } else if (first) {
            first = false;
            plan.GuardFirstLine = it.RecordKind != TBinRecord::Class && CutAtTextStart(it.Name);
        }
    }
    if (r.Failed()) {
        RefuseRead(result, r);
        result.Inexact.clear();
        return false;
    }
    if (!plan.Constants.empty()) plan.GuardFirstLine = false;
    if (moreInexact) result.Inexact.push_back("and " + std::to_string(moreInexact) + " more");
    plan.RootCount = r.RootCount();
    return true;
}

std::string EntryHead(std::string_view name)
{
    return name.empty() ? std::string("=") : std::string(name) + " =";
}

std::string ScalarText(const TBinItem& it)
{
    switch (it.RecordKind) {
    case TBinRecord::StringValue:
    case TBinRecord::StringElement: {
        std::string s;
        AppendQuoted(s, it.Text);
        return s;
    }
    case TBinRecord::FloatValue:
    case TBinRecord::FloatElement: return FloatText(it.Bits).value_or("0.0");
    default: return std::to_string(it.Int);
    }
}

void NoteRootName(const std::string& rootName, const TDecompileOptions& options, TDecompileResult& result)
{
    if (!options.FileName.empty() && rootName != options.FileName)
        result.Notes.push_back("the root name is \"" + rootName + "\", not the file's name \"" + options.FileName +
                               "\"; compiled under that name, the text gives \"" + options.FileName + "\"");
}

void WriteConstants(const TPlan& plan, TTextOut& out)
{
    auto inexact = plan.InexactConstants.begin();
    for (std::size_t i = 0; i < plan.Constants.size(); ++i) {
        if (inexact != plan.InexactConstants.end() && inexact->first == i) {
            out.Line(0, "// left out: " + (inexact++)->second);
            continue;
        }
        const std::string_view name = plan.Constants.Name(i);
        out.Append("#define ");
        if (!name.empty()) {
            out.Append(name);
            out.Append(" ");
        }
        out.Append(std::to_string(plan.Constants.Value(i)));
        // The last character of a source never belongs to a token.
        if (i + 1 == plan.Constants.size() && plan.RootCount == 0) out.Append(";");
        out.EndLine();
    }
    if (!plan.Constants.empty() && plan.RootCount > 0) out.EndLine();
    if (plan.GuardFirstLine) out.Line(0, "//");
}

void WriteClassHead(const TBinItem& it, TTextOut& out)
{
    out.Indent(it.Depth);
    out.Append("class");
    if (!it.Name.empty()) {
        out.Append(" ");
        out.Append(it.Name);
    }
    if (!it.Base.empty()) {
        out.Append(it.Name.empty() ? " : " : ": ");
        out.Append(it.Base);
    }
    out.EndLine();
    out.Line(it.Depth, "{");
}

// The second pass: the text, entry by entry.
bool WriteAll(TBinReader& r, const TPlan& plan, TTextOut& out, TDecompileResult& result)
{
    WriteConstants(plan, out);
    TListLayout lists(out);
    TBinItem it;
    while (r.Next(it)) {
        switch (it.RecordKind) {
        case TBinRecord::Class:
            if (it.Closes)
                out.Line(it.Depth, "};");
            else
                WriteClassHead(it, out);
            break;
        case TBinRecord::StringValue:
        case TBinRecord::FloatValue:
        case TBinRecord::IntValue:
            out.Indent(it.Depth);
            out.Append(EntryHead(it.Name));
            out.Append(" ");
            out.Append(ScalarText(it));
            out.Append(";");
            out.EndLine();
            break;
        case TBinRecord::Array:
            if (it.Closes)
                lists.Close();
            else
                lists.OpenArray(it.Depth, std::string(it.Name) + "[] =", it.Count);
            break;
        case TBinRecord::NestedArray:
            if (it.Closes)
                lists.Close();
            else
                lists.OpenNested(it.Count);
            break;
        case TBinRecord::StringElement:
        case TBinRecord::FloatElement:
        case TBinRecord::IntElement: lists.Element(ScalarText(it)); break;
        case TBinRecord::Constant: break;  // written first
        }
    }
    if (r.Failed()) {
        RefuseRead(result, r, " (the input changed between the two readings)");
        return false;
    }
    out.Flush();
    return true;
}

// The careful path: every record through TBinReader, with the reason and the place of
// whatever is wrong or inexact.
template <typename TMakeReader>
TDecompileResult CarefulDecompile(TMakeReader makeReader, const TTextSink& sink, const TDecompileOptions& options)
{
    TDecompileResult result;
    TPlan plan;
    std::string rootName;
    {
        TBinReader first = makeReader();
        if (!CheckAll(first, result, plan)) return result;
        rootName = first.RootName();
    }
    if (!result.Inexact.empty() && !options.Lossy) {
        Refuse(result, {}, "cannot be written back exactly: " + result.Inexact.front());
        return result;
    }
    NoteRootName(rootName, options, result);
    if (options.CheckOnly) {
        result.Ok = true;
        return result;
    }
    TBinReader second = makeReader();
    TTextOut out(sink);
    result.Ok = WriteAll(second, plan, out, result);
    result.TextBytes = out.Written();
    return result;
}

// The quick path where it holds (it writes the very text of the careful path), else the
// careful one.
template <typename TMakeWindow, typename TMakeReader>
TDecompileResult Decompile(TMakeWindow makeWindow, TMakeReader makeReader, const TTextSink& sink,
                           const TDecompileOptions& options)
{
    TQuickPlan plan;
    bool clean;
    {
        TByteWindow first = makeWindow();
        clean = QuickCheck(first, plan);
    }
    if (!clean) return CarefulDecompile(makeReader, sink, options);
    TDecompileResult result;
    NoteRootName(plan.RootName, options, result);
    if (options.CheckOnly) {
        result.Ok = true;
        return result;
    }
    TByteWindow second = makeWindow();
    result.Ok = QuickWrite(second, plan, sink, result.TextBytes);
    if (!result.Ok) {
        // what the careful reader finds wrong now
        TBinReader again = makeReader();
        TBinItem it;
        while (again.Next(it)) {
        }
        if (again.Failed())
            RefuseRead(result, again, " (the input changed between the two readings)");
        else
            Refuse(result, {}, "the input changed between the two readings");
    }
    return result;
}

} // namespace

TDecompileResult decompile::DecompileCarefully(std::span<const std::uint8_t> bytes, const TTextSink& sink,
                                               const TDecompileOptions& options)
{
    return CarefulDecompile([&] { return TBinReader(bytes); }, sink, options);
}

TDecompileResult DecompileBinarizedConfig(std::span<const std::uint8_t> bytes, const TTextSink& sink,
                                          const TDecompileOptions& options)
{
    return Decompile([&] { return TByteWindow(bytes); }, [&] { return TBinReader(bytes); }, sink, options);
}

TDecompileResult DecompileBinarizedConfig(std::istream& in, const TTextSink& sink, const TDecompileOptions& options)
{
    const auto start = in.tellg();
    auto rewind = [&] {
        in.clear();
        in.seekg(start);
    };
    return Decompile(
        [&] {
            rewind();
            return TByteWindow(in);
        },
        [&] {
            rewind();
            return TBinReader(in);
        },
        sink, options);
}

} // namespace vantrel
