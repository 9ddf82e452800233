// The archive reader against small fixture archives.
#include "runtime/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "pc/tests/machine_fixture.h"
#include "runtime/archive_format.h"
#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;

// A .map resource is a 768-byte palette followed by a 64000-byte picture. Different fill letters
// let a test tell which of the two it has read.
std::string map_payload(char palette, char picture) {
    return std::string(768, palette) + std::string(64000, picture);
}

// Every test changes into a fresh directory named after itself, because the reader looks for the
// archive in the current directory.
class Archive : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_test::headless_machine();
        dir_ = ts::fresh_dir(std::string("archive-") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    // An archive left open would carry over into the next test. The result is ignored because a
    // close with nothing open reports an error.
    void TearDown() override { runtime::CloseArchive(); }
    std::string dir_;
};

TEST_F(Archive, LookupsFollowTheDirectoryExactly) {
    ts::write_archive(dir_, {{"alpha.pal", std::string(768, 'a')},
                             {"backgr.map", map_payload('p', 'q')},
                             {"zeta.dat", "last record"}});
    ASSERT_FALSE(runtime::OpenArchive());
    struct Case {
        const char* name;
        bool found;
    };
    // Asking for the last record before the first shows that a lookup does not go on from where
    // the previous one stopped. The near misses differ in case, by one character less and by one
    // more.
    for (const Case c : {Case{"zeta.dat", true}, Case{"alpha.pal", true}, Case{"Alpha.pal", false},
                         Case{"alpha.pa", false}, Case{"alpha.pal.", false}, Case{"", false},
                         Case{"omega", false}}) {
        // FindResource returns true when the name is missing, hence the negation.
        EXPECT_EQ(runtime::FindResource(c.name), !c.found) << c.name;
    }
    ASSERT_FALSE(runtime::FindResource("backgr.map"));
    std::string palette(768, 0);
    std::string picture(64000, 0);
    // The second read continues where the first ended, so the palette must be taken before the
    // picture.
    EXPECT_EQ(runtime::ReadPayload(palette.data(), 768), 768u);
    EXPECT_EQ(runtime::ReadPayload(picture.data(), 64000), 64000u);
    EXPECT_EQ(palette, std::string(768, 'p'));
    EXPECT_EQ(picture, std::string(64000, 'q'));
}

TEST_F(Archive, NotFoundLeavesTheDataAtItsStart) {
    ts::write_archive(dir_, {{"a.dat", "first"}, {"b.dat", "second"}});
    ASSERT_FALSE(runtime::OpenArchive());
    ASSERT_FALSE(runtime::FindResource("b.dat"));
    // The failed lookup moves the read position from "second" back to the start of the data, which
    // is why the next read gives "first".
    EXPECT_TRUE(runtime::FindResource("c.dat"));
    char got[5];
    ASSERT_EQ(runtime::ReadPayload(got, 5), 5u);
    EXPECT_EQ(std::string(got, 5), "first");
}

TEST_F(Archive, FirstOfTwoEqualNamesWins) {
    ts::write_archive(dir_, {{"a.dat", "AAAA"}, {"b.dat", "BBBB"}});
    // Rename the second record to the first one's name.
    std::string table = ts::read_file(dir_ + "/KORVELT1.TBL");
    // A record begins with the length byte of its name, so index 1 is the first letter and "b.dat"
    // turns into "a.dat".
    table[runtime::kRecordBytes + 1] = table[1];
    ts::write_file(dir_ + "/KORVELT1.TBL", table);
    ASSERT_FALSE(runtime::OpenArchive());
    ASSERT_FALSE(runtime::FindResource("a.dat"));
    char got[4];
    runtime::ReadPayload(got, 4);
    EXPECT_EQ(std::string(got, 4), "AAAA");
}

TEST_F(Archive, MissingFilesOpenNothing) {
    ts::write_file(dir_ + "/KORVELT1.DAT", "data");
    EXPECT_TRUE(runtime::OpenArchive());
    EXPECT_NE(runtime::CloseArchive(), 0);
    EXPECT_TRUE(runtime::FileExists("korvelt1.dat")) << "names match without regard to case";
    EXPECT_FALSE(runtime::FileExists("korvelt1.tbl"));
}

TEST_F(Archive, OffsetBeyondTheDataComesUpShort) {
    ts::write_archive(dir_, {{"a.dat", "tiny"}});
    std::string table = ts::read_file(dir_ + "/KORVELT1.TBL");
    // The name is still found, since the lookup does not check the offset against the data; the
    // read then delivers 0 bytes.
    table[runtime::kOffsetField + 1] = 0x7F;  // far past the end
    ts::write_file(dir_ + "/KORVELT1.TBL", table);
    ASSERT_FALSE(runtime::OpenArchive());
    ASSERT_FALSE(runtime::FindResource("a.dat"));
    char got[768];
    EXPECT_EQ(runtime::ReadPayload(got, 768), 0u);
}

TEST_F(Archive, OverlongNameLengthStaysInsideItsRecord) {
    ts::write_archive(dir_, {{"a.dat", "A"}, {"b.dat", "B"}});
    std::string table = ts::read_file(dir_ + "/KORVELT1.TBL");
    // The length byte now claims 200 characters, far more than a record holds. The first record no
    // longer matches "a.dat", but the search must still step on by one record.
    table[0] = static_cast<char>(200);
    ts::write_file(dir_ + "/KORVELT1.TBL", table);
    ASSERT_FALSE(runtime::OpenArchive());
    EXPECT_FALSE(runtime::FindResource("b.dat")) << "the next record is read where it starts";
    EXPECT_TRUE(runtime::FindResource("a.dat"));
}

using ArchiveDeath = Archive;

TEST_F(ArchiveDeath, BrokenDirectoriesStopWithTheIoErrorReport) {
    struct Case {
        const char* what;
        size_t keep;  // bytes of a two-record directory left
    };
    // Keeping 31 bytes leaves one whole 21-byte record and 10 bytes of the second, so the search
    // for "b.dat" runs into the cut.
    for (const Case c : {Case{"empty", 0}, Case{"truncated record", 21 + 10}}) {
        ts::write_archive(dir_, {{"a.dat", "A"}, {"b.dat", "B"}});
        const std::string table = ts::read_file(dir_ + "/KORVELT1.TBL");
        ts::write_file(dir_ + "/KORVELT1.TBL", table.substr(0, c.keep));
        // The statement runs in a child process, so its exit does not end the test run and the
        // parent opens no archive.
        EXPECT_EXIT(
            {
                runtime::OpenArchive();
                runtime::FindResource("b.dat");
            },
            ::testing::ExitedWithCode(100), "")
            << c.what;
    }
}

}  // namespace
