// vantrelc with the class model: --base (a .bin or a source of the game's config) and --show.
#include "CliFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

const std::string kGame = "class CfgVehicles\r\n{\r\n\tclass All { side = 1; };\r\n"
                          "\tclass LandVehicle: All { class Turret { gun = \"M1\"; }; speed = 50; };\r\n};\r\n";
// Turret comes from the game's LandVehicle; Tower from nowhere.
const std::string kAddon = "class CfgVehicles\r\n{\r\n\tclass LandVehicle {};\r\n"
                           "\tclass Tank: LandVehicle { class Gun: Turret {}; class Radar: Tower {}; };\r\n};\r\n";

class ModelCli : public TCliFolder {};

} // namespace

TEST_F(ModelCli, TheGamesConfigAsABinOrASourceFillsTheStandIns)
{
    Write("game/config.cpp", kGame);
    Write("addon/config.cpp", kAddon);
    // alone, the empty LandVehicle stands in for the game's: nothing to say
    TProcessResult alone = Run({"--check", "addon/config.cpp"});
    EXPECT_EQ(alone.ExitCode, 0);
    EXPECT_EQ(alone.Out, "addon/config.cpp: Done.\n");

    ASSERT_EQ(Run({"-o", "game/config.bin", "game/config.cpp"}).ExitCode, 0);
    for (const std::string base : {"game/config.bin", "game/config.cpp"}) {
        SCOPED_TRACE(base);
        TProcessResult r = Run({"--check", "--base", base, "addon/config.cpp"});
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.Out, "addon/config.cpp: Done, 1 warning.\n");
        EXPECT_EQ(r.Err, "addon/config.cpp:4:63: warning: base class Tower of class Radar is not defined before it "
                         "[-Wundefined-base]\n");
    }
}

TEST_F(ModelCli, ShowPrintsTheClassWithWhatItInherits)
{
    Write("game/config.cpp", kGame);
    Write("addon/config.cpp", kAddon);
    TProcessResult r = Run({"--show", "cfgvehicles/tank", "--base", "game/config.cpp", "-Wno-undefined-base", "addon/config.cpp"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.OutBytes, "class Tank: LandVehicle\r\n{\r\n"
                     "\tclass Gun: Turret\r\n\t{\r\n\t\tgun = \"M1\"; // CfgVehicles/LandVehicle/Turret\r\n\t};\r\n"
                     "\tclass Radar: Tower\r\n\t{\r\n\t\t// base class Tower of CfgVehicles/Tank/Radar is not found\r\n\t};\r\n"
                     "\tclass Turret\r\n\t{ // CfgVehicles/LandVehicle\r\n\t\tgun = \"M1\";\r\n\t};\r\n"
                     "\tspeed = 50; // CfgVehicles/LandVehicle\r\n"
                     "\tside = 1; // CfgVehicles/All\r\n"
                     "};\r\n");
    EXPECT_FALSE(Exists("addon/config.bin"));
}

TEST_F(ModelCli, Refusals)
{
    Write("addon/config.cpp", kAddon);
    Write("broken.bin", std::string("\0raP\x04\0\0\0\0", 9) + "junk");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--show", "CfgVehicles/Tnak", "addon/config.cpp"}, 1, "no class CfgVehicles/Tnak; the nearest is CfgVehicles/Tank"},
        {{"--show", "CfgVehicles/Tank", "addon/config.cpp", "addon/config.cpp"}, 2, "--show takes a single source"},
        {{"--show"}, 2, "option --show needs a class path"},
        {{"--base", "missing.bin", "addon/config.cpp"}, 2, "missing.bin"},
        {{"--base", "broken.bin", "addon/config.cpp"}, 2, "--base: not a binarized config that can be read"},
    };
    for (const auto& c : cases) {
        TProcessResult r = Run(c.args);
        EXPECT_EQ(r.ExitCode, c.status) << c.args.front();
        EXPECT_THAT(r.Err, HasSubstr(c.err)) << c.args.front();
    }
    EXPECT_FALSE(Exists("addon/config.bin"));
}
