// vantrelc -d as its users meet it: texts beside the .bin files, -o, --force, --lossy,
// --check, refusals, and exit statuses.
#include "CliFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Runs vantrelc as a separate program in a test folder and compares its exit status, both output
// streams and the files it leaves. Most tests first get a .bin from Compiled, or write one byte by
// byte where no source could give it, and then run -d on it. Compiled leaves both the source and
// the .bin behind, so a test that expects a text beside the .bin must remove the source first or
// pass --force. Exit status 1 stands for a .bin whose content fails, 2 for a refused target, input
// or option.
class DecompileCli : public TCliFolder {
protected:
    // Compiles a source with vantrelc itself and gives the .bin's bytes.
    std::string Compiled(const std::string& relative, const std::string& source)
    {
        // The name must end in a four-character extension, since the cut is fixed: "cfg/a.cpp"
        // gives "cfg/a.bin".
        Write(relative, source);
        EXPECT_EQ(Run({relative}).ExitCode, 0);
        std::string bin = relative.substr(0, relative.size() - 4) + ".bin";
        return Read(bin);
    }
};

// The three quotes after q are a doubled quote inside the string and then its closing mark, so the
// value is q followed by one quote.
const std::string kSource = "#define N 3\r\nclass A: B\r\n{\r\n\tx = 1.5;\r\n\ts = \"q\"\"\";\r\n};\r\n";
// The explicit length 9 keeps the zero bytes; without it the string would end at the first byte
// and be empty.
const std::string kHead("\x00\x72\x61\x50\x04\x00\x00\x00\x00", 9);

// vantrelc -d then vantrelc: the same bytes again.
TEST_F(DecompileCli, RoundTripBesideTheBin)
{
    const std::string bin = Compiled("cfg/a.cpp", kSource);
    fs::remove(Path("cfg/a.cpp"));
    TProcessResult r = Run({"-d", "cfg/a.bin"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "cfg/a.bin: written to cfg" + kSep +
                         "a.cpp\n");
    EXPECT_EQ(r.Err, "");
    // The text need not equal kSource: a blank line now follows the #define. Only the bytes must
    // survive the round trip.
    EXPECT_EQ(Read("cfg/a.cpp"), "#define N 3\r\n\r\nclass A: B\r\n{\r\n\tx = 1.5;\r\n\ts = \"q\"\"\";\r\n};\r\n");
    // With the old .bin gone, the comparison below can only read what the second compile wrote.
    fs::remove(Path("cfg/a.bin"));
    EXPECT_EQ(Run({"cfg/a.cpp"}).ExitCode, 0);
    EXPECT_EQ(Read("cfg/a.bin"), bin);
}

TEST_F(DecompileCli, ExistingTextReplacedOnlyWithForce)
{
    Compiled("a.cpp", kSource);
    Write("a.cpp", "mine");
    TProcessResult r = Run({"-d", "a.bin"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "a.bin: failed\n");
    EXPECT_EQ(r.Err, "a.bin: error: a.cpp exists; not replaced (--force replaces it)\n");
    EXPECT_EQ(Read("a.cpp"), "mine");
    r = Run({"-d", "--force", "a.bin"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_THAT(Read("a.cpp"), HasSubstr("class A: B"));
}

TEST_F(DecompileCli, OutputFileAndStandardOutput)
{
    Compiled("a.cpp", kSource);
    TProcessResult r = Run({"-d", "-o", "other.cpp", "a.bin"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_THAT(Read("other.cpp"), HasSubstr("#define N 3"));
    r = Run({"-d", "-o", "-", "a.bin"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "#define N 3\n\nclass A: B\n{\n\tx = 1.5;\n\ts = \"q\"\"\";\n};\n");  // CR dropped by the capture
    EXPECT_EQ(Run({"-d", "-o", "x.cpp", "a.bin", "a.bin"}).ExitCode, 2);  // -o takes one input
}

// A folder gives every .bin below it, in any letter case; --check writes nothing.
TEST_F(DecompileCli, FoldersAndCheck)
{
    const std::string bin = Compiled("a.cpp", kSource);
    fs::remove(Path("a.cpp"));
    fs::remove(Path("a.bin"));
    Write("f/one.bin", bin);
    Write("f/sub/TWO.BIN", bin);
    Write("f/bad.bin", kHead + "t.bin" + std::string("\0\0\x01\x07", 4));
    TProcessResult r = Run({"-d", "--check", "f"});
    EXPECT_EQ(r.ExitCode, 1);
    const std::string f = "f" + kSep, two = "f" + kSep + "sub" + kSep + "TWO.BIN";
    EXPECT_EQ(r.Out, f + "bad.bin: failed\n" + f + "one.bin: valid\n" + two + ": valid\n3 configs: 2 valid, 1 failed\n");
    // The head takes 9 bytes and "t.bin" 5, so the kind byte 07 lies at offset 17 and the message
    // gives the offset after it. The notes appear because both copies still carry the root name
    // "a.bin" from their compile.
    EXPECT_EQ(r.Err, f + "bad.bin: error: entry 1: unknown entry kind (offset 18)\n" + f +
                         "one.bin: note: the root name is \"a.bin\", not the file's name \"one.bin\"; compiled under that "
                         "name, the text gives \"one.bin\"\n" +
                         two + ": note: the root name is \"a.bin\", not the file's name \"TWO.BIN\"; compiled under that "
                               "name, the text gives \"TWO.BIN\"\n");
    EXPECT_FALSE(Exists("f/one.cpp"));
    // One failing file sets the exit status to 1 but does not keep the valid ones from being
    // written.
    r = Run({"-d", "f"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(Exists("f/one.cpp"));
    EXPECT_TRUE(Exists("f/sub/TWO.cpp"));
    EXPECT_FALSE(Exists("f/bad.cpp"));
    EXPECT_EQ(fs::directory_iterator(Path("f/sub")) != fs::directory_iterator(), true);
    // The listing does not descend, so the four are bad.bin, one.bin, one.cpp and sub.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("f")), fs::directory_iterator()), 4);  // no temporary left
}

// The byte literal is split before each "a" because a hex escape takes every hex digit that
// follows: "\x01a" would be read as one escape.
TEST_F(DecompileCli, InexactWrittenOnlyWithLossy)
{
    // The string "a" stored twice.
    Write("d.bin", kHead + "d.bin" + std::string("\0\0\x01\x01\x00\x01" "a\0\x02" "a\0\0\0\0\0", 15));
    TProcessResult r = Run({"-d", "d.bin"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "d.bin: error: no text gives these bytes back; nothing written (--lossy writes it anyway)\n"
                     "d.bin: note: not exact: a: a string stored a second time; a source stores each string once\n");
    EXPECT_EQ(r.Out, "d.bin: failed\n");
    EXPECT_FALSE(Exists("d.cpp"));
    r = Run({"-d", "--lossy", "d.bin"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Err, "d.bin: warning: not written back exactly: a: a string stored a second time; a source stores each "
                     "string once\n");
    EXPECT_EQ(Read("d.cpp"), "a = \"a\";\r\n");
}

TEST_F(DecompileCli, OptionsThatNeedDecompiling)
{
    Write("a.cpp", kSource);
    // The source itself is valid, so status 2 can only come from the option being given without
    // -d.
    EXPECT_EQ(Run({"--force", "a.cpp"}).ExitCode, 2);
    EXPECT_EQ(Run({"--lossy", "a.cpp"}).ExitCode, 2);
    TProcessResult r = Run({"-d", "a.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_THAT(r.Err, HasSubstr("not a binarized config (the name must end in .bin)"));
}

} // namespace
