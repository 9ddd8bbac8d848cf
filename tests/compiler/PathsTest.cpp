#include "vantrel/support/Paths.h"

#include <gtest/gtest.h>

using namespace vantrel;

#ifdef _WIN32
#define SEP "\\"
#else
#define SEP "/"
#endif

TEST(Paths, TargetAndRootNameFollowTheLastSeparator)
{
    EXPECT_EQ(TargetPathFor("cfg" SEP "Test.cpp"), "cfg" SEP "Test.bin");
    EXPECT_EQ(TargetPathFor("my.mod" SEP "config"), "my.mod" SEP "config.bin");
    EXPECT_EQ(TargetPathFor("a.b.CPP"), "a.b.bin");
    EXPECT_EQ(FileNamePart("x" SEP "y" SEP "Test.bin"), "Test.bin");
    EXPECT_EQ(FolderOf("x" SEP "y" SEP "Test.cpp"), "x" SEP "y" SEP);
    EXPECT_EQ(FolderOf("Test.cpp"), SEP);
#ifdef _WIN32
    EXPECT_EQ(FileNamePart("C:Test.bin"), "Test.bin");
    EXPECT_EQ(FolderOf("C:\\config.cpp"), "C:\\");
    EXPECT_EQ(FolderOf("C:config.cpp"), "C:\\");
#endif
}

TEST(Paths, SourceExtensionInAnyCase)
{
    for (const char* yes : {"a.cpp", "a.CPP", "a.Cpp", "dir.x" SEP "b.cPp"}) EXPECT_TRUE(HasSourceExtension(yes)) << yes;
    for (const char* no : {"a.cpp.txt", "a.cp", "a", "a.cpp" SEP "b", ".cppx", "a.c++"})
        EXPECT_FALSE(HasSourceExtension(no)) << no;
}
