// The game's base lookup, through the undefined-base lint: which bases are found, which are
// not, and which cannot be known (behind a stand-in for a class of the game).
#include "ModelSupport.h"

#include <gtest/gtest.h>

#include <regex>

using namespace vantrel;
using vantrel::test::BaseOf;
using vantrel::test::Lint;

namespace {

// The bases the lint warns of, in order, space-separated.
std::string UndefinedBases(const std::string& source, std::shared_ptr<const model::TClassModel> base = {})
{
    const test::TLinted l = Lint(source, BitOf(TWarningKind::UndefinedBase), std::move(base));
    EXPECT_TRUE(l.Ok) << source;
    std::string names;
    static const std::regex line(R"(\[undefined-base\] base class (\S+) of class)");
    for (std::sregex_iterator it(l.Warnings.begin(), l.Warnings.end(), line), end; it != end; ++it)
        names += (names.empty() ? "" : " ") + (*it)[1].str();
    return names;
}

// A game config: the classes an addon's stand-ins stand for.
const char kGame[] = R"(
class CfgVehicles {
  class All {};
  class Land: All {};
  class LandVehicle: Land { class Turret {}; armor = 10; };
  class Tank: LandVehicle { class Sounds {}; };
};
)";

} // namespace

TEST(BaseLookup, FindsWhatTheGameFinds)
{
    const struct {
        const char* what;
        std::string source;
        std::string undefined;  // the bases warned of
    } cases[] = {
        {"an earlier sibling", "class A {}; class B: A {};", ""},
        {"letter case does not count", "class Tank {}; class MyTank: TANK {}; class T2: tank {};", ""},
        {"a forward reference", "class MyTank: Tank {}; class Tank {};", "Tank"},
        {"a class naming itself", "class MyTank: MyTank {};", "MyTank"},
        {"a class naming itself, an earlier one of its name there",
         "class A {}; class A: A {};", ""},
        {"nothing of the name", "class A { class B: Nowhere {}; };", "Nowhere"},
        {"the outer scope", "class Base {}; class P { class C: Base {}; };", ""},
        {"the outer scope, declared after the enclosing class",
         "class P { class C: Base {}; }; class Base {};", "Base"},
        {"the top level, past the class body", "class Cfg2 { class C: Cfg {}; class D: Cfg3 {}; };", "Cfg3"},
        {"several levels of nesting", "class X {}; class A { class B { class C { class D: X {}; }; }; };", ""},
        {"a member of the enclosing class's base",
         "class T { class Turret {}; }; class P: T { class Gun: Turret {}; };", ""},
        {"a member inherited from two bases up",
         "class T { class Turret {}; }; class U: T {}; class P: U { class Gun: Turret {}; };", ""},
        {"a member of a base of a class further out",
         "class T { class Turret {}; }; class P: T { class Q { class Gun: Turret {}; }; };", ""},
        {"not in the base chain either", "class T { class Turret {}; }; class P: T { class Gun: Tower {}; };",
         "Tower"},
        {"an inherited member is not looked for in a sibling's body",
         "class T { class Turret {}; }; class P { class Gun: Turret {}; };", "Turret"},
        {"through an empty stand-in: unknown, no warning",
         "class LandVehicle {}; class Tank: LandVehicle { class Gun: Turret {}; };", ""},
        {"through a stand-in further up the chain",
         "class LandVehicle {}; class Tank: LandVehicle { x = 1; }; class MyTank: Tank { class G: Turret {}; };",
         ""},
        {"a chain with an undefined base is unknown past it (one warning)",
         "class Tank: Missing { x = 1; }; class MyTank: Tank { class G: Turret {}; };", "Missing"},
        {"the enclosing class itself, its header read",
         "class A { class B: A {}; }; class C: A { class D: B {}; class E: Nothing {}; };", "Nothing"},
        {"the last of two classes of a name before the header",
         "class A { x = 1; }; class A { class T {}; }; class B: A { class C: T {}; };", ""},
        {"an addon's own class before it in CfgVehicles",
         "class CfgVehicles { class Tank {}; class M1: Tank {}; class M2: M1 {}; class M3: M4 {}; };", "M4"},
    };
    // in a class body (CfgVehicles, say): at the top level the game's own classes may be meant
    for (const auto& c : cases)
        EXPECT_EQ(UndefinedBases("class Cfg { " + c.source + " };"), c.undefined) << c.what << ": " << c.source;
}

TEST(BaseLookup, TheGamesConfigFillsTheStandIns)
{
    const auto game = BaseOf({kGame});
    ASSERT_TRUE(game);
    const struct {
        const char* what;
        std::string source;
        std::string alone, withGame;  // the bases warned of without and with the game's config
    } cases[] = {
        {"a member the game's class holds",
         "class CfgVehicles { class LandVehicle {}; class M1: LandVehicle { class Gun: Turret {}; }; };", "", ""},
        {"a member the game's class does not hold",
         "class CfgVehicles { class LandVehicle {}; class M1: LandVehicle { class Gun: Tower {}; }; };", "", "Tower"},
        {"held two levels up the game's chain",
         "class CfgVehicles { class Tank {}; class M1: Tank { class Gun: Turret {}; class S: Sounds {}; }; };", "", ""},
        {"a base the addon does not declare but the game does",
         "class CfgVehicles { class M1: Tank {}; };", "Tank", ""},
        {"the game's config does not know it either", "class CfgVehicles { class M1: Tonk {}; };", "Tonk", "Tonk"},
        {"a game class is found only in its own scope", "class CfgWeapons { class M1: Tank {}; };", "Tank", "Tank"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UndefinedBases(c.source), c.alone) << c.what << ": " << c.source;
        EXPECT_EQ(UndefinedBases(c.source, game), c.withGame) << c.what << ", with the game's config: " << c.source;
    }
}

TEST(BaseLookup, LaterBaseConfigsAddToEarlierOnes)
{
    // a second config loaded before the addon adds a member to the game's Tank
    const auto both = BaseOf({kGame, "class CfgVehicles { class Tank { class Radar {}; }; };"});
    ASSERT_TRUE(both);
    EXPECT_EQ(UndefinedBases("class CfgVehicles { class Tank {}; class M1: Tank { class R: Radar {}; "
                             "class T: Turret {}; class N: Nope {}; }; };",
                             both),
              "Nope");
}

TEST(UndefinedBase, PointsAtTheBaseAndSuggestsTheNearestSpelling)
{
    const test::TLinted l = Lint("class V {\nclass Tank {};\nclass MyTank: Tnak {};\nclass Other: Zzzzz {};\n};\n",
                                 BitOf(TWarningKind::UndefinedBase));
    EXPECT_EQ(l.Warnings,
              "42: [undefined-base] base class Tnak of class MyTank is not defined before it "
              "(18: did you mean 'Tank'? (declared here))\n"
              "65: [undefined-base] base class Zzzzz of class Other is not defined before it\n");
}

TEST(UndefinedBase, AForwardReferenceOrTheClassItselfSaysSo)
{
    EXPECT_EQ(Lint("class V {\nclass MyTank: Tank {};\nclass Tank {};\n};\n", BitOf(TWarningKind::UndefinedBase)).Warnings,
              "26: [undefined-base] base class Tank of class MyTank is not defined before it "
              "(42: Tank is declared only here, after it: a base must come first)\n");
    EXPECT_EQ(Lint("class V { class MyTank: MYTANK {}; };", BitOf(TWarningKind::UndefinedBase)).Warnings,
              "25: [undefined-base] base class MYTANK of class MyTank is not defined before it "
              "(25: a class cannot be its own base)\n");
}

TEST(UndefinedBase, AtTheTopLevelOnlyWithTheGamesConfig)
{
    // the worked example: Default may be a class of the game's own top level
    const std::string source = "class CfgTest: Default { x = 1; };";
    EXPECT_EQ(UndefinedBases(source), "");
    EXPECT_EQ(UndefinedBases(source, BaseOf({"class CfgVehicles {};"})), "Default");
    EXPECT_EQ(UndefinedBases(source, BaseOf({"class Default {};"})), "");
}

TEST(UndefinedBase, NoSpellingIsOfferedForANameOfOneOrTwoLetters)
{
    EXPECT_EQ(Lint("class V { class A: B {}; };", BitOf(TWarningKind::UndefinedBase)).Warnings,
              "20: [undefined-base] base class B of class A is not defined before it\n");
}

// The names' hash folds A-Z and nothing else, at every length (it takes eight bytes a step):
// a fold that slips turns a found base into an undefined one, or the other way round.
TEST(BaseLookup, NamesHashTheSameInAnyLetterCaseOnly)
{
    const std::string letters = "AbCdEfGhIjKlMnOpQrStUvWxYz09_";
    for (std::size_t length = 1; length <= letters.size(); ++length) {
        const std::string name = letters.substr(letters.size() - length);
        std::string upper = name, lower = name;
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        EXPECT_EQ(FoldedNameHash(upper), FoldedNameHash(lower)) << name;
        EXPECT_EQ(NameLetters(upper), NameLetters(lower)) << name;
    }
    // the neighbours of the letters, and bytes past ASCII, are not letters
    for (const char* pair : {"@`", "[{", "\xC1\xE1", "Z[", "z{"}) {
        const std::string a(1, pair[0]), b(1, pair[1]);
        EXPECT_NE(FoldedNameHash("x" + a + "12345678"), FoldedNameHash("x" + b + "12345678")) << pair;
    }
    EXPECT_EQ(FoldedNameHash("x@12345678"), FoldedNameHash("X@12345678"));
    EXPECT_NE(FoldedNameHash("abc"), FoldedNameHash(std::string("abc\0", 4)));
}
