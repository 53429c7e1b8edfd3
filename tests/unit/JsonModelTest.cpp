/*
 * Checks the JSON value type, its reader and writer, and the BaseModel getters built on them. Text
 * goes through ParseJson into a shared document, and a BaseModel wraps that document without
 * copying it. Many getters convert through a value's text form, so the first tests pin down that
 * form and the later ones rely on it. A missing key mostly reads as a default, while a present
 * value that does not fit throws JsonValueError.
 */
#include <gtest/gtest.h>

#include "game/data/BaseModel.h"

using namespace vexmoor;

namespace {

// The parse result is dereferenced unchecked, so json must be a well-formed object.
BaseModel ModelOf(const char* json) { return BaseModel(ParseJson(json)->AsObject()); }

}  // namespace

TEST(JsonValue, NumbersKeepTheirKindAndRenderTheirTextForm) {
    auto doc = ParseJson(R"({"i": 7, "d": 3.0, "f": 2.5, "big": 1e20, "t": true, "s": "x"})")->AsObject();
    EXPECT_EQ(doc->Find("i")->kind(), JsonValue::Kind::Integer);
    EXPECT_EQ(doc->Find("d")->kind(), JsonValue::Kind::Double);
    // A whole double loses its fraction in the text form but keeps it in written JSON, as 3.0
    // below, so it reads back as a Double and not as an Integer.
    EXPECT_EQ(doc->Find("d")->TextForm(), "3");
    EXPECT_EQ(doc->Find("f")->TextForm(), "2.5");
    EXPECT_EQ(doc->Find("big")->TextForm(), "1E+20");
    EXPECT_EQ(doc->Find("t")->TextForm(), "True");
    EXPECT_EQ(WriteJson(doc), R"({"i":7,"d":3.0,"f":2.5,"big":1e+20,"t":true,"s":"x"})");  // file order kept
    EXPECT_FALSE(ParseJson("{oops"));
}

TEST(JsonValue, NestingIsBoundedWhereTextIsReadAndWritten) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    auto deepest = ParseJson(nested(kMaxJsonDepth));
    ASSERT_TRUE(deepest) << "every level the bound allows reads";
    EXPECT_EQ(WriteJson(*deepest), nested(kMaxJsonDepth));

    // The enclosing object adds a level of its own, so the first case is two past the bound. The
    // 30,000 case must end in the same message and not in an exhausted stack.
    for (int depth : {kMaxJsonDepth + 1, 30'000}) {
        std::string why;
        EXPECT_FALSE(ParseJson("{\"a\": " + nested(depth) + "}", &why)) << depth;
        EXPECT_NE(why.find("nested deeper than 64"), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(ParseJson("[1, 2", &why));
    EXPECT_NE(why.find("parse error"), std::string::npos) << "the reader's own reason: " << why;

    // A value built in code past the bound is not written, since it could not be read back.
    JsonValue deep = std::make_shared<JsonArray>();
    // The value starts as one array and each pass wraps it once more, giving kMaxJsonDepth + 1
    // levels, the smallest depth that must be refused.
    for (int i = 0; i < kMaxJsonDepth; ++i) {
        auto outer = std::make_shared<JsonArray>();
        outer->elements.push_back(deep);
        deep = outer;
    }
    EXPECT_THROW(WriteJson(deep), JsonValueError);
}

struct IntCase {
    const char* json;
    int expected;
};
class ModelGetInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(ModelGetInt, ReadsThroughTheTextForm) {
    EXPECT_EQ(ModelOf(GetParam().json).GetInt("v"), GetParam().expected) << GetParam().json;
}
// The number 7, the string "7" and 7.0 share the text form "7" and so read alike. A missing key
// gives 0.
INSTANTIATE_TEST_SUITE_P(Values, ModelGetInt,
                         ::testing::Values(IntCase{R"({"v": 7})", 7}, IntCase{R"({"v": "7"})", 7},
                                           IntCase{R"({"v": 7.0})", 7}, IntCase{R"({"v": -12})", -12},
                                           IntCase{R"({})", 0}));

TEST(BaseModel, PresentButUnusableValuesThrowInsteadOfReadingAsDefault) {
    // None of these has a text form that is a whole number within int. 3000000000 is above
    // 2147483647, though GetLong accepts it below.
    for (const char* json :
         {R"({"v": 2.5})", R"({"v": "True"})", R"({"v": null})", R"({"v": 3000000000})", R"({"v": [1]})"})
        EXPECT_THROW(ModelOf(json).GetInt("v"), JsonValueError) << json;
    EXPECT_THROW(ModelOf(R"({"v": 1})").GetBool("v"), JsonValueError);
    EXPECT_THROW(ModelOf(R"({"v": null})").GetAsString("v"), JsonValueError);
    EXPECT_THROW(ModelOf(R"({})").Item("v"), JsonValueError);
    EXPECT_EQ(ModelOf(R"({"v": 3000000000})").GetLong("v"), 3000000000LL);
}

TEST(BaseModel, StringGettersDistinguishStringsFromTextForms) {
    auto model = ModelOf(R"({"n": 7, "s": "a", "list": ["a", 1, "b", null]})");
    EXPECT_EQ(model.GetString("n"), std::nullopt);
    EXPECT_EQ(model.GetAsString("n"), "7");
    EXPECT_EQ(model.GetAsString("absent"), "");
    EXPECT_EQ(model.GetString("s"), "a");
    // Elements that are not strings are left out, not converted: 1 and null vanish and "a", "b"
    // remain.
    EXPECT_EQ(model.GetStringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(model.GetStringList("absent").empty());
    EXPECT_TRUE(model.GetStringList("s").empty());
}

TEST(BaseModel, ModelsShareTheirDocumentAndSetWithoutOneDoesNothing) {
    auto doc = ParseJson(R"({"items": [{"id": "a"}, 5, {"id": "b"}]})")->AsObject();
    BaseModel config(doc);
    std::function<std::shared_ptr<BaseModel>(JsonDocument)> make = [](JsonDocument d) {
        return std::make_shared<BaseModel>(d);
    };
    auto items = config.GetModelListFromArray<BaseModel>("items", make);
    ASSERT_TRUE(items);
    // Since the 5 is skipped, index 1 is the third array element. Setting its id shows up in the
    // original document because each model points into it.
    ASSERT_EQ(items->size(), 2u);  // the number is skipped
    (*items)[1]->Set("id", "changed");
    EXPECT_EQ(WriteJson(doc), R"({"items":[{"id":"a"},5,{"id":"changed"}]})");
    EXPECT_FALSE(config.GetModelListFromArray<BaseModel>("absent", make));

    BaseModel empty;
    EXPECT_NO_THROW(empty.Set("k", 1));
    EXPECT_EQ(empty.GetInt("k"), 0);
}

TEST(BaseModel, EnumsReadByNameOrNumber) {
    enum class Kind { First = 0, Second = 1 };
    const std::vector<std::pair<std::string_view, Kind>> names{{"First", Kind::First},
                                                               {"Second", Kind::Second}};
    EXPECT_EQ(ModelOf(R"({"k": "Second"})").GetEnum("k", names), Kind::Second);
    // A string of digits is matched against the enum's numeric value, so "1" gives Second. Names
    // must match in case, and a missing key throws instead of giving the first value.
    EXPECT_EQ(ModelOf(R"({"k": "1"})").GetEnum("k", names), Kind::Second);
    EXPECT_THROW(ModelOf(R"({"k": "second"})").GetEnum("k", names), JsonValueError);
    EXPECT_THROW(ModelOf(R"({})").GetEnum("k", names), JsonValueError);
}
