// Sources that cannot be read and targets that cannot be written: the run throws
// TFileError after its closing steps, and leaves every file it found as it was.
#include "LimitsSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vantrel::limits {
namespace {

constexpr std::string_view kSource = "class A { x = 1; };";
constexpr std::string_view kOldTarget = "an older target";

bool RunAsRoot()
{
#ifdef _WIN32
    return false;
#else
    return geteuid() == 0;
#endif
}

// Runs a conversion that must fail with a file error whose text begins with `message`.
void ExpectFileError(const std::filesystem::path& source, const std::filesystem::path& target,
                     std::string_view message)
{
    TConverter converter;
    TRecordingHost host;
    try {
        converter.ConvertFile(source.string(), target.string(), host);
        ADD_FAILURE() << "no TFileError for " << source << " -> " << target;
    } catch (const TFileError& e) {
        EXPECT_EQ(std::string_view(e.what()).substr(0, message.size()), message) << e.what();
    }
    EXPECT_EQ(host.Started, 1);
    EXPECT_EQ(host.Finished, 1) << "the closing steps run before the error leaves";
    EXPECT_EQ(host.Status, kStatusInProgress);
}

TEST(UnreadableSource, MissingOrAFolder)
{
    TTempDir dir;
    std::filesystem::create_directory(dir / "folder.cpp");
    for (const char* name : {"missing.cpp", "folder.cpp"}) {
        SCOPED_TRACE(name);
        const auto before = dir.Listing();
        ExpectFileError(dir / name, dir / "out.bin", "Cannot open file");
        EXPECT_EQ(dir.Listing(), before);
    }
}

// A sparse file of 3 GB, nearly all zeros, costs its sender nothing: refused before a byte
// of it is read (it once took twice its size in memory), and nothing is written.
TEST(UnreadableSource, LargerThan2GB)
{
    TTempDir dir;
    WriteFile(dir / "huge.cpp", kSource);
    std::filesystem::resize_file(dir / "huge.cpp", std::uintmax_t{3} << 30);
    const auto before = dir.Listing();
    TConverter converter;
    TRecordingHost host;
    try {
        converter.ConvertFile((dir / "huge.cpp").string(), (dir / "huge.bin").string(), host);
        ADD_FAILURE() << "no TFileError";
    } catch (const TFileError& e) {
        EXPECT_EQ(e.Reason, "the file is larger than 2 GB");
    }
    EXPECT_EQ(dir.Listing(), before);
}

TEST(UnreadableSource, NoReadPermission)
{
    if (kWindows) GTEST_SKIP() << "mode bits do not keep a Windows program from reading";
    if (RunAsRoot()) GTEST_SKIP() << "root reads a file whatever its mode bits say";
    TTempDir dir;
    WriteFile(dir / "locked.cpp", kSource);
    std::filesystem::permissions(dir / "locked.cpp", std::filesystem::perms::none);
    ExpectFileError(dir / "locked.cpp", dir / "out.bin", "Cannot open file");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bin"));
}

TEST(UnreadableSource, OpensButCannotBeRead)
{
    if (kWindows) GTEST_SKIP() << "needs the Linux process file system";
    // Opening works for anybody, reading fails with an I/O error: what a failing disk does.
    TTempDir dir;
    ExpectFileError("/proc/self/mem", dir / "out.bin", "Cannot open file");
    EXPECT_TRUE(dir.Listing().empty());
}

TEST(UnwritableTarget, FolderMissingOrAFile)
{
    TTempDir dir;
    WriteFile(dir / "in.cpp", kSource);
    WriteFile(dir / "plain.txt", kOldTarget);
    for (auto target : {dir / "missing" / "out.bin", dir / "plain.txt" / "out.bin"}) {
        SCOPED_TRACE(target.string());
        const auto before = dir.Listing();
        ExpectFileError(dir / "in.cpp", target, "Cannot create file");
        EXPECT_EQ(dir.Listing(), before);
    }
    EXPECT_EQ(ReadFile(dir / "plain.txt"), kOldTarget);
}

TEST(UnwritableTarget, TargetIsAFolder)
{
    TTempDir dir;
    WriteFile(dir / "in.cpp", kSource);
    std::filesystem::create_directory(dir / "in.bin");
    WriteFile(dir / "in.bin" / "keep.txt", kOldTarget);
    const auto before = dir.Listing();
    ExpectFileError(dir / "in.cpp", dir / "in.bin", "Cannot create file");
    EXPECT_EQ(dir.Listing(), before) << "the folder is kept and no temporary file is left";
    EXPECT_EQ(ReadFile(dir / "in.bin" / "keep.txt"), kOldTarget);
}

TEST(UnwritableTarget, ReadOnlyTargetStaysAsItWas)
{
    TTempDir dir;
    WriteFile(dir / "in.cpp", kSource);
    WriteFile(dir / "in.bin", kOldTarget);
    std::filesystem::permissions(dir / "in.bin", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
    const auto before = dir.Listing();
    ExpectFileError(dir / "in.cpp", dir / "in.bin", "Cannot create file");
    EXPECT_EQ(dir.Listing(), before);
    EXPECT_EQ(ReadFile(dir / "in.bin"), kOldTarget);
}

TEST(UnwritableTarget, FolderWithoutWritePermission)
{
    if (kWindows) GTEST_SKIP() << "a Windows folder's read-only mark does not stop writing";
    TTempDir dir;
    WriteFile(dir / "in.cpp", kSource);
    std::filesystem::path target;
    if (RunAsRoot()) {
        // Root may write in any folder by its mode bits; the process file system takes no
        // new files from anybody.
        if (!std::filesystem::is_directory("/proc/self")) GTEST_SKIP() << "no /proc here";
        target = "/proc/vantrel-limits-test.bin";
    } else {
        std::filesystem::create_directory(dir / "locked");
        std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
        target = dir / "locked" / "in.bin";
    }
    ExpectFileError(dir / "in.cpp", target, "Cannot create file");
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
} // namespace vantrel::limits
