#include "platform/archive.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Pieces(const std::string& bytes, std::size_t limit) {
    CArchive ar(bytes);
    std::vector<std::string> pieces;
    std::string piece;
    while (ar.ReadString(piece, limit)) pieces.push_back(piece);
    return pieces;
}

struct PieceCase {
    const char* name;
    std::string bytes;
    std::size_t limit;
    std::vector<std::string> pieces;
};

TEST(ArchiveTest, ReadStringSplitsLinesAndLongLines) {
    const std::string k1000(1000, 'x');
    const std::string k999(999, 'y');
    const PieceCase cases[] = {
        {"crlf lines", "a\r\nbc\r\n", 1000, {"a", "bc"}},
        {"lone lf", "a\nb\n", 1000, {"a", "b"}},
        {"last line without end", "a\r\nlast", 1000, {"a", "last"}},
        {"empty lines", "\r\n\n\r\n", 1000, {"", "", ""}},
        {"no bytes", "", 1000, {}},
        {"lone cr is a character", "a\rb\r\n", 1000, {"a\rb"}},
        {"exactly the limit", k1000 + "\r\nnext\r\n", 1000, {k1000, "", "next"}},
        {"exactly the limit, lf", k1000 + "\nnext", 1000, {k1000, "", "next"}},
        {"exactly the limit at the end", k1000, 1000, {k1000}},
        {"one below the limit", k999 + "\r\nnext\r\n", 1000, {k999, "next"}},
        {"longer than the limit", "abcdefg\r\nh\r\n", 3, {"abc", "def", "g", "h"}},
        {"twice the limit", "abcdef\r\n", 3, {"abc", "def", ""}},
        {"cr just past the limit", "abc\r\n", 3, {"abc", ""}},
    };
    for (const PieceCase& c : cases) {
        EXPECT_EQ(Pieces(c.bytes, c.limit), c.pieces) << c.name;
    }
}

TEST(ArchiveTest, EndOfBytesLeavesTheLineAlone) {
    CArchive ar(std::string("only\r\n"));
    std::string line;
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "only");
    EXPECT_FALSE(ar.ReadString(line));
    EXPECT_EQ(line, "only");
    EXPECT_FALSE(ar.ReadString(line));
}

TEST(ArchiveTest, WriteStringAppendsBytesAsTheyAre) {
    CArchive ar;
    EXPECT_TRUE(ar.IsStoring());
    ar.WriteString("p = 0.5\r\n");
    ar.WriteString("");
    ar.WriteString("tail\n");
    EXPECT_EQ(ar.Bytes(), "p = 0.5\r\ntail\n");

    CArchive back(ar.Bytes());
    EXPECT_TRUE(back.IsLoading());
    EXPECT_EQ(Pieces(back.Bytes(), 1000), (std::vector<std::string>{"p = 0.5", "tail"}));
}

TEST(ArchiveTest, WrongDirectionThrows) {
    CArchive storing;
    std::string line;
    EXPECT_THROW(storing.ReadString(line), std::logic_error);
    CArchive loading(std::string("x"));
    EXPECT_THROW(loading.WriteString("y"), std::logic_error);
}

}  // namespace
