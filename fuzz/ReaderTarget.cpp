// fuzz_reader: any bytes as a binarized config. The reader must end, stay within its
// memory, and either refuse the bytes with a reason or give a config that is well formed
// and reads the same once written back.
#include "ConfigShape.h"
#include "FuzzCheck.h"
#include "vantrel/decompile/BinReader.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

using namespace vantrel;
using namespace vantrel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TBinReadResult read = ReadBinarizedConfig({data, size});
    if (!read.Ok) {
        Expect(!read.Error.empty(), "a refusal says why");
        Expect(read.Offset <= size, "a refusal points into the bytes",
               std::to_string(read.Offset));
        return 0;
    }
    const TBinConfig& config = read.Config;
    (void)DumpBinarizedConfig(config);
    std::string shape = ShapeError(config, false);
    Expect(shape.empty(), "an accepted config is a well-formed tree", shape);

    TByty again = EncodeConfig(config);
    Expect(again.size() <= size, "the canonical form is never longer than what was read");
    TBinReadResult reread = ReadBinarizedConfig(again);
    Expect(reread.Ok, "the canonical form of an accepted config reads back", reread.Error);
    bool distinct = std::set<std::string>(config.Strings.begin(), config.Strings.end()).size() ==
                    config.Strings.size();
    TBinConfig expected = config;
    if (!distinct) expected.Strings = reread.Config.Strings;  // repeated strings fold into one
    Expect(SameConfig(reread.Config, expected), "the canonical form reads as the same config");
    return 0;
}
