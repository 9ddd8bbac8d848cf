// A class after inheritance as source text (--show), and the configs loaded before it.
#include "ModelSupport.h"

#include "vantrel/model/ShowClass.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// The class at path of source, shown; base: the configs loaded before it.
std::string Shown(const std::string& source, const std::string& path, const std::vector<std::string>& base = {})
{
    const test::TLinted compiled = test::Lint(source, 0);
    EXPECT_TRUE(compiled.Ok);
    model::TModelBuild build = model::BuildModel(compiled.Bytes, true);
    EXPECT_TRUE(build.Ok);
    model::TClassModel merged;
    if (!base.empty()) merged = *test::BaseOf(base);
    model::MergeInto(merged, build.Model);
    const model::TPathFound found = model::FindClassPath(merged, path);
    if (found.Class == model::kNoClass) return "error: " + found.Error;
    return model::ShowClass(merged, found.Class);
}

const char kChain[] = R"(
class CfgVehicles {
  class Vehicle { armor = 100; crew = "Soldier"; class Sounds { engine = "e1"; horn = "h1"; }; };
  class Tank: Vehicle { armor = 400; weapons[] = {"Gun", 1.5}; class Turret { gun = "M1"; elev = 20; }; };
  class MyTank: Tank {
    ARMOR = 500;
    class Turret: Turret { gun = "M2"; };
    class Sounds: Sounds { horn = "h2"; };
  };
};
)";

} // namespace

TEST(ShowClass, AThreeLevelChainWithOverridesAndNestedClasses)
{
    EXPECT_EQ(Shown(kChain, "cfgvehicles/MYTANK"),
              "class MyTank: Tank\r\n{\r\n"
              "\tARMOR = 500;\r\n"
              "\tclass Turret: Turret\r\n\t{\r\n"
              "\t\tgun = \"M2\";\r\n"
              "\t\telev = 20; // CfgVehicles/Tank/Turret\r\n"
              "\t};\r\n"
              "\tclass Sounds: Sounds\r\n\t{\r\n"
              "\t\thorn = \"h2\";\r\n"
              "\t\tengine = \"e1\"; // CfgVehicles/Vehicle/Sounds\r\n"
              "\t};\r\n"
              "\tweapons[] = {\"Gun\", 1.5}; // CfgVehicles/Tank\r\n"
              "\tcrew = \"Soldier\"; // CfgVehicles/Vehicle\r\n"
              "};\r\n");
    // an inherited class is expanded too, its comment after its "{"
    const std::string inherited = Shown("class A { class Inner { x = 1; }; }; class B: A { y = 2; };", "B");
    EXPECT_TRUE(test::Lint(inherited, 0).Ok) << inherited;  // plainly: no comment before a "{"
    EXPECT_EQ(inherited,
              "class B: A\r\n{\r\n\ty = 2;\r\n\tclass Inner\r\n\t{ // A\r\n\t\tx = 1;\r\n\t};\r\n};\r\n");
}

TEST(ShowClass, TheShownTextCompiles)
{
    const std::string text = Shown(kChain, "CfgVehicles/MyTank");
    EXPECT_TRUE(test::Lint(text, 0).Ok) << text;
}

TEST(ShowClass, SaysWhatIsNotKnown)
{
    EXPECT_EQ(Shown("class LandVehicle {}; class Tank: LandVehicle { armor = 1; };", "Tank"),
              "class Tank: LandVehicle\r\n{\r\n\tarmor = 1;\r\n"
              "\t// class LandVehicle stands in for the game's class of that name: its members are not known here\r\n"
              "};\r\n");
    EXPECT_EQ(Shown("class Tank: Nowhere { armor = 1; };", "Tank"),
              "class Tank: Nowhere\r\n{\r\n\tarmor = 1;\r\n\t// base class Nowhere of Tank is not found\r\n};\r\n");
}

TEST(ShowClass, AnUnknownPathNamesTheNearestOne)
{
    EXPECT_EQ(Shown(kChain, "CfgVehicles/MyTnak"), "error: no class CfgVehicles/MyTnak; the nearest is CfgVehicles/MyTank");
    EXPECT_EQ(Shown(kChain, "CfgVehicle"), "error: no class CfgVehicle; the nearest is CfgVehicles");
    EXPECT_EQ(Shown(kChain, "CfgVehicles/Tank/Turret/Gun"), "error: no class CfgVehicles/Tank/Turret/Gun; "
                                                             "CfgVehicles/Tank/Turret has no classes");
    EXPECT_EQ(Shown(kChain, ""), "error: no class named: give a path such as CfgVehicles/Tank");
}

TEST(ShowClass, TheGamesConfigFillsTheStandIns)
{
    const std::string game = "class CfgVehicles { class All { side = 1; }; class LandVehicle: All { speed = 50; }; };";
    const std::string addon = "class CfgVehicles { class LandVehicle {}; class Tank: LandVehicle { armor = 1; }; };";
    EXPECT_EQ(Shown(addon, "CfgVehicles/Tank", {game}),
              "class Tank: LandVehicle\r\n{\r\n\tarmor = 1;\r\n"
              "\tspeed = 50; // CfgVehicles/LandVehicle\r\n"
              "\tside = 1; // CfgVehicles/All\r\n"
              "};\r\n");
    // a later config changes a member of an earlier one's class, and its base
    EXPECT_EQ(Shown(addon, "CfgVehicles/Tank",
                    {game, "class CfgVehicles { class Other { x = 2; }; class LandVehicle: Other { speed = 60; }; };"}),
              "class Tank: LandVehicle\r\n{\r\n\tarmor = 1;\r\n"
              "\tspeed = 60; // CfgVehicles/LandVehicle\r\n"
              "\tx = 2; // CfgVehicles/Other\r\n"
              "};\r\n");
}

TEST(ShowClass, AConfigBuiltToGrowIsCutShort)
{
    // each level's two classes inherit the level below: 2^40 classes to expand
    std::string source = "class L0 { a = 1; };";
    for (int k = 1; k <= 40; ++k) {
        std::string below = "L";
        below += std::to_string(k - 1);
        source.append(" class L").append(std::to_string(k)).append(" { class P: ").append(below);
        source.append(" {}; class Q: ").append(below).append(" {}; };");
    }
    const std::string text = Shown(source, "L40");
    EXPECT_LT(text.size(), 17u << 20);
    EXPECT_NE(text.find("// left out: the text would grow beyond 16 MB"), std::string::npos);
    EXPECT_TRUE(test::Lint(text, 0).Ok);
}
