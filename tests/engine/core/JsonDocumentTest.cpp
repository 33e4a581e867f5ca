// Bounded JSON reading: every text is answered (parsed, or refused with why), and previews of
// huge values stay short.
#include "engine/core/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts all openers before all closers, so Nested(3) is [[[]]]. The innermost empty pair counts as
// a level, which makes Nested(8) exactly eight deep.
std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonDocumentTest, EveryTextIsParsedOrRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string text;
        bool parses;
        const char* why;  // part of the reason when refused
    };
    // The first number bounds the size, the second the depth. Each refused bound case breaks just
    // one of them: sixty thousand levels take 120000 characters and fit the size, while the 200000
    // spaces between two brackets nest only once.
    const engine::JsonLimits limits{200000, 8};
    const Case cases[] = {
        {"a plain object", R"({"a": [1, {"b": 2}]})", true, ""},
        {"nesting at the bound", Nested(8), true, ""},
        {"nesting one past the bound", Nested(9), false, "deeper than the 8 levels"},
        {"sixty thousand deep (crashed the warning code)", Nested(60000), false, "deeper"},
        {"brackets inside a text do not nest", "{\"a\": \"" + std::string(50, '[') + "\"}", true, ""},
        {"an escaped quote does not end the text", R"({"a": "\"[[[[[[[[[[[[", "b": 1})", true, ""},
        {"past the size bound", "[" + std::string(200000, ' ') + "]", false, "more than the 200000 allowed"},
        {"a number too large for a double", R"({"dayTime": 1e400})", false, "number overflow"},
        {"a syntax error", "{\"a\": }", false, "syntax error"},
        {"an empty text", "", false, "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::JsonFailure failure;
        const auto parsed = engine::ParseJson(c.text, &failure, limits);
        // The reason is printed on a mismatch, so a text that was wrongly refused tells why.
        EXPECT_EQ(parsed.has_value(), c.parses) << failure.Text();
        if (!c.parses) EXPECT_NE(failure.Text().find(c.why), std::string::npos) << failure.Text();
    }
}

TEST(JsonDocumentTest, ASyntaxErrorNamesItsLineAndColumn) {
    engine::JsonFailure failure;
    // The colon is missing on the third line: two spaces, "b" in columns 3 to 5, a space, then the
    // unexpected 2 in column 7. Both positions count from 1.
    EXPECT_FALSE(engine::ParseJson<nlohmann::ordered_json>("{\n  \"a\": 1,\n  \"b\" 2\n}", &failure));
    EXPECT_EQ(failure.line, 3);
    EXPECT_EQ(failure.column, 7);
    // Searching backwards from position 0 matches only at the start, so this checks a prefix.
    EXPECT_EQ(failure.Text().rfind("line 3 column 7: ", 0), 0u) << failure.Text();
}

TEST(JsonDocumentTest, APreviewIsTheStartOfTheValueAndNeverTheWholeOfAHugeOne) {
    nlohmann::json huge = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i)
        huge.push_back({{"k", i}});
    const std::string preview = engine::JsonPreview(huge, 40);
    // The limit includes the dots: 37 characters of the value and three dots.
    EXPECT_EQ(preview.size(), 40u);
    EXPECT_EQ(preview.rfind(R"([{"k":0},{"k":1},)", 0), 0u) << preview;
    EXPECT_EQ(preview.substr(37), "...");

    EXPECT_EQ(engine::JsonPreview(nlohmann::json{{"x", 1}, {"y", "two"}}), R"({"x":1,"y":"two"})");
    // The opening quote, six letters and three dots make ten. The closing quote is lost with the
    // cut.
    EXPECT_EQ(engine::JsonPreview(nlohmann::json(std::string(100000, 'a')), 10), "\"aaaaaa...");
    EXPECT_EQ(engine::JsonPreview(nlohmann::json(3.5)), "3.5");
}

}  // namespace
