// Integer expressions of #if, #elif and enum values: C's operators on 64-bit integers,
// defined(NAME), macros expanded first; a constant of the format gives its value, any
// other name 0.
#include "FormatInteger.h"
#include "PpState.h"

namespace vantrel::preprocess::detail {

namespace {

// Primary and Conditional both count against this limit, so a pair of parentheses costs two: 127
// nested pairs still pass, the 128th fails. Deeply nested input thus ends in an error message and
// not in an exhausted stack.
constexpr int kMaxExpressionDepth = 256;

// EvaluateCondition fills this by position, so the order of the fields counts. Text is a view: the
// expanded string has to outlive the parser state.
struct TExpr {
    TState& S;
    std::string_view Text;
    std::size_t Pos = 0;
    int File;
    // Errors are placed here and not at Pos, because Pos counts in the expanded text and has no
    // direct place in the file.
    std::size_t Offset;
    std::string_view Shown;  // "Error on #if", or on the enum member whose value it is
    int Depth = 0;
};

[[noreturn]] void ExprError(const TExpr& e, const std::string& why)
{
    Fail(std::string(e.Shown), why, e.File, e.Offset);
}

void SkipSpace(TExpr& e)
{
    while (e.Pos < e.Text.size() && IsBlank(e.Text[e.Pos])) ++e.Pos;
}

bool Accept(TExpr& e, std::string_view op)
{
    SkipSpace(e);
    // After SkipSpace Pos is at most the size of Text, so substr does not throw; at the end it
    // gives an empty view, which matches no operator.
    if (e.Text.substr(e.Pos, op.size()) != op) return false;
    // "<" is not the start of "<<" or "<=", "&" not of "&&", and so on.
    if (op.size() == 1 && e.Pos + 1 < e.Text.size()) {
        const char next = e.Text[e.Pos + 1];
        if ((op == "<" || op == ">") && (next == op[0] || next == '=')) return false;
        if ((op == "&" || op == "|") && next == op[0]) return false;
        if ((op == "!" || op == "=") && next == '=') return false;
    }
    e.Pos += op.size();
    return true;
}

// Arithmetic that may overflow is done unsigned and cast back here, so it wraps around instead of
// being undefined.
std::int64_t Wrap(std::uint64_t v) { return static_cast<std::int64_t>(v); }

std::int64_t Conditional(TExpr& e);

/* primary -> NUMBER | NAME | ( conditional ) | unary-op primary */
std::int64_t Primary(TExpr& e)
{
    if (++e.Depth > kMaxExpressionDepth) ExprError(e, "nested too deeply");
    SkipSpace(e);
    std::int64_t v = 0;
    if (e.Pos >= e.Text.size()) ExprError(e, "a value expected");
    const char c = e.Text[e.Pos];
    if (Accept(e, "(")) {
        v = Conditional(e);
        if (!Accept(e, ")")) ExprError(e, ") expected");
    } else if (Accept(e, "!")) {
        v = !Primary(e);
    } else if (Accept(e, "~")) {
        v = ~Primary(e);
    } else if (Accept(e, "-")) {
        v = Wrap(0 - static_cast<std::uint64_t>(Primary(e)));
    } else if (Accept(e, "+")) {
        v = Primary(e);
    } else if (IsDigit(c) || c == '$') {
        std::size_t j = e.Pos + 1;
        while (j < e.Text.size() && IsIdentChar(e.Text[j])) ++j;
        // The token takes in every identifier character, so "12ab" is one bad number and not 12
        // followed by a name.
        std::string_view token = e.Text.substr(e.Pos, j - e.Pos);
        // C suffixes come off the end: "10UL" becomes "10L", then "10". A longer token with x as
        // its second character, such as 0x1F, is passed on whole.
        while (token.size() > 1 && (token.back() == 'u' || token.back() == 'U' || token.back() == 'l' || token.back() == 'L') &&
               !(token.size() > 2 && (token[1] == 'x' || token[1] == 'X')))
            token.remove_suffix(1);
        // A literal has to fit 32 bits, but the arithmetic on it has 64: 2147483647 + 1 gives
        // 2147483648 here, and EnumBlock checks the range of the result itself.
        const auto n = ParseFormatInteger(token);
        if (!n) ExprError(e, "bad number " + Printable(token));
        v = *n;
        e.Pos = j;
    } else if (IsIdentStart(c)) {
        std::size_t j = e.Pos + 1;
        while (j < e.Text.size() && IsIdentChar(e.Text[j])) ++j;
        const auto it = e.S.Macros.find(std::string(e.Text.substr(e.Pos, j - e.Pos)));
        v = it != e.S.Macros.end() && it->second.Constant ? it->second.Value : 0;
        e.Pos = j;
    } else {
        ExprError(e, "unexpected " + Printable(e.Text.substr(e.Pos, 1)));
    }
    --e.Depth;
    return v;
}

int Precedence(std::string_view op)
{
    // A higher level binds tighter. Level 0, for text that is no operator, is what ends the loop
    // in Binary.
    static constexpr struct {
        std::string_view Op;
        int Level;
    } kOps[] = {{"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6},
                {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"<", 7}, {">", 7}, {"+", 9},
                {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
    for (const auto& o : kOps)
        if (o.Op == op) return o.Level;
    return 0;
}

std::string_view PeekOperator(TExpr& e)
{
    SkipSpace(e);
    const std::string_view rest = e.Text.substr(e.Pos);
    // The two-character operators are tried first; otherwise "<=" would be taken as "<" and leave
    // a stray "=".
    for (std::string_view op : {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"})
        if (rest.starts_with(op)) return op;
    if (!rest.empty() && std::string_view("|^&<>+-*/%").find(rest[0]) != std::string_view::npos) return rest.substr(0, 1);
    return {};
}

std::int64_t Apply(TExpr& e, std::string_view op, std::int64_t a, std::int64_t b)
{
    const auto ua = static_cast<std::uint64_t>(a), ub = static_cast<std::uint64_t>(b);
    if (op == "||") return a || b;
    if (op == "&&") return a && b;
    if (op == "|") return a | b;
    if (op == "^") return a ^ b;
    if (op == "&") return a & b;
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    // The count is taken modulo 64, since a shift by the full width is undefined: 1 << 65 gives 2.
    if (op == "<<") return Wrap(ua << (ub & 63));
    if (op == ">>") return a >> (ub & 63);
    if (op == "+") return Wrap(ua + ub);
    if (op == "-") return Wrap(ua - ub);
    if (op == "*") return Wrap(ua * ub);
    // Only "/" and "%" get this far, so the zero test covers both.
    if (b == 0) ExprError(e, "division by zero");
    // The quotient 2^63 does not fit 64 signed bits and the division would be undefined; the
    // wrapped result is a itself, with remainder 0.
    if (a == INT64_MIN && b == -1) return op == "/" ? a : 0;
    return op == "/" ? a / b : a % b;
}

/* binary -> primary { OP binary-of-higher-level } */
std::int64_t Binary(TExpr& e, int level)
{
    std::int64_t left = Primary(e);
    for (;;) {
        const std::string_view op = PeekOperator(e);
        const int p = Precedence(op);
        if (p == 0 || p < level) return left;
        e.Pos += op.size();
        // Asking for the next higher level makes equal operators group to the left: in 10 - 4 - 3
        // the right side stops at 4, left becomes 6, then 3. In 1 + 2 * 3 the right side takes 2 *
        // 3 first.
        const std::int64_t right = Binary(e, p + 1);
        left = Apply(e, op, left, right);
    }
}

/* conditional -> binary [ ? conditional : conditional ] */
std::int64_t Conditional(TExpr& e)
{
    if (++e.Depth > kMaxExpressionDepth) ExprError(e, "nested too deeply");
    const std::int64_t c = Binary(e, 1);
    std::int64_t v = c;
    if (Accept(e, "?")) {
        const std::int64_t a = Conditional(e);
        if (!Accept(e, ":")) ExprError(e, ": expected");
        const std::int64_t b = Conditional(e);
        v = c ? a : b;
    }
    --e.Depth;
    return v;
}

// defined NAME and defined(NAME) become 1 or 0 before macros are expanded.
std::string ResolveDefined(TState& s, std::string_view text, int file, std::size_t offset, std::string_view shown)
{
    // This has to run before ExpandText, which would otherwise replace NAME by its text before it
    // could be looked up.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // The second test keeps a name inside a longer token, as in "0defined", from being read as
        // the operator.
        if (!IsIdentStart(text[i]) || (i > 0 && IsIdentChar(text[i - 1]))) {
            out += text[i++];
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && IsIdentChar(text[j])) ++j;
        if (text.substr(i, j - i) != "defined") {
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        while (j < text.size() && IsBlank(text[j])) ++j;
        const bool paren = j < text.size() && text[j] == '(';
        if (paren) ++j;
        while (j < text.size() && IsBlank(text[j])) ++j;
        std::size_t k = j;
        while (k < text.size() && IsIdentChar(text[k])) ++k;
        if (k == j) Fail(std::string(shown), "a name expected after defined", file, offset);
        // The blanks keep the digit from joining its neighbours: with A alone defined,
        // "defined(A)&&defined B" becomes " 1 && 0 ".
        out += s.Macros.contains(std::string(text.substr(j, k - j))) ? " 1 " : " 0 ";
        while (k < text.size() && IsBlank(text[k])) ++k;
        if (paren) {
            if (k >= text.size() || text[k] != ')') Fail(std::string(shown), ") expected after defined(NAME", file, offset);
            ++k;
        }
        i = k;
    }
    return out;
}

} // namespace

std::int64_t EvaluateCondition(TState& s, std::string_view text, int file, std::size_t offset, std::string_view shown)
{
    std::vector<std::string> active;
    s.ExpansionSteps = 0;
    const std::string expanded = ExpandText(s, ResolveDefined(s, text, file, offset, shown), active, file, offset, 0);
    TExpr e{s, expanded, 0, file, offset, shown};
    if (Trimmed(expanded).empty()) ExprError(e, "an expression expected");
    const std::int64_t v = Conditional(e);
    SkipSpace(e);
    // Conditional stops at the first thing it cannot use, so leftovers are caught here: "1 2"
    // evaluates to 1 and then fails on "2".
    if (e.Pos != e.Text.size()) ExprError(e, "unexpected " + Printable(e.Text.substr(e.Pos, 1)));
    return v;
}

} // namespace vantrel::preprocess::detail
