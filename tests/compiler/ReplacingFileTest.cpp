// The save in pieces: the target changes only at Commit, all at once; a file never
// committed, or refused, leaves the folder as it was.
#include "TempFolder.h"

#include "vantrel/compiler/FileIO.h"

#include <gtest/gtest.h>

using namespace vantrel;
using test::TTempFolder;

TEST(ReplacingFile, TheTargetChangesOnlyAtCommit)
{
    TTempFolder dir;
    const std::string target = dir.Write("a.cpp", "old");
    {
        TReplacingFile out(target);
        out.Write("new ");
        out.Write("text");
        EXPECT_EQ(TTempFolder::Read(target), "old");
        out.Commit();
    }
    EXPECT_EQ(TTempFolder::Read(target), "new text");
    EXPECT_EQ(dir.Count(), 1u);
    {
        TReplacingFile out(target);
        out.Write("lost");
    }  // never committed
    EXPECT_EQ(TTempFolder::Read(target), "new text");
    EXPECT_EQ(dir.Count(), 1u);
}

TEST(ReplacingFile, WithoutReplacingAnExistingFileStays)
{
    TTempFolder dir;
    const std::string target = dir.File("b.cpp");
    TReplacingFile out(target);
    out.Write("mine");
    dir.Write("b.cpp", "theirs");  // appears while the text is written
    try {
        out.Commit(false);
        ADD_FAILURE() << "committed over an existing file";
    } catch (const TFileError& e) {
        EXPECT_EQ(e.Reason, "the file exists");
    }
    EXPECT_EQ(TTempFolder::Read(target), "theirs");
    EXPECT_EQ(dir.Count(), 1u);

    const std::string fresh = dir.File("c.cpp");
    TReplacingFile other(fresh);
    other.Write("text");
    other.Commit(false);
    EXPECT_EQ(TTempFolder::Read(fresh), "text");
    EXPECT_EQ(dir.Count(), 2u);
}

TEST(ReplacingFile, AFolderInTheWayIsAnError)
{
    TTempFolder dir;
    std::filesystem::create_directory(dir.Path / "d.cpp");
    EXPECT_THROW(TReplacingFile(dir.File("d.cpp")), TFileError);
    EXPECT_EQ(dir.Count(), 1u);
}

// Written in uneven pieces across the steps in which the file is sent on to the disk, a
// file of several megabytes arrives whole and in order.
TEST(ReplacingFile, ALargeFileInUnevenPiecesArrivesWhole)
{
    TTempFolder dir;
    const std::string target = dir.Write("big.bin", "old");
    std::string bytes(std::size_t{13} << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    {
        TReplacingFile out(target);
        std::size_t at = 0;
        for (std::size_t piece : {std::size_t{1}, std::size_t{5} << 20, (std::size_t{3} << 20) + 7, std::size_t{4096}}) {
            out.Write(std::string_view(bytes).substr(at, piece));
            at += piece;
        }
        out.Write(std::string_view(bytes).substr(at));
        out.Commit();
    }
    EXPECT_TRUE(TTempFolder::Read(target) == bytes);
    EXPECT_EQ(dir.Count(), 1u);
}
