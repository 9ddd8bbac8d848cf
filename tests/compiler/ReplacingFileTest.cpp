// The save in pieces: the target changes only at Commit, all at once; a file never
// committed, or refused, leaves the folder as it was.
#include "TempFolder.h"

#include "vantrel/support/FileIO.h"
#include "vantrel/support/TempFiles.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// Room reserved ahead is never content: whatever was reserved, flushed or not, early or
// at the end, the target holds exactly the bytes written.
TEST(ReplacingFile, ReservedRoomIsNeverContent)
{
    const std::string bytes(100000, 'b');
    struct TCase {
        unsigned long long Reserved;
        TSaveFlush Flush;
        bool FlushEarly;  // an explicit flush halfway, more bytes after it
    } const cases[] = {
        {0, TSaveFlush::ToDisk, false},      {1, TSaveFlush::ToDisk, false},
        {bytes.size(), TSaveFlush::ToDisk, true}, {bytes.size() * 3 + (1u << 20), TSaveFlush::ToDisk, false},
        {bytes.size(), TSaveFlush::Skip, false},  {bytes.size() * 3 + (1u << 20), TSaveFlush::Skip, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "reserved " << c.Reserved << (c.Flush == TSaveFlush::Skip ? ", no flush" : "")
                                        << (c.FlushEarly ? ", flushed halfway" : ""));
        TTempFolder dir;
        const std::string target = dir.Write("r.bin", "old");
        {
            TReplacingFile out(target, c.Flush);
            out.Reserve(c.Reserved);
            out.Write(std::string_view(bytes).substr(0, 40000));
            if (c.FlushEarly) out.Flush();
            out.Write(std::string_view(bytes).substr(40000));
            EXPECT_EQ(TTempFolder::Read(target), "old");
            out.Commit();
        }
        EXPECT_EQ(std::filesystem::file_size(target), bytes.size());
        EXPECT_TRUE(TTempFolder::Read(target) == bytes);
        EXPECT_EQ(dir.Count(), 1u);
    }
    // The save of a known size reserves its own; without the flush it saves the same.
    TTempFolder dir;
    const std::string target = dir.Write("s.bin", "old");
    SaveReplacing(target, std::vector<unsigned char>{'n', 'e', 'w'}, TSaveFlush::Skip);
    EXPECT_EQ(TTempFolder::Read(target), "new");
    EXPECT_EQ(dir.Count(), 1u);
}

// A link in the target's place is replaced by the new file; the file it points to, outside
// the folder, is never written. Without replacing, a link counts as an existing file.
TEST(ReplacingFile, ALinkIsReplacedNeverWrittenThrough)
{
    TTempFolder dir;
    std::filesystem::create_directory(dir.Path / "mod");
    const std::string victim = dir.Write("victim.rc", "victim");
    std::error_code ec;
    std::filesystem::create_symlink(victim, dir.Path / "mod" / "config.bin", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    const std::string link = (dir.Path / "mod" / "config.bin").string();

    TReplacingFile keep(link);
    keep.Write("new");
    EXPECT_THROW(keep.Commit(false), TFileError);
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    SaveReplacing(link, std::vector<unsigned char>{'n', 'e', 'w'});
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TTempFolder::Read(link), "new");
    EXPECT_EQ(TTempFolder::Read(victim), "victim");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path / "mod"), {}), 1);
}

// The temporary name does not grow with the target's: a name near the system's limit of 255
// bytes saves like any other.
TEST(ReplacingFile, ANameNearTheLimitSaves)
{
    TTempFolder dir;
    const std::string target = dir.File(std::string(235, 'n') + ".bin");
    if (!std::ofstream(target)) GTEST_SKIP() << "this system's paths are shorter";
    SaveReplacing(target, std::vector<unsigned char>{'o', 'k'});
    EXPECT_EQ(TTempFolder::Read(target), "ok");
    EXPECT_EQ(dir.Count(), 1u);
}

// What a signal's or a closed console's handler does: the file being written goes, the save
// then fails and the target stays as it was.
TEST(ReplacingFile, TheCleanupRemovesAFileBeingWritten)
{
    TTempFolder dir;
    const std::string target = dir.Write("t.bin", "old");
    {
        TReplacingFile out(target);
        out.Write("new");
        EXPECT_EQ(dir.Count(), 2u);
        RemoveRegisteredTempFiles();
        EXPECT_THROW(out.Commit(), TFileError);
    }
    EXPECT_EQ(TTempFolder::Read(target), "old");
    EXPECT_EQ(dir.Count(), 1u);
    // A save that has ended is no longer in the table.
    SaveReplacing(target, std::vector<unsigned char>{'n', 'e', 'w'});
    RemoveRegisteredTempFiles();
    EXPECT_EQ(TTempFolder::Read(target), "new");
}

#ifndef _WIN32
// SIGINT, SIGTERM and SIGHUP in the middle of a save end the process as before, and the
// temporary file goes with it; a signal that was ignored (nohup) stays ignored.
TEST(ReplacingFile, ASignalDuringTheSaveLeavesNoTemporaryFile)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, 0}) {
        SCOPED_TRACE(signal);
        TTempFolder dir;
        const std::string target = dir.Write("t.bin", "old");
        int ready[2], hold[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(hold), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (signal == 0) std::signal(SIGHUP, SIG_IGN);
            InstallTempFileCleanup();
            TReplacingFile out(target);
            out.Write("new");
            (void)!write(ready[1], "s", 1);
            char c;
            (void)!read(hold[0], &c, 1);  // held here until the signal comes
            _exit(3);
        }
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        EXPECT_EQ(dir.Count(), 2u) << "the temporary file is there while the save runs";
        kill(child, signal == 0 ? SIGHUP : signal);
        if (signal == 0) kill(child, SIGTERM);  // still alive after the ignored hangup
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal == 0 ? SIGTERM : signal);
        }
        EXPECT_EQ(dir.Count(), 1u);
        EXPECT_EQ(TTempFolder::Read(target), "old");
        for (int fd : {ready[0], ready[1], hold[0], hold[1]}) close(fd);
    }
}
#endif
