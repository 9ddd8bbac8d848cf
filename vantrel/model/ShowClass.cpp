#include "ShowClass.h"

#include "BaseLookup.h"
#include "EditDistance.h"

#include <vector>

namespace vantrel::model {

namespace {

// Nested classes deeper than this are shown as a comment: no real config comes near, and a
// hostile one cannot make the text grow without end.
constexpr unsigned kMaxShownDepth = 64;
// Classes of a base chain followed, for one class.
constexpr unsigned kMaxChain = 256;
// Inherited classes are expanded in turn, which a config built for it can make grow
// exponentially: past this much text, the rest is left out with a comment.
constexpr std::size_t kMaxText = 16u << 20;

struct TShown {
    const TMember* Member;
    std::uint32_t From;  // the class that declares it
};

class TShower {
public:
    explicit TShower(const TClassModel& model) : model_(model), lookup_(model) {}

    void Class(std::uint32_t id, std::string_view header, std::string_view comment, unsigned depth)
    {
        const std::string indent(depth, '\t');
        text_ += indent + "class " + std::string(header);
        if (model_.Classes[id].HasBase) text_ += ": " + std::string(model_.Classes[id].Base);
        // the comment after the "{": plain reading takes none between a header and its "{"
        text_ += "\r\n" + indent + "{" + std::string(comment) + "\r\n";
        if (depth >= kMaxShownDepth) {
            text_ += indent + "\t// nested too deeply to show\r\n";
        } else if (text_.size() > kMaxText) {
            text_ += indent + "\t// left out: the text would grow beyond 16 MB\r\n";
        } else {
            Members(id, depth + 1);
        }
        text_ += indent + "};\r\n";
    }

    std::string Take() { return std::move(text_); }

private:
    // Own members, then the base chain's that are not overridden: a name (in any letter
    // case) hides the same name further up, whatever each one is.
    void Members(std::uint32_t id, unsigned depth)
    {
        const std::string indent(depth, '\t');
        std::vector<TShown> shown;
        const auto overridden = [&](const TMember& m) {
            for (const TShown& s : shown)
                if (SameName(s.Member->Name, m.Name))
                    return true;
            return false;
        };
        std::uint32_t from = id;
        std::string ending;  // why the chain stops, when it is not known to the end
        for (unsigned steps = 0; steps < kMaxChain; ++steps) {
            // a class's own members all count, a name given twice too
            for (const TMember& m : model_.Classes[from].Members)
                if (from == id || !overridden(m)) shown.push_back({&m, from});
            // an empty class without a base stands in for the game's class of that name; one
            // with a base most likely only inherits, and its chain is shown on
            if (model_.Classes[from].StandIn && model_.Classes[from].Members.empty() && !model_.Classes[from].HasBase) {
                ending = "class " + PathOf(model_, from) +
                         " stands in for the game's class of that name: its members are not known here";
                break;
            }
            const TLookupResult base = lookup_.BaseOf(from);
            if (base.Found != TFound::Class) {
                const TModelClass& c = model_.Classes[from];
                if (c.HasBase && lookup_.Find(c.Base, c.Parent, c.HeaderSeq).Found == TFound::None)
                    ending = "base class " + std::string(c.Base) + " of " + PathOf(model_, from) + " is not found";
                else if (base.Found == TFound::Unknown && ending.empty())
                    ending = "the rest of the base chain is not known here";
                break;
            }
            from = base.Class;
        }
        for (const TShown& s : shown) {
            const std::string comment = s.From == id ? "" : " // " + PathOf(model_, s.From);
            if (s.Member->Kind == TMember::Class) {
                Class(s.Member->ClassId, s.Member->Name, comment, depth);
                continue;
            }
            text_ += indent + std::string(s.Member->Name) + (s.Member->Kind == TMember::Array ? "[] = " : " = ") +
                     s.Member->Text + ";" + comment + "\r\n";
        }
        if (!ending.empty()) text_ += indent + "// " + ending + "\r\n";
    }

    const TClassModel& model_;
    TBaseLookup lookup_;
    std::string text_;
};

} // namespace

TPathFound FindClassPath(const TClassModel& model, std::string_view path)
{
    std::uint32_t at = 0;
    std::string walked;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const std::uint32_t next = ClassMember(model, at, name);
        if (next == kNoClass) {
            // the nearest name among the classes there
            std::string_view nearest;
            std::size_t best = SIZE_MAX;
            for (const TMember& m : model.Classes[at].Members) {
                if (m.Kind != TMember::Class) continue;
                const std::size_t d = EditDistance(m.Name, name);
                if (d < best) {
                    best = d;
                    nearest = m.Name;
                }
            }
            const std::string wanted = (walked.empty() ? "" : walked + "/") + std::string(name);
            std::string error = "no class " + wanted;
            if (best != SIZE_MAX)
                error += "; the nearest is " + (walked.empty() ? "" : walked + "/") + std::string(nearest);
            else
                error += walked.empty() ? "; the config has no classes" : "; " + walked + " has no classes";
            return {kNoClass, error};
        }
        at = next;
        walked = PathOf(model, at);
    }
    if (at == 0) return {kNoClass, "no class named: give a path such as CfgVehicles/Tank"};
    return {at, {}};
}

std::string ShowClass(const TClassModel& model, std::uint32_t id)
{
    TShower shower(model);
    shower.Class(id, model.Classes[id].Name, "", 0);
    return shower.Take();
}

} // namespace vantrel::model
