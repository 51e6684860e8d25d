/*
 * Runs the INI parser over small texts and compares the result with a flat map, then sends a map
 * through the writer and the parser again. A key inside a group is stored as group/key, while one
 * under [General] or before the first group has no prefix, so both directions have to treat that
 * group apart. Lines that are not key=value are dropped without failing the rest of the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/IniText.h"

namespace {

using platform::IniValues;

IniValues Parse(const std::string& text)
{
    return platform::ParseIniText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(IniTextTest, ReadsQtsLayout)
{
    const struct {
        const char* what;
        std::string text;
        IniValues values;
    } rows[] = {
        {"groups", "[General]\nname=a\n\n[window]\nx=100\ny=-20\n",
         {{"name", "a"}, {"window/x", "100"}, {"window/y", "-20"}}},
        {"no group is General", "x=1\n[window]\nx=2\n", {{"x", "1"}, {"window/x", "2"}}},
        {"CRLF and spaces", "[window]\r\n  x = 3 \r\n", {{"window/x", "3"}}},
        {"a byte-order mark", "\xEF\xBB\xBF[window]\nx=4", {{"window/x", "4"}}},
        {"quoted, with escapes", "[s]\nv=\"a \\\"b\\\" \\\\c\"\n", {{"s/v", "a \"b\" \\c"}}},
        {"the last of a key twice", "[w]\nx=1\nx=2\n", {{"w/x", "2"}}},
        {"comments and garbage", ";c\n#c\n=v\nnothing\n[\n[w]\nx=5\n", {{"w/x", "5"}}},
        {"an empty value", "[w]\nx=\n", {{"w/x", ""}}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Parse(row.text), row.values) << row.what;
    }
}

TEST(IniTextTest, WhatIsWrittenReadsBack)
{
    const IniValues values{{"window/x", "-32767"},
                           {"window/captionHidden", "1"},
                           {"top", "General's"},
                           {"servers/list", "time.test:123, [::1]:123"},
                           {"odd/value", " \"quoted\\\" = ; "},
                           {"odd/empty", ""}};
    const std::string text = platform::IniText(values);
    // With a start position of 0, rfind can match only at the beginning, so the unprefixed key has
    // to come first, under its own header.
    EXPECT_EQ(text.rfind("[General]\ntop=", 0), 0u) << text;
    // Keys come out in order within their group: captionHidden stands before x although the
    // literal above names x first.
    EXPECT_NE(text.find("[window]\ncaptionHidden=1\nx=-32767\n"), std::string::npos) << text;
    EXPECT_EQ(Parse(text), values) << text;
}

}  // namespace
