// The pieces under the public database: the wire form, the checks of names, the field
// cache and the keychain file.

#include "cloud/core/CloudJson.h"
#include "cloud/core/RecordSchema.h"
#include "cloud/database/FieldCache.h"
#include "common/ExternalTool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace lumigra::testing {
namespace {

using namespace cloud;

TEST(CloudJson, RecordsQueriesAndCursorsSurviveTheWireAndBadInputIsRefused) {
    // The 42 is the creation date in milliseconds. It is kept beside the fields, so it needs its
    // own check after the round trip.
    CloudRecord record{"Images", "N-1", {42}, {}};
    record.set("voteCount", std::int64_t{-3});
    record.set("title", std::string("é \"quoted\""));
    record.set("createdAt", Timestamp{1234567890123});
    record.set("user", RecordReference{"U-1"});
    record.set("thumbnail", AssetRef{std::string(64, 'a'), "/tmp/x"});
    // Goes through real text with dump and parse, so the quotes and the accented letter are
    // escaped and read back too.
    CloudRecord back = recordFromJson(nlohmann::json::parse(recordToJson(record).dump()));
    EXPECT_EQ(back.recordName, "N-1");
    EXPECT_EQ(back.creationDate.milliseconds, 42);
    // Equal although the asset's local path is dropped on the way: comparing asset references
    // leaves the path out, which is why the next line checks it separately.
    EXPECT_EQ(back.fields, record.fields);
    EXPECT_EQ(back.asset("thumbnail")->filePath, "") << "a local path never travels";

    CloudQuery query{"Images", {{"voteCount", CompareOp::GreaterEqual, std::int64_t{3}}}, {{"createdAt", false}}};
    QueryCursor cursor = cursorAfter(query, record);
    QueryCursor cursorBack = cursorFromText(cursorToText(cursor));
    EXPECT_EQ(cursorBack.afterName, "N-1");
    EXPECT_EQ(cursorBack.afterValues, cursor.afterValues);
    // An empty string means that nothing was found wrong.
    EXPECT_EQ(validateCursor(cursorBack), "");

    // Parsing is told not to throw, so the cut-off "{" becomes a discarded value and the refusal
    // must come from recordFromJson. The others are valid JSON of the wrong shape: an array, a
    // numeric type, text under an integer tag, two tags in one field, and an unknown tag.
    for (const char* bad : {"{", "[]", R"({"type": 5})", R"({"type": "Images", "fields": {"a": {"i": "x"}}})",
                            R"({"type": "Images", "fields": {"a": {"i": 1, "s": "x"}}})", R"({"type": "Images", "fields": {"a": {"q": 1}}})"})
        EXPECT_THROW(recordFromJson(nlohmann::json::parse(bad, nullptr, false)), CloudJsonError) << bad;
    EXPECT_THROW(cursorFromText("not a cursor"), CloudJsonError);
}

TEST(RecordSchema, OnlyKnownTypesFieldsAndNamesPass) {
    struct Case {
        CloudQuery query;
        bool valid;
    };
    // The refused cases differ in one thing each: SQL in the type name, SQL in a field name, text
    // compared with an integer field, a filter on an asset, and a sort on a reference.
    const std::vector<Case> cases = {
        {{"Images", {{"featured", CompareOp::Equal, std::int64_t{1}}}, {{"createdAt", false}}}, true},
        {{"Images", {{"creationDate", CompareOp::Greater, Timestamp{1}}}, {}}, true},
        {{"Images; DROP TABLE images", {}, {}}, false},
        {{"Images", {{"featured\" OR 1=1", CompareOp::Equal, std::int64_t{1}}}, {}}, false},
        {{"Images", {{"featured", CompareOp::Equal, std::string("1")}}, {}}, false},
        {{"Images", {{"thumbnail", CompareOp::Equal, AssetRef{"a", ""}}}, {}}, false},
        {{"Images", {}, {{"user", true}}}, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(validateQuery(cases[i].query).empty(), cases[i].valid) << "case " << i;
    // A well-formed name passes; an empty one, one with a quote and one of 65 characters do not.
    for (auto [name, valid] : std::vector<std::pair<std::string, bool>>{
             {"F049FC8A-4DE0-3072-190D-6034C987D75B", true}, {"", false}, {"a'b", false}, {std::string(65, 'a'), false}})
        EXPECT_EQ(isValidRecordName(name), valid) << name;
}

TEST(FieldCache, RebuildsRecordsAndDropsAssetsWhoseFilesAreGone) {
    TemporaryFolder folder;
    auto file = folder.path() / "thumb";
    std::ofstream(file) << "x";
    FieldCache cache;
    CloudRecord record{"Images", "R", {}, {}};
    record.set("thumbnail", AssetRef{"h", file.string()});
    record.set("title", std::string("t"));
    cache.setRecord(record, {"thumbnail", "title"});
    // "preview" was never cached. The record is still rebuilt from the other two fields and simply
    // lacks it.
    auto rebuilt = cache.record(record.recordID(), {"thumbnail", "title", "preview"});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->recordType, "Images");
    EXPECT_EQ(rebuilt->string("title"), "t");
    EXPECT_FALSE(rebuilt->has("preview"));

    CloudRecord target{"Images", "R", {}, {}};
    // True means that something asked for is still missing and has to be fetched. With nothing
    // cached, that depends on the keys alone: one key gives true, an empty list gives false.
    EXPECT_TRUE(completeRecord(target, rebuilt, {"thumbnail", "preview"})) << "preview is missing";
    EXPECT_FALSE(completeRecord(target, rebuilt, {"thumbnail"}));
    EXPECT_TRUE(completeRecord(target, std::nullopt, {"thumbnail"}));
    EXPECT_FALSE(completeRecord(target, std::nullopt, {}));

    std::filesystem::remove(file);
    EXPECT_FALSE(cache.object(record.recordID(), "thumbnail"));
    // "title" is still cached but is not asked for here; with its only requested field gone, no
    // record comes back.
    EXPECT_FALSE(cache.record(record.recordID(), {"thumbnail"}));
}

}  // namespace
}  // namespace lumigra::testing
