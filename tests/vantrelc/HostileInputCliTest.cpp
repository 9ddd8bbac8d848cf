// vantrelc on a mod folder from strangers, and in a session that gives little: whatever is no
// file, links, names with control bytes, targets the run reads, a full standard output and
// few threads end with a clear message, and nothing is written where it must not be.
#include "CliFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const std::string kGood = "class A\r\n{\r\n\tx = 1;\r\n};\r\n";
const std::string kBad = "class A\r\n{\r\n\tspeed 1;\r\n};\r\n";  // an error at 3:8

class HostileInputCli : public TCliFolder {};

#ifndef _WIN32
// A pipe would wait for a writer, /dev/zero gives bytes without end: refused at once, in
// every mode.
TEST_F(HostileInputCli, PipesAndDevicesAreRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(Path("f.cpp").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(Path("f.bin").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Path("z.cpp"));
    const std::vector<std::vector<std::string>> runs = {
        {"f.cpp"}, {"--check", "f.cpp"}, {"-E", "f.cpp"}, {"-d", "f.bin"}, {"z.cpp"}, {"-E", "z.cpp"}};
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front() + " " + args.back());
        const TProcessResult r = Run(args);
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_THAT(r.Err, HasSubstr(args.back() + ": "));
        EXPECT_THAT(r.Err, HasSubstr("not a regular file (a pipe or a device)"));
    }
    EXPECT_FALSE(Exists("f.bin.cpp"));
    // an include that is a pipe or a link to a device: a file error too, nothing written
    Write("inc-pipe.cpp", "#include \"f.cpp\"\r\n");
    Write("inc-zero.cpp", "#include \"z.cpp\"\r\n");
    for (const std::string source : {"inc-pipe.cpp", "inc-zero.cpp"}) {
        SCOPED_TRACE(source);
        const TProcessResult r = Run({source});
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_THAT(r.Err, HasSubstr("is a pipe or a device, not a file"));
        EXPECT_FALSE(Exists(source.substr(0, source.size() - 4) + ".bin"));
    }
}

// mod/config.bin is a link to a file outside the mod: the new output replaces the link, the
// file it points to stays; the same for a decompiled text with --force.
TEST_F(HostileInputCli, ALinkInTheTargetsPlaceIsReplacedNotWrittenThrough)
{
    Write("outside/victim.rc", "victim");
    Write("mod/config.cpp", kGood);
    fs::create_symlink("../outside/victim.rc", Path("mod/config.bin"));
    TProcessResult r = Run({"mod"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Read("outside/victim.rc"), "victim");
    EXPECT_FALSE(fs::is_symlink(Path("mod/config.bin")));
    EXPECT_EQ(Read("mod/config.bin").substr(0, 4), std::string("\0raP", 4));

    fs::create_directories(Path("dec"));
    fs::copy_file(Path("mod/config.bin"), Path("dec/config.bin"));
    fs::create_symlink("../outside/victim.rc", Path("dec/config.cpp"));
    r = Run({"-d", "dec/config.bin"});
    EXPECT_EQ(r.ExitCode, 2) << "a link is an existing file";
    r = Run({"-d", "--force", "dec/config.bin"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Read("outside/victim.rc"), "victim");
    EXPECT_FALSE(fs::is_symlink(Path("dec/config.cpp")));
    EXPECT_THAT(Read("dec/config.cpp"), HasSubstr("class A"));
}

// A name holding a line break or a terminal's colour sequence is printed with them escaped:
// one line per source, and no colours.
TEST_F(HostileInputCli, NamesArePrintedWithControlBytesEscaped)
{
    Write("a\x1b[31m\nb.cpp", kGood);
    Write("c\x1b.cpp", kBad);
    const TProcessResult r = Run({"a\x1b[31m\nb.cpp", "c\x1b.cpp", "d\x1b.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "a\\x1B[31m\\x0Ab.cpp: Done.\nc\\x1B.cpp: failed\nd\\x1B.cpp: failed\n3 sources: 1 converted, 2 failed\n");
    EXPECT_EQ(r.Err, "c\\x1B.cpp:3:8: error: Error on property speed - A: '=' expected after speed\n"
                     "d\\x1B.cpp: error: No such file or directory\n");
}

// The C1 controls in UTF-8 (U+009B is a terminal's CSI) and the bidirectional overrides,
// which make a name read as another, are escaped alike; ANSI letters stay as they are.
TEST_F(HostileInputCli, NamesArePrintedWithTerminalCharactersEscaped)
{
    Write("c\xE2\x80\xAE" "ppc.cpp", "class A\xC2\x9B" "31m\r\n{\r\n\tspeed 1;\r\n};\r\n");
    const TProcessResult r = Run({"c\xE2\x80\xAE" "ppc.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "c\\u{202E}ppc.cpp: failed\n");
    EXPECT_EQ(r.Err, "c\\u{202E}ppc.cpp:3:8: error: Error on property speed - A\\u{9B}31m: '=' expected after speed\n");
}

// The pipe behind standard output is full: the run says so and fails, whatever it printed.
TEST_F(HostileInputCli, AFailingStandardOutputIsAnError)
{
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Write("x.cpp", kGood);
    TProcessOptions options = Options();
    options.StdoutPath = "/dev/full";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"x.cpp"}, {"-E", "x.cpp"}}) {
        SCOPED_TRACE(args.front());
        const TProcessResult r = RunVantrelc(args, options);
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_THAT(r.Err, HasSubstr("vantrelc: error: cannot write to standard output: No space left on device"));
    }
}

// A reader that has gone (vantrelc mod | head -1) is a failing standard output like a full
// one: no signal ends the run in the middle of a save, every source is converted and no
// temporary file is left.
TEST_F(HostileInputCli, AClosedPipeBehindStandardOutputIsAnError)
{
    for (const char* name : {"a.cpp", "b.cpp", "c.cpp"}) Write(std::string("mod/") + name, kGood);
    TProcessOptions options = Options();
    options.StdoutClosedPipe = true;
    const TProcessResult r = RunVantrelc({"mod"}, options);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_THAT(r.Err, HasSubstr("vantrelc: error: cannot write to standard output: Broken pipe"));
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(Path("mod"))) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.bin", "a.cpp", "b.bin", "b.cpp", "c.bin", "c.cpp"}));
}

// An include that opens but cannot be read is a file error (exit 2) with the system's
// reason, not an error of the source. (-I lets the link lead there.)
TEST_F(HostileInputCli, AnUnreadableIncludeIsAFileErrorWithTheReason)
{
    fs::create_symlink("/proc/self/mem", Path("mem.h"));
    Write("m.cpp", "#include \"mem.h\"\r\nx = 1;\r\n");
    const TProcessResult r = Run({"-I", "/proc/self", "m.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "m.cpp: failed\n");
    EXPECT_EQ(r.Err, "m.cpp:1:1: error: Error on #include \"mem.h\": cannot read mem.h: Input/output error\n");
}

// -j 1000 on 1,000 sources for a user who may run three processes and threads in all: the
// batch goes on with the workers it gets and converts every source.
TEST_F(HostileInputCli, ManyJobsWithFewThreadsConvertEverySource)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user of its own, whose processes it counts alone";
    int uid = 47000;
    while (getpwuid(static_cast<uid_t>(uid))) ++uid;
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "many/s%04d.cpp", i);
        Write(name, "x = " + std::to_string(i) + ";\r\n");
    }
    for (const fs::path& p : {Path(""), Path("many")})
        ASSERT_EQ(chown(p.c_str(), static_cast<uid_t>(uid), static_cast<gid_t>(uid)), 0);
    TProcessOptions options = Options();
    options.Uid = uid;
    options.ProcessLimit = 3;
    const TProcessResult r = RunVantrelc({"-q", "-j", "1000", "many"}, options);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    std::size_t bins = 0, others = 0;
    for (const auto& e : fs::directory_iterator(Path("many")))
        (e.path().extension() == ".bin" ? bins : others) += 1;
    EXPECT_EQ(bins, 1000u);
    EXPECT_EQ(others, 1000u) << "the sources, and no temporary file";
}

// Sixteen sources at once need more memory than the session gives, each alone much less:
// those that run out of memory beside the others convert alone afterwards.
TEST_F(HostileInputCli, SourcesOutOfMemoryBesideOthersConvertAlone)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer needs more address space than any limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer needs more address space than any limit leaves";
#endif
#endif
    for (int i = 0; i < 16; ++i)
        Write("big/s" + std::to_string(i) + ".cpp", "class A { x = " + std::to_string(i) + "; s = \"" + std::string(4u << 20, 'a') + "\"; };\r\n");
    TProcessOptions options = Options();
    options.AddressSpace = std::size_t{150} << 20;
    const TProcessResult r = RunVantrelc({"-q", "-j", "16", "big"}, options);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    std::size_t bins = 0, others = 0;
    for (const auto& e : fs::directory_iterator(Path("big")))
        (e.path().extension() == ".bin" ? bins : others) += 1;
    EXPECT_EQ(bins, 16u);
    EXPECT_EQ(others, 16u) << "the sources, and no temporary file";
}

// -o - on a terminal would fill it with binary bytes.
TEST_F(HostileInputCli, BinaryOutputToATerminalIsRefused)
{
    Write("x.cpp", kGood);
    TProcessOptions options = Options();
    options.StdoutTerminal = true;
    const TProcessResult r = RunVantrelc({"-o", "-", "x.cpp"}, options);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_THAT(r.Err, HasSubstr("standard output, which is a terminal"));
    EXPECT_FALSE(Exists("-"));
    EXPECT_FALSE(Exists("x.bin"));
}
#endif

// -o - writes the binarized config to standard output, its root name from the source's name,
// and no "Done." line among its bytes.
TEST_F(HostileInputCli, BinaryOutputToStandardOutput)
{
    Write("x.cpp", kGood);
    ASSERT_EQ(Run({"x.cpp"}).ExitCode, 0);
    const std::string expected = Read("x.bin");
    fs::remove(Path("x.bin"));
    const TProcessResult r = Run({"-o", "-", "x.cpp"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.OutBytes, expected);
    EXPECT_EQ(r.Err, "");
    EXPECT_FALSE(Exists("-"));
    EXPECT_FALSE(Exists("x.bin"));
}

// -o names a header the source includes: writing it would destroy what the output is made of.
TEST_F(HostileInputCli, ATargetTheRunHasReadIsRefused)
{
    Write("inc.h", "x = 1;\r\n");
    Write("m.cpp", "#include \"inc.h\"\r\ny = 2;\r\n");
    const TProcessResult r = Run({"-o", "inc.h", "m.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_THAT(r.Err, HasSubstr("m.cpp: error: Cannot create file inc.h: it is inc.h, which this source includes"));
    EXPECT_EQ(Read("inc.h"), "x = 1;\r\n");
}

// x.cpp and x.ext, named on the command line, would both write x.bin.
TEST_F(HostileInputCli, TwoSourcesForOneTargetAreBothRefused)
{
    Write("x.cpp", kGood);
    Write("x.ext", kGood);
    const TProcessResult r = Run({"x.cpp", "x.ext"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "x.cpp: failed\nx.ext: failed\n2 sources: 0 converted, 2 failed\n");
    EXPECT_EQ(r.Err, "x.cpp: error: writes x.bin, as x.ext does; neither is converted\n"
                     "x.ext: error: writes x.bin, as x.cpp does; neither is converted\n");
    EXPECT_FALSE(Exists("x.bin"));
}

// A base name of 235 bytes: the temporary file beside the target still has a legal name.
TEST_F(HostileInputCli, ALongButLegalNameConverts)
{
    const std::string name(235, 'n');
    Write(name + ".cpp", kGood);
    if (!Exists(name + ".cpp")) GTEST_SKIP() << "this system's paths are shorter";
    const TProcessResult r = Run({name + ".cpp"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(Exists(name + ".bin"));
}

#ifdef _WIN32
// The run-time lists a folder whose path has 260 characters or more as another folder, cut
// at that length: such a folder is reported, not passed over as if it held no sources.
TEST_F(HostileInputCli, AFolderBeyondWindowsPathLengthIsReportedNotPassedOver)
{
    // made and removed with the long-path prefix, which the program itself does not use
    const std::wstring prefix = L"\\\\?\\" + Path("").wstring();
    const std::wstring deep = prefix + L"deep\\" + std::wstring(250, L'd');
    const std::wstring source = deep + L"\\x.cpp";
    struct TRemove {
        std::wstring Folder, File;
        ~TRemove()
        {
            DeleteFileW(File.c_str());
            RemoveDirectoryW(Folder.c_str());
        }
    } remove{deep, source};
    ASSERT_TRUE(CreateDirectoryW((prefix + L"deep").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    const HANDLE h = CreateFileW(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    const TProcessResult r = Run({"deep"});
    EXPECT_EQ(r.ExitCode, 2) << r.Out;
    EXPECT_EQ(r.Err, "deep\\" + std::string(250, 'd') +
                         ": error: Cannot read folder: its path is longer than the 259 characters Windows lists\n");
}
#endif

// 1,000 nested classes: the error's class path shows its first and last five classes.
TEST_F(HostileInputCli, ALongClassPathIsShortened)
{
    std::string text;
    for (int i = 1; i <= 1000; ++i) text += "class c" + std::to_string(i) + "{";
    Write("deep.cpp", text + "x;");
    const TProcessResult r = Run({"deep.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_THAT(r.Err, ::testing::EndsWith(": error: Error on property x - c1000 - c999 - c998 - c997 - c996 - ... - "
                                           "c5 - c4 - c3 - c2 - c1: '=' expected after x\n"));
}

// -I of a folder that is not there finds nothing: most likely a typing error.
TEST_F(HostileInputCli, AMissingIncludeFolderWarns)
{
    Write("x.cpp", kGood);
    const TProcessResult r = Run({"-I", "nowhere", "x.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "x.cpp: Done.\n");
    EXPECT_EQ(r.Err, "vantrelc: warning: -I nowhere: no such folder\n");
}

} // namespace
