#include "common/ExternalTool.h"
#include "platform/store/ObjectContext.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace lumigra::platform;
using Context = ObjectContext;

namespace {

class Note : public ManagedObject {
public:
    std::string title() const { auto v = value("title"); return v.isString() ? *v.asString() : ""; }
};

ObjectModel model() {
    EntityDescription note{"Note",
                           {{"title", AttributeType::String, {}},
                            {"rank", AttributeType::Integer, Value(0)},
                            {"pinned", AttributeType::Boolean, Value(false)},
                            {"extra", AttributeType::PropertyList, {}}},
                           "",
                           [] { return std::make_shared<Note>(); }};
    EntityDescription tag{"Tag", {{"title", AttributeType::String, {}}}, "", nullptr};
    return ObjectModel({note, tag});
}

struct ObjectStore : ::testing::Test {
    lumigra::testing::TemporaryFolder folder;
    std::string path = (folder / "Store.sqlite").string();
    std::shared_ptr<PersistentStore> store = PersistentStore::open(path, model());
    std::shared_ptr<Context> context = Context::make(Context::ConcurrencyType::PrivateQueue, store);

    std::shared_ptr<ManagedObject> note(const std::shared_ptr<Context>& c, const std::string& title, int rank) {
        auto n = c->insertObject("Note");
        n->setValue("title", title);
        n->setValue("rank", rank);
        return n;
    }
    std::vector<std::string> titles(const std::shared_ptr<Context>& c, Predicate p = {}, std::size_t limit = 0) {
        FetchRequest request{"Note", std::move(p), {{"rank", true}}, limit};
        std::vector<std::string> out;
        auto objects = c->fetch(request);
        for (auto& o : *objects) out.push_back(*o->value("title").asString());
        return out;
    }
};

}  // namespace

TEST_F(ObjectStore, FetchesSeeUnsavedInsertsAndChangesButNotPendingDeletes) {
    ASSERT_TRUE(store);
    auto a = note(context, "a", 3), b = note(context, "b", 1), c = note(context, "c", 2);
    EXPECT_EQ(titles(context), (std::vector<std::string>{"b", "c", "a"}));  // nothing saved yet
    EXPECT_EQ(*context->fetch({"Note", Predicate::equal("title", "a")}), std::vector{a});  // the same object
    ASSERT_TRUE(context->save());
    EXPECT_FALSE(a->objectID().isTemporary());

    context->deleteObject(b);
    c->setValue("rank", 10);
    auto d = note(context, "d", 0);
    EXPECT_EQ(titles(context), (std::vector<std::string>{"d", "a", "c"}));
    EXPECT_EQ(titles(context, Predicate::greater("rank", 5)), std::vector<std::string>{"c"});  // by its unsaved value
    EXPECT_EQ(titles(context, Predicate::less("rank", 5)), (std::vector<std::string>{"d", "a"}));
    EXPECT_EQ(titles(context, {}, 2), (std::vector<std::string>{"d", "a"}));
    EXPECT_EQ(*context->count({"Note"}), 3u);

    // Another context reads the store only.
    auto other = Context::make(Context::ConcurrencyType::PrivateQueue, store);
    EXPECT_EQ(titles(other), (std::vector<std::string>{"b", "c", "a"}));
    auto typed = other->fetchAs<Note>({"Note", Predicate::equal("title", "c")});
    ASSERT_EQ(typed->size(), 1u);
    EXPECT_EQ(typed->front()->title(), "c");
    EXPECT_EQ(typed->front()->value("pinned"), Value(false));

    ASSERT_TRUE(context->save());
    EXPECT_EQ(titles(other), (std::vector<std::string>{"d", "a", "c"}));
    EXPECT_EQ(titles(other, Predicate::like("title", "?")), (std::vector<std::string>{"d", "a", "c"}));
}

TEST_F(ObjectStore, ValuesAreBoundNeverSplicedIntoSql) {
    const std::string hostile = "x'); DROP TABLE \"Note\"; --";
    auto n = note(context, hostile, 1);
    n->setValue("extra", Dictionary{{"list", Array{1, "two"}}});
    note(context, "[a]*?%_", 2);
    ASSERT_TRUE(context->save());
    auto reader = Context::make(Context::ConcurrencyType::PrivateQueue, PersistentStore::open(path, model()));
    EXPECT_EQ(titles(reader, Predicate::equal("title", hostile)), std::vector<std::string>{hostile});
    auto found = reader->fetch({"Note", Predicate::equal("title", hostile)});
    EXPECT_EQ(found->front()->value("extra")["list"], Value(Array{1, "two"}));
    // Pattern characters of the store's own LIKE and GLOB are plain characters here.
    EXPECT_EQ(titles(reader, Predicate::like("title", "[a]*")), std::vector<std::string>{"[a]*?%_"});
    EXPECT_EQ(titles(reader, Predicate::like("title", "[A]*%_", true)), std::vector<std::string>{"[a]*?%_"});
    EXPECT_TRUE(titles(reader, Predicate::like("title", "a*")).empty());

    ErrorPtr error;
    EXPECT_FALSE(reader->fetch({"Note", Predicate::equal("title\" OR 1=1 --", "x")}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), PersistentStore::kErrorDomain);
}

TEST_F(ObjectStore, SaveIsOneTransactionAndAFailedSaveKeepsTheChanges) {
    // A trigger of the file refuses one title, so the second insert of the save fails.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON \"Note\" WHEN NEW.title = 'boom' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;", nullptr, nullptr, nullptr), SQLITE_OK);
    note(context, "fine", 1);
    auto boom = note(context, "boom", 2);
    ErrorPtr error;
    EXPECT_FALSE(context->save(&error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("refused"), std::string::npos);
    EXPECT_TRUE(context->hasChanges());
    auto other = Context::make(Context::ConcurrencyType::PrivateQueue, store);
    EXPECT_TRUE(titles(other).empty());  // not even the first insert

    boom->setValue("title", "fixed");
    EXPECT_TRUE(context->save());
    EXPECT_EQ(titles(other), (std::vector<std::string>{"fine", "fixed"}));
    sqlite3_close(db);

    // Reopening the file finds the records; rollback forgets unsaved changes.
    auto reopened = Context::make(Context::ConcurrencyType::PrivateQueue, PersistentStore::open(path, model()));
    auto fine = reopened->fetch({"Note", Predicate::equal("title", "fine")})->front();
    fine->setValue("title", "changed");
    note(reopened, "new", 0);
    reopened->rollback();
    EXPECT_FALSE(reopened->hasChanges());
    EXPECT_EQ(fine->value("title"), Value("fine"));
    EXPECT_EQ(titles(reopened), (std::vector<std::string>{"fine", "fixed"}));
}

TEST_F(ObjectStore, BatchDeleteLeavesNoStaleRecordsThatASaveCouldWriteBack) {
    auto kept = note(context, "kept", 1);
    auto clean = note(context, "clean", 2);
    auto changed = note(context, "changed", 3);
    auto tag = context->insertObject("Tag");
    tag->setValue("title", "t");
    ASSERT_TRUE(context->save());
    auto other = Context::make(Context::ConcurrencyType::PrivateQueue, store);
    auto otherChanged = other->fetch({"Note", Predicate::equal("title", "changed")})->front();

    changed->setValue("rank", 30);
    otherChanged->setValue("rank", 40);
    auto fresh = note(context, "fresh", 4);  // not saved yet
    auto deleted = context->executeBatchDelete("Note", Predicate::notEqual("title", "kept"));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(*deleted, 2);
    EXPECT_TRUE(changed->isInvalid());
    EXPECT_TRUE(fresh->isInvalid());

    changed->setValue("rank", 31);  // a change after the reset is not recorded
    EXPECT_TRUE(context->save());
    EXPECT_TRUE(other->save());
    auto reader = Context::make(Context::ConcurrencyType::PrivateQueue, store);
    EXPECT_EQ(titles(reader), std::vector<std::string>{"kept"});
    EXPECT_EQ(*reader->count({"Tag"}), 1u);  // other entities untouched
    EXPECT_EQ(titles(context), std::vector<std::string>{"kept"});
    EXPECT_EQ(kept->value("title"), Value("kept"));
}

TEST_F(ObjectStore, ChildContextSavesIntoItsParent) {
    auto saved = note(context, "saved", 1);
    ASSERT_TRUE(context->save());
    auto child = Context::makeChild(Context::ConcurrencyType::PrivateQueue, context);
    auto childCopy = child->existingObject(saved->objectID());
    ASSERT_TRUE(childCopy);
    EXPECT_NE(childCopy, saved);
    childCopy->setValue("rank", 7);
    note(child, "scratch", 2);
    EXPECT_EQ(titles(child), (std::vector<std::string>{"scratch", "saved"}));
    EXPECT_EQ(saved->value("rank"), Value(1));  // the parent sees nothing before the child saves

    ASSERT_TRUE(child->save());
    EXPECT_EQ(saved->value("rank"), Value(7));
    EXPECT_TRUE(context->hasChanges());
    auto reader = Context::make(Context::ConcurrencyType::PrivateQueue, store);
    EXPECT_EQ(titles(reader), std::vector<std::string>{"saved"});  // the store waits for the parent
    ASSERT_TRUE(context->save());
    EXPECT_EQ(titles(reader), (std::vector<std::string>{"scratch", "saved"}));
}

TEST_F(ObjectStore, DamagedFileIsReportedAndKept) {
    std::string damaged = (folder / "Damaged.sqlite").string();
    { std::ofstream(damaged) << std::string(4096, 'x'); }
    ErrorPtr error;
    EXPECT_FALSE(PersistentStore::open(damaged, model(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(std::filesystem::file_size(damaged), 4096u);
}

// What a transaction reads stays true until it writes, for another store on the same file
// too (another process, as far as SQLite knows); a refused body leaves nothing behind; a
// unique index refuses a repeat whoever inserts it.
TEST(PersistentStoreTransaction, HoldsTheFileFromReadToWriteAndRollsBackARefusal) {
    lumigra::testing::TemporaryFolder folder;
    const std::string path = (folder / "Store.sqlite").string();
    EntityDescription vote{"Vote", {{"image", AttributeType::String, {}}, {"user", AttributeType::String, {}}}, "", nullptr};
    vote.uniqueIndexes.push_back({"image", "user"});
    auto first = PersistentStore::open(path, ObjectModel({vote}));
    auto second = PersistentStore::open(path, ObjectModel({vote}));
    ASSERT_TRUE(first && second);
    const Dictionary row{{"image", Value("i")}, {"user", Value("u")}};
    auto count = [&](PersistentStore& store) { return store.fetch("Vote", Predicate())->size(); };

    StoreChanges insert;
    insert.inserts.push_back({"Vote", row});
    std::size_t seenBySecond = 99;
    ASSERT_TRUE(first->transaction([&] {
        EXPECT_EQ(count(*first), 0u);
        EXPECT_TRUE(first->apply(insert));
        // The other connection does not see the row until it is committed.
        seenBySecond = count(*second);
        return true;
    }));
    EXPECT_EQ(seenBySecond, 0u);
    EXPECT_EQ(count(*second), 1u);

    ErrorPtr error;
    EXPECT_FALSE(second->apply(insert, &error)) << "a repeated vote was stored";
    ASSERT_TRUE(error);

    StoreChanges another;
    another.inserts.push_back({"Vote", {{"image", Value("k")}, {"user", Value("u")}}});
    EXPECT_FALSE(first->transaction([&] {
        EXPECT_TRUE(first->apply(another));
        return false;
    }));
    EXPECT_EQ(count(*second), 1u) << "a refused transaction kept its changes";
}
