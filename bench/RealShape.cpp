// The shape of real configs: an addon's CfgPatches, CfgVehicles, CfgWeapons, CfgAmmo and
// CfgMagazines, with the statistics measured on a real one (0.86 MB after preprocessing):
// one reference to a name or string per 22 bytes, 18 % of them distinct, the 50 most used
// names a third of all references, and 55 % of the distinct strings used once. The same
// few property names come again and again; class names, models and display names mostly
// once. The distinct strings grow with the size, so a large config is several sources of
// a few MB (each within the format's 32,767 strings), compiled one after the other.
#include "SourceGenerator.h"

#include "Random.h"
#include "TwinText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace vantrel::bench {
namespace {

// The property names every addon uses; the first ones most.
constexpr std::array<std::string_view, 50> kCommonNames = {
    "scope",        "displayName",   "model",         "armor",          "name",          "visual",
    "passThrough",  "material",      "picture",       "icon",           "side",          "weapons",
    "magazines",    "cost",          "maxSpeed",      "simulation",     "hit",           "indirectHit",
    "indirectHitRange", "initSpeed", "count",         "reloadTime",     "sound",         "soundFly",
    "type",         "vehicleClass",  "accuracy",      "camouflage",     "nameSound",     "crew",
    "fuelCapacity", "transportSoldier", "selection", "source",         "animPeriod",    "initPhase",
    "minValue",     "maxValue",      "angle0",        "angle1",         "memoryPointGun", "gunBeg",
    "gunEnd",       "body",          "gun",           "gunnerName",     "mass",          "dispersion",
    "descriptionShort", "hiddenSelections"};

// A name as a JSON key or string.
std::string Key(std::string_view name) { return Concat({"\"", std::string(name), "\""}); }

// Sub-classes that every vehicle has, under the same names.
constexpr std::array<std::string_view, 12> kCommonClasses = {
    "HitPoints", "HitHull", "HitEngine", "HitTurret", "HitGun", "HitLTrack", "HitRTrack",
    "Turrets", "MainTurret", "AnimationSources", "EventHandlers", "UserActions"};

class TRealGenerator {
public:
    TRealGenerator(std::uint64_t seed, int part, TGeneratedConfig& out)
        : rng_(seed * 1000003 + static_cast<std::uint64_t>(part)), out_(out), twin_(out.Source, out.Json),
          src_(out.Source), json_(out.Json)
    {
        prefix_ = "xr" + std::to_string(part) + "_";
        words_ = MakeWords(rng_, 4000);
        // property names of this addon besides the common ones, a few of them much used
        ownNames_ = MakeDistinct(5000, [&] {
            std::string n = Pick(words_);
            n += Capitalized(Pick(words_));
            return n;
        });
        selections_ = MakeDistinct(5000, [&] {
            std::string n = Pick(words_);
            if (rng_.Percent(50)) n += std::to_string(rng_.Range(1, 9));
            return n;
        });
        simulations_ = {"shotShell", "shotMissile", "shotBullet", "tank", "car", "helicopter", "ship", "soldier"};
    }

    void Run(std::size_t targetBytes)
    {
        src_.reserve(targetBytes + targetBytes / 16);
        json_.reserve(targetBytes + targetBytes / 4);
        src_ += "// Generated addon configuration (the shape of real ones) for the compiler benchmark\r\n";
        twin_.OpenObject();
        Defines();
        Patches();
        // the families in the shares of an addon
        Family("CfgWeapons", targetBytes * 20 / 100, &TRealGenerator::Weapon);
        Family("CfgAmmo", targetBytes * 34 / 100, &TRealGenerator::Ammo);
        Family("CfgMagazines", targetBytes * 44 / 100, &TRealGenerator::Magazine);
        Family("CfgVehicles", targetBytes, &TRealGenerator::Vehicle);
        twin_.EndObject(0);
        json_ += "\r\n";
        src_ += "// end\r\n";
        out_.MaxDepth = 5;
        out_.DistinctStringsBound = 32767;
    }

private:
    const std::string& Pick(const std::vector<std::string>& v) { return v[rng_.Next() % v.size()]; }

    // Zipf-like: index i drawn with weight about 1 / (i + 1).
    std::size_t Zipf(std::size_t n)
    {
        const double u = static_cast<double>(rng_.Next() >> 11) * 0x1.0p-53;
        const auto i = static_cast<std::size_t>(std::exp(u * std::log(static_cast<double>(n) + 1.0)) - 1.0);
        return std::min(i, n - 1);
    }

    // ------------------------------------------------------------ structure

    void Defines()
    {
        twin_.BeginMember(0, "\"#define\"");
        twin_.OpenObject();
        for (std::string_view name : {"XR_SCOPE_PUBLIC", "XR_SCOPE_HIDDEN", "XR_SIDE_WEST", "XR_SIDE_EAST"}) {
            const std::string value = std::to_string(rng_.Range(0, 2));
            src_ += Concat({"#define ", std::string(name), " ", value, "\r\n"});
            twin_.BeginMember(1, Key(name));
            json_ += value;
            ++out_.Constants;
        }
        twin_.EndObject(1);
    }

    void Open(int depth, const std::string& name, const std::string& base)
    {
        TTwinText::Indent(src_, depth);
        src_ += "class " + name;
        if (!base.empty()) src_ += ": " + base;
        src_ += "\r\n";
        TTwinText::Indent(src_, depth);
        src_ += "{\r\n";
        twin_.BeginMember(depth, Key(name));
        twin_.OpenObject();
        if (!base.empty()) {
            twin_.BeginMember(depth + 1, "\"@base\"");
            json_ += Key(base);
        }
        ++out_.Classes;
    }

    void Close(int depth)
    {
        TTwinText::Indent(src_, depth);
        src_ += "};\r\n";
        twin_.EndObject(depth + 1);
    }

    void Patches()
    {
        Open(0, "CfgPatches", "");
        Open(1, prefix_ + "Addon", "");
        Array(2, "units", 0, 6);
        Array(2, "weapons", 0, 0);
        Value(2, "requiredVersion", {"1.96", "1.96"});
        Array(2, "requiredAddons", 0, 2);
        Close(1);
        Close(0);
    }

    using TMaker = void (TRealGenerator::*)(int depth);

    void Family(const char* name, std::size_t untilBytes, TMaker make)
    {
        Open(0, name, "");
        // An addon names the game's own classes it builds on as empty stand-ins at the top of
        // the body (class Tank {};), so that its bases are found as the game finds them.
        standIns_.clear();
        for (int i = 0; i < 12; ++i) {
            std::string w = Capitalized(Pick(words_));
            if (std::find(standIns_.begin(), standIns_.end(), w) != standIns_.end()) continue;
            Open(1, w, "");
            Close(1);
            standIns_.push_back(std::move(w));
        }
        familyStart_ = classes_.size();
        while (src_.size() < untilBytes) (this->*make)(1);
        Close(0);
    }

    // ------------------------------------------------------------ values

    // A property name: the common ones a little over half the time.
    std::string PropertyName()
    {
        if (rng_.Percent(50)) return std::string(kCommonNames[Zipf(kCommonNames.size())]);
        return ownNames_[rng_.Skewed(ownNames_.size(), 2)];
    }

    TToken Number()
    {
        const auto kind = rng_.Range(0, 99);
        std::string t;
        if (kind < 45) t = std::to_string(rng_.Range(0, 10));
        else if (kind < 70) t = std::to_string(rng_.Range(-50, 2000));
        else if (kind < 85) t = Concat({"0.", std::to_string(rng_.Range(0, 99))});
        else if (kind < 95) t = Concat({std::to_string(rng_.Range(0, 500)), ".", std::to_string(rng_.Range(0, 9))});
        else t = Concat({std::to_string(rng_.Range(1, 9)), ".", std::to_string(rng_.Range(0, 99)), "e-", std::to_string(rng_.Range(1, 4))});
        return {t, t};
    }

    TToken Text(std::string text) { return {SourceQuoted(text), JsonEscaped(text)}; }

    // A string value: a path, a display name, a selection, a simulation, a class.
    TToken StringValue()
    {
        const auto kind = rng_.Range(0, 99);
        if (kind < 15) return Text(Concat({"\\", prefix_, "\\", Pick(words_), "_", Pick(words_), ".p3d"}));
        if (kind < 23) return Text(Concat({Capitalized(Pick(words_)), " ", Capitalized(Pick(words_))}));
        if (kind < 60) return Text(selections_[rng_.Skewed(selections_.size(), 2)]);
        if (kind < 67) return Text(simulations_[Zipf(simulations_.size())]);
        if (kind < 86 && !classes_.empty()) return Text(classes_[Zipf(classes_.size())]);
        if (kind < 90) return Text("");
        return Text(Concat({"\\", prefix_, "\\data\\", Pick(words_), "_co.paa"}));
    }

    void Value(int depth, const std::string& name, const TToken& value)
    {
        TTwinText::Indent(src_, depth);
        src_ += name + " = " + value.Source + ";\r\n";
        twin_.BeginMember(depth, Key(name));
        json_ += value.Json;
        ++out_.Properties;
    }

    // name[] = {...}: strings (kind 0), numbers (1) or a sound (2).
    void Array(int depth, const std::string& name, int kind, std::int64_t most)
    {
        const std::int64_t n = kind == 2 ? 3 : rng_.Range(0, most);
        TTwinText::Indent(src_, depth);
        src_ += name + "[] = {";
        twin_.BeginMember(depth, Key(name));
        json_ += "[";
        for (std::int64_t i = 0; i < n; ++i) {
            if (i > 0) {
                src_ += ", ";
                json_ += ", ";
            }
            TToken t;
            if (kind == 2 && i == 0) t = Text(Concat({"\\", prefix_, "\\sound\\", Pick(words_), ".wss"}));
            else if (kind == 0) t = rng_.Percent(70) && !classes_.empty() ? Text(classes_[Zipf(classes_.size())]) : StringValue();
            else t = Number();
            src_ += t.Source;
            json_ += t.Json;
        }
        src_ += "};\r\n";
        json_ += "]";
        ++out_.Properties;
        ++out_.Arrays;
        out_.ArrayElements += static_cast<std::size_t>(n);
    }

    // Properties with distinct names in one body, besides those named in `used`.
    void Properties(int depth, int count, std::vector<std::string> used = {})
    {
        for (int i = 0; i < count; ++i) {
            std::string name = PropertyName();
            if (std::find(used.begin(), used.end(), name) != used.end()) continue;
            used.push_back(name);
            const auto kind = rng_.Range(0, 99);
            if (kind < 10) Array(depth, name, rng_.Percent(60) ? 0 : 1, 6);
            else if (kind < 13) Array(depth, name, 2, 3);
            else if (kind < 45) Value(depth, name, StringValue());
            else Value(depth, name, Number());
        }
    }

    // A class name of this addon: used once, and later now and then as a value.
    std::string NewClass(std::string_view kind)
    {
        std::string name = Concat({prefix_, std::string(kind), "_", Capitalized(Pick(words_)), std::to_string(rng_.Range(1, 999))});
        classes_.push_back(name);
        return name;
    }

    std::string Base()
    {
        // the class before it in the same body, or one of the game's, declared as a stand-in
        if (classes_.size() > familyStart_ + 1 && rng_.Percent(70)) return classes_[classes_.size() - 2];
        return standIns_[static_cast<std::size_t>(rng_.Range(0, static_cast<std::int64_t>(standIns_.size()) - 1))];
    }

    // ------------------------------------------------------------ the families

    void Weapon(int depth)
    {
        Open(depth, NewClass("W"), Base());
        Value(depth + 1, "scope", {"2", "2"});
        Value(depth + 1, "displayName", StringValue());
        Properties(depth + 1, static_cast<int>(rng_.Range(8, 24)), {"scope", "displayName"});
        Close(depth);
    }

    void Ammo(int depth)
    {
        Open(depth, NewClass("A"), Base());
        Properties(depth + 1, static_cast<int>(rng_.Range(8, 20)));
        Close(depth);
    }

    void Magazine(int depth)
    {
        Open(depth, NewClass("M"), Base());
        Value(depth + 1, "scope", {"2", "2"});
        Properties(depth + 1, static_cast<int>(rng_.Range(5, 12)), {"scope"});
        Close(depth);
    }

    void Vehicle(int depth)
    {
        Open(depth, NewClass("V"), Base());
        Value(depth + 1, "scope", {"2", "2"});
        Value(depth + 1, "displayName", StringValue());
        Value(depth + 1, "model", StringValue());
        Properties(depth + 1, static_cast<int>(rng_.Range(15, 45)), {"scope", "displayName", "model"});
        // the common sub-classes, each with a few properties and classes of its own
        const auto subs = rng_.Range(1, 4);
        for (std::int64_t s = 0; s < subs; ++s) {
            Open(depth + 1, std::string(kCommonClasses[static_cast<std::size_t>(s) * 3 % kCommonClasses.size()]), "");
            for (auto k = rng_.Range(1, 4); k > 0; --k) {
                Open(depth + 2, std::string(kCommonClasses[Zipf(kCommonClasses.size())]) + std::to_string(k), "");
                Properties(depth + 3, static_cast<int>(rng_.Range(3, 9)));
                Close(depth + 2);
            }
            Close(depth + 1);
        }
        Close(depth);
    }

    TRandom rng_;
    TGeneratedConfig& out_;
    TTwinText twin_;
    std::string& src_;
    std::string& json_;
    std::string prefix_;
    std::vector<std::string> words_, ownNames_, selections_, simulations_, classes_, standIns_;
    std::size_t familyStart_ = 0;  // the first of classes_ in the family's body
};

} // namespace

std::vector<TGeneratedConfig> GenerateRealParts(std::uint64_t seed, std::size_t targetBytes, std::size_t partBytes)
{
    const std::size_t count = (targetBytes + partBytes - 1) / partBytes;
    std::vector<TGeneratedConfig> parts(count > 0 ? count : 1);
    for (std::size_t i = 0; i < parts.size(); ++i)
        TRealGenerator(seed, static_cast<int>(i), parts[i]).Run(targetBytes / parts.size());
    return parts;
}

} // namespace vantrel::bench
